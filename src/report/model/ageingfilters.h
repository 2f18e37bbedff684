#pragma once

#include "platform/dataaccess/sqltext.h"

#include <QList>
#include <QString>

class Recordset;

// The portfolio and company-group filters as SQL text. Each text is empty
// when the filter restricts nothing, and otherwise begins with " and (" and
// ends with " ) "; the statements append it unchanged.
namespace Ageing {

struct AgeingRequest;

// Portfolio check boxes: box k (from 0) stands for portfolio number k + 1.
inline constexpr int PortfolioBoxCount = 6;

// Condition on p.TpCNT for the boxes that are visible and ticked (indexes
// 0..5, any order, repeats ignored), e.g. {0, 2} gives
// " and (p.TpCNT=1  or p.TpCNT=3  ) ". No box gives the empty text: every
// portfolio. Throws AppError InvalidArgument for an index outside 0..5.
SqlText WhereCarteiras(const QList<int>& tickedVisibleBoxes);
// The same condition on the summary sub-selects' alias p1.
SqlText WhereCarteirasAlias(const QList<int>& tickedVisibleBoxes);

// The supplier range on a code column, the bounds as literals:
// "<column>>='A' and <column><='Z'", or with the last bound left out
// "<column>>='A' and <column><'Z'". The one spelling of the range for the
// statements and the embedded engine's scan.
enum class RangeEnd
{
    Included,
    Excluded
};
SqlText codeRange(const QString& column, const QString& first, const QString& last,
                  RangeEnd end = RangeEnd::Included);

// One row of the group list, in load order: the code cell (column 0; a null
// cell is the empty code) and whether its tick cell (column 2) holds true
// (false, empty and null are all "not ticked").
struct GroupRow
{
    QString code;
    bool ticked = false;
};

// The group condition on Fornec.Grupo_Empresa, and TodosGrupos: true when
// HaGrupos is false or every row is ticked. Every row ticked: every code and
// then the empty code (" Or Fornec.Grupo_Empresa='' ) "); some: those codes
// alone; none: the empty text (no restriction) with TodosGrupos false. Codes
// enter as literals with their quotes doubled.
SqlText WhereGrupos(bool HaGrupos, const QList<GroupRow>& rows, bool& TodosGrupos);

// TodosGrupos alone, as WhereGrupos sets it: true when HaGrupos is false or
// every row is ticked.
bool TodosGrupos(bool HaGrupos, const QList<GroupRow>& rows);

// The rows of a group recordset (CriarRsGrupos layout: code in field 0, tick
// in field 2), as the group list holds them.
QList<GroupRow> groupRows(const Recordset& grupos);

// The group condition both statements append: WhereGrupos' text, or nothing
// when every group is ticked, so that suppliers without a group are
// reported as well.
SqlText groupCondition(const AgeingRequest& request);

} // namespace Ageing
