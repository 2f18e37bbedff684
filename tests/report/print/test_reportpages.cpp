/*
 * Checks the page title and print settings of the report, then the pages that come from a grid
 * model. reportGrid builds the model, ReportPrint::settings gives title, footer and fonts, and
 * GridPageLayout divides the rows into pages; one test compares that layout with the one from
 * SampleGridContent. The PDF tests write into a temporary folder and read the text back with
 * pdfPages, so they judge what stands on paper. Title and headings are found by counting lines
 * from the top, totals and footer from the bottom.
 */
#include "platform/viewer/gridpagelayout.h"
#include "platform/viewer/gridpdf.h"
#include "report/output/reportprint.h"
#include "support/pdftext.h"
#include "support/reportgridmodel.h"

#include <QTemporaryDir>
#include <QtTest>

// The report's page title and settings, and its pages from the grid model
// itself, as the window and the command-line tool print them.
class TestReportPages : public QObject
{
    Q_OBJECT

private slots:
    void pageTitle_data();
    void pageTitle();
    void modelPagesMatchItsContent_data();
    void modelPagesMatchItsContent();
    void detailFromGridModel();
    void summaryFromGridModel();
    void amountsPrintWhole();
};

// The date the test uses, 5 March 2024, has different day and month numbers, so a wrong order
// shows: 05/03/2024 for Portugal, 3/5/2024 for the United States. The words of the title stay
// Portuguese in both.
void TestReportPages::pageTitle_data()
{
    QTest::addColumn<bool>("isResumo");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("resumo pt_PT")
        << true << QLocale(QLocale::Portuguese, QLocale::Portugal)
        << QString::fromUtf8(
               "Idade Saldos - Fornecedores\r\n  Resumo\r\n  Data Referência - 05/03/2024");
    QTest::newRow("detalhe pt_PT")
        << false << QLocale(QLocale::Portuguese, QLocale::Portugal)
        << QString::fromUtf8(
               "Idade Saldos - Fornecedores\r\n  Detalhe\r\n  Data Referência - 05/03/2024");
    QTest::newRow("resumo en_US")
        << true << QLocale(QLocale::English, QLocale::UnitedStates)
        << QString::fromUtf8(
               "Idade Saldos - Fornecedores\r\n  Resumo\r\n  Data Referência - 3/5/2024");
}

void TestReportPages::pageTitle()
{
    QFETCH(bool, isResumo);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(ReportPrint::pageTitle(isResumo, QDate(2024, 3, 5), locale), expected);

    const GridPrintSettings s = ReportPrint::settings(isResumo, QDate(2024, 3, 5), locale);
    QCOMPARE(s.headerText, expected);
    QCOMPARE(s.headerStyle.font.family(), QStringLiteral("Verdana"));
    QCOMPARE(s.headerStyle.font.pointSizeF(), 12.0);
    QVERIFY(s.headerStyle.font.bold());
    QCOMPARE(s.footerStyle.font.pointSizeF(), 8.0);
    // The placeholders are still unfilled in the settings; on paper the same footer reads "Página:
    // 1 de 3" and so on.
    QCOMPARE(s.footerText, QString::fromUtf8("Página: {page} de {pagecount}"));
    QCOMPARE(s.orientation, QPageLayout::Landscape);
}

void TestReportPages::modelPagesMatchItsContent_data()
{
    QTest::addColumn<bool>("summary");
    QTest::addColumn<int>("rows");
    QTest::newRow("summary") << true << 503;
    QTest::newRow("detail") << false << 521;
}

void TestReportPages::modelPagesMatchItsContent()
{
    QFETCH(bool, summary);
    QFETCH(int, rows);
    const std::unique_ptr<GridModel> grid = reportGrid(summary, rows);
    // Turns the row count back into the sample's arguments: 503 - 3 = 500 for the summary, (521 -
    // 1) / 13 = 40 for the detail. A detail count must be one more than a multiple of 13, or the
    // division drops the remainder and the two contents no longer match.
    const SampleGridContent sample = summary ? SampleGridContent::summary(rows - 3)
                                             : SampleGridContent::detail((rows - 1) / 13, 13);
    QCOMPARE(grid->displayRowCount(), sample.displayRowCount());
    QCOMPARE(grid->visibleColumns().size(), sample.visibleColumns().size());

    const GridPrintSettings settings = ReportPrint::settings(summary, QDate(2024, 3, 5));
    const GridPageLayout fromModel(*grid, settings);
    const GridPageLayout fromSample(sample, settings);
    QCOMPARE(fromModel.pageCount(), fromSample.pageCount());
    // The page counts were found equal, so a page number valid in one layout is valid in the
    // other. Comparing the first rows before the text tells a moved page break from a changed
    // cell.
    for (int page = 0; page < fromModel.pageCount(); ++page) {
        QCOMPARE(fromModel.firstRow(page), fromSample.firstRow(page));
        QCOMPARE(fromModel.pageText(page), fromSample.pageText(page));
    }
}

