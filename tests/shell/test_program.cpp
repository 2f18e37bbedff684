/*
 * Runs the built program as a child process and judges it from outside, by its exit status, its
 * standard error and the files it leaves. environment() points the child at folders below m_home,
 * and the tests look for its configuration and database there. The order of the slots matters:
 * freshStart() makes the program create the demonstration database that
 * demonstrationDataFillsEveryBucket() then opens directly. The start-up error test writes a
 * configuration of its own and needs only the folder made in initTestCase().
 */
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/connectionstring.h"
#include "shelltestsupport.h"

#include <QImage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// The program itself, started as a user would on a fresh account, without a
// display of its own (offscreen): it completes its configuration with the
// embedded demonstration database and comes up; a start-up error ends it with
// a non-zero status and the report on standard error.
class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void freshStart();
    void demonstrationDataFillsEveryBucket();
    void startupErrorEndsTheProgram_data();
    void startupErrorEndsTheProgram();

private:
    QProcessEnvironment environment() const;
    int run(const QStringList& args, QByteArray* err = nullptr);

    QTemporaryDir m_home;
    QString m_configFolder;
};

void TestProgram::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Has to match XDG_CONFIG_HOME in environment(), or the test and the program would look in
    // different places.
    m_configFolder = m_home.path() + "/config/Velkor";
    QVERIFY(QDir().mkpath(m_configFolder));
}

QProcessEnvironment TestProgram::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home.path());
    env.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
    env.insert("XDG_DATA_HOME", m_home.path() + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("TOVALUNE_EMBEDDED"); // no display is reason enough
    return env;
}

// Returns the program's exit code, or -1 when it did not start, did not end within 60 seconds or
// crashed. err is filled only when the process finished.
int TestProgram::run(const QStringList& args, QByteArray* err)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune" TOVALUNE_EXE_SUFFIX), args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        return -1;
    }
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TestProgram::freshStart()
{
    const QString picture = m_home.path() + "/main.png";
    QProcessEnvironment env = environment();
    QProcess p;
    // With this variable set, the program is expected to save a picture and end by itself; the
    // test sends nothing to close it. run() has no way to add a variable, so the process is
    // started here.
    env.insert("TOVALUNE_SCREENSHOT", picture);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune" TOVALUNE_EXE_SUFFIX));
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);

    const QByteArray config = readTextFile(m_configFolder + "/Tovalune.qor");
    QVERIFY2(config.contains("Engine=sqlite"), config.constData());
    // Leaving out the first letter matches both "Password" and "password".
    QVERIFY(!config.contains("assword"));
    QVERIFY(QFileInfo::exists(m_home.path() + "/data/Tovalune/Tovalune.sqlite"));
    // A missing or unreadable file loads as a null image.
    QImage image(picture);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 400);
}

