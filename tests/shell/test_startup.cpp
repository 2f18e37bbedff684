/*
 * Tests how the program picks its configuration file and what opening the database does when that
 * file is filled in, partly filled in, empty or absent. The _data slots supply rows to the slots
 * of the same name; the database tests then call AbreBaseDados and read the file back to see what
 * was saved. Questions and notices go through handlers set statically on ConfigLigacao, so a test
 * that sets one has to clear it before the next test runs. One test home serves the whole run,
 * which is why tests remove leftovers before they start.
 */
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/configligacao.h"
#include "platform/dataaccess/systemservices.h"
#include "shell/core/mod_main.h"
#include "shelltestsupport.h"
#include "support/accesschecks.h"

#include <QDir>
#include <QTcpServer>

namespace {

// A stand-in for the user answering the completion dialog, for as long as it
// lives; TOVALUNE_EMBEDDED, which the tests' environment sets, is lifted meanwhile.
class AskedUser
{
public:
    // The old value is read in the initialiser list, before the body removes the variable; the
    // other way round there would be nothing to put back. The prompts passed in capture locals of
    // the test by reference, so declare those locals before this object.
    explicit AskedUser(CompletionPrompt prompt) : m_embedded(qgetenv("TOVALUNE_EMBEDDED"))
    {
        qunsetenv("TOVALUNE_EMBEDDED");
        ConfigLigacao::setCompletionPrompt(std::move(prompt));
    }
    ~AskedUser()
    {
        // Drops a callback that refers to the test's locals; left in place, a later AbreBaseDados
        // could call it after they are gone.
        ConfigLigacao::setCompletionPrompt({});
        // Tests that follow without an AskedUser, such as completionBuildsEmbeddedDatabase, count
        // on the variable being back.
        qputenv("TOVALUNE_EMBEDDED", m_embedded);
    }
    // A copy would clear the prompt and reset the variable when destroyed, while the first object
    // still needs both.
    AskedUser(const AskedUser&) = delete;
    AskedUser& operator=(const AskedUser&) = delete;

private:
    QByteArray m_embedded;
};

} // namespace

// Where the configuration file is and when the completion step runs.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void configFile_data();
    void configFile();
    void commandLine();
    void programFolderHasNoTrailingSeparator();
    void completion_data();
    void completion();
    void completionBuildsEmbeddedDatabase();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void failedLoginIsNotSaved();
    void programFolderCompletion_data();
    void programFolderCompletion();
    void versionNumber();

private:
    // Test paths are built with '/', but the code under test answers with the platform's
    // separators, so both sides of a comparison need the same form.
    QString native(const QString& p) const { return QDir::toNativeSeparators(p); }

    // Shared by all the tests of the run, so each test uses file names of its own.
    TestHome m_home;
    QString m_base;     // base folder with a "Velkor" folder in it
    QString m_bareBase; // base folder without one
    // Has no Catalogos folder; a test that builds the embedded database makes its own program
    // folder instead.
    QString m_program;
};

// QTest runs this before the other slots and runs none of them if a check here fails.
void TestStartup::initTestCase()
{
    QVERIFY(m_home.isValid());
    m_base = native(m_home.path() + "/base");
    m_bareBase = native(m_home.path() + "/bare");
    m_program = native(m_home.path() + "/prog");
    QVERIFY(QDir().mkpath(m_base + "/Velkor"));
    QVERIFY(QDir().mkpath(m_bareBase));
    QVERIFY(QDir().mkpath(m_program));
}

// The rows treat the command line as one file name that is neither trimmed, unquoted nor parsed.
void TestStartup::configFile_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("settingsFolderExists");
    QTest::addColumn<QString>("folder"); // expected folder, under the test home
    QTest::addColumn<QString>("name");   // expected file name, taken whole

    QTest::newRow("empty") << "" << true << "base/Velkor"
                           << "Tovalune.qor";
    QTest::newRow("name") << "empresa2.qor" << true << "base/Velkor"
                          << "empresa2.qor";
    QTest::newRow("blanks kept") << " a b.qor " << true << "base/Velkor"
                                 << " a b.qor ";
    QTest::newRow("quotes kept") << "\"outra.qor\"" << true << "base/Velkor"
                                 << "\"outra.qor\"";
    // The expected text is the folder, a separator and then "/etc/x.qor", so on Linux it reads
    // ".../base/Velkor//etc/x.qor": a full path does not replace the folder.
    QTest::newRow("full path appended") << "/etc/x.qor" << true << "base/Velkor"
                                        << "/etc/x.qor";
    // Without a Velkor folder under the base folder, the program's folder is expected; the file
    // name follows the same rule in both places.
    QTest::newRow("missing folder, empty") << "" << false << "prog"
                                           << "Tovalune.qor";
    QTest::newRow("missing folder, name") << "x.qor" << false << "prog"
                                          << "x.qor";
}