void TestReportPages::detailFromGridModel()
{
    const std::unique_ptr<GridModel> grid = reportGrid(false, 40 * 13 + 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("detalhe.pdf"));
    writeGridPdf(*grid, ReportPrint::settings(false, QDate(2024, 3, 5)), path);

    const QStringList pages = pdfPages(path);
    QVERIFY(pages.size() >= 3);
    for (int i = 0; i < pages.size(); ++i) {
        const QStringList lines = textLines(pages[i]);
        QCOMPARE(lines.at(0), QStringLiteral("Idade Saldos - Fornecedores"));
        QCOMPARE(lines.at(1), QStringLiteral("Detalhe"));
        const QString headings = lines.mid(3, 3).join(QLatin1Char(' '));
        QVERIFY(headings.contains(QStringLiteral("IdDoc")));
        QVERIFY(!headings.contains(QStringLiteral("Terceiro"))); // hidden columns stay off paper
        QVERIFY(!headings.contains(QStringLiteral("Nome Fornecedor")));
        QCOMPARE(lines.last(), QString::fromUtf8("Página: %1 de %2").arg(i + 1).arg(pages.size()));
    }
    QVERIFY(pages.first().contains(QStringLiteral("F00001/Fornecedor 1\n")));
    // From the bottom: the footer, the amounts of the total, and above them the caption of its
    // group.
    const QStringList last = textLines(pages.last());
    QCOMPARE(last.at(last.size() - 3), QStringLiteral("z/TOTAL"));
    QVERIFY(last.at(last.size() - 2).startsWith(QStringLiteral("1,234,567.92")));
}

void TestReportPages::summaryFromGridModel()
{
    const std::unique_ptr<GridModel> grid = reportGrid(true, 203);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("resumo.pdf"));
    writeGridPdf(*grid, ReportPrint::settings(true, QDate(2024, 3, 5)), path);

    const QStringList pages = pdfPages(path);
    QVERIFY(pages.size() >= 2);
    // From the bottom: the footer, the percentages, and above them the total.
    const QStringList last = textLines(pages.last());
    QVERIFY(last.at(last.size() - 3).startsWith(QStringLiteral("TOTAL ")));
    QVERIFY(last.at(last.size() - 3).contains(QStringLiteral("9,876,543.23")));
    QVERIFY(last.at(last.size() - 2).startsWith(QStringLiteral("% ")));
    QVERIFY(last.at(last.size() - 2).contains(QStringLiteral("100.00")));
}

// 16-digit amounts in every amount column: the columns widen to them, so
// that they print whole, at the same size as the other cells.
void TestReportPages::amountsPrintWhole()
{
    auto model = reportGrid(true, 10);
    // The last row holds the percentages, so the total is the one before it.
    const qsizetype total = model->dataRowCount() - 2;
    const Currency large = *Currency::fromString(QStringLiteral("12345678901234.56"));
    const Currency negative = *Currency::fromString(QStringLiteral("-98765432109876.54"));
    // Columns 0 and 1 are text; the amounts start at 2. The total gets a positive value and the
    // first row a longer negative one, so a width taken from the total alone would be too small.
    for (int c = 2; c < model->columns().count(); ++c) {
        model->setCell(total, c, QVariant::fromValue(large));
        model->setCell(0, c, QVariant::fromValue(negative));
    }
    const GridPageLayout layout(*model, ReportPrint::settings(true, QDate(2024, 3, 5)));
    const QFontMetricsF metrics(layout.cellFont());
    for (int c = 2; c < layout.columnWidths().size(); ++c) {
        for (qsizetype row : {qsizetype(0), total}) {
            const QString text = model->cellText(row, c);
            QVERIFY2(metrics.horizontalAdvance(text) + 2 * layout.cellPadding() <=
                         layout.columnWidths()[c],
                     qPrintable(text));
        }
    }
    // The text columns keep their proportions among themselves.
    QVERIFY(qAbs(layout.columnWidths()[1] / layout.columnWidths()[0] - 3600.0 / 800) < 1e-9);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grandes.pdf"));
    writePdf(layout, path);
    // value(0) gives an empty text when there is no page, so the counts below fail without an
    // index out of range. Each value was set once in each of the 13 amount columns, hence 13 of
    // each.
    const QString page = pdfPages(path).value(0);
    QCOMPARE(page.count(QStringLiteral("12,345,678,901,234.56")), 13);
    QCOMPARE(page.count(QStringLiteral("-98,765,432,109,876.54")), 13);
}

// The layouts measure text with font metrics, which need the GUI application this macro creates.
QTEST_MAIN(TestReportPages)
#include "test_reportpages.moc"
