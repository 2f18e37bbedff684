// The report window's print preview on the shared fixture database: the
// switch between grid and preview, the title read at the click, the pages of
// every group, the viewer's rectangle and toolbar, and a failure making pages.

#include "platform/dataaccess/apperror.h"
#include "platform/grid/gridview.h"
#include "platform/units/twips.h"
#include "platform/viewer/gridpagelayout.h"
#include "platform/viewer/visualizador.h"
#include "report/ui/ageingchartpanel.h"
#include "report/ui/frmidadesaldosfor.h"
#include "support/testfixture.h"
#include "windowtestsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace WindowTest;

namespace {

// The window with its page making observed: the cursor shown while the pages
// are made, and on request a failure instead of pages.
class ObservedWindow : public frmIdadeSaldosFor
{
public:
    using frmIdadeSaldosFor::frmIdadeSaldosFor;

    // It is tested after the count and the cursor are recorded, so an attempt that fails is still
    // observed.
    bool failPages = false;
    // It is mutable because makePages() is const. It counts attempts, so one that throws is
    // included.
    mutable int pagesMade = 0;
    // The starting value is also what is stored when no override cursor is set, so reading
    // Qt::WaitCursor here proves that the window had set one by the time it asked for pages.
    mutable Qt::CursorShape cursorWhileMaking = Qt::ArrowCursor;

protected:
    // The window reaches this override through the virtual call in its own print handling, so the
    // tests drive the real click path and replace nothing but the outcome. Observation comes
    // first, then the optional failure, then the real page making of the base class.
    std::shared_ptr<const GridPageLayout>
    makePages(const GridPrintSettings& settings) const override
    {
        ++pagesMade;
        // QApplication::overrideCursor() returns null when no override is active, hence the check
        // before the shape is read.
        const QCursor* cursor = QApplication::overrideCursor();
        cursorWhileMaking = cursor ? cursor->shape() : Qt::ArrowCursor;
        if (failPages)
            throw AppError(AppError::InvalidArgument, QStringLiteral("Páginas por fazer"));
        return frmIdadeSaldosFor::makePages(settings);
    }
};

// The order of the members matters: they are destroyed in reverse, so the window goes before the
// database it was built on. Returning the struct by value is fine, since moving a unique_ptr
// leaves the object it points to at the same address.
struct Window
{
    std::unique_ptr<BaseDados> bd;
    std::unique_ptr<ObservedWindow> w;
    const frmIdadeSaldosForUi& ui() const { return w->ui(); }
    Visualizador& viewer() const { return *ui().Visualizador; }
    GridView& grid() const { return *ui().Grelha; }
    // The grid's rectangle with the chart's share given back: the room the
    // preview takes.
    QRect wholeGridRect() const
    {
        auto* chart = w->findChild<AgeingChartPanel*>();
        chart->release();
        // The rectangle is copied between release() and arrange(), because arrange() gives the
        // chart its share again and so changes the grid's geometry. The window is left as it was
        // found.
        const QRect whole = grid().geometry();
        chart->arrange();
        return whole;
    }
};

// Disabled while the preview is up, enabled in the grid view.
QList<QWidget*> lockedControls(const frmIdadeSaldosForUi& ui)
{
    // Both view checks walk this list, so a control added here must be enabled in the grid view
    // and disabled in the preview. btImp and btSair stay out of it because they have to work in
    // both.
    return {ui.btCancelar, ui.PushButton1, ui.btExcel,     ui.GroupBox1,
            ui.GroupBox2,  ui.GroupBox3,   ui.GrelhaGrupos};
}

// The same button goes both ways: with the grid showing it opens the preview, with the preview
// showing it returns to the grid.
void clickImprimir(Window& win)
{
    QTest::mouseClick(win.ui().btImp, Qt::LeftButton);
}

// Every display row of the grid's content on exactly one page, in order.
void checkPagesCoverEveryRow(const GridPageLayout& pages)
{
    // This has to hold first, since the lines below ask for page 0 and for the last page. A
    // failure here returns from this helper only, not from the test that called it.
    QVERIFY(pages.pageCount() > 0);
    QCOMPARE(pages.firstRow(0), qsizetype(0));
    // endRow() is exclusive: if page 0 ends at 30, page 1 must start at 30. A gap would lose rows
    // and an overlap would print them twice.
    for (int page = 1; page < pages.pageCount(); ++page)
        QCOMPARE(pages.firstRow(page), pages.endRow(page - 1));
    QCOMPARE(pages.endRow(pages.pageCount() - 1), pages.content().displayRowCount());
}

} // namespace