void TestStartup::configFile()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, settingsFolderExists);
    QFETCH(QString, folder);
    QFETCH(QString, name);

    // Both base folders exist; they differ just in the Velkor folder inside, so that is what
    // decides the result.
    const QString base = settingsFolderExists ? m_base : m_bareBase;
    // The name is added outside native(), so its own separators are compared as given: on Windows
    // "/etc/x.qor" must keep its forward slashes.
    QCOMPARE(deriveConfigFile(commandLine, base, m_program, SistemaFicheiros()),
             native(m_home.path() + u'/' + folder) + QDir::separator() + name);
}

void TestStartup::commandLine()
{
    // The first argument is the program's name and is left out; the others are joined with one
    // blank.
    QCOMPARE(commandLineText({"tovalune"}), QString());
    QCOMPARE(commandLineText({"tovalune", "a"}), QString("a"));
    QCOMPARE(commandLineText({"tovalune", "\"a", "b\""}), QString("\"a b\""));
    // An empty argument keeps its place: "" and "x" joined by a blank give " x", not "x".
    QCOMPARE(commandLineText({"tovalune", "", "x"}), QString(" x"));
}

void TestStartup::programFolderHasNoTrailingSeparator()
{
    // Paths are built as folder + separator + name, so a separator at the end would appear twice
    // in them.
    const QString folder = programFolder();
    QVERIFY(!folder.isEmpty());
    QVERIFY(!folder.endsWith(QDir::separator()));
    QCOMPARE(folder, native(QCoreApplication::applicationDirPath()));
}

// The fixture is made later, in completion(), so the rows can only mark its place with "*".
void TestStartup::completion_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database"); // "*" for the fixture database
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("outcome"); // "opens", "completes" or the error's text

    QTest::newRow("all set") << "sqlite"
                             << "(local)"
                             << "*"
                             << ""
                             << "opens";
    QTest::newRow("user only set too") << "sqlite"
                                       << "(local)"
                                       << "*"
                                       << "x"
                                       << "opens";
    // The [Connection] section and its Timeout line are still in the file; blank values for
    // Engine, Server and Database are enough to make it count as not filled in.
    QTest::newRow("none of the three") << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "completes";
    // User is setting 4 and does not count towards a started configuration. The prompt then blanks
    // it, so "relatorios" is gone from the saved file.
    QTest::newRow("login only") << ""
                                << ""
                                << ""
                                << "relatorios"
                                << "completes";
    QTest::newRow("no engine")
        << ""
        << "(local)"
        << "*"
        << ""
        << "está incompleto: falta Engine na secção [Connection] (chave desconhecida "
           "\"Timeout\" na linha 7: erro de escrita?).";
    QTest::newRow("no server")
        << "sqlite"
        << ""
        << "*"
        << ""
        << "está incompleto: falta Server na secção [Connection] (chave desconhecida "
           "\"Timeout\" na linha 7: erro de escrita?).";
    QTest::newRow("no database")
        << "sqlite"
        << "(local)"
        << ""
        << ""
        << "está incompleto: falta Database na secção [Connection] (chave desconhecida "
           "\"Timeout\" na linha 7: erro de escrita?).";
}

