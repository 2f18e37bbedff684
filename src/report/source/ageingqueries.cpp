/*
 * Builds the SQL of the two ageing reports, runs them into a sink and loads the list of company
 * groups. Both statements share their joins and conditions, and differ in that the summary has a
 * sub-select per bucket while the detail sorts each document's amount into buckets with Case.
 * runReport chooses between the embedded engine's scan and the statement, feeds the row loop
 * either way and finishes it when there was something to report. The recordset functions run the
 * same path with a sink that holds the rows.
 */
#include "report/source/ageingqueries.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/recordset.h"
#include "report/model/ageingbuckets.h"
#include "report/model/ageingrecordsets.h"
#include "report/model/ageingrequest.h"
#include "report/model/ageingresult.h"
#include "report/rows/ageingrows.h"
#include "report/rows/queryrows.h"
#include "report/source/ageingscan.h"

namespace Ageing {

namespace {

// Ends in INNER JOIN, so JoinFornec must follow directly; the fragments carry their own spaces.
const QString FromAndJoins = QStringLiteral(" FROM            PENDENTE AS p INNER JOIN");
const QString JoinFornec = QStringLiteral(" Fornec ON fornec.CODIGO = p.TERCEIRO ");
// An outer join, so suppliers without a company group stay in the report.
const QString JoinGrupos =
    QStringLiteral(" Left Outer Join Grupos_Empresa as g ON g.Codigo=Fornec.Grupo_Empresa");
// Gives for example FT/1/15. The detail uses it both in the select list and in group by, where SQL
// Server needs the same expression.
const QString DocumentId =
    QStringLiteral("p.TpDoc+'/'+CAST(p.SERIE as nvarchar) + '/' + CAST(p.NNUMDOC as nvarchar)");
// Lines of one supplier must arrive together: DetailRows reuses its grouping key and the sheet
// writer starts its groups on that footing.
const QString OrderBySupplier = QStringLiteral(" Order by p.Terceiro");

// The base conditions of both statements, then the portfolio and the group
// condition.
void appendWhere(SqlText& sql, const AgeingRequest& request)
{
    // The text ends in "and", so the supplier range that follows has to be a condition.
    sql.fixed(QStringLiteral(" WHERE p.TPTERC=1 and "));
    sql.append(
        codeRange(QStringLiteral("p.TERCEIRO"), request.firstSupplier, request.lastSupplier));
    sql.fixed(QStringLiteral(" and p.VLPENESC<>0"));
    sql.fixed(QStringLiteral(" and p.VLTIT=0 "));
    sql.append(WhereCarteiras(request.tickedPortfolioBoxes));
    sql.append(groupCondition(request));
}

// Both sides of a bucket condition, up to and including its end comparison.
void appendCondition(SqlText& sql, const AgeingBucket& b, const QString& dayDiff, QDate date,
                     QStringView end)
{
    // The caller has already written the day difference that this date completes. A two-sided
    // bucket then closes its first comparison, writes the day difference again for the second and
    // ends with the given comparison; a one-sided bucket goes straight to that end.
    sql.date(date);
    if (b.isTwoSided())
        sql.fixed(b.middleComparison.toString() + QStringLiteral(" and ") + dayDiff).date(date);
    sql.fixed(end.toString());
}

} // namespace

SqlText summaryStatement(const AgeingRequest& request)
{
    checkReferenceDate(request.referenceDate);
    const QString dayDiff = dayDifference(u"p1");
    // The sub-select reads the table under its own alias p1, because p belongs to the outer query
    // it is correlated with.
    const QString sumOf = QStringLiteral("(select sum(") + signedAmount(u"p1") +
                          QStringLiteral(") as Valor from Pendente as p1");
    // Each sub-select adds only what the detail would show for the supplier:
    // the documents with VLTIT = 0, besides the portfolio condition.
    const QString correlation =
        QStringLiteral("and p1.TERCEIRO=p.TERCEIRO and p1.TPTERC=1 and p1.VLTIT=0 ");
    // The sub-selects need the portfolio condition in terms of p1; without it they would add up
    // documents of portfolios that the outer query leaves out.
    const SqlText portfolios = WhereCarteirasAlias(request.tickedPortfolioBoxes);

    SqlText sql(QStringLiteral(" select p.Terceiro,Fornec.NOME as Nome,"));
    // The select list has its own bucket order. This is harmless to the reader, which finds the
    // buckets by field name.
    for (int index : selectListOrder()) {
        const AgeingBucket& b = buckets()[size_t(index)];
        // The sum over a supplier with no document in the bucket is null in SQL, hence the
        // coalesce around each sub-select.
        sql.fixed((b.summaryOpening == SubSelectOpening::First ? QStringLiteral(" coalesce(")
                                                               : QStringLiteral(" coalesce (")) +
                  sumOf + QStringLiteral(" where ") + dayDiff);
        appendCondition(sql, b, dayDiff, request.referenceDate, b.summaryEndComparison);
        sql.fixed(correlation);
        sql.append(portfolios);
        sql.fixed(b.summaryClosing.toString());
    }
    sql.fixed(FromAndJoins).fixed(JoinFornec).fixed(JoinGrupos);
    appendWhere(sql, request);
    // The outer query meets a supplier once per pending document; the grouping leaves one row for
    // each, while the amounts come from the sub-selects.
    sql.fixed(QStringLiteral(" group by Fornec.NOME,p.TERCEIRO "));
    sql.fixed(OrderBySupplier);
    return sql;
}

SqlText detailStatement(const AgeingRequest& request)
{
    checkReferenceDate(request.referenceDate);
    const QString dayDiff = dayDifference(u"p");
    // Closes the Case opened in the loop: a document outside the bucket's days counts as 0, so
    // each bucket column has an amount.
    const QString amount =
        QStringLiteral(" (") + signedAmount(u"p") + QStringLiteral(") else 0 end ) as ");

    SqlText sql(QStringLiteral(" select p.Terceiro,Fornec.NOME as Nome, "));
    sql.fixed(QStringLiteral("  ") + DocumentId +
              QStringLiteral(" as IdDoc,p.DataDoc As Data,p.DataVenc ,"));
    const auto& order = selectListOrder();
    for (int i = 0; i < BucketCount; ++i) {
        const AgeingBucket& b = buckets()[size_t(order[size_t(i)])];
        sql.fixed(QStringLiteral(" sum( Case When ") + dayDiff);
        appendCondition(sql, b, dayDiff, request.referenceDate, b.detailEnd);
        // A comma follows all buckets but the last: with ten, positions 0 to 8 get one and
        // position 9 a space.
        sql.fixed(amount + b.detailAlias.toString() +
                  (i + 1 < BucketCount ? QStringLiteral(", ") : QStringLiteral(" ")));
    }
    sql.fixed(FromAndJoins).fixed(JoinFornec).fixed(JoinGrupos);
    appendWhere(sql, request);
    // Pending entries of one supplier with the same document identifier and the same dates are
    // added up into a single line.
    sql.fixed(QStringLiteral(" group by Fornec.NOME,p.TERCEIRO,") + DocumentId +
              QStringLiteral(",p.DataDoc,p.DataVenc "));
    sql.fixed(OrderBySupplier);
    return sql;
}

namespace {

// One run of either report: the embedded engine's scan where it applies, the
// statement otherwise; the row loop finished only when the query had rows
// and the sink did not end the run.
template <typename Rows, typename Scan, typename Read>
std::optional<ReportTotals> runReport(BaseDados& bd, const AgeingRequest& request, ResultSink& sink,
                                      SqlText (*statement)(const AgeingRequest&), Scan scan,
                                      Read read)
{
    // An empty result means either that no rows were found or that the sink ended the run; a
    // caller that must tell them apart has to ask its sink.
    Rows rows(sink);
    if (canScan(bd)) {
        // The scan builds no statement, so the date check that the statement builders make is
        // needed here as well.
        checkReferenceDate(request.referenceDate);
        if (!scan(bd, request, rows))
            return std::nullopt;
    } else {
        // An SQLite database that cannot be scanned goes through the statement too, but its stored
        // amounts are checked first.
        if (bd.engine() == QLatin1String("sqlite"))
            requireStoredAmounts(bd, request);
        // The rows read as the server sends them, a few thousand at a time.
        constexpr qsizetype Batch = 4096;
        // Zero means the query gave nothing, and returning before finish() keeps the closing rows
        // from the sink. Rows that were read but all dropped as zero still lead to finish().
        if (bd.stream(statement(request), Batch,
                      [&](Recordset& query) { return read(query, rows); }) == 0)
            return std::nullopt;
    }
    // Tested before finish() because the sink may stop during the reading, and again after it
    // because it may refuse a closing row.
    if (rows.ended())
        return std::nullopt;
    const ReportTotals totals = rows.finish();
    if (rows.ended())
        return std::nullopt;
    return totals;
}

} // namespace

std::optional<ReportTotals> runSummary(BaseDados& bd, const AgeingRequest& request,
                                       ResultSink& sink)
{
    return runReport<SummaryRows>(
        bd, request, sink, &summaryStatement,
        [](BaseDados& b, const AgeingRequest& r, SummaryRows& rows) {
            return scanSummary(b, r, rows);
        },
        &readSummaryQuery);
}

std::optional<ReportTotals> runDetail(BaseDados& bd, const AgeingRequest& request, ResultSink& sink)
{
    return runReport<DetailRows>(
        bd, request, sink, &detailStatement,
        [](BaseDados& b, const AgeingRequest& r, DetailRows& rows) {
            return scanDetail(b, r, rows);
        },
        &readDetailQuery);
}

HeldResult holdReport(BaseDados& bd, const AgeingRequest& request, bool detail)
{
    // The sink comes from holdRows, so the held result is filled by the same run that streams a
    // report elsewhere.
    return holdRows(detail, [&](ResultSink& sink) {
        return detail ? runDetail(bd, request, sink) : runSummary(bd, request, sink);
    });
}

std::shared_ptr<Recordset> querySummary(BaseDados& bd, const AgeingRequest& request)
{
    return holdReport(bd, request, false).rows;
}

std::shared_ptr<Recordset> queryDetail(BaseDados& bd, const AgeingRequest& request)
{
    return holdReport(bd, request, true).rows;
}

QString noDataMessage()
{
    return QStringLiteral("Não existe informação para as condições solicitadas!");
}

SqlText groupListStatement()
{
    return SqlText(QStringLiteral("Select * from Grupos_Empresa "));
}

std::shared_ptr<Recordset> loadGroupList(BaseDados& bd)
{
    Recordset query = bd.AbrirRecordset(groupListStatement());
    // An empty table gives a null pointer, not an empty recordset, so callers must test for it.
    if (query.RecordCount() <= 0)
        return nullptr;
    const int qCodigo = query.requireField(u"Codigo");
    const int qDescricao = query.requireField(u"Descricao");
    auto rs = std::make_shared<Recordset>(CriarRsGrupos());
    for (; !query.Eof(); query.MoveNext()) {
        const qsizetype r = query.currentRow();
        const qsizetype row = rs->appendRow();
        // Source columns are found by name, while the target fields go by position and so depend
        // on the field order of CriarRsGrupos. The third field starts as true for every group.
        rs->setValueAt(row, 0, query.valueAt(r, qCodigo));
        rs->setValueAt(row, 1, query.valueAt(r, qDescricao));
        rs->setValueAt(row, 2, true);
    }
    // Puts the cursor on the first record, so the caller can read from the start after the
    // appends.
    rs->MoveFirst();
    return rs;
}

} // namespace Ageing
