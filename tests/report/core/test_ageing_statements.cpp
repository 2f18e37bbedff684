/*
 * Checks the ageing bucket table, the filter conditions and the two report statements by comparing
 * rendered text, not query results. A slot ending in _data fills rows that the slot of the same
 * name fetches, once per row. The small pieces are checked first: bounds, the date literal, the
 * portfolio condition and the group condition. Whole statements built from pinnedRequest are then
 * compared with golden files for SQL Server, and a last group checks that the SQLite rendering
 * changes the fixed SQL but not the quoted values.
 */
#include "platform/dataaccess/apperror.h"
#include "report/model/ageingbuckets.h"
#include "report/model/ageingfilters.h"
#include "report/source/ageingqueries.h"
#include "support/fixturegroups.h"
#include "support/goldenfile.h"

#include <QTest>

using namespace Ageing;
using TestFixture::fixtureGroups;

namespace {

// The golden files hold these exact values, and the command-line test asks for the same ones
// through options, so a change here means changing both. The apostrophe in the last supplier
// forces the statement to double a quote.
AgeingRequest pinnedRequest(const QList<GroupRow>& rows)
{
    AgeingRequest r;
    r.referenceDate = QDate(2024, 1, 31);
    r.firstSupplier = QStringLiteral("A");
    r.lastSupplier = QStringLiteral("O'Brien");
    // Boxes are zero-based while TpCNT counts from 1, so {0, 2} selects TpCNT 1 and 3.
    r.tickedPortfolioBoxes = {0, 2};
    r.HaGrupos = true;
    r.groups = rows;
    return r;
}

// With a null order the names come out in table order. Otherwise order[i] is an index into the
// table, so an order that starts with 5 yields NV30 first.
QStringList names(const std::array<AgeingBucket, BucketCount>& all,
                  const std::array<int, BucketCount>* order)
{
    QStringList out;
    for (int i = 0; i < BucketCount; ++i)
        out << all[size_t(order ? (*order)[size_t(i)] : i)].field.toString();
    return out;
}

} // namespace

class TestAgeingStatements : public QObject
{
    Q_OBJECT
private slots:
    void bucketTable()
    {
        // The table runs from the longest overdue to the furthest from due, and findBucket and the
        // captions below rely on those positions.
        QCOMPARE(names(buckets(), nullptr),
                 QStringList({"V180", "V90a180", "V60a90", "V30a60", "V30", "NV30", "NV30a60",
                              "NV60a90", "NV90a180", "NV180"}));
        // The select list starts at the due date and moves outward twice: table entries 5 to 9,
        // then 4 down to 0.
        QCOMPARE(names(buckets(), &selectListOrder()),
                 QStringList({"NV30", "NV30a60", "NV60a90", "NV90a180", "NV180", "V30", "V30a60",
                              "V60a90", "V90a180", "V180"}));
        QStringList captions;
        for (const AgeingBucket& b : buckets())
            captions << b.caption();
        QCOMPARE(captions, QStringList({QString::fromUtf8("Vencido \r\n>180 dias"),
                                        QString::fromUtf8("Vencido \r\n91a180 dias"),
                                        QString::fromUtf8("Vencido \r\n61a90 dias"),
                                        QString::fromUtf8("Vencido \r\n31a60 dias"),
                                        QString::fromUtf8("Vencido \r\n<=30 dias"),
                                        QString::fromUtf8("a Vencer \r\naté 30 dias"),
                                        QString::fromUtf8("a Vencer \r\n31a60 dias"),
                                        QString::fromUtf8("a Vencer \r\n61a90 dias"),
                                        QString::fromUtf8("a Vencer \r\n91a180 dias"),
                                        QString::fromUtf8("a Vencer \r\n>180 dias")}));
        QCOMPARE(derivedAmounts()[0].field.toString(), QStringLiteral("Total"));
        QCOMPARE(derivedAmounts()[2].caption.toString(), QStringLiteral("Por Vencer"));
        // Pointers are compared, so the lookup must return the table's own entry and buckets()
        // must keep handing out the same storage. The lower-case name shows that case is ignored.
        QCOMPARE(findBucket(u"nv30"), &buckets()[5]);
        // Total is a derived amount, not a bucket, so the lookup gives null.
        QCOMPARE(findBucket(u"Total"), nullptr);
    }

