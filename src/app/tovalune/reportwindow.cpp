#include "app/tovalune/reportwindow.h"

#include "report/ui/frmidadesaldosfor.h"

void openReportWindow(BaseDados& bd, QWidget* mainWindow)
{
    // A fresh window each time, bd set before it loads, shown modally with no owner.
    Q_UNUSED(mainWindow);
    frmIdadeSaldosFor::abrir(bd);
}
