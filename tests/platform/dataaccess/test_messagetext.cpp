/*
 * Checks how error texts are built, from a raw value or a system error code up to the finished
 * AppError. MessageText::value and quoted escape control characters and cut long text, and
 * AppError is given raw text to show that it cleans and cuts descriptions itself. An error code
 * goes through systemReason to a reason, which fileError joins with an action and a file name into
 * one sentence. The slots ending in _data fill the table for the slot of the same name, which runs
 * once per row.
 */
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// What a message may quote and how a failed system call reads.
class TestMessageText : public QObject
{
    Q_OBJECT
private slots:
    void quotedValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "sqlserver"
                               << "sqlserver";
        QTest::newRow("line break and tab") << "a\nb\tc\r"
                                            << "a\\nb\\tc\\r";
        // Only the escape character itself is written out; the "[31m" after it is printable and
        // stays. Character codes come as two upper-case hex digits, so the bell (7) reads \x07.
        QTest::newRow("escape and bell") << QStringLiteral("\x1B[31m\a") << "\\x1B[31m\\x07";
        QTest::newRow("delete and C1") << QStringLiteral("x\x7F\u0085y") << "x\\x7F\\x85y";
        QTest::newRow("non-ASCII kept") << "Açores – Ñ"
                                        << "Açores – Ñ";
        // The limit is 200 UTF-16 units. The ellipsis comes on top of it, so 201 units in give 200
        // and the mark, again 201.
        QTest::newRow("exactly the limit") << QString(200, u'x') << QString(200, u'x');
        QTest::newRow("one past the limit")
            << QString(201, u'x') << QString(200, u'x') + QStringLiteral("…");
        QTest::newRow("5 MB") << QString(5 * 1024 * 1024, u'y')
                              << QString(200, u'y') + QStringLiteral("…");
        // The input has exactly 200 units, but the line break grows to two when escaped, making
        // 201. The escape is dropped whole, as a lone backslash would mislead.
        QTest::newRow("escapes count in the limit")
            << QString(199, u'x') + u'\n' << QString(199, u'x') + QStringLiteral("…");
        // The emoji takes two UTF-16 units, 199 + 2 = 201. Cutting at 200 would leave half a pair,
        // which is invalid text, so the cut falls at 199.
        QTest::newRow("surrogate pair not split")
            << QString(199, u'x') + QStringLiteral("\U0001F600")
            << QString(199, u'x') + QStringLiteral("…");
    }
    void quotedValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(MessageText::value(text), expected);
        // The quotes go around the finished text: they don't count in the limit, and the ellipsis
        // of a cut value stays inside them.
        QCOMPARE(MessageText::quoted(text), u'"' + expected + u'"');
    }

    void descriptionsKeepLineBreaksOnly()
    {
        // Unlike value(), shown() leaves CR, LF and tab as they are, since a description may run
        // over several lines; other control characters are still escaped.
        QCOMPARE(MessageText::shown(u"Erro:\r\n\tlinha\x1B"),
                 QStringLiteral("Erro:\r\n\tlinha\\x1B"));
        const AppError e(3, QStringLiteral("texto \x07 do servidor"));
        QCOMPARE(e.description(), QStringLiteral("texto \\x07 do servidor"));
    }

    void everyErrorHasANumber()
    {
        const AppError e(0, QStringLiteral("Login timeout expired"));
        // Checked apart from the next line, which would also pass if Unspecified were itself 0.
        QVERIFY(e.number() != 0);
        QCOMPARE(e.number(), int(AppError::Unspecified));
    }

    void hugeDescriptionsAreCut()
    {
        const AppError e(5, QString(5 * 1024 * 1024, u'z'));
        // A description may be far longer than the 200 units of a quoted value, but it is still
        // bounded, ellipsis included.
        QVERIFY(e.description().size() < 5000);
        QVERIFY(e.description().endsWith(QStringLiteral("…")));
    }

    void systemReasons_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
