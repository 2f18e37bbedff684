// The programs as an administrator deploys them: a system-wide configuration
// read when a user has none and never written, a first start with nobody to
// ask, a password kept in a file for scheduled runs, a missing ODBC driver,
// and the version both programs tell.
#include "platform/dataaccess/apperror.h"
#include "shell/core/passwordfile.h"
#include "shelltestsupport.h"

#include <QProcess>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const QString Report = QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune-report");
// Account::run compares its program argument with this string to decide how the output is decoded,
// so tests pass the constant itself and not another spelling of the path.
const QString Program = QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune");

// The result of one program run. The defaults are also what a timed-out run returns, and a crash
// gives -1 too, so a comparison with a real exit status (0 to 3 in these tests) fails in both
// cases.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// A user's account in a folder of its own: home, configuration and data
// folders, and two system-wide configuration folders (XDG_CONFIG_DIRS).
class Account
{
public:
    // Makes only the configuration and runtime folders. The data and system-wide folders stay
    // absent until a test or a program makes them, so a test can tell what a run has created.
    Account()
    {
        QDir().mkpath(path("config"));
        QDir().mkpath(path("runtime"));
        // Qt warns on standard error about a runtime folder that others can enter, and some tests
        // compare that output in full, so access is limited to the owner.
        QFile::setPermissions(path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
    }
    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }
    QString userFile() const { return path("config/Velkor/Tovalune.qor"); }
    // Takes 1 or 2, matching the sys1 and sys2 entries that run() puts in XDG_CONFIG_DIRS. Another
    // number names a folder that is not on that list.
    QString systemFile(int n) const
    {
        return path(QStringLiteral("sys%1/Velkor/Tovalune.qor").arg(n));
    }

    // Runs a program to its end as this account and returns its status and decoded output. It
    // starts from the tester's own environment, replaces the variables that name folders, the
    // platform and the screenshot, and applies extraEnvironment last, so a test can override
    // anything set here.
    Run run(const QString& program, const QStringList& args,
            const QStringList& extraEnvironment = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_dir.path());
        env.insert("XDG_CONFIG_HOME", path("config"));
        env.insert("XDG_DATA_HOME", path("data"));
        env.insert("XDG_RUNTIME_DIR", path("runtime"));
        // A relative entry is ignored.
        env.insert("XDG_CONFIG_DIRS", "relativa:" + path("sys1") + u':' + path("sys2"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TOVALUNE_SCREENSHOT", path("shot.png")); // ends the window program
        // An inherited value would let the shell that started the tests change the outcome. The
        // password variable must be absent for passwordFileOfTheTool's run without a password to
        // mean anything.
        env.remove("TOVALUNE_EMBEDDED");
        env.remove(PasswordFile::Variable);
        // Each entry is split at its first equals sign only, so a value may contain more of them:
        // "A=b=c" sets A to "b=c". An entry such as "DISPLAY=" sets an empty value; it does not
        // remove the variable.
        for (const QString& setting : extraEnvironment)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        p.start(program, args);
        // A program that waits for input or for a window would hang the whole test run. After 60
        // seconds it is killed and waited for, so that no child outlives the QProcess, and the
        // default Run makes the caller's status check fail.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        // The tool writes UTF-8 bytes; the window program writes through the
        // C runtime in the system's code page (text mode: CR LF on Windows).
        const auto text = [&program](const QByteArray& bytes) {
            if (program != Program)
                return QString::fromUtf8(bytes);
            QString decoded = QString::fromLocal8Bit(bytes);
#ifdef Q_OS_WIN
            decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
            return decoded;
        };
        // The exit code means something only after a normal exit, so a crash is reported as -1
        // whatever code came with it.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                text(p.readAllStandardOutput()), text(p.readAllStandardError())};
    }

private:
    // The folder and everything the programs wrote in it are removed with the Account, so its
    // paths are of use only while the object lives.
    QTemporaryDir m_dir;
};

// A complete configuration with all four keys, so that whether the database exists is the only
// thing left to decide if the program can open it. The path is written as UTF-8.
QByteArray sqliteConfig(const QString& database)
{
    return "[Connection]\nEngine=sqlite\nServer=(local)\nDatabase=" + database.toUtf8() +
           "\nUser=\n";
}

} // namespace

