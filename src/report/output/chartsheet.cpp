#include "report/output/chartsheet.h"

#include "platform/grid/gridformat.h"
#include "platform/spreadsheet/spreadsheetgrid.h"
#include "report/chart/ageingchart.h"
#include "report/model/ageingrecordsets.h"
#include "report/model/reporttitle.h"

namespace Ageing {

namespace {

const QString ChartSheetName = QStringLiteral("Gráfico");

} // namespace

QList<ColumnChartSheet> workbookCharts(const GridContent& grid, const ReportTotals& totals,
                                       const QString& title)
{
    // The summary is not grouped: its display rows are its data rows.
    if (grid.displayRowCount() != grid.dataRowCount())
        return {};
    if (totals.row < 0 || totals.row >= grid.dataRowCount())
        return {};
    return workbookCharts(grid.visibleColumns(), SpreadsheetGrid::sheetRow(totals.row), title);
}

QList<ColumnChartSheet> workbookCharts(const QList<GridColumn>& columns, int totalSheetRow,
                                       const QString& title)
{
    auto columnOf = [&](QStringView key) {
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].key.compare(key, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    // The summary layout: a Total column, and the ten buckets side by side
    // in their order.
    const int first = columnOf(buckets().front().field);
    if (columnOf(Total.field) < 0 || first < 0)
        return {};
    for (int i = 0; i < BucketCount; ++i)
        if (columnOf(buckets()[size_t(i)].field) != first + i)
            return {};

    ColumnChartSheet chart;
    chart.sheetName = ChartSheetName;
    // One line, the lines' own leading blanks between them: a line break in a
    // chart title is not shown alike by every spreadsheet program.
    const QStringList lines = ReportPrint::titleLines(title);
    chart.title = lines.join(QString());
    chart.seriesName = lines.value(0);
    const int row = totalSheetRow;
    chart.values = {row, first, row, first + BucketCount - 1};
    chart.categories = {SpreadsheetGrid::HeadingRow, first, SpreadsheetGrid::HeadingRow,
                        first + BucketCount - 1};
    for (int i = 0; i < BucketCount; ++i)
        chart.pointColours << (barColour(i).rgb() & 0xFFFFFFu);
    chart.labelNumberFormat = SpreadsheetGrid::numberFormat(GridFormat::AmountPattern);
    return {chart};
}

} // namespace Ageing
