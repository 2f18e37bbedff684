#include "app/tovalune/reportwindow.h"

#include "report/ui/frmidadesaldosfor.h"

// A fresh window each time, bd set before it loads, shown modally with no owner.
void openReportWindow(BaseDados& bd)
{
    frmIdadeSaldosFor::abrir(bd);
}