// Each test builds its own temporary folder, so none depends on what another left there or on the
// order of the slots.
class TestDeployment : public QObject
{
    Q_OBJECT

private slots:
    void systemConfiguration_data();
    void systemConfiguration();
    void headlessFirstStart();
    void demonstrationNeverReplacesAFile();
    void windowWithoutDisplayEnds();
    void passwordFile_data();
    void passwordFile();
    void passwordFileOfTheTool();
    void missingOdbcDriver();
    void version();
};

// Which file each program reads. The files are: "db" naming a database that
// opens, "gone" one that does not exist, "" an empty file, "-" no file.
void TestDeployment::systemConfiguration_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("system1");
    QTest::addColumn<QString>("system2");
    // Also the index into the files array of the test, which puts that file's path in the expected
    // message.
    QTest::addColumn<int>("read"); // 0 the user's file, 1 or 2 a system one
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("error"); // what both programs say, %1 the file read

    // The second folder names a missing database, so a program that searched the folders in the
    // wrong order would fail to open it and the row would show it.
    QTest::newRow("system file when the user has none") << "-"
                                                        << "db"
                                                        << "gone" << 1 << true << QString();
    QTest::newRow("second folder when the first has none") << "-"
                                                           << "-"
                                                           << "db" << 2 << true << QString();
    // Both system files lead to a missing database, so opening succeeds only if the user's file is
    // the one read.
    QTest::newRow("the user's own file wins") << "db"
                                              << "gone"
                                              << "gone" << 0 << true << QString();
    // The second folder holds a configuration that would open. The expected failure shows that the
    // search ends at the first file found and does not move on when its connection fails.
    QTest::newRow("a failed connection names the system file")
        << "-"
        << "gone"
        << "db" << 1 << false
        << QStringLiteral("A base de dados \"%2\" não existe. (configuração lida de \"%1\")");
    // An empty file still counts as found: the usable one in the second folder is not tried, and
    // the file must remain empty.
    QTest::newRow("an empty system file is not completed")
        << "-"
        << ""
        << "db" << 1 << false
        << QStringLiteral("O ficheiro de configuração \"%1\" está vazio: faltam Engine, Server e "
                          "Database na secção [Connection].");
}

void TestDeployment::systemConfiguration()
{
    SKIP_FOLDER_REDIRECTION_ON_WINDOWS();
    QFETCH(QString, user);
    QFETCH(QString, system1);
    QFETCH(QString, system2);
    QFETCH(int, read);
    QFETCH(bool, opens);
    QFETCH(QString, error);

    Account account;
    QVERIFY(account.isValid());
    const QString db = makeDatabase(account.path("erp.sqlite"), "");
    const QString gone = account.path("nenhuma.sqlite");
    // The next three arrays run in parallel: index 0 is the user's file, 1 and 2 the system ones,
    // the same numbering as the read column.
    const QString files[3] = {account.userFile(), account.systemFile(1), account.systemFile(2)};
    const QString kinds[3] = {user, system1, system2};
    QByteArray before[3];
    for (int i = 0; i < 3; ++i) {
        if (kinds[i] != u"-")
            writeTextFile(files[i], kinds[i].isEmpty()
                                        ? QByteArray()
                                        : sqliteConfig(kinds[i] == u"db" ? db : gone));
        // Taken for absent files too, where readTextFile gives empty bytes. An absent and an empty
        // file look alike here, which is why the last loop checks existence as well as contents.
        before[i] = readTextFile(files[i]);
    }
    // Plain replacement leaves a text without markers as it is, such as the empty one of the rows
    // that open, where QString::arg would print a warning.
    const QString message = QString(error).replace("%1", files[read]).replace("%2", gone);

    const Run report = account.run(Report, {"--resumo"});
    // The database has no rows: opened, the tool says there is nothing to write.
    QCOMPARE(report.status, opens ? 1 : 3);
    if (!opens)
        QVERIFY2(report.err.endsWith(message + u'\n'), qPrintable(report.err));
    // The window program runs second on the same files. It ends with 0 even on a database without
    // rows, and with 1 on a refusal where the tool gives 3.
    const Run window = account.run(Program, {});
    QCOMPARE(window.status, opens ? 0 : 1);
    if (!opens)
        QVERIFY2(window.err.contains(message), qPrintable(window.err));
    // Checked after both programs have run, for the files that were not read as well: none may
    // have been changed, completed or created.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(QFile::exists(files[i]), kinds[i] != u"-");
        QCOMPARE(readTextFile(files[i]), before[i]);
    }
}

