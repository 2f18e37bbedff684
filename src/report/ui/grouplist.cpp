// The company-group list GrelhaGrupos: loaded once with the window, one row
// per group with a tick the user toggles. The filter reads the ticks through
// the grid's cells by row number: column 0 the code, column 2 the tick.

#include "report/ui/frmidadesaldosfor.h"

#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridview.h"
#include "platform/units/twips.h"
#include "report/model/ageingfilters.h"
#include "report/source/ageingqueries.h"
#include "report/model/ageingrecordsets.h"
#include "report/output/resultgridlayout.h"

#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int CodeColumn = 0;
constexpr int TickColumn = 2;

} // namespace

void frmIdadeSaldosFor::loadGroupList()
{
    std::shared_ptr<Recordset> grupos = Ageing::loadGroupList(bd);
    if (!grupos) {
        m_haGrupos = false;
        m_ui.GrelhaGrupos->hide();
        return;
    }
    m_haGrupos = true;
    Act_Lista_Grupos();
    m_ui.GrelhaGrupos->setDataSource(std::move(grupos));
    Act_Lista_Campos_Grupos();
    // Our frame and scroll bar take room the designed width does not leave:
    // widen the list to the right, so that the tick column shows whole.
    GridView& list = *m_ui.GrelhaGrupos;
    const int needed = Twips::toPixels(list.visibleColumnsWidth()) + 2 * list.frameWidth()
                       + list.verticalScrollBar()->sizeHint().width();
    list.resize(std::max(list.width(), needed), list.height());
    m_ui.GrelhaGrupos->show();
}

void frmIdadeSaldosFor::resetGroupList()
{
    GridView& grid = *m_ui.GrelhaGrupos;
    const qsizetype n = grid.dataRowCount();
    for (qsizetype row = 0; row < n; ++row)
        grid.setCell(row, TickColumn, true);
}

void frmIdadeSaldosFor::Act_Lista_Grupos()
{
    GridModel& model = m_ui.GrelhaGrupos->gridModel();
    model.columns().reset();
    // The tick column is the one the user changes.
    model.setEditable(true);
    Ageing::applyGridLook(model, Ageing::GroupListPoints);
}

void frmIdadeSaldosFor::Act_Lista_Campos_Grupos()
{
    GridColumnCollection& columns = m_ui.GrelhaGrupos->columns();

    GridModelColumn& code = columns.add(Ageing::Field::Grupo.toString());
    code.setCaption(QStringLiteral("Grupo"));
    code.setDataType(GridColumnType::Text);
    code.setWidth(800);
    code.setDataWidth(15);
    code.setReadOnly(true);
    code.setHidden(true);

    GridModelColumn& name = columns.add(Ageing::Field::NomeGrupo.toString());
    name.setCaption(QStringLiteral("Grupo"));
    name.setDataType(GridColumnType::Text);
    name.setWidth(2800);
    name.setDataWidth(50);
    name.setReadOnly(true);

    GridModelColumn& tick = columns.add(Ageing::Field::Sel.toString());
    tick.setCaption(QStringLiteral("Sel"));
    tick.setDataType(GridColumnType::Boolean);
    tick.setWidth(500);
    tick.setCheckBox(true);
    tick.setReadOnly(false);
}

QList<Ageing::GroupRow> frmIdadeSaldosFor::groupRowsFromGrid() const
{
    QList<Ageing::GroupRow> rows;
    if (!m_haGrupos)
        return rows;
    const GridView& grid = *m_ui.GrelhaGrupos;
    const qsizetype n = grid.dataRowCount();
    rows.reserve(n);
    for (qsizetype row = 0; row < n; ++row) {
        const QVariant tick = grid.cell(row, TickColumn);
        rows.append({grid.cell(row, CodeColumn).toString(),
                     tick.typeId() == QMetaType::Bool && tick.toBool()});
    }
    return rows;
}
