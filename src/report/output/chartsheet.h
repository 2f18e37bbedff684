#pragma once

#include "platform/grid/gridcontent.h"
#include "platform/spreadsheet/sheetchart.h"
#include "report/model/reporttotals.h"

#include <QList>
#include <QString>

namespace Ageing {

// The chart sheet of a summary's workbook: a column chart over the TOTAL
// row's ten bucket cells, captioned by their headings. None for a grid that
// does not show the summary layout.
// totals: those the run of the grid's result returned.
QList<ColumnChartSheet> workbookCharts(const GridContent& grid, const ReportTotals& totals,
                                       const QString& title);
// The same for a sheet written row by row: its visible columns, and the sheet
// row (from 0) the TOTAL row went to.
QList<ColumnChartSheet> workbookCharts(const QList<GridColumn>& columns, int totalSheetRow,
                                       const QString& title);

} // namespace Ageing
