#include "report/ui/queryprogress.h"

#include "platform/grid/gridformat.h"
#include "platform/units/twips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Between two reports the events wait at most this long.
constexpr qint64 EventInterval = 40;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

// A small window of its own over the report window, so that it stays usable
// while the report window is disabled (as it is while the summary runs); it
// takes no focus.
QueryProgress::QueryProgress(QWidget* window) : QFrame(window, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("QueryProgress"));
    setWindowTitle(QStringLiteral("Consulta em curso"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    m_title = new QLabel(QStringLiteral("Consulta em curso"), this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text = new QLabel(this);
    m_cancel = new QPushButton(cancelCaption(), this);
    m_cancel->setToolTip(QStringLiteral("Cancelar a consulta em curso (Esc)."));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QueryProgress::cancel);

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_title);
    texts->addWidget(m_text);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(texts, 1);
    layout->addWidget(m_cancel, 0, Qt::AlignVCenter);
    hide();
}

QueryProgress::~QueryProgress() = default;

QString QueryProgress::cancelCaption()
{
    return QStringLiteral("Cancelar consulta");
}

void QueryProgress::run(BaseDados& bd, const std::function<void()>& work)
{
    m_running = true;
    m_cancelled = false;
    m_lastEvents = -1;
    m_clock.start();
    qApp->installEventFilter(this);
    QueryMonitor* previous = bd.queryMonitor();
    bd.setQueryMonitor(this);
    struct Restore
    {
        QueryProgress* panel;
        BaseDados& bd;
        QueryMonitor* previous;
        ~Restore()
        {
            bd.setQueryMonitor(previous);
            qApp->removeEventFilter(panel);
            panel->m_running = false;
            panel->hide();
        }
    } restore{this, bd, previous};
    work();
}

void QueryProgress::cancel()
{
    if (m_running)
        m_cancelled = true;
}

bool QueryProgress::progress(qint64 rowsRead)
{
    if (!m_running || m_inEvents)
        return !m_cancelled;
    const qint64 now = m_clock.elapsed();
    if (m_lastEvents >= 0 && now - m_lastEvents < EventInterval)
        return !m_cancelled;
    m_lastEvents = now;
    if (isHidden() && now >= m_showAfter)
        showPanel();
    if (!isHidden())
        updateText(rowsRead);
    m_inEvents = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_inEvents = false;
    return !m_cancelled;
}

void QueryProgress::showPanel()
{
    // Over the result grid's place, across the middle of the window.
    QWidget* window = parentWidget();
    const int width = std::min(Twips::toPixels(6000), window->width() - Twips::toPixels(240));
    updateText(0);
    resize(width, sizeHint().height());
    move(window->mapToGlobal(QPoint((window->width() - width) / 2, Twips::toPixels(2220 + 600))));
    show();
    raise();
    // A window may be enabled inside a disabled one.
    setEnabled(true);
    // The arrow with the hourglass: the button can still be clicked.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::BusyCursor);
}

void QueryProgress::updateText(qint64 rowsRead)
{
    const QLocale locale;
    m_text->setText(QStringLiteral("Documentos lidos: %1 — %2 s")
                        .arg(GridFormat::formatCount(rowsRead, locale),
                             locale.toString(double(m_clock.elapsed()) / 1000.0, 'f', 1)));
}

bool QueryProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_running)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Close && watched == parentWidget()) {
        event->ignore();
        return true;
    }
    // Input reaches a top-level window first and its widgets after: it is
    // judged at the widget.
    if (!isUserInput(type) || watched->isWindowType())
        return false;
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancel();
        return true;
    }
    // Only the panel's button takes the mouse.
    const bool toButton = watched == m_cancel;
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick;
    return !(toButton && mouse);
}
