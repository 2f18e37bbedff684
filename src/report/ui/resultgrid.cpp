// Set-up of the result grid Grelha: its appearance and the column layouts
// of the summary and the detail.

#include "report/ui/frmidadesaldosfor.h"

#include "platform/grid/gridview.h"
#include "platform/units/twips.h"
#include "report/core/resultgridlayout.h"

#include <QRadioButton>

namespace {

// The light blue of the headings and group headers, RGB(213, 222, 242).
QColor groupHeaderColour()
{
    return frmIdadeSaldosForUi::backgroundColour();
}

} // namespace

void frmIdadeSaldosFor::Act_Lista()
{
    GridView& grid = *m_ui.Grelha;
    GridModel& model = grid.gridModel();
    model.columns().reset();
    model.setBackColor(frmIdadeSaldosForUi::backgroundColour());
    model.setEditable(false);

    QFont cells(QStringLiteral("Verdana"));
    cells.setPointSizeF(7);
    model.setFont(cells);

    GridStyle& heading = model.styles().item(QLatin1String(GridStyleCollection::Heading));
    heading.setAlignment(Qt::AlignCenter);
    heading.setFontName(QStringLiteral("Verdana"));
    heading.setFontSize(7);
    heading.setWordWrap(true);

    GridStyle& groupHeader = model.styles().item(QLatin1String(GridStyleCollection::GroupHeader));
    groupHeader.setFontSize(8);
    groupHeader.setBackColor(groupHeaderColour());
    groupHeader.setBorderColor(groupHeaderColour());
}

void frmIdadeSaldosFor::Act_Lista_Campos()
{
    GridView& grid = *m_ui.Grelha;
    const int w = Ageing::setUpResultColumns(grid.gridModel(), m_ui.Option1[1]->isChecked());
    grid.resize(Twips::toPixels(double(w + 500)), grid.height());
}
