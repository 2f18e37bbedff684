#pragma once

#include "platform/grid/gridcontent.h"
#include "report/model/ageingresult.h"

#include <QList>
#include <QVariant>

class GridModel;

// The result grid of the report window as the streamed writers see it.
namespace ResultCells {

// The visible columns of the result grid as the report window lays it out;
// a column of the same key in shownColumns gives its width (the user may
// have widened it in the window).
QList<GridColumn> gridColumns(bool detail, const QList<GridColumn>& shownColumns = {});
// The same widths given to a grid's columns.
void applyWidths(GridModel& grid, const QList<GridColumn>& shownColumns);

// A cell's value as the grid holds it: QString, Currency, QDateTime (naive, UTC) or null.
QVariant value(const Ageing::ResultCell& cell);

} // namespace ResultCells
