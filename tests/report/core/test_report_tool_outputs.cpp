// tovalune-report's outputs when writing fails or a path names the wrong kind
// of file: a file-size limit, FIFOs, sockets, links and private device nodes,
// all inside a temporary folder. POSIX only.
#include "support/reporttool.h"
#include "support/testfiles.h"
#include "support/testfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Written to a target before a run, so that finding it unchanged afterwards proves a failed run
// did not touch the file.
const QByteArray Old("conteúdo antigo\n");

// The status stays -1 when the program times out or crashes, a value that cannot be mistaken for
// any exit code the tests expect.
struct Result
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The tool in folder with an optional file-size limit (SIGXFSZ ignored, so a
// write past it fails with EFBIG) and standard output sent to a file.
Result runTool(const QString& folder, const QStringList& arguments, rlim_t sizeLimit = 0,
               const QString& stdoutFile = QString())
{
    // Without DISPLAY the run cannot lean on an X server, and the two XDG folders keep it away
    // from the real user's configuration and data.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    // Append mode does not truncate, so a caller reusing a file must remove it first. Output
    // redirected this way is not captured, and Result.out is then empty.
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile, QIODevice::Append);
    // The modifier runs in the child between fork and exec, so the limit binds the program and not
    // this test. Both the limit and the ignored signal survive exec. Just plain system calls
    // belong here, as little else is allowed at that point.
    if (sizeLimit > 0)
        p.setChildProcessModifier([sizeLimit] {
            ::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit{sizeLimit, sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    p.start(ReportTool::program(), arguments);
    // A run that hangs, for example on a FIFO, is killed after 30 seconds and reported as status
    // -1, so the suite cannot block on it.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // exitCode() means nothing after a crash, hence the check of the exit status.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput(), p.readAllStandardError()};
}

// Binding is what creates the socket's entry in the folder. The entry outlives the closed
// descriptor, so the tests get a socket file that nobody listens on.
bool makeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Refusing an equal length keeps one byte for the final zero, which the zeroed address
    // supplies and the copy does not. With the 108-byte field of Linux, names of up to 107 bytes
    // fit.
    if (size_t(name.size()) >= sizeof address.sun_path) {
        ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Gives type and permission bits together. Zero means the path could not be examined, since an
// existing file has type bits set. By default a link is described itself, not what it points to.
mode_t modeOf(const QString& path, bool followLinks = false)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return 0;
    return st.st_mode;
}

// Names in folder other than the ones given: temporaries left behind.
QStringList strayFiles(const QString& folder, const QStringList& expected)
{
    // Hidden is needed to see temporaries whose names start with a dot, and System to see FIFOs,
    // sockets and broken links, which QDir otherwise leaves out.
    QStringList stray;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!expected.contains(name))
            stray << name;
    return stray;
}

} // namespace

// Most tests here follow one pattern: put a file or node in place, run the tool, then check the
// exit code, the reason given and that what was there is unchanged. Tests that look for leftovers
// use a fresh subfolder of m_dir, so that files from other runs are not counted. Refusing an
// output that is one of the run's own files gives 2; an output or database of the wrong kind, or a
// failed write, gives 3.
class TestReportToolOutputs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_config;
    QString m_database;
    QString m_large; // a configuration of a database large enough to stop a run

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_config = ReportTool::fixtureConfig(m_dir.path());
        // The file name is the one fixtureConfig uses. The check below fails at once if the two
        // drift apart, before sameFile depends on the path.
        m_database = m_dir.filePath(QStringLiteral("fixture.sqlite"));
        QVERIFY(QFile::exists(m_database));
    }

    // Past the size limit every format fails with exit 3 and the system's
    // reason; the old file stays and no temporary is left beside it.
    void sizeLimit_data()
    {
        // The target is appended after these options, so each list must end with the option that
        // takes it.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("name");
        QTest::newRow("csv") << QStringList{"--detalhe", "--saida"} << "out.csv";
        QTest::newRow("pdf") << QStringList{"--detalhe", "--saida"} << "out.pdf";
        QTest::newRow("xls") << QStringList{"--detalhe", "--saida"} << "out.xls";
        QTest::newRow("xlsx detail") << QStringList{"--detalhe", "--saida"} << "out.xlsx";
        QTest::newRow("xlsx summary") << QStringList{"--saida"} << "out.xlsx";
        // The chart is the target here and x.csv the report beside it. One supplier keeps x.csv
        // small enough to fit under the limit, so that the chart is the file that fails and is
        // named in the error.
        QTest::newRow("svg") << QStringList{"--de", "A01", "--ate", "A01", "--saida", "x.csv", "--grafico"} << "out.svg";
        QTest::newRow("png") << QStringList{"--de", "A01", "--ate", "A01", "--saida", "x.csv", "--grafico"} << "out.png";
    }
    void sizeLimit()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, name);
        // Qt replaces the XXXXXX, giving each row its own folder and a clean count of leftovers.
        QTemporaryDir folder(m_dir.filePath(QStringLiteral("limit-XXXXXX")));
        const QString target = folder.filePath(name);
        writeFile(target, Old);
        // The limit passed is 1024 bytes, which the target must exceed in every format for the row
        // to mean anything.
        const Result r = runTool(folder.path(),
                                 QStringList{"--config", m_config, "--data", "2024-01-31"} +
                                     options + QStringList{target},
                                 1024);
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains("o ficheiro excede o tamanho máximo permitido"), r.err);
        QVERIFY2(!r.err.contains("[ERROR]"), r.err); // the workbook library's own English lines
        // The error names the target, not a temporary.
        const QByteArray error = r.err.mid(r.err.indexOf("tovalune-report: erro"));
        // The path is compared in its encoded form with the quotes around it, so a temporary name
        // that merely contains the target's name does not pass.
        QVERIFY2(error.contains('"' + QFile::encodeName(target) + '"'), r.err);
        QCOMPARE(readFile(target), Old);
        // x.csv is allowed because in the chart rows the report may already be complete when the
        // chart fails.
        QCOMPARE(strayFiles(folder.path(), {name, "x.csv"}), QStringList());
    }

    // Standard output that cannot take the text ends the run with exit 3.
    void standardOutputLimit_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("help") << QStringList{"--help"};
        QTest::newRow("sql") << QStringList{"--sql"};
        QTest::newRow("report") << QStringList{"--detalhe", "--data", "2024-01-31"};
    }
    void standardOutputLimit()
    {
        QFETCH(QStringList, arguments);
        const QString file = m_dir.filePath(QStringLiteral("stdout.txt"));
        // The file is opened for appending, so bytes from an earlier row would count towards the
        // limit and make the next run fail whatever it wrote.
        QFile::remove(file);
        // The limit is 64 bytes, less than the shortest of the three outputs.
        const Result r = runTool(m_dir.path(), QStringList{"--config", m_config} + arguments, 64,
                                 file);
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains("Não foi possível escrever na saída padrão: o ficheiro excede"),
                 r.err);
    }

    // As root, a private node of the full device (1:7) as standard output.
    void standardOutputFull()
    {
        if (::geteuid() != 0)
            QSKIP("making a device node needs root");
        const QString node = m_dir.filePath(QStringLiteral("full"));
        // The full device accepts an open but fails each write with "no space left", so the error
        // path is reached without filling a disk. The node lives in the temporary folder and is
        // removed right after the run.
        QVERIFY(::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0);
        const Result r = runTool(m_dir.path(), {"--help"}, 0, node);
        ::unlink(QFile::encodeName(node).constData());
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains("o disco está cheio"), r.err);
    }

    // An output that is the database, the configuration or the other output
    // is refused before the query (exit 2), whatever its spelling.
    void sameFile_data()
    {
        QTest::addColumn<QString>("kind"); // how the output names the file
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("extension");
        // This row uses the database path itself as the output, so its extension column has no
        // effect.
        QTest::newRow("database") << "path" << "database" << ".csv";
        QTest::newRow("database by symlink") << "symlink" << "database" << ".csv";
        QTest::newRow("database by hard link") << "hardlink" << "database" << ".xlsx";
        QTest::newRow("database as chart") << "hardlink" << "database chart" << ".svg";
        QTest::newRow("configuration by symlink") << "symlink" << "config" << ".pdf";
        QTest::newRow("configuration by hard link") << "hardlink" << "config" << ".xls";
        QTest::newRow("chart = output") << "hardlink" << "chart" << ".csv";
    }
    void sameFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, what);
        QFETCH(QString, extension);
        QTemporaryDir folder(m_dir.filePath(QStringLiteral("same-XXXXXX")));
        const QString chart = folder.filePath(QStringLiteral("grafico.svg"));
        writeFile(chart, Old);
        // "database chart" also selects the database; it differs in passing the output as
        // --grafico instead of --saida.
        const QString original = what.startsWith(u"database") ? m_database
                                 : what == u"config"          ? m_config
                                                              : chart;
        const QByteArray before = readFile(original);
        QString output = folder.filePath(QStringLiteral("saida") + extension);
        // A hard link is a second name for the same file, which comparing resolved paths cannot
        // reveal; the tool has to compare file identity. Hard links must stay on one file system,
        // which holds because both names lie under m_dir.
        if (kind == u"path")
            output = original;
        else if (kind == u"symlink")
            QVERIFY(QFile::link(original, output));
        else
            QVERIFY(::link(QFile::encodeName(original).constData(),
                           QFile::encodeName(output).constData()) == 0);
        // In the last row the output is a hard link to the chart, so the two outputs of one run
        // are the same file.
        const QStringList arguments =
            what == u"database chart"
                ? QStringList{"--grafico", output}
                : QStringList{"--saida", output, "--grafico", chart};
        const Result r =
            runTool(folder.path(), QStringList{"--config", m_config, "--data", "2024-01-31"} +
                                       arguments);
        QCOMPARE(r.status, 2);
        // The message must name both the output as typed and the file it collides with, since
        // their names can differ.
        QVERIFY2(r.err.contains(QFileInfo(output).fileName().toUtf8()), r.err);
        QVERIFY2(r.err.contains(QFileInfo(original).fileName().toUtf8()), r.err);
        // The contents are compared with those read before the run, which proves that the refusal
        // came before any write.
        QCOMPARE(readFile(original), before);
        // A symbolic link must still be one afterwards, not have been replaced by a regular file.
        QVERIFY(QFileInfo(output).isSymLink() == (kind == u"symlink"));
    }

    // FIFOs, sockets, folders and devices, named directly or through a link,
    // are refused as outputs and left as they are.
    void notRegularOutput_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("viaLink");
        QTest::addColumn<QString>("option");
        // Four kinds, direct or by link, for two options make 16 rows, with names such as "fifo by
        // link --saida".
        for (const char* kind : {"fifo", "socket", "folder", "null device"})
            for (const bool viaLink : {false, true})
                for (const char* option : {"--saida", "--grafico"})
                    QTest::addRow("%s%s %s", kind, viaLink ? " by link" : "", option)
                        << QString::fromLatin1(kind) << viaLink << QString::fromLatin1(option);
    }
    void notRegularOutput()
    {
        QFETCH(QString, kind);
        QFETCH(bool, viaLink);
        QFETCH(QString, option);
        QTemporaryDir folder(m_dir.filePath(QStringLiteral("kind-XXXXXX")));
        // The extension suits the option, so that the refusal can come from the kind of file and
        // not from the format.
        const QString extension = option == u"--saida" ? QStringLiteral(".xlsx") : ".svg";
        const QString node = folder.filePath(QStringLiteral("n") + extension);
        const QByteArray name = QFile::encodeName(node);
        if (kind == u"fifo")
            QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        else if (kind == u"socket")
            QVERIFY(makeSocket(node));
        else if (kind == u"folder")
            QVERIFY(QDir().mkdir(node));
        else if (::geteuid() != 0)
            QSKIP("making a device node needs root");
        else
            QVERIFY(::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
        // Taken before the run, with the type bits included, so the later comparison shows that
        // the node was neither replaced nor given other permissions.
        const mode_t mode = modeOf(node);
        const QString named =
            viaLink ? folder.filePath(QStringLiteral("ligacao") + extension) : node;
        if (viaLink)
            QVERIFY(QFile::link(node, named));
        QStringList arguments{"--config", m_config, "--data", "2024-01-31", option, named};
        // A chart run also gets a report output, and the last check requires that x.csv was not
        // written: a bad chart path has to stop the run before the report is saved.
        if (option == u"--grafico")
            arguments << "--saida" << folder.filePath(QStringLiteral("x.csv"));
        const Result r = runTool(folder.path(), arguments);
        // Opening a FIFO for writing normally waits for a reader, so a tool that tried it would
        // time out and show -1 here instead of 3.
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains("não um ficheiro normal"), r.err);
        QCOMPARE(modeOf(node), mode);
        QVERIFY(!viaLink || QFileInfo(named).isSymLink());
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("x.csv"))));
    }

    // A link to a regular file stays a link; its target gets the report.
    void linkToRegularFile()
    {
        QTemporaryDir folder(m_dir.filePath(QStringLiteral("link-XXXXXX")));
        const QString target = folder.filePath(QStringLiteral("alvo.csv"));
        const QString link = folder.filePath(QStringLiteral("ligacao.csv"));
        writeFile(target, Old);
        QVERIFY(QFile::link(target, link));
        const Result r = runTool(folder.path(), {"--config", m_config, "--data", "2024-01-31",
                                                 "--saida", link});
        QCOMPARE(r.status, 0);
        QVERIFY(QFileInfo(link).isSymLink());
        // Read through the target's own name: had the link been replaced by a new file, the old
        // text would still be here.
        QVERIFY(readFile(target).startsWith("Fornec;"));
    }

    // A run stopped while it writes removes its temporaries, keeps the old
    // file and ends with 128 + the signal.
    void stoppedRun_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");
        QTest::newRow("SIGINT xlsx") << int(SIGINT) << "grande.xlsx";
        QTest::newRow("SIGTERM xlsx") << int(SIGTERM) << "grande.xlsx";
        QTest::newRow("SIGHUP csv") << int(SIGHUP) << "grande.csv";
    }
    void stoppedRun()
    {
        QFETCH(int, signal);
        QFETCH(QString, name);
        // The first row to run builds the database and the later rows reuse it, because filling
        // 600,000 documents is slow.
        if (m_large.isEmpty()) {
            // There are 2,000 suppliers with 300 documents each. Due dates run from 200 days after
            // 2024-01-31 to 199 before it. As 2,000 is a multiple of 400, all documents of one
            // supplier share a due date: for F00005, both i = 5 and i = 2005 give +195 days. The
            // volume keeps the run writing long enough to be interrupted.
            const QByteArray rows =
                "INSERT INTO Grupos_Empresa (Codigo, Descricao) VALUES ('G1', 'Um');\n"
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999)\n"
                "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa)\n"
                "  SELECT printf('F%05d', i), 'Fornecedor ' || i, 'G1' FROM n;\n"
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599999)\n"
                "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc,\n"
                "    DataVenc, VlPENESC, VLTIT, TpCNT)\n"
                "  SELECT printf('F%05d', i % 2000), 1, 2, 'FT', 2024, i, '2023-07-01',\n"
                "    date('2024-01-31', printf('%+d days', 200 - i % 400)), 1 + i % 97, 0, 1\n"
                "  FROM n;\n";
            const QString database =
                TestFixture::createWith(m_dir.filePath(QStringLiteral("grande.sqlite")), rows);
            m_large = m_dir.filePath(QStringLiteral("grande.qor"));
            TestFixture::writeConfig(m_large, database);
        }
        QTemporaryDir folder(m_dir.filePath(QStringLiteral("stop-XXXXXX")));
        const QString target = folder.filePath(name);
        writeFile(target, Old);
        // The process is started here and not through runTool, which waits for the end and offers
        // no chance to send a signal.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(ReportTool::program(),
                {"--config", m_large, "--detalhe", "--data", "2024-01-31", "--saida", target});
        QVERIFY(p.waitForStarted());
        // Stopped once its temporary has grown.
        bool writing = false;
        // Polls every 5 ms, at most 3,000 times or about 15 seconds, and stops early if the
        // program ends.
        for (int i = 0; i < 3000 && !writing && p.state() == QProcess::Running; ++i) {
            QTest::qWait(5);
            // A temporary shows up as a dot file in the target's folder. Waiting until it has a
            // size above zero makes sure that there is something to clean up when the signal
            // arrives.
            for (const QFileInfo& f : QDir(folder.path()).entryInfoList(QDir::Files | QDir::Hidden))
                writing = writing || (f.fileName().startsWith(u'.') && f.size() > 0);
        }
        // Losing this race says nothing about the clean-up, so the row is skipped and not failed.
        if (!writing)
            QSKIP("the run ended before it could be stopped");
        ::kill(pid_t(p.processId()), signal);
        QVERIFY(p.waitForFinished(30000));
        // The program must catch the signal, clean up and exit by itself. If the signal killed it,
        // Qt would report CrashExit.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // That is 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP.
        QCOMPARE(p.exitCode(), 128 + signal);
        QCOMPARE(readFile(target), Old);
        QCOMPARE(strayFiles(folder.path(), {name}), QStringList());
    }

    // A database that is not a regular file is refused before it is opened:
    // a FIFO would make SQLite wait for ever.
    void databaseNotRegular_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("socket") << "socket";
    }
    void databaseNotRegular()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder(m_dir.filePath(QStringLiteral("db-XXXXXX")));
        // The extension looks like a normal database, so the refusal has to come from examining
        // the file and not its name.
        const QString node = folder.filePath(QStringLiteral("base.sqlite"));
        if (kind == u"fifo")
            QVERIFY(::mkfifo(QFile::encodeName(node).constData(), 0600) == 0);
        else if (kind == u"folder")
            QVERIFY(QDir().mkdir(node));
        else
            QVERIFY(makeSocket(node));
        const QString config = folder.filePath(QStringLiteral("c.qor"));
        TestFixture::writeConfig(config, node);
        const Result r = runTool(folder.path(), {"--config", config});
        // The same status as for a database that does not exist. A run left waiting on the FIFO
        // would be killed by runTool and give -1.
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains("não é um ficheiro normal"), r.err);
    }
};

QTEST_GUILESS_MAIN(TestReportToolOutputs)
#include "test_report_tool_outputs.moc"
