/*
 * Divides a grid's rows into paper pages measured in twips, then paints, searches or extracts the
 * text of one page at a time. The constructor does the measuring once and in a fixed order: paper,
 * column widths and type scale, fonts and row heights, body height, page breaks, each step reading
 * what the earlier ones stored. The const methods then look pages up by their first row. Painting
 * goes through a PageCanvas and takes its rows from a PageRows bundle gathered beforehand.
 * matchRects repeats the geometry of the paint methods, so a change to the order or height of
 * bands must be made in both.
 */
#include "platform/viewer/gridpagelayout.h"

#include "platform/grid/gridformat.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// There are 1440 twips to an inch of 25.4 mm, so a sheet 210 mm wide is about 11906 twips wide.
constexpr double TwipsPerMillimetre = 1440.0 / 25.4;
constexpr double TwipsPerPoint = 20.0;
// Room between a cell's text and its edges, at the type's full size.
constexpr double CellPaddingX = 40;
constexpr double CellPaddingY = 20;

// Empty text gives one empty line, not an empty list, so a column without a caption still counts
// as one heading line.
QStringList splitLines(const QString& text)
{
    // The two-character break stands first in the pattern. Were \r tried before it, "\r\n" would
    // count as two breaks with an empty line between them.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineBreak);
}

// Gives a size in points however the font was specified, with 8 points as the last resort when it
// has neither size.
double pointSize(const QFont& font)
{
    // QFont reports a point size of -1 when it was sized in pixels. In that case 16 pixels become
    // 16 * 0.75 = 12 points.
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    // A font given in pixels is taken at 96 dpi.
    return font.pixelSize() > 0 ? font.pixelSize() * 0.75 : 8.0;
}

// The font sized in twips: device-independent metrics and page breaks.
QFont twipsFont(const QFont& font, double scale)
{
    QFont result = font;
    // One font pixel stands for one twip: 9 points at scale 0.5 give 9 * 20 * 0.5 = 90.
    // setPixelSize takes whole numbers above zero, hence the rounding and the lower bound of 1.
    result.setPixelSize(std::max(1, int(std::lround(pointSize(font) * TwipsPerPoint * scale))));
    // Hinting would fit glyphs to a device's pixels and change their advances, and line and page
    // breaks would then depend on the device.
    result.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning a text's advance is the sum of its characters', the
    // same wherever the page is painted.
    result.setKerning(false);
    return result;
}

