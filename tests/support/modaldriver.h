#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// The tests' stand-in for a user at a modal window.
namespace ModalDriver {

// Whether a modal window that is up may be acted on: keys and focus reach only
// the active window, and on a loaded machine a window can be shown well before
// it is activated. After a while it is acted on anyway, so that a window
// manager that never activates it fails the test instead of hanging it.
inline bool readyToAct(QWidget* modal, int waitedMs)
{
    if (!modal->isActiveWindow())
        modal->activateWindow();
    return modal->isActiveWindow() || waitedMs > 3000;
}

// Runs action on modal; if a check in it failed, closes the window, so that its
// exec() returns and the test reports the failure rather than its timeout.
inline void act(QWidget* modal, const std::function<void(QWidget*)>& action)
{
    QPointer<QWidget> window(modal);
    action(modal);
    if (!QTest::currentTestFailed() || !window || !window->isVisible())
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window.data()))
        dialog->reject();
    else
        window->close();
}

} // namespace ModalDriver

// Acts on the next modal window once it is up and active. The action runs
// once, from the modal window's own event loop.
inline void whenModal(std::function<void(QWidget*)> action, int timeoutMs = 5000)
{
    auto* timer = new QTimer(qApp);
    auto elapsed = std::make_shared<int>(0);
    auto seenFor = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, elapsed, seenFor, timeoutMs] {
        *elapsed += 10;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            *seenFor += 10;
            if (!ModalDriver::readyToAct(modal, *seenFor))
                return;
            timer->stop();
            timer->deleteLater();
            ModalDriver::act(modal, action);
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}
