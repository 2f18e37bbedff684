/*
 * Tests how a grid is laid out on paper and written to PDF. Most tests build sample rows, hand
 * them with print settings to a GridPageLayout, and check its geometry, page breaks, text or drawn
 * image against figures worked out here. The PDF tests go on to write a file from the layout and
 * read it back as text, either on its own terms or against a second file written by the other
 * engine. Row capacities are measured from a probe layout or found by walking the pages, because
 * they depend on the fonts present. Page indexes are zero-based throughout, while the printed
 * counter starts at 1.
 */
#include "platform/dataaccess/apperror.h"
#include "platform/viewer/directpdf.h"
#include "platform/viewer/gridpagelayout.h"
#include "platform/viewer/gridpdf.h"
#include "support/pdftext.h"
#include "support/samplegridcontent.h"
#include "viewertestsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// A summary with awkward cells: accented and non-Latin-1 text, and an
// amount its column was not widened for, which is narrowed to fit.
class AwkwardCells final : public GridContent
{
public:
    static inline const QString Name = QString::fromUtf8("Hífen Ação «Çé» Ñoño € – ŒŠ");
    static inline const QString Amount = QStringLiteral("98 765 432 109 876,54");

    // Five suppliers give eight display rows, so the replaced cells in row 1 fall among the
    // suppliers and on the first page.
    AwkwardCells() : m_rows(SampleGridContent::summary(5)) {}
    QList<GridColumn> visibleColumns() const override { return m_rows.visibleColumns(); }
    qsizetype dataRowCount() const override { return m_rows.dataRowCount(); }
    qsizetype displayRowCount() const override { return m_rows.displayRowCount(); }
    bool isGroupHeader(qsizetype row) const override { return m_rows.isGroupHeader(row); }
    QString groupHeaderText(qsizetype row) const override { return m_rows.groupHeaderText(row); }
    // Value and display text agree, so a caller reading either one meets the replaced cells.
    QVariant value(qsizetype row, int column) const override { return displayText(row, column); }
    QString displayText(qsizetype row, int column) const override
    {
        // Just two cells of row 1 are replaced; the rest come from the sample, which keeps the
        // totals and headings ordinary.
        if (row == 1 && column == 1)
            return Name;
        if (row == 1 && column == 2)
            return Amount;
        return m_rows.displayText(row, column);
    }
    // Offers no texts to size columns by, so nothing here announces the long Amount to a caller
    // that asks. Returning Amount would defeat the case of an amount too wide for its column.
    QStringList widestTexts(int) const override { return {}; }

private:
    SampleGridContent m_rows;
};

} // namespace

// Lets QTest store the pointer in a data column and QFETCH take it out again. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::shared_ptr<const GridContent>)

class TestGridPageLayout : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs each private slot as a test and first calls the slot of the same name ending in
    // _data to fill its rows. Rename the two together, or the test loses its data and QFETCH
    // fails.
    void pageFields_data();
    void pageFields();
    void columnsFillPrintableWidth_data();
    void columnsFillPrintableWidth();
    void pageCountForKnownRows_data();
    void pageCountForKnownRows();
    void pagesHoldWholeRowsAndFillUp_data();
    void pagesHoldWholeRowsAndFillUp();
    void groupHeaderStaysWithItsFirstRow();
    void findPageWalksForwardAndWraps();
    void pageTextListsItsRows();
    void linesAreVisibleAtAnyResolution_data();
    void linesAreVisibleAtAnyResolution();
    void summaryPdfReadBack();
    void detailPdfReadBack();
    void pdfWriteFailureIsReported();
    void directPdfReadsAsThePaintedOne_data();
    void directPdfReadsAsThePaintedOne();
    void fontWithoutTrueTypeOutlinesIsPainted();
    void directOnlyWhenItsFontsDrawEveryText_data();
    void directOnlyWhenItsFontsDrawEveryText();

private:
    // Returns a copy, so a test may change the orientation or fonts without touching the settings
    // of another.
    static GridPrintSettings settings(bool summary) { return ViewerTest::settings(summary); }
};