    // Every whole number of days lands in exactly one bucket; the bounds
    // between neighbours are where they belong.
    void bucketBounds_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("bucket");
        // Positive days are overdue and negative ones not yet due. Each pair of cases sits on both
        // sides of a bound, such as -31 and -30, and 0 counts as not yet due. The 5000s show that
        // the outer buckets are open-ended.
        const QList<QPair<int, const char*>> cases{
            {-5000, "NV180"}, {-181, "NV180"},  {-180, "NV90a180"}, {-91, "NV90a180"},
            {-90, "NV60a90"}, {-61, "NV60a90"}, {-60, "NV30a60"},   {-31, "NV30a60"},
            {-30, "NV30"},    {0, "NV30"},      {1, "V30"},         {30, "V30"},
            {31, "V30a60"},   {60, "V30a60"},   {61, "V60a90"},     {90, "V60a90"},
            {91, "V90a180"},  {180, "V90a180"}, {181, "V180"},      {5000, "V180"}};
        for (const auto& [d, name] : cases)
            QTest::addRow("%d", d) << d << QString::fromLatin1(name);
    }
    void bucketBounds()
    {
        QFETCH(int, days);
        QFETCH(QString, bucket);
        // QVERIFY leaves the slot on failure, so a null bucket is reported here instead of being
        // dereferenced on the next line.
        QVERIFY(bucketForDays(days));
        QCOMPARE(bucketForDays(days)->field.toString(), bucket);
    }
    void bucketsCoverEveryDayOnce()
    {
        // 400 days each way passes the outermost bounds at 180. Counting hits catches both a gap
        // (0) and an overlap (2 or more).
        for (int d = -400; d <= 400; ++d) {
            int hits = 0;
            for (const AgeingBucket& b : buckets())
                hits += b.contains(d) ? 1 : 0;
            QVERIFY2(hits == 1, qPrintable(QString::number(d)));
        }
    }

    void referenceDateLiteral()
    {
        // The namespace must be spelled out, because inside the class the plain name finds this
        // slot and hides the function.
        QCOMPARE(Ageing::referenceDateLiteral(QDate(2024, 1, 31)).toSqlServer(),
                 QStringLiteral("CONVERT(DATETIME, '2024-01-31 00:00:00', 102)"));
        QCOMPARE(Ageing::referenceDateLiteral(QDate(2024, 1, 31)).render(SqlDialect::sqlite()),
                 QStringLiteral("'2024-01-31 00:00:00'"));
    }

    void portfolioCondition_data()
    {
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<QString>("onP");
        QTest::addColumn<QString>("onP1");
        // An empty selection gives no text at all, since an empty pair of brackets would be
        // invalid SQL.
        QTest::newRow("none") << QList<int>{} << QString() << QString();
        QTest::newRow("first") << QList<int>{0} << " and (p.TpCNT=1  ) "
                               << " and (p1.TpCNT=1  ) ";
        QTest::newRow("boxes 1 and 4") << QList<int>{1, 4} << " and (p.TpCNT=2  or p.TpCNT=5  ) "
                                       << " and (p1.TpCNT=2  or p1.TpCNT=5  ) ";
        // Terms follow the box index, not the order of ticking: {2, 0, 2} gives TpCNT 1, then 3,
        // with the repeat dropped.
        QTest::newRow("index order, repeats once")
            << QList<int>{2, 0, 2} << " and (p.TpCNT=1  or p.TpCNT=3  ) "
            << " and (p1.TpCNT=1  or p1.TpCNT=3  ) ";
        QTest::newRow("all six") << QList<int>{0, 1, 2, 3, 4, 5}
                                 << " and (p.TpCNT=1  or p.TpCNT=2  or p.TpCNT=3  or p.TpCNT=4 "
                                    " or p.TpCNT=5  or p.TpCNT=6  ) "
                                 << " and (p1.TpCNT=1  or p1.TpCNT=2  or p1.TpCNT=3  or p1.TpCNT=4 "
                                    " or p1.TpCNT=5  or p1.TpCNT=6  ) ";
    }
    void portfolioCondition()
    {
        QFETCH(QList<int>, boxes);
        QFETCH(QString, onP);
        QFETCH(QString, onP1);
        QCOMPARE(WhereCarteiras(boxes).toSqlServer(), onP);
        QCOMPARE(WhereCarteirasAlias(boxes).toSqlServer(), onP1);
        QCOMPARE(WhereCarteiras(boxes).toSqlServer(), onP); // a second call, same text
    }
    void portfolioOutsideTheBoxes()
    {
        // Valid boxes are 0 to 5. One step past either end must throw, not produce a condition on
        // TpCNT 7 or 0.
        QVERIFY_THROWS_EXCEPTION(AppError, WhereCarteiras({6}));
        QVERIFY_THROWS_EXCEPTION(AppError, WhereCarteirasAlias({-1}));
    }

    void groupCondition_data()
    {
        QTest::addColumn<bool>("haGrupos");
        QTest::addColumn<QList<GroupRow>>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("todos");
        // Without a group table the flag is true although no row is ticked.
        QTest::newRow("no group table")
            << false << fixtureGroups(false, false, false, false, false) << QString() << true;
        // Ticking everything appends a term for the empty code, which the partial selections lack.
        // Quotes in codes are doubled: ';-- becomes ''';--' once enclosed.
        QTest::newRow("every group")
            << true << fixtureGroups(true, true, true, true, true)
            << " and (Fornec.Grupo_Empresa='G1'  or Fornec.Grupo_Empresa='G2'  or "
               "Fornec.Grupo_Empresa='G3'  or Fornec.Grupo_Empresa='O''K'  or "
               "Fornec.Grupo_Empresa=''';--'  Or Fornec.Grupo_Empresa='' ) "
            << true;
        QTest::newRow("one unticked")
            << true << fixtureGroups(true, true, false, true, true)
            << " and (Fornec.Grupo_Empresa='G1'  or Fornec.Grupo_Empresa='G2'  or "
               "Fornec.Grupo_Empresa='O''K'  or Fornec.Grupo_Empresa=''';--'  ) "
            << false;
        QTest::newRow("only the quoted code")
            << true << fixtureGroups(false, false, false, true, false)
            << " and (Fornec.Grupo_Empresa='O''K'  ) " << false;
        // No text, yet the flag is false: nothing is restricted, but not every group was chosen.
        QTest::newRow("none ticked")
            << true << fixtureGroups(false, false, false, false, false) << QString() << false;
        // A ticked null code still yields a term, compared with the empty string.
        QTest::newRow("null code ticked")
            << true << QList<GroupRow>{{QString(), true}, {QStringLiteral("G2"), false}}
            << " and (Fornec.Grupo_Empresa=''  ) " << false;
    }
    void groupCondition()
    {
        QFETCH(bool, haGrupos);
        QFETCH(QList<GroupRow>, rows);
        QFETCH(QString, text);
        QFETCH(bool, todos);
        // The flag starts at the opposite of the expected value, so a call that fails to set it is
        // caught.
        bool TodosGrupos = !todos;
        QCOMPARE(WhereGrupos(haGrupos, rows, TodosGrupos).toSqlServer(), text);
        QCOMPARE(TodosGrupos, todos);
        QCOMPARE(WhereGrupos(haGrupos, rows, TodosGrupos).toSqlServer(), text);
        QCOMPARE(TodosGrupos, todos);
    }

    // The SQL Server text, character for character.
    void pinnedStatements_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::addColumn<QList<GroupRow>>("rows");
        QTest::addColumn<QString>("goldenFile");
        QTest::addColumn<bool>("todos");
        const QList<GroupRow> all = fixtureGroups(true, true, true, true, true);
        // The five switches follow the order of the codes in the group conditions above, so this
        // ticks G1 and O'K.
        const QList<GroupRow> some = fixtureGroups(true, false, false, true, false);
        const QList<GroupRow> none = fixtureGroups(false, false, false, false, false);
        QTest::newRow("summary, every group")
            << false << all << "ageing_resumo_todos_grupos.sql" << true;
        QTest::newRow("summary, some groups")
            << false << some << "ageing_resumo_alguns_grupos.sql" << false;
        // No group ticked restricts nothing: the same text as every group.
        QTest::newRow("summary, no group")
            << false << none << "ageing_resumo_todos_grupos.sql" << false;
        // The detail, like the summary, adds no condition when every group is
        // ticked, so that suppliers without a group are not dropped.
        QTest::newRow("detail, every group")
            << true << all << "ageing_detalhe_todos_grupos.sql" << true;
        QTest::newRow("detail, some groups")
            << true << some << "ageing_detalhe_alguns_grupos.sql" << false;
        QTest::newRow("detail, no group")
            << true << none << "ageing_detalhe_todos_grupos.sql" << false;
    }
    void pinnedStatements()
    {
        QFETCH(bool, detail);
        QFETCH(QList<GroupRow>, rows);
        QFETCH(QString, goldenFile);
        QFETCH(bool, todos);
        const AgeingRequest request = pinnedRequest(rows);
        const SqlText sql = detail ? detailStatement(request) : summaryStatement(request);
        TOVALUNE_COMPARE_GOLDEN(sql.toSqlServer().toUtf8(), goldenFile, Golden::Layout::SqlClauses);
        // The flag is checked apart from the text, because all groups and no group share a golden
        // file and differ just here.
        QCOMPARE(TodosGrupos(request.HaGrupos, request.groups), todos);
    }

    // Quoted values pass through the SQLite rewrites untouched; the fixed
    // fragments lose every SQL Server spelling.
    void sqliteRenderingLeavesValuesAlone()
    {
        // The values imitate the SQL Server spellings that the SQLite rendering replaces. G2 stays
        // unticked because a statement with every group ticked carries no group condition, and the
        // quoted code would not appear in it.
        AgeingRequest request =
            pinnedRequest({{QStringLiteral("dbo.+'/'+"), true}, {QStringLiteral("G2"), false}});
        request.firstSupplier = QStringLiteral("x+'/'+datediff (day, as nvarchar) dbo.");
        for (const SqlText& sql : {summaryStatement(request), detailStatement(request)}) {
            const QString text = sql.render(SqlDialect::sqlite());
            // The doubled quotes are the one change allowed in a value.
            QVERIFY(text.contains(QStringLiteral("'x+''/''+datediff (day, as nvarchar) dbo.'")));
            QVERIFY(text.contains(QStringLiteral("Fornec.Grupo_Empresa='dbo.+''/''+'")));
            QVERIFY(!text.contains(QStringLiteral("CONVERT")));
            // Zero would mean that the value was rewritten, two that a fixed fragment kept its SQL
            // Server form.
            QCOMPARE(text.count(QStringLiteral("datediff (day,")), 1); // the quoted one only
            QCOMPARE(text.count(QStringLiteral("nvarchar")), 1);       // the quoted one only
        }
    }

    void invalidReferenceDate()
    {
        // The request is left as constructed, with no reference date set, and both builders must
        // throw before giving any text.
        AgeingRequest request;
        QVERIFY_THROWS_EXCEPTION(AppError, summaryStatement(request));
        QVERIFY_THROWS_EXCEPTION(AppError, detailStatement(request));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAgeingStatements)
#include "test_ageing_statements.moc"