// No display, no configuration: the tool says how to make one, makes the
// demonstration one when asked, and then runs on it.
void TestDeployment::headlessFirstStart()
{
    SKIP_FOLDER_REDIRECTION_ON_WINDOWS();
    // The second pass leaves out the per-user settings folder, so the tool has to manage without
    // it. The two passes differ in what it says on standard error, checked further down.
    for (const bool perUserFolder : {true, false}) {
        Account account;
        QVERIFY(account.isValid());
        if (perUserFolder)
            QVERIFY(QDir().mkpath(account.path("config/Velkor")));
        const QString programFolderFile = QStringLiteral(TOVALUNE_BINARY_DIR "/bin/Tovalune.qor");
        // Checked before the run, so that the same check afterwards really shows that this run put
        // nothing beside the program.
        QVERIFY(!QFile::exists(programFolderFile));

        const Run missing = account.run(Report, {"--resumo"});
        QCOMPARE(missing.status, 3);
        QVERIFY2(
            missing.err.startsWith("tovalune-report: erro 75: O ficheiro de configuração \"") &&
                missing.err.contains("não existe. Crie-o com \"tovalune-report "
                                     "--criar-demonstracao\"") &&
                missing.err.contains("[Connection] com as chaves Engine, Server, Database "
                                     "e User"),
            qPrintable(missing.err));

        const Run made = account.run(Report, {"--criar-demonstracao"});
        QCOMPARE(made.status, 0);
        const QString database = account.path("data/Tovalune/Tovalune.sqlite");
        // The whole output is compared: it names both files made, so the user knows where they
        // are.
        QCOMPARE(made.out, QStringLiteral("Base de dados de demonstração: %1\nConfiguração: %2\n")
                               .arg(database, account.userFile()));
        // Never beside the program, which other users read.
        QVERIFY(!QFile::exists(programFolderFile));
        QVERIFY(readTextFile(account.userFile()).contains("Database=" + database.toUtf8()));
        // Silent when the settings folder was already there; when it was not, the tool must say
        // something on standard error.
        QCOMPARE(made.err.isEmpty(), perUserFolder);

        // The same command that failed with 3 now succeeds without further setup. Status 0, not
        // the 1 of a database without rows, shows that the demonstration has data to report.
        const Run report = account.run(Report, {"--resumo"});
        QCOMPARE(report.status, 0);
        QVERIFY(report.out.startsWith("Fornec;"));
    }
}