void TestGridPageLayout::pageFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("counter") << QString::fromUtf8("Folha {page} de {pagecount}") << 1 << 12
                             << QString::fromUtf8("Folha 1 de 12");
    QTest::newRow("last page") << QString::fromUtf8("Folha {page} de {pagecount}") << 12 << 12
                               << QString::fromUtf8("Folha 12 de 12");
    // "{page" also begins "{pagecount}", so the closing brace has to count in the match. With page
    // 3 of 40 the text becomes "40/3/3", which also shows that order is free and a repeated field
    // is replaced each time.
    QTest::newRow("count before page") << "{pagecount}/{page}/{page}" << 3 << 40 << "40/3/3";
    // Braces around an unknown word are left as they stand, not emptied.
    QTest::newRow("no fields") << "Listagem {ensaio}" << 2 << 5 << "Listagem {ensaio}";
    QTest::newRow("case matters") << "{Page}" << 2 << 5 << "{Page}";
}

void TestGridPageLayout::pageFields()
{
    QFETCH(QString, text);
    QFETCH(int, page);
    QFETCH(int, pageCount);
    QFETCH(QString, expected);
    QCOMPARE(substitutePageFields(text, page, pageCount), expected);
}

void TestGridPageLayout::columnsFillPrintableWidth_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("summary");
    QTest::newRow("summary landscape") << int(QPageLayout::Landscape) << true;
    QTest::newRow("detail landscape") << int(QPageLayout::Landscape) << false;
    QTest::newRow("summary portrait") << int(QPageLayout::Portrait) << true;
}

// Checks that the columns are scaled by one common factor until they exactly span the paper
// between the margins, in both orientations.
void TestGridPageLayout::columnsFillPrintableWidth()
{
    QFETCH(int, orientation);
    QFETCH(bool, summary);
    const SampleGridContent content =
        summary ? SampleGridContent::summary(10) : SampleGridContent::detail(3, 4);
    GridPrintSettings s = settings(summary);
    s.orientation = QPageLayout::Orientation(orientation);
    const GridPageLayout layout(content, s);

    // A4: 297 x 210 mm.
    const double longSide = 297 / 25.4 * 1440, shortSide = 210 / 25.4 * 1440;
    // Sizes are in twips, 1440 to the inch, so A4 comes to about 16838 x 11906. The tolerance of 2
    // below leaves room for small rounding in the paper size.
    const QSizeF paper = orientation == QPageLayout::Landscape ? QSizeF(longSide, shortSide)
                                                               : QSizeF(shortSide, longSide);
    QVERIFY(qAbs(layout.paperSize().width() - paper.width()) < 2);
    QVERIFY(qAbs(layout.paperSize().height() - paper.height()) < 2);

    // The margins are subtracted unconverted, so they must be in twips as well.
    const double printable = paper.width() - s.margins.left() - s.margins.right();
    double sum = 0, gridWidth = 0;
    const QList<GridColumn> columns = content.visibleColumns();
    QCOMPARE(layout.columnWidths().size(), columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        sum += layout.columnWidths()[i];
        gridWidth += columns[i].width;
        // Widths keep their proportions.
        QVERIFY(qAbs(layout.columnWidths()[i] / columns[i].width - layout.columnScale()) < 1e-9);
    }
    // Pins the sample's own widths. Both exceed even the long side of A4, 16838, so the scale has
    // to be below 1 in each data row; narrower sample columns would undermine the type scale check
    // below.
    QCOMPARE(gridWidth, summary ? 19650.0 : 19900.0);
    QVERIFY(qAbs(sum - printable) < 1);
    QVERIFY(layout.typeScale() < 1); // the grid is wider than the paper: its type shrinks too
}

// Row counts are given relative to a page's capacity, which depends on the fonts. The cases sit on
// and on either side of a full page, where an off-by-one would show.
void TestGridPageLayout::pageCountForKnownRows_data()
{
    QTest::addColumn<int>("pagesOfRows"); // rows = pagesOfRows * rowsPerPage + extraRows
    QTest::addColumn<int>("extraRows");
    QTest::addColumn<int>("expectedPages");
    QTest::newRow("one row") << 0 << 1 << 1;
    QTest::newRow("one full page") << 1 << 0 << 1;
    QTest::newRow("one row over a page") << 1 << 1 << 2;
    QTest::newRow("three full pages") << 3 << 0 << 3;
    QTest::newRow("three pages and a row short") << 3 << -1 << 3;
    QTest::newRow("three pages and a row") << 3 << 1 << 4;
}