// Text leaves the switch through break and takes the left alignment at the end, as would a value
// outside the listed cases.
Qt::Alignment cellAlignment(GridColumnType type)
{
    switch (type) {
    case GridColumnType::Currency:
        return Qt::AlignRight | Qt::AlignVCenter;
    case GridColumnType::Date:
    case GridColumnType::Boolean:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case GridColumnType::Text:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The painter's canvas: the screen, a printer, QPdfWriter.
class PainterCanvas final : public PageCanvas
{
public:
    PainterCanvas(QPainter& painter, const GridPageLayout& layout)
        : m_painter(painter), m_layout(layout)
    {
    }

    void fillRect(const QRectF& rect, const QColor& color) override
    {
        m_painter.fillRect(rect, color);
    }
    void drawLine(const QPointF& from, const QPointF& to, const QColor& color,
                  double width) override
    {
        setPen(color, width);
        m_painter.drawLine(from, to);
    }
    void drawRect(const QRectF& rect, const QColor& color, double width) override
    {
        setPen(color, width);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(rect);
    }
    void drawText(Face face, const QPointF& origin, const QString& text, double xScale) override
    {
        // The font is set again only when the face changes. This holds as long as nothing else
        // sets the painter's font while the canvas is in use.
        if (m_face != int(face)) {
            m_painter.setFont(m_layout.font(face));
            m_face = int(face);
        }
        // QPainter draws text in the pen's colour, and the rules drawn before may have left
        // another one.
        setPen(Qt::black, 0);
        if (xScale == 1) {
            m_painter.drawText(origin, text);
            return;
        }
        // Font and pen are set before save, so restore brings the same ones back and the cached
        // face and pen still describe the painter.
        m_painter.save();
        // Moving to the origin before scaling keeps the text's left end and baseline in place.
        // Only the horizontal axis is then narrowed.
        m_painter.translate(origin);
        m_painter.scale(xScale, 1.0);
        m_painter.drawText(QPointF(0, 0), text);
        m_painter.restore();
    }
    // The unnamed argument is the width available to the text. It is not needed here, since the
    // text is measured in full.
    double advance(Face face, const QString& text, double) override
    {
        return m_layout.metrics(face).horizontalAdvance(text);
    }
    QString elidedText(Face face, const QString& text, double width) override
    {
        return m_layout.metrics(face).elidedText(text, Qt::ElideRight, width);
    }

private:
    // Skips the painter call when the pen would not change, as with the many grid lines of one
    // colour and width. m_penSet forces the first call through, when the cached values do not yet
    // describe the painter.
    void setPen(const QColor& color, double width)
    {
        if (m_penSet && m_penColor == color && m_penWidth == width)
            return;
        m_painter.setPen(QPen(color, width));
        m_penSet = true;
        m_penColor = color;
        m_penWidth = width;
    }

    QPainter& m_painter;
    const GridPageLayout& m_layout;
    // No face has the value -1, so the first text drawn sets the font.
    int m_face = -1;
    bool m_penSet = false;
    QColor m_penColor;
    double m_penWidth = 0;
};

} // namespace

GridPageLayout::GridPageLayout(const GridContent& content, GridPrintSettings settings)
    : m_content(content), m_settings(std::move(settings))
{
    // The whole sheet is taken, margins included, because the margins are subtracted by hand
    // wherever a band is placed.
    const QRectF paperMm = m_settings.pageLayout().fullRect(QPageLayout::Millimeter);
    m_paper = QSizeF(paperMm.width() * TwipsPerMillimetre, paperMm.height() * TwipsPerMillimetre);
    m_columns = m_content.visibleColumns();
    // Must run before measureBands, which reads the type scale and the caption lines set here.
    fitColumns();
    measureBands();

    const QMarginsF& margins = m_settings.margins;
    // An empty title must give no lines at all; splitLines would return one empty line, which
    // would take height from the rows.
    m_headerLines =
        m_settings.headerText.isEmpty() ? QStringList() : splitLines(m_settings.headerText);
    const double headerHeight = m_headerLines.size() * m_header.lineHeight;
    const double footerHeight = m_settings.footerText.isEmpty() ? 0 : m_footer.lineHeight;
    // What remains for rows once everything repeated on a page is taken off. It can fall to zero
    // or below with large margins; paginate then still puts at least one row on each page.
    m_bodyHeight = m_paper.height() - margins.top() - headerHeight - m_settings.headerGap -
                   m_headingHeight - m_settings.footerGap - footerHeight - margins.bottom();
    // Comes last because it needs the body height and both row heights.
    paginate();
}

// The columns' widths on the page and the scale of the type.
void GridPageLayout::fitColumns()
{
    // An amount column is at least as wide as its widest value, measured at
    // the type's full size; the columns and the type then scale together to
    // the page, so no amount is cut.
    const QFontMetricsF fullSize(twipsFont(m_settings.cellFont, 1.0));
    QList<double> widths;
    double gridWidth = 0;
    for (int c = 0; c < m_columns.size(); ++c) {
        const GridColumn& column = m_columns[c];
        // A negative column width counts as zero, so it cannot reduce the sum the scale is derived
        // from.
        double width = std::max(0.0, column.width);
        if (column.type == GridColumnType::Currency) {
            const QStringList widest = m_content.widestTexts(c);
            for (const QString& text : widest) {
                // A little to spare for the rounding of the scaled type.
                const double advance = fullSize.horizontalAdvance(text) * 1.01;
                // A value 1000 twips wide needs 1000 * 1.01 + 80 + 10 = 1100 twips. A column
                // already wider keeps its own width.
                width = std::max(width, advance + 2 * CellPaddingX + 10);
            }
        }
        widths.append(width);
        gridWidth += width;
        m_captionLines.append(splitLines(column.caption));
    }
    const QMarginsF& margins = m_settings.margins;
    // The lower bound of 1 keeps the scale positive when the side margins take up the whole sheet.
    const double printableWidth = std::max(1.0, m_paper.width() - margins.left() - margins.right());
    // Columns adding up to 12000 twips on 9000 printable ones give a scale of 0.75. Columns
    // without any width leave it at 1, which avoids a division by zero.
    m_columnScale = gridWidth > 0 ? printableWidth / gridWidth : 1.0;
    // Type shrinks with the columns but is not enlarged with them: at a column scale of 1.5 the
    // columns widen and the type stays at full size.
    m_typeScale = std::min(1.0, m_columnScale);
    for (double width : std::as_const(widths))
        m_columnWidths.append(width * m_columnScale);
    m_tableWidth = gridWidth > 0 ? printableWidth : 0;
}

// The fonts and line heights of each band, in the scaled type for the table.
void GridPageLayout::measureBands()
{
    // Metrics are taken from the font already sized in twips, so line height and ascent come out
    // in page units and need no conversion.
    auto band = [](const QFont& font, double scale) {
        Band b;
        b.font = twipsFont(font, scale);
        const QFontMetricsF metrics(b.font);
        b.lineHeight = metrics.height();
        b.ascent = metrics.ascent();
        return b;
    };
    // Title and footer lie outside the table and keep their full size; the three table fonts
    // follow the type scale.
    m_header = band(m_settings.headerStyle.font, 1.0);
    m_footer = band(m_settings.footerStyle.font, 1.0);
    m_cell = band(m_settings.cellFont, m_typeScale);
    m_heading = band(m_settings.headingFont, m_typeScale);
    m_group = band(m_settings.groupHeaderFont, m_typeScale);
    // The order of the entries must agree with the values of PageCanvas::Face, because metrics()
    // uses the face as an index. The array is built with all its entries at once since
    // QFontMetricsF has no default constructor.
    m_metrics = std::make_shared<const std::array<QFontMetricsF, PageCanvas::FaceCount>>(
        std::array<QFontMetricsF, PageCanvas::FaceCount>{
            QFontMetricsF(m_header.font), QFontMetricsF(m_footer.font),
            QFontMetricsF(m_heading.font), QFontMetricsF(m_group.font),
            QFontMetricsF(m_cell.font)});

    m_paddingX = CellPaddingX * m_typeScale;
    m_paddingY = CellPaddingY * m_typeScale;
    // The caption with the most lines sets the height for all headings. With captions of one and
    // three lines the band is three line heights plus the padding above and below.
    qsizetype headingLines = 1;
    for (const QStringList& lines : std::as_const(m_captionLines))
        headingLines = std::max(headingLines, lines.size());
    m_headingHeight = headingLines * m_heading.lineHeight + 2 * m_paddingY;
    m_dataRowHeight = m_cell.lineHeight + 2 * m_paddingY;
    m_groupRowHeight = m_group.lineHeight + 2 * m_paddingY;
}

// Fills two parallel lists with one entry per page: the page's first row, and the header row to
// repeat at its top or -1. Page 0 is entered beforehand, so a grid without rows still has one
// page.
void GridPageLayout::paginate()
{
    // A page takes rows while they fit; a group header never ends a page when
    // its first row would go to the next one. A page that begins inside a
    // group starts with the group's header repeated.
    m_pageStarts.assign(1, 0);
    m_continuedGroups.assign(1, -1);
    const qsizetype rows = m_content.displayRowCount();
    double used = 0;
    qsizetype group = -1; // header row of the group being laid out
    // Looking one row ahead lets each row be asked once whether it is a header, and tells a header
    // whether a data row follows it.
    bool nextIsHeader = rows > 0 && m_content.isGroupHeader(0);
    for (qsizetype row = 0; row < rows; ++row) {
        const bool isHeader = nextIsHeader;
        nextIsHeader = row + 1 < rows && m_content.isGroupHeader(row + 1);
        if (isHeader)
            group = row;
        const double height = isHeader ? m_groupRowHeight : m_dataRowHeight;
        double needed = height;
        // A header asks for room for its first data row as well, though only its own height is
        // added to used. A header followed directly by another header, or by nothing, asks for its
        // own height alone.
        if (isHeader && row + 1 < rows && !nextIsHeader)
            needed += m_dataRowHeight;
        // The test for used > 0 lets a row taller than the body onto an empty page; without it the
        // break would leave that page with no rows.
        if (used > 0 && used + needed > m_bodyHeight) {
            // A page that opens with a group's own header repeats nothing. Before the first header
            // group is still -1, so ungrouped rows get no repeated header either.
            const qsizetype continued = isHeader ? -1 : group;
            m_pageStarts.push_back(row);
            m_continuedGroups.push_back(continued);
            // The repeated header takes room on the new page. With a body of 1000, headers of 240
            // and rows of 200, a header and three rows use 840; the fourth would reach 1040, so it
            // goes to the next page, which starts with 240 used.
            used = continued >= 0 ? m_groupRowHeight : 0;
        }
        used += height;
    }
}

qsizetype GridPageLayout::continuedGroup(int page) const
{
    return m_continuedGroups.at(size_t(page));
}

// An empty string means that the page repeats no header; paintRows tests for exactly that.
QString GridPageLayout::continuedGroupText(int page) const
{
    const qsizetype header = continuedGroup(page);
    return header < 0 ? QString() : m_content.groupHeaderText(header) + ContinuedSuffix;
}

qsizetype GridPageLayout::firstRow(int page) const
{
    return m_pageStarts.at(size_t(page));
}

// The row after the page's last one: the next page's start, or the row count on the last page. For
// a grid without rows both ends are 0 and the loops over the page do nothing.
qsizetype GridPageLayout::endRow(int page) const
{
    return size_t(page) + 1 < m_pageStarts.size() ? m_pageStarts[size_t(page) + 1]
                                                  : m_content.displayRowCount();
}

// Finds the first page that starts after the row and steps back one. With starts 0, 40 and 75, row
// 40 finds 75 at index 2 and gives page 1. A negative row gives page 0, and a row past the end
// gives the last page.
int GridPageLayout::pageOfRow(qsizetype displayRow) const
{
    const auto after = std::upper_bound(m_pageStarts.begin(), m_pageStarts.end(), displayRow);
    return int(std::max<std::ptrdiff_t>(0, (after - m_pageStarts.begin()) - 1));
}

double GridPageLayout::rowHeight(qsizetype displayRow) const
{
    return m_content.isGroupHeader(displayRow) ? m_groupRowHeight : m_dataRowHeight;
}

// Reaches down to the full height of the body, even when the page's rows end higher up.
QRectF GridPageLayout::tableArea() const
{
    const double top = m_settings.margins.top() + m_headerLines.size() * m_header.lineHeight +
                       m_settings.headerGap;
    return QRectF(m_settings.margins.left(), top, m_tableWidth, m_headingHeight + m_bodyHeight);
}

QString GridPageLayout::footerText(int page) const
{
    // Pages are counted from 0 in the code and from 1 in the printed fields.
    return substitutePageFields(m_settings.footerText, page + 1, pageCount());
}

// Lists the texts from top to bottom as painted, with a tab between columns and a line break
// between rows. Captions of several lines are joined with spaces, so that each page has a single
// heading line.
QString GridPageLayout::pageText(int page) const
{
    QStringList lines = m_headerLines;
    QStringList headings;
    for (const QStringList& caption : std::as_const(m_captionLines))
        headings.append(caption.join(QLatin1Char(' ')));
    lines.append(headings.join(QLatin1Char('\t')));
    if (continuedGroup(page) >= 0)
        lines.append(continuedGroupText(page));
    for (qsizetype row = firstRow(page), end = endRow(page); row < end; ++row) {
        if (m_content.isGroupHeader(row)) {
            lines.append(m_content.groupHeaderText(row));
            continue;
        }
        QStringList cells;
        for (int column = 0; column < m_columns.size(); ++column)
            cells.append(m_content.displayText(row, column));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    if (!m_settings.footerText.isEmpty())
        lines.append(footerText(page));
    return lines.join(QLatin1Char('\n'));
}

// A group header is compared by its one text. Cells are compared one by one, so a match cannot run
// across two columns.
bool GridPageLayout::rowMatches(qsizetype row, const QString& text, Qt::CaseSensitivity cs) const
{
    if (m_content.isGroupHeader(row))
        return m_content.groupHeaderText(row).contains(text, cs);
    for (int column = 0; column < m_columns.size(); ++column) {
        if (m_content.displayText(row, column).contains(text, cs))
            return true;
    }
    return false;
}

// Returns the first page with a match, beginning with fromPage itself, or -1 when there is none or
// the text is empty.
int GridPageLayout::findPage(const QString& text, int fromPage, Qt::CaseSensitivity cs) const
{
    const int pages = pageCount();
    if (text.isEmpty() || pages == 0)
        return -1;
    fromPage = std::clamp(fromPage, 0, pages - 1);
    // The title and the headings are on every page.
    for (const QString& line : std::as_const(m_headerLines)) {
        if (line.contains(text, cs))
            return fromPage;
    }
    for (const QStringList& caption : std::as_const(m_captionLines)) {
        if (caption.join(QLatin1Char(' ')).contains(text, cs))
            return fromPage;
    }
    for (int step = 0; step < pages; ++step) {
        // The search wraps round the end: with five pages and a start at 3 it visits 3, 4, 0, 1,
        // 2.
        const int page = (fromPage + step) % pages;
        if (continuedGroupText(page).contains(text, cs))
            return page;
        for (qsizetype row = firstRow(page), end = endRow(page); row < end; ++row) {
            if (rowMatches(row, text, cs))
                return page;
        }
        // The footer is tested page by page because its page fields may make it differ from one
        // page to the next.
        if (!m_settings.footerText.isEmpty() && footerText(page).contains(text, cs))
            return page;
    }
    return -1;
}

// The same walk over the page as paintPage and paintRows.
QList<QRectF> GridPageLayout::matchRects(int page, const QString& text,
                                         Qt::CaseSensitivity cs) const
{
    // The rectangles are in twips from the sheet's top left corner and cover the whole line, cell
    // or band that holds a match, not just the matching characters.
    QList<QRectF> rects;
    if (text.isEmpty() || page < 0 || page >= pageCount())
        return rects;
    const QMarginsF& margins = m_settings.margins;
    const double bandWidth = m_paper.width() - margins.left() - margins.right();
    double y = margins.top();
    for (const QString& line : std::as_const(m_headerLines)) {
        if (line.contains(text, cs))
            rects.append(QRectF(margins.left(), y, bandWidth, m_header.lineHeight));
        y += m_header.lineHeight;
    }
    // Without columns paintPage draws no table, so there is nothing to mark there either.
    if (!m_columns.isEmpty()) {
        const QRectF table = tableArea();
        double x = table.left();
        for (int column = 0; column < m_columns.size(); ++column) {
            if (m_captionLines[column].join(QLatin1Char(' ')).contains(text, cs))
                rects.append(QRectF(x, table.top(), m_columnWidths[column], m_headingHeight));
            x += m_columnWidths[column];
        }
        y = table.top() + m_headingHeight;
        // y advances whether or not the text matches; otherwise the rectangles below would be out
        // of step with the painted rows.
        auto band = [&](const QString& groupText) {
            if (groupText.contains(text, cs))
                rects.append(QRectF(margins.left(), y, m_tableWidth, m_groupRowHeight));
            y += m_groupRowHeight;
        };
        if (continuedGroup(page) >= 0)
            band(continuedGroupText(page));
        for (qsizetype row = firstRow(page), end = endRow(page); row < end; ++row) {
            if (m_content.isGroupHeader(row)) {
                band(m_content.groupHeaderText(row));
                continue;
            }
            x = table.left();
            for (int column = 0; column < m_columns.size(); ++column) {
                if (m_content.displayText(row, column).contains(text, cs))
                    rects.append(QRectF(x, y, m_columnWidths[column], m_dataRowHeight));
                x += m_columnWidths[column];
            }
            y += m_dataRowHeight;
        }
    }
    if (!m_settings.footerText.isEmpty() && footerText(page).contains(text, cs))
        rects.append(QRectF(margins.left(),
                            m_paper.height() - margins.bottom() - m_footer.lineHeight, bandWidth,
                            m_footer.lineHeight));
    return rects;
}

void GridPageLayout::paintPage(QPainter& painter, int page, const QRectF& paperRect) const
{
    painter.save();
    painter.translate(paperRect.topLeft());
    // Maps the sheet in twips onto the given rectangle, each axis by its own factor: 11906 twips
    // on 794 pixels give about 0.067. The move to the corner comes first, so it is not scaled.
    painter.scale(paperRect.width() / m_paper.width(), paperRect.height() / m_paper.height());
    paintPage(painter, page);
    painter.restore();
}

QImage GridPageLayout::pageImage(int page, const QSize& pixels) const
{
    QImage image(pixels, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, and the layout paints no background for the sheet
    // as a whole.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

// Expects a painter whose units are already twips, as the overload taking a paper rectangle sets
// it up.
void GridPageLayout::paintPage(QPainter& painter, int page) const
{
    painter.save();
    // Rules stay aliased: at screen resolution a 0.4 pt rule is under a pixel,
    // and antialiasing would fade it to nothing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // A fresh canvas for each page starts with no cached font or pen, so it assumes nothing about
    // the state the painter arrives in.
    PainterCanvas canvas(painter, *this);
    paintPage(canvas, page);
    painter.restore();
}

const GridPageLayout::Band& GridPageLayout::band(PageCanvas::Face face) const
{
    switch (face) {
    case PageCanvas::Face::Header:
        return m_header;
    case PageCanvas::Face::Footer:
        return m_footer;
    case PageCanvas::Face::Heading:
        return m_heading;
    case PageCanvas::Face::Group:
        return m_group;
    case PageCanvas::Face::Cell:
        break;
    }
    return m_cell;
}

QFont GridPageLayout::font(PageCanvas::Face face) const
{
    return band(face).font;
}

const QFontMetricsF& GridPageLayout::metrics(PageCanvas::Face face) const
{
    return (*m_metrics)[size_t(face)];
}

// Gathers what painting needs from the content, so that paintRows works from this bundle alone.
// Cells are stored either as raw values to be formatted by cellText or as finished texts; group
// headers go into texts in both cases.
GridPageLayout::PageRows GridPageLayout::pageRows(int page) const
{
    PageRows rows;
    rows.continuedGroup = continuedGroupText(page);
    const bool values = m_content.displaysFormattedValues();
    const qsizetype first = firstRow(page), end = endRow(page);
    const size_t count = size_t(end - first);
    rows.texts.resize(count);
    rows.isHeader.reserve(count);
    // When the content does not display formatted values, this list stays empty, and cellText
    // recognises the other form by that.
    if (values)
        rows.values.resize(count);
    for (qsizetype row = first; row < end; ++row) {
        const size_t at = size_t(row - first);
        const bool header = m_content.isGroupHeader(row);
        rows.isHeader.push_back(header);
        if (header) {
            rows.texts[at].append(m_content.groupHeaderText(row));
        } else if (values) {
            rows.values[at].reserve(size_t(m_columns.size()));
            for (int column = 0; column < m_columns.size(); ++column)
                rows.values[at].push_back(m_content.value(row, column));
        } else {
            rows.texts[at].reserve(m_columns.size());
            for (int column = 0; column < m_columns.size(); ++column)
                rows.texts[at].append(m_content.displayText(row, column));
        }
    }
    return rows;
}

// row counts from the top of the page, not of the grid, and must be a data row: in the form with
// raw values a header's list of values is empty.
QString GridPageLayout::cellText(const PageRows& rows, size_t row, int column) const
{
    if (rows.values.empty())
        return rows.texts[row].value(column);
    const QVariant& value = rows.values[row][size_t(column)];
    const GridColumn& c = m_columns[column];
    // A null value gives an empty text without reaching the formatter, and paintCell then draws
    // nothing.
    return value.isNull() ? QString()
                          : GridFormat::formatValue(value, c.type, c.format, rows.locale);
}

void GridPageLayout::paintPage(PageCanvas& canvas, int page) const
{
    paintPage(canvas, page, pageRows(page));
}

void GridPageLayout::paintPage(PageCanvas& canvas, int page, const PageRows& rows) const
{
    paintHeader(canvas);
    // A layout without columns still gets its title and footer.
    if (!m_columns.isEmpty()) {
        const QRectF table = tableArea();
        const QRectF headingRect(table.left(), table.top(), m_tableWidth, m_headingHeight);
        paintHeadings(canvas, headingRect);
        paintRows(canvas, rows, headingRect.bottom());
    }
    if (!m_settings.footerText.isEmpty())
        paintFooter(canvas, page);
}

// One line of text in rect, centred vertically as QPainter centres it.
void GridPageLayout::paintText(PageCanvas& canvas, PageCanvas::Face face, const QRectF& rect,
                               Qt::Alignment horizontal, const QString& text) const
{
    if (text.isEmpty())
        return;
    const Band& b = band(face);
    // Half the spare height goes above the line, then the ascent leads down to the baseline. In a
    // rectangle at 100, 300 high, a line of 200 with an ascent of 160 has its baseline at 100 + 50
    // + 160 = 310.
    const double baseline = rect.top() + (rect.height() - b.lineHeight) / 2 + b.ascent;
    double x = rect.left();
    // Measuring is needed for right and centred text alone; other alignments start at the left
    // edge.
    if (horizontal & (Qt::AlignRight | Qt::AlignHCenter)) {
        const double width = canvas.advance(face, text, rect.width());
        x = horizontal & Qt::AlignRight ? rect.right() - width
                                        : rect.left() + (rect.width() - width) / 2;
    }
    canvas.drawText(face, QPointF(x, baseline), text);
}

void GridPageLayout::paintHeader(PageCanvas& canvas) const
{
    const QMarginsF& margins = m_settings.margins;
    const double bandWidth = m_paper.width() - margins.left() - margins.right();
    double y = margins.top();
    // Only the horizontal part of the style's alignment is used, as each line's rectangle is
    // exactly one line high.
    const Qt::Alignment headerAlign = m_settings.headerStyle.alignment & Qt::AlignHorizontal_Mask;
    for (const QString& line : std::as_const(m_headerLines)) {
        paintText(canvas, PageCanvas::Face::Header,
                  QRectF(margins.left(), y, bandWidth, m_header.lineHeight), headerAlign, line);
        y += m_header.lineHeight;
    }
}

// The column headings, repeated on every page.
void GridPageLayout::paintHeadings(PageCanvas& canvas, const QRectF& headingRect) const
{
    // The background goes first, because it would cover any captions and rules drawn before it.
    canvas.fillRect(headingRect, m_settings.headingBackground);
    double x = headingRect.left();
    for (int column = 0; column < m_columns.size(); ++column) {
        const QRectF cell(x, headingRect.top(), m_columnWidths[column], m_headingHeight);
        const QStringList& lines = m_captionLines[column];
        const double blockHeight = lines.size() * m_heading.lineHeight;
        // A caption with fewer lines than the tallest is centred as a block: one line of 200 in a
        // heading 700 high starts 250 below the top.
        double lineTop = cell.top() + (cell.height() - blockHeight) / 2;
        for (const QString& line : lines) {
            // Spaces left beside a line break would push the centred line aside, hence the
            // trimming. The text may use the cell less one padding in all, half of it on either
            // side.
            const QString shown = canvas.elidedText(PageCanvas::Face::Heading, line.trimmed(),
                                                    cell.width() - 2 * m_paddingX / 2);
            paintText(canvas, PageCanvas::Face::Heading,
                      QRectF(cell.left(), lineTop, cell.width(), m_heading.lineHeight),
                      Qt::AlignHCenter, shown);
            lineTop += m_heading.lineHeight;
        }
        x += m_columnWidths[column];
    }
    x = headingRect.left();
    // The last column has no line of its own, since the outline drawn afterwards supplies the
    // right edge.
    for (int column = 0; column + 1 < m_columns.size(); ++column) {
        x += m_columnWidths[column];
        canvas.drawLine(QPointF(x, headingRect.top()), QPointF(x, headingRect.bottom()),
                        m_settings.borderColor, m_settings.gridLineWidth);
    }
    canvas.drawRect(headingRect, m_settings.borderColor, m_settings.borderWidth);
}

void GridPageLayout::paintFooter(PageCanvas& canvas, int page) const
{
    const QMarginsF& margins = m_settings.margins;
    const double bandWidth = m_paper.width() - margins.left() - margins.right();
    // Measured up from the bottom of the sheet, so the footer keeps its place however few rows the
    // page has.
    const double footerTop = m_paper.height() - margins.bottom() - m_footer.lineHeight;
    paintText(canvas, PageCanvas::Face::Footer,
              QRectF(margins.left(), footerTop, bandWidth, m_footer.lineHeight),
              m_settings.footerStyle.alignment & Qt::AlignHorizontal_Mask, footerText(page));
}

void GridPageLayout::paintRows(PageCanvas& canvas, const PageRows& rows, double top) const
{
    const double left = m_settings.margins.left();
    const double right = left + m_tableWidth;
    const QColor& gridColor = m_settings.gridLineColor;
    const double gridWidth = m_settings.gridLineWidth;
    double y = top;
    double runTop = top; // top of the current run of data rows, for the column lines
    // Draws each column line once for a whole run of data rows instead of cell by cell. An empty
    // run, as when a page opens with a header or two headers follow each other, draws nothing.
    auto closeRun = [&](double bottom) {
        if (bottom <= runTop)
            return;
        double x = left;
        for (int column = 0; column + 1 < m_columns.size(); ++column) {
            x += m_columnWidths[column];
            canvas.drawLine(QPointF(x, runTop), QPointF(x, bottom), gridColor, gridWidth);
        }
    };

    // The run above is closed before the band is painted, so column lines stop at the header.
    // runTop is set after y has moved past the band, so that the next lines begin below it.
    auto groupHeader = [&](const QString& text) {
        closeRun(y);
        paintGroupHeader(canvas, y, text);
        y += m_groupRowHeight;
        runTop = y;
        canvas.drawLine(QPointF(left, y), QPointF(right, y), gridColor, gridWidth);
    };
    if (!rows.continuedGroup.isEmpty())
        groupHeader(rows.continuedGroup);
    for (size_t row = 0; row < rows.isHeader.size(); ++row) {
        if (rows.isHeader[row]) {
            groupHeader(rows.texts[row].value(0));
            continue;
        }
        double x = left;
        for (int column = 0; column < m_columns.size(); ++column) {
            paintCell(canvas, QRectF(x, y, m_columnWidths[column], m_dataRowHeight), column,
                      cellText(rows, row, column));
            x += m_columnWidths[column];
        }
        y += m_dataRowHeight;
        canvas.drawLine(QPointF(left, y), QPointF(right, y), gridColor, gridWidth);
    }
    // The last run has no header after it to close it.
    closeRun(y);
    // The table's outline, from the headings to the last row.
    const QColor& borderColor = m_settings.borderColor;
    const double borderWidth = m_settings.borderWidth;
    // The outline follows the grid lines so that it lies over their ends. Its top edge is missing
    // here because the rectangle round the headings already drew it.
    canvas.drawLine(QPointF(left, top), QPointF(left, y), borderColor, borderWidth);
    canvas.drawLine(QPointF(right, top), QPointF(right, y), borderColor, borderWidth);
    canvas.drawLine(QPointF(left, y), QPointF(right, y), borderColor, borderWidth);
}

void GridPageLayout::paintGroupHeader(PageCanvas& canvas, double top, const QString& text) const
{
    // The band spans the full table width, while the text is inset by the padding and shortened to
    // that same inner width.
    const QRectF band(m_settings.margins.left(), top, m_tableWidth, m_groupRowHeight);
    canvas.fillRect(band, m_settings.groupHeaderBackground);
    paintText(canvas, PageCanvas::Face::Group, band.adjusted(m_paddingX, 0, -m_paddingX, 0),
              Qt::AlignLeft,
              canvas.elidedText(PageCanvas::Face::Group, text, band.width() - 2 * m_paddingX));
}

void GridPageLayout::paintCell(PageCanvas& canvas, const QRectF& cell, int column,
                               const QString& text) const
{
    if (text.isEmpty())
        return;
    // Placed by hand at the baseline: drawing into a rectangle would lay every
    // cell's text out again, which is most of the cost of a page.
    const QRectF inner = cell.adjusted(m_paddingX, 0, -m_paddingX, 0);
    const double baseline = cell.top() + (cell.height() - m_cell.lineHeight) / 2 + m_cell.ascent;
    const GridColumnType type = m_columns[column].type;
    const Qt::Alignment align = cellAlignment(type);
    const double width = canvas.advance(PageCanvas::Face::Cell, text, inner.width());
    // Text that is too wide is shortened with an ellipsis, while other types are squeezed: a
    // figure 1200 wide in a space of 900 is drawn at a horizontal scale of 0.75. The second test
    // keeps that scale above zero when the padding uses up the column.
    if (width > inner.width() && inner.width() > 0) {
        if (type == GridColumnType::Text) {
            canvas.drawText(PageCanvas::Face::Cell, QPointF(inner.left(), baseline),
                            canvas.elidedText(PageCanvas::Face::Cell, text, inner.width()));
            return;
        }
        // A figure is never cut: it is narrowed to fit its column.
        canvas.drawText(PageCanvas::Face::Cell, QPointF(inner.left(), baseline), text,
                        inner.width() / width);
        return;
    }
    double x = inner.left();
    if (align & Qt::AlignRight)
        x = inner.right() - width;
    else if (align & Qt::AlignHCenter)
        x = inner.left() + (inner.width() - width) / 2;
    canvas.drawText(PageCanvas::Face::Cell, QPointF(x, baseline), text);
}
