// screenshot_reportwindow [--preview] PNG [WIDTH HEIGHT]
// The report window on the test fixture with a detail result, saved as an
// image (for the README; not a test). With --preview, in its print preview.

#include "platform/grid/gridview.h"
#include "report/ui/frmidadesaldosfor.h"
#include "support/testfixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const bool preview = args.size() > 1 && args[1] == QLatin1String("--preview");
    if (preview)
        args.removeAt(1);
    if (args.size() != 2 && args.size() != 4) {
        std::fprintf(stderr, "screenshot_reportwindow [--preview] PNG [WIDTH HEIGHT]\n");
        return 2;
    }
    const QSize size =
        args.size() == 4 ? QSize(args[2].toInt(), args[3].toInt()) : QSize(1280, 720);

    QTemporaryDir dir;
    auto bd = TestFixture::open(TestFixture::create(dir.path()));
    frmIdadeSaldosFor w(*bd);
    w.Form_Load();
    w.setWindowState(Qt::WindowNoState);
    w.resize(size);
    w.show();
    w.ui().DTPicker1->setDate(TestFixture::referenceDate());
    w.ui().Option1[1]->setChecked(true);
    w.ui().btCarga->click();
    QCoreApplication::processEvents();
    w.ui().Grelha->setFocus();
    QCoreApplication::processEvents();
    if (preview) {
        w.ui().btImp->click();
        QCoreApplication::processEvents();
    }
    if (!w.grab().save(args[1])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
