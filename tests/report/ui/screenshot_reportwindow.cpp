// screenshot_reportwindow [--preview | --resumo | --progress=DATABASE] PNG [WIDTH HEIGHT]
// The report window on the test fixture with a detail result, saved as an
// image (for the README; not a test), in the program's locale. With
// --preview, in its print preview, the find bar marking a supplier; with
// --resumo, a summary result; with --progress, the top of the window while a
// detail runs on the given (large) SQLite database, its progress panel over it.

#include "platform/grid/gridview.h"
#include "platform/locale/programlocale.h"
#include "platform/viewer/visualizador.h"
#include "report/ui/frmidadesaldosfor.h"
#include "report/ui/queryprogress.h"
#include "support/testfixture.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

int main(int argc, char** argv)
{
    ProgramLocale::prepareEnvironment();
    QApplication app(argc, argv);
    ProgramLocale::apply(app);
    QStringList args = QCoreApplication::arguments();
    const bool preview = args.size() > 1 && args[1] == QLatin1String("--preview");
    const bool resumo = args.size() > 1 && args[1] == QLatin1String("--resumo");
    const QString progressDatabase =
        args.size() > 1 && args[1].startsWith(QLatin1String("--progress="))
            ? args[1].section(u'=', 1)
            : QString();
    if (preview || resumo || !progressDatabase.isEmpty())
        args.removeAt(1);
    if (args.size() != 2 && args.size() != 4) {
        std::fprintf(stderr, "screenshot_reportwindow [--preview | --resumo | --progress=DATABASE] "
                             "PNG [WIDTH HEIGHT]\n");
        return 2;
    }
    const QSize size =
        args.size() == 4 ? QSize(args[2].toInt(), args[3].toInt()) : QSize(1280, 720);

    QTemporaryDir dir;
    auto bd = TestFixture::open(progressDatabase.isEmpty() ? TestFixture::create(dir.path())
                                                           : progressDatabase);
    frmIdadeSaldosFor w(*bd);
    w.Form_Load();
    w.setWindowState(Qt::WindowNoState);
    w.resize(size);
    w.show();
    w.ui().DTPicker1->setDate(TestFixture::referenceDate());
    w.ui().Option1[resumo ? 0 : 1]->setChecked(true);
    if (!progressDatabase.isEmpty()) {
        // The window and the panel, a separate window, in one picture, once
        // the panel has shown a second's count.
        QImage picture;
        std::function<void()> grabWhileRunning = [&] {
            QueryProgress* panel = w.queryProgress();
            const QList<QLabel*> texts = panel->findChildren<QLabel*>();
            if (panel->isRunning() && panel->isVisible() && texts.size() > 1 &&
                texts.at(1)->text().contains(QStringLiteral("1,0 s"))) {
                picture = w.grab().toImage();
                QPainter painter(&picture);
                painter.drawPixmap(panel->pos() - w.mapToGlobal(QPoint(0, 0)), panel->grab());
                panel->cancel();
                return;
            }
            QTimer::singleShot(5, &w, grabWhileRunning);
        };
        w.ui().DTPicker1->setDate(QDate::currentDate());
        QTimer::singleShot(0, &w, grabWhileRunning);
        w.ui().btCarga->click();
        if (picture.isNull() || !picture.copy(0, 0, picture.width(), 320).save(args[1])) {
            std::fprintf(stderr, "no picture of the panel written to %s\n", qPrintable(args[1]));
            return 1;
        }
        return 0;
    }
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
