/*
 * Draws the ageing chart in two stages: layOut works out fonts, texts and rectangles, and the
 * paint functions then draw from that Layout without measuring again. barColumns runs the same
 * layout without drawing, so its rectangles match the painted columns when rect, data, device and
 * locale are the same. Without a result, or without enough room for a plot, just the frame and
 * titles are drawn and the column rectangles are empty.
 */
#include "report/chart/ageingchartpainter.h"

#include "platform/grid/gridformat.h"
#include "report/model/reporttitle.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace AgeingChartPainter {

namespace {

using Ageing::AgeingChartData;
using Ageing::BucketCount;

const QString FontFamily = QStringLiteral("Verdana");
// Smallest text, in pixels of the device, below which texts no longer shrink.
constexpr double SmallestText = 6;

// The size is kept at 1 pixel or more because QFont does not accept a pixel size of zero or less.
QFont chartFont(double pixels, bool bold = false)
{
    QFont font(FontFamily);
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setBold(bold);
    return font;
}

// The largest font up to `pixels` in which every text fits `width`.
QFont fittedFont(double pixels, const QStringList& texts, double width, QPaintDevice* device)
{
    QFont font = chartFont(pixels);
    // Shrinks one pixel at a time and stops at SmallestText even if a text is still too wide, so a
    // caller that needs a real fit has to measure again. Widths are measured for the target
    // device, since metrics can differ between screen and printer.
    while (font.pixelSize() > SmallestText) {
        const QFontMetricsF metrics(font, device);
        const bool fits = std::all_of(texts.begin(), texts.end(), [&](const QString& t) {
            return metrics.horizontalAdvance(t) <= width;
        });
        if (fits)
            break;
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

// The result of layOut, in the coordinates of the rectangle passed in. The title fields are filled
// in every case; zeroY, bars and columns hold usable values only when hasPlot is true.
struct Layout
{
    QFont titleFont;
    QFont subtitleFont;
    QFont amountFont;
    QFont captionFont;
    QString titleLine;
    QString subtitleLine;
    QRectF titleRect;
    QRectF subtitleRect;
    double plotTop = 0;
    double plotBottom = 0;
    double zeroY = 0;
    double amountHeight = 0;
    double captionTop = 0;
    double captionLineHeight = 0;
    int captionLines = 1; // lines of each bar's own caption text
    QRectF overdueLabel;  // under each group: the captions' common first line
    QRectF notYetDueLabel;
    std::array<QString, BucketCount> amounts;
    std::array<QRectF, BucketCount> bars;
    std::array<QRectF, BucketCount> columns;
    bool hasPlot = false;
};

// Ten slots, with a gap of half a slot between the overdue and the
// not-yet-due groups.
double slotWidth(const QRectF& inner)
{
    // The extra half slot is the gap between the groups. An inner width of 1050 gives slots of
    // 100: bar 4 starts at 400 from the left edge and bar 5 at 550 instead of 500.
    return inner.width() / (BucketCount + 0.5);
}

double slotLeft(const QRectF& inner, int i)
{
    const double slot = slotWidth(inner);
    return inner.left() + slot * i + (i >= BucketCount / 2 ? slot * 0.5 : 0);
}

void layOutTitles(Layout& l, const QRectF& inner, const AgeingChartData& data, double h,
                  QPaintDevice* device)
{
    QStringList lines = ReportPrint::titleLines(data.title());
    l.titleLine = lines.value(0);
    lines.removeFirst();
    // The lines after the first are run together with no separator; trimming affects just the two
    // ends.
    l.subtitleLine = lines.join(QString()).trimmed();
    // Text sizes follow the chart's height within fixed limits: a height of 300 gives an 18 pixel
    // title and a 13.5 pixel subtitle, rounded to 14.
    l.titleFont = chartFont(std::clamp(h * 0.06, 10.0, 22.0), true);
    l.subtitleFont = chartFont(std::clamp(h * 0.045, 8.0, 16.0));
    const double titleHeight = QFontMetricsF(l.titleFont, device).height();
    const double subtitleHeight = QFontMetricsF(l.subtitleFont, device).height();
    l.titleRect = QRectF(inner.left(), inner.top(), inner.width(), titleHeight);
    l.subtitleRect = QRectF(inner.left(), l.titleRect.bottom(), inner.width(), subtitleHeight);
}

// The amounts' texts and the fonts of the amounts and captions, fitted to
// bars of one slot.
void layOutBarTexts(Layout& l, const AgeingChartData& data, double slot, double h,
                    QPaintDevice* device, const QLocale& locale)
{
    QStringList captionTexts;
    QStringList captionWords;
    QStringList amountTexts;
    for (int i = 0; i < BucketCount; ++i) {
        const Ageing::ChartBar& bar = data.bars()[size_t(i)];
        // Dereferences the bucket pointers, so this must run only for data that holds a result;
        // layOut returns earlier otherwise.
        captionTexts << bar.bucket->captionLine2.toString();
        captionWords << bar.bucket->captionLine2.toString().split(u' ');
        l.amounts[size_t(i)] = GridFormat::formatAmount(bar.amount, locale);
        amountTexts << l.amounts[size_t(i)];
    }
    const double textPixels = std::clamp(h * 0.045, 8.0, 16.0);
    // A bar's caption goes on one line, or word by word on two when the
    // bars are too narrow for it even in the smallest text.
    l.captionFont = fittedFont(textPixels, captionTexts, slot * 0.96, device);
    const QFontMetricsF captionMetrics(l.captionFont, device);
    // fittedFont may have stopped at its smallest size with a caption still too wide. Fitting the
    // single words instead can allow a larger font again, and the second line is then reserved in
    // captionLines.
    for (const QString& text : std::as_const(captionTexts))
        if (captionMetrics.horizontalAdvance(text) > slot * 0.96) {
            l.captionFont = fittedFont(textPixels, captionWords, slot * 0.96, device);
            l.captionLines = 2;
            break;
        }
    l.amountFont = fittedFont(textPixels, amountTexts, slot * 0.96, device);
    l.captionLineHeight = QFontMetricsF(l.captionFont, device).height();
    l.amountHeight = QFontMetricsF(l.amountFont, device).height();
}

// The group labels, the captions and the plot between the subtitle and them,
// the bars scaled from the lowest (at most 0) to the highest (at least 0) amount.
void layOutPlot(Layout& l, const AgeingChartData& data, const QRectF& inner, double pad)
{
    const double slot = slotWidth(inner);
    // Starting both at zero keeps the zero line inside the plot even when all amounts have the
    // same sign.
    double high = 0;
    double low = 0;
    for (const Ageing::ChartBar& bar : data.bars()) {
        high = std::max(high, bar.amount.toDouble());
        low = std::min(low, bar.amount.toDouble());
    }
    // Space is taken from the bottom upwards: group labels, then captions, then half a pad, then a
    // row for amounts below the bars if an amount is negative. The plot gets what remains under
    // the subtitle and the top row of amounts.
    const double groupLabelTop = inner.bottom() - l.captionLineHeight;
    l.overdueLabel =
        QRectF(slotLeft(inner, 0), groupLabelTop, slot * BucketCount / 2, l.captionLineHeight);
    l.notYetDueLabel = QRectF(slotLeft(inner, BucketCount / 2), groupLabelTop,
                              slot * BucketCount / 2, l.captionLineHeight);
    l.captionTop = groupLabelTop - l.captionLines * l.captionLineHeight;
    l.plotTop = l.subtitleRect.bottom() + pad + l.amountHeight;
    l.plotBottom = l.captionTop - pad / 2 - (low < 0 ? l.amountHeight : 0);
    const double plotHeight = l.plotBottom - l.plotTop;
    // Too small to draw in: leaving hasPlot false makes paint skip the bars and barColumns return
    // empty rectangles.
    if (plotHeight < 2 || slot < 2)
        return;
    l.hasPlot = true;

    const double span = high - low;
    // With amounts from -100 to 300, plotTop 50 and plotHeight 200, zeroY is 50 + 300 / 400 * 200
    // = 200 and one unit is 0.5 pixels. The bar for 300 runs from 50 to 200, the one for -100 from
    // 200 to 250. If all amounts are zero the span is zero, so the division is avoided and flat
    // bars sit on the plot's bottom.
    l.zeroY = span > 0 ? l.plotTop + high / span * plotHeight : l.plotBottom;
    const double perUnit = span > 0 ? plotHeight / span : 0;
    const double barWidth = slot * 0.72;
    for (int i = 0; i < BucketCount; ++i) {
        const double left = slotLeft(inner, i);
        const double value = data.bars()[size_t(i)].amount.toDouble();
        // A negative bar hangs from the zero line, so its height stays positive and its bottom is
        // the end where the amount goes.
        const double top = value >= 0 ? l.zeroY - value * perUnit : l.zeroY;
        const double height = std::abs(value) * perUnit;
        l.bars[size_t(i)] = QRectF(left + (slot - barWidth) / 2, top, barWidth, height);
        // The column covers the full slot from the amount row above the plot down to the group
        // label, so it is taller and wider than its bar.
        l.columns[size_t(i)] = QRectF(left, l.plotTop - l.amountHeight, slot,
                                      inner.bottom() - l.plotTop + l.amountHeight);
    }
}

Layout layOut(const QRectF& rect, const AgeingChartData& data, QPaintDevice* device,
              const QLocale& locale)
{
    Layout l;
    const double h = rect.height();
    const double pad = std::max(4.0, h * 0.025);
    const QRectF inner = rect.adjusted(pad, pad, -pad, -pad);
    // The order matters: layOutPlot reads the subtitle's rectangle set here and the caption and
    // amount heights set by layOutBarTexts.
    layOutTitles(l, inner, data, h, device);
    if (data.isEmpty())
        return l;
    layOutBarTexts(l, data, slotWidth(inner), h, device, locale);
    layOutPlot(l, data, inner, pad);
    return l;
}

const QColor Ink(0x20, 0x20, 0x20);

// One bar with its amount above it (below, when negative) and its caption.
void paintBar(QPainter& painter, const Layout& l, const AgeingChartData& data, int i)
{
    const QRectF& bar = l.bars[size_t(i)];
    const QRectF& column = l.columns[size_t(i)];
    const Ageing::ChartBar& b = data.bars()[size_t(i)];
    const QColor colour = Ageing::barColour(i);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRect(bar);

    // Figures are never clipped: a text wider than its column runs over.
    const bool below = b.amount.toDouble() < 0;
    // Three columns wide and centred on the bar's own, so an amount wider than its column spreads
    // evenly to both sides.
    const QRectF amountRect(column.left() - column.width(),
                            below ? bar.bottom() : bar.top() - l.amountHeight, column.width() * 3,
                            l.amountHeight);
    painter.setPen(Ink);
    painter.setFont(l.amountFont);
    painter.drawText(amountRect,
                     Qt::AlignHCenter | (below ? Qt::AlignTop : Qt::AlignBottom) |
                         Qt::TextSingleLine | Qt::TextDontClip,
                     l.amounts[size_t(i)]);

    painter.setFont(l.captionFont);
    const QRectF caption(column.left(), l.captionTop, column.width(),
                         l.captionLines * l.captionLineHeight);
    // Word wrap is used just when layOutBarTexts reserved two lines; otherwise the caption is
    // forced onto one.
    painter.drawText(caption,
                     Qt::AlignHCenter | Qt::AlignTop |
                         (l.captionLines > 1 ? Qt::TextWordWrap : Qt::TextSingleLine) |
                         Qt::TextDontClip,
                     b.bucket->captionLine2.toString());
}

// The bars, the groups' labels under them and the zero line.
void paintPlot(QPainter& painter, const Layout& l, const AgeingChartData& data)
{
    for (int i = 0; i < BucketCount; ++i)
        paintBar(painter, l, data, i);
    // The first caption line is the same for every bar of a group.
    QFont groupFont = l.captionFont;
    groupFont.setBold(true);
    painter.setFont(groupFont);
    // The first and last bars lend their group the label text and the colour, which is the darkest
    // of each group.
    for (const auto& [label, index] :
         {std::pair{l.overdueLabel, 0}, std::pair{l.notYetDueLabel, BucketCount - 1}}) {
        painter.setPen(Ageing::barColour(index));
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         data.bars()[size_t(index)].bucket->captionLine1.trimmed().toString());
    }
    // Drawn after the bars so that it stays visible over their edges; it also crosses the gap
    // between the groups.
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.drawLine(QPointF(l.columns.front().left(), l.zeroY),
                     QPointF(l.columns.back().right(), l.zeroY));
}

} // namespace

void paint(QPainter& painter, const QRectF& rect, const AgeingChartData& data,
           const QLocale& locale)
{
    // Measured on the painter's own device so that the fitted fonts match what is drawn.
    const Layout l = layOut(rect, data, painter.device(), locale);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(QColor(0xb0, 0xb8, 0xc8), 1));
    painter.setBrush(Qt::white);
    // The half pixel inset keeps the one pixel border wholly inside rect.
    painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));

    painter.setPen(Ink);
    painter.setFont(l.titleFont);
    painter.drawText(l.titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     l.titleLine);
    painter.setFont(l.subtitleFont);
    painter.drawText(l.subtitleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     l.subtitleLine);
    if (l.hasPlot)
        paintPlot(painter, l, data);
    painter.restore();
}

std::array<QRectF, Ageing::BucketCount> barColumns(const QRectF& rect, const AgeingChartData& data,
                                                   QPaintDevice* device, const QLocale& locale)
{
    const Layout l = layOut(rect, data, device, locale);
    // On a plot that was not laid out the columns are all empty, so no point falls inside one.
    return l.hasPlot ? l.columns : std::array<QRectF, BucketCount>{};
}

} // namespace AgeingChartPainter