// Independent of the report code: every bucket of today's report, both
// sides, instalments, null due dates and VLTIT <> 0 are all present.
void TestProgram::demonstrationDataFillsEveryBucket()
{
    StringLigacao s;
    s.setPart(1, "sqlite");
    s.setPart(2, "(local)");
    s.setPart(3, m_home.path() + "/data/Tovalune/Tovalune.sqlite");
    s.setPart(4, "");
    BaseDados bd;
    bd.Ligar(s.connectionString());
    // Gives the first column of the first row, enough for the COUNT queries below. The text is
    // read as Latin-1.
    auto count = [&bd](const char* sql) {
        Recordset rs = bd.AbrirRecordset(SqlText(QString::fromLatin1(sql)));
        return rs.value(0).toInt();
    };
    // Sorts rows into ten numbered buckets by d, the day difference between DataVenc and today,
    // and counts the different numbers, so 10 means that no bucket is empty. The first match wins:
    // 180 falls in bucket 2, 0 in bucket 6 and -181 in bucket 10. Null due dates must be left out,
    // because a null d matches no WHEN and would fill bucket 10 through ELSE.
    const char* const bucketed =
        "SELECT COUNT(DISTINCT CASE"
        " WHEN d > 180 THEN 1 WHEN d >= 91 THEN 2 WHEN d >= 61 THEN 3 WHEN d >= 31 THEN 4"
        " WHEN d > 0 THEN 5 WHEN d >= -30 THEN 6 WHEN d >= -60 THEN 7 WHEN d >= -90 THEN 8"
        " WHEN d >= -180 THEN 9 ELSE 10 END) FROM (SELECT datediff_day(DataVenc, date('now')) d"
        " FROM PENDENTE JOIN Fornec ON Fornec.CODIGO = PENDENTE.TERCEIRO"
        " WHERE TPTERC = 1 AND VLTIT = 0 AND VlPENESC <> 0 AND TpCNT = 1 AND DataVenc IS NOT NULL"
        " AND debcred = 2)";
    QCOMPARE(count(bucketed), 10);
    QVERIFY(count("SELECT COUNT(*) FROM Fornec") >= 190);
    QVERIFY(count("SELECT COUNT(*) FROM PENDENTE WHERE TPTERC = 1 AND VLTIT = 0") >= 2000);
    QVERIFY(count("SELECT COUNT(*) FROM PENDENTE WHERE debcred = 1") > 100);
    QVERIFY(count("SELECT COUNT(*) FROM PENDENTE WHERE DataVenc IS NULL") > 0);
    QVERIFY(count("SELECT COUNT(*) FROM PENDENTE WHERE VLTIT <> 0") > 0);
    QVERIFY(count("SELECT COUNT(*) FROM PENDENTE WHERE TPTERC <> 1") > 0);
    QVERIFY(count("SELECT COUNT(*) FROM (SELECT 1 FROM PENDENTE GROUP BY TERCEIRO, TpDoc,"
                  " SERIE, NNUMDOC HAVING COUNT(*) > 1)") > 0); // instalments
    // Empty and null groups need separate queries, since = '' does not match NULL in SQL.
    QVERIFY(count("SELECT COUNT(*) FROM Fornec WHERE Grupo_Empresa = ''") > 0);
    QVERIFY(count("SELECT COUNT(*) FROM Fornec WHERE Grupo_Empresa IS NULL") > 0);
    QCOMPARE(count("SELECT COUNT(*) FROM Carteira WHERE activo = -1"), 4);
    QCOMPARE(count("SELECT COUNT(*) FROM Carteira WHERE activo = 0"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM EMPRESA"), 1);
    QVERIFY(count("SELECT COUNT(*) FROM PENDENTE WHERE DataDoc > datetime('now')") == 0);
}

// A database that is missing, or is not a regular file (a FIFO would make
// SQLite wait for ever), ends the start with the error.
void TestProgram::startupErrorEndsTheProgram_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "nao-existe.sqlite" << "";
    QTest::newRow("folder") << "pasta.sqlite" << "folder";
    QTest::newRow("fifo") << "fifo.sqlite" << "fifo";
}

void TestProgram::startupErrorEndsTheProgram()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    const QString database = m_home.path() + u'/' + name;
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(database));
    } else if (kind == u"fifo") {
#ifdef Q_OS_UNIX
        // mkfifo fails when the path already exists.
        if (!QFileInfo::exists(database))
            QVERIFY(::mkfifo(QFile::encodeName(database).constData(), 0600) == 0);
#else
        QSKIP("FIFOs are POSIX");
#endif
    }
    writeTextFile(m_configFolder + "/perdida.qor",
                  "[Connection]\nEngine=sqlite\nServer=(local)\nDatabase=" +
                      database.toUtf8() + "\nUser=\n");
    QByteArray err;
    const int status = run({"perdida.qor"}, &err);
    // A start that blocked on the FIFO would be killed after the time limit and give -1, so -1
    // does not pass as an error status.
    QVERIFY(status != 0 && status != -1);
    QVERIFY2(err.contains("Erro de execução '75'"), err.constData());
    QVERIFY2(err.contains(name.toUtf8()), err.constData());
    // The folder and the FIFO exist, so for them the report must also say why they were refused.
    if (!kind.isEmpty())
        QVERIFY2(err.contains("não é um ficheiro normal"), err.constData());
}

// The test itself needs no display: only the child process opens windows, and QImage works without
// a GUI application.
QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
