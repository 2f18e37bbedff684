#include "report/ui/frmidadesaldosfor.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridview.h"
#include "platform/lookup/listapesquisa.h"
#include "platform/units/twips.h"
#include "platform/viewer/visualizador.h"
#include "report/chart/ageingchart.h"
#include "report/output/outputformats.h"
#include "report/source/ageingqueries.h"
#include "report/ui/ageingchartpanel.h"
#include "report/ui/queryprogress.h"
#include "report/ui/runguards.h"
#include "shell/ui/exportaexcel.h"
#include "shell/ui/tools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <algorithm>
#include <memory>
#include <utility>

frmIdadeSaldosFor::frmIdadeSaldosFor(BaseDados& database, QWidget* parent)
    : QDialog(parent), bd(database)
{
    m_ui.setupUi(this);
    m_chart = new AgeingChartPanel(this, m_ui.Grelha);
    auto* chartKey = new QShortcut(ChartKey, this);
    connect(chartKey, &QShortcut::activated, m_chart, &AgeingChartPanel::toggleByUser);
    m_progress = new QueryProgress(this);
    // The focus may come into the filter area from outside it (Tab from
    // "&Excel" to the group list, a click, a shortcut): the whole control is
    // brought into view, the group list with its "Sel" column too.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !m_ui.filterBand->isAncestorOf(now))
            return;
        const QRect r(now->mapTo(m_ui.filterBand, QPoint(0, 0)), now->size());
        // Its far corner, then its near one, which wins where it is too wide.
        m_ui.filterArea->ensureVisible(r.right() + 1, r.bottom() + 1, 0, 0);
        m_ui.filterArea->ensureVisible(r.left(), r.top(), 0, 0);
    });

    connect(m_ui.btCarga, &QPushButton::clicked, this, &frmIdadeSaldosFor::btCarga_Click);
    connect(m_ui.btCancelar, &QPushButton::clicked, this, &frmIdadeSaldosFor::btCancelar_Click);
    connect(m_ui.btSair, &QPushButton::clicked, this, &frmIdadeSaldosFor::btSair_Click);
    connect(m_ui.PushButton1, &QPushButton::clicked, this, &frmIdadeSaldosFor::PushButton1_Click);
    connect(m_ui.btImp, &QPushButton::clicked, this, &frmIdadeSaldosFor::btImp_Click);
    connect(m_ui.btExcel, &QPushButton::clicked, this, &frmIdadeSaldosFor::btExcel_Click);
    for (int index = 0; index < 2; ++index)
        connect(m_ui.btLista[index], &QPushButton::clicked, this,
                [this, index] { btLista_Click(index); });
    m_ui.Visualizador->setErrorHandler(
        [this](const AppError& error) { Tools::showErrorReport(error, this); });
}

// The preview's pages read the grid's content: they go before the grid does.
frmIdadeSaldosFor::~frmIdadeSaldosFor()
{
    m_ui.Visualizador->setDocument(nullptr);
}

void frmIdadeSaldosFor::abrir(BaseDados& bd, QWidget* parent)
{
    auto window = std::make_unique<frmIdadeSaldosFor>(bd, parent);
    try {
        window->Form_Load();
    } catch (const AppError& error) {
        Tools::showErrorReport(error, parent);
        return;
    }
    window->exec();
}

// --- Load, clear, resize --------------------------------------------------

void frmIdadeSaldosFor::Form_Load()
{
    loadPortfolios();
    loadGroupList();
    m_ui.fitFilterBand();
    setWindowState(windowState() | Qt::WindowMaximized);
    LimparForm();
}

// Box k stands for portfolio number k + 1, in the order the query returns the
// active portfolios. A seventh or later active portfolio has no box.
void frmIdadeSaldosFor::loadPortfolios()
{
    Recordset rs =
        bd.AbrirRecordset(SqlText(QStringLiteral("select * from Carteira where activo=-1")));
    if (rs.RecordCount() <= 0)
        return;
    QStringList names;
    const int descri = rs.requireField(u"Descri");
    for (; !rs.Eof(); rs.MoveNext())
        names.append(rs.isNull(descri) ? QString() : rs.text(descri));
    for (int k = 0; k < names.size() && k < int(m_ui.Check1.size()); ++k) {
        QCheckBox* box = m_ui.Check1[k];
        box->setText(names[k]);
        // The designed tooltip, then the whole description, which a long
        // one may not show in the box.
        box->setToolTip(names[k].isEmpty()
                            ? frmIdadeSaldosForUi::PortfolioToolTip
                            : frmIdadeSaldosForUi::PortfolioToolTip + u'\n' + names[k]);
        // A long description may take the room up to the next column of boxes
        // (or the frame's edge) rather than be cut at the designed width;
        // longer still, the box draws it cut with "…".
        const int room = Twips::toPixels(k < 3 ? 2520 - 120 - 60 : 4995 - 2520 - 60);
        box->resize(std::clamp(box->sizeHint().width(), box->width(), room), box->height());
        box->show();
    }
}

