// The file-kind checks on Windows: devices, named pipes and reparse points get
// the refusals FIFOs, devices and symbolic links get on POSIX.
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/plainfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using PlainFile::Kind;

// Compares what kindOf says of a path with what readAll and requireReplaceable refuse. The slots
// share one temporary folder, filled by initTestCase; the link test adds its link there.
class TestPlainFileWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Gives a name its full path in the temporary folder, with backslashes, since some of these
    // paths go straight to the Windows API.
    QString path(const QString& name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase keeps the other slots from running, so they may rely on the
        // folder and its contents.
        QVERIFY(m_dir.isValid());
        // The regular file of the table below, and later the target of the symbolic link. The name
        // "falta.qor" is left uncreated on purpose.
        QFile file(m_dir.filePath(QStringLiteral("dados.qor")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Connection]\n");
        file.close();
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("pasta")));
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("name"); // in the temporary folder unless it starts with "\\"
        QTest::addColumn<int>("kind");
        QTest::newRow("regular file") << "dados.qor" << int(Kind::Regular);
        QTest::newRow("folder") << "pasta" << int(Kind::Directory);
        QTest::newRow("missing") << "falta.qor" << int(Kind::Missing);
        QTest::newRow("NUL in a folder") << "NUL" << int(Kind::Device);
        // A reserved name stays a device whatever its extension, folder or letter case, so no file
        // called nul.qor can be expected here.
        QTest::newRow("nul with an extension") << "nul.qor" << int(Kind::Device);
        QTest::newRow("COM1, trailing dot") << "com1." << int(Kind::Device);
        QTest::newRow("CON") << "Con" << int(Kind::Device);
        // The whole name before the dot has to match: "nulo" only begins with "nul", so it is an
        // ordinary name, and no such file exists.
        QTest::newRow("a name that starts like one") << "nulo.qor" << int(Kind::Missing);
        QTest::newRow("CONIN$") << "conin$.log" << int(Kind::Device);
        // Windows counts the superscript digits as digits in COM and LPT names, so LPT² is as
        // reserved as LPT2.
        QTest::newRow("LPT with a superscript")
            << QString::fromUtf8("Lpt\u00b2.txt") << int(Kind::Device);
        // Only a single digit makes a port name; com10 is a plain file name.
        QTest::newRow("two digits") << "com10" << int(Kind::Missing);
        QTest::newRow("device path") << "\\\\.\\PhysicalDrive0" << int(Kind::Device);
        QTest::newRow("named pipe") << "\\\\.\\pipe\\tovalune-teste" << int(Kind::Fifo);
    }
    void kinds()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        // Device and pipe paths are complete as they stand; the other names are placed in the
        // temporary folder.
        const QString target = name.startsWith(u'\\') ? name : path(name);
        QCOMPARE(int(PlainFile::kindOf(target)), kind);
        // With false, a link is reported as itself instead of its target. None of these names is a
        // link, so both calls must agree.
        QCOMPARE(int(PlainFile::kindOf(target, false)), kind);
    }

    void devicesAndPipesAreRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("described");
        QTest::newRow("device") << path(QStringLiteral("nul.qor")) << "um dispositivo";
        QTest::newRow("pipe") << "\\\\.\\pipe\\tovalune-teste" << "um pipe (FIFO)";
    }
    void devicesAndPipesAreRefused()
    {
        QFETCH(QString, target);
        QFETCH(QString, described);
        // A real pipe of that name: looking at it must not take its instance.
        const HANDLE pipe = CreateNamedPipeW(L"\\\\.\\pipe\\tovalune-teste", PIPE_ACCESS_DUPLEX,
                                             PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 0, 0, 0, nullptr);
        // Reading and replacing must both refuse each target, with a message that says what kind
        // of thing it is.
        for (const bool reading : {true, false}) {
            try {
                if (reading)
                    PlainFile::readAll(target, QStringLiteral("o ficheiro de configuração"));
                else
                    PlainFile::requireReplaceable(target, QStringLiteral("o ficheiro de configuração"));
                QFAIL("not refused");
            } catch (const AppError& e) {
                QVERIFY2(e.description().contains(described), qPrintable(e.description()));
            }
        }
        // If the pipe could not be created, only the refusals above are checked.
        if (pipe != INVALID_HANDLE_VALUE) {
            // Still listening: nobody connected to it.
            QVERIFY(!ConnectNamedPipe(pipe, nullptr));
            // The pipe has a single instance and doesn't wait, so ConnectNamedPipe returns at
            // once. Had a check opened the pipe, the error would be another, such as
            // ERROR_PIPE_CONNECTED.
            QCOMPARE(GetLastError(), DWORD(ERROR_PIPE_LISTENING));
            CloseHandle(pipe);
        }
    }

    void reparsePointsAreLinks()
    {
        const std::wstring link = path(QStringLiteral("ligacao.qor")).toStdWString();
        const std::wstring target = path(QStringLiteral("dados.qor")).toStdWString();
        // The flag lets accounts without administrator rights make links where developer mode is
        // on; elsewhere the call fails and the test is skipped.
        if (!CreateSymbolicLinkW(link.c_str(), target.c_str(),
                                 SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
            QSKIP("this account may not make symbolic links");
        const QString name = path(QStringLiteral("ligacao.qor"));
        if (PlainFile::kindOf(name) == Kind::Missing)
            QSKIP("the link made does not resolve (Wine keeps no reparse points)");
        // The same path gives two answers: the link itself with false, and by default the regular
        // file it leads to.
        QCOMPARE(int(PlainFile::kindOf(name, false)), int(Kind::SymbolicLink));
        QCOMPARE(int(PlainFile::kindOf(name)), int(Kind::Regular));
        try {
            // Refused although the target is a regular file, so this check looks at the link and
            // doesn't follow it.
            PlainFile::requireReplaceable(name, QStringLiteral("o ficheiro de configuração"));
            QFAIL("not refused");
        } catch (const AppError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("uma ligação simbólica")),
                     qPrintable(e.description()));
        }
    }
};

QTEST_GUILESS_MAIN(TestPlainFileWindows)
#include "test_plainfile_windows.moc"