void TestGridPageLayout::pageCountForKnownRows()
{
    QFETCH(int, pagesOfRows);
    QFETCH(int, extraRows);
    QFETCH(int, expectedPages);

    // Rows per page from the geometry: as many as fit below the headings.
    const SampleGridContent probe = SampleGridContent::summary(1);
    const GridPageLayout probeLayout(probe, settings(true));
    const double rowHeight = probeLayout.rowHeight(0);
    // The conversion to int drops the part of a row left over at the bottom, as only whole rows
    // are placed.
    const int rowsPerPage = int(probeLayout.bodyHeight() / rowHeight);
    // Guards the probe itself: a wrong row height or body height would otherwise shift both the
    // capacity and the page count and could go unnoticed.
    QVERIFY2(rowsPerPage >= 30 && rowsPerPage <= 80, qPrintable(QString::number(rowsPerPage)));

    const qsizetype rows = qsizetype(pagesOfRows) * rowsPerPage + extraRows;
    // The summary shows three rows more than its suppliers, hence the subtraction. If 50 rows fit,
    // "three pages and a row" gives 3 * 50 + 1 = 151 rows from 148 suppliers, and needs 4 pages.
    const SampleGridContent content = SampleGridContent::summary(rows - 3);
    const GridPageLayout layout(content, settings(true));
    QCOMPARE(content.displayRowCount(), rows);
    QCOMPARE(layout.pageCount(), expectedPages);
    QCOMPARE(layout.firstRow(0), qsizetype(0));
    // endRow is exclusive: the last page's end equals the number of rows, not the index of the
    // last one.
    QCOMPARE(layout.endRow(layout.pageCount() - 1), rows);
    if (layout.pageCount() > 1)
        QCOMPARE(layout.endRow(0), qsizetype(rowsPerPage));
}

void TestGridPageLayout::pagesHoldWholeRowsAndFillUp_data()
{
    QTest::addColumn<std::vector<int>>("groups");
    // The groups mix sizes so that breaks fall in different places: inside a long group, or
    // between short ones. The other two cases are the extremes, nearly as many headers as lines
    // and a group running over many pages.
    QTest::newRow("uneven groups") << std::vector<int>{1, 7, 40, 2, 2, 90, 3, 1, 1, 25, 60, 4};
    QTest::newRow("single-line groups") << std::vector<int>(150, 1);
    QTest::newRow("one long group") << std::vector<int>{500};
}

// Walks the pages in order and checks that they join without gaps or overlaps, that none is empty,
// that each fits the body, and that none but the last could have taken more.
void TestGridPageLayout::pagesHoldWholeRowsAndFillUp()
{
    QFETCH(std::vector<int>, groups);
    const SampleGridContent content = SampleGridContent::detail(groups);
    const GridPageLayout layout(content, settings(false));
    QVERIFY(layout.pageCount() > 1);

    qsizetype expectedStart = 0;
    // Row of the last group header passed. It is carried over from page to page, since a page that
    // starts inside a group has to repeat that header.
    qsizetype group = -1;
    for (int page = 0; page < layout.pageCount(); ++page) {
        QCOMPARE(layout.firstRow(page), expectedStart);
        const qsizetype end = layout.endRow(page);
        QVERIFY(end > expectedStart);
        // Every page starts with a supplier: its own header, or the header of
        // the group it continues, repeated.
        double used = 0;
        if (content.isGroupHeader(expectedStart)) {
            QCOMPARE(layout.continuedGroup(page), qsizetype(-1));
        } else {
            QCOMPARE(layout.continuedGroup(page), group);
            QCOMPARE(layout.continuedGroupText(page),
                     content.groupHeaderText(group) + QString::fromUtf8(" (continuação)"));
            // The repeated header takes up space although it is not among the page's rows, so it
            // must be added here or the page would seem to have room to spare.
            used += layout.rowHeight(group);
        }
        for (qsizetype row = expectedStart; row < end; ++row) {
            if (content.isGroupHeader(row))
                group = row;
            used += layout.rowHeight(row);
            QCOMPARE(layout.pageOfRow(row), page);
        }
        // The small allowance absorbs floating-point error from adding up many row heights.
        QVERIFY2(used <= layout.bodyHeight() + 1e-6, qPrintable(QString::number(page)));
        if (page + 1 < layout.pageCount()) {
            // Full: the next row (with its first line, for a group header) would not fit.
            double next = layout.rowHeight(end);
            // A header may not end a page alone, so it needs room for its first line too. Without
            // this, a page that rightly pushed a header on would be reported as not full.
            if (content.isGroupHeader(end))
                next += layout.rowHeight(end + 1);
            QVERIFY2(used + next > layout.bodyHeight(), qPrintable(QString::number(page)));
        }
        expectedStart = end;
    }
    QCOMPARE(expectedStart, content.displayRowCount());
}

