// tovalune-report run as a program on the fixture database.
#include "support/goldenfile.h"
#include "support/reporttool.h"
#include "support/testfixture.h"
#include "support/userfolders.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An unreadable file gives a marker with its path instead of empty bytes, so a failed comparison
// shows which file was absent.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll()
                                       : QByteArray("<missing " + path.toUtf8() + '>');
}

} // namespace

using ReportTool::Run;

// Each test starts the program as a separate process and judges its exit code, output and files.
// The codes expected are 0 for success, 1 for no data, 2 for refused arguments and 3 for a failure
// while running. The tests share one temporary folder, so a file name used twice can affect a
// later test.
class TestReportTool : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set by initTestCase, which Qt Test runs before the other slots.
    QString m_config;

    Run run(const QStringList& arguments, const QString& configHome = QString()) const
    {
        return ReportTool::run(m_dir.path(), arguments, configHome);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A failure here stops the whole class, so a program that was not built is reported once
        // instead of by each test.
        QVERIFY(QFile::exists(ReportTool::program()));
        m_config = ReportTool::fixtureConfig(m_dir.path());
    }

    void summaryCsv()
    {
        const Run r = run({"--config", m_config, "--data", "2024-01-31"});
        // Standard error is compared before the status, so a failing run shows its own message and
        // not just a number.
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        TOVALUNE_COMPARE_GOLDEN(r.out, "ageing_cli_resumo.csv", Golden::Layout::AsIs);
    }

    void detailToFile()
    {
        // The upper-case extension checks that the format is chosen without regard to case, and
        // --data=... below covers the joined form of an option.
        const QString file = m_dir.filePath(QStringLiteral("detalhe.CSV"));
        const Run r = run({"--config", m_config, "--detalhe", "--data=2024-01-31", "--de", "A01",
                           "--ate", "C01", "--saida", file});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        // With --saida the report goes to the file and standard output stays empty.
        QCOMPARE(r.out, QByteArray());
        TOVALUNE_COMPARE_GOLDEN(readFile(file), "ageing_cli_detalhe.csv", Golden::Layout::AsIs);
    }

    // A bare name is found where the program looks for its configuration.
    void bareConfigName()
    {
        SKIP_FOLDER_REDIRECTION_ON_WINDOWS();
        const QString home = m_dir.filePath(QStringLiteral("bare"));
        TestFixture::writeConfig(home + QStringLiteral("/Velkor/outro.qor"),
                                 m_dir.filePath(QStringLiteral("fixture.sqlite")));
        // The range H1 to H1 leaves one supplier, and the empty --carteiras value must be
        // accepted, unlike 0 or 7.
        const Run r = run({"--config", "outro.qor", "--data", "2024-01-31", "--de", "H1", "--ate",
                           "H1", "--carteiras", ""},
                          home);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        // The leading newline ties the match to the start of a line, after the heading.
        QVERIFY(r.out.contains("\nH1;Metades;800.0000;"));
    }

    void groupsByCode()
    {
        // The lower-case o'k must match the group O'K; an unknown code would end the run with
        // status 2.
        const Run r = run({"--config", m_config, "--data", "2024-01-31", "--grupos", "o'k,G3"});
        QCOMPARE(r.status, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        // Five lines each end in a newline, so split gives a sixth, empty element.
        QCOMPARE(lines.size(), 6); // heading, Q'1, blank, TOTAL, %, and the final newline
        QVERIFY(lines[1].startsWith("Q'1;Aspas;7.0000;"));
    }

    void noData()
    {
        const QString file = m_dir.filePath(QStringLiteral("nada.csv"));
        // No --data is given, so the run must also manage without a date.
        const Run r = run({"--config", m_config, "--de", "X", "--ate", "X", "--saida", file});
        QCOMPARE(r.status, 1);
        QCOMPARE(QString::fromUtf8(r.err),
                 QString::fromUtf8("Não existe informação para as condições solicitadas!\n"));
        QCOMPARE(r.out, QByteArray());
        // An empty result must not leave a file behind, not even one with just a heading.
        QVERIFY(!QFile::exists(file));
    }

    void statementOnly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("goldenFile");
        // Portfolios are numbered from 1 here, so 1,3 equals boxes 0 and 2 of the pinned request
        // and the same golden file applies. Leaving out --grupos gives the text for every group.
        QTest::newRow("summary") << QStringList{"--sql", "--data",  "2024-01-31",  "--de", "A",
                                                "--ate", "O'Brien", "--carteiras", "1,3"}
                                 << "ageing_resumo_todos_grupos.sql";
        // The portfolios are given as 3,1 on purpose: the statement lists them in ascending order
        // whatever the order typed.
        QTest::newRow("detail, some groups")
            << QStringList{"--sql", "--detalhe", "--data",      "2024-01-31", "--de",     "A",
                           "--ate", "O'Brien",   "--carteiras", "3,1",        "--grupos", "G1,O'K"}
            << "ageing_detalhe_alguns_grupos.sql";
    }
    void statementOnly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, goldenFile);
        // No configuration at all: --sql connects nowhere.
        const Run r = run(arguments, m_dir.filePath(QStringLiteral("nowhere")));
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.endsWith('\n'));
        // The program ends the statement with a newline that the golden comparison does not
        // expect, so it is cut off once checked.
        TOVALUNE_COMPARE_GOLDEN(r.out.chopped(1), goldenFile, Golden::Layout::SqlClauses);
        // The run must not create the configuration folder either.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("nowhere"))));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // A fragment to be found somewhere in the error, not the full text.
        QTest::addColumn<QString>("message");
        QTest::newRow("impossible date") << QStringList{"--data", "2024-02-30"} << "Data inválida";
        QTest::newRow("day-first date") << QStringList{"--data", "31-01-2024"} << "Data inválida";
        QTest::newRow("unknown option") << QStringList{"--xpto"} << "Opção desconhecida: --xpto";
        QTest::newRow("portfolio 0") << QStringList{"--carteiras", "0"} << "Carteira inválida";
        // One number out of range refuses the whole list, even though 1 is valid.
        QTest::newRow("portfolio 7") << QStringList{"--carteiras", "1,7"} << "Carteira inválida";
        QTest::newRow("portfolio not a number")
            << QStringList{"--carteiras", "um"} << "Carteira inválida";
        QTest::newRow("both layouts") << QStringList{"--resumo", "--detalhe"} << "não ambos";
        QTest::newRow("missing value") << QStringList{"--data"} << "Falta o valor de --data";
        QTest::newRow("unsupported output")
            << QStringList{"--saida", "relatorio.docx"} << "Formato de saída não suportado";
        QTest::newRow("stray argument") << QStringList{"Tovalune.qor"} << "Argumento inesperado";
        QTest::newRow("unknown group") << QStringList{"--grupos", "G9"} << "Grupo desconhecido";
        // One day before the limit. The limit itself, 1753-01-01, is accepted in
        // optionValuesAreValues.
        QTest::newRow("before SQL Server's first date")
            << QStringList{"--data", "1752-12-31"} << "não pode ser anterior a 1753-01-01";
        QTest::newRow("year 1") << QStringList{"--data", "0001-01-01"}
                                << "não pode ser anterior a 1753-01-01";
        QTest::newRow("help given a value") << QStringList{"--help=x"} << "--help não leva valor";
        // The escape byte must be printed as the text \x1B, because a terminal would act on the
        // raw byte.
        QTest::newRow("control characters escaped")
            << QStringList{"--saida", "a\x1b[2Jb.doc"} << "\"a\\x1B[2Jb.doc\"";
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // A working configuration comes first, so that the arguments under test are what gets
        // refused.
        const Run r = run(QStringList{"--config", m_config} + arguments);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        const QString err = QString::fromUtf8(r.err);
        QVERIFY2(err.startsWith(QStringLiteral("tovalune-report: ")) && err.contains(message),
                 qPrintable(err));
        // The usage text follows the error on a line of its own, also on standard error.
        QVERIFY2(err.contains(QStringLiteral("\nUtilização: tovalune-report [opções]\n")),
                 qPrintable(err));
    }

    // What follows an option is its value, even when it looks like an option:
    // "--help" there asks for no help.
    void optionValuesAreValues_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // An empty value marks a row that expects no data and no file.
        QTest::addColumn<QByteArray>("firstLine"); // of the CSV written to the file
        QTest::newRow("--help as a supplier code")
            << QStringList{"--de", "--help", "--ate", "1"} << QByteArray("Fornec;NomeFornec;");
        QTest::newRow("--detalhe as a supplier code")
            << QStringList{"--ate", "--detalhe", "--de", "--"} << QByteArray();
        QTest::newRow("earliest date")
            << QStringList{"--data", "1753-01-01"} << QByteArray("Fornec;NomeFornec;");
    }
    void optionValuesAreValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, firstLine);
        const QString file = m_dir.filePath(QStringLiteral("valores.csv"));
        // The rows share this file, and one left by an earlier row would defeat both the existence
        // check and the heading check.
        QFile::remove(file);
        const Run r = run(QStringList{"--config", m_config, "--saida", file} + arguments);
        // If --help were taken as an option, the usage text would appear here.
        QCOMPARE(r.out, QByteArray()); // no help
        if (firstLine.isEmpty()) {
            // The range "--" to "--detalhe" holds no supplier, and it is a summary.
            QCOMPARE(r.status, 1);
            QVERIFY(!QFile::exists(file));
            return;
        }
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QVERIFY2(readFile(file).startsWith(firstLine), readFile(file).constData());
    }

    // A figure past the currency range is an error, never a wrapped amount.
    void overflowIsAnError()
    {
        // The amount is 10^15. With the four decimals the reports print it needs 10^19 units, more
        // than the 9.2 x 10^18 a signed 64-bit integer can hold. It falls due on 2024-01-20, 11
        // days before the reference date, so the error must name V30.
        const QString database = TestFixture::createWith(
            m_dir.filePath(QStringLiteral("enorme.sqlite")),
            "INSERT INTO Carteira (Codigo, Descri, activo) VALUES (1, 'Um', -1);\n"
            "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES ('A', 'Alfa', NULL);\n"
            "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc, "
            "DataVenc, VlPENESC, VLTIT, TpCNT) VALUES ('A', 1, 2, 'FT', 1, 1, '2024-01-01', "
            "'2024-01-20', 1000000000000000, 0, 1);\n");
        const QString config = m_dir.filePath(QStringLiteral("enorme.qor"));
        TestFixture::writeConfig(config, database);
        const QString file = m_dir.filePath(QStringLiteral("enorme.csv"));
        // Both layouts must catch it. They can share one path because neither may leave a file.
        for (const char* layout : {"--resumo", "--detalhe"}) {
            const Run r =
                run({"--config", config, layout, "--data", "2024-01-31", "--saida", file});
            QCOMPARE(r.status, 3);
            QVERIFY2(r.err.startsWith("tovalune-report: erro 6: Capacidade excedida (V30 do "
                                      "fornecedor \"A\""),
                     r.err.constData());
            QVERIFY(!QFile::exists(file));
        }
    }

    void help()
    {
        // Help that was asked for goes to standard output with status 0, whereas the usage after a
        // bad argument goes to standard error with status 2.
        const Run r = run({"--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith("Utilização: tovalune-report"));
    }

    void databaseError()
    {
        const QString config = m_dir.filePath(QStringLiteral("perdida.qor"));
        // The configuration is valid but names a database that was not created, which is a failure
        // while running (3), not a bad argument (2).
        TestFixture::writeConfig(config, m_dir.filePath(QStringLiteral("nao-existe.sqlite")));
        const Run r = run({"--config", config});
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains("erro"), r.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestReportTool)
#include "test_report_tool.moc"