// The completion step runs only when none of settings 1-3 is set; the prompt
// stands in for the user and points the settings at the fixture. A file with
// some of them set is an error and is left as it is.
void TestStartup::completion()
{
    QFETCH(QString, engine);
    QFETCH(QString, server);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, outcome);

    // Made before the configuration text is put together, because its path takes the place of "*"
    // in it.
    const QString fixture =
        makeDatabase(m_home.path() + "/fixture.sqlite", "INSERT INTO EMPRESA VALUES ('A', '1');");
    if (database == "*")
        database = fixture;
    const QString file = m_home.path() + "/completion.qor";
    // An empty column gives a key with nothing after the '=', so the rows cover blank values, not
    // missing keys.
    const QByteArray text = "; written by the test\n[Connection]\nEngine=" + engine.toUtf8() +
                            "\nServer=" + server.toUtf8() + "\nDatabase=" + database.toUtf8() +
                            "\nUser=" + user.toUtf8() + "\nTimeout=30 ; kept\n";
    writeTextFile(file, text);

    int prompts = 0;
    QString catalogue;
    std::unique_ptr<BaseDados> bd;
    QString error;
    {
        // Hides the fetched `user` inside this block. The block ends before the checks, so the
        // prompt and the environment are already restored when they run.
        const AskedUser user([&](ConfigLigacao& c, const AppError*) {
            ++prompts;
            // Noted here because this is where the test gets hold of the configuration object that
            // AbreBaseDados works with.
            catalogue = c.catalogueFile();
            c.setSetting(1, "sqlite");
            c.setSetting(2, "(local)");
            c.setSetting(3, fixture);
            c.setSetting(4, "");
            return CompletionChoice::Settings;
        });
        try {
            bd = AbreBaseDados(file, m_program);
        } catch (const AppError& e) {
            // Kept instead of failing at once, since three of the rows expect an error; an empty
            // text later means that nothing was thrown.
            error = e.description();
        }
    }

    // The error rows expect 0 as well: a partly filled file has to be refused without asking the
    // user.
    QCOMPARE(prompts, outcome == "completes" ? 1 : 0);
    if (outcome == "opens" || outcome == "completes") {
        QCOMPARE(error, QString());
        // bd is null if AbreBaseDados threw, but then the comparison above has already left the
        // test.
        QVERIFY(bd->isOpen());
    } else {
        QCOMPARE(error, QStringLiteral("O ficheiro de configuração \"%1\" ").arg(QDir::toNativeSeparators(file)) + outcome);
    }
    if (outcome == "completes") {
        QCOMPARE(catalogue,
                 m_program + QDir::separator() + QDir::toNativeSeparators("Catalogos/bd.sql"));
        // Only the settings changed: the comment and the unknown key stay.
        QCOMPARE(readTextFile(file), "; written by the test\n[Connection]\nEngine=sqlite\n"
                                     "Server=(local)\nDatabase=" +
                                         fixture.toUtf8() + "\nUser=\nTimeout=30 ; kept\n");
    } else {
        QCOMPARE(readTextFile(file), text); // untouched
    }
}

// With no prompt to ask (no display, or TOVALUNE_EMBEDDED=1) the completion
// builds the embedded database from the catalogue in the program's folder.
void TestStartup::completionBuildsEmbeddedDatabase()
{
    // A folder of its own, because this test needs a catalogue beside the program and m_program
    // has none.
    const QString program = m_home.path() + "/prog2";
    // The row added after the schema is the one queried below, which ties the new database to this
    // catalogue.
    writeTextFile(program + "/Catalogos/bd.sql",
                  readSourceFile("data/Catalogos/schema.sql") +
                      "\nINSERT INTO EMPRESA VALUES ('Demonstração, Lda.', '500000000');\n");
    const QString file = m_home.path() + "/embedded.qor";
    QFile::remove(file);
    // No AskedUser is alive here, so TOVALUNE_EMBEDDED still holds and nobody is asked. The file
    // was removed first because one with settings would be opened as it is.
    auto bd = AbreBaseDados(file, native(program));
    QCOMPARE(bd->engine(), QString("sqlite"));
    // The query keeps SQL Server's dbo. prefix, so this also checks that such a statement runs on
    // the sqlite engine.
    Recordset rs = bd->Executar(SqlText("SELECT NOME, NumContr FROM dbo.EMPRESA"));
    QCOMPARE(rs.text(0), QString("Demonstração, Lda."));

    // A new object pointed at the file shows what was written to disk, not what the opening code
    // held in memory.
    ConfigLigacao saved;
    saved.setFile(file);
    QCOMPARE(saved.setting(1), QString("sqlite"));
    QCOMPARE(saved.setting(3), ConfigLigacao::embeddedDatabasePath());
    // Stands after the other checks, so they have run even where this line ends the test.
    SKIP_FOLDER_REDIRECTION_ON_WINDOWS();
    QVERIFY(saved.setting(3).startsWith(native(m_home.path())));
}

void TestStartup::cancelWritesNothing_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("no file yet") << false;
    QTest::newRow("a file of notes") << true;
}

