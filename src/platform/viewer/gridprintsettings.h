#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

// How the pages of a grid look: a header band on top of every page, a footer
// band at the bottom, and the grid's table between them. Lengths are in twips
// (1/1440 inch); fonts carry point sizes.
struct PageBandStyle
{
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct GridPrintSettings
{
    // Lines separated by "\r\n", repeated at the top of every page.
    QString headerText;
    // "{page}" and "{pagecount}" are replaced by the page number and the number of pages.
    QString footerText;
    PageBandStyle headerStyle;
    PageBandStyle footerStyle;

    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    // From the paper's edges to the header (top), the footer (bottom) and the table (sides).
    QMarginsF margins = QMarginsF(400, 400, 400, 400);
    double headerGap = 200; // between the header band and the column headings
    double footerGap = 150; // between the last row and the footer band

    // The table's own type. A table wider than the printable width shrinks as a
    // whole (columns and type alike), so what fits a column on screen fits on paper;
    // a narrower one has its columns widened and keeps its type size.
    QFont cellFont;
    QFont headingFont;
    QFont groupHeaderFont;
    QColor headingBackground = QColor(230, 230, 230);
    QColor groupHeaderBackground = QColor(230, 230, 230);
    QColor gridLineColor = QColor(120, 120, 120);
    QColor borderColor = QColor(90, 90, 90);
    double gridLineWidth = 8; // twips; never a cosmetic one-pixel pen
    double borderWidth = 15;

    // The application's font: 7 pt cells and headings, 8 pt group headers,
    // 12 pt header band, 8 pt footer band.
    GridPrintSettings();

    QPageLayout pageLayout() const;
};

// The footer (or any band text) with its page fields filled in; page is 1-based.
QString substitutePageFields(const QString& text, int page, int pageCount);