// Each test opens its own window on one database file made in initTestCase(), so no window state
// passes from test to test. The check helpers use QVERIFY, which leaves just the helper; tests
// that go on after a check ask currentTestFailed() where going on would be pointless.
class TestReportPreview : public QObject
{
    Q_OBJECT

private:
    // The directory is deleted with this object, and the fixture database inside it goes too.
    QTemporaryDir m_dir;
    QString m_fixture;

    Window openWindow()
    {
        Window win;
        win.bd = TestFixture::open(m_fixture);
        win.w = std::make_unique<ObservedWindow>(*win.bd);
        win.w->Form_Load();
        // showNormal() drops a maximised state, so that the tests can give the window sizes of
        // their own.
        win.w->showNormal();
        // A fixed date keeps the results and the printed date independent of the day the test
        // runs.
        win.ui().DTPicker1->setDate(TestFixture::referenceDate());
        return win;
    }

    // Option1[0] is the summary and Option1[1] the detail. The click returns once the query is
    // over, so the grid can be checked straight away without waiting.
    static void consult(Window& win, bool detalhe)
    {
        win.ui().Option1[detalhe ? 1 : 0]->setChecked(true);
        QTest::mouseClick(win.ui().btCarga, Qt::LeftButton);
        QVERIFY(!win.grid().isHidden());
    }

    // isHidden() is used rather than isVisible() because it reports the widget's own state and
    // does not depend on its parents being shown.
    static void checkGridView(const Window& win, bool expandButtonShown)
    {
        const frmIdadeSaldosForUi& ui = win.ui();
        QVERIFY(!ui.Grelha->isHidden());
        QVERIFY(ui.Visualizador->isHidden());
        QVERIFY(!ui.Visualizador->document()); // unlinked from the pages
        QCOMPARE(ui.btImp->text(), QStringLiteral("&Imprimir"));
        for (QWidget* control : lockedControls(ui))
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        // These two sit inside group boxes, and a widget counts as disabled when a parent is, so
        // they also confirm that the boxes were enabled again.
        QVERIFY(ui.btCarga->isEnabled());
        QVERIFY(ui.DTPicker1->isEnabled());
        QCOMPARE(!ui.PushButton1->isHidden(), expandButtonShown);
        QVERIFY(ui.btSair->isEnabled());
    }

    static void checkPreview(const Window& win, bool expandButtonShown)
    {
        const frmIdadeSaldosForUi& ui = win.ui();
        QVERIFY(ui.Grelha->isHidden());
        QVERIFY(!ui.Visualizador->isHidden());
        QVERIFY(ui.Visualizador->document());
        // Addresses are compared, not values: the document must refer to the grid's own content
        // object and not to a copy of it.
        QCOMPARE(&ui.Visualizador->document()->content(), &ui.Grelha->content());
        QCOMPARE(ui.btImp->text(), QStringLiteral("&Grelha"));
        for (QWidget* control : lockedControls(ui))
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        // Everything inside the group boxes goes with them.
        const QList<QWidget*> inside = {ui.btCarga,    ui.DTPicker1,  ui.campo[0],   ui.campo[1],
                                        ui.btLista[0], ui.Option1[0], ui.Option1[1], ui.Check1[0]};
        for (QWidget* control : inside)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(!ui.PushButton1->isHidden(), expandButtonShown);
        QVERIFY(ui.btSair->isEnabled());
        QVERIFY(ui.btImp->isEnabled());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The dates expected below, such as 1/31/2024, are in the US short format. Checking the
        // locale here makes a wrong environment fail at once instead of as a puzzling title
        // mismatch.
        QCOMPARE(QLocale::system().name(), QStringLiteral("en_US"));
        m_fixture = TestFixture::create(m_dir.path());
    }

    // A detail shows PushButton1, a summary leaves it hidden; enabling it on
    // the way back keeps it as it was.
    void previewAndBack_data()
    {
        QTest::addColumn<bool>("detalhe");
        QTest::newRow("summary") << false;
        QTest::newRow("detail") << true;
    }

