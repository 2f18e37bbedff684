// reportwindow_onscreen
// Opens the report window maximised on the display it is given (for the test
// under a window manager, not a test itself), runs a summary and a detail on
// the test fixture and prints, one per line, what a user of that screen
// would meet: the chart's place and size, and whether each control of the
// filter area can be brought into the window.

#include "platform/grid/gridview.h"
#include "report/ui/ageingchartpanel.h"
#include "report/ui/frmidadesaldosfor.h"
#include "support/testfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto bd = TestFixture::open(TestFixture::create(dir.path()));
    frmIdadeSaldosFor w(*bd);
    w.Form_Load();
    w.show();
    // The window manager maximises the window a moment after it is mapped.
    QElapsedTimer clock;
    clock.start();
    QSize last;
    int steady = 0;
    while (clock.elapsed() < 10000 && steady < 10) {
        settle(50);
        steady = w.size() == last && w.isMaximized() ? steady + 1 : 0;
        last = w.size();
    }
    const frmIdadeSaldosForUi& ui = w.ui();
    const QRect screen = w.screen()->availableGeometry();
    print(QStringLiteral("window %1 %2 maximised %3")
              .arg(w.width())
              .arg(w.height())
              .arg(w.isMaximized()));

    ui.DTPicker1->setDate(TestFixture::referenceDate());
    auto* chart = w.findChild<AgeingChartPanel*>();
    for (bool detail : {false, true}) {
        ui.Option1[detail ? 1 : 0]->setChecked(true);
        ui.btCarga->click();
        settle(200);
        const QRect c = chart->geometry();
        const QRect g = ui.Grelha->geometry();
        print(QStringLiteral("chart %1 visible %2 beside %3 width %4 height %5 clear %6")
                  .arg(detail ? u"detalhe" : u"resumo")
                  .arg(chart->isVisible())
                  .arg(chart->placement() == AgeingChartPanel::Placement::Beside)
                  .arg(c.width())
                  .arg(c.height())
                  .arg(!c.intersects(g) && w.rect().contains(c) &&
                       screen.contains(QRect(w.mapToGlobal(c.topLeft()), c.size()))));
    }

    QList<QWidget*> controls = {ui.DTPicker1,  ui.campo[0],   ui.campo[1],
                                ui.btLista[0], ui.btLista[1], ui.Option1[0],
                                ui.Option1[1], ui.btCarga,    ui.GrelhaGrupos};
    for (QCheckBox* box : ui.Check1)
        if (!box->isHidden())
            controls.append(box);
    const QRect viewport(ui.filterArea->viewport()->mapTo(&w, QPoint(0, 0)),
                         ui.filterArea->viewport()->size());
    w.activateWindow();
    settle(200);
    for (QWidget* control : controls) {
        // As the keyboard or a click brings it there.
        control->setFocus(Qt::TabFocusReason);
        settle(20);
        const QRect r(control->mapTo(&w, QPoint(0, 0)), control->size());
        const bool reachable = !control->isHidden() && viewport.contains(r) &&
                               screen.contains(QRect(w.mapToGlobal(r.topLeft()), r.size()));
        print(QStringLiteral("control %1 reachable %2").arg(control->objectName()).arg(reachable));
    }
    // The group list's last column, the ticks, shows whole.
    const GridView& groups = *ui.GrelhaGrupos;
    int lastColumn = groups.header()->count() - 1;
    while (lastColumn > 0 && groups.header()->isSectionHidden(lastColumn))
        --lastColumn;
    print(QStringLiteral("control SelColumn reachable %1")
              .arg(groups.header()->sectionViewportPosition(lastColumn) +
                       groups.header()->sectionSize(lastColumn) <=
                   groups.viewport()->width()));
    return 0;
}
