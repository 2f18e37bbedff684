// Amounts at the edge of the currency range: each report is exact to the last
// of the four decimals or ends in the overflow error naming what overflowed,
// never a wrapped or zeroed figure.
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "report/model/ageingbuckets.h"
#include "report/source/ageingqueries.h"
#include "report/model/ageingrecordsets.h"
#include "support/queryloops.h"
#include "support/testfixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Ageing;

namespace {

// One PENDENTE row for supplier code, due 10 days before the reference date
// (V30) or 10 days after it (NV30); debcred 2 adds the amount, 1 subtracts it.
QByteArray document(const char* supplier, int number, const char* amount, bool overdue = true,
                    int debcred = 2)
{
    // Chained arg() calls fill the lowest marker left, so supplier, debcred and number take %1 to
    // %3 in that order, and the last call fills the due date and the amount in one pass. The
    // amount goes in without quotes, so SQLite parses it as a numeric literal: "999999999999999.5"
    // arrives as a float, not as text.
    return QStringLiteral(
               "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, "
               "DataDoc, DataVenc, VlPENESC, VLTIT, TpCNT) VALUES ('%1', 1, %2, 'FT', 1, "
               "%3, '2023-07-01 00:00:00', '%4', %5, 0, 1);\n")
        .arg(QLatin1String(supplier))
        .arg(debcred)
        .arg(number)
        .arg(QLatin1String(overdue ? "2024-01-21 00:00:00" : "2024-02-10 00:00:00"),
             QLatin1String(amount))
        .toUtf8();
}

QByteArray suppliers()
{
    return "INSERT INTO EMPRESA (NOME, NumContr) VALUES ('Limites, Lda', '500000000');\n"
           "INSERT INTO Carteira (Codigo, Descri, activo) VALUES (1, 'Carteira Um', -1);\n"
           "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES ('A', 'Alfa', NULL),\n"
           "  ('B', 'Beta', NULL), ('C', 'Gama', NULL);\n";
}

// The figures of a report row worth comparing: "name=value" for the amounts
// not 0, with all four decimals.
QString amounts(const Recordset& rs, qsizetype row)
{
    // The 4 asks for all four decimals. With fewer, the 0.0001 that sits beside 922337203685476 in
    // the range cases would not be visible in the compared text.
    return TestFixture::nonZeroAmounts(rs, row, 4);
}

// The rows of a report, one "key: amounts" a line, or the error it ended in.
QString outcome(const std::function<std::shared_ptr<Recordset>()>& run, bool detail)
{
    // Only AppError is turned into text, so an expected failure is compared like an expected
    // result. Any other exception passes through and fails the test.
    try {
        const auto rs = run();
        if (!rs)
            return QStringLiteral("no rows");
        QStringList lines;
        // The detail is keyed by document and the summary by supplier name. The closing TOTAL line
        // of the detail has no document, so its label falls back to the name column, which holds
        // "TOTAL".
        const int key = rs->requireField(detail ? Field::IdDoc : Field::NomeFornec);
        const int name = rs->requireField(Field::NomeFornec);
        for (qsizetype r = 0; r < rs->RecordCount(); ++r) {
            if (rs->isNullAt(r, name))
                continue; // the summary's blank row
            const QString label =
                rs->textAt(r, key).isEmpty() ? rs->textAt(r, name) : rs->textAt(r, key);
            lines << label + QStringLiteral(": ") + amounts(*rs, r);
        }
        return lines.join(u'\n');
    } catch (const AppError& e) {
        return QStringLiteral("erro %1: %2").arg(e.number()).arg(e.description());
    }
}

// The bound is the largest signed 64-bit integer, 9223372036854775807, divided by 10000, since
// amounts carry four decimals. Each overflow message ends in this text, so the cases spell out
// only the part that names the field and the row.
const QString Range = QStringLiteral(": o valor sai do intervalo de ±922337203685477.5807.");

} // namespace

