#include "reportwindow.h"

#ifdef TOVALUNE_HAVE_REPORT_UI
#include "frmidadesaldosfor.h"
#else
#include "tools.h"
#endif

void openReportWindow(BaseDados& bd, QWidget* mainWindow)
{
#ifdef TOVALUNE_HAVE_REPORT_UI
    // A fresh window each time, bd set before it loads, shown modally with no owner.
    Q_UNUSED(mainWindow);
    frmIdadeSaldosFor::abrir(bd);
#else
    Q_UNUSED(bd);
    Q_UNUSED(mainWindow);
    Tools::MostraMensagem({}, QStringLiteral("A janela Idade Saldos ainda não está disponível."),
                          2);
#endif
}
