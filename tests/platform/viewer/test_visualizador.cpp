/*
 * Drives a Visualizador window through its toolbar, find bar, print dialog and methods, and checks
 * the pages, images, clipboard and PDFs that come out. Before a test, init() builds 500 rows of
 * content, lays them out as a GridPageLayout and shows them in a fresh viewer; cleanup() drops
 * both, so no page, zoom or history carries over. Pages and rows count from 0 in the viewer and
 * the layout, but from 1 in the page box, the printed counter and the supplier codes: row 41 is
 * "F00042". Tools are reached by their fixed toolbar position, so a tool added in the middle
 * shifts the numbers used here.
 */
#include "platform/viewer/gridpagelayout.h"
#include "platform/viewer/pageview.h"
#include "platform/viewer/visualizador.h"
#include "support/pdftext.h"
#include "support/samplegridcontent.h"
#include "viewertestsettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {

// Labels of the test's own on some of the tools; a null caption keeps the
// viewer's own.
struct ToolLabel
{
    // Index of the tool on the toolbar, hidden tools and separators included; it also names the
    // data row in toolsByPosition_data().
    int position;
    // Null leaves the caption alone, and toolsByPosition() then expects the viewer to report an
    // empty one.
    const char* caption;
    // Set without a null check, so an entry needs a tooltip even when it has no caption.
    const char* tooltip;
};

// The texts are UTF-8 with accented letters, hence the QString::fromUtf8 wherever the table is
// read. It is both the input of labelTools() and the expected result in toolsByPosition(), so a
// new entry is set and checked at once.
const ToolLabel TestLabels[] = {
    {Visualizador::ToolPrint, "&Enviar...", "Enviar"},
    {Visualizador::ToolCopy, nullptr, "Copiar a página"},
    {Visualizador::ToolFind, nullptr, "Procurar texto"},
    {Visualizador::ToolSinglePage, nullptr, "Uma página"},
    {Visualizador::ToolMultiplePages, nullptr, "Várias páginas"},
    {Visualizador::ToolZoomOut, nullptr, "Menos"},
    {Visualizador::ToolZoomIn, nullptr, "Mais"},
    {Visualizador::ToolPreviousPage, nullptr, "Anterior"},
    {Visualizador::ToolNextPage, nullptr, "Seguinte"},
    {Visualizador::ToolBack, "Atrás", "Atrás"},
    {Visualizador::ToolForward, "Adiante", "Adiante"},
};

// Gives a new viewer the state that the tests start from. turnedOffToolsAreHiddenAndInert() relies
// on positions 0 and 1 being off, and zoomToolsAndPageWidth() on the zoom set last.
void labelTools(Visualizador& viewer)
{
    viewer.setToolEnabled(Visualizador::ToolPageList, false);
    viewer.setToolEnabled(Visualizador::ToolSeparator1, false);
    for (const ToolLabel& label : TestLabels) {
        if (label.caption)
            viewer.setToolCaption(label.position, QString::fromUtf8(label.caption));
        viewer.setToolTooltip(label.position, QString::fromUtf8(label.tooltip));
    }
    viewer.setUseSourcePrinter(true);
    viewer.setZoom(Visualizador::ZoomPageWidth);
}

// Runs `act` on the modal dialog that `open` brings up.
template <typename Dialog>
bool withModalDialog(const std::function<void()>& open, const std::function<void(Dialog*)>& act)
{
    // The result stays false when no modal widget of the type Dialog was found, and `act` has then
    // not run. Callers must check it, or what they expected `act` to record would be missing
    // unnoticed.
    bool seen = false;
    // The timer is queued before `open`, which blocks inside the dialog's own event loop; that
    // loop fires the timer once the dialog is up. `open` therefore has to run an event loop before
    // it returns, as the lambda refers to locals of this function. `act` has to close the dialog,
    // or `open` would not come back.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        act(dialog);
    });
    open();
    return seen;
}

// With TOVALUNE_SCREENSHOT_DIR set, widgets are saved there to be looked at.
void saveShot(QWidget* widget, const char* name)
{
    const QString folder = qEnvironmentVariable("TOVALUNE_SCREENSHOT_DIR");
    // The grab is made even when no folder is set, because it makes the widget paint.
    // multiplePagesShowsSeveral() counts the pages rendered by this very call, so moving it under
    // the folder check would break that test.
    const QPixmap shot = widget->grab();
    if (!folder.isEmpty())
        shot.save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

} // namespace

