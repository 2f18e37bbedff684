// The print preview's viewer as the report window sets it up, on pages shaped
// like the report's: the tools it labels, where they stand on the toolbar,
// and the report's title and page counter on the pages copied and printed.

#include "platform/viewer/gridpagelayout.h"
#include "platform/viewer/visualizador.h"
#include "report/output/reportprint.h"
#include "report/ui/previewtools.h"
#include "support/pdftext.h"
#include "support/samplegridcontent.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// The slots share one viewer, which initTestCase() builds and shows before the others run. Qt Test
// runs slots in the order they are declared, so the test that points the viewer's printer at a PDF
// file comes after those that only look at tools and the clipboard.
class TestReportViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void labelledTools();
    void pageListIsTurnedOff();
    void captionsShowBesideTheIcon();
    void copiedPageHasTitleAndCounter();
    void printedPagesHaveTitleAndCounter();

private:
    // Declared before the viewer, so it is destroyed after it and outlives the pages laid out from
    // it.
    const SampleGridContent m_content = SampleGridContent::summary(500);
    std::unique_ptr<Visualizador> m_viewer;
};

void TestReportViewer::initTestCase()
{
    m_viewer = std::make_unique<Visualizador>();
    m_viewer->resize(1000, 700);
    ReportPreview::setUpTools(*m_viewer);
    m_viewer->setDocument(std::make_shared<GridPageLayout>(
        m_content, ReportPrint::settings(true, QDate(2024, 3, 5))));
    m_viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
    // copiedPageHasTitleAndCounter() needs at least four pages, and a counter is only worth
    // checking on a document of several pages.
    QVERIFY(m_viewer->pageCount() >= 8);
}

void TestReportViewer::labelledTools()
{
    for (const ReportPreview::ToolLabel& label : ReportPreview::toolLabels()) {
        const QByteArray where = QByteArray::number(label.position);
        // A label may have a null caption, which must read back from the viewer as an empty
        // string.
        const QString caption = QString::fromUtf8(label.caption ? label.caption : "");
        const QString tooltip = QString::fromUtf8(label.tooltip);
        QVERIFY2(m_viewer->toolCaption(label.position) == caption, where);
        QVERIFY2(m_viewer->toolTooltip(label.position) == tooltip, where);
        const QAction* action = m_viewer->toolAction(label.position);
        // The tooltip is checked on the toolbar action as well as through the viewer. A missing
        // action ends the test here, before the next line uses the pointer.
        QVERIFY2(action && action->toolTip() == tooltip, where);
        QVERIFY2(action->isVisible(), where);
    }
}

void TestReportViewer::pageListIsTurnedOff()
{
    // The separator must go together with the page list, and each has to be both disabled in the
    // viewer and invisible on the toolbar.
    for (int position : {Visualizador::ToolPageList, Visualizador::ToolSeparator1}) {
        QVERIFY(!m_viewer->isToolEnabled(position));
        QVERIFY(!m_viewer->toolAction(position)->isVisible());
    }
    QVERIFY(m_viewer->isToolEnabled(Visualizador::ToolPrint));
    QVERIFY(m_viewer->useSourcePrinter());
    QCOMPARE(m_viewer->zoom(), Visualizador::ZoomPageWidth);
}

void TestReportViewer::captionsShowBesideTheIcon()
{
    auto* toolBar = m_viewer->findChild<QToolBar*>();
    auto button = [&](int position) {
        // The cast gives null when an action has no tool button on the bar. The QVERIFY below
        // stops the test before such a pointer is used.
        return qobject_cast<QToolButton*>(toolBar->widgetForAction(m_viewer->toolAction(position)));
    };
    QToolButton* print = button(Visualizador::ToolPrint);
    QToolButton* copy = button(Visualizador::ToolCopy);
    QToolButton* back = button(Visualizador::ToolBack);
    QVERIFY(print && copy && back);
    QCOMPARE(print->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(print->text(), QStringLiteral("&Imprimir..."));
    QCOMPARE(back->text(), QStringLiteral("Recuar"));
    QCOMPARE(back->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // A tool without a caption beside its icon still has its name in the tooltip.
    QCOMPARE(copy->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(copy->toolTip(), QStringLiteral("Copiar"));
}

void TestReportViewer::copiedPageHasTitleAndCounter()
{
    // Pages are numbered from 0 here but from 1 in the counter, so page 3 must be copied with
    // "Página: 4 de" and the page count.
    m_viewer->showPage(3);
    m_viewer->toolAction(Visualizador::ToolCopy)->trigger();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    const QString text = mime->text();
    QVERIFY(text.startsWith(QStringLiteral("Idade Saldos - Fornecedores\n  Resumo")));
    QVERIFY(text.endsWith(QString::fromUtf8("Página: 4 de %1").arg(m_viewer->pageCount())));
}

void TestReportViewer::printedPagesHaveTitleAndCounter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("impresso.pdf"));
    QPrinter* printer = m_viewer->printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4)); // the pages' own paper
    printer->setPageOrientation(QPageLayout::Landscape);
    m_viewer->printTo(*printer);
    QVERIFY(QFileInfo(path).size() > 0);
    // The size check comes first, so a run that is skipped here has still shown that printing
    // writes a file.
    SKIP_PDF_READBACK_ON_WINDOWS();
    const QStringList pages = pdfPages(path);
    // Equal counts let the loop use the PDF's own page count as the total in each counter: with 8
    // pages, index 0 must carry "Página: 1 de 8".
    QCOMPARE(pages.size(), m_viewer->pageCount());
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY(pages[i].contains(QStringLiteral("Idade Saldos - Fornecedores")));
        QVERIFY(
            pages[i].contains(QString::fromUtf8("Página: %1 de %2").arg(i + 1).arg(pages.size())));
    }
    // The totals row has to reach the end of the printed document.
    QVERIFY(pages.last().contains(QStringLiteral("TOTAL")));
}

QTEST_MAIN(TestReportViewer)
#include "test_reportviewer.moc"
