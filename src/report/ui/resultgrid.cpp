// Set-up of the result grid Grelha: its appearance and the column layouts
// of the summary and the detail.

#include "report/ui/frmidadesaldosfor.h"

#include "platform/grid/gridview.h"
#include "platform/units/twips.h"
#include "report/output/resultgridlayout.h"

#include <QRadioButton>

void frmIdadeSaldosFor::Act_Lista()
{
    GridModel& model = m_ui.Grelha->gridModel();
    model.columns().reset();
    model.setEditable(false);
    Ageing::applyGridLook(model, Ageing::ResultGridPoints);
}

void frmIdadeSaldosFor::Act_Lista_Campos()
{
    GridView& grid = *m_ui.Grelha;
    const int w = Ageing::setUpResultColumns(grid.gridModel(), m_ui.Option1[1]->isChecked());
    grid.resize(Twips::toPixels(double(w + 500)), grid.height());
}
