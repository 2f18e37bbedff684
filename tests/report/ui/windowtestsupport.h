#pragma once

#include "report/model/ageingfilters.h"
#include "report/model/ageingrequest.h"
#include "report/ui/frmidadesaldosfor.h"
#include "support/modaldriver.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Driving the modal boxes of the report window's tests.
namespace WindowTest {

// The filter texts and flags of the window's current choice, as the queries
// append them.
inline QString whereCarteiras(const frmIdadeSaldosFor& w)
{
    return Ageing::WhereCarteiras(w.request().tickedPortfolioBoxes).toSqlServer();
}
inline QString whereGrupos(const frmIdadeSaldosFor& w)
{
    const Ageing::AgeingRequest r = w.request();
    bool todos = true;
    return Ageing::WhereGrupos(r.HaGrupos, r.groups, todos).toSqlServer();
}
inline bool haGrupos(const frmIdadeSaldosFor& w)
{
    return w.request().HaGrupos;
}
inline bool todosGrupos(const frmIdadeSaldosFor& w)
{
    const Ageing::AgeingRequest r = w.request();
    return Ageing::TodosGrupos(r.HaGrupos, r.groups);
}

// Waits (polling the event loop) for a modal widget other than `except` to
// come up, then runs `action` on it. Arm it before the call that opens the box.
class ModalHandler : public QObject
{
public:
    explicit ModalHandler(std::function<void(QWidget*)> action, QWidget* except = nullptr)
        : m_action(std::move(action)), m_except(except)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    bool handled() const { return m_handled; }
    int count() const { return m_count; }
    void setRepeat(bool repeat) { m_repeat = repeat; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_except || modal == m_last)
            return;
        if (modal != m_seen) {
            m_seen = modal;
            m_seenMs = 0;
        }
        m_seenMs += m_timer.interval();
        if (!ModalDriver::readyToAct(modal, m_seenMs))
            return;
        m_last = modal;
        ++m_count;
        m_handled = true;
        if (!m_repeat)
            m_timer.stop();
        ModalDriver::act(modal, m_action);
    }

    std::function<void(QWidget*)> m_action;
    QWidget* m_except;
    QPointer<QWidget> m_last;
    QPointer<QWidget> m_seen;
    int m_seenMs = 0;
    QTimer m_timer;
    bool m_handled = false;
    bool m_repeat = false;
    int m_count = 0;
};

// The text and title of a message box, then closes it with its default button.
struct MessageSeen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

inline std::function<void(QWidget*)> recordAndAccept(MessageSeen& seen)
{
    return [&seen](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            if (QPushButton* button = box->defaultButton())
                button->click();
            else
                box->accept();
        } else {
            w->close();
        }
    };
}

} // namespace WindowTest
