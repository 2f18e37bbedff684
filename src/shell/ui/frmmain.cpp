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
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

namespace {

struct PlacementKey
{
    const char* name;
    double defaultTwips;
};
// In the order they are read and written: Left, Top, Width, Height.
constexpr PlacementKey Placement[4] = {
    {"MainLeft", 1000}, {"MainTop", 1000}, {"MainWidth", 6500}, {"MainHeight", 6500}};

// Panels 1 and 5 are wider; every panel is at least 1440 twips wide while the
// window has room for them all.
constexpr double PanelWidths[frmMain::StatusPanelCount] = {3180, 1440, 1440, 1440, 3180, 1440};

QSettings placementSettings()
{
    return QSettings(frmMain::SettingsOrganisation, frmMain::SettingsApplication);
}

// A status-bar panel and its designed width.
class StatusPanel : public QLabel
{
public:
    StatusPanel(double widthTwips, QWidget* parent)
        : QLabel(parent), m_width(Twips::toPixels(widthTwips))
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    int designedWidth() const { return m_width; }
    // Room its text takes, frame included; 0 when it shows none.
    int textWidth() const
    {
        if (text().isEmpty())
            return 0;
        return fontMetrics().horizontalAdvance(text()) + 2 * frameWidth() + 2 * margin() + 4;
    }
    QSize sizeHint() const override { return {m_width, QLabel::sizeHint().height()}; }

private:
    int m_width;
};

// The row of panels along the status bar. With room for them all, each has
// its designed width; in a narrower window they shrink in proportion, except
// that a panel showing a text (the version) keeps the room its text needs.
class StatusPanelRow : public QWidget
{
public:
    explicit StatusPanelRow(QWidget* parent) : QWidget(parent) {}

    StatusPanel* add(double widthTwips)
    {
        auto* panel = new StatusPanel(widthTwips, this);
        m_panels.append(panel);
        updateGeometry();
        return panel;
    }

    QSize sizeHint() const override
    {
        int width = 0;
        for (const StatusPanel* p : m_panels)
            width += p->designedWidth();
        return {width, panelHeight()};
    }
    QSize minimumSizeHint() const override { return {0, panelHeight()}; }

protected:
    bool event(QEvent* event) override
    {
        // A panel's new text may need other widths.
        if (event->type() == QEvent::LayoutRequest)
            layOut();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layOut();
    }

private:
    int panelHeight() const
    {
        int height = 0;
        for (const StatusPanel* p : m_panels)
            height = std::max(height, p->QLabel::sizeHint().height());
        return height;
    }

    void layOut()
    {
        const int count = int(m_panels.size());
        QList<int> widths(count, 0);
        QList<bool> keepsText(count, false);
        // Panels whose proportional share is less than their text keep their
        // text's room; the others share what is left in proportion.
        for (bool settled = false; !settled;) {
            settled = true;
            int flexible = 0;
            int room = width();
            for (int i = 0; i < count; ++i) {
                if (keepsText[i])
                    room -= m_panels[i]->textWidth();
                else
                    flexible += m_panels[i]->designedWidth();
            }
            const double scale =
                flexible > 0 ? std::clamp(double(std::max(room, 0)) / flexible, 0.0, 1.0) : 0;
            for (int i = 0; i < count; ++i) {
                if (keepsText[i]) {
                    widths[i] = m_panels[i]->textWidth();
                    continue;
                }
                widths[i] = int(m_panels[i]->designedWidth() * scale);
                if (widths[i] < m_panels[i]->textWidth()) {
                    keepsText[i] = true;
                    settled = false;
                }
            }
        }
        int x = 0;
        for (int i = 0; i < count; ++i) {
            m_panels[i]->setGeometry(x, 0, widths[i], height());
            x += widths[i];
        }
    }

    QList<StatusPanel*> m_panels;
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
    auto* panels = new StatusPanelRow(statusBar());
    for (double width : PanelWidths)
        m_panels.append(panels->add(width));
    statusBar()->addWidget(panels, 1);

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

// Stored values are the window's outer bounds (its frame included); a value
// that is not a number (the program never writes one) falls back to its
// default. The frame's position is set at once; the frame's size is known
// only once the window manager has framed the window (fitFrameToPlacement).
void frmMain::loadPlacement()
{
    QSettings settings = placementSettings();
    settings.beginGroup(SettingsGroup);
    for (int i = 0; i < 4; ++i) {
        const QString text =
            settings
                .value(QLatin1String(Placement[i].name), QString::number(Placement[i].defaultTwips))
                .toString();
        bool ok = false;
        const float v = text.trimmed().toFloat(&ok);
        m_storedTwips[i] = ok ? double(v) : Placement[i].defaultTwips;
    }
    m_storedFrame =
        Twips::rect(m_storedTwips[0], m_storedTwips[1], m_storedTwips[2], m_storedTwips[3]);
    move(m_storedFrame.topLeft());
    resize(m_storedFrame.size());
}

// Once the window manager has put its frame round the window (at once on some
// platforms, a moment after it is shown under X11), the inner area gives way
// to it, so that the outer frame has the stored size and position. Done once:
// later moves and resizes are the user's. Without a frame there is nothing
// to do.
void frmMain::fitFrameToPlacement()
{
    if (m_frameFitted || !isVisible() || windowState() != Qt::WindowNoState)
        return;
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    if (frame == inner)
        return;
    m_frameFitted = true;
    const QSize frameExtra = frame.size() - inner.size();
    resize(m_storedFrame.size() - frameExtra);
    if (frameGeometry().topLeft() != m_storedFrame.topLeft())
        move(m_storedFrame.topLeft());
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    fitFrameToPlacement();
}

void frmMain::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    fitFrameToPlacement();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitFrameToPlacement();
}

// The outer bounds in twips. A value whose pixels did not change is written
// back as it was read, so that starts and closes leave it as it is.
void frmMain::savePlacement() const
{
    if (isMinimized())
        return; // the previous values stay
    QRect outer = frameGeometry();
    // Maximised: its maximised bounds, which lie in the screen's available
    // area (the frame's extents may not have caught up with the change).
    if (isMaximized() && screen())
        outer = outer.intersected(screen()->availableGeometry());
    const int pixels[4] = {outer.x(), outer.y(), outer.width(), outer.height()};
    QSettings settings = placementSettings();
    settings.beginGroup(SettingsGroup);
    for (int i = 0; i < 4; ++i) {
        const double twips = Twips::toPixels(m_storedTwips[i]) == pixels[i]
                                 ? m_storedTwips[i]
                                 : Twips::fromPixels(pixels[i]);
        settings.setValue(QLatin1String(Placement[i].name), QString::number(float(twips)));
    }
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