#ifdef Q_OS_WIN
        // The casts matter: the Windows constants aren't of type int, and QTest rejects a value
        // whose type differs from its column's.
        QTest::newRow("no such file") << int(ERROR_FILE_NOT_FOUND) << "o ficheiro ou a pasta não existe";
        QTest::newRow("permission") << int(ERROR_ACCESS_DENIED) << "permissão negada";
        QTest::newRow("no space") << int(ERROR_DISK_FULL) << "o disco está cheio (não há espaço livre)";
        QTest::newRow("read-only") << int(ERROR_WRITE_PROTECT) << "o sistema de ficheiros só permite leitura";
        QTest::newRow("directory") << int(ERROR_DIRECTORY) << "é uma pasta";
#else
        QTest::newRow("no such file") << ENOENT << "o ficheiro ou a pasta não existe";
        QTest::newRow("permission") << EACCES << "permissão negada";
        QTest::newRow("no space") << ENOSPC << "o disco está cheio (não há espaço livre)";
        QTest::newRow("read-only") << EROFS << "o sistema de ficheiros só permite leitura";
        QTest::newRow("directory") << EISDIR << "é uma pasta";
        // A code without wording of its own gets the prefix and the system's text. That text
        // varies with platform and language, so it is asked for at run time.
        QTest::newRow("other") << EIO << QStringLiteral("erro do sistema: ") + qt_error_string(EIO);
#endif
        QTest::newRow("none") << 0 << "erro desconhecido";
    }
    void systemReasons()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(MessageText::systemReason(code).text, text);
    }

    // The system's own wording ends a message with one full stop, ours:
    // Windows ends its texts with one of its own.
    void systemWordingEndsWithOneStop()
    {
#ifdef Q_OS_WIN
        const int code = ERROR_GEN_FAILURE;
#else
        const int code = EIO;
#endif
        const MessageText::Reason reason = MessageText::systemReason(code);
        QVERIFY(reason.text.startsWith(QStringLiteral("erro do sistema: ")));
        // A stop left at the end here would become two once fileError adds its own.
        QVERIFY2(!reason.text.endsWith(u'.') && !reason.text.endsWith(u' '), qPrintable(reason.text));
        const QString text =
            MessageText::fileError(QStringLiteral("Não foi possível ler"), QStringLiteral("a.qor"), reason)
                .description();
        QVERIFY2(text.endsWith(u'.') && !text.endsWith(QStringLiteral("..")), qPrintable(text));
    }

    void fileErrorsNameTheFile()
    {
#ifdef Q_OS_WIN
        QSKIP("a line end is no valid character of a Windows file name");
#endif
        QTemporaryDir dir;
        // The file is never created, so open() fails and leaves its error in the QFile, where
        // fileError finds the reason. The line break in the name must come out as \n in the
        // message.
        QFile missing(dir.filePath(QStringLiteral("falta\n.qor")));
        QVERIFY(!missing.open(QIODevice::ReadOnly));
        const AppError e = MessageText::fileError(QStringLiteral("Não foi possível ler"), missing);
        QCOMPARE(e.number(), int(AppError::FileError));
        QCOMPARE(e.description(), QStringLiteral("Não foi possível ler \"%1/falta\\n.qor\": o "
                                                 "ficheiro ou a pasta não existe.")
                                      .arg(dir.path()));
    }

    // Qt reports some failed writes without a reason; the system's last error
    // then names a full disk.
    void fullDiskIsNamed()
    {
        // Every write to this Linux device fails for lack of space. Unbuffered is needed so that
        // write() itself meets the failure; a buffer would take the 4096 bytes and report success.
        QFile device(QStringLiteral("/dev/full"));
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full here");
        const QByteArray data(4096, 'x');
        // A failed write returns -1, a partial one fewer than 4096; both pass. Keep system calls
        // out from between this and fileError, as they could replace the last error.
        QVERIFY(device.write(data) < data.size());
        const AppError e =
            MessageText::fileError(QStringLiteral("Não foi possível gravar"), device);
        QCOMPARE(e.number(), int(AppError::FileError));
        QVERIFY2(e.description().contains(QStringLiteral("o disco está cheio")),
                 qPrintable(e.description()));
    }
};

QTEST_APPLESS_MAIN(TestMessageText)
#include "test_messagetext.moc"