    void previewAndBack()
    {
        QFETCH(bool, detalhe);
        Window win = openWindow();
        consult(win, detalhe);
        checkGridView(win, detalhe);
        if (QTest::currentTestFailed())
            return;

        // The rectangle is taken before the click, while the grid is still on view and the chart
        // has its share.
        const QRect gridRect = win.wholeGridRect();
        clickImprimir(win);
        checkPreview(win, detalhe);
        if (QTest::currentTestFailed())
            return;
        // Only the part of the grid's rectangle that lies inside the window counts, as the viewer
        // does not reach past the window's edge.
        QCOMPARE(win.viewer().geometry(), gridRect.intersected(win.w->rect()));
        QCOMPARE(win.w->cursorWhileMaking, Qt::WaitCursor);
        // The wait cursor must be gone again once the click has returned.
        QVERIFY(!QApplication::overrideCursor());
        checkPagesCoverEveryRow(*win.viewer().document());

        clickImprimir(win);
        checkGridView(win, detalhe);
        // Going back to the grid makes no pages, so the count stays at 1 until the preview is
        // opened again.
        QCOMPARE(win.w->pagesMade, 1);

        // And in again: fresh pages each time.
        clickImprimir(win);
        checkPreview(win, detalhe);
        QCOMPARE(win.w->pagesMade, 2);
    }

    void titleIsReadAtTheClick_data()
    {
        // The query's report and the option at the click are separate columns, so that rows where
        // they differ can tell a title read at the click from one remembered from the query.
        QTest::addColumn<bool>("queryDetalhe");
        QTest::addColumn<bool>("detalheAtClick");
        QTest::addColumn<QDate>("dateAtClick");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<QString>("line3");

        const QDate r = TestFixture::referenceDate();
        QTest::newRow("summary") << false << false << r << "  Resumo"
                                 << "  Data Referência - 1/31/2024";
        QTest::newRow("detail") << true << true << r << "  Detalhe"
                                << "  Data Referência - 1/31/2024";
        QTest::newRow("summary rows, Detalhe chosen after") << false << true << r << "  Detalhe"
                                                            << "  Data Referência - 1/31/2024";
        QTest::newRow("detail rows, Resumo chosen after") << true << false << r << "  Resumo"
                                                          << "  Data Referência - 1/31/2024";
        QTest::newRow("date changed after the query")
            << false << false << QDate(2024, 2, 15) << "  Resumo"
            << "  Data Referência - 2/15/2024";
    }

    void titleIsReadAtTheClick()
    {
        QFETCH(bool, queryDetalhe);
        QFETCH(bool, detalheAtClick);
        QFETCH(QDate, dateAtClick);
        QFETCH(QString, line2);
        QFETCH(QString, line3);

        Window win = openWindow();
        consult(win, queryDetalhe);
        // The option and the date change after the query and no new query follows, so the grid
        // keeps the old rows while the controls say something else.
        win.ui().Option1[detalheAtClick ? 1 : 0]->setChecked(true);
        win.ui().DTPicker1->setDate(dateAtClick);
        clickImprimir(win);

        const auto& pages = win.viewer().document();
        QVERIFY(pages);
        const QStringList title{QStringLiteral("Idade Saldos - Fornecedores"), line2, line3};
        QCOMPARE(pages->headerLines(), title);
        QCOMPARE(pages->settings().headerStyle.font.pointSizeF(), 12.0);
        QVERIFY(pages->settings().headerStyle.font.bold());
        const int last = pages->pageCount() - 1;
        // arg() replaces both %1 markers with the same number: with three pages, last is 2 and the
        // text is "Página: 3 de 3".
        QCOMPARE(pages->footerText(last), QStringLiteral("Página: %1 de %1").arg(last + 1));

        // The rows are those of the query, whatever the option says now.
        const QList<GridColumn> columns = pages->content().visibleColumns();
        // The first visible column tells the two reports apart, IdDoc for a detail and Fornec for
        // a summary.
        QCOMPARE(columns.first().key,
                 queryDetalhe ? QStringLiteral("IdDoc") : QStringLiteral("Fornec"));
        const QString lastPage = pages->pageText(last);
        QVERIFY(lastPage.startsWith(title.join(QLatin1Char('\n'))));
        QVERIFY(
            lastPage.contains(queryDetalhe ? QStringLiteral("z/TOTAL") : QStringLiteral("TOTAL")));
    }

