// The two reports run on the hand-worked fixture (tests/support/testfixture.h).
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "report/model/ageingbuckets.h"
#include "report/source/ageingqueries.h"
#include "report/model/ageingrecordsets.h"
#include "support/fixturegroups.h"
#include "support/queryloops.h"
#include "support/testfixture.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace Ageing;
using TestFixture::fixtureGroups;

namespace {

// The text has to be a valid amount, as the parsed result is dereferenced at once. The callers
// pass constants from the data tables below.
Currency money(const char* text)
{
    return *Currency::fromString(QString::fromLatin1(text));
}

using TestFixture::nonZeroAmounts;

// Gives the first match or -1. A document with instalments has several detail lines, and a search
// by IdDoc finds only the first of them. Callers check for -1 before using the row.
qsizetype findRow(const Recordset& rs, QStringView field, const QString& value)
{
    const int f = rs.requireField(field);
    for (qsizetype r = 0; r < rs.RecordCount(); ++r)
        if (rs.textAt(r, f) == value)
            return r;
    return -1;
}

// skipLast cuts off the closing rows: 3 for a summary (the blank row, TOTAL and %) and 1 for a
// detail (its TOTAL line). When a report has fewer rows than that, the list is empty.
QStringList column(const Recordset& rs, QStringView field, qsizetype skipLast = 0)
{
    QStringList out;
    const int f = rs.requireField(field);
    for (qsizetype r = 0; r < rs.RecordCount() - skipLast; ++r)
        out << rs.textAt(r, f);
    return out;
}

} // namespace