void frmIdadeSaldosFor::LimparForm()
{
    m_ui.Grelha->hide();
    m_ui.DTPicker1->setDate(QDate::currentDate());
    m_ui.campo[0]->setText(QString());
    m_ui.campo[1]->setText(Ageing::DefaultLastSupplier.toString());
    m_ui.Option1[0]->setChecked(true);
    m_ui.Check1[0]->setChecked(true);
    // A hidden box keeps its state: it never counts in the filter.
    for (size_t k = 1; k < m_ui.Check1.size(); ++k) {
        if (!m_ui.Check1[k]->isHidden())
            m_ui.Check1[k]->setChecked(false);
    }
    if (m_haGrupos)
        resetGroupList();
    m_ui.PushButton1->hide();
    m_ui.btExcel->setEnabled(false);
}

void frmIdadeSaldosFor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

// Each step stands alone: a window too small for the grid leaves the grid as
// it was, and the buttons still follow the bottom edge.
void frmIdadeSaldosFor::Form_Resize()
{
    m_chart->release();
    const double w = Twips::fromPixels(width());
    const double h = Twips::fromPixels(height());

    const double gridWidth = w - 200;
    const double gridHeight = h - 2800;
    if (gridWidth >= 0 && gridHeight >= 0) {
        const QRect g = m_ui.Grelha->geometry();
        m_ui.Grelha->setGeometry(Twips::toPixels(10), g.top(), Twips::toPixels(gridWidth),
                                 Twips::toPixels(gridHeight));
    }

    // The filter area spans the window; its band scrolls when the window is
    // narrower.
    m_ui.filterArea->resize(width(), m_ui.filterArea->height());

    const int top = Twips::toPixels(h - 500);
    for (QPushButton* button :
         {m_ui.btSair, m_ui.btCancelar, m_ui.btImp, m_ui.PushButton1, m_ui.btExcel})
        button->move(button->x(), top);
    m_chart->arrange();
}

