// The print preview of the report window: the result grid's rows as pages in
// the viewer, in the grid's place, and back to the grid.

#include "report/ui/frmidadesaldosfor.h"

#include "platform/dataaccess/apperror.h"
#include "platform/grid/gridview.h"
#include "platform/viewer/gridpagelayout.h"
#include "platform/viewer/visualizador.h"
#include "report/output/reportprint.h"
#include "report/ui/previewtools.h"
#include "report/ui/runguards.h"
#include "shell/ui/tools.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

// "&Imprimir" with a result shown opens the preview, "&Grelha" goes back.
// Both ways the grid is fully expanded first, so it always reappears that way.
// Pages that cannot be made leave the window in the grid view.
void frmIdadeSaldosFor::btImp_Click()
{
    if (m_ui.btImp->text() == frmIdadeSaldosForUi::CaptionImprimir && m_ui.Grelha->isHidden())
        return;
    m_ui.Grelha->expandAllGroups();
    m_ui.PushButton1->setText(frmIdadeSaldosForUi::CaptionColapsar);
    try {
        FormataPrintGrelha();
        ImprimeGrelha();
    } catch (const AppError& error) {
        Tools::showErrorReport(error, this);
    }
}

// The title is read now: the option and date as they are at the click, which
// may differ from those of the query that filled the grid.
void frmIdadeSaldosFor::FormataPrintGrelha()
{
    m_printSettings = ReportPrint::settings(m_ui.Option1[0]->isChecked(), m_ui.DTPicker1->date());
    ReportPreview::setUpTools(*m_ui.Visualizador);
}

std::shared_ptr<const GridPageLayout>
frmIdadeSaldosFor::makePages(const GridPrintSettings& settings) const
{
    return std::make_shared<const GridPageLayout>(m_ui.Grelha->content(), settings);
}

// Grid visible: to the preview, which takes the grid's rectangle as it is now
// and keeps it (only the grid follows the window's size). Otherwise back.
void frmIdadeSaldosFor::ImprimeGrelha()
{
    ::Visualizador& viewer = *m_ui.Visualizador;
    if (!m_ui.Grelha->isHidden()) {
        {
            BusyCursor busy;
            viewer.setDocument(makePages(m_printSettings));
        }
        viewer.show();
        m_ui.Grelha->hide();
        m_ui.btImp->setText(frmIdadeSaldosForUi::CaptionGrelha);
        // Right after a query the grid is as wide as its columns, which may
        // run past the window's edge; the viewer keeps to the window, so that
        // the page fitted to its width and its scroll bars can be seen.
        viewer.setGeometry(m_ui.Grelha->geometry().intersected(rect()));
        enablePreviewLockedControls(false);
    } else {
        viewer.hide();
        viewer.setDocument(nullptr);
        m_ui.Grelha->show();
        m_ui.btImp->setText(frmIdadeSaldosForUi::CaptionImprimir);
        enablePreviewLockedControls(true);
    }
}

// Enabling leaves visibility alone: after a summary PushButton1 stays hidden.
// The group list sits on the window beside the portfolio frame; it is locked
// with the other filters, since no query can run from the preview.
void frmIdadeSaldosFor::enablePreviewLockedControls(bool enabled)
{
    const QList<QWidget*> controls = {m_ui.btCancelar,  m_ui.PushButton1, m_ui.btExcel,
                                      m_ui.GroupBox1,   m_ui.GroupBox2,   m_ui.GroupBox3,
                                      m_ui.GrelhaGrupos};
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}
