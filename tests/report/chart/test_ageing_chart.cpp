// The ageing chart's figures, its drawing and its workbook sheet, on the
// fixture database (figures worked out in support/testfixture.h).

#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridmodel.h"
#include "platform/spreadsheet/spreadsheetgrid.h"
#include "report/chart/ageingchart.h"
#include "report/chart/ageingchartpainter.h"
#include "report/output/chartsheet.h"
#include "report/output/reportprint.h"
#include "report/output/resultgridlayout.h"
#include "report/source/ageingqueries.h"
#include "support/testfixture.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Ageing;

namespace {

// Dereferences the parse result without a check, so `text` must be a valid amount such as
// "1032.30".
Currency amount(const QString& text)
{
    return *Currency::fromString(text);
}

// Turns one figure of the bars, the share or the amount, into text with two decimals. Comparing
// texts fixes the rounding: a share of 33.546 has to come out as "33.55".
QStringList texts(const std::array<ChartBar, BucketCount>& bars, bool shares)
{
    QStringList out;
    for (const ChartBar& bar : bars)
        out << (shares ? bar.share : bar.amount).toString(2);
    return out;
}

// Rows of the image's column x painted in the colour, top to bottom.
std::pair<int, int> paintedRun(const QImage& image, int x, const QColor& colour)
{
    // Both ends stay at -1 when the colour does not occur, which the caller tests before using
    // them. The colour must match exactly, so blended edge pixels do not count, and gaps between
    // the first and last match are not noticed.
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == colour) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

} // namespace

// The tests read one database that is created once, and work out a fresh result from it through
// result().
class TestAgeingChart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after the temporary directory, so it is destroyed first and the database is
    // released before its folder is removed.
    std::unique_ptr<BaseDados> m_bd;

    // Runs the report for suppliers `first` to `last` at the fixture's fixed reference date, so
    // the figures do not depend on the day of the run. The defaults, an empty text and "zzzzzzz",
    // leave the range wide open.
    HeldResult result(bool detail, const QString& first = QString(),
                      const QString& last = QStringLiteral("zzzzzzz")) const
    {
        AgeingRequest r;
        r.referenceDate = TestFixture::referenceDate();
        r.firstSupplier = first;
        r.lastSupplier = last;
        return holdReport(*m_bd, r, detail);
    }

