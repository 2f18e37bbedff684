// Values in the embedded database that the statements would misread: each is
// read exactly or ends the run with an error naming the table, the column,
// the supplier and the document; on the command line that is exit 3 and no
// file.

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/embeddeddatabase.h"
#include "platform/dataaccess/recordset.h"
#include "report/model/ageingrecordsets.h"
#include "report/source/ageingqueries.h"
#include "report/source/ageingscan.h"
#include "support/testfixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Ageing;

namespace {

// The path is joined at compile time from macros set by the build. The command-line test runs this
// program as a process of its own.
const QString Program = QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune-report" TOVALUNE_EXE_SUFFIX);

// Supplier M01 with one document FT/7/70 (due 5 days before R unless said
// otherwise) besides a sound one, FT/7/71 of 1.00 due on R.
QByteArray rows(const QString& amount, const QString& due = QStringLiteral("'2024-01-26'"),
                const QString& vltit = QStringLiteral("0"),
                const QString& debcred = QStringLiteral("2"),
                const QString& issued = QStringLiteral("'2023-07-01'"))
{
    // The arguments are pasted in as SQL text, so the caller decides the type: '12,50' with its
    // quotes is stored as text, while 5 is a number. One arg() call with all five values fills the
    // markers in a single pass. Supplier A01 is there to sort before M01, which puts M01 in row 1
    // of the summary.
    return QStringLiteral(
               "INSERT INTO Grupos_Empresa (Codigo, Descricao) VALUES ('G1', 'Um');\n"
               "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES ('A01', 'Antes', 'G1'),"
               " ('M01', 'Mau', 'G1');\n"
               "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc, "
               "DataVenc, VlPENESC, VLTIT, TpCNT) VALUES\n"
               "  ('A01', 1, 2, 'FT', 7, 1, '2023-07-01', '2024-01-26', 3.00, 0, 1),\n"
               "  ('M01', 1, %1, 'FT', 7, 70, %2, %3, %4, %5, 1),\n"
               "  ('M01', 1, 2, 'FT', 7, 71, '2023-07-01', '2024-01-31', 1.00, 0, 1);\n")
        .arg(debcred, issued, due, amount, vltit)
        .toUtf8();
}

// Both suppliers belong to G1, the one group listed and ticked, so the group choice leaves neither
// of them out.
AgeingRequest request()
{
    AgeingRequest r;
    r.referenceDate = TestFixture::referenceDate();
    r.HaGrupos = true;
    r.groups = {{QStringLiteral("G1"), true}};
    return r;
}

} // namespace