// A file holding nothing but a comment still belongs to the user: the tool refuses, leaves its
// bytes alone and leaves no demonstration database behind.
void TestDeployment::demonstrationNeverReplacesAFile()
{
    SKIP_FOLDER_REDIRECTION_ON_WINDOWS();
    Account account;
    QVERIFY(account.isValid());
    writeTextFile(account.userFile(), "; ainda por preencher\n");
    const Run run = account.run(Report, {"--criar-demonstracao"});
    QCOMPARE(run.status, 3);
    QCOMPARE(run.err, QStringLiteral("tovalune-report: erro 58: O ficheiro de configuração \"%1\" "
                                     "já existe; não foi alterado.\n")
                          .arg(account.userFile()));
    QCOMPARE(readTextFile(account.userFile()), QByteArray("; ainda por preencher\n"));
    QVERIFY(!QFile::exists(account.path("data/Tovalune/Tovalune.sqlite")));
    // The two options exclude each other. The configuration file is still there, so 2 in place of
    // 3 shows that the arguments are judged before the file is looked at.
    QCOMPARE(account.run(Report, {"--criar-demonstracao", "--resumo"}).status, 2);
}

// On the offscreen platform the window program completes its start and ends
// instead of waiting for ever on a window nobody can see.
void TestDeployment::windowWithoutDisplayEnds()
{
    Account account;
    QVERIFY(account.isValid());
    QVERIFY(QDir().mkpath(account.path("config/Velkor"))); // as the launcher makes it
    // The empty value undoes the screenshot setting of run(), which would end the program by
    // itself. If the program did wait on its window, the time limit would turn the status into -1.
    const Run run = account.run(Program, {}, {"TOVALUNE_SCREENSHOT="});
    QCOMPARE(run.status, 0);
    // (After whatever the offscreen platform itself says.)
    const QString said = QStringLiteral("tovalune: sem ecrã (plataforma offscreen) a janela não "
                                        "pode ser usada; o programa termina. Sem ecrã, use "
                                        "tovalune-report; tovalune-report --criar-demonstracao "
                                        "cria a configuração da base de dados de demonstração.\n");
    // Either the message is all there is or it begins on a line of its own after other output; the
    // added line break rules out a match in the middle of a line.
    QVERIFY2(run.err == said || run.err.endsWith(u'\n' + said), qPrintable(run.err));
    // Placed here and not at the top, so that the checks above run on Windows too; only what
    // follows depends on the redirected settings folder.
    SKIP_FOLDER_REDIRECTION_ON_WINDOWS();
    QVERIFY(readTextFile(account.userFile()).contains("Engine=sqlite"));
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // No display at all: said before anything starts, with the same advice.
    const Run none = account.run(Program, {}, {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="});
    // The account has a configuration by now, so the failure can only come from the missing
    // display. The status is 1, unlike the 0 of the offscreen platform.
    QCOMPARE(none.status, 1);
    QCOMPARE(none.err, QStringLiteral("tovalune: não há ecrã disponível (DISPLAY ou "
                                      "WAYLAND_DISPLAY). Sem ecrã, use tovalune-report; "
                                      "tovalune-report --criar-demonstracao cria a configuração "
                                      "da base de dados de demonstração.\n"));
#endif
}

void TestDeployment::passwordFile_data()
{
    QTest::addColumn<QString>("kind"); // file, fifo, folder, link (to a 0600 file), missing
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("result"); // the password, or the error (%1 the path)

    // The rows fill in %2 but pass "%1" for %1. The two-argument form of arg replaces both in one
    // pass, so the path's marker survives until the test knows the path.
    const QString exposed = QStringLiteral(
        "O ficheiro da palavra-passe \"%1\" não é usado: outros utilizadores têm acesso a ele "
        "(permissões %2); só o dono o pode ler: chmod 600.");
    // The euro sign takes three bytes in UTF-8, so this row also checks the decoding; the second
    // line must be ignored.
    QTest::newRow("first line") << "file" << QByteArray("s3gr€do\noutra\n") << 0600 << "s3gr€do";
    QTest::newRow("no line break") << "file" << QByteArray("s3gredo") << 0400 << "s3gredo";
    QTest::newRow("windows line break") << "file" << QByteArray("s3gredo\r\n") << 0600 << "s3gredo";
    QTest::newRow("blanks kept") << "file" << QByteArray(" a b \n") << 0600 << " a b ";
    // The mode is set on the file the link leads to: a link is followed, and the permissions of
    // its target are the ones that count.
    QTest::newRow("a link to one") << "link" << QByteArray("s3gredo\n") << 0600 << "s3gredo";
    // In this row and the next two, one extra bit for the group or for others is enough for a
    // refusal, even when it gives only write access, as in 0620.
    QTest::newRow("group can read")
        << "file" << QByteArray("s3gredo\n") << 0640 << exposed.arg("%1", "0640");
    QTest::newRow("others can read")
        << "file" << QByteArray("s3gredo\n") << 0604 << exposed.arg("%1", "0604");
    QTest::newRow("group can write")
        << "file" << QByteArray("s3gredo\n") << 0620 << exposed.arg("%1", "0620");
    // The password on the second line must not be taken in place of the empty first one.
    QTest::newRow("empty first line")
        << "file" << QByteArray("\ns3gredo\n") << 0600
        << QStringLiteral("O ficheiro da palavra-passe \"%1\" não é usado: a primeira linha está "
                          "vazia.");
    QTest::newRow("too big") << "file" << QByteArray(5000, 'x') << 0600
                             << QStringLiteral("O ficheiro da palavra-passe \"%1\" não é usado: é "
                                               "grande demais para uma palavra-passe.");
    const QString notRegular =
        QStringLiteral("O ficheiro da palavra-passe \"%1\" não é usado: não é um ficheiro normal.");
    // Opening a FIFO for reading normally blocks until somebody writes to it, so the refusal must
    // come without waiting for contents.
    QTest::newRow("fifo") << "fifo" << QByteArray() << 0600 << notRegular;
    QTest::newRow("folder") << "folder" << QByteArray() << 0700 << notRegular;
    QTest::newRow("missing") << "missing" << QByteArray() << 0600
                             << QStringLiteral("Não foi possível ler o ficheiro da palavra-passe "
                                               "\"%1\": o ficheiro ou a pasta não existe.");
}

// Calls PasswordFile::read in the test's own process, with no program started, and compares either
// the password or the error text with the row's result.
void TestDeployment::passwordFile()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(QString, result);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("senha");
    const QByteArray name = QFile::encodeName(path);
    if (kind == "file" || kind == "link") {
        const QString file = kind == "link" ? dir.filePath("verdadeira") : path;
        writeTextFile(file, content);
        // The mode is set after writing because a new file gets the default permissions, and
        // because a file already at 0400 could not be opened for writing by an ordinary user.
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
        if (kind == "link")
            QVERIFY(QFile::link(file, path));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), mode_t(mode)), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    }
    // Holds the password or the error's description. One comparison at the end covers both, so a
    // password returned where a refusal was expected fails the test, and so does the reverse.
    QString got;
    try {
        got = PasswordFile::read(path);
    } catch (const AppError& e) {
        QCOMPARE(e.number(), int(AppError::FileError));
        got = e.description();
        // Nothing of the file's contents is shown.
        QVERIFY(content.isEmpty() || !got.contains(QString::fromUtf8(content.trimmed())));
    }
    QCOMPARE(got, result.contains("%1") ? result.arg(path) : result);
