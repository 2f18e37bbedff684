#pragma once

#include "report/chart/ageingchart.h"

#include <QLocale>
#include <QRectF>
#include <array>

class QPaintDevice;
class QPainter;

// The ageing chart drawn with QPainter on any paint device: the report
// window's panel, an image or an SVG file. Widget-free.
//
// On a white card: the title's first line in bold and its other lines after
// it on a second line; one bar per bucket in the buckets' order, overdue and
// not-yet-due bars in two groups; each bar's amount in the grid's amount
// format above it (below it for a negative total, whose bar goes down from
// the zero line); the captions' two lines under the bars. Texts shrink with
// narrow bars, down to a smallest size; a figure is never cut.
namespace AgeingChartPainter {

void paint(QPainter& painter, const QRectF& rect, const Ageing::AgeingChartData& data,
           const QLocale& locale = QLocale());

// The column of rect that belongs to each bar (its bar, amount and caption)
// as paint() lays it out on device; empty rectangles when there is no data
// or no room.
std::array<QRectF, Ageing::BucketCount> barColumns(const QRectF& rect,
                                                   const Ageing::AgeingChartData& data,
                                                   QPaintDevice* device,
                                                   const QLocale& locale = QLocale());

} // namespace AgeingChartPainter