void TestGridPageLayout::groupHeaderStaysWithItsFirstRow()
{
    // Find a group size that leaves room for exactly one more row at the bottom of
    // page 1, so the next group's header would end the page without its first line.
    const SampleGridContent probe = SampleGridContent::detail(1, 1);
    const GridPageLayout probeLayout(probe, settings(false));
    const double header = probeLayout.rowHeight(0);
    const double line = probeLayout.rowHeight(1);
    // The space left shrinks by one line height per pass and the window sought is one line height
    // wide, so no pass can jump over it. With a body of 1000, a header of 30 and lines of 24, 38
    // lines leave 58, too much, and 39 leave 34: enough for the header, not for the 54 that header
    // and line need.
    for (int lines = 1; lines < 200; ++lines) {
        const double used = header + lines * line;
        const double left = probeLayout.bodyHeight() - used;
        if (left >= header && left < header + line) {
            const SampleGridContent content = SampleGridContent::detail({lines, 5});
            const GridPageLayout layout(content, settings(false));
            // Row 0 is the first header and rows 1 to lines are its lines, so the next header
            // comes right after them.
            const qsizetype secondHeader = lines + 1;
            QVERIFY(content.isGroupHeader(secondHeader));
            QCOMPARE(layout.endRow(0), secondHeader); // the header moved to page 2
            QCOMPARE(layout.pageOfRow(secondHeader), 1);
            return;
        }
    }
    QFAIL("no group size leaves a header's room at the bottom of a page");
}

void TestGridPageLayout::findPageWalksForwardAndWraps()
{
    const SampleGridContent content = SampleGridContent::summary(400);
    const GridPageLayout layout(content, settings(true));
    // The searches below start as far on as index 4, which takes a fifth page.
    QVERIFY(layout.pageCount() >= 5);

    // A supplier's code identifies a single row, so the page found can be no other than index 3.
    // The row is taken from the layout, as the breaks depend on the fonts.
    const qsizetype row = layout.firstRow(3) + 2;
    const QString code = SampleGridContent::supplierCode(row);
    QCOMPARE(layout.findPage(code, 0), 3);
    QCOMPARE(layout.findPage(code, 3), 3);
    QCOMPARE(layout.findPage(code, 4), 3); // wraps round to the start
    // Case is ignored unless the caller asks otherwise: the lower-case code is found here, and not
    // in the case-sensitive search that follows.
    QCOMPARE(layout.findPage(code.toLower(), 0), 3);
    QCOMPARE(layout.findPage(code.toLower(), 0, Qt::CaseSensitive), -1);
    // A search that comes round without a match gives -1 and does not go on for ever.
    QCOMPARE(layout.findPage(QStringLiteral("no such text"), 0), -1);
    QCOMPARE(layout.findPage(QStringLiteral("TOTAL"), 0, Qt::CaseSensitive),
             layout.pageCount() - 1);
    // Title and headings are on every page: the search stays where it starts.
    QCOMPARE(layout.findPage(QStringLiteral("ensaio"), 2), 2);
    QCOMPARE(layout.findPage(QStringLiteral("91a180"), 4), 4);
    // The counter is page-specific.
    QCOMPARE(layout.findPage(QStringLiteral("Folha 3 de"), 0), 2);
}

