#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/configligacao.h"
#include "platform/dataaccess/systemservices.h"
#include "shell/core/mod_main.h"
#include "shelltestsupport.h"

#include <QDir>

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
    void versionNumber();

private:
    QString native(const QString& p) const { return QDir::toNativeSeparators(p); }

    TestHome m_home;
    QString m_base;     // base folder with a "Velkor" folder in it
    QString m_bareBase; // base folder without one
    QString m_program;
};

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
    QTest::newRow("full path appended") << "/etc/x.qor" << true << "base/Velkor"
                                        << "/etc/x.qor";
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

    const QString base = settingsFolderExists ? m_base : m_bareBase;
    QCOMPARE(deriveConfigFile(commandLine, base, m_program, SistemaFicheiros()),
             native(m_home.path() + u'/' + folder) + QDir::separator() + name);
}

void TestStartup::commandLine()
{
    QCOMPARE(commandLineText({"tovalune"}), QString());
    QCOMPARE(commandLineText({"tovalune", "a"}), QString("a"));
    QCOMPARE(commandLineText({"tovalune", "\"a", "b\""}), QString("\"a b\""));
    QCOMPARE(commandLineText({"tovalune", "", "x"}), QString(" x"));
}

void TestStartup::programFolderHasNoTrailingSeparator()
{
    const QString folder = programFolder();
    QVERIFY(!folder.isEmpty());
    QVERIFY(!folder.endsWith(QDir::separator()));
    QCOMPARE(folder, native(QCoreApplication::applicationDirPath()));
}

void TestStartup::completion_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database"); // "*" for the fixture database
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("completes");

    QTest::newRow("all set") << "sqlite"
                             << "(local)"
                             << "*"
                             << "" << false;
    QTest::newRow("user only set too") << "sqlite"
                                       << "(local)"
                                       << "*"
                                       << "x" << false;
    QTest::newRow("no engine") << ""
                               << "(local)"
                               << "*"
                               << "" << true;
    QTest::newRow("no server") << "sqlite"
                               << ""
                               << "*"
                               << "" << true;
    QTest::newRow("no database") << "sqlite"
                                 << "(local)"
                                 << ""
                                 << "" << true;
}

// The completion step runs exactly when setting 1, 2 or 3 is empty; the
// prompt stands in for the user and points the settings at the fixture.
void TestStartup::completion()
{
    QFETCH(QString, engine);
    QFETCH(QString, server);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(bool, completes);

    const QString fixture =
        makeDatabase(m_home.path() + "/fixture.sqlite", "INSERT INTO EMPRESA VALUES ('A', '1');");
    if (database == "*")
        database = fixture;
    const QString file = m_home.path() + "/completion.qor";
    const QByteArray text = "; written by the test\n[Connection]\nEngine=" + engine.toUtf8() +
                            "\nServer=" + server.toUtf8() + "\nDatabase=" + database.toUtf8() +
                            "\nUser=" + user.toUtf8() + "\n";
    writeTextFile(file, text);

    int prompts = 0;
    QString catalogue;
    ConfigLigacao::setCompletionPrompt([&](ConfigLigacao& c) {
        ++prompts;
        catalogue = c.catalogueFile();
        c.setSetting(1, "sqlite");
        c.setSetting(2, "(local)");
        c.setSetting(3, fixture);
        c.setSetting(4, "");
        return true;
    });
    const QByteArray oldEmbedded = qgetenv("TOVALUNE_EMBEDDED");
    qunsetenv("TOVALUNE_EMBEDDED");

    std::unique_ptr<BaseDados> bd;
    try {
        bd = AbreBaseDados(file, m_program);
    } catch (const AppError& e) {
        qputenv("TOVALUNE_EMBEDDED", oldEmbedded);
        ConfigLigacao::setCompletionPrompt({});
        QFAIL(qPrintable(e.description()));
    }
    qputenv("TOVALUNE_EMBEDDED", oldEmbedded);
    ConfigLigacao::setCompletionPrompt({});

    QCOMPARE(prompts, completes ? 1 : 0);
    QVERIFY(bd->isOpen());
    if (completes) {
        QCOMPARE(catalogue,
                 m_program + QDir::separator() + QDir::toNativeSeparators("Catalogos/bd.sql"));
        ConfigLigacao saved;
        saved.setFile(file);
        QCOMPARE(saved.setting(1), QString("sqlite"));
        QCOMPARE(saved.setting(3), fixture);
    } else {
        QCOMPARE(readTextFile(file), text); // untouched
    }
}

// With no prompt to ask (no display, or TOVALUNE_EMBEDDED=1) the completion
// builds the embedded database from the catalogue in the program's folder.
void TestStartup::completionBuildsEmbeddedDatabase()
{
    const QString program = m_home.path() + "/prog2";
    writeTextFile(program + "/Catalogos/bd.sql",
                  readSourceFile("data/Catalogos/schema.sql") +
                      "\nINSERT INTO EMPRESA VALUES ('Demonstração, Lda.', '500000000');\n");
    const QString file = m_home.path() + "/embedded.qor";
    QFile::remove(file);
    auto bd = AbreBaseDados(file, native(program));
    QCOMPARE(bd->engine(), QString("sqlite"));
    Recordset rs = bd->Executar(SqlText("SELECT NOME, NumContr FROM dbo.EMPRESA"));
    QCOMPARE(rs.text(0), QString("Demonstração, Lda."));

    ConfigLigacao saved;
    saved.setFile(file);
    QCOMPARE(saved.setting(1), QString("sqlite"));
    QCOMPARE(saved.setting(3), ConfigLigacao::embeddedDatabasePath());
    QVERIFY(saved.setting(3).startsWith(native(m_home.path())));
}

void TestStartup::versionNumber()
{
    QCOMPARE(::versionNumber(2, 3, 7), QString("2.3.7"));
    QCOMPARE(::versionNumber(10, 0, 12), QString("10.0.12"));
    QCOMPARE(versionStatusText("2.3.7"), QString("Versão: 2.3.7"));
    QCOMPARE(programVersionNumber(), QString(TOVALUNE_VERSION));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
