// screenshot_reportwindow [--preview | --resumo] PNG [WIDTH HEIGHT]
// The report window on the test fixture with a detail result, saved as an
// image (for the README; not a test), in the program's locale. With
// --preview, in its print preview, the find bar marking a supplier; with
// --resumo, a summary result.

#include "platform/grid/gridview.h"
#include "platform/locale/programlocale.h"
#include "platform/viewer/visualizador.h"
#include "report/ui/frmidadesaldosfor.h"
#include "support/testfixture.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    ProgramLocale::prepareEnvironment();
    QApplication app(argc, argv);
    ProgramLocale::apply(app);
    QStringList args = QCoreApplication::arguments();
    const bool preview = args.size() > 1 && args[1] == QLatin1String("--preview");
    const bool resumo = args.size() > 1 && args[1] == QLatin1String("--resumo");
    if (preview || resumo)
        args.removeAt(1);
    if (args.size() != 2 && args.size() != 4) {
        std::fprintf(stderr, "screenshot_reportwindow [--preview | --resumo] PNG [WIDTH HEIGHT]\n");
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
    w.ui().Option1[resumo ? 0 : 1]->setChecked(true);
    w.ui().btCarga->click();
    QCoreApplication::processEvents();
    w.ui().Grelha->setFocus();
    QCoreApplication::processEvents();
    if (preview) {
        w.ui().btImp->click();
        QCoreApplication::processEvents();
        w.ui().Visualizador->toolAction(Visualizador::ToolFind)->trigger();
        auto* findText = w.ui().Visualizador->findChild<QLineEdit*>(QStringLiteral("findText"));
        findText->setText(QStringLiteral("Limites"));
        w.ui().Visualizador->find(findText->text());
        QCoreApplication::processEvents();
    }
    if (!w.grab().save(args[1])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
