#pragma once

#include "platform/dataaccess/basedados.h"

#include <QElapsedTimer>
#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

// How a running query is going, in the report window, and the way to stop
// it. The query still runs on the user-interface thread, on the window's one
// connection and in the order of its steps; while it runs this is the
// connection's query monitor (told of the rows read from the fetch loop and
// from inside SQLite), and between two reports it lets the window paint and
// listen for Esc and for its "Cancelar consulta" button. Any other input to
// the program is ignored until the query ends.
//
// The panel shows once a query has run for showAfter() (0.4 s, so that it
// is on the screen by half a second), over the result grid's place, with the
// documents read so far and the time elapsed. A stop ends the query with
// AppError Cancelled; the window's caller then leaves everything as it was.
class QueryProgress : public QFrame, public QueryMonitor
{
    Q_OBJECT

public:
    // window: the report window; the panel belongs to it, hidden until needed.
    explicit QueryProgress(QWidget* window);
    ~QueryProgress() override;

    // Runs work with this as bd's query monitor; returns when work ends and
    // passes its errors on (AppError Cancelled when the user stopped it).
    void run(BaseDados& bd, const std::function<void()>& work);

    int showAfter() const { return m_showAfter; }
    void setShowAfter(int milliseconds) { m_showAfter = milliseconds; }
    bool isRunning() const { return m_running; }
    // Stops the running query at its next report.
    void cancel();

    bool progress(qint64 rowsRead) override;

    // "Cancelar consulta"
    static QString cancelCaption();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPanel();
    void updateText(qint64 rowsRead);

    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_cancel = nullptr;
    QElapsedTimer m_clock;
    qint64 m_lastEvents = -1;
    int m_showAfter = 400;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_inEvents = false;
};