    // Collapsed groups still give pages with every row, and the grid comes
    // back fully expanded with PushButton1 reading "&Colapsar".
    void everyGroupIsExpanded()
    {
        Window win = openWindow();
        consult(win, true);
        GridView& grid = win.grid();
        const int groups = grid.gridModel().groupCount();
        QCOMPARE(groups, 16);
        QTest::mouseClick(win.ui().PushButton1, Qt::LeftButton);
        // The caption names what the next click will do, so it reads "&Expandir" once the groups
        // are collapsed.
        QCOMPARE(win.ui().PushButton1->text(), QStringLiteral("&Expandir"));
        QVERIFY(!grid.isGroupExpanded(0));

        clickImprimir(win);
        QCOMPARE(win.ui().PushButton1->text(), QStringLiteral("&Colapsar"));
        for (int g = 0; g < groups; ++g)
            QVERIFY(grid.isGroupExpanded(g));
        const GridPageLayout& pages = *win.viewer().document();
        // With every group open there is one row for each of the 16 groups besides the 40 others,
        // 56 in all. Collapsed groups would give fewer.
        QCOMPARE(pages.content().displayRowCount(), qsizetype(40 + groups));
        checkPagesCoverEveryRow(pages);
        QStringList printed;
        for (int page = 0; page < pages.pageCount(); ++page)
            printed << pages.pageText(page);
        // The pages are joined because a group may fall on any of them.
        const QString all = printed.join(QLatin1Char('\n'));
        for (int g = 0; g < groups; ++g)
            QVERIFY2(all.contains(grid.gridModel().groupText(g)),
                     qPrintable(grid.gridModel().groupText(g)));
        // A document number comes from a row inside a group, so finding it shows that more than
        // the group headings was printed.
        QVERIFY(all.contains(QStringLiteral("FT/1/13")));

        // Folded while hidden, the grid still comes back open.
        grid.collapseAllGroups();
        // collapseAllGroups() is called directly, not through the button, so the caption is set by
        // hand to match. Returning to the grid must then put both right.
        win.ui().PushButton1->setText(QStringLiteral("&Expandir"));
        clickImprimir(win);
        QVERIFY(!grid.isHidden());
        QCOMPARE(win.ui().PushButton1->text(), QStringLiteral("&Colapsar"));
        for (int g = 0; g < groups; ++g)
            QVERIFY(grid.isGroupExpanded(g));
    }

    // The viewer keeps the rectangle it got; the hidden grid follows the window.
    void viewerKeepsItsRectangle()
    {
        Window win = openWindow();
        consult(win, false);
        win.w->resize(1000, 640);
        // The resize must be processed before the grid's rectangle is measured.
        QCoreApplication::processEvents();
        const QRect gridRect = win.wholeGridRect();
        clickImprimir(win);
        QCOMPARE(win.viewer().geometry(), gridRect);

        win.w->resize(1200, 760);
        QCoreApplication::processEvents();
        QVERIFY(win.grid().geometry() != gridRect);
        // The window grew from 640 to 760 in height, and the hidden grid takes all 120 pixels.
        QCOMPARE(win.grid().height(), gridRect.height() + 120);
        QCOMPARE(win.viewer().geometry(), gridRect);
    }

    // Right after a query the grid is as wide as its columns (20150 twips for
    // the summary) but stops at the window's right edge: the viewer too.
    void viewerKeepsToTheWindow()
    {
        Window win = openWindow();
        win.w->resize(1000, 640);
        consult(win, false);
        // This guards the test's premise: at 96 dpi a pixel is 15 twips, so 20150 twips are about
        // 1343 pixels, more than the 1000 of the window. If the columns fitted, the check of the
        // right edge would prove nothing.
        QVERIFY(Twips::toPixels(20150) > win.w->width());
        const QRect gridRect = win.wholeGridRect();
        // QRect::right() is left + width - 1, so the last pixel column of a window 1000 wide is
        // 999.
        QCOMPARE(gridRect.right(), win.w->width() - 1);
        clickImprimir(win);
        QCOMPARE(win.viewer().geometry(), gridRect);
    }

    void clickWithoutResultIsIgnored_data()
    {
        QTest::addColumn<bool>("afterCancel");
        QTest::newRow("freshly loaded") << false;
        QTest::newRow("result cleared") << true;
    }

    void clickWithoutResultIsIgnored()
    {
        QFETCH(bool, afterCancel);
        Window win = openWindow();
        if (afterCancel) {
            consult(win, true);
            // Collapsing first changes the caption of PushButton1, so this case starts from a
            // window with more history than a freshly loaded one.
            QTest::mouseClick(win.ui().PushButton1, Qt::LeftButton);
            QTest::mouseClick(win.ui().btCancelar, Qt::LeftButton);
        }
        // The caption is recorded after the cancel, whatever it then is; the ignored click must
        // not alter it.
        const QString expandCaption = win.ui().PushButton1->text();
        MessageSeen seen;
        {
            ModalHandler handler(recordAndAccept(seen));
            clickImprimir(win);
            // The short wait gives a message box opened late the chance to appear while the
            // handler is still in place.
            QTest::qWait(30);
        }
        QCOMPARE(seen.text, QString());
        // Zero attempts shows that the click stops before page making, rather than trying and
        // failing quietly.
        QCOMPARE(win.w->pagesMade, 0);
        QVERIFY(win.viewer().isHidden());
        QVERIFY(win.grid().isHidden());
        QCOMPARE(win.ui().btImp->text(), QStringLiteral("&Imprimir"));
        QCOMPARE(win.ui().PushButton1->text(), expandCaption);
        QVERIFY(win.ui().btCancelar->isEnabled());
        QVERIFY(win.ui().GroupBox1->isEnabled());
    }

