// The main window's placement under a real window manager (openbox on Xvfb),
// the program started and closed as a user would: the stored outer bounds
// stay as they are over repeated starts, and a window closed maximised comes
// back as a normal window inside the screen. Skipped when Xvfb, openbox or
// xdotool is not installed.
#include "xsession.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestMainWindowWm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsAndClosesKeepThePlacement();
    void maximisedCloseComesBackInsideTheScreen();
    void bothWindowsShowTheProgramIcon();

private:
    struct Run
    {
        QRect inner;        // the window's inner area while it was up
        QRect outer;        // with the window manager's frame
        QStringList stored; // MainLeft, MainTop, MainWidth, MainHeight after the close
    };
    // Starts the program, waits for its window, runs `whileUp` on it, closes
    // it with Alt+F4 and reads back what it stored.
    Run run(const std::function<void(qulonglong window)>& whileUp = {});
    QStringList stored() const;
    void store(const QStringList& values) const;

    QTemporaryDir m_home;
    std::unique_ptr<XSession> m_x;
    static constexpr QSize Screen{1280, 800};
};

static const QStringList Keys{"MainLeft", "MainTop", "MainWidth", "MainHeight"};

void TestMainWindowWm::initTestCase()
{
    const QStringList missing = XSession::missingPrograms();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: ") + missing.join(QStringLiteral(", "))));
    QVERIFY(m_home.isValid());
    // The configuration file is completed in the test's own settings folder,
    // never beside the program.
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("config/Velkor"))));
    m_x = std::make_unique<XSession>();
    QVERIFY2(m_x->start(m_home.path(), Screen), "Xvfb or openbox did not start");
}

QStringList TestMainWindowWm::stored() const
{
    QSettings settings(m_home.filePath(QStringLiteral("config/Tovalune/Tovalune.conf")),
                       QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Settings"));
    QStringList values;
    for (const QString& key : Keys)
        values << settings.value(key).toString();
    return values;
}

void TestMainWindowWm::store(const QStringList& values) const
{
    QSettings settings(m_home.filePath(QStringLiteral("config/Tovalune/Tovalune.conf")),
                       QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Settings"));
    for (int i = 0; i < Keys.size(); ++i)
        settings.setValue(Keys[i], values[i]);
}

TestMainWindowWm::Run TestMainWindowWm::run(const std::function<void(qulonglong)>& whileUp)
{
    Run result;
    QProcessEnvironment env = m_x->environment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("TOVALUNE_EMBEDDED"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune" TOVALUNE_EXE_SUFFIX));
    if (!program.waitForStarted(10000))
        return result;
    const qulonglong window = m_x->windowOf(program.processId());
    if (window != 0) {
        // The window manager frames the window, and the window fits itself
        // into the frame, a moment after it is mapped.
        QRect previous;
        XSession::waitFor(
            [&] {
                QTest::qWait(150);
                const QRect now = m_x->geometry(window);
                const bool settled = now == previous && now.isValid();
                previous = now;
                return settled;
            },
            5000);
        if (whileUp)
            whileUp(window);
        result.inner = m_x->geometry(window);
        result.outer = m_x->frameGeometry(window);
        // As with maximising, a key may come too early on a busy machine.
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_x->keys(window, QStringLiteral("alt+F4"));
            if (program.waitForFinished(5000))
                break;
        }
    }
    if (program.state() != QProcess::NotRunning && !program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(2000);
        return result;
    }
    result.stored = stored();
    return result;
}

void TestMainWindowWm::startsAndClosesKeepThePlacement()
{
    store({"1500", "1200", "9000", "7500"});
    for (int start = 1; start <= 5; ++start) {
        const Run r = run();
        QVERIFY2(r.inner.isValid(), qPrintable(QStringLiteral("start %1").arg(start)));
        // The stored bounds are the outer frame's; the inner area gives way to it.
        QCOMPARE(r.outer, QRect(100, 80, 600, 500));
        QVERIFY(r.inner.width() < 600 && r.inner.height() < 500);
        QCOMPARE(r.stored, QStringList({"1500", "1200", "9000", "7500"}));
    }
}

void TestMainWindowWm::maximisedCloseComesBackInsideTheScreen()
{
    store({"1000", "1000", "6500", "6500"});
    const Run maximised = run([this](qulonglong window) {
        // On a busy machine a key may come before the window manager has
        // given the window the focus: ask again until it is maximised.
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_x->keys(window, QStringLiteral("alt+F10"));
            if (XSession::waitFor(
                    [&] { return m_x->geometry(window).width() >= Screen.width() - 2; }, 3000))
                break;
        }
        QTest::qWait(200);
    });
    QVERIFY(maximised.inner.width() >= Screen.width() - 2);
    // The maximised bounds are stored: the whole screen.
    QCOMPARE(maximised.stored, QStringList({"0", "0", "19200", "12000"}));

    // The next start is a normal window with those bounds, all of it on the
    // screen, and closing it again keeps them.
    const Run normal = run();
    QCOMPARE(normal.outer, QRect(QPoint(0, 0), Screen));
    QVERIFY(normal.inner.width() < Screen.width() && normal.inner.height() < Screen.height());
    QCOMPARE(normal.stored, maximised.stored);
}

// The main window and the report window carry the program's icon (an SVG,
// drawn by Qt's icon engine for the window manager): mostly the report's
// light blue, unlike the toolkit's generic icon.
void TestMainWindowWm::bothWindowsShowTheProgramIcon()
{
    auto isProgramIcon = [](const QList<quint32>& pixels) {
        return !pixels.isEmpty() && pixels.count(0xffd5def2) * 4 > pixels.size();
    };
    QList<quint32> mainIcon, reportIcon;
    const Run r = run([&](qulonglong window) {
        mainIcon = m_x->iconPixels(window);
        m_x->keys(window, QStringLiteral("alt+i")); // "&Idade Saldos"
        const qulonglong report = m_x->windowNamed(QStringLiteral("Idade de Saldos Fornecedor"));
        if (report == 0)
            return;
        reportIcon = m_x->iconPixels(report);
        m_x->keys(report, QStringLiteral("alt+s")); // "&Sair"
        XSession::waitFor(
            [&] { return m_x->windowNamed(QStringLiteral("Idade de Saldos"), 0) == 0; }, 10000);
    });
    QVERIFY(r.inner.isValid());
    QVERIFY2(isProgramIcon(mainIcon), "the main window has not the program's icon");
    QVERIFY2(isProgramIcon(reportIcon), "the report window has not the program's icon");
}

QTEST_GUILESS_MAIN(TestMainWindowWm)
#include "test_mainwindow_wm.moc"
