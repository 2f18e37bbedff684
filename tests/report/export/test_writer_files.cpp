// Where the writers of tovalune-report put their temporary files: beside the
// target, never in the system's temporary folder, and none is left after a
// write or a handled failure. A full disk is named as such and leaves an
// older file as it was.

#include "support/accesschecks.h"
#include "support/testfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace {

const QString Program = QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune-report" TOVALUNE_EXE_SUFFIX);

// What one run of the tool gave back. The status stays -1 when the tool did not end by itself, so
// neither expected status, 0 or 3, can match it.
struct Run
{
    int status = -1;
    QString err;
};

// Every entry of a folder, hidden ones included.
QStringList entries(const QString& folder)
{
    // Hidden and System matter here: without them a leftover file whose name starts with a dot, or
    // a dangling link, would be missed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Documents enough for a detail far larger than a few pages.
QByteArray manyDocuments()
{
    QByteArray rows = "INSERT INTO Carteira (Codigo, Descri, activo) VALUES (1, 'Um', -1);\n"
                      "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES ";
    for (int s = 0; s < 50; ++s)
        rows += QStringLiteral("%1('F%2', 'Fornecedor número %2', NULL)")
                    .arg(s ? QStringLiteral(",") : QString())
                    .arg(s, 3, 10, QLatin1Char('0'))
                    .toUtf8();
    rows += ";\nINSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc, "
            "DataVenc, VlPENESC, VLTIT, TpCNT) VALUES ";
    // 60 documents for each of the 50 suppliers. Row 49, for example, belongs to F049, falls due
    // on 2024-01-22 (1 + 49 % 28 = 22) and is worth 49.25. The % 28 keeps the day between 01 and
    // 28, so before the report's date of 31 January.
    for (int d = 0; d < 3000; ++d)
        rows +=
            QStringLiteral("%1('F%2', 1, 2, 'FT', 1, %3, '2023-07-01', '2024-01-%4', %5.25, 0, 1)")
                .arg(d ? QStringLiteral(",") : QString())
                .arg(d % 50, 3, 10, QLatin1Char('0'))
                .arg(d)
                .arg(1 + d % 28, 2, 10, QLatin1Char('0'))
                .arg(d)
                .toUtf8();
    return rows + ";\n";
}

} // namespace

// Both tests run the built program as a child process on one database made in initTestCase, then
// look at what it left on disk. Folder names carry the extension, so the rows of a test do not see
// each other's files.
class TestWriterFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_config;

    Run run(const QString& output, const QString& tmpdir) const
    {
        QProcess p;
        AccessChecks::enforceIn(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("TMPDIR"), tmpdir);
        // Qt puts a missing runtime folder in the temporary one: not ours.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
        p.setProcessEnvironment(env);
        p.start(Program, {QStringLiteral("--config"), m_config, QStringLiteral("--detalhe"),
                          QStringLiteral("--data"), QStringLiteral("2024-01-31"),
                          QStringLiteral("--saida"), output});
        // Also false when the program could not be started. The default Run then has status -1,
        // and the destructor of QProcess kills a child that still runs.
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(Program));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("runtime"))));
        // Qt warns on stderr about a runtime folder that others may enter, and such a warning
        // would fail the check that stderr is empty.
        QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner));
        const QString database = TestFixture::createWith(
            m_dir.filePath(QStringLiteral("muitos.sqlite")), manyDocuments());
        m_config = m_dir.filePath(QStringLiteral("muitos.qor"));
        TestFixture::writeConfig(m_config, database);
    }

    void formats_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("csv") << ".csv";
        QTest::newRow("xls") << ".xls";
        QTest::newRow("xlsx") << ".xlsx";
        QTest::newRow("pdf") << ".pdf";
    }

    // The system's temporary folder is not used: one that cannot be written
    // does not matter, and the target's folder holds the target alone.
    void nothingInTheSystemTemporaryFolder_data() { formats_data(); }
    void nothingInTheSystemTemporaryFolder()
    {
        QFETCH(QString, extension);
        const QString tmpdir = m_dir.filePath(QStringLiteral("tmp") + extension);
        const QString out = m_dir.filePath(QStringLiteral("saida") + extension);
        QVERIFY(QDir().mkpath(tmpdir));
        QVERIFY(QDir().mkpath(out));
        // Only reading and entering are left, so that creating a file here would be refused, while
        // entries() can still list the folder.
        QVERIFY(QFile::setPermissions(tmpdir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QString target = out + QStringLiteral("/relatorio") + extension;
        const Run r = run(target, tmpdir);
        // Given back before the checks, since a failed QCOMPARE returns at once and would leave
        // the folder read-only.
        QFile::setPermissions(tmpdir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        // Compared before the status, so that a failed run shows the tool's own message first.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(entries(out), QStringList(QStringLiteral("relatorio") + extension));
        QCOMPARE(entries(tmpdir), QStringList());
    }

    // On a full disk each writer says so, removes what it wrote and leaves
    // the older file whole.
    void fullDisk_data() { formats_data(); }
    void fullDisk()
    {
        QFETCH(QString, extension);
#ifdef Q_OS_LINUX
        const QString folder = m_dir.filePath(QStringLiteral("cheio") + extension);
        QVERIFY(QDir().mkpath(folder));
        // A tmpfs of 48 KiB is 12 pages of 4 KiB. The older file takes one, and the report of 3000
        // documents must not fit in the rest. Mounting needs privileges, so a refusal skips the
        // test.
        if (::mount("tovalune-test", QFile::encodeName(folder).constData(), "tmpfs", 0,
                    "size=48k") != 0)
            QSKIP("a small file system cannot be mounted here");
        // A failed check returns from the function, so the unmount sits in a destructor.
        // MNT_DETACH takes the mount away even if something still holds it; a folder that is still
        // a mount point could not be removed with m_dir.
        struct Unmount
        {
            QString folder;
            ~Unmount() { ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH); }
        } unmount{folder};
        const QString target = folder + QStringLiteral("/relatorio") + extension;
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("anterior");
        }
        const QString tmpdir = m_dir.filePath(QStringLiteral("tmp-cheio") + extension);
        QVERIFY(QDir().mkpath(tmpdir));
        const Run r = run(target, tmpdir);
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains(QStringLiteral("o disco está cheio (não há espaço livre)")),
                 qPrintable(r.err));
        // Qt's text for a device with no error set: here it would mean that the cause was lost on
        // the way to the message.
        QVERIFY2(!r.err.contains(QStringLiteral("Unknown error")), qPrintable(r.err));
        QCOMPARE(entries(folder), QStringList(QStringLiteral("relatorio") + extension));
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("anterior"));
        // This folder is writable, unlike in the other test, so a file forgotten here would show
        // up.
        QCOMPARE(entries(tmpdir), QStringList());
#else
        QSKIP("Linux only");
#endif
    }
};

QTEST_GUILESS_MAIN(TestWriterFiles)
#include "test_writer_files.moc"