#else
    QSKIP("permission bits and FIFOs are checked on Unix");
#endif
}

// The option and the variable reach the login; a refused file stops the run
// before it connects, and the password is never shown.
void TestDeployment::passwordFileOfTheTool()
{
#ifdef Q_OS_UNIX
    Account account;
    QVERIFY(account.isValid());
    // A SQL Server login, served here by the SQLite ODBC driver, which takes
    // any password: past the password, the driver has its say.
    writeTextFile(account.userFile(), "[Connection]\nEngine=sqlserver\nServer=(local)\nDatabase=" +
                                          makeDatabase(account.path("erp.sqlite"), "").toUtf8() +
                                          "\nUser=relatorios\n");
    const QString secret = account.path("senha");
    writeTextFile(secret, "Pa55-palavra\n");
    QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString driver = QStringLiteral("TOVALUNE_ODBC_DRIVER=SQLite3");

    // Run without a password first, to show that this login needs one. Otherwise the two runs that
    // follow would prove nothing about the option or the variable.
    const Run none = account.run(Report, {"--resumo"}, {driver});
    QVERIFY2(none.err.contains("Não foi indicada a palavra-passe do utilizador relatorios."),
             qPrintable(none.err));
    const Run option = account.run(Report, {"--resumo", "--senha-ficheiro", secret}, {driver});
    const Run variable = account.run(Report, {"--resumo"},
                                     {driver, QStringLiteral("TOVALUNE_PASSWORD_FILE=") + secret});
    for (const Run& run : {option, variable}) {
        // Both a missing password and a refused file are reported with this word, so its absence
        // means that the password was read and accepted for the login.
        QVERIFY2(!run.err.contains("palavra-passe"), qPrintable(run.err));
        QVERIFY(!(run.out + run.err).contains("Pa55-palavra"));
    }
    // The same file and option as before with only the permissions opened to others, so the
    // refusal can have no other cause.
    QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0644), 0);
    const Run exposed = account.run(Report, {"--resumo", "--senha-ficheiro", secret}, {driver});
    QCOMPARE(exposed.status, 3);
    QVERIFY2(exposed.err.contains("não é usado: outros utilizadores têm acesso a ele"),
             qPrintable(exposed.err));
    QVERIFY(!exposed.err.contains("Pa55-palavra"));
