/*
 * Turns result cells into grid values and supplies the result grid's columns, with widths taken
 * over by key.
 */
#include "report/output/resultcells.h"

#include "platform/grid/gridmodel.h"
#include "report/output/resultgridlayout.h"

#include <QDateTime>

namespace ResultCells {

QList<GridColumn> gridColumns(bool detail, const QList<GridColumn>& shownColumns)
{
    // A temporary grid without rows, needed only to set up the columns.
    GridModel grid;
    Ageing::setUpResultColumns(grid, detail);
    applyWidths(grid, shownColumns);
    return grid.visibleColumns();
}

void applyWidths(GridModel& grid, const QList<GridColumn>& shownColumns)
{
    for (const GridColumn& shown : shownColumns)
        if (GridModelColumn* column = grid.columns().find(shown.key))
            column->setWidth(shown.width);
}

QVariant value(const Ageing::ResultCell& cell)
{
    using Kind = Ageing::ResultCell::Kind;
    switch (cell.kind) {
    case Kind::Text:
        return cell.text.toString();
    case Kind::Amount:
        return QVariant::fromValue(cell.amount);
    case Kind::Date:
        // Read as UTC, so the local time zone cannot shift the day: 86400000 gives 1970-01-02
        // 00:00.
        return QDateTime::fromMSecsSinceEpoch(cell.msecs, Qt::UTC);
    case Kind::Null:
        break;
    }
    return {};
}

} // namespace ResultCells
