#include "report/output/resultcells.h"

#include "platform/grid/gridmodel.h"
#include "report/output/resultgridlayout.h"

#include <QDateTime>

namespace ResultCells {

QList<GridColumn> gridColumns(bool detail)
{
    GridModel grid;
    Ageing::setUpResultColumns(grid, detail);
    return grid.visibleColumns();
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
        return QDateTime::fromMSecsSinceEpoch(cell.msecs, Qt::UTC);
    case Kind::Null:
        break;
    }
    return {};
}

} // namespace ResultCells