#else
    QSKIP("the password file's permissions are checked on Unix");
#endif
}

// The FreeTDS driver registered with unixODBC but not installed, as after an
// install without it: the message names the package to install.
void TestDeployment::missingOdbcDriver()
{
#ifdef Q_OS_UNIX
    Account account;
    QVERIFY(account.isValid());
    // unixODBC reads odbcinst.ini from the folder named by ODBCSYSINI, so this registry stands in
    // for the machine's own. The library it names is never created.
    writeTextFile(account.path("odbc/odbcinst.ini"),
                  "[FreeTDS]\nDriver=" + account.path("nenhum/libtdsodbc.so").toUtf8() + "\n");
    // User is left empty so that the run gets as far as the driver and does not stop at a missing
    // password.
    writeTextFile(account.userFile(),
                  "[Connection]\nEngine=sqlserver\nServer=erp01,1433\nDatabase=ERP\nUser=\n");
    // The empty TOVALUNE_ODBC_DRIVER keeps a driver chosen in the tester's environment from taking
    // the place of FreeTDS.
    const Run run = account.run(Report, {"--resumo"},
                                {"ODBCSYSINI=" + account.path("odbc"), "TOVALUNE_ODBC_DRIVER="});
    QCOMPARE(run.status, 3);
    // The expected text stops at the opening parenthesis, so the test does not depend on the
    // wording of the detail that follows.
    QVERIFY2(run.err.contains("O controlador ODBC \"FreeTDS\" para SQL Server não está instalado: "
                              "instale o pacote tdsodbc. ("),
             qPrintable(run.err));
#else
    QSKIP("unixODBC's driver registry");
#endif
}

void TestDeployment::version()
{
    Account account;
    QVERIFY(account.isValid());
    for (const QString& program : {Report, Program}) {
        // Empties the offscreen setting of run() and the X display, so that the window program has
        // to answer without relying on either.
        const Run run = account.run(program, {"--version"}, {"QT_QPA_PLATFORM=", "DISPLAY="});
        QCOMPARE(run.status, 0);
        // The output is one line with the program's file name, a space and the version, and
        // nothing else. Both programs are held to the same version constant from the build.
        QCOMPARE(run.out,
                 QFileInfo(program).baseName() + QStringLiteral(" " TOVALUNE_VERSION "\n"));
    }
}

// The test itself opens no window and needs no display; the programs under test are child
// processes with a platform setting of their own.
QTEST_GUILESS_MAIN(TestDeployment)
#include "test_deployment.moc"
