#pragma once

#include "platform/grid/gridcontent.h"
#include "report/model/ageingresult.h"

#include <QList>
#include <QVariant>

// The result grid of the report window as the streamed writers see it.
namespace ResultCells {

// The visible columns of the result grid as the report window lays it out.
QList<GridColumn> gridColumns(bool detail);

// A cell's value as the grid holds it: QString, Currency, QDateTime (naive, UTC) or null.
QVariant value(const Ageing::ResultCell& cell);

} // namespace ResultCells