class TestAgeingBadData : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by database() and foreignSchema(), so each script is run into a file of its own.
    int m_files = 0;

    QString database(const QByteArray& script)
    {
        return TestFixture::createWith(
            m_dir.filePath(QStringLiteral("bad%1.sqlite").arg(++m_files)), script);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void badValuesAreErrors_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("detailOnly");
        QTest::addColumn<QString>("message");
        // The document is named by type, series and number: 'FT', 7 and 70 give FT/7/70. The sound
        // document FT/7/71 of the same supplier must not be the one blamed.
        const QString supplier = QStringLiteral("(fornecedor \"M01\", documento \"FT/7/70\")");
        QTest::newRow("comma decimal")
            << rows(QStringLiteral("'12,50'")) << false
            << QStringLiteral("O valor \"12,50\" da coluna PENDENTE.VlPENESC não é um número ") +
                   supplier;
        QTest::newRow("letters")
            << rows(QStringLiteral("'abc'")) << false
            << QStringLiteral("O valor \"abc\" da coluna PENDENTE.VlPENESC não é um número ") +
                   supplier;
        QTest::newRow("VLTIT letters")
            << rows(QStringLiteral("5"), QStringLiteral("'2024-01-26'"), QStringLiteral("'x'"))
            << false
            << QStringLiteral("O valor \"x\" da coluna PENDENTE.VLTIT não é um número ") + supplier;
        // A day-first date must be refused, not reordered into a guess.
        QTest::newRow("due date")
            << rows(QStringLiteral("5"), QStringLiteral("'26/01/2024'")) << false
            << QStringLiteral(
                   "O valor \"26/01/2024\" da coluna PENDENTE.DataVenc não é uma data ") +
                   supplier;
        // The text has the right shape, but 2023 is not a leap year. The date has to be checked
        // against the calendar, and it must not roll over to 1 March.
        QTest::newRow("day that does not exist")
            << rows(QStringLiteral("5"), QStringLiteral("'2023-02-29 00:00:00'")) << false
            << QStringLiteral("O valor \"2023-02-29 00:00:00\" da coluna PENDENTE.DataVenc não é "
                              "uma data ") +
                   supplier;
        // The value is passed without quotes, so it enters the script as a number. The error must
        // quote it digit for digit.
        QTest::newRow("due date as a number")
            << rows(QStringLiteral("5"), QStringLiteral("2460341")) << false
            << QStringLiteral("O valor \"2460341\" da coluna PENDENTE.DataVenc não é uma data ") +
                   supplier;
        QTest::newRow("debit or credit")
            << rows(QStringLiteral("5"), QStringLiteral("'2024-01-26'"), QStringLiteral("0"),
                    QStringLiteral("'D'"))
            << false
            << QStringLiteral("O valor \"D\" da coluna PENDENTE.debcred não é um indicador de "
                              "débito ou crédito ") +
                   supplier;
        // The summary has no date columns, so an unreadable DataDoc does not stop it. The detail
        // shows that date and must fail, which is what the true in detailOnly stands for.
        QTest::newRow("document date, shown in the detail only")
            << rows(QStringLiteral("5"), QStringLiteral("'2024-01-26'"), QStringLiteral("0"),
                    QStringLiteral("2"), QStringLiteral("'ontem'"))
            << true
            << QStringLiteral("O valor \"ontem\" da coluna PENDENTE.DataDoc não é uma data ") +
                   supplier;
    }
    void badValuesAreErrors()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, detailOnly);
        QFETCH(QString, message);
        const auto bd = TestFixture::open(database(script));
        // The summary and the detail run on the same database, and each may either return rows or
        // throw. The checks on both paths are needed, since a run that returns when it should
        // throw would otherwise pass unnoticed.
        for (bool detail : {false, true}) {
            try {
                const auto rs = detail ? queryDetail(*bd, request()) : querySummary(*bd, request());
                // Reached only when nothing was thrown. That is right in one case: the summary of
                // a script whose defect shows in the detail only.
                QVERIFY2(!detail && detailOnly, detail ? "detail" : "summary");
                QVERIFY(rs);
            } catch (const AppError& e) {
                // The mirror of the check above: an error is right in every detail run, and in a
                // summary run unless the defect is for the detail only.
                QVERIFY2(detail || !detailOnly, qPrintable(e.description()));
                QCOMPARE(e.number(), int(AppError::TypeMismatch));
                // The expected texts are kept without their final full stop, which is added here.
                // The comparison is of the whole description, so extra wording would fail as well.
                QCOMPARE(e.description(), message + u'.');
            }
        }
    }

    // Read exactly: an amount stored in exponent form, a time of day; a
    // document without a due date is in no bucket.
    void soundValues_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("v30");  // M01's V30 in the summary
        QTest::addColumn<QString>("nv30"); // and its NV30
        QTest::addColumn<int>("lines");    // M01's detail lines
        // The quotes make the amount text, and 1.5E+2 must come out as 150.0000. The 1.0000 in
        // NV30 is document FT/7/71, due on the reference date itself and so not yet overdue.
        QTest::newRow("exponent") << rows(QStringLiteral("'1.5E+2'")) << "150.0000"
                                  << "1.0000" << 2;
        // 12345 times 10 to the power -4 is 1.2345, which uses all four decimals and leaves
        // nothing to round.
        QTest::newRow("small exponent") << rows(QStringLiteral("'12345e-4'")) << "1.2345"
                                        << "1.0000" << 2;
        // The due time is one millisecond before midnight of the reference date, 2024-01-31. The
        // calendar day decides, so the document is one day overdue and belongs in V30.
        QTest::newRow("time of day")
            << rows(QStringLiteral("2.5"), QStringLiteral("'2024-01-30 23:59:59.999'")) << "2.5000"
            << "1.0000" << 2;
        // Without a due date the 2.5 is in no bucket: V30 stays at 0.0000 and the detail has only
        // the line of FT/7/71.
        QTest::newRow("no due date")
            << rows(QStringLiteral("2.5"), QStringLiteral("NULL")) << "0.0000"
            << "1.0000" << 1;
    }
    void soundValues()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, v30);
        QFETCH(QString, nv30);
        QFETCH(int, lines);
        const auto bd = TestFixture::open(database(script));
        const auto summary = querySummary(*bd, request());
        QVERIFY(summary);
        // Confirms that row 1 is M01 before its amounts are read by that index, so that a change
        // in the order of suppliers shows up as such.
        QCOMPARE(summary->textAt(1, summary->requireField(Field::Fornec)), QStringLiteral("M01"));
        QCOMPARE(summary->currencyAt(1, summary->requireField(u"V30")).toString(), v30);
        QCOMPARE(summary->currencyAt(1, summary->requireField(u"NV30")).toString(), nv30);
        const auto detail = queryDetail(*bd, request());
        QVERIFY(detail);
        // Counts the lines that carry the code M01. Supplier A01 and the closing line have other
        // codes and add nothing.
        int m01 = 0;
        for (qsizetype r = 0; r < detail->RecordCount(); ++r)
            m01 += detail->textAt(r, detail->requireField(Field::Fornec)) == u"M01";
        QCOMPARE(m01, lines);
    }

    // A database of another schema (no case-blind codes, so the statements
    // run in SQLite): an amount stored as text that is not a plain number is
    // the same error, never SQLite's reading of it.
    void foreignSchema_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("vltit");
        QTest::addColumn<QString>("message"); // empty: read, no error
        const QString supplier = QStringLiteral("(fornecedor \"M01\", documento \"FT/7/70\")");
        // SQLite converts text by its leading number, so these would become 12, 1, 12.5, 0 and 0
        // without any complaint. The texts are decoded as UTF-8 because of the euro sign.
        for (const char* text : {"12,50", "1,000.00", "12.5abc", "€12", "0x10"})
            QTest::addRow("%s", text)
                << QStringLiteral("'%1'").arg(QString::fromUtf8(text)) << "0"
                << QStringLiteral("O valor \"%1\" da coluna PENDENTE.VlPENESC não é um número ")
                           .arg(QString::fromUtf8(text)) +
                       supplier;
        QTest::newRow("VLTIT letters")
            << "5" << "'x'"
            << QStringLiteral("O valor \"x\" da coluna PENDENTE.VLTIT não é um número ") +
                   supplier;
        // Text that is a plain number stays acceptable in both columns. The empty message marks
        // the case as one that must be read, with 12.5000 in V30.
        QTest::newRow("plain number as text") << "'12.50'" << "'0'" << QString();
    }
    void foreignSchema()
    {
        QFETCH(QString, amount);
        QFETCH(QString, vltit);
        QFETCH(QString, message);
        const QString path = m_dir.filePath(QStringLiteral("foreign%1.sqlite").arg(++m_files));
        QByteArray schema = TestFixture::schemaScript();
        // Taking the case-blind collation out of the schema is the whole difference from the usual
        // database, and it is what makes canScan() answer no.
        schema.replace("COLLATE NOCASE", "");
        EmbeddedDatabase::runScript(
            path, schema + '\n' + rows(amount, QStringLiteral("'2024-01-26'"), vltit));
        const auto bd = TestFixture::open(path);
        // Makes sure that the statements themselves are under test. If the scan accepted this
        // database, the cases below could pass without SQLite evaluating any amount.
        QVERIFY(!canScan(*bd));
        for (bool detail : {false, true}) {
            try {
                const auto rs = detail ? queryDetail(*bd, request()) : querySummary(*bd, request());
                QVERIFY2(message.isEmpty(), detail ? "detail" : "summary");
                QVERIFY(rs);
                // The figure is checked in the summary only, where M01 is known to be row 1. For
                // the detail it is enough here that rows come back without an error.
                if (!detail)
                    QCOMPARE(rs->currencyAt(1, rs->requireField(u"V30")).toString(),
                             QStringLiteral("12.5000"));
            } catch (const AppError& e) {
                QVERIFY2(!message.isEmpty(), qPrintable(e.description()));
                QCOMPARE(e.number(), int(AppError::TypeMismatch));
                QCOMPARE(e.description(), message + u'.');
            }
        }
    }

    // The command line: exit 3 with the message, and no file.
    void commandLine()
    {
        // One database and one configuration serve all six runs, two reports in three file
        // formats, so the same bad amount has to stop each of them.
        const QString db = database(rows(QStringLiteral("'12,50'")));
        const QString config = m_dir.filePath(QStringLiteral("bad.qor"));
        TestFixture::writeConfig(config, db);
        for (const QString& option : {QStringLiteral("--resumo"), QStringLiteral("--detalhe")}) {
            for (const QString& file : {QStringLiteral("mau.csv"), QStringLiteral("mau.xlsx"),
                                        QStringLiteral("mau.pdf")}) {
                // Both options use the same three file names. That works because each run must
                // leave no file, which is checked before the next one starts.
                const QString path = m_dir.filePath(file);
                QProcess p;
                p.start(Program,
                        {QStringLiteral("--config"), config, QStringLiteral("--data"),
                         QStringLiteral("2024-01-31"), option, QStringLiteral("--saida"), path});
                // Gives false when the program does not start or needs more than 30 seconds. The
                // exit code and the error output are read only after this has passed.
                QVERIFY(p.waitForFinished(30000));
                QCOMPARE(p.exitCode(), 3);
                const QString err = QString::fromUtf8(p.readAllStandardError());
                // Looks for the start of the message only, since the program may print other text
                // around it. The whole output is shown if the text is not found.
                QVERIFY2(err.contains(QStringLiteral("erro 13: O valor \"12,50\" da coluna "
                                                     "PENDENTE.VlPENESC não é um número")),
                         qPrintable(err));
                // A query error is not an export failure.
                QVERIFY2(!err.contains(QStringLiteral("exportação")), qPrintable(err));
                QVERIFY(!QFile::exists(path));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestAgeingBadData)
#include "test_ageing_baddata.moc"
