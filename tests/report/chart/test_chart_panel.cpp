// The ageing chart in the report window, on the fixture database: its figures
// against the grid's totals, when it is shown, where it sits and what
// hovering a bar tells.

#include "platform/grid/gridformat.h"
#include "platform/grid/gridview.h"
#include "report/output/reportprint.h"
#include "report/ui/ageingchartpanel.h"
#include "report/ui/frmidadesaldosfor.h"
#include "report/ui/windowtestsupport.h"
#include "support/filedialog.h"
#include "support/readback.h"
#include "support/testfixture.h"

#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace WindowTest;
using Placement = AgeingChartPanel::Placement;
Q_DECLARE_METATYPE(AgeingChartPanel::Placement)

namespace {

// The text the grid shows in a bucket's column of a display row.
QString bucketText(const GridContent& grid, qsizetype row, QStringView field)
{
    const QList<GridColumn> columns = grid.visibleColumns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].key == field)
            return grid.displayText(row, c);
    return QStringLiteral("<no column %1>").arg(field);
}

// The display row that holds the totals: the summary's "TOTAL" row, or the
// line under the detail's "z/TOTAL" group header.
qsizetype totalsRow(const GridContent& grid, bool detail)
{
    for (qsizetype r = 0; r < grid.displayRowCount(); ++r) {
        if (detail && grid.isGroupHeader(r) && grid.groupHeaderText(r) == u"z/TOTAL")
            return r + 1;
        if (!detail && !grid.isGroupHeader(r) && grid.displayText(r, 1) == u"TOTAL")
            return r;
    }
    return -1;
}

} // namespace

