#pragma once

#include "platform/grid/gridcontent.h"
#include "platform/viewer/gridprintsettings.h"
#include "platform/viewer/pagecanvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class QPainter;

// The pages of a grid: where each page starts, and how one page is painted.
// Paginating reads only which rows are group headers, so it is cheap even for
// tens of thousands of rows; a page is painted only when it is asked for, and
// nothing painted is kept. Page numbers are 0-based here; the footer shows them 1-based.
//
// A page of a grouped grid that begins inside a group repeats that group's
// header at its top, with ContinuedSuffix after it, so every such page says
// whose rows it holds.
//
// All lengths are twips on the paper. Fonts are given pixel sizes in twips, so
// the page breaks are the same on screen, on a printer and in a PDF.
class GridPageLayout
{
public:
    // After the repeated header of a group continued from the page before.
    static inline const QString ContinuedSuffix = QStringLiteral(" (continuação)");

    // The content must outlive the layout, and not change while the layout is in use.
    GridPageLayout(const GridContent& content, GridPrintSettings settings);

    const GridContent& content() const { return m_content; }
    const GridPrintSettings& settings() const { return m_settings; }

    int pageCount() const { return int(m_pageStarts.size()); }
    // Display rows [firstRow(page), endRow(page)) are printed on page.
    qsizetype firstRow(int page) const;
    qsizetype endRow(int page) const;
    int pageOfRow(qsizetype displayRow) const;
    // The group header row repeated at the top of page (its group began on an
    // earlier page), or -1.
    qsizetype continuedGroup(int page) const;
    // The text of that repeated header, or empty.
    QString continuedGroupText(int page) const;

    QSizeF paperSize() const { return m_paper; }
    // Width factor applied to the grid's columns (an amount column widened to
    // its widest value first), and the factor applied to the table's type.
    double columnScale() const { return m_columnScale; }
    double typeScale() const { return m_typeScale; }
    const QList<double>& columnWidths() const { return m_columnWidths; }
    // The cells' type as printed (scaled), and the room kept on either side of a cell's text.
    QFont cellFont() const { return m_cell.font; }
    double cellPadding() const { return m_paddingX; }
    double rowHeight(qsizetype displayRow) const;
    double headingHeight() const { return m_headingHeight; }
    // Height available to the rows of one page, below the column headings.
    double bodyHeight() const { return m_bodyHeight; }
    // The table area of a page: column headings and rows, left and top edges on the paper.
    QRectF tableArea() const;

    QStringList headerLines() const { return m_headerLines; }
    QString footerText(int page) const;
    // The text of a page, line by line, cells separated by tabs (for copying).
    QString pageText(int page) const;
    // First page, starting at fromPage and wrapping round, whose text contains text; -1 if none.
    int findPage(const QString& text, int fromPage,
                 Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    // Where on page (twips, the paper's corner at the origin) text is found as
    // findPage finds it: the title lines, heading cells, group bands, data
    // cells and the footer that contain it.
    QList<QRectF> matchRects(int page, const QString& text,
                             Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

    // The font of each band, sized in twips, and its metrics.
    QFont font(PageCanvas::Face face) const;
    const QFontMetricsF& metrics(PageCanvas::Face face) const;

    // The texts of a page's rows, copied from the content: a page is painted
    // from them in any thread, while the content goes on changing.
    struct PageRows
    {
        QString continuedGroup; // continuedGroupText(page)
        // Per display row of the page: its cells' texts (or, when the
        // content displaysFormattedValues, their values), or a group
        // header's text alone with isHeader set.
        std::vector<QStringList> texts;
        std::vector<std::vector<QVariant>> values;
        std::vector<bool> isHeader;
        QLocale locale;
    };
    PageRows pageRows(int page) const;

    // Paints page on canvas.
    void paintPage(PageCanvas& canvas, int page) const;
    // The same from the page's rows. Reads nothing of the content, and
    // nothing else that changes: pages may be painted in several threads at
    // once, each on a canvas of its own that uses no QFont of the layout.
    void paintPage(PageCanvas& canvas, int page, const PageRows& rows) const;
    // Paints page with the painter's coordinates in twips and the paper's corner at the origin.
    void paintPage(QPainter& painter, int page) const;
    // Paints page with the paper mapped onto paperRect (painter coordinates).
    void paintPage(QPainter& painter, int page, const QRectF& paperRect) const;
    // The page as an image of the given size in pixels, on white.
    QImage pageImage(int page, const QSize& pixels) const;

private:
    struct Band
    {
        QFont font;
        double lineHeight = 0;
        double ascent = 0;
    };

    void fitColumns();
    void measureBands();
    void paginate();
    const Band& band(PageCanvas::Face face) const;
    void paintText(PageCanvas& canvas, PageCanvas::Face face, const QRectF& rect,
                   Qt::Alignment horizontal, const QString& text) const;
    void paintHeader(PageCanvas& canvas) const;
    void paintHeadings(PageCanvas& canvas, const QRectF& headingRect) const;
    void paintFooter(PageCanvas& canvas, int page) const;
    void paintRows(PageCanvas& canvas, const PageRows& rows, double top) const;
    void paintGroupHeader(PageCanvas& canvas, double top, const QString& text) const;
    QString cellText(const PageRows& rows, size_t row, int column) const;
    void paintCell(PageCanvas& canvas, const QRectF& cell, int column, const QString& text) const;
    bool rowMatches(qsizetype row, const QString& text, Qt::CaseSensitivity cs) const;

    const GridContent& m_content;
    GridPrintSettings m_settings;
    QList<GridColumn> m_columns;
    QList<QStringList> m_captionLines;
    QList<double> m_columnWidths;
    QStringList m_headerLines;
    QSizeF m_paper;
    double m_columnScale = 1;
    double m_typeScale = 1;
    double m_tableWidth = 0;
    double m_paddingX = 0;
    double m_paddingY = 0;
    Band m_header;
    Band m_footer;
    Band m_cell;
    Band m_heading;
    Band m_group;
    std::shared_ptr<const std::array<QFontMetricsF, PageCanvas::FaceCount>> m_metrics;
    double m_headingHeight = 0;
    double m_dataRowHeight = 0;
    double m_groupRowHeight = 0;
    double m_bodyHeight = 0;
    std::vector<qsizetype> m_pageStarts;
    std::vector<qsizetype> m_continuedGroups; // per page, -1 when none
};