// A failed QVERIFY or QCOMPARE returns from the function it stands in, so the steps of a test
// build on one another and stop at the first mismatch.
class TestVisualizador : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void toolsByPosition_data();
    void toolsByPosition();
    void turnedOffToolsAreHiddenAndInert();
    void captionShowsBesideTheIcon();
    void pageToolsAndBox();
    void backAndForwardWalkVisitedPages();
    void findShowsPageOfNextMatch();
    void findHighlightsTheMatch();
    void findBarSearchesOnEnter();
    void copyPutsImageAndText();
    void zoomToolsAndPageWidth();
    void multiplePagesShowsSeveral();
    void pagesArePaintedOnDemand();
    void printDialogOnSourcePrinter();
    void printedPagesReadBack();
    void printInOtherOrientationRepaginates();

private:
    // Declared before the viewer so that it is destroyed after it, the same order as in cleanup().
    std::unique_ptr<SampleGridContent> m_content;
    std::unique_ptr<Visualizador> m_viewer;

    // Replaces the viewer's document with a new layout of `content`. `summary` has to agree with
    // the kind of content, since the settings print the layout's name from it: "Por fornecedor"
    // for true, "Por documento" for false.
    void show(const SampleGridContent& content, bool summary = true)
    {
        m_viewer->setDocument(
            std::make_shared<GridPageLayout>(content, ViewerTest::settings(summary)));
    }
};

void TestVisualizador::init()
{
    // The number of rows is relied on elsewhere: findShowsPageOfNextMatch() walks rows 0 to 499 to
    // work out the pages it expects.
    m_content = std::make_unique<SampleGridContent>(SampleGridContent::summary(500));
    m_viewer = std::make_unique<Visualizador>();
    m_viewer->resize(1000, 700);
    labelTools(*m_viewer);
    show(*m_content);
    m_viewer->show();
    // Checks such as findText->isVisible() look at real widgets, which count as visible only once
    // their window is shown. If this fails, Qt Test does not run the test function that follows.
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
    // The tests go to fixed pages, the highest being index 7 in backAndForwardWalkVisitedPages(),
    // which needs eight pages.
    QVERIFY(m_viewer->pageCount() >= 8);
}

void TestVisualizador::cleanup()
{
    // The viewer goes before the content that its document was laid out from, so the order holds
    // whether or not the layout still refers to that content.
    m_viewer.reset();
    m_content.reset();
}

void TestVisualizador::toolsByPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip");
    for (const ToolLabel& label : TestLabels) {
        // The position serves as the row's name, so a single tool can be run from the command
        // line, as in toolsByPosition:16.
        QTest::addRow("%d", label.position)
            << label.position << QString::fromUtf8(label.caption ? label.caption : "")
            << QString::fromUtf8(label.tooltip);
    }
}

void TestVisualizador::toolsByPosition()
{
    QFETCH(int, position);
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);
    QCOMPARE(m_viewer->toolCaption(position), caption);
    QCOMPARE(m_viewer->toolTooltip(position), tooltip);
    QAction* action = m_viewer->toolAction(position);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->toolTip(), tooltip);
    QVERIFY(action->isVisible());
    // The position is the tool's place on the toolbar, separators counted.
    auto* toolBar = m_viewer->findChild<QToolBar*>();
    // Tools 0 and 1 are turned off by labelTools() yet still count: the print action is found at
    // index 2. Turning a tool off must therefore hide its action and not remove it, or the later
    // positions would shift.
    QCOMPARE(toolBar->actions().indexOf(action), position);
    QCOMPARE(toolBar->actions().size(), m_viewer->toolCount());
}