// Escape does not close the report window (its result would be lost); the
// window closes through "&Sair" or the title bar. The window has no default
// button: Enter presses the button that has the focus and does nothing in a
// field.
void frmIdadeSaldosFor::keyPressEvent(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (event->key() == Qt::Key_Escape && plain) {
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button && button->isEnabled() && button->isVisible())
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- Commands -------------------------------------------------------------

// A failing run shows the error report and leaves the window as it was: the
// result is built completely before the grid is touched.
void frmIdadeSaldosFor::btCarga_Click()
{
    const bool expandButtonShown = !m_ui.PushButton1->isHidden();
    m_ui.PushButton1->hide();
    try {
        if (m_ui.Option1[0]->isChecked())
            LerResumo();
        else
            LerDetalhe();
    } catch (const AppError& error) {
        m_ui.PushButton1->setVisible(expandButtonShown);
        // A query the user stopped leaves the window as it was, without a
        // message: the user knows why.
        if (error.number() != AppError::Cancelled)
            Tools::showErrorReport(error, this);
    }
}

void frmIdadeSaldosFor::LerResumo()
{
    readReport(false);
}

void frmIdadeSaldosFor::LerDetalhe()
{
    readReport(true);
}

// The window ignores input while a query runs, and shows it: only the
// progress panel's stop is usable.
void frmIdadeSaldosFor::readReport(bool detail)
{
    DisabledWhile disabled(this);
    Ageing::HeldResult result;
    {
        BusyCursor busy;
        const Ageing::AgeingRequest r = request();
        m_progress->run(bd, [&] { result = Ageing::holdReport(bd, r, detail); });
        if (result.rows) {
            if (detail)
                m_ui.PushButton1->show();
            present(result, r, detail);
        }
    }
    if (!result.rows)
        showNoData();
}

// The grid keeps its previous result, unseen.
void frmIdadeSaldosFor::showNoData()
{
    Tools::MostraMensagem(QString(), Ageing::noDataMessage(), 2);
    m_ui.btExcel->setEnabled(false);
    m_ui.Grelha->hide();
}

void frmIdadeSaldosFor::present(Ageing::HeldResult result, const Ageing::AgeingRequest& request,
                                bool detail)
{
    m_chart->release();
    Act_Lista();
    m_ui.Grelha->setDataSource(std::move(result.rows));
    m_totals = result.totals;
    m_resultRequest = request;
    m_resultDetail = detail;
    Act_Lista_Campos();
    m_chart->setData(Ageing::AgeingChartData::fromTotals(m_totals, detail, request.referenceDate));
    m_ui.Grelha->show();
    // A new result starts at its first row, whatever the last one showed.
    m_ui.Grelha->scrollToTop();
    m_ui.Grelha->horizontalScrollBar()->setValue(0);
    m_ui.btExcel->setEnabled(true);
}

Ageing::AgeingRequest frmIdadeSaldosFor::request() const
{
    Ageing::AgeingRequest r;
    r.referenceDate = m_ui.DTPicker1->date();
    r.firstSupplier = m_ui.campo[0]->text();
    r.lastSupplier = m_ui.campo[1]->text();
    r.tickedPortfolioBoxes = tickedPortfolioBoxes();
    r.HaGrupos = m_haGrupos;
    r.groups = groupRowsFromGrid();
    return r;
}

void frmIdadeSaldosFor::btCancelar_Click()
{
    LimparForm();
    m_ui.DTPicker1->setFocus();
}

void frmIdadeSaldosFor::btSair_Click()
{
    close();
}

// The caption names the action of the next click.
void frmIdadeSaldosFor::PushButton1_Click()
{
    if (m_ui.PushButton1->text() != frmIdadeSaldosForUi::CaptionExpandir) {
        m_ui.Grelha->collapseAllGroups();
        m_ui.PushButton1->setText(frmIdadeSaldosForUi::CaptionExpandir);
    } else {
        m_ui.Grelha->expandAllGroups();
        m_ui.PushButton1->setText(frmIdadeSaldosForUi::CaptionColapsar);
    }
}

// Supplier pick list for campo(index). A choice fills the field, selects it
// and moves the focus on (from campo(0) to campo(1)); no choice only gives the
// field the focus.
void frmIdadeSaldosFor::btLista_Click(int index)
{
    QLineEdit* field = m_ui.campo[index];
    try {
        ListaPesquisa lista;
        lista.setLigacao(bd);
        lista.setTitulo(QStringLiteral("Fornecedores"));
        lista.setSql(
            QStringLiteral("SELECT Codigo as 'Código' , Nome AS Nome From Fornec ORDER BY Codigo"));
        lista.preparar();
        lista.setColumnWidth(1, 1500);
        lista.setColumnWidth(2, 4500);
        const QString codigo = lista.mostrar(this);
        // The keyboard comes back to this window before the field takes the focus.
        activateWindow();
        if (!codigo.isEmpty()) {
            field->setText(codigo);
            field->setSelection(0, int(codigo.size()));
            field->setFocus();
            sendKeysWhenActive(QStringLiteral("{TAB}"));
        } else {
            field->setFocus();
        }
    } catch (const AppError& error) {
        Tools::showErrorReport(error, this);
    }
}

// Keys go to the focused control of the active window. When the pick list
// has just closed, the window system gives the keyboard back to this window
// a moment later: the keys wait for that.
void frmIdadeSaldosFor::sendKeysWhenActive(const QString& keys)
{
    if (isActiveWindow()) {
        Tools::EnviaTeclas(keys);
        return;
    }
    m_keysOnActivation = keys;
}

bool frmIdadeSaldosFor::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate && !m_keysOnActivation.isEmpty())
        Tools::EnviaTeclas(std::exchange(m_keysOnActivation, QString()));
    return handled;
}

// The export shows its own messages and never passes an error on. The
// workbook is the command line's for the same result: its writers are fed
// the rows the grid holds, with the totals their run returned and the
// columns' widths as the grid shows them.
void frmIdadeSaldosFor::btExcel_Click()
{
    const ReportJob job{m_resultDetail, m_resultRequest,
                        Ageing::replay({m_ui.Grelha->gridModel().dataSource(), m_totals}),
                        m_ui.Grelha->content().visibleColumns()};
    Tools::ExportaExcel(
        m_ui.Grelha->content(), [&job](const QString& path) { writeWorkbook(job, path); },
        bd.databaseFile());
}

// Boxes that are shown and ticked; a hidden box never counts.
QList<int> frmIdadeSaldosFor::tickedPortfolioBoxes() const
{
    QList<int> boxes;
    for (int k = 0; k < int(m_ui.Check1.size()); ++k) {
        if (!m_ui.Check1[k]->isHidden() && m_ui.Check1[k]->isChecked())
            boxes.append(k);
    }
    return boxes;
}
