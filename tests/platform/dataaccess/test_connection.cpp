/*
 * Exercises BaseDados against SQLite files made on the spot and against a local port with no SQL
 * Server behind it, along with the texts that describe a connection. In the database tests
 * EmbeddedDatabase::runScript usually makes the file, StringLigacao turns its path into a
 * connection text, Ligar opens it, and a SqlText query comes back as a Recordset. Failures must
 * arrive as AppError, whose description is then inspected. The tests share one temporary folder
 * and keep apart by file name; rows of one data-driven test may reuse the same file.
 */
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/configligacao.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/embeddeddatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// SHA-256 of the whole file. A file that cannot be opened gives an empty array, which never equals
// a real digest of 32 bytes.
QByteArray checksum(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Parts 1 to 4 are engine, server, database and user, numbered like the settings of ConfigLigacao.
// The password is not among them: BaseDados asks its password provider for it when connecting.
QString sqlServerConnection(const QString& server)
{
    StringLigacao s;
    s.setProvider(QStringLiteral("MSDataShape"));
    s.setNumericOption(1);
    s.setPart(1, QStringLiteral("sqlserver"));
    s.setPart(2, server);
    s.setPart(3, QStringLiteral("ERP"));
    s.setPart(4, QStringLiteral("relatorios"));
    return s.connectionString();
}

// Contains a semicolon and "PWD=" so that, if it were not kept whole as one value, it would break
// up into a further key of the connection text.
const QString Secret = QStringLiteral("S3gr3do;PWD=x");

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test stops here if the temporary folder could not be made, as every file below goes into
    // it.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void embeddedDatabaseIsReadOnly()
    {
        const QString file = m_dir.filePath(QStringLiteral("ro.sqlite"));
        // The table has to be made outside BaseDados, whose connection refuses CREATE TABLE, as
        // the loop below shows.
        EmbeddedDatabase::runScript(file, "CREATE TABLE EMPRESA (NOME TEXT, NumContr TEXT);"
                                          "INSERT INTO EMPRESA VALUES ('Tovalune, S.A.', '500');");
        const QByteArray before = checksum(file);

        BaseDados bd;
        bd.Ligar(StringLigacao::forSqliteFile(file));
        QVERIFY(bd.isOpen());
        // The dbo. prefix is SQL Server's schema name; the same query text must also work on
        // SQLite. Columns are then found in any case, "nome" for NOME.
        Recordset rs = bd.Executar(SqlText(QStringLiteral("SELECT NOME, NumContr FROM dbo.EMPRESA")));
        QCOMPARE(rs.RecordCount(), qsizetype(1));
        QCOMPARE(rs.text(u"nome"), QStringLiteral("Tovalune, S.A."));

        // One statement for each kind of change: adding a row, deleting rows and altering the
        // schema. Each must fail with the read-only message, not with some other error.
        for (const char* write : {"INSERT INTO EMPRESA VALUES ('x', 'y')", "DELETE FROM EMPRESA",
                                  "CREATE TABLE t (a)"}) {
            try {
                bd.Executar(SqlText(QString::fromLatin1(write)));
                QFAIL(write);
            } catch (const AppError& e) {
                QVERIFY2(e.description().contains(QStringLiteral("a base de dados só permite leitura")),
                         qPrintable(e.description()));
            }
        }
        // Closed before the second checksum, so that whatever closing might still write is covered
        // by the comparison.
        bd.Fechar();
        QCOMPARE(checksum(file), before);
    }

    // Days from each date to 31 January 2024, counted by calendar date and not by elapsed hours:
    // 23:59:59 on the 30th is one second short of the 31st and still gives 1.
    void dayDifferenceAsSqlServerCountsIt_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QVariant>("days");
        QTest::newRow("same day") << "'2024-01-31'" << QVariant(qlonglong(0));
        QTest::newRow("time of day") << "'2024-01-30 23:59:59'" << QVariant(qlonglong(1));
        QTest::newRow("leap year") << "'2023-12-31'" << QVariant(qlonglong(31));
        // From 31 January to 28 August 2024 there are 29 + 31 + 30 + 31 + 30 + 31 + 28 = 210 days,
        // negative because the date lies ahead. The 29 days of February count; an ordinary year
        // would give 209.
        QTest::newRow("future") << "'2024-08-28 08:00:00'" << QVariant(qlonglong(-210));
        // A NULL and a text that is no date both give a null result, not an error and not 0, which
        // would mean the same day.
        QTest::newRow("null") << "NULL" << QVariant();
        QTest::newRow("not a date") << "'amanhã'" << QVariant();
    }
    void dayDifferenceAsSqlServerCountsIt()
    {
        QFETCH(QString, due);
        QFETCH(QVariant, days);
        const QString file = m_dir.filePath(QStringLiteral("dd.sqlite"));
        // The first row makes the file and the others reuse it. The query reads no table, but
        // Ligar needs an existing file.
        if (!QFile::exists(file))
            EmbeddedDatabase::runScript(file, "CREATE TABLE t (a);");
        BaseDados bd;
        bd.Ligar(StringLigacao::forSqliteFile(file));
        // The blanks before the parenthesis and before the comma must not keep the function from
        // being recognised. The row's text goes in as an SQL literal, quotes included, while the
        // fixed date is added by date().
        SqlText sql(QStringLiteral("select datediff (day,") + due + QStringLiteral(" ,"));
        sql.date(QDate(2024, 1, 31)).fixed(QStringLiteral(") as d"));
        Recordset rs = bd.AbrirRecordset(sql);
        QCOMPARE(rs.value(0), days);
    }

    // The engine's and the driver's English reach the user in Portuguese.
    void sqliteErrorsInPortuguese_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not a database") << QByteArray(4096, 'x')
                                        << "o ficheiro não é uma base de dados";
        // A SQLite file starts with a 100-byte header. Here those bytes are zero and data follows,
        // which must give the same message as a file of plain text.
        QTest::newRow("empty header") << QByteArray(100, '\0') + QByteArray(4000, 'y')
                                      << "o ficheiro não é uma base de dados";
    }
    void sqliteErrorsInPortuguese()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const QString file = m_dir.filePath(QStringLiteral("ruim.sqlite"));
        QFile f(file);
        // Both rows use the same file name, so the earlier content has to be cut off first.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(content), content.size());
        f.close();
        try {
            // Opening and querying share one try block because SQLite reads the file lazily: bad
            // content may show only at the first query.
            BaseDados bd;
            bd.Ligar(StringLigacao::forSqliteFile(file));
            bd.AbrirRecordset(SqlText(QStringLiteral("select * from Carteira")));
            QFAIL("no error");
        } catch (const AppError& e) {
            QVERIFY2(e.description().contains(expected), qPrintable(e.description()));
            // Fragments of the English messages of Qt's SQLite driver and of SQLite itself. None
            // may be left beside the Portuguese text.
            for (const char* english : {"Unable", "unable", "Error opening", "file is not"})
                QVERIFY2(!e.description().contains(QLatin1String(english)),
                         qPrintable(e.description()));
        }
    }

    // The description must keep the name of the missing table, the detail that tells the user
    // which query object is wrong.
    void sqlErrorsCarryTheNativeText()
    {
        const QString file = m_dir.filePath(QStringLiteral("err.sqlite"));
        EmbeddedDatabase::runScript(file, "CREATE TABLE t (a);");
        BaseDados bd;
        bd.Ligar(StringLigacao::forSqliteFile(file));
        try {
            bd.AbrirRecordset(SqlText(QStringLiteral("select * from Carteira")));
            QFAIL("no error");
        } catch (const AppError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("Carteira")),
                     qPrintable(e.description()));
        }
        // A missing file is an error. SQLite by default would create an empty database there, and
        // a mistyped path would then look like a database without tables.
        QVERIFY_THROWS_EXCEPTION(AppError, BaseDados().Ligar(StringLigacao::forSqliteFile(
                                               m_dir.filePath(QStringLiteral("missing.sqlite")))));
    }

    // A folder can carry a database's name. It is refused with a message of its own that says what
    // was found, not with a general failure to open.
    void sqliteFolderIsRefused()
    {
        const QString folder = m_dir.filePath(QStringLiteral("pasta.sqlite"));
        QVERIFY(QDir().mkpath(folder));
        try {
            BaseDados().Ligar(StringLigacao::forSqliteFile(folder));
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.description(),
                     QStringLiteral("A base de dados \"%1\" não é um ficheiro normal: é uma pasta.")
                         .arg(QDir::toNativeSeparators(folder)));
        }
    }

    // The semicolon, the blank and the braces in the value would each upset a plain key=value
    // split, so they must survive writing and parsing. Keys are found in any case. An opening
    // brace that is never closed throws instead of taking the rest of the text as the value.
    void connectionStringKeepsValuesWhole()
    {
        ConnectionString cs;
        cs.set(QStringLiteral("Database"), QStringLiteral("C:\\Dados; {ERP}"));
        cs.set(QStringLiteral("Server"), QStringLiteral("sql01,1433"));
        const ConnectionString back = ConnectionString::parse(cs.toString());
        QCOMPARE(back.value(QStringLiteral("database")), QStringLiteral("C:\\Dados; {ERP}"));
        QCOMPARE(back.value(QStringLiteral("SERVER")), QStringLiteral("sql01,1433"));
        QVERIFY_THROWS_EXCEPTION(AppError, ConnectionString::parse(QStringLiteral("a={b")));
    }

    void configurationRoundTripHoldsNoPassword()
    {
        // The subfolder does not exist yet, so save has to create it. Until then the missing file
        // reads as four empty settings, which the loop checks.
        const QString file = m_dir.filePath(QStringLiteral("Velkor/Tovalune.qor"));
        ConfigLigacao c;
        c.setFile(file);
        for (int n = 1; n <= 4; ++n)
            QVERIFY(c.setting(n).isEmpty());
        c.setSetting(1, QStringLiteral("sqlserver"));
        c.setSetting(2, QStringLiteral("sql01\\ERP,1433"));
        c.setSetting(3, QStringLiteral("Contab\nEngine=sqlite"));  // a line break cannot add a key
        c.setSetting(4, QStringLiteral("relatorios"));
        c.save();
        ConfigLigacao back;
        back.setFile(file);
        QCOMPARE(back.setting(1), QStringLiteral("sqlserver"));
        QCOMPARE(back.setting(2), QStringLiteral("sql01\\ERP,1433"));
        // The line break became a blank. Had it been written as it was, the file would hold a
        // second Engine line and count as unreadable.
        QCOMPARE(back.setting(3), QStringLiteral("Contab Engine=sqlite"));
        QCOMPARE(back.setting(4), QStringLiteral("relatorios"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // Leaving out the first letter matches both "Password" and "password".
        QVERIFY(!text.contains("assword"));
        QVERIFY(!text.contains("PWD"));
    }

    // A closed port and a listener that never answers both fail within the
    // login timeout, naming the cause, and the password appears nowhere.
    void sqlServerFailsWithinTheTimeout_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("closed port") << false;
        QTest::newRow("silent listener") << true;
    }
    void sqlServerFailsWithinTheTimeout()
    {
        QFETCH(bool, listening);
        QTcpServer server;
        // Without a port number the system picks a free one, so parallel runs do not collide. In
        // the closed-port row the listener is then shut, which leaves a port that was free a
        // moment ago.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const quint16 port = server.serverPort();
        if (!listening)
            server.close();
        // A listening socket that nobody serves: the kernel completes the
        // handshake, then nothing answers the login.

        BaseDados bd;
        bd.setLoginTimeoutSeconds(3);
        bool asked = false;
        // Gives the password only for "relatorios", the user set by sqlServerConnection, so the
        // user name must have passed through the connection text unchanged. The flag shows that
        // the provider was really called.
        bd.setPasswordProvider([&](const QString&, const QString&, const QString& user) {
            asked = true;
            return user == QLatin1String("relatorios") ? std::optional<QString>(Secret)
                                                       : std::nullopt;
        });
        const QString cs = sqlServerConnection(QStringLiteral("127.0.0.1,%1").arg(port));
        QVERIFY(!cs.contains(Secret));
        QElapsedTimer timer;
        timer.start();
        try {
            bd.Ligar(cs);
            QFAIL("connected to nothing");
        } catch (const AppError& e) {
            const qint64 ms = timer.elapsed();
            // The login timeout is 3 s; the limit of 15 s leaves room for a slow machine while
            // still catching a wait without end.
            QVERIFY2(ms < 15000, qPrintable(QString::number(ms)));
            QVERIFY(asked);
            QVERIFY2(!e.description().isEmpty(), "no cause given");
            QVERIFY(!e.description().contains(Secret));
            QVERIFY(!QString::fromUtf8(e.what()).contains(Secret));
            qInfo() << "after" << ms << "ms:" << e.number() << e.description();
        }
        // After a failed Ligar the object must count as closed, not half connected.
        QVERIFY(!bd.isOpen());
    }

    // Inside braces a closing brace is doubled, so "host};UID=sa" becomes {host}};UID=sa} and
    // stays one server name instead of adding a UID key. The empty user selects Windows
    // authentication through Trusted_Connection.
    void odbcTextBracesEveryValue()
    {
        const QString text = BaseDados::odbcConnectionText(QStringLiteral("host};UID=sa"),
                                                           QStringLiteral("ERP"), QString());
        QVERIFY2(text.contains(QStringLiteral("SERVER={host}};UID=sa};")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Trusted_Connection={Yes}")));
    }

    // The security settings reach each driver in its own words; nothing
    // of FreeTDS goes to Microsoft's driver, nor the reverse.
    void odbcTextSecurity_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("encrypt");
        QTest::addColumn<QString>("trust");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QString microsoft = QStringLiteral("ODBC Driver 18 for SQL Server");
        // "Strict" from the configuration is written in lower case for the driver. "Encryption"
        // must be absent because it is FreeTDS's key; Microsoft's is "Encrypt".
        QTest::newRow("Microsoft, strict, certificate checked")
            << microsoft << "Strict" << "no"
            << QStringList{"ApplicationIntent={ReadOnly};", "Encrypt={strict};",
                           "TrustServerCertificate={no};"}
            << QStringList{"TDS_Version", "ClientCharset", "Encryption"};
        // Empty settings write no key at all, which leaves the choice to the driver.
        QTest::newRow("Microsoft, driver's defaults")
            << microsoft << "" << "" << QStringList{"DRIVER={ODBC Driver 18 for SQL Server};"}
            << QStringList{"Encrypt", "TrustServerCertificate", "TDS_Version"};
        // FreeTDS has its own words: yes becomes require and, in the next row, no becomes off. The
        // absent text is "Encrypt=" with its equals sign, since "Encrypt" alone is also found in
        // "Encryption".
        QTest::newRow("FreeTDS, encrypted")
            << "FreeTDS" << "yes" << "yes"
            << QStringList{"TDS_Version={7.4};", "Encryption={require};"}
            << QStringList{"Encrypt=", "TrustServerCertificate"};
        QTest::newRow("FreeTDS, not encrypted")
            << "FreeTDS" << "no" << "" << QStringList{"Encryption={off};"}
            << QStringList{"Encrypt=", "TrustServerCertificate"};
    }
    void odbcTextSecurity()
    {
        QFETCH(QString, driver);
        QFETCH(QString, encrypt);
        QFETCH(QString, trust);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // The variable chooses the driver and belongs to the whole process. It is put back before
        // the checks, because a failing QVERIFY2 leaves the function at once and would pass this
        // row's driver on to later tests.
        const QByteArray old = qgetenv("TOVALUNE_ODBC_DRIVER");
        qputenv("TOVALUNE_ODBC_DRIVER", driver.toUtf8());
        const QString text = BaseDados::odbcConnectionText(QStringLiteral("srv"), QStringLiteral("ERP"),
                                                           QStringLiteral("u"), encrypt, trust);
        if (old.isEmpty())
            qunsetenv("TOVALUNE_ODBC_DRIVER");
        else
            qputenv("TOVALUNE_ODBC_DRIVER", old);
        for (const QString& part : present)
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" in ") + text));
        for (const QString& part : absent)
            QVERIFY2(!text.contains(part), qPrintable(part + QStringLiteral(" in ") + text));
    }

private:
    // Deleted with its contents when the test object goes, so the tests do not clean up after
    // themselves.
    QTemporaryDir m_dir;
};

// No GUI application is made, so the tests also run without a display.
QTEST_GUILESS_MAIN(TestConnection)
#include "test_connection.moc"
