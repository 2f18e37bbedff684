#include "shell/ui/frmmain.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/units/twips.h"
#include "shell/ui/tools.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

namespace {

struct PlacementKey
{
    const char* name;
    double defaultTwips;
};
// In the order they are read and written: Left, Top, Width, Height.
constexpr PlacementKey Placement[4] = {
    {"MainLeft", 1000}, {"MainTop", 1000}, {"MainWidth", 6500}, {"MainHeight", 6500}};

// Panels 1 and 5 are wider; every panel is at least 1440 twips.
constexpr double PanelWidths[frmMain::StatusPanelCount] = {3180, 1440, 1440, 1440, 3180, 1440};
constexpr double PanelMinimumWidth = 1440;

QSettings placementSettings()
{
    return QSettings(frmMain::SettingsOrganisation, frmMain::SettingsApplication);
}

// A status-bar panel: its designed width, never narrower than the minimum.
class StatusPanel : public QLabel
{
public:
    StatusPanel(double widthTwips, QWidget* parent)
        : QLabel(parent), m_width(Twips::toPixels(widthTwips))
    {
        setMinimumWidth(Twips::toPixels(PanelMinimumWidth));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {m_width, QLabel::sizeHint().height()}; }

private:
    int m_width;
};

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QString());
    m_workspace = new QMdiArea(this); // the application-workspace background
    setCentralWidget(m_workspace);

    // Three top-level items acting on click, no sub-menus.
    m_sair = menuBar()->addAction(QStringLiteral("&Sair"));
    m_sair->setObjectName(QStringLiteral("sair"));
    m_mapaIne = menuBar()->addAction(QStringLiteral("&Idade Saldos"));
    m_mapaIne->setObjectName(QStringLiteral("MapaIne"));
    m_mensagem = menuBar()->addAction(QStringLiteral("&Mensagens"));
    m_mensagem->setObjectName(QStringLiteral("Mensagem"));
    m_mensagem->setEnabled(false); // switched off: shown greyed
    connect(m_sair, &QAction::triggered, this, &QWidget::close);
    connect(m_mapaIne, &QAction::triggered, this, &frmMain::openReportWindow);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
    for (double width : PanelWidths) {
        auto* panel = new StatusPanel(width, statusBar());
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addWidget(panel);
        m_panels.append(panel);
    }

    // Its tick does nothing.
    m_relogio = new QTimer(this);
    m_relogio->setObjectName(QStringLiteral("Relogio"));
    m_relogio->setInterval(60000);
    m_relogio->start();

    loadPlacement();
}

frmMain::~frmMain()
{
    // Termination: the connection is closed with the window.
    if (m_bd)
        m_bd->Fechar();
}

QLabel* frmMain::statusPanel(int n) const
{
    return n >= 1 && n <= m_panels.size() ? m_panels[n - 1] : nullptr;
}

QFileDialog* frmMain::CommonDialog1()
{
    if (!m_fileDialog) {
        m_fileDialog = new QFileDialog(this);
        m_fileDialog->setObjectName(QStringLiteral("CommonDialog1"));
    }
    return m_fileDialog;
}

void frmMain::getNomeEmpresa()
{
    if (!m_bd)
        throw AppError(AppError::ObjectClosed,
                       QStringLiteral("A janela principal não tem ligação à base de dados."));
    Recordset rs =
        m_bd->Executar(SqlText(QStringLiteral("SELECT NOME, NumContr FROM dbo.EMPRESA")));
    QString caption;
    if (!rs.Eof())
        caption = QStringLiteral("[") + rs.text(0) + QStringLiteral("]");
    rs.Close();
    setWindowTitle(caption);
}

// Stored values are the window's outer bounds; a value that is not a number
// (the program never writes one) falls back to its default.
void frmMain::loadPlacement()
{
    QSettings settings = placementSettings();
    settings.beginGroup(SettingsGroup);
    double values[4];
    for (int i = 0; i < 4; ++i) {
        const QString text =
            settings
                .value(QLatin1String(Placement[i].name), QString::number(Placement[i].defaultTwips))
                .toString();
        bool ok = false;
        const float v = text.trimmed().toFloat(&ok);
        values[i] = ok ? double(v) : Placement[i].defaultTwips;
    }
    move(Twips::toPixels(values[0]), Twips::toPixels(values[1]));
    m_requestedOuterSize = QSize(Twips::toPixels(values[2]), Twips::toPixels(values[3]));
    resize(m_requestedOuterSize);
}

// The frame is known only once shown: the client area gives way to it so that
// the outer size is the one stored.
void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_outerSizeApplied || isMaximized() || isMinimized() || isFullScreen())
        return;
    m_outerSizeApplied = true;
    const QSize frame = frameGeometry().size() - size();
    if (!frame.isEmpty())
        resize(m_requestedOuterSize - frame);
}

void frmMain::savePlacement() const
{
    if (isMinimized())
        return;                          // the previous values stay
    const QRect outer = frameGeometry(); // maximised: its maximised bounds
    const int values[4] = {outer.x(), outer.y(), outer.width(), outer.height()};
    QSettings settings = placementSettings();
    settings.beginGroup(SettingsGroup);
    for (int i = 0; i < 4; ++i)
        settings.setValue(QLatin1String(Placement[i].name),
                          QString::number(float(Twips::fromPixels(values[i]))));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    savePlacement();
    event->accept(); // never cancelled
    emit unloaded();
}

void frmMain::openReportWindow()
{
    try {
        if (!m_bd)
            throw AppError(AppError::ObjectClosed,
                           QStringLiteral("A janela principal não tem ligação à base de dados."));
        if (m_reportOpener)
            m_reportOpener(*m_bd);
        else
            Tools::MostraMensagem(
                QString(), QStringLiteral("A janela Idade Saldos ainda não está disponível."), 2);
    } catch (const AppError& e) {
        // An error while opening the report window ends the program after the report.
        Tools::showErrorReport(e, this);
        QCoreApplication::exit(1);
    }
}