// Checks the plain text of the last page, the one with the total: cells are joined by tabs and
// rows by line breaks.
void TestGridPageLayout::pageTextListsItsRows()
{
    const SampleGridContent content = SampleGridContent::detail(30, 6);
    const GridPageLayout layout(content, settings(false));
    const int last = layout.pageCount() - 1;
    const QStringList lines = layout.pageText(last).split(QLatin1Char('\n'));
    QCOMPARE(lines.at(0), ViewerTest::Title);
    QCOMPARE(lines.at(1), QStringLiteral("  ") + ViewerTest::layoutName(false));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("IdDoc\tData Doc.\tData Venc.\tVencido  >180")));
    QCOMPARE(lines.last(), ViewerTest::counter(layout.pageCount(), layout.pageCount()));
    // The end is counted backwards because the number of rows above varies: the total's header,
    // its line of amounts, then the counter.
    QCOMPARE(lines.at(lines.size() - 3), QStringLiteral("z/TOTAL"));
    // The three leading tabs stand for empty cells, which are kept so that each amount stays under
    // its own heading.
    QVERIFY(lines.at(lines.size() - 2).startsWith(QStringLiteral("\t\t\t1,234,567.92\t")));
    // Where the page breaks fall depends on the fonts: a group cut by the last
    // break opens the page with its header again.
    const int continued = lines.at(4).endsWith(QString::fromUtf8("(continuação)")) ? 1 : 0;
    // Four lines come before the rows, the headings being the fourth, and the counter closes the
    // page. Twenty rows under a repeated header make 4 + 1 + 20 + 1 = 26 lines.
    QCOMPARE(lines.size(), 4 + continued + int(layout.endRow(last) - layout.firstRow(last)) + 1);
}

void TestGridPageLayout::linesAreVisibleAtAnyResolution_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("screen") << 96;
    QTest::newRow("printer") << 600;
}

void TestGridPageLayout::linesAreVisibleAtAnyResolution()
{
    QFETCH(int, dpi);
    const SampleGridContent content = SampleGridContent::summary(5);
    const GridPageLayout layout(content, settings(true));
    // Turns twips into pixels: 96 dpi gives about 0.067 pixels per twip, 600 dpi about 0.417.
    const double pixelsPerTwip = dpi / 1440.0;
    const QSize size(qRound(layout.paperSize().width() * pixelsPerTwip),
                     qRound(layout.paperSize().height() * pixelsPerTwip));
    const QImage image = layout.pageImage(0, size);

    // Walk down the middle of the first column from above the headings to below
    // the rows: every horizontal rule crossed must be dark and at least one pixel thick.
    const QRectF table = layout.tableArea();
    // Near the right end of the name column, clear of any text.
    const int x = qRound(
        (table.left() + layout.columnWidths()[0] + layout.columnWidths()[1] * 0.9) * pixelsPerTwip);
    // Starting three pixels above the table, and ending three below it, takes in the outermost
    // rules whole even when their position is rounded.
    const int top = qRound(table.top() * pixelsPerTwip) - 3;
    // Multiplying one row's height by the row count relies on the rows of a summary being equally
    // high.
    const int bottom = qRound((table.top() + layout.headingHeight() +
                               content.displayRowCount() * layout.rowHeight(0)) *
                              pixelsPerTwip) +
                       3;
    // Counts the changes from light to dark, not the dark pixels, so a rule several pixels thick
    // counts once.
    int rules = 0;
    bool inRule = false;
    for (int y = top; y <= bottom; ++y) {
        // A rule smeared into a pale gray by smoothing stays at 215 or above and does not count as
        // visible. At 96 dpi a 0.4 pt line is only about half a pixel thick, which is where that
        // could happen.
        const bool dark = qGray(image.pixel(x, y)) < 215;
        if (dark && !inRule)
            ++rules;
        inRule = dark;
    }
    // Top and bottom of the headings, one rule under each of the 8 rows.
    QVERIFY2(rules >= 2 + content.displayRowCount(), qPrintable(QString::number(rules)));

    // A 0.4 pt rule is several pixels thick at printer resolution.
    if (dpi >= 600) {
        // 0.4 pt at 600 dpi is 0.4 / 72 * 600 = 3.3 pixels, so at least 3 are expected. The nine
        // pixels around the table's top edge hold the whole rule despite rounding.
        const int headingTop = qRound(table.top() * pixelsPerTwip);
        int thickness = 0;
        for (int y = headingTop - 4; y <= headingTop + 4; ++y)
            thickness += qGray(image.pixel(x, y)) < 215 ? 1 : 0;
        QVERIFY2(thickness >= 3, qPrintable(QString::number(thickness)));
    }
}

