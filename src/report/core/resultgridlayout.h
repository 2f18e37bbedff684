#pragma once

#include "platform/grid/gridcontent.h"

#include <QList>
#include <QString>

class GridModel;

namespace Ageing {

// The result grid's columns, left to right: the summary's 15, or the
// detail's 16 with Terc, Fornec and NomeFornec hidden (the supplier shows in
// the group header instead).
QList<GridColumn> resultGridColumns(bool detalhe);

// Adds the layout's columns to a grid whose column set was just reset and
// whose data source is the result: captions, types, widths, formats, hidden
// columns, and for the detail the grouping on Terc with the totals line's
// group last whatever the supplier codes. Returns the widths of the visible
// columns as the grid reads them back, rounded to whole twips and added up.
// The report window and the command-line tool lay the grid out through it.
int setUpResultColumns(GridModel& grid, bool detalhe);

} // namespace Ageing
