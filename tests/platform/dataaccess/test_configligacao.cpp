// The configuration file as ConfigLigacao reads and saves it: inline comments,
// the README's own example, and a save that changes the settings and nothing
// else the user wrote.
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/configligacao.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Setting numbers run 1 Engine, 2 Server, 3 Database, 4 User, so one comparison checks a whole
// configuration. The expected lists in the tests must keep this order.
QStringList settingsOf(const ConfigLigacao& c)
{
    return {c.setting(1), c.setting(2), c.setting(3), c.setting(4)};
}

} // namespace

class TestConfigLigacao : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Number of the file made last. saveKeepsWhatTheUserWrote uses it to look for files left
    // beside the one it saved, so nothing but fileWith may change it.
    int m_files = 0;

    // The counter goes up before it is used: the first call writes c1.qor, the second c2.qor. No
    // data row can therefore read what an earlier row left behind.
    QString fileWith(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("c%1.qor").arg(++m_files));
        writeFile(path, bytes);
        return path;
    }

private slots:
    // Qt Test runs this first and runs no other test function if it fails, so the rest can use
    // m_dir unchecked.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Copied from README.md as a user would: it must read as it says.
    void readmeExampleReadsAsWritten()
    {
        // The build defines the macro as a string literal, which the compiler joins to
        // "/README.md". The test thus finds the file from any working directory.
        QFile readme(QStringLiteral(TOVALUNE_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        // The lazy match stops at the first closing fence; a greedy one would run on to the last
        // fence in the document. Only the first ini block is read, so the connection example has
        // to stay ahead of any other.
        const QRegularExpression block(QStringLiteral("```ini\\n(.*?)```"),
                                       QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = block.match(QString::fromUtf8(readme.readAll()));
        QVERIFY(m.hasMatch());
        ConfigLigacao c;
        c.setFile(fileWith(m.captured(1).toUtf8()));
        QVERIFY(!c.problem());
        QCOMPARE(settingsOf(c),
                 QStringList({"sqlserver", "erp01,1433", "ERP_EMPRESA", "relatorios"}));
        // Needs no assertion: it throws AppError when a setting is missing or unknown, and an
        // uncaught exception fails the test.
        c.requireComplete();
    }

    // Each row is one Database line and the value it must give. A semicolon opens a comment only
    // at the start of the value or after a blank or tab: "ERP   ; produção" gives "ERP", while
    // "C:\Dados;ERP" stays whole. A # within a value is ordinary text.
    void values_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QByteArray("Database=ERP") << "ERP";
        QTest::newRow("blanks around") << QByteArray("  Database =  ERP  ") << "ERP";
        QTest::newRow("inline comment") << QByteArray("Database=ERP   ; produção") << "ERP";
        QTest::newRow("comment after a tab") << QByteArray("Database=ERP\t;x") << "ERP";
        QTest::newRow("semicolon inside")
            << QByteArray("Database=C:\\Dados;ERP") << "C:\\Dados;ERP";
        QTest::newRow("only a comment") << QByteArray("Database= ; none yet") << "";
        QTest::newRow("comment right after =") << QByteArray("Database=;x") << "";
        QTest::newRow("key in any case") << QByteArray("DATABASE=ERP") << "ERP";
        QTest::newRow("hash inside") << QByteArray("Database=ERP#2") << "ERP#2";
    }
    void values()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        ConfigLigacao c;
        // The section header is added here, so a row holds just its own line. That line has to
        // define Database, since setting 3 is the one compared.
        c.setFile(fileWith("[Connection]\n" + line + "\n"));
        QVERIFY(!c.problem());
        QCOMPARE(c.setting(3), value);
    }

    // Files that cannot be read as a configuration at all. setFile does not throw for them; it
    // keeps the error in problem(). Files that read well but hold unusable settings belong in
    // incompleteSettings_data.
    void problems_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // after the quoted file name
        QTest::newRow("no section")
            << QByteArray("Engine=sqlite\n")
            << "não tem a secção [Connection], onde ficam Engine, Server, Database e User.";
        // Keys are compared without regard to case, so Engine and engine clash. Lines count from 1
        // with the section header included, which makes them 2 and 3, and the message uses the
        // standard spelling of the key.
        QTest::newRow("a key twice")
            << QByteArray("[Connection]\nEngine=sqlite\nengine=sqlserver\n")
            << "define Engine duas vezes (linhas 2 e 3).";
        QTest::newRow("unclosed section")
            << QByteArray("[Connection\nEngine=sqlite\n")
            << "não é um ficheiro de configuração: a linha 1 não é uma secção, um comentário nem "
               "uma definição Chave=valor (\"[Connection\").";
        // In UTF-8 the byte E9 opens a three-byte sequence, and the letter r cannot continue it.
        // An accented file saved as Latin-1 fails in the same way.
        QTest::newRow("invalid UTF-8")
            << QByteArray("[Connection]\nServer=\xE9rp\n")
            << "não é um ficheiro de configuração: não é texto (tem bytes nulos ou que não são "
               "UTF-8).";
        // The raw control bytes must come out as visible text such as \x1B, so that a terminal
        // printing the message does not act on them.
        QTest::newRow("control characters shown escaped")
            << QByteArray("\x1B[2J\x07 apagar\n")
            << "não é um ficheiro de configuração: a linha 1 não é uma secção, um comentário nem "
               "uma definição Chave=valor (\"\\x1B[2J\\x07 apagar\").";
    }
    void problems()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = fileWith(bytes);
        ConfigLigacao c;
        c.setFile(path);
        QVERIFY(c.problem());
        // The two-argument arg() fills both places in one pass, so a percent sign in the path is
        // not taken for a placeholder.
        QCOMPARE(c.problem()->description(),
                 QStringLiteral("O ficheiro de configuração \"%1\" %2").arg(QDir::toNativeSeparators(path), message));
        QVERIFY(!c.isBlank());
        // Never saved over.
        c.setSetting(1, QStringLiteral("sqlite"));
        // A setting has been changed, so there is something to save, and still save must throw.
        // The byte comparison after it shows that the user's file was left as it was.
        QVERIFY_THROWS_EXCEPTION(AppError, c.save());
        QCOMPARE(readFile(path), bytes);
    }

    // Files that parse without a problem but cannot be used to connect. The messages come from
    // requireComplete, not from setFile.
    void incompleteSettings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad engine")
            << QByteArray("[Connection]\nEngine=mssql\nServer=a\nDatabase=b\n")
            << "indica em Engine um motor desconhecido: \"mssql\" (use sqlserver ou sqlite).";
        // User is missing as well but is not reported, because it may be left out.
        QTest::newRow("two missing")
            << QByteArray("[Connection]\nEngine=sqlite\n")
            << "está incompleto: faltam Server e Database na secção [Connection].";
        // With no setting at all the message says "vazio" instead of "incompleto". A file of
        // comments needs no [Connection] section to be read, unlike one with a key outside any
        // section, which is a problem.
        QTest::newRow("comments only")
            << QByteArray("; nada ainda\n\n# mesmo nada\n")
            << "está vazio: faltam Engine, Server e Database na secção [Connection].";
        // The value is 5 * 1024 * 1024 = 5242880 characters long. The message quotes the first 200
        // and an ellipsis, which keeps it short enough to show.
        QTest::newRow("a 5 MB value is cut")
            << "[Connection]\nEngine=" + QByteArray(5 * 1024 * 1024, 'x') +
                   "\nServer=a\nDatabase=b\n"
            << "indica em Engine um motor desconhecido: \"" + QString(200, u'x') +
                   "…\" (use sqlserver ou sqlite).";
        QTest::newRow("bad Encrypt")
            << QByteArray("[Connection]\nEngine=sqlserver\nServer=a\nDatabase=b\nEncrypt=maybe\n")
            << "indica em Encrypt um valor desconhecido: \"maybe\" (use yes, no ou strict).";
        // This key takes yes or no only, so "true" is refused. The other settings are complete,
        // which leaves this one as the sole cause.
        QTest::newRow("bad TrustServerCertificate")
            << QByteArray("[Connection]\nEngine=sqlserver\nServer=a\nDatabase=b\n"
                          "TrustServerCertificate=true\n")
            << "indica em TrustServerCertificate um valor desconhecido: \"true\" (use yes ou no).";
    }
    void incompleteSettings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = fileWith(bytes);
        ConfigLigacao c;
        c.setFile(path);
        // Reading must succeed here; the error may appear only once completeness is asked for.
        QVERIFY(!c.problem());
        try {
            c.requireComplete();
            QFAIL("accepted");
        } catch (const AppError& e) {
            QCOMPARE(e.description(),
                     QStringLiteral("O ficheiro de configuração \"%1\" %2").arg(QDir::toNativeSeparators(path), message));
        }
    }

    // The security settings of a SQL Server are read, in any case, and
    // are not unknown keys.
    void securitySettings()
    {
        // The key is found in lower case, and "Strict" passes requireComplete yet comes back
        // spelled as written. Whoever uses the value has to compare it without regard to case.
        const QString path = fileWith("[Connection]\nEngine=sqlserver\nServer=a\nDatabase=b\n"
                                      "encrypt = Strict\nTrustServerCertificate=no ; checked\n");
        ConfigLigacao c;
        c.setFile(path);
        c.requireComplete();
        QCOMPARE(c.encrypt(), QStringLiteral("Strict"));
        QCOMPARE(c.trustServerCertificate(), QStringLiteral("no"));
    }

    // Only the settings change: comments, unknown keys, other sections,
    // inline comments, line endings and the byte-order mark stay.
    void saveKeepsWhatTheUserWrote_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("empty file")
            << QByteArray()
            << QByteArray(
                   "[Connection]\nEngine=sqlite\nServer=(local)\nDatabase=d.sqlite\nUser=\n");
        QTest::newRow("comments only")
            << QByteArray("; ERP da empresa\n")
            << QByteArray("; ERP da empresa\n\n[Connection]\nEngine=sqlite\nServer=(local)\n"
                          "Database=d.sqlite\nUser=\n");
        // The new value goes right after the equals sign, leaving the blanks and the comment
        // behind it in place. Database and User, which were missing, go after Timeout=30, the last
        // line of the section, and before the blank line that parts it from [Fim].
        QTest::newRow("template with notes")
            << QByteArray("; modelo\n[Outra]\nX=1\n\n[Connection]\nEngine=     ; motor\n"
                          "Server=\nTimeout=30\n\n[Fim]\nY=2\n")
            << QByteArray("; modelo\n[Outra]\nX=1\n\n[Connection]\nEngine=sqlite     ; motor\n"
                          "Server=(local)\nTimeout=30\nDatabase=d.sqlite\nUser=\n\n[Fim]\nY=2\n");
        // A blank is put before the semicolon. Without it the line would be "Engine=sqlite; motor"
        // and the comment would read back as part of the value.
        QTest::newRow("comment right after =")
            << QByteArray("[Connection]\nEngine=; motor\n")
            << QByteArray("[Connection]\nEngine=sqlite ; motor\nServer=(local)\n"
                          "Database=d.sqlite\nUser=\n");
        // The User line keeps its place and loses its value; the missing keys follow it in setting
        // order, with the file's own CRLF endings.
        QTest::newRow("CRLF and BOM")
            << QByteArray("\xEF\xBB\xBF[Connection]\r\nUser=x\r\n")
            << QByteArray("\xEF\xBB\xBF[Connection]\r\nUser=\r\nEngine=sqlite\r\nServer=(local)\r\n"
                          "Database=d.sqlite\r\n");
    }
    void saveKeepsWhatTheUserWrote()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = fileWith(before);
        ConfigLigacao c;
        c.setFile(path);
        // True for each row, including those that hold Timeout=30 or User=x: neither makes a
        // configuration count as begun.
        QVERIFY(c.isBlank());
        c.setSetting(1, QStringLiteral("sqlite"));
        c.setSetting(2, QStringLiteral("(local)"));
        c.setSetting(3, QStringLiteral("d.sqlite"));
        c.setSetting(4, QString());
        c.save();
        QCOMPARE(readFile(path), after);
        // And reads back as saved, with no file left beside it.
        ConfigLigacao back;
        back.setFile(path);
        QCOMPARE(settingsOf(back), QStringList({"sqlite", "(local)", "d.sqlite", ""}));
        // The trailing * also matches a name such as c7.qor.tmp, so a temporary file left by the
        // save would make the list longer than one.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("c%1.qor*").arg(m_files)}),
                 QStringList(QStringLiteral("c%1.qor").arg(m_files)));
    }

    // The blank before the semicolon would start a comment, so "C:\Dados ;ERP" would read back as
    // "C:\Dados". save throws instead, and since the file did not exist before, it must not exist
    // afterwards either.
    void valueThatWouldReadBackOtherwiseIsRefused()
    {
        const QString path = m_dir.filePath(QStringLiteral("novo.qor"));
        ConfigLigacao c;
        c.setFile(path);
        c.setSetting(1, QStringLiteral("sqlite"));
        c.setSetting(2, QStringLiteral("(local)"));
        c.setSetting(3, QStringLiteral("C:\\Dados ;ERP"));
        QVERIFY_THROWS_EXCEPTION(AppError, c.save());
        QVERIFY(!QFile::exists(path));
    }

    // Reading follows the link, but save must refuse it and touch neither end.
    void neverWritesThroughASymlink()
    {
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a shell shortcut on Windows, not a symbolic link");
#endif
        const QString target = fileWith(QByteArray());
        const QString link = m_dir.filePath(QStringLiteral("ligacao.qor"));
        QVERIFY(QFile::link(target, link));
        ConfigLigacao c;
        c.setFile(link);
        QVERIFY(c.isBlank()); // read through it: it is empty
        c.setSetting(1, QStringLiteral("sqlite"));
        try {
            c.save();
            QFAIL("wrote through the link");
        } catch (const AppError& e) {
            // The path is compared without native separators because this part does not run on
            // Windows.
            QCOMPARE(e.description(),
                     QStringLiteral("O ficheiro de configuração \"%1\" não é alterado: é uma "
                                    "ligação simbólica, não um ficheiro normal.")
                         .arg(link));
        }
        // Two ways of going wrong are ruled out: writing into the target, and replacing the link
        // with a regular file.
        QCOMPARE(readFile(target), QByteArray());
        QVERIFY(QFileInfo(link).isSymLink());
    }
};

// Uses QCoreApplication, so the tests need no display. The moc include below is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestConfigLigacao)
#include "test_configligacao.moc"
