#include "report/core/ageingchart.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridcontent.h"
#include "platform/grid/gridformat.h"
#include "platform/spreadsheet/spreadsheetgrid.h"
#include "report/core/ageingrecordsets.h"
#include "report/core/reportprint.h"

#include <algorithm>

namespace Ageing {

namespace {

const QString ChartSheetName = QStringLiteral("Gráfico");

// Oldest overdue first, then the nearest not yet due first (recordset order).
const std::array<QRgb, BucketCount> BarColours{
    0x8e1b1b, 0xc0392b, 0xe0612a, 0xef8f3b, 0xf5bd4f, // V180 ... V30
    0x8fd0dc, 0x55a8cc, 0x2f7fb8, 0x24589a, 0x1b3a70, // NV30 ... NV180
};

// Rows counting from 0 that are not there give no chart, rather than one
// drawn from another row.
void requireRow(const Recordset& result, qsizetype row)
{
    if (row < 0 || row >= result.RecordCount())
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("O resultado não tem a linha dos totais."));
}

} // namespace

AgeingChartData AgeingChartData::fromResult(const Recordset& result, bool detail,
                                            const QDate& referenceDate, const QLocale& locale)
{
    const qsizetype row =
        detail ? detailTotalRow(result.RecordCount()) : summaryTotalRow(result.RecordCount());
    requireRow(result, row);
    AgeingChartData data;
    for (int i = 0; i < BucketCount; ++i) {
        ChartBar& bar = data.m_bars[size_t(i)];
        bar.bucket = &buckets()[size_t(i)];
        bar.amount = result.currencyAt(row, result.requireField(bar.bucket->field));
        data.m_total += bar.amount;
    }
    for (ChartBar& bar : data.m_bars)
        bar.share = percentOf(bar.amount, data.m_total);
    data.m_title = ReportPrint::pageTitle(!detail, referenceDate, locale);
    data.m_empty = false;
    return data;
}

QString AgeingChartData::barCaption(const AgeingBucket& bucket)
{
    return bucket.captionLine1.toString() + bucket.captionLine2.toString();
}

QString AgeingChartData::barDescription(int bar, const QLocale& locale) const
{
    if (m_empty || bar < 0 || bar >= BucketCount)
        return QString();
    const ChartBar& b = m_bars[size_t(bar)];
    return barCaption(*b.bucket) + u'\n' + QStringLiteral("Valor: ") +
           GridFormat::formatAmount(b.amount, locale) + u'\n' +
           QStringLiteral("Percentagem do total: ") +
           GridFormat::formatNumber(b.share, u"##0.00", locale) + u'%';
}

QColor barColour(int bucketIndex)
{
    return QColor::fromRgb(BarColours[size_t(std::clamp(bucketIndex, 0, BucketCount - 1))]);
}

QList<ColumnChartSheet> workbookCharts(const GridContent& grid, const QString& title)
{
    // The summary is not grouped: its display rows are its data rows.
    if (grid.displayRowCount() != grid.dataRowCount())
        return {};
    const qsizetype totalRow = summaryTotalRow(grid.dataRowCount());
    if (totalRow < 0)
        return {};
    return workbookCharts(grid.visibleColumns(), SpreadsheetGrid::sheetRow(totalRow), title);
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
    const QStringList lines = title.split(QStringLiteral("\r\n"));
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