void TestVisualizador::turnedOffToolsAreHiddenAndInert()
{
    for (int position : {0, 1}) {
        QVERIFY(!m_viewer->isToolEnabled(position));
        QVERIFY(!m_viewer->toolAction(position)->isVisible());
    }
    QVERIFY(m_viewer->isToolEnabled(2));
    auto* toolBar = m_viewer->findChild<QToolBar*>();
    // Looks at the widget on the toolbar as well as the action, since it is the widget that the
    // user would see.
    QVERIFY(!toolBar->widgetForAction(m_viewer->toolAction(0))->isVisible());

    // Any tool can be turned off and on again.
    m_viewer->setToolEnabled(16, false);
    QVERIFY(!m_viewer->toolAction(16)->isVisible());
    m_viewer->setToolEnabled(16, true);
    QVERIFY(m_viewer->toolAction(16)->isVisible());
    // Turning the tool off and on must not bring back the viewer's own tooltip; this is the text
    // given by labelTools().
    QCOMPARE(m_viewer->toolTooltip(16), QStringLiteral("Seguinte"));

    // Out-of-range positions are ignored.
    m_viewer->setToolCaption(99, QStringLiteral("x"));
    QCOMPARE(m_viewer->toolAction(99), nullptr);
}

// Print and Back were given captions and show text beside the icon; Copy was given none and stays
// an icon. The style thus follows from whether a tool has a caption.
void TestVisualizador::captionShowsBesideTheIcon()
{
    auto* toolBar = m_viewer->findChild<QToolBar*>();
    auto* print = qobject_cast<QToolButton*>(toolBar->widgetForAction(m_viewer->toolAction(2)));
    auto* copy = qobject_cast<QToolButton*>(toolBar->widgetForAction(m_viewer->toolAction(4)));
    auto* back = qobject_cast<QToolButton*>(toolBar->widgetForAction(m_viewer->toolAction(19)));
    QVERIFY(print && copy && back);
    QCOMPARE(print->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(print->text(), QStringLiteral("&Enviar..."));
    // The caption survives changes of the tool's state.
    m_viewer->toolAction(2)->setEnabled(false);
    m_viewer->toolAction(2)->setEnabled(true);
    QCOMPARE(print->text(), QStringLiteral("&Enviar..."));
    QCOMPARE(back->text(), QString::fromUtf8("Atrás"));
    QCOMPARE(back->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(copy->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(copy->toolTip(), QString::fromUtf8("Copiar a página"));
    saveShot(m_viewer.get(), "viewer-resumo");
}

void TestVisualizador::pageToolsAndBox()
{
    QCOMPARE(m_viewer->currentPage(), 0);
    QVERIFY(!m_viewer->toolAction(15)->isEnabled());
    // Position 16 steps forward and 15 back: 0, 1, 2, then 1 again. Going back is disabled on page
    // 0 and must become enabled after leaving it.
    m_viewer->toolAction(16)->trigger();
    m_viewer->toolAction(16)->trigger();
    QCOMPARE(m_viewer->currentPage(), 2);
    QVERIFY(m_viewer->toolAction(15)->isEnabled());
    m_viewer->toolAction(15)->trigger();
    QCOMPARE(m_viewer->currentPage(), 1);

    auto* pageBox = qobject_cast<QSpinBox*>(
        m_viewer->findChild<QToolBar*>()->widgetForAction(m_viewer->toolAction(17)));
    QVERIFY(pageBox);
    // The box counts from 1, so it shows 2 for page index 1, its maximum equals the page count,
    // and typing 6 leads to index 5.
    QCOMPARE(pageBox->value(), 2);
    QCOMPARE(pageBox->maximum(), m_viewer->pageCount());
    pageBox->setValue(6);
    QCOMPARE(m_viewer->currentPage(), 5);

    const int last = m_viewer->pageCount() - 1;
    m_viewer->showPage(last);
    QVERIFY(!m_viewer->toolAction(16)->isEnabled());
    // On the last page another step forward must neither run past the end nor wrap round to the
    // start, unlike a repeated find.
    m_viewer->toolAction(16)->trigger();
    QCOMPARE(m_viewer->currentPage(), last);
    m_viewer->showPage(last + 1); // no such page
    QCOMPARE(m_viewer->currentPage(), last);
}

void TestVisualizador::backAndForwardWalkVisitedPages()
{
    QAction* backTool = m_viewer->toolAction(19);
    QAction* forwardTool = m_viewer->toolAction(20);
    QVERIFY(!backTool->isEnabled());
    QVERIFY(!forwardTool->isEnabled());

    // These three moves make the visits 0, 4, 5, 2. The step made with the next-page tool is
    // recorded just like the direct jumps.
    m_viewer->showPage(4);
    m_viewer->toolAction(16)->trigger(); // 5
    m_viewer->showPage(2);
    QVERIFY(backTool->isEnabled());

    // Back moves through the visits without adding new ones, which is why three steps reach page 0
    // and leave Back disabled, with 4, 5 and 2 still ahead.
    backTool->trigger();
    QCOMPARE(m_viewer->currentPage(), 5);
    backTool->trigger();
    QCOMPARE(m_viewer->currentPage(), 4);
    backTool->trigger();
    QCOMPARE(m_viewer->currentPage(), 0);
    QVERIFY(!backTool->isEnabled());
    QVERIFY(forwardTool->isEnabled());

    forwardTool->trigger();
    QCOMPARE(m_viewer->currentPage(), 4);
    forwardTool->trigger();
    QCOMPARE(m_viewer->currentPage(), 5);

    // A new visit drops the pages ahead.
    m_viewer->showPage(7);
    QVERIFY(!forwardTool->isEnabled());
    backTool->trigger();
    QCOMPARE(m_viewer->currentPage(), 5);
    backTool->trigger();
    QCOMPARE(m_viewer->currentPage(), 4);
}

void TestVisualizador::findShowsPageOfNextMatch()
{
    const auto& pages = m_viewer->document();
    // "F00042" is on one page only; "Fornecedor 10" matches 10, 100..109 and more.
    const int page42 = pages->pageOfRow(41);
    QVERIFY(m_viewer->find(QStringLiteral("F00042")));
    QCOMPARE(m_viewer->currentPage(), page42);

    // Pages that hold a match, in order and without repeats, worked out apart from the viewer's
    // own search. The names starting with "Fornecedor 30" are those of 30 and 300 to 309, that is
    // rows 29 and 299 to 308.
    QList<int> expected;
    for (qsizetype row = 0; row < 500; ++row) {
        const QString name = QStringLiteral("Fornecedor %1 Lda").arg(row + 1);
        const int page = pages->pageOfRow(row);
        if (name.startsWith(QStringLiteral("Fornecedor 30")) && !expected.contains(page))
            expected.append(page);
    }
    // With a single page in the list, finding again would stay there, and the loop below could not
    // tell moving on from standing still.
    QVERIFY(expected.size() >= 2);
    m_viewer->showPage(0);
    QList<int> visited;
    // One find more than there are pages with matches, so the last one has to come round to the
    // first page. Repeating the same text moves on by page and not by match: rows that share a
    // page give one stop.
    for (int i = 0; i < expected.size() + 1; ++i) {
        QVERIFY(m_viewer->find(QStringLiteral("Fornecedor 30")));
        visited.append(m_viewer->currentPage());
    }
    QCOMPARE(visited.mid(0, expected.size()), expected);
    QCOMPARE(visited.last(), expected.first()); // wrapped round

    const int before = m_viewer->currentPage();
    QVERIFY(!m_viewer->find(QStringLiteral("não existe")));
    QCOMPARE(m_viewer->currentPage(), before);

    // Back returns from a found page.
    m_viewer->find(QStringLiteral("9,876,543.23"));
    QCOMPARE(m_viewer->currentPage(), m_viewer->pageCount() - 1);
    m_viewer->toolAction(19)->trigger();
    QCOMPARE(m_viewer->currentPage(), before);
}

// The page shown after a find marks the match: the cells that hold the text
// are covered by the highlight, and nothing else is.
void TestVisualizador::findHighlightsTheMatch()
{
    QVERIFY(m_viewer->find(QStringLiteral("F00042")));
    const auto& pages = m_viewer->document();
    const int page = m_viewer->currentPage();
    // The rectangles are in the paper's own units, measured from its top left corner, which is why
    // they are compared with a rectangle of paperSize() at the origin.
    const QList<QRectF> rects = pages->matchRects(page, QStringLiteral("F00042"));
    QCOMPARE(rects.size(), 1);
    const QRectF paper(QPointF(0, 0), pages->paperSize());
    QVERIFY(paper.contains(rects.first()));
    QVERIFY(pages->matchRects(page, QStringLiteral("não existe")).isEmpty());
    PageView* view = m_viewer->pageView();
    QCOMPARE(view->highlight(), QStringLiteral("F00042"));

    // Between the highlighted image and the plain one, only the match differs.
    view->setZoomFactor(1.0);
    // Lets pending layout and scrolling finish before the first image; otherwise the two could
    // differ by more than the highlight.
    QCoreApplication::processEvents();
    const QImage marked = view->viewport()->grab().toImage();
    view->setHighlight(QString());
    const QImage plain = view->viewport()->grab().toImage();
    QCOMPARE(marked.size(), plain.size());
    // Grows to the smallest rectangle round the differing pixels. Uniting with the initial null
    // rectangle gives just the first pixel, so the origin does not slip in.
    QRect changed;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x)
            if (marked.pixel(x, y) != plain.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    QVERIFY(!changed.isEmpty());
    // The code fills one cell, so a change spanning 30 % of the view or more would mean that the
    // highlight spread along the row or that the page moved.
    const double across = double(changed.width()) / view->viewport()->width();
    QVERIFY2(across < 0.3, qPrintable(QString::number(across)));
    QVERIFY(!m_viewer->find(QStringLiteral("não existe")));
    // The highlight was already emptied by hand above, so this shows that a search without a match
    // does not set its text as the highlight.
    QVERIFY(view->highlight().isEmpty());
}

void TestVisualizador::findBarSearchesOnEnter()
{
    auto* findText = m_viewer->findChild<QLineEdit*>(QStringLiteral("findText"));
    QVERIFY(findText);
    QVERIFY(!findText->isVisible());
    // Position 6 opens the find bar, whose text box exists from the start but is hidden. The text
    // is searched on Return, and "F00321" is on row 320.
    m_viewer->toolAction(6)->trigger();
    QVERIFY(findText->isVisible());
    QTest::keyClicks(findText, QStringLiteral("F00321"));
    QTest::keyClick(findText, Qt::Key_Return);
    QCOMPARE(m_viewer->currentPage(), m_viewer->document()->pageOfRow(320));
}

void TestVisualizador::copyPutsImageAndText()
{
    m_viewer->showPage(3);
    m_viewer->toolAction(4)->trigger();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QVERIFY(mime->hasImage());
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    QVERIFY(image.width() > 1500); // A4 landscape at 150 dpi: 1754 x 1240
    QVERIFY(image.width() > image.height());

    const QString text = mime->text();
    const auto& pages = m_viewer->document();
    // The header setting separates its lines with "\r\n", while the copied text is expected to
    // have a plain "\n".
    QVERIFY(
        text.startsWith(ViewerTest::Title + QStringLiteral("\n  ") + ViewerTest::layoutName(true)));
    // firstRow() and endRow() bound the page's rows as a half-open range: the row before endRow(3)
    // is the last on the page, and endRow(3) itself already belongs to the next one.
    QVERIFY(text.contains(SampleGridContent::supplierCode(pages->firstRow(3))));
    QVERIFY(text.contains(SampleGridContent::supplierCode(pages->endRow(3) - 1)));
    QVERIFY(!text.contains(SampleGridContent::supplierCode(pages->endRow(3))));
    // Page index 3 is printed as 4.
    QVERIFY(text.endsWith(ViewerTest::counter(4, m_viewer->pageCount())));
}

void TestVisualizador::zoomToolsAndPageWidth()
{
    PageView* view = m_viewer->pageView();
    QCOMPARE(m_viewer->zoom(), Visualizador::ZoomPageWidth);
    // Zoom -1: the page's width takes the view's width, less the margins round it.
    const double paperPixels = m_viewer->document()->paperSize().width() / 15.0;
    const double pageWidth = paperPixels * view->zoomFactor();
    QVERIFY2(pageWidth > view->viewport()->width() - 40 && pageWidth <= view->viewport()->width(),
             qPrintable(QStringLiteral("%1 in %2").arg(pageWidth).arg(view->viewport()->width())));

    // It follows the view's width.
    m_viewer->resize(700, 600);
    QTest::qWait(1);
    // The margins take 24 pixels of the view's width in total; the 2 pixels of slack allow for
    // rounding.
    QVERIFY(qAbs(paperPixels * view->zoomFactor() - (view->viewport()->width() - 24)) < 2);

    m_viewer->setZoom(100);
    QCOMPARE(view->zoomFactor(), 1.0);
    m_viewer->toolAction(12)->trigger();
    QCOMPARE(view->zoomFactor(), 1.25);
    // The zoom tools move by a quarter here: 1.0 goes up to 1.25, and two steps down from there
    // give 0.75, which the box shows as "75%".
    m_viewer->toolAction(11)->trigger();
    m_viewer->toolAction(11)->trigger();
    QCOMPARE(view->zoomFactor(), 0.75);
    auto* zoomBox = qobject_cast<QComboBox*>(
        m_viewer->findChild<QToolBar*>()->widgetForAction(m_viewer->toolAction(13)));
    QVERIFY(zoomBox);
    QCOMPARE(zoomBox->currentText(), QStringLiteral("75%"));
    zoomBox->setEditText(QStringLiteral("60%"));
    // An edited text takes effect on Return and need not be one of the zoom tools' steps, as 60 %
    // shows.
    QTest::keyClick(zoomBox->lineEdit(), Qt::Key_Return);
    QCOMPARE(view->zoomFactor(), 0.6);

    m_viewer->setZoom(Visualizador::ZoomWholePage);
    const double pageHeight =
        m_viewer->document()->paperSize().height() / 15.0 * view->zoomFactor();
    // The whole page has to fit both ways, so the height and the width are each compared with the
    // view.
    QVERIFY(pageHeight <= view->viewport()->height());
    QVERIFY(paperPixels * view->zoomFactor() <= view->viewport()->width());
}

void TestVisualizador::multiplePagesShowsSeveral()
{
    PageView* view = m_viewer->pageView();
    m_viewer->showPage(4);
    // Position 9 shows several pages and 8 goes back to one; their checked states must exclude
    // each other, and the current page must survive the change in both directions.
    m_viewer->toolAction(9)->trigger();
    QVERIFY(view->multiplePages());
    QVERIFY(m_viewer->toolAction(9)->isChecked());
    QVERIFY(!m_viewer->toolAction(8)->isChecked());
    QCOMPARE(m_viewer->currentPage(), 4);
    // Taken before saveShot(), whose grab is what paints the pages counted below.
    const int before = view->renderedPageCount();
    saveShot(m_viewer.get(), "viewer-multiple");
    QVERIFY(view->renderedPageCount() - before >= 2); // pages side by side

    m_viewer->toolAction(16)->trigger();
    QCOMPARE(m_viewer->currentPage(), 5);
    m_viewer->toolAction(8)->trigger();
    QVERIFY(!view->multiplePages());
    QCOMPARE(m_viewer->currentPage(), 5);
}

void TestVisualizador::pagesArePaintedOnDemand()
{
    // A detail of 65,534 lines: thousands of pages, a handful painted.
    const SampleGridContent detail = SampleGridContent::detail(5041, 13);
    // 5041 x 13 is 65,533, and the content has one data row more.
    QCOMPARE(detail.dataRowCount(), 65534);
    show(detail, false);
    PageView* view = m_viewer->pageView();
    QVERIFY(m_viewer->pageCount() > 1000);
    m_viewer->grab();
    QCOMPARE(view->renderedPageCount(), 1);
    for (int i = 0; i < 30; ++i) {
        m_viewer->nextPage();
        m_viewer->grab();
    }
    // The first page and the 30 after it make 31, so a page was painted once on being shown and
    // none ahead of time. The cache stays at 6 or fewer, so pages left behind are let go.
    QCOMPARE(view->renderedPageCount(), 31);
    QVERIFY(view->cachedPageCount() <= 6);

    m_viewer->toolAction(9)->trigger();
    m_viewer->showPage(m_viewer->pageCount() - 1);
    m_viewer->grab();
    // Jumping over more than a thousand pages may paint fewer than 12 new ones; the pages in
    // between must not be painted on the way.
    QVERIFY(view->renderedPageCount() < 31 + 12);
    QVERIFY(view->cachedPageCount() <= 12);
    saveShot(m_viewer.get(), "viewer-detail-multiple");
}

// Windows' print dialog is its own (native), not a widget a test can reach.
#ifdef Q_OS_WIN
#define SKIP_PRINT_DIALOG_ON_WINDOWS()                                                             \
    QSKIP("the print dialog is Windows' own, which a test cannot drive")
#else
// Expands to a harmless expression, so that the call with its semicolon remains a valid statement.
// In the other branch QSKIP returns from the function it is in, so the macro belongs directly in a
// test's body.
#define SKIP_PRINT_DIALOG_ON_WINDOWS() (void)0
#endif

void TestVisualizador::printDialogOnSourcePrinter()
{
    SKIP_PRINT_DIALOG_ON_WINDOWS();
    QPrinter* printer = m_viewer->printer();
    // Set to the opposite of the document's orientation on purpose: if the dialog then reports
    // landscape, that can only have come from the viewer preparing the printer.
    printer->setPageOrientation(QPageLayout::Portrait);
    bool landscape = false;
    bool rangeOffered = false;
    int maxPage = 0;
    // The answers are copied out and checked after the dialog has closed, since a failing QVERIFY
    // inside the lambda would leave just the lambda and not the test. Rejecting the dialog prints
    // nothing.
    const bool seen = withModalDialog<QPrintDialog>(
        [&] { m_viewer->toolAction(2)->trigger(); },
        [&](QPrintDialog* dialog) {
            landscape = dialog->printer()->pageLayout().orientation() == QPageLayout::Landscape;
            rangeOffered = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
            maxPage = dialog->maxPage();
            dialog->reject();
        });
    QVERIFY(seen);
    QVERIFY(landscape); // the document's orientation, not the printer's last one
    QVERIFY(rangeOffered);
    QCOMPARE(maxPage, m_viewer->pageCount());
}

void TestVisualizador::printedPagesReadBack()
{
    SKIP_PRINT_DIALOG_ON_WINDOWS();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("impresso.pdf"));
    QPrinter* printer = m_viewer->printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    // Accepting the dialog unchanged must print the whole document to the file set on the viewer's
    // printer, as the page count below confirms.
    const bool seen = withModalDialog<QPrintDialog>([&] { m_viewer->print(); },
                                                    [](QPrintDialog* dialog) { dialog->accept(); });
    QVERIFY(seen);
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), m_viewer->pageCount());
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY(pages[i].contains(ViewerTest::Title));
        QVERIFY(pages[i].contains(ViewerTest::counter(i + 1, int(pages.size()))));
    }
    QVERIFY(pages.last().contains(QStringLiteral("TOTAL")));

    // Printing the current page only, without the dialog.
    const QString single = dir.filePath(QStringLiteral("pagina.pdf"));
    printer->setOutputFileName(single);
    // printTo() takes the range from the printer it is given. With the viewer on index 2 the file
    // must hold one page, and its counter must still read 3 rather than start again at 1.
    printer->setPrintRange(QPrinter::CurrentPage);
    m_viewer->showPage(2);
    m_viewer->printTo(*printer);
    const QStringList one = pdfPages(single);
    QCOMPARE(one.size(), 1);
    QVERIFY(one[0].contains(QStringLiteral("Folha 3 de")));
}

void TestVisualizador::printInOtherOrientationRepaginates()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("retrato.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The printer is a separate one and not the viewer's, so the portrait layout must come from
    // the printer passed in, while the viewer keeps its own page count for the comparison below.
    m_viewer->printTo(printer);
    QVERIFY(QFileInfo(path).size() > 0);
    // The check of the file's size stands before this macro, so it runs even where the rest is
    // skipped.
    SKIP_PDF_READBACK_ON_WINDOWS();
    const QStringList pages = pdfPages(path);
    QVERIFY(pages.size() != m_viewer->pageCount()); // taller pages hold more rows
    QVERIFY(pages.size() > 1);
    // The counters have to show the new total and not the viewer's, so the page count is worked
    // out again along with the row breaks.
    for (int i = 0; i < pages.size(); ++i)
        QVERIFY(pages[i].contains(ViewerTest::counter(i + 1, int(pages.size()))));
    QVERIFY(pages.last().contains(QStringLiteral("TOTAL")));
}

// The .moc file is included because the class with Q_OBJECT is defined in this .cpp and not in a
// header.
QTEST_MAIN(TestVisualizador)
#include "test_visualizador.moc"