// "Cancelar" ends the program: no file, no demonstration database.
void TestStartup::cancelWritesNothing()
{
    QFETCH(bool, exists);
    // Both rows use the same path, so a file left by the first must not reach the second.
    const QString file = m_home.path() + "/cancelled.qor";
    QFile::remove(file);
    // Just a comment: no setting is there, so the completion step is still due, but the file has
    // content that could be lost.
    const QByteArray notes = "; a preencher pela informática\n";
    if (exists)
        writeTextFile(file, notes);
    // completionBuildsEmbeddedDatabase runs earlier and leaves this database behind; the last
    // check would otherwise find it.
    QFile::remove(ConfigLigacao::embeddedDatabasePath());
    int prompts = 0;
    int number = 0;
    {
        const AskedUser user([&](ConfigLigacao&, const AppError*) {
            ++prompts;
            return CompletionChoice::Cancel;
        });
        try {
            AbreBaseDados(file, m_program);
        } catch (const AppError& e) {
            number = e.number();
        }
    }
    // One question and no more: cancelling must not lead to a second prompt.
    QCOMPARE(prompts, 1);
    QCOMPARE(number, int(AppError::Cancelled));
    // Cancelling neither creates a missing file nor deletes an existing one.
    QCOMPARE(QFile::exists(file), exists);
    if (exists)
        QCOMPARE(readTextFile(file), notes);
    QVERIFY(!QFile::exists(ConfigLigacao::embeddedDatabasePath()));
}

// SQL Server details are tried before they are saved: a failed login (a
// closed port fails at once) shows the error and asks again with the same
// details; only settings that connect are saved.
void TestStartup::failedLoginIsNotSaved()
{
    // Listening on port 0, the default, makes the system pick a free port; once closed, nothing
    // answers there and the connection is refused.
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    // Read before close(), since serverPort() gives 0 when not listening. SQL Server separates
    // host and port with a comma.
    const QString server = QStringLiteral("127.0.0.1,%1").arg(listener.serverPort());
    listener.close();

    const QString fixture =
        makeDatabase(m_home.path() + "/login.sqlite", "INSERT INTO EMPRESA VALUES ('A', '1');");
    const QString file = m_home.path() + "/login.qor";
    QFile::remove(file);
    QStringList seen;
    int loginFailures = 0;
    std::unique_ptr<BaseDados> bd;
    QString error;
    {
        const AskedUser user([&](ConfigLigacao& c, const AppError* lastError) {
            // The error pointer tells the rounds apart: null the first time, the failed login's
            // error the second.
            if (!lastError) {
                c.setSetting(1, "sqlserver");
                c.setSetting(2, server);
                c.setSetting(3, "ERP");
                c.setSetting(4, "");
                return CompletionChoice::Settings;
            }
            // Asked again: the error is there, the details typed are kept, and
            // nothing has been saved.
            seen << QString::number(lastError->number()) << lastError->description() << c.setting(2)
                 << (QFile::exists(file) ? "saved" : "not saved");
            // The second answer connects, which ends the asking. Setting 4 is already blank from
            // the first round.
            c.setSetting(1, "sqlite");
            c.setSetting(2, "(local)");
            c.setSetting(3, fixture);
            return CompletionChoice::Settings;
        });
        try {
            bd = AbreBaseDados(file, m_program, {}, [&](const AppError&) { ++loginFailures; });
        } catch (const AppError& e) {
            error = e.description();
        }
    }
    QCOMPARE(error, QString());
    // Each repeated question adds four entries, so 4 means asked again exactly once and 8 would
    // mean twice. It also guards the indexing below.
    QCOMPARE(seen.size(), 4);
    QVERIFY(seen[0] != "0");
    QVERIFY2(!seen[1].isEmpty(), "no cause given");
    QCOMPARE(seen[2], server);
    QCOMPARE(seen[3], QString("not saved"));
    QCOMPARE(loginFailures, 1);
    QCOMPARE(bd->engine(), QString("sqlite"));
    const QByteArray saved = readTextFile(file);
    // The file must hold the settings that connected and no trace of the engine tried first.
    QVERIFY2(saved.contains("Engine=sqlite\n") && !saved.contains("sqlserver"), saved.constData());
}

// A configuration completed for the program's folder: one naming this user's
// demonstration database always goes to the per-user settings folder, since
// other users read the program's folder; settings of the user's own stay
// there unless the folder cannot be written. Either move is said.
void TestStartup::programFolderCompletion_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("demonstration");
    QTest::addColumn<bool>("perUser"); // where the file is saved
    QTest::addColumn<QString>("notice");

    // The %1, %2 and %3 marks stay in the rows because the paths are not known yet;
    // programFolderCompletion() puts them in.
    const QString demo = QStringLiteral(
        "A base de dados de demonstração é deste utilizador: a configuração que a indica foi "
        "gravada na pasta de configuração dele, \"%2\", e não em \"%3\", que outros "
        "utilizadores também leem.");
    const QString readOnly =
        QStringLiteral("Não é possível gravar na pasta \"%1\". A configuração foi gravada na "
                       "pasta de configuração deste utilizador: \"%2\".");
    QTest::newRow("read-only, demonstration") << false << true << true << demo;
    QTest::newRow("writable, demonstration") << true << true << true << demo;
    QTest::newRow("read-only, settings") << false << false << true << readOnly;
    // The one row that saves in the program's folder, and so the one with no notice to expect.
    QTest::newRow("writable, settings") << true << false << false << QString();
}