class TestAgeingReports : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Opened once in initTestCase() and shared by the tests, which only run reports on it. A test
    // that changed the data would upset the figures expected by the others.
    std::unique_ptr<BaseDados> m_bd;

    // The defaults take in every supplier code of the fixture, portfolio 1 and all five groups.
    // Tests change just the part they are about, and passing the same code twice limits the report
    // to one supplier.
    AgeingRequest request(const QString& first = QString(),
                          const QString& last = QStringLiteral("zzzzzzz")) const
    {
        AgeingRequest r;
        r.referenceDate = TestFixture::referenceDate();
        r.firstSupplier = first;
        r.lastSupplier = last;
        r.tickedPortfolioBoxes = {0};
        r.HaGrupos = true;
        r.groups = fixtureGroups(true, true, true, true, true);
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_bd = TestFixture::open(TestFixture::create(m_dir.path()));
    }

    void defaultSummary()
    {
        const auto rs = querySummary(*m_bd, request());
        QVERIFY(rs);
        // Codes are ordered as text, which puts "10" before "2". C01 is missing because its lines
        // net to 0, and F01 because none of its documents are in portfolio 1.
        QCOMPARE(column(*rs, Field::Fornec, 3),
                 QStringList({"1", "10", "2", "3", "A01", "B01", "D01", "E01", "H1", "N01", "Q'1",
                              "S01", "Z1", "Z2"}));
        // A summary closes with three rows: a blank one, TOTAL and %. They are located from the
        // end, so the number of suppliers does not matter.
        const qsizetype blank = rs->RecordCount() - 3;
        for (int f = 0; f < rs->fieldCount(); ++f)
            QVERIFY(rs->isNullAt(blank, f));
        const qsizetype total = blank + 1;
        // The code of the TOTAL row is an empty string and not null, unlike the blank row above
        // it. Comparing the variant instead of the text keeps the two apart.
        QCOMPARE(rs->valueAt(total, 0), QVariant(QStringLiteral("")));
        QCOMPARE(rs->textAt(total, 1), QStringLiteral("TOTAL"));
        // The columns must add up across the row: the overdue buckets 1 + 2 + 2 + 2 + 296.30 give
        // 303.30, the others 652 + 72 + 2 + 2 + 1 give 729.00, and both together give 1032.30.
        QCOMPARE(nonZeroAmounts(*rs, total),
                 QStringLiteral("Total=1032.30 Vencido=303.30 PorVencer=729.00 V180=1.00 "
                                "V90a180=2.00 V60a90=2.00 V30a60=2.00 V30=296.30 NV30=652.00 "
                                "NV30a60=72.00 NV60a90=2.00 NV90a180=2.00 NV180=1.00"));
        const qsizetype percent = total + 1;
        QCOMPARE(rs->textAt(percent, 0), QStringLiteral(""));
        QCOMPARE(rs->textAt(percent, 1), QStringLiteral("%"));
        // Each share is worked out from its own amount, not added up from other shares. Vencido is
        // 303.30 / 1032.30 = 29.38 %, while the rounded shares of its five buckets add up to
        // 29.37.
        QCOMPARE(nonZeroAmounts(*rs, percent),
                 QStringLiteral("Total=100.00 Vencido=29.38 PorVencer=70.62 V180=0.10 "
                                "V90a180=0.19 V60a90=0.19 V30a60=0.19 V30=28.70 NV30=63.16 "
                                "NV30a60=6.97 NV60a90=0.19 NV90a180=0.19 NV180=0.10"));
        // Field order of the layout.
        QStringList fields;
        for (int f = 0; f < rs->fieldCount(); ++f)
            fields << rs->field(f).name;
        QCOMPARE(fields, QStringList({"Fornec", "NomeFornec", "Total", "Vencido", "PorVencer",
                                      "V180", "V90a180", "V60a90", "V30a60", "V30", "NV30",
                                      "NV30a60", "NV60a90", "NV90a180", "NV180"}));
    }

    void summaryPerSupplier_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("amounts");
        // Twenty documents of 1.00 each, ten overdue and ten not. The same documents are followed
        // one by one in everyBoundInTheDetail().
        QTest::newRow("every bound")
            << "A01"
            << "Total=20.00 Vencido=10.00 PorVencer=10.00 V180=1.00 V90a180=2.00 V60a90=2.00 "
               "V30a60=2.00 V30=3.00 NV30=3.00 NV30a60=2.00 NV60a90=2.00 NV90a180=2.00 NV180=1.00";
        // Signs, a line netting to 0, instalments; the document with VLTIT
        // other than 0 is left out of the summary as it is of the detail.
        QTest::newRow("signs") << "B01"
                               << "Total=160.00 Vencido=60.00 PorVencer=100.00 V30=60.00 "
                                  "NV30=30.00 NV30a60=70.00";
        // A sum such as 0.30 is where binary fractions drift, so it shows that the amounts are
        // added as exact decimals.
        QTest::newRow("exact cents") << "1"
                                     << "Total=0.30 Vencido=0.30 V30=0.30";
        // With all groups ticked there is no condition on the group, so a supplier whose group is
        // null stays in. The same holds for the empty group in the next case.
        QTest::newRow("null group") << "D01"
                                    << "Total=10.00 Vencido=10.00 V30=10.00";
        QTest::newRow("empty group") << "E01"
                                     << "Total=20.00 Vencido=20.00 V30=20.00";
        // A supplier with a balance below 0 is kept and shown with its sign. Only a balance of
        // exactly 0 leaves the summary.
        QTest::newRow("negative") << "Z2"
                                  << "Total=-80.00 PorVencer=-80.00 NV30=-80.00";
    }
    void summaryPerSupplier()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, amounts);
        const auto rs = querySummary(*m_bd, request());
        QVERIFY(rs);
        // The row is checked before use because findRow() gives -1 when the supplier was left out
        // of the summary.
        const qsizetype row = findRow(*rs, Field::Fornec, supplier);
        QVERIFY(row >= 0);
        QCOMPARE(nonZeroAmounts(*rs, row), amounts);
    }

    // Each A01 document due d days before R (see the fixture), for R and R + 1.
    void everyBoundInTheDetail_data()
    {
        QTest::addColumn<int>("plusDays");
        QTest::addColumn<QStringList>("buckets"); // by NNUMDOC 1..20
        // The documents lie on both sides of each bound. Between R and R + 1, document 1 goes from
        // NV30 to V30 and document 3 from V30 to V30a60, while document 2 stays in V30. A bound
        // that is off by one day puts at least one of them in the wrong bucket.
        QTest::newRow("R") << 0
                           << QStringList{"NV30",     "V30",      "V30",     "V30a60",  "V30a60",
                                          "V60a90",   "V60a90",   "V90a180", "V90a180", "V180",
                                          "NV30",     "NV30a60",  "NV30a60", "NV60a90", "NV60a90",
                                          "NV90a180", "NV90a180", "NV180",   "NV30",    "V30"};
        // One day later every document whose d crosses a bound moves on.
        QTest::newRow("R+1") << 1
                             << QStringList{"V30",     "V30",      "V30a60",   "V30a60",  "V60a90",
                                            "V60a90",  "V90a180",  "V90a180",  "V180",    "V180",
                                            "NV30",    "NV30",     "NV30a60",  "NV30a60", "NV60a90",
                                            "NV60a90", "NV90a180", "NV90a180", "V30",     "V30"};
    }
    void everyBoundInTheDetail()
    {
        QFETCH(int, plusDays);
        QFETCH(QStringList, buckets);
        AgeingRequest r = request(QStringLiteral("A01"), QStringLiteral("A01"));
        r.referenceDate = r.referenceDate.addDays(plusDays);
        const auto rs = queryDetail(*m_bd, r);
        QVERIFY(rs);
        QCOMPARE(rs->RecordCount(), qsizetype(21)); // 20 lines, no line without a due date
        for (int n = 1; n <= 20; ++n) {
            const qsizetype row = findRow(*rs, Field::IdDoc, QStringLiteral("FT/1/%1").arg(n));
            QVERIFY2(row >= 0, qPrintable(QString::number(n)));
            // A detail line has its amount in a single bucket, so the text must be that one bucket
            // with 1.00 and nothing else.
            QCOMPARE(nonZeroAmounts(*rs, row), buckets[n - 1] + QStringLiteral("=1.00"));
        }
        // The summary agrees bucket by bucket.
        const auto summary = querySummary(*m_bd, r);
        QVERIFY(summary);
        // The namespace is spelled out because the fetched list is also called buckets and hides
        // the function.
        for (const AgeingBucket& b : Ageing::buckets()) {
            // Every document is worth 1.00, so the number of times a bucket occurs in the list is
            // its expected sum: NV30 occurs three times for R and twice for R + 1.
            const Currency expected = Currency::fromUnits(buckets.count(b.field.toString()));
            QCOMPARE(summary->currencyAt(0, summary->requireField(b.field)), expected);
        }
    }

    void detailLines()
    {
        const auto rs = queryDetail(*m_bd, request(QStringLiteral("B01"), QStringLiteral("D01")));
        QVERIFY(rs);
        QStringList lines;
        for (qsizetype r = 0; r < rs->RecordCount(); ++r)
            lines << rs->textAt(r, 0) + u'|' + rs->textAt(r, 3) + u'|' + nonZeroAmounts(*rs, r);
        lines.sort(); // lines of one supplier come in the database's order
        // FT/1/13 has two lines because its instalments fall due in different buckets. C01 appears
        // although it nets to 0, since the detail does not drop balanced suppliers. The closing
        // line adds up to V30 = 100 - 40 + 50 + 10 = 120 and NV30 = 30 - 50 = -20.
        QCOMPARE(lines, QStringList(
                            {"B01/Sinais|FT/1/10|V30=100.00", "B01/Sinais|FT/1/13|NV30=30.00",
                             "B01/Sinais|FT/1/13|NV30a60=70.00", "B01/Sinais|NC/1/11|V30=-40.00",
                             "C01/Soma Zero|FT/1/20|V30=50.00", "C01/Soma Zero|NC/1/21|NV30=-50.00",
                             "D01/Sem Grupo|FT/1/30|V30=10.00",
                             "z/TOTAL||V30=120.00 NV30=-20.00 NV30a60=70.00"}));
        const qsizetype last = rs->RecordCount() - 1;
        // The closing line carries the code "z", which sorts after the suppliers' capital letters
        // and digits. Its document and both dates are null because it stands for no single
        // document.
        QCOMPARE(rs->textAt(last, 1), QStringLiteral("z"));
        QCOMPARE(rs->textAt(last, 2), QStringLiteral("TOTAL"));
        QVERIFY(rs->isNullAt(last, 3) && rs->isNullAt(last, 4) && rs->isNullAt(last, 5));
        // The row is looked up by its document because the recordset itself was not sorted, only
        // the list of texts above.
        const qsizetype first = findRow(*rs, Field::IdDoc, QStringLiteral("FT/1/10"));
        QCOMPARE(rs->dateAt(first, rs->requireField(Field::Data)),
                 naiveDateTime(QDate(2023, 7, 1)));
        QCOMPARE(rs->dateAt(first, rs->requireField(Field::DataVenc)),
                 naiveDateTime(QDate(2024, 1, 21)));
    }

    void detailWithNullName()
    {
        const auto rs = queryDetail(*m_bd, request(QStringLiteral("N01"), QStringLiteral("N01")));
        QVERIFY(rs);
        // The joined column treats the missing name as empty text, giving "N01/", while the name
        // column itself stays null.
        QCOMPARE(rs->textAt(0, 0), QStringLiteral("N01/"));
        QVERIFY(rs->isNullAt(0, 2));
    }

    // With the default filters every supplier's summary amounts are the sums
    // of its detail lines, and the totals agree.
    void summaryEqualsSumOfDetail_data()
    {
        QTest::addColumn<QList<int>>("boxes");
        QTest::newRow("portfolio 1") << QList<int>{0};
        QTest::newRow("every portfolio") << QList<int>{};
    }
    void summaryEqualsSumOfDetail()
    {
        QFETCH(QList<int>, boxes);
        AgeingRequest r = request();
        r.tickedPortfolioBoxes = boxes;
        const auto summary = querySummary(*m_bd, r);
        const auto detail = queryDetail(*m_bd, r);
        QVERIFY(summary && detail);
        // Holds one sum per supplier and bucket, keyed by supplier code. The code is column 1 in
        // the detail, where column 0 is the code joined with the name, but column 0 in the
        // summary.
        QMap<QString, std::array<Currency, BucketCount>> sums;
        // The last row is left out because the TOTAL line would otherwise be collected as a
        // supplier with the code "z".
        for (qsizetype row = 0; row < detail->RecordCount() - 1; ++row)
            for (int i = 0; i < BucketCount; ++i)
                sums[detail->textAt(row, 1)][size_t(i)] +=
                    detail->currencyAt(row, detail->requireField(buckets()[size_t(i)].field));
        for (qsizetype row = 0; row < summary->RecordCount() - 3; ++row) {
            const QString code = summary->textAt(row, 0);
            // Has to come before sums[code], since operator[] on a QMap adds a missing key with
            // amounts of 0. A supplier absent from the detail would then be compared with zeros
            // instead of being reported.
            QVERIFY2(sums.contains(code), qPrintable(code));
            for (int i = 0; i < BucketCount; ++i)
                QCOMPARE(
                    summary->currencyAt(row, summary->requireField(buckets()[size_t(i)].field)),
                    sums[code][size_t(i)]);
        }
        // The totals agree but for C01, whose lines net to 0: shown in the
        // detail, left out of the summary.
        const qsizetype total = summary->RecordCount() - 2;
        const qsizetype zLine = detail->RecordCount() - 1;
        // For portfolio 1, the V30 of the detail is 346.30 and C01 has 50.00 of it, which leaves
        // the 296.30 of the summary. In NV30 C01 has -50.00, so 602.00 becomes 652.00.
        for (int i = 0; i < BucketCount; ++i) {
            const QStringView b = buckets()[size_t(i)].field;
            QCOMPARE(summary->currencyAt(total, summary->requireField(b)),
                     detail->currencyAt(zLine, detail->requireField(b)) -
                         sums[QStringLiteral("C01")][size_t(i)]);
        }
        if (boxes == QList<int>{0})
            QCOMPARE(nonZeroAmounts(*detail, zLine),
                     QStringLiteral("V180=1.00 V90a180=2.00 V60a90=2.00 V30a60=2.00 V30=346.30 "
                                    "NV30=602.00 NV30a60=72.00 NV60a90=2.00 NV90a180=2.00 "
                                    "NV180=1.00"));
    }

    void rangeIsText()
    {
        // Compared as text, "10" lies between "1" and "2", whereas a numeric comparison would
        // leave it out. Both reports have to agree on this.
        const auto summary = querySummary(*m_bd, request(QStringLiteral("1"), QStringLiteral("2")));
        QVERIFY(summary);
        QCOMPARE(column(*summary, Field::Fornec, 3), QStringList({"1", "10", "2"}));
        const auto detail = queryDetail(*m_bd, request(QStringLiteral("1"), QStringLiteral("2")));
        QVERIFY(detail);
        QCOMPARE(column(*detail, Field::Fornec, 1), QStringList({"1", "10", "2"}));
    }

    void portfolios_data()
    {
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<QString>("f01"); // F01's summary amounts; empty when absent
        // Boxes are counted from 0, so box 0 is portfolio 1 and box 1 is portfolio 2. F01 has
        // 200.00 in portfolio 2 and 300.00 in portfolio 3, in different buckets, which shows which
        // of the two was read.
        QTest::newRow("portfolio 1: none of F01's") << QList<int>{0} << QString();
        QTest::newRow("portfolio 2")
            << QList<int>{1} << "Total=200.00 Vencido=200.00 V90a180=200.00";
        QTest::newRow("portfolios 2 and 3")
            << QList<int>{1, 2}
            << "Total=500.00 Vencido=200.00 PorVencer=300.00 V90a180=200.00 NV90a180=300.00";
        // An empty list means no condition on the portfolio, not an empty report, so the result
        // equals that of boxes 1 and 2 for this supplier.
        QTest::newRow("no box: every portfolio")
            << QList<int>{}
            << "Total=500.00 Vencido=200.00 PorVencer=300.00 V90a180=200.00 NV90a180=300.00";
    }
    void portfolios()
    {
        QFETCH(QList<int>, boxes);
        QFETCH(QString, f01);
        AgeingRequest r = request();
        r.tickedPortfolioBoxes = boxes;
        const auto summary = querySummary(*m_bd, r);
        QVERIFY(summary);
        const qsizetype row = findRow(*summary, Field::Fornec, QStringLiteral("F01"));
        QCOMPARE(row >= 0 ? nonZeroAmounts(*summary, row) : QString(), f01);
        const auto detail = queryDetail(*m_bd, r);
        QVERIFY(detail);
        // The detail has to include or leave out F01 exactly as the summary does, for each choice
        // of boxes.
        QCOMPARE(findRow(*detail, Field::Fornec, QStringLiteral("F01")) >= 0, !f01.isEmpty());
        // Portfolio 2 alone: F01 is the only supplier.
        if (boxes == QList<int>{1})
            QCOMPARE(column(*summary, Field::Fornec, 3), QStringList({"F01"}));
    }

    void groups_data()
    {
        QTest::addColumn<QList<GroupRow>>("rows");
        QTest::addColumn<QStringList>("suppliers");
        const QStringList everyone{"1",   "10", "2",   "3",   "A01", "B01", "D01",
                                   "E01", "H1", "N01", "Q'1", "S01", "Z1",  "Z2"};
        // Every group: no condition, so the null and the empty group are in.
        QTest::newRow("every group") << fixtureGroups(true, true, true, true, true) << everyone;
        // Ticking nothing has the same effect as ticking everything: the group is not filtered at
        // all.
        QTest::newRow("no group ticked")
            << fixtureGroups(false, false, false, false, false) << everyone;
        // All but the empty group G3: the ticked codes only, without ''.
        QTest::newRow("all but G3") << fixtureGroups(true, true, false, true, true)
                                    << QStringList{"1",  "10",  "2",   "3",   "A01", "B01",
                                                   "H1", "N01", "Q'1", "S01", "Z1",  "Z2"};
        QTest::newRow("G1") << fixtureGroups(true, false, false, false, false)
                            << QStringList{"1", "10", "2", "3", "A01", "B01"};
        QTest::newRow("quoted code")
            << fixtureGroups(false, false, false, true, false) << QStringList{"Q'1"};
        QTest::newRow("code with comment marker")
            << fixtureGroups(false, false, false, false, true) << QStringList{"S01"};
        // G2 is left unticked on purpose: with every row ticked there would be no group condition
        // and the first code would not be tried. Compared as plain text that code matches no
        // supplier, so the result is the same as for G1 alone.
        QTest::newRow("hostile code matches nothing")
            << QList<GroupRow>{{QStringLiteral("x' or 1=1 --"), true},
                               {QStringLiteral("G1"), true},
                               {QStringLiteral("G2"), false}}
            << QStringList{"1", "10", "2", "3", "A01", "B01"};
    }
    void groups()
    {
        QFETCH(QList<GroupRow>, rows);
        QFETCH(QStringList, suppliers);
        AgeingRequest r = request();
        r.groups = rows;
        const auto summary = querySummary(*m_bd, r);
        QVERIFY(summary);
        QCOMPARE(column(*summary, Field::Fornec, 3), suppliers);
        const auto detail = queryDetail(*m_bd, r);
        QVERIFY(detail);
        // The detail repeats the code on each line of a supplier. Removing duplicates keeps the
        // first of each, so the order of suppliers is compared as well.
        QStringList detailSuppliers = column(*detail, Field::Fornec, 1);
        detailSuppliers.removeDuplicates();
        detailSuppliers.removeAll(QStringLiteral("C01")); // netting to 0 in the summary only
        QCOMPARE(detailSuppliers, suppliers);
    }

    // Quotes, semicolons and comment markers in the range are compared as text.
    void hostileRange_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("suppliers");
        QTest::newRow("quote in a code") << "Q'1"
                                         << "Q'1" << QStringList{"Q'1"};
        // No supplier has this text as its code, so the range from it to itself is empty. If the
        // quotes ended the literal, the condition would hold for every row.
        QTest::newRow("always-true text") << "A01' or '1'='1"
                                          << "A01' or '1'='1" << QStringList{};
        // An apostrophe sorts before the digits, so the range starts ahead of "1" and runs up to
        // A01. The detail is read after the summary and must still find its documents.
        QTest::newRow("statement end and comment")
            << "'; DELETE FROM PENDENTE; --"
            << "A01" << QStringList{"1", "10", "2", "3", "A01"};
        // Taken as text, the upper end begins with an asterisk and sorts before the lower end,
        // which begins with B, so nothing can lie between them.
        QTest::newRow("block comment") << "B01/*"
                                       << "*/D01" << QStringList{};
    }
    void hostileRange()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, suppliers);
        const auto summary = querySummary(*m_bd, request(first, last));
        const auto detail = queryDetail(*m_bd, request(first, last));
        // With no matching rows both reports give a null pointer instead of an empty recordset, so
        // the test has to return before anything is dereferenced.
        if (suppliers.isEmpty()) {
            QVERIFY(!summary);
            QVERIFY(!detail);
            return;
        }
        QVERIFY(summary && detail);
        QCOMPARE(column(*summary, Field::Fornec, 3), suppliers);
        QStringList detailSuppliers = column(*detail, Field::Fornec, 1);
        detailSuppliers.removeDuplicates();
        QCOMPARE(detailSuppliers, suppliers);
    }

    void noRows_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::newRow("no such supplier") << "X";
        // X99 has documents but no supplier record, and a document alone does not bring a supplier
        // into either report.
        QTest::newRow("documents without a supplier record") << "X99";
    }
    void noRows()
    {
        QFETCH(QString, supplier);
        QVERIFY(!querySummary(*m_bd, request(supplier, supplier)));
        QVERIFY(!queryDetail(*m_bd, request(supplier, supplier)));
        QCOMPARE(noDataMessage(),
                 QString::fromUtf8("Não existe informação para as condições solicitadas!"));
    }

    // Rows exist but every one sums to 0: only the closing rows.
    void everyRowSumsToZero()
    {
        const auto summary =
            querySummary(*m_bd, request(QStringLiteral("Y01"), QStringLiteral("Y01")));
        QVERIFY(summary);
        // Differs from noRows(), where the pointer is null. Here the query found rows, so a
        // recordset comes back with nothing but the blank row, TOTAL and %.
        QCOMPARE(summary->RecordCount(), qsizetype(3));
        QCOMPARE(column(*summary, Field::NomeFornec), QStringList({QString(), "TOTAL", "%"}));
        QCOMPARE(nonZeroAmounts(*summary, 1), QString());
        // The Total of the % row is 100.00 even when the grand total is 0, and the other shares
        // are 0.
        QCOMPARE(nonZeroAmounts(*summary, 2), QStringLiteral("Total=100.00"));
        const auto detail =
            queryDetail(*m_bd, request(QStringLiteral("Y01"), QStringLiteral("Y01")));
        QVERIFY(detail);
        QCOMPARE(detail->RecordCount(), qsizetype(1));
        QCOMPARE(detail->textAt(0, 0), QStringLiteral("z/TOTAL"));
        for (const AgeingBucket& b : buckets()) {
            // The buckets of the closing line must hold an amount of 0, not null, even though no
            // line was added to them.
            QVERIFY(!detail->isNullAt(0, detail->requireField(b.field)));
            QCOMPARE(detail->currencyAt(0, detail->requireField(b.field)), Currency());
        }
    }

    void percentRow_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("percent");
        // 101 / 800 = 12.625 %: the half goes to the even 12.62.
        QTest::newRow("half to even")
            << "H1"
            << "H1"
            << "Total=100.00 Vencido=12.62 PorVencer=87.38 V30=12.62 NV30=87.38";
        // Z2 has -80.00 and Z1 balances it, so the shares have no total to be divided by. They
        // come out as 0 and only the fixed 100.00 is left.
        QTest::newRow("grand total 0") << "Z1"
                                       << "Z2"
                                       << "Total=100.00";
    }
    void percentRow()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, percent);
        const auto rs = querySummary(*m_bd, request(first, last));
        QVERIFY(rs);
        QCOMPARE(nonZeroAmounts(*rs, rs->RecordCount() - 1), percent);
    }

    void percentOf_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("percent");
        // 101 / 800 is 12.625 % and 699 / 800 is 87.375 %. Both are exact halves at the second
        // decimal, and going to the even digit gives 12.62 and 87.38. Rounding halves up would
        // fail the first case, cutting them off the second.
        QTest::newRow("half down to even") << "101"
                                           << "800"
                                           << "12.6200";
        QTest::newRow("half up to even") << "699"
                                         << "800"
                                         << "87.3800";
        // Halves go to the even digit below 0 too: -12.625 becomes -12.62, not -12.63.
        QTest::newRow("negative half") << "-101"
                                       << "800"
                                       << "-12.6200";
        QTest::newRow("above 100") << "300"
                                   << "200"
                                   << "150.0000";
        QTest::newRow("just below a half") << "1"
                                           << "3"
                                           << "33.3300";
        // A total of 0 gives a share of 0 instead of a division by zero. The 100.00 in the Total
        // column of the % row is therefore not this function's result for such a total.
        QTest::newRow("zero total") << "5"
                                    << "0"
                                    << "0.0000";
    }
    void percentOf()
    {
        QFETCH(QString, amount);
        QFETCH(QString, total);
        QFETCH(QString, percent);
        // The qualified name is needed because the test method of the same name hides the
        // function. The share is rounded to two decimals, but the currency text has four, hence
        // 12.6200.
        QCOMPARE(Ageing::percentOf(money(qPrintable(amount)), money(qPrintable(total))).toString(),
                 percent);
    }

    // The row loops read fields by name in any case and order; null amounts
    // count as 0; long texts are kept whole.
    void rowLoopsOnAHandMadeResult()
    {
        Recordset query;
        // The bucket fields come in another order than in the reports, and one is written in lower
        // case. A loop that relied on positions or exact spelling would pick up the wrong column
        // or none.
        const QStringList names{"nv30",     "Nome",    "Terceiro", "IdDoc",    "Data",
                                "DataVenc", "NV30a60", "NV60a90",  "NV90a180", "NV180",
                                "V30",      "V30a60",  "V60a90",   "V90a180",  "V180"};
        for (const QString& n : names)
            query.appendField(n, FieldType::Variant);
        query.Open();
        const QString longCode = QStringLiteral("FORNECEDOR-COM-CODIGO-LONGO");
        const QString longName(120, u'N');
        query.AddNew(); // V30 null, NV30 5
        query.setValue(u"Terceiro", longCode);
        query.setValue(u"Nome", longName);
        query.setValue(u"IdDoc", QStringLiteral("FT/1/1"));
        query.setValue(u"nv30", QStringLiteral("5.0000"));
        query.setValue(u"DataVenc", QStringLiteral("2024-02-01 00:00:00"));
        query.AddNew(); // every amount null: left out
        query.setValue(u"Terceiro", QStringLiteral("B"));
        query.MoveFirst();
        const Recordset summary = summaryFromQuery(query);
        // One supplier row and the three closing rows. Supplier B has nothing but null amounts,
        // which sum to 0, so it gets no row.
        QCOMPARE(summary.RecordCount(), qsizetype(4));
        QCOMPARE(summary.textAt(0, 0), longCode);
        QCOMPARE(summary.textAt(0, 1), longName);
        QCOMPARE(nonZeroAmounts(summary, 0), QStringLiteral("Total=5.00 PorVencer=5.00 NV30=5.00"));
        // The null V30 of the query turns into an amount of 0 in the summary, so a reader of the
        // report need not handle nulls in a supplier's row.
        QVERIFY(!summary.isNullAt(0, summary.requireField(u"V30")));
        query.MoveFirst();
        const Recordset detail = detailFromQuery(query);
        // The line of the first supplier and the closing TOTAL. The recordset was moved back to
        // its first row beforehand because the summary had already read through it.
        QCOMPARE(detail.RecordCount(), qsizetype(2));
        QCOMPARE(detail.textAt(0, 0), longCode + u'/' + longName);
        // A date that was not filled in stays null, while the due date given as text is turned
        // into a real date and time.
        QVERIFY(detail.isNullAt(0, detail.requireField(Field::Data)));
        QCOMPARE(detail.dateAt(0, detail.requireField(Field::DataVenc)),
                 naiveDateTime(QDate(2024, 2, 1)));
    }

    void groupList()
    {
        const auto rs = loadGroupList(*m_bd);
        QVERIFY(rs);
        // The list does not follow the order of the codes, as "';--" would then stand first. Codes
        // with quotes and comment markers have to come through unchanged.
        QCOMPARE(column(*rs, Field::Grupo), QStringList({"G1", "G2", "G3", "O'K", "';--"}));
        QCOMPARE(rs->textAt(3, 1), QStringLiteral("Grupo com aspa"));
        const QList<GroupRow> rows = groupRows(*rs);
        QCOMPARE(rows.size(), 5);
        // Each group starts out ticked, so a list that nobody has touched amounts to no filter on
        // the group.
        for (const GroupRow& row : rows)
            QVERIFY(row.ticked);
        QStringList fields;
        for (int f = 0; f < rs->fieldCount(); ++f)
            fields << rs->field(f).name;
        QCOMPARE(fields, QStringList({"Grupo", "NomeGrupo", "Sel"}));
        QCOMPARE(rs->field(2).type, FieldType::Boolean);

        // Without group records the loader gives a null pointer, not an empty recordset, so
        // callers have to check it before passing the result to groupRows().
        const QString empty =
            TestFixture::createWith(m_dir.filePath(QStringLiteral("empty.sqlite")), {});
        QVERIFY(!loadGroupList(*TestFixture::open(empty)));
    }
};

QTEST_GUILESS_MAIN(TestAgeingReports)
#include "test_ageing_reports.moc"