class TestAgeingAmounts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the database files. Each data row runs the test again in the same directory, and
    // without a fresh name it would meet the file and the documents of the row before.
    int m_databases = 0;

    // Sets nothing but the reference date, so no supplier range, portfolio or group is chosen here
    // and the suppliers with a NULL group still appear in the reports.
    AgeingRequest request() const
    {
        AgeingRequest r;
        r.referenceDate = TestFixture::referenceDate();
        return r;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void edgesOfTheRange_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("detail");

        // A single amount of 1000000000000000 is already above 922337203685477.5807, so both
        // reports stop at the row itself. The summary can name only the supplier, while the detail
        // names the document as well.
        QTest::newRow("1e15 in one document")
            << document("A", 1, "1000000000000000")
            << QStringLiteral("erro 6: Capacidade excedida (V30 do fornecedor \"A\")") + Range
            << QStringLiteral(
                   "erro 6: Capacidade excedida (V30 do fornecedor \"A\", documento \"FT/1/1\")") +
                   Range;
        QTest::newRow("1e15 in a float column")
            << document("A", 1, "999999999999999.5")
            << QStringLiteral("erro 6: Capacidade excedida (V30 do fornecedor \"A\")") + Range
            << QStringLiteral(
                   "erro 6: Capacidade excedida (V30 do fornecedor \"A\", documento \"FT/1/1\")") +
                   Range;
        // Each amount fits but their sum, 1200000000000000, does not. The summary adds both into
        // the V30 of supplier B and fails there. The detail keeps one line per document, so its
        // first sum past the range is in the TOTAL line.
        QTest::newRow("two of 6e14 in one supplier")
            << document("B", 1, "600000000000000") + document("B", 2, "600000000000000")
            << QStringLiteral("erro 6: Capacidade excedida (V30 do fornecedor \"B\")") + Range
            << QStringLiteral("erro 6: Capacidade excedida (V30 da linha TOTAL)") + Range;
        // V30 and NV30 hold 600000000000000 each and both fit. Only the summary's Total, which
        // adds the buckets, reaches 1200000000000000. The detail has no such column and therefore
        // succeeds on the same data.
        QTest::newRow("two of 6e14 in two buckets of one supplier")
            << document("B", 1, "600000000000000") + document("B", 2, "600000000000000", false)
            << QStringLiteral("erro 6: Capacidade excedida (Total do fornecedor \"B\")") + Range
            << QStringLiteral("FT/1/1: V30=600000000000000.0000\n"
                              "FT/1/2: NV30=600000000000000.0000\n"
                              "TOTAL: V30=600000000000000.0000 NV30=600000000000000.0000");
        // Both supplier rows fit and the closing row does not. Total, Vencido and V30 all pass the
        // range there, and the expected message names Total, so this case also pins which column
        // is reported first.
        QTest::newRow("overflow only in the TOTAL row")
            << document("A", 1, "600000000000000") + document("C", 2, "600000000000000")
            << QStringLiteral("erro 6: Capacidade excedida (Total da linha TOTAL)") + Range
            << QStringLiteral("erro 6: Capacidade excedida (V30 da linha TOTAL)") + Range;
        // With debcred 1 the amounts count as -600000000000000 each, and the closing sum of
        // -1200000000000000 leaves the range at its lower end.
        QTest::newRow("a debit side past the range")
            << document("A", 1, "600000000000000", true, 1) +
                   document("C", 2, "600000000000000", true, 1)
            << QStringLiteral("erro 6: Capacidade excedida (Total da linha TOTAL)") + Range
            << QStringLiteral("erro 6: Capacidade excedida (V30 da linha TOTAL)") + Range;
        // Twice 461168601842738 is 922337203685476, and the 0.0001 of supplier C makes the Total
        // 922337203685476.0001, still in range. Doubles of this size are 0.125 apart, so
        // floating-point sums would lose the last decimal. In the % row the share of PorVencer
        // rounds to 0 and is therefore not listed.
        QTest::newRow("largest whole amount is exact")
            << document("A", 1, "461168601842738") + document("A", 2, "461168601842738") +
                   document("C", 3, "0.0001", false)
            << QStringLiteral("Alfa: Total=922337203685476.0000 Vencido=922337203685476.0000 "
                              "V30=922337203685476.0000\n"
                              "Gama: Total=0.0001 PorVencer=0.0001 NV30=0.0001\n"
                              "TOTAL: Total=922337203685476.0001 Vencido=922337203685476.0000 "
                              "PorVencer=0.0001 V30=922337203685476.0000 NV30=0.0001\n"
                              "%: Total=100.0000 Vencido=100.0000 V30=100.0000")
            << QStringLiteral("FT/1/1: V30=461168601842738.0000\n"
                              "FT/1/2: V30=461168601842738.0000\n"
                              "FT/1/3: NV30=0.0001\n"
                              "TOTAL: V30=922337203685476.0000 NV30=0.0001");
        // The Total is 900000000000000 - 899999999999999 = 1, so the overdue share would be
        // 90000000000000000 %, past the range although every amount fits. The detail has no % row
        // and ends normally.
        QTest::newRow("a share past the range in the % row")
            << document("A", 1, "900000000000000") + document("A", 2, "899999999999999", false, 1)
            << QStringLiteral("erro 6: Capacidade excedida (Vencido da linha %)") + Range
            << QStringLiteral("FT/1/1: V30=900000000000000.0000\n"
                              "FT/1/2: NV30=-899999999999999.0000\n"
                              "TOTAL: V30=900000000000000.0000 NV30=-899999999999999.0000");
    }
    void edgesOfTheRange()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, summary);
        QFETCH(QString, detail);
        // The supplier records go in ahead of the case's documents. Both reports then read this
        // one database, so a difference between the two expectations comes from the reports and
        // not from the data.
        const QString path = TestFixture::createWith(
            m_dir.filePath(QStringLiteral("amounts%1.sqlite").arg(++m_databases)),
            suppliers() + rows);
        const auto bd = TestFixture::open(path);
        const AgeingRequest r = request();
        QCOMPARE(outcome([&] { return querySummary(*bd, r); }, false), summary);
        QCOMPARE(outcome([&] { return queryDetail(*bd, r); }, true), detail);
    }

    // What a driver may hand over for an amount: exponent forms read exactly,
    // text that is no plain number an error naming the field and the row.
    void driverValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("detail");
        // The text 1.5E+2 is 1.5 times 100, so 150.0000 is expected in V30 and in the two summary
        // sums that include it.
        QTest::newRow("exponent form") << QVariant(QStringLiteral("1.5E+2"))
                                       << QStringLiteral("Alfa: Total=150.0000 Vencido=150.0000 "
                                                         "V30=150.0000")
                                       << QStringLiteral("FT/1/7: V30=150.0000");
        // As a double, 0.1 + 0.2 is slightly more than 0.3, about 0.30000000000000004. The report
        // must round it to four decimals and show 0.3000.
        QTest::newRow("float with decimals") << QVariant(0.1 + 0.2)
                                             << QStringLiteral("Alfa: Total=0.3000 Vencido=0.3000 "
                                                               "V30=0.3000")
                                             << QStringLiteral("FT/1/7: V30=0.3000");
        // The comma is not taken as a decimal sign or dropped as a separator: the run ends in
        // error 13, quoting the text as it came.
        QTest::newRow("decimal comma")
            << QVariant(QStringLiteral("12,50"))
            << QStringLiteral(
                   "erro 13: Tipo de dados incompatível no campo V30: \"12,50\" não é um "
                   "número. (V30 do fornecedor \"A\")")
            << QStringLiteral(
                   "erro 13: Tipo de dados incompatível no campo V30: \"12,50\" não é um "
                   "número. (V30 do fornecedor \"A\", documento \"FT/1/7\")");
        QTest::newRow("word") << QVariant(QStringLiteral("abc"))
                              << QStringLiteral(
                                     "erro 13: Tipo de dados incompatível no campo V30: "
                                     "\"abc\" não é um número. (V30 do fornecedor \"A\")")
                              << QStringLiteral("erro 13: Tipo de dados incompatível no campo V30: "
                                                "\"abc\" não é um número. (V30 do fornecedor "
                                                "\"A\", documento \"FT/1/7\")");
        // This text is a well-formed number, so it has to fail as an overflow, error 6, and not as
        // a type mismatch, error 13.
        QTest::newRow("1e15 as float text")
            << QVariant(QStringLiteral("1.0e+15"))
            << QStringLiteral("erro 6: Capacidade excedida (V30 do fornecedor \"A\")") + Range
            << QStringLiteral(
                   "erro 6: Capacidade excedida (V30 do fornecedor \"A\", documento \"FT/1/7\")") +
                   Range;
    }
    void driverValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, summary);
        QFETCH(QString, detail);
        // No database takes part here. The query result is built by hand so that the row loops
        // receive exactly the variant under test, which a database column might convert on the
        // way.
        Recordset query;
        // The Variant type lets one field carry text in one case and a double in the next. The
        // bucket fields are appended too, and all but V30 stay null and count as 0.
        for (const char* name : {"Terceiro", "Nome", "IdDoc", "Data", "DataVenc"})
            query.appendField(QString::fromLatin1(name), FieldType::Variant);
        for (const AgeingBucket& b : buckets())
            query.appendField(b.field.toString(), FieldType::Variant);
        query.Open();
        query.AddNew();
        query.setValue(u"Terceiro", QStringLiteral("A"));
        query.setValue(u"Nome", QStringLiteral("Alfa"));
        query.setValue(u"IdDoc", QStringLiteral("FT/1/7"));
        query.setValue(u"V30", value);
        // Both reports read the same recordset, so it is moved back to its first row before each
        // run. The loops return a Recordset by value, and make_shared wraps it into the pointer
        // that outcome() expects.
        auto run = [&](bool isDetail) {
            query.MoveFirst();
            return std::make_shared<Recordset>(isDetail ? detailFromQuery(query)
                                                        : summaryFromQuery(query));
        };
        // Only the row itself is compared: the closing rows repeat it.
        QCOMPARE(outcome([&] { return run(false); }, false).section(u'\n', 0, 0), summary);
        QCOMPARE(outcome([&] { return run(true); }, true).section(u'\n', 0, 0), detail);
    }
};

QTEST_GUILESS_MAIN(TestAgeingAmounts)
#include "test_ageing_amounts.moc"