void TestStartup::programFolderCompletion()
{
    QFETCH(bool, writable);
    QFETCH(bool, demonstration);
    QFETCH(bool, perUser);
    QFETCH(QString, notice);

    const QString program = native(m_home.path() + "/instalado");
    // Clears what the row before left: a Tovalune.qor still here, or in the per-user folder below,
    // would be opened instead of completed and would upset the checks on where the file is.
    QDir(program).removeRecursively();
    writeTextFile(program + "/Catalogos/bd.sql",
                  readSourceFile("data/Catalogos/schema.sql") +
                      "\nINSERT INTO EMPRESA VALUES ('Demonstração, Lda.', '500000000');\n");
    const QString shared = makeDatabase(native(m_home.path() + "/partilhada.sqlite"), "");
    const QString perUserFolder = PastasSistema().baseFolder() + QDir::separator() + "Velkor";
    QDir(perUserFolder).removeRecursively();
    // Done after the catalogue is written, which needs a writable folder. The execute bit stays so
    // that files inside can still be reached; without the write bit no new file can be made.
    if (!writable)
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    QStringList notices;
    // Refers to the local `notices`, so it is cleared again before the first check that could
    // leave the test.
    ConfigLigacao::setNoticeHandler([&](const QString& text) { notices << text; });
    AskedUser user([&](ConfigLigacao& config, const AppError*) {
        if (demonstration)
            return CompletionChoice::Embedded;
        config.useSqliteFile(shared);
        return CompletionChoice::Settings;
    });
    const QString file = program + QDir::separator() + "Tovalune.qor";
    std::unique_ptr<BaseDados> bd;
    QString error;
    // Already true for writable rows, which need no enforcement. For read-only rows it depends on
    // enforced.active(), since a process running as root, for one, can write despite the
    // permission bits.
    bool enforcedHere = writable;
    {
        AccessChecks::Enforced enforced;
        enforcedHere = enforcedHere || enforced.active();
        // Where the folder would accept the file anyway, a read-only row would prove nothing, so
        // the database is not opened.
        if (enforcedHere) {
            try {
                bd = AbreBaseDados(file, program);
            } catch (const AppError& e) {
                error = e.description();
            }
        }
    }
    ConfigLigacao::setNoticeHandler({});
    // Restored before any check or skip can return; a folder left read-only could not be emptied
    // by the next row.
    QFile::setPermissions(program,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!enforcedHere)
        QSKIP("folder permissions cannot be enforced here");
    QCOMPARE(error, QString());
    QVERIFY(bd && bd->isOpen());
    const QString userFile = perUserFolder + QDir::separator() + "Tovalune.qor";
    const QString saved = perUser ? userFile : file;
    // Exactly one of the two files may exist, so a copy left in the other place fails too.
    QCOMPARE(QFile::exists(file), !perUser);
    QCOMPARE(QFile::exists(userFile), perUser);
    ConfigLigacao back;
    back.setFile(saved);
    QCOMPARE(back.setting(3), demonstration ? ConfigLigacao::embeddedDatabasePath() : shared);
    // %1 the program's folder, %2 the file saved, %3 the file asked for.
    notice.replace("%1", program).replace("%2", saved).replace("%3", file);
    // Compares the whole list, so a repeated notice fails. An empty text has to become an empty
    // list, because QStringList(notice) would hold one empty string.
    QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList(notice));
    // As the configFile rows show, a Velkor folder that exists changes where the configuration is
    // looked for, so it is not left behind.
    QDir(perUserFolder).removeRecursively();
}

void TestStartup::versionNumber()
{
    // The :: is needed because this slot has the same name as the function and hides it.
    QCOMPARE(::versionNumber(2, 3, 7), QString("2.3.7"));
    QCOMPARE(::versionNumber(10, 0, 12), QString("10.0.12"));
    QCOMPARE(versionStatusText("2.3.7"), QString("Versão: 2.3.7"));
    QCOMPARE(programVersionNumber(), QString(TOVALUNE_VERSION));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
