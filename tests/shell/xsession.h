#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <memory>

// A private X display (Xvfb) with a real window manager (openbox), for tests
// that need what only a window manager does: frames, maximising, closing.
// The windows are driven with xdotool and looked at with xwininfo and xprop.
// A test skips when missingPrograms() names any.
class XSession
{
public:
    static QStringList missingPrograms()
    {
        QStringList missing;
        for (const char* program : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"}) {
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                missing << QLatin1String(program);
        }
        return missing;
    }

    // Starts the display and the window manager; the window manager's
    // configuration lives in `folder`. Alt+F4 closes the active window,
    // Alt+F10 maximises it.
    bool start(const QString& folder, const QSize& screen = QSize(1280, 800))
    {
        const QString config = QDir(folder).filePath(QStringLiteral("openbox-rc.xml"));
        QFile rc(config);
        if (!rc.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        rc.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                 "  <keyboard>\n"
                 "    <keybind key=\"A-F4\"><action name=\"Close\"/></keybind>\n"
                 "    <keybind key=\"A-F10\"><action name=\"ToggleMaximize\"/></keybind>\n"
                 "  </keyboard>\n"
                 "</openbox_config>\n");
        rc.close();

        // The server picks a display number nobody uses and writes it out.
        m_server = std::make_unique<QProcess>();
        m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server->start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server->waitForStarted(5000))
            return false;
        QByteArray number;
        if (!waitFor(
                [&] {
                    m_server->waitForReadyRead(100);
                    number += m_server->readAllStandardOutput();
                    return number.contains('\n') || m_server->state() == QProcess::NotRunning;
                },
                15000) ||
            number.trimmed().isEmpty())
            return false;
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

        m_windowManager = std::make_unique<QProcess>();
        m_windowManager->setProcessEnvironment(environment());
        m_windowManager->setStandardOutputFile(QProcess::nullDevice());
        m_windowManager->setStandardErrorFile(QProcess::nullDevice());
        m_windowManager->start(QStringLiteral("openbox"),
                               {QStringLiteral("--config-file"), config});
        if (!m_windowManager->waitForStarted(5000))
            return false;
        // The window manager is up once it announces its desktops.
        return waitFor([&] { return xdotool({QStringLiteral("get_desktop")}); }, 60000);
    }

    ~XSession()
    {
        for (auto* p : {m_windowManager.get(), m_server.get()}) {
            if (p && p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000)) {
                    p->kill();
                    p->waitForFinished(2000);
                }
            }
        }
    }

    QString display() const { return m_display; }

    // The system environment pointed at this display, on the X11 platform.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // In a sanitizer build: libxkbcommon-x11 reads the server's keymap
        // reply with strndup over a buffer that has no final NUL, which the
        // strict string checks take for an overflow before the program is up.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        if (!asan.isEmpty())
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                       QString(asan).replace(QStringLiteral("strict_string_checks=1"),
                                             QStringLiteral("strict_string_checks=0")));
        return env;
    }

    // Runs an X client program on this display; true when it succeeded. Its
    // output, trimmed, in *out.
    bool client(const QString& program, const QStringList& arguments, QString* out = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, arguments);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(1000);
            return false;
        }
        if (out)
            *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    bool xdotool(const QStringList& arguments, QString* out = nullptr) const
    {
        return client(QStringLiteral("xdotool"), arguments, out);
    }

    // The visible top-level window of a process, once it is mapped; 0 when
    // none came up in time.
    qulonglong windowOf(qint64 pid, int timeoutMs = 60000) const
    {
        return search({QStringLiteral("--pid"), QString::number(pid)}, timeoutMs);
    }

    // The visible window whose title contains `title`; 0 when none came up in time.
    qulonglong windowNamed(const QString& title, int timeoutMs = 60000) const
    {
        return search({QStringLiteral("--name"), title}, timeoutMs);
    }

    // The window's inner area on the screen.
    QRect geometry(qulonglong window) const
    {
        const QString out = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id(window)});
        auto number = [&out](const char* label) {
            const qsizetype at = out.indexOf(QLatin1String(label));
            return at < 0 ? -1
                          : out.mid(at + qsizetype(qstrlen(label))).section(u'\n', 0, 0).toInt();
        };
        return QRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"),
                     number("Width:"), number("Height:"));
    }

    // The window with the window manager's frame round it (_NET_FRAME_EXTENTS).
    QRect frameGeometry(qulonglong window) const
    {
        const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id(window),
                                                          QStringLiteral("_NET_FRAME_EXTENTS")});
        const QStringList extents = out.section(u'=', 1).split(u',');
        if (extents.size() != 4)
            return {};
        const int left = extents[0].toInt(), right = extents[1].toInt();
        const int top = extents[2].toInt(), bottom = extents[3].toInt();
        return geometry(window).adjusted(-left, -top, right, bottom);
    }

    // The pixels (ARGB) of the icons the window gives the window manager
    // (_NET_WM_ICON), every size after the other; empty when it gives none.
    QList<quint32> iconPixels(qulonglong window) const
    {
        const QString out = run(QStringLiteral("xprop"),
                                {QStringLiteral("-id"), id(window), QStringLiteral("-notype"),
                                 QStringLiteral("-f"), QStringLiteral("_NET_WM_ICON"),
                                 QStringLiteral("32x"), QStringLiteral("_NET_WM_ICON")});
        QList<quint32> values;
        for (const QString& item : out.section(u'=', 1).split(u',')) {
            bool ok = false;
            const quint32 v = item.trimmed().toUInt(&ok, 16);
            if (ok)
                values.append(v);
        }
        QList<quint32> pixels;
        for (qsizetype at = 0; at + 2 <= values.size();) {
            const qsizetype count = qsizetype(values[at]) * values[at + 1];
            pixels += values.mid(at + 2, count);
            at += 2 + count;
        }
        return pixels;
    }

    // Activates the window and types the keys as a user would (through the
    // window manager, which acts on its own bindings).
    bool keys(qulonglong window, const QString& keys) const
    {
        return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                        QString::number(window), QStringLiteral("key"),
                        QStringLiteral("--clearmodifiers"), keys});
    }

    template <typename Condition> static bool waitFor(Condition condition, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QThread::msleep(50);
        }
        return true;
    }

private:
    static QString id(qulonglong window) { return QString::number(window); }

    // The first visible window xdotool's search finds with `criteria`.
    qulonglong search(const QStringList& criteria, int timeoutMs) const
    {
        qulonglong window = 0;
        waitFor(
            [&] {
                QString out;
                if (!xdotool(
                        QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} +
                            criteria,
                        &out))
                    return false;
                window = out.section(u'\n', 0, 0).toULongLong();
                return window != 0;
            },
            timeoutMs);
        return window;
    }
    QString run(const QString& program, const QStringList& arguments) const
    {
        QString out;
        client(program, arguments, &out);
        return out;
    }

    QString m_display;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
};