// Follows one summary through the file and back: headings, date and counter on each page,
// suppliers across the breaks, and the totals at the very end.
void TestGridPageLayout::summaryPdfReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("resumo.pdf"));
    const qsizetype suppliers = 150;
    const SampleGridContent content = SampleGridContent::summary(suppliers);
    const GridPageLayout layout(content, settings(true));
    QVERIFY(layout.pageCount() >= 3);
    writePdf(layout, path);
    QVERIFY(QFileInfo(path).size() > 0);

    SKIP_PDF_READBACK_ON_WINDOWS();
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), layout.pageCount());
    QString all;
    for (int i = 0; i < pages.size(); ++i) {
        const QStringList lines = textLines(pages[i]);
        QVERIFY(lines.size() > 5);
        QCOMPARE(lines.at(0), ViewerTest::Title);
        QCOMPARE(lines.at(1), ViewerTest::layoutName(true));
        QCOMPARE(lines.at(2), ViewerTest::DateLine);
        // The headings may be spread over several lines of the extracted text, so three lines are
        // joined before searching.
        QVERIFY(lines.mid(3, 3).join(' ').contains(QStringLiteral("Nome Fornecedor")));
        QVERIFY(lines.mid(3, 3).join(' ').contains(QStringLiteral("91a180 dias")));
        QCOMPARE(lines.last(), ViewerTest::counter(i + 1, int(pages.size())));
        all += pages[i];
    }
    // Every supplier once, none lost or repeated across page breaks.
    for (qsizetype row = 0; row < suppliers; ++row)
        QCOMPARE(all.count(SampleGridContent::supplierCode(row)), 1);

    const QStringList last = textLines(pages.last());
    // On a string list the expression has to match a whole line, hence the trailing ".*". A
    // missing total gives -1 and fails the check below.
    const int total = int(last.indexOf(QRegularExpression(QStringLiteral("TOTAL\\s.*"))));
    QVERIFY(total > 0);
    QVERIFY(last.at(total).contains(QStringLiteral("9,876,543.23")));
    QVERIFY(last.at(total + 1).startsWith(QStringLiteral("% ")));
    QVERIFY(last.at(total + 1).contains(QStringLiteral("100.00")));
    // With 40 lines, the total stands at index 37, the percentages at 38 and the counter at 39.
    QCOMPARE(total + 2, int(last.size()) - 1); // then only the counter
}

void TestGridPageLayout::detailPdfReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("detalhe.pdf"));
    // The group sizes are chosen so that at least one is cut by a page break; the check on the
    // continued count fails if a change of fonts or sizes ends that.
    const SampleGridContent content = SampleGridContent::detail({3, 60, 1, 45, 8});
    const GridPageLayout layout(content, settings(false));
    writePdf(layout, path);
    QVERIFY(QFileInfo(path).size() > 0);

    SKIP_PDF_READBACK_ON_WINDOWS();
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), layout.pageCount());
    // Below the title and the two-line headings, every page starts with a
    // supplier's header, repeated when the page continues its group.
    static const QRegularExpression supplier(
        QString::fromUtf8("^(F\\d{5}/Fornecedor \\d+( \\(continuação\\))?|z/TOTAL)$"));
    int continued = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const QStringList lines = textLines(pages[i]);
        QCOMPARE(lines.at(1), ViewerTest::layoutName(false));
        QVERIFY(lines.mid(3, 3).join(' ').contains(QStringLiteral("IdDoc")));
        QVERIFY2(supplier.match(lines.at(6)).hasMatch(), qPrintable(lines.at(6)));
        continued += lines.at(6).endsWith(QString::fromUtf8("(continuação)")) ? 1 : 0;
        QCOMPARE(lines.last(), ViewerTest::counter(i + 1, int(pages.size())));
    }
    QVERIFY(continued > 0);
    const QStringList last = textLines(pages.last());
    QCOMPARE(last.at(last.size() - 3), QStringLiteral("z/TOTAL"));
    QVERIFY(last.at(last.size() - 2).startsWith(QStringLiteral("1,234,567.92")));
    // The total belongs to the end of the listing, so finding it on the first page would mean it
    // was repeated or that everything fitted on one page.
    QVERIFY(!pages.first().contains(QStringLiteral("z/TOTAL")));
    QVERIFY(pages.first().contains(QStringLiteral("F00001/Fornecedor 1")));

    // The title is bold, the rest regular.
    QProcess fonts;
    // Runs an external program that must be on the path; if it cannot start, the wait returns
    // false and the test fails.
    fonts.start(QStringLiteral("pdffonts"), {path});
    QVERIFY(fonts.waitForFinished(30000));
    const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
    QVERIFY2(fontList.contains(QStringLiteral("Bold")), qPrintable(fontList));
}

