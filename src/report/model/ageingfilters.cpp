/*
 * Turns a request's ticked portfolios, ticked groups and supplier range into SQL fragments.
 * WhereCarteiras and WhereCarteirasAlias share one builder and differ only in the table alias.
 * groupCondition runs WhereGrupos and drops its text when every group is ticked.
 */
#include "report/model/ageingfilters.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/recordset.h"
#include "report/model/ageingrequest.h"

#include <algorithm>

namespace Ageing {

namespace {

// Indexes are checked before sorting, so the error names the first bad one in the caller's order,
// counted from 1: index 6 is reported as 7.
SqlText portfolioCondition(const QList<int>& boxes, QStringView alias)
{
    QList<int> sorted = boxes;
    for (int box : sorted)
        if (box < 0 || box >= PortfolioBoxCount)
            throw AppError(AppError::InvalidArgument,
                           QStringLiteral("Não existe a carteira número %1.").arg(box + 1));
    std::sort(sorted.begin(), sorted.end());
    // unique drops only adjacent repeats, so it needs the sort: {2, 0, 2} becomes {0, 2, 2} and
    // then {0, 2}.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    SqlText text;
    int count = 0;
    for (int box : sorted) {
        text.fixed(
            (count == 0 ? QStringLiteral(" and (%1.TpCNT=") : QStringLiteral(" or %1.TpCNT="))
                .arg(alias) +
            QString::number(box + 1) + u' ');
        ++count;
    }
    // The loop opens the parenthesis with its first box, so it is closed only if there was one.
    if (count > 0)
        text.fixed(QStringLiteral(" ) "));
    return text;
}

} // namespace

SqlText codeRange(const QString& column, const QString& first, const QString& last, RangeEnd end)
{
    SqlText sql(column + QStringLiteral(">="));
    sql.literal(first);
    sql.fixed(QStringLiteral(" and ") + column +
              (end == RangeEnd::Included ? QStringLiteral("<=") : QStringLiteral("<")));
    sql.literal(last);
    return sql;
}

SqlText WhereCarteiras(const QList<int>& tickedVisibleBoxes)
{
    return portfolioCondition(tickedVisibleBoxes, u"p");
}

SqlText WhereCarteirasAlias(const QList<int>& tickedVisibleBoxes)
{
    return portfolioCondition(tickedVisibleBoxes, u"p1");
}

SqlText WhereGrupos(bool HaGrupos, const QList<GroupRow>& rows, bool& TodosGrupos)
{
    TodosGrupos = true;
    SqlText text;
    if (!HaGrupos)
        return text;
    int count = 0;
    for (const GroupRow& row : rows) {
        if (!row.ticked) {
            TodosGrupos = false;
            continue;
        }
        text.fixed(count == 0 ? QStringLiteral(" and (Fornec.Grupo_Empresa='")
                              : QStringLiteral(" or Fornec.Grupo_Empresa='"));
        // The fixed pieces around it supply the enclosing quotes.
        text.literalInside(row.code);
        text.fixed(QStringLiteral("' "));
        ++count;
    }
    if (count > 0)
        text.fixed(TodosGrupos ? QStringLiteral(" Or Fornec.Grupo_Empresa='' ) ")
                               : QStringLiteral(" ) "));
    return text;
}

bool TodosGrupos(bool HaGrupos, const QList<GroupRow>& rows)
{
    return !HaGrupos ||
           std::all_of(rows.cbegin(), rows.cend(), [](const GroupRow& row) { return row.ticked; });
}

QList<GroupRow> groupRows(const Recordset& grupos)
{
    QList<GroupRow> rows;
    rows.reserve(grupos.RecordCount());
    for (qsizetype r = 0; r < grupos.RecordCount(); ++r) {
        // A null code cell stands for the empty code.
        rows.append(GroupRow{grupos.textAt(r, 0), grupos.booleanAt(r, 2)});
    }
    return rows;
}

SqlText groupCondition(const AgeingRequest& request)
{
    bool todos = true;
    const SqlText groups = WhereGrupos(request.HaGrupos, request.groups, todos);
    return todos ? SqlText() : groups;
}

} // namespace Ageing