class TestChartPanel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_fixture;
    std::unique_ptr<BaseDados> m_bd;
    std::unique_ptr<frmIdadeSaldosFor> m_window;

    const frmIdadeSaldosForUi& ui() const { return m_window->ui(); }
    AgeingChartPanel* panel() const { return m_window->findChild<AgeingChartPanel*>(); }

    void consult(bool detail)
    {
        ui().Option1[detail ? 1 : 0]->setChecked(true);
        QTest::mouseClick(ui().btCarga, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fixture = TestFixture::create(m_dir.path());
    }

    void init()
    {
        m_bd = TestFixture::open(m_fixture);
        m_window = std::make_unique<frmIdadeSaldosFor>(*m_bd);
        m_window->Form_Load();
        m_window->showNormal();
        m_window->resize(1600, 700);
        ui().DTPicker1->setDate(TestFixture::referenceDate());
        QVERIFY(panel());
    }

    void cleanup() { m_window.reset(); }

    void barsAreTheGridsTotals_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::newRow("summary") << false;
        QTest::newRow("detail") << true;
    }
    void barsAreTheGridsTotals()
    {
        QFETCH(bool, detail);
        QVERIFY(panel()->isHidden());
        consult(!detail); // the other layout first: the chart follows each result
        consult(detail);
        QVERIFY(panel()->isVisible());
        const GridContent& grid = ui().Grelha->content();
        const qsizetype row = totalsRow(grid, detail);
        QVERIFY(row >= 0);
        const auto& bars = panel()->data().bars();
        for (const Ageing::ChartBar& bar : bars)
            QCOMPARE(GridFormat::formatAmount(bar.amount),
                     bucketText(grid, row, bar.bucket->field));
        QCOMPARE(panel()->data().title(),
                 ReportPrint::pageTitle(!detail, TestFixture::referenceDate()));
    }

    // Shown with the grid, hidden with it: cleared, previewing, no data.
    void followsTheGrid()
    {
        consult(false);
        QVERIFY(panel()->isVisible());

        QTest::mouseClick(ui().btImp, Qt::LeftButton);
        QVERIFY(ui().Grelha->isHidden());
        QVERIFY(panel()->isHidden());
        QTest::mouseClick(ui().btImp, Qt::LeftButton);
        QVERIFY(panel()->isVisible());

        QTest::mouseClick(ui().btCancelar, Qt::LeftButton);
        QVERIFY(panel()->isHidden());
        ui().DTPicker1->setDate(TestFixture::referenceDate());
        consult(true);
        QVERIFY(panel()->isVisible());

        MessageSeen seen;
        ModalHandler handler(recordAndAccept(seen));
        ui().campo[0]->setText(QStringLiteral("X"));
        ui().campo[1]->setText(QStringLiteral("X"));
        consult(true);
        QVERIFY(handler.handled());
        QVERIFY(ui().Grelha->isHidden());
        QVERIFY(panel()->isHidden());
    }

    // Beside the grid where the window is wider than the grid's columns by
    // enough for the bars, below it otherwise; never over the grid, the filter
    // area or the buttons, and never taking the focus.
    void takesTheRoomTheWindowHas_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("detail");
        QTest::addColumn<AgeingChartPanel::Placement>("placement");
        QTest::newRow("1024x740 summary") << QSize(1024, 740) << false << Placement::Below;
        QTest::newRow("1366x740 detail") << QSize(1366, 740) << true << Placement::Below;
        QTest::newRow("1920x1050 summary") << QSize(1920, 1050) << false << Placement::Beside;
        QTest::newRow("1920x1050 detail") << QSize(1920, 1050) << true << Placement::Beside;
    }
    void takesTheRoomTheWindowHas()
    {
        QFETCH(QSize, size);
        QFETCH(bool, detail);
        QFETCH(AgeingChartPanel::Placement, placement);
        m_window->resize(size);
        consult(detail);
        // A resize after the run gives the grid the window's width again.
        for (int pass = 0; pass < 2; ++pass) {
            const QRect chart = panel()->geometry();
            const QRect grid = ui().Grelha->geometry();
            QVERIFY(panel()->isVisible());
            QCOMPARE(panel()->placement(), placement);
            QVERIFY(chart.width() >= 300);
            QVERIFY(chart.height() >= 150);
            QVERIFY(!chart.intersects(grid));
            QVERIFY(!chart.intersects(ui().filterArea->geometry()));
            QVERIFY(chart.bottom() < ui().btSair->geometry().top());
            QVERIFY(m_window->rect().contains(chart));
            if (placement == Placement::Beside) {
                QVERIFY(grid.width() >= ui().Grelha->header()->length());
                QCOMPARE(chart.top(), grid.top());
            } else {
                QVERIFY(grid.height() >= 150);
                QCOMPARE(chart.left(), grid.left());
            }
            m_window->resize(size.width() - 1, size.height());
            m_window->resize(size);
        }
        QCOMPARE(panel()->focusPolicy(), Qt::NoFocus);
    }

    // Ctrl+G hides the chart and gives the grid its whole rectangle; again
    // shows it. The choice lasts over the next run.
    void keyShowsAndHides()
    {
        m_window->resize(1366, 740);
        consult(false);
        const QRect shared = ui().Grelha->geometry();
        QVERIFY(panel()->isVisible());
        const int chartBottom = panel()->geometry().bottom();
        QTest::keySequence(m_window.get(), frmIdadeSaldosFor::ChartKey);
        QVERIFY(panel()->isHidden());
        QCOMPARE(ui().Grelha->geometry(),
                 QRect(shared.topLeft(), QPoint(shared.right(), chartBottom)));
        consult(true);
        QVERIFY(panel()->isHidden());
        QTest::keySequence(m_window.get(), frmIdadeSaldosFor::ChartKey);
        QVERIFY(panel()->isVisible());
        QCOMPARE(ui().Grelha->height(), shared.height());
    }

    void hoverTellsTheBar()
    {
        consult(false);
        for (int bar : {0, 4, 9}) {
            QPoint at;
            for (int x = 0; x < panel()->width() && at.isNull(); ++x)
                for (int y = panel()->height() / 2; y < panel()->height(); ++y)
                    if (panel()->barAt(QPoint(x, y)) == bar) {
                        at = QPoint(x + 2, y);
                        break;
                    }
            QVERIFY(!at.isNull());
            QHelpEvent help(QEvent::ToolTip, at, panel()->mapToGlobal(at));
            QApplication::sendEvent(panel(), &help);
            QTRY_COMPARE(QToolTip::text(), panel()->data().barDescription(bar));
        }
        QCOMPARE(panel()->barAt(QPoint(1, 1)), -1); // the title is no bar
    }

    // The window's "&Excel" of a summary to .xlsx: the chart sheet over the
    // TOTAL row (row 17 of the sheet: heading, 14 suppliers, blank, TOTAL).
    void excelWorkbookHasTheChartSheet()
    {
        consult(false);
        const QString path = m_dir.filePath(QStringLiteral("janela.xlsx"));
        ModalHandler handler([&](QWidget* w) { FileDialog::choose(w, path); }, m_window.get());
        QTest::mouseClick(ui().btExcel, Qt::LeftButton);
        QVERIFY(handler.handled());
        QVERIFY(QFile::exists(path));
        SKIP_READBACK_ON_WINDOWS();
        QProcess python;
        python.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(TOVALUNE_SOURCE_DIR "/tests/report/chart/readcharts.py"), path});
        QVERIFY(python.waitForFinished(60000));
        const QStringList lines =
            QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 5, qPrintable(QString::fromUtf8(python.readAllStandardError())));
        QCOMPARE(lines[0], QStringLiteral("sheets Folha1,Gráfico"));
        QCOMPARE(lines[2], QStringLiteral("values Folha1!$F$17:$O$17 1,2,2,2,296.3,652,72,2,2,1"));
    }
};

QTEST_MAIN(TestChartPanel)
#include "test_chart_panel.moc"