    void toolbarLabels()
    {
        Window win = openWindow();
        consult(win, false);
        // A viewer that no window has set up supplies the expected texts for the tools that are
        // not relabelled.
        const Visualizador untouched;
        clickImprimir(win);
        const Visualizador& viewer = win.viewer();

        struct Label
        {
            QString caption;
            QString tooltip;
        };
        // A caption given as {} is a null string and means that the default caption stays; the
        // tooltip is replaced for every tool listed.
        const QMap<int, Label> labelled{
            {Visualizador::ToolPrint, {"&Imprimir...", "Imprimir"}},
            {Visualizador::ToolCopy, {{}, "Copiar"}},
            {Visualizador::ToolFind, {{}, "Procurar"}},
            {Visualizador::ToolSinglePage, {{}, "Página Simples"}},
            {Visualizador::ToolMultiplePages, {{}, "Páginas Múltiplas"}},
            {Visualizador::ToolZoomOut, {{}, "Diminuir"}},
            {Visualizador::ToolZoomIn, {{}, "Aumentar"}},
            {Visualizador::ToolPreviousPage, {{}, "Página anterior"}},
            {Visualizador::ToolNextPage, {{}, "Página seguinte"}},
            {Visualizador::ToolBack, {"Recuar", "Recuar"}},
            {Visualizador::ToolForward, {"Avançar", "Avançar"}},
        };
        QCOMPARE(viewer.toolCount(), 21);
        for (int position = 0; position < viewer.toolCount(); ++position) {
            const QByteArray where = QByteArray::number(position);
            // Positions 0 and 1 are disabled, and 2 to 20 are enabled.
            QCOMPARE(viewer.isToolEnabled(position), position > 1);
            const auto found = labelled.constFind(position);
            const QString caption = found != labelled.cend() && !found->caption.isNull()
                                        ? found->caption
                                        : untouched.toolCaption(position);
            const QString tooltip =
                found != labelled.cend() ? found->tooltip : untouched.toolTooltip(position);
            // The position is passed as the failure message, since the loop alone would not show
            // which tool differs.
            QVERIFY2(viewer.toolCaption(position) == caption, where);
            QVERIFY2(viewer.toolTooltip(position) == tooltip, where);
        }
        QVERIFY(!viewer.toolAction(0)->isVisible() || !viewer.toolAction(0)->isEnabled());
        QCOMPARE(viewer.toolAction(2)->toolTip(), QStringLiteral("Imprimir"));
        QVERIFY(viewer.useSourcePrinter());
        QCOMPARE(viewer.zoom(), Visualizador::ZoomPageWidth);
    }

    void sairClosesFromThePreview()
    {
        Window win = openWindow();
        consult(win, true);
        clickImprimir(win);
        QVERIFY(!win.viewer().isHidden());
        QTest::mouseClick(win.ui().btSair, Qt::LeftButton);
        // Closing hides the window but the test still owns it, so it can be asked afterwards.
        QVERIFY(!win.w->isVisible());
    }

    // Pages that cannot be made: the standard error report, and the grid view
    // as it was, still usable.
    void failureMakingPagesKeepsTheGrid()
    {
        Window win = openWindow();
        consult(win, true);
        // The failure is switched on after the query, so the window has a valid result to fall
        // back on.
        win.w->failPages = true;
        MessageSeen seen;
        {
            // The handler has to exist before the click, because the error report is modal and
            // would otherwise hold the click until someone answered it.
            ModalHandler handler(recordAndAccept(seen));
            clickImprimir(win);
        }
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY(seen.text.contains(QStringLiteral("Páginas por fazer")));
        // The wait cursor must be taken off on the failing path too.
        QVERIFY(!QApplication::overrideCursor());
        checkGridView(win, true);
        QVERIFY(win.w->isEnabled());

        // The same window must then open the preview normally, which shows that the failed attempt
        // left nothing half switched.
        win.w->failPages = false;
        clickImprimir(win);
        checkPreview(win, true);
    }
};

// The test has its own main() instead of QTEST_MAIN because the environment must be set before the
// application object exists and Qt reads the system locale.
int main(int argc, char** argv)
{
    // Short dates follow the user's regional settings.
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    TestReportPreview test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_reportpreview.moc"