void TestGridPageLayout::pdfWriteFailureIsReported()
{
    QTemporaryDir dir;
    const SampleGridContent content = SampleGridContent::summary(3);
    const GridPageLayout layout(content, settings(true));

    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
    // The error must say what kind of failure it was and name the file, and no file may be left
    // behind.
    try {
        writePdf(layout, missingFolder);
        QFAIL("no error for a folder that does not exist");
    } catch (const AppError& error) {
        QCOMPARE(error.number(), int(AppError::FileError));
        QVERIFY(error.description().contains(QStringLiteral("x.pdf")));
    }
    QVERIFY(!QFile::exists(missingFolder));

    // A good write replaces an older file whole.
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    {
        // The braces close the old file, and so flush it, before the new one is written over it.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    // Goes straight from content and settings to the file, without a layout made by the caller.
    writeGridPdf(content, settings(true), path);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The signature at the very first byte shows that the old contents are not still at the front.
    QVERIFY(written.readAll().startsWith("%PDF-"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(),
             qsizetype(1)); // no temporary left beside it
}

// The pages written directly read as the painted ones, for readers that
// check the file's structure and draw it.
void TestGridPageLayout::directPdfReadsAsThePaintedOne_data()
{
    // The rows hold pointers because GridContent is abstract: the object keeps its own class, and
    // the shared ownership keeps it alive until the test has run.
    QTest::addColumn<std::shared_ptr<const GridContent>>("content");
    QTest::addColumn<bool>("summary");
    QTest::newRow("summary") << std::shared_ptr<const GridContent>(
                                    new SampleGridContent(SampleGridContent::summary(150)))
                             << true;
    QTest::newRow("detail") << std::shared_ptr<const GridContent>(new SampleGridContent(
                                   SampleGridContent::detail({3, 60, 1, 45, 8})))
                            << false;
    QTest::newRow("awkward cells")
        << std::shared_ptr<const GridContent>(new AwkwardCells) << true;
}

void TestGridPageLayout::directPdfReadsAsThePaintedOne()
{
    QFETCH(std::shared_ptr<const GridContent>, content);
    QFETCH(bool, summary);
    QTemporaryDir dir;
    const GridPageLayout layout(*content, settings(summary));
    const QString painted = dir.filePath(QStringLiteral("painted.pdf"));
    const QString direct = dir.filePath(QStringLiteral("direct.pdf"));
    writePdf(layout, painted);
    {
        // The engine is a request, and isDirect tells whether it was granted. Without that check
        // the test could compare two painted files and prove nothing.
        PdfPageWriter writer(layout, direct, PdfPageWriter::Engine::Direct);
        if (!writer.isDirect())
            QSKIP("the layout's fonts have no TrueType outlines: painted instead");
        for (int page = 0; page < layout.pageCount(); ++page)
            writer.paintPage(page);
        // Completes the file, so it comes after the last page and before anything reads it.
        writer.commit();
    }

    SKIP_PDF_READBACK_ON_WINDOWS();
    QCOMPARE(pdfProblems(direct), QString());
    const QStringList pages = pdfPages(direct);
    // The comparison of words below runs all pages together, so the number of pages has to be
    // checked by itself.
    QCOMPARE(pages.size(), layout.pageCount());
    // The same words on the same lines: how many spaces pdftotext puts
    // between columns turns on hundredths of a point.
    auto words = [](const QStringList& pages) {
        // Simplifying turns each run of spaces into one: "TOTAL    100.00" and "TOTAL 100.00"
        // compare equal, while a lost or moved word still differs.
        QStringList all;
        for (const QString& page : pages)
            for (const QString& line : textLines(page))
                all.append(line.simplified());
        return all;
    };
    QCOMPARE(words(pages), words(pdfPages(painted)));
    // Picks out the awkward content by its own cell. Both files could lose the same characters and
    // still agree, so the texts are also looked for outright; the narrowed amount must come back
    // with all its digits.
    if (content->displayText(1, 1) == AwkwardCells::Name) {
        QVERIFY2(pages.first().contains(AwkwardCells::Name), qPrintable(pages.first()));
        QVERIFY2(pages.first().contains(AwkwardCells::Amount), qPrintable(pages.first()));
    }
}

// A CFF or Type 1 font cannot be cut down by glyph ids: its pages are painted.
void TestGridPageLayout::fontWithoutTrueTypeOutlinesIsPainted()
{
#ifdef Q_OS_WIN
    QSKIP("looks for URW's fonts as fontconfig names them (and probing them under Wine's "
          "offscreen fonts crashes in Qt)");
#endif
    QString family;
    // The first suitable family is taken. An empty result skips the test, as the fonts installed
    // differ from machine to machine.
    for (const char* candidate : {"C059", "URW Gothic", "Nimbus Sans"}) {
        const QRawFont raw = QRawFont::fromFont(QFont(QString::fromLatin1(candidate)));
        // Asking for a missing family yields a substitute, so the name is compared as well. An
        // empty "glyf" table means that the font holds no TrueType outlines.
        if (raw.isValid() && raw.familyName() == QLatin1String(candidate) &&
            raw.fontTable("glyf").isEmpty()) {
            family = raw.familyName();
            break;
        }
    }
    if (family.isEmpty())
        QSKIP("no font without TrueType outlines here");
    GridPrintSettings s = settings(true);
    // Changes every font the test's settings offer for cells, headings, group headers and the
    // header and footer, through pointers so that the settings themselves are altered.
    for (QFont* font : {&s.cellFont, &s.headingFont, &s.groupHeaderFont, &s.headerStyle.font,
                        &s.footerStyle.font})
        font->setFamily(family);
    const SampleGridContent content = SampleGridContent::summary(40);
    const GridPageLayout layout(content, s);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cff.pdf"));
    {
        PdfPageWriter writer(layout, path, PdfPageWriter::Engine::Direct);
        // The direct engine was asked for and has to be declined. The calls that follow are the
        // same either way, so the caller need not care which engine does the work.
        QVERIFY(!writer.isDirect());
        for (int page = 0; page < layout.pageCount(); ++page)
            writer.paintPage(page);
        writer.commit();
    }
    SKIP_PDF_READBACK_ON_WINDOWS();
    QCOMPARE(pdfPages(path).size(), layout.pageCount());
}

// A text the layout's fonts have no glyph for would come out as empty boxes
// and be lost to copying: the direct writer is only for texts they draw, as
// they reach it from the rows (UTF-8) or as text.
void TestGridPageLayout::directOnlyWhenItsFontsDrawEveryText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("accents") << QStringLiteral("F0001/Têxteis Ça, Lda.") << true;
    QTest::newRow("punctuation") << QStringLiteral("Ferragens – ‘Lopes’ € … “Sá”") << true;
    // Tab and delete are not visible characters and must not rule out the direct writer for want
    // of a glyph.
    QTest::newRow("control characters") << QStringLiteral("a\tb\x7f") << true;
    // One character without a glyph is enough to refuse the text, although the Latin part beside
    // it can be drawn.
    QTest::newRow("chinese") << QStringLiteral("上海贸易 Lda.") << false;
    QTest::newRow("private use") << QStringLiteral("Lda. \uE000") << false;
}

void TestGridPageLayout::directOnlyWhenItsFontsDrawEveryText()
{
    QFETCH(QString, text);
    QFETCH(bool, drawn);
    const SampleGridContent content = SampleGridContent::summary(3);
    const GridPageLayout layout(content, settings(true));
    {
        QTemporaryDir dir;
        // Nothing is painted or committed: whether the writer is direct is known once it is
        // constructed. Being declared after the folder, it is destroyed before the folder is
        // removed.
        const PdfPageWriter probe(layout, dir.filePath(QStringLiteral("probe.pdf")),
                                  PdfPageWriter::Engine::Direct);
        if (!probe.isDirect())
            QSKIP("the layout's fonts have no TrueType outlines here: always painted");
    }
    const QByteArray utf8 = text.toUtf8();
    TextCharacters fromRows;
    fromRows.add(QUtf8StringView(utf8));
    QCOMPARE(DirectPdfWriter::drawsAll(layout, fromRows), drawn);
    TextCharacters fromText;
    fromText.add(text);
    // Both ways of adding text must collect the same characters, so the answer checked above for
    // UTF-8 holds for the other form too.
    QCOMPARE(fromText.list(), fromRows.list());
}

// Supplies main and the application object that fonts and painting need. The class is declared in
// a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestGridPageLayout)
#include "test_gridpagelayout.moc"