private slots:
    // Qt Test calls this once before the first test.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_bd = TestFixture::open(TestFixture::create(m_dir.path()));
    }

    // Both full cases add up to 1032.30; the detail moves 50.00 from NV30 to V30 (346.30 and
    // 602.00 against 296.30 and 652.00). Shares are rounded one by one, so the expected ones add
    // up to 99.98 in the summary and are not forced to 100.
    void barsAreTheTotals_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QStringList>("shares");
        QTest::addColumn<QString>("total");
        // Buckets in order: V180, V90a180, V60a90, V30a60, V30, NV30, NV30a60,
        // NV60a90, NV90a180, NV180.
        QTest::newRow("summary: the TOTAL row")
            << false << ""
            << "zzzzzzz" << QStringList{"1.00",   "2.00",  "2.00", "2.00", "296.30",
                                        "652.00", "72.00", "2.00", "2.00", "1.00"}
            << QStringList{"0.10",  "0.19", "0.19", "0.19", "28.70",
                           "63.16", "6.97", "0.19", "0.19", "0.10"}
            << "1032.30";
        // C01's two lines cancel out: 346.30 / 1032.30 = 33.546 %, 602 / 1032.30 = 58.317 %.
        QTest::newRow("detail: the totals group")
            << true << ""
            << "zzzzzzz" << QStringList{"1.00",   "2.00",  "2.00", "2.00", "346.30",
                                        "602.00", "72.00", "2.00", "2.00", "1.00"}
            << QStringList{"0.10",  "0.19", "0.19", "0.19", "33.55",
                           "58.32", "6.97", "0.19", "0.19", "0.10"}
            << "1032.30";
        // 80.00 and -80.00 cancel out, which leaves no total to divide by: the shares must all be
        // 0.00 while the amounts stay as they are.
        QTest::newRow("summary adding up to zero")
            << false << "Z1"
            << "Z2" << QStringList{"0.00",   "0.00", "0.00", "0.00", "80.00",
                                   "-80.00", "0.00", "0.00", "0.00", "0.00"}
            << QStringList(BucketCount, QStringLiteral("0.00")) << "0.00";
    }
    void barsAreTheTotals()
    {
        QFETCH(bool, detail);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, shares);
        QFETCH(QString, total);
        const HeldResult held = result(detail, first, last);
        QVERIFY(held.rows);
        const AgeingChartData data = AgeingChartData::fromTotals(
            held.totals, detail, TestFixture::referenceDate(), QLocale::c());
        // Holds for the zero total too: a chart is empty for want of data, not because its bars
        // cancel out.
        QVERIFY(!data.isEmpty());
        // Compares addresses, so a bar has to point at the entry in buckets() itself and not at a
        // copy, in the same order.
        for (int i = 0; i < BucketCount; ++i)
            QCOMPARE(data.bars()[size_t(i)].bucket, &buckets()[size_t(i)]);
        QCOMPARE(texts(data.bars(), false), amounts);
        QCOMPARE(texts(data.bars(), true), shares);
        QCOMPARE(data.total(), amount(total));
        // pageTitle() takes a flag for the summary, the reverse of `detail`.
        QCOMPARE(data.title(),
                 ReportPrint::pageTitle(!detail, TestFixture::referenceDate(), QLocale::c()));
    }

    // The summary's shares are its "%" row.
    void summarySharesAreThePercentRow()
    {
        const HeldResult held = result(false);
        const auto& rs = held.rows;
        const AgeingChartData data =
            AgeingChartData::fromTotals(held.totals, false, TestFixture::referenceDate());
        // The "%" row is the last record; the TOTAL row stands just before it, as
        // workbookChartOfTheSummary() uses.
        const qsizetype percentRow = rs->RecordCount() - 1;
        for (const ChartBar& bar : data.bars())
            QCOMPARE(bar.share, rs->currencyAt(percentRow, rs->requireField(bar.bucket->field)));
    }

    void hoverText()
    {
        const AgeingChartData data = AgeingChartData::fromTotals(
            result(false).totals, false, TestFixture::referenceDate(), QLocale::c());
        // Bar 4 is V30 and bar 9 is NV180, in the order listed in barsAreTheTotals_data(). The C
        // locale fixes the decimal point in the text.
        QCOMPARE(data.barDescription(4, QLocale::c()),
                 QStringLiteral("Vencido <=30 dias\nValor: 296.30\nPercentagem do total: 28.70%"));
        QCOMPARE(data.barDescription(9, QLocale::c()),
                 QStringLiteral("a Vencer >180 dias\nValor: 1.00\nPercentagem do total: 0.10%"));
        // Index 10 is one past the last bucket, and a chart without data has no bar 0 to describe;
        // both give an empty text rather than an error.
        QCOMPARE(data.barDescription(10), QString());
        QCOMPARE(AgeingChartData().barDescription(0), QString());
    }

    // V30 (80) rises from the zero line and NV30 (-80) hangs below it, as long.
    void negativeTotalsGoBelowTheAxis()
    {
        const AgeingChartData data = AgeingChartData::fromTotals(
            result(false, "Z1", "Z2").totals, false, TestFixture::referenceDate());
        QImage image(800, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The block ends the painter before the image is read.
            QPainter painter(&image);
            AgeingChartPainter::paint(painter, QRectF(image.rect()), data);
        }
        // Asks for the columns with the same rectangle, data and device as the painting, so that
        // they lie where the bars were drawn.
        const auto columns = AgeingChartPainter::barColumns(QRectF(image.rect()), data, &image);
        // Scans down the middle of the column, away from the edges of the bar.
        const auto [upTop, upBottom] =
            paintedRun(image, int(columns[4].center().x()), barColour(4));
        const auto [downTop, downBottom] =
            paintedRun(image, int(columns[5].center().x()), barColour(5));
        QVERIFY(upTop >= 0 && downTop >= 0);
        // They meet at the zero line, which is drawn over them.
        QVERIFY2(upBottom < downTop && upBottom > downTop - 5,
                 qPrintable(QStringLiteral("%1 %2").arg(upBottom).arg(downTop)));
        // More than 50 pixels tall, so the equal lengths checked next are not those of two
        // slivers.
        QVERIFY(upTop < upBottom - 50);
        QVERIFY(qAbs((upBottom - upTop) - (downBottom - downTop)) <= 2);
    }

    // The columns run left to right inside the chart; a chart too small to
    // hold bars, or without data, has none and still paints.
    void layoutAtAnySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("withData");
        QTest::addColumn<bool>("hasColumns");
        QTest::newRow("file") << QSize(1200, 600) << true << true;
        QTest::newRow("window band") << QSize(420, 140) << true << true;
        QTest::newRow("too small") << QSize(30, 12) << true << false;
        QTest::newRow("nothing") << QSize(0, 0) << true << false;
        QTest::newRow("no data") << QSize(420, 140) << false << false;
    }
    void layoutAtAnySize()
    {
        QFETCH(QSize, size);
        QFETCH(bool, withData);
        QFETCH(bool, hasColumns);
        const AgeingChartData data = withData
                                         ? AgeingChartData::fromTotals(result(true).totals, true,
                                                                       TestFixture::referenceDate())
                                         : AgeingChartData();
        // A 0 x 0 image would be null and could not be painted on, so the image is at least one
        // pixel each way. The chart's rectangle keeps the requested size, so the painter still
        // gets the empty one.
        QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        const QRectF rect(QPointF(0, 0), QSizeF(size));
        {
            QPainter painter(&image);
            AgeingChartPainter::paint(painter, rect, data);
        }
        const auto columns = AgeingChartPainter::barColumns(rect, data, &image);
        for (int i = 0; i < BucketCount; ++i) {
            // Applies to the ten columns alike: a chart shows either all of its bars or none.
            QCOMPARE(!columns[size_t(i)].isEmpty(), hasColumns);
            if (!hasColumns)
                continue;
            QVERIFY(rect.contains(columns[size_t(i)]));
            // Neighbours may touch; the 0.01 allows for rounding in floating-point coordinates.
            if (i > 0)
                QVERIFY(columns[size_t(i)].left() >= columns[size_t(i - 1)].right() - 0.01);
        }
    }

    // The chart sheet refers to the TOTAL row's ten bucket cells and to their
    // headings, where the spreadsheet writer puts them.
    void workbookChartOfTheSummary()
    {
        const HeldResult held = result(false);
        const auto& rs = held.rows;
        GridModel grid;
        // The default columns made from the data source are reset before the report's own are set
        // up, as the chart finds its cells by the grid's columns.
        grid.setDataSource(rs);
        grid.columns().reset();
        setUpResultColumns(grid, false);
        const QString title = ReportPrint::pageTitle(true, TestFixture::referenceDate());
        const QList<ColumnChartSheet> charts = workbookCharts(grid, held.totals, title);
        QCOMPARE(charts.size(), 1);
        const ColumnChartSheet& chart = charts.front();
        QCOMPARE(chart.sheetName, QStringLiteral("Gráfico"));
        // The chart's title is the page title run together on one line.
        QCOMPARE(chart.title, QString(title).remove(QStringLiteral("\r\n")));
        // Converts the record's index to its row on the sheet; the check below confirms that this
        // record is indeed the TOTAL row.
        const int totalRow = SpreadsheetGrid::sheetRow(rs->RecordCount() - 2);
        QCOMPARE(grid.displayText(rs->RecordCount() - 2, 1), QStringLiteral("TOTAL"));
        QCOMPARE(chart.values.firstRow, totalRow);
        QCOMPARE(chart.values.lastRow, totalRow);
        QCOMPARE(chart.categories.firstRow, SpreadsheetGrid::HeadingRow);
        QCOMPARE(chart.categories.lastRow, SpreadsheetGrid::HeadingRow);
        const QList<GridColumn> columns = grid.visibleColumns();
        // The ranges include both ends, hence the + 1: ten columns for ten buckets.
        QCOMPARE(chart.values.lastColumn - chart.values.firstColumn + 1, BucketCount);
        // The sheet's columns follow the grid's visible columns, so firstColumn + i can be used as
        // an index there. A hidden or moved column would make the chart point at the wrong bucket,
        // which comparing the keys brings out.
        for (int i = 0; i < BucketCount; ++i)
            QCOMPARE(columns[chart.values.firstColumn + i].key,
                     buckets()[size_t(i)].field.toString());
        // Headings and values must span the same columns, or a bar would stand under another
        // bucket's name.
        QCOMPARE(chart.categories.firstColumn, chart.values.firstColumn);
        QCOMPARE(chart.categories.lastColumn, chart.values.lastColumn);
        QCOMPARE(chart.pointColours.size(), BucketCount);
    }

    void noWorkbookChartForTheDetail()
    {
        // The grid is set up in full with real totals, so the empty list comes from the detail
        // layout and not from missing data.
        const HeldResult held = result(true);
        GridModel grid;
        grid.setDataSource(held.rows);
        grid.columns().reset();
        setUpResultColumns(grid, true);
        QVERIFY(workbookCharts(grid, held.totals, QStringLiteral("t")).isEmpty());
    }
};

QTEST_MAIN(TestAgeingChart)
#include "test_ageing_chart.moc"
