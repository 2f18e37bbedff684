#pragma once

#include "platform/dataaccess/currency.h"
#include "report/model/ageingbuckets.h"
#include "report/model/reporttotals.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <array>

namespace Ageing {

// One bar of the ageing chart: a bucket's total and its share of the ten
// buckets' sum.
struct ChartBar
{
    const AgeingBucket* bucket = nullptr;
    Currency amount;
    Currency share; // percent, two decimals, as the summary's "%" row has it
};

// What the ageing chart shows: the ten bucket totals of one result, in the
// buckets' order, and the title of the printed pages for that result.
class AgeingChartData
{
public:
    AgeingChartData() = default; // no result: nothing to draw

    // The totals a run of the summary or the detail returned.
    static AgeingChartData fromTotals(const ReportTotals& totals, bool detail,
                                      const QDate& referenceDate,
                                      const QLocale& locale = QLocale());

    bool isEmpty() const { return m_empty; }
    const std::array<ChartBar, BucketCount>& bars() const { return m_bars; }
    // The ten buckets added up.
    Currency total() const { return m_total; }
    // The printed pages' three lines, CR LF between them.
    const QString& title() const { return m_title; }

    // "Vencido >180 dias": the caption's two lines on one.
    static QString barCaption(const AgeingBucket& bucket);
    // The caption, the amount and the share, one a line, for a hover text.
    QString barDescription(int bar, const QLocale& locale = QLocale()) const;

private:
    std::array<ChartBar, BucketCount> m_bars{};
    Currency m_total;
    QString m_title;
    bool m_empty = true;
};

// Fill colour of a bar: overdue in warm colours, darker the older; not yet
// due in cool ones, darker the later.
QColor barColour(int bucketIndex);

} // namespace Ageing
