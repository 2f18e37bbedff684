#pragma once

#include "platform/grid/gridcontent.h"

#include <QColor>
#include <QList>
#include <QString>

class GridModel;
struct GridPrintSettings;

namespace Ageing {

// The report's light blue, RGB(213, 222, 242): the window's background, the
// grids' background and their group headers.
QColor reportColour();

// Point sizes of the report's grids: the result grid and the group list.
inline constexpr double ResultGridPoints = 7;
inline constexpr double GroupListPoints = 8;

// The look of a report grid: cells and headings in Verdana of `points`,
// headings centred and wrapped onto their two lines, group headers in 8 points
// on the light blue, the grid's background the light blue. Editing stays as
// the caller sets it.
void applyGridLook(GridModel& grid, double points);

// The same look on paper: Verdana 7 cells and headings, 8-point group
// headers, light blue headings and group headers.
void applyPrintLook(GridPrintSettings& settings);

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
