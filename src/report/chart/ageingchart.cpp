/*
 * Turns the bucket totals of one result into chart bars with amounts, shares and a title, and
 * supplies the hover text and bar colours. A bar's index is its bucket's index throughout, so
 * totals, captions and colours must keep one order.
 */
#include "report/chart/ageingchart.h"

#include "platform/grid/gridformat.h"
#include "report/model/ageingrecordsets.h"
#include "report/model/reporttitle.h"

#include <algorithm>

namespace Ageing {

namespace {

// Oldest overdue first, then the nearest not yet due first (recordset order).
const std::array<QRgb, BucketCount> BarColours{
    0x8e1b1b, 0xc0392b, 0xe0612a, 0xef8f3b, 0xf5bd4f, // V180 ... V30
    0x8fd0dc, 0x55a8cc, 0x2f7fb8, 0x24589a, 0x1b3a70, // NV30 ... NV180
};

} // namespace

AgeingChartData AgeingChartData::fromTotals(const ReportTotals& totals, bool detail,
                                            const QDate& referenceDate, const QLocale& locale)
{
    AgeingChartData data;
    for (int i = 0; i < BucketCount; ++i) {
        ChartBar& bar = data.m_bars[size_t(i)];
        // Points into the shared bucket table, which must outlive the chart data.
        bar.bucket = &buckets()[size_t(i)];
        bar.amount = totals.buckets[size_t(i)];
        data.m_total += bar.amount;
    }
    // Shares need the finished total, hence a second pass.
    for (ChartBar& bar : data.m_bars)
        bar.share = percentOf(bar.amount, data.m_total);
    data.m_title = ReportPrint::pageTitle(!detail, referenceDate, locale);
    // Set even when every amount is zero: a result of zeros still counts as a result.
    data.m_empty = false;
    return data;
}

QString AgeingChartData::barCaption(const AgeingBucket& bucket)
{
    return bucket.captionLine1.toString() + bucket.captionLine2.toString();
}

QString AgeingChartData::barDescription(int bar, const QLocale& locale) const
{
    // The empty check also protects the bucket pointer, which is null until fromTotals fills it.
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

} // namespace Ageing
