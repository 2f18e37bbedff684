/*
 * Builds frmMain windows inside the test process and compares what they show with what QSettings
 * and small SQLite databases hold. Qt Test calls init() before each test function and each data
 * row, so a test starts with no stored placement unless it calls storePlacement() itself.
 * Placement travels as text in twips, 15 to a pixel, and is checked against frameGeometry(), the
 * bounds with the frame. The caption and report tests hand the window a connection from open();
 * the last two tests go through Main() with a configuration file that names the database.
 */
#include "support/modaldriver.h"
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/configligacao.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/systemservices.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/startup.h"
#include "shelltestsupport.h"

#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

// The main window under the offscreen platform: placement, caption, status
// bar and menu; and the start-up steps that bring it up.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { clearPlacement(); }

    void firstRunUsesDefaults();
    void storedPlacementRestored();
    void notANumberFallsBack();
    void normalCloseSaves();
    void startsAndClosesKeepThePlacement();
    void minimisedCloseKeepsOldValues();
    void maximisedCloseSavesItsBounds();
    void caption_data();
    void caption();
    void statusBarAndMenu();
    void statusPanelsShrinkSoTheVersionShows_data();
    void statusPanelsShrinkSoTheVersionShows();
    void reportMenuItemCallsOpener();
    void mainBringsUpTheWindow();
    void mainFailsWithoutWindow();

private:
    static QSettings settings();
    static void clearPlacement();
    static void storePlacement(const QStringList& values);
    static QStringList storedPlacement();
    std::unique_ptr<BaseDados> open(const QString& file);

    TestHome m_home;
};

namespace {
const QStringList Keys{"MainLeft", "MainTop", "MainWidth", "MainHeight"};
}

// QSettings cannot be copied: the returned temporary is built directly in the caller's variable,
// which a named local here would not allow.
QSettings TestMainWindow::settings()
{
    return QSettings(frmMain::SettingsOrganisation, frmMain::SettingsApplication);
}

// Empties the whole store of this organisation and application, not just the four placement keys,
// so initTestCase() must have proved first where that store lies.
void TestMainWindow::clearPlacement()
{
    QSettings s = settings();
    s.clear();
    s.sync();
}

// Needs four values in the order of Keys; a shorter list would be indexed past its end. The
// destructor of s writes out pending changes.
void TestMainWindow::storePlacement(const QStringList& values)
{
    QSettings s = settings();
    s.beginGroup("Settings");
    for (int i = 0; i < 4; ++i)
        s.setValue(Keys[i], values[i]);
}

// An absent key comes back as an empty string, so the list has four entries even when nothing was
// saved.
QStringList TestMainWindow::storedPlacement()
{
    QSettings s = settings();
    s.beginGroup("Settings");
    QStringList out;
    for (const QString& k : Keys)
        out.append(s.value(k).toString());
    return out;
}

// The parts count from 1 and carry the same values, in the same order, as Engine, Server, Database
// and User in the configuration files below. The caller owns the connection and declares it before
// the window that uses it, so that it is destroyed after that window.
std::unique_ptr<BaseDados> TestMainWindow::open(const QString& file)
{
    StringLigacao s;
    s.setPart(1, "sqlite");
    s.setPart(2, "(local)");
    s.setPart(3, file);
    s.setPart(4, "");
    auto bd = std::make_unique<BaseDados>();
    bd->Ligar(s.connectionString());
    return bd;
}

void TestMainWindow::initTestCase()
{
    // When a check fails here, Qt Test runs none of the test functions, so clearPlacement()
    // touches nothing.
    QVERIFY(m_home.isValid());
    // The settings are the test's own, never the user's.
    QVERIFY(settings().fileName().startsWith(m_home.path()));
}

void TestMainWindow::firstRunUsesDefaults()
{
    // Twips are rounded to the nearest pixel: 1000 / 15 = 66.7 gives 67 and 6500 / 15 = 433.3
    // gives 433.
    frmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // 1000 and 6500 twips at 15 twips a pixel.
    QCOMPARE(w.frameGeometry(), QRect(67, 67, 433, 433));
    // getNomeEmpresa() has not been called, so there is no caption yet.
    QCOMPARE(w.windowTitle(), QString());
}

void TestMainWindow::storedPlacementRestored()
{
    // These become 100, 200 and 600 pixels; 7500.5 / 15 = 500.03 shows that text with a fraction
    // is accepted and rounded to 500.
    storePlacement({"1500", "3000", "9000", "7500.5"});
    frmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.frameGeometry(), QRect(100, 200, 600, 500));
}

void TestMainWindow::notANumberFallsBack()
{
    // Each value falls back by itself: "abc" gives the default left of 67 and the empty width
    // gives 433, while 3000 and 7500 still count as 200 and 500.
    storePlacement({"abc", "3000", "", "7500"});
    frmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.frameGeometry(), QRect(67, 200, 433, 500));
}

void TestMainWindow::normalCloseSaves()
{
    QRect outer;
    {
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.move(120, 80);
        w.resize(500, 300);
        // A move may take effect after the call returns, so the position is awaited before the
        // bounds are recorded.
        QTRY_COMPARE(w.frameGeometry().topLeft(), QPoint(120, 80));
        // Recorded while the window is still up. The position expected in the store is 120 * 15 =
        // 1800 and 80 * 15 = 1200.
        outer = w.frameGeometry();
        // The spy has to be connected before the trigger, or it would miss the signal.
        QSignalSpy unloaded(&w, &frmMain::unloaded);
        w.sair()->trigger(); // "&Sair" closes the window
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(!w.isVisible());
    }
    // The outer bounds in twips, as decimal text.
    QCOMPARE(storedPlacement(), (QStringList{"1800", "1200", QString::number(outer.width() * 15),
                                             QString::number(outer.height() * 15)}));
    // Whole pixels times 15 divide back exactly, so a second window must get the same rectangle,
    // without drift.
    frmMain again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.frameGeometry(), outer);
}

// Under a window manager: test_mainwindow_wm.
void TestMainWindow::startsAndClosesKeepThePlacement()
{
    // The fraction is the telling part: a close that turned 500 pixels back into twips would store
    // 7500 and fail the comparison. A window nobody moved has to leave the stored text as it was.
    const QStringList placement{"1500", "3000", "9000", "7500.5"};
    storePlacement(placement);
    for (int start = 0; start < 5; ++start) {
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.frameGeometry(), QRect(100, 200, 600, 500));
        w.close();
        QCOMPARE(storedPlacement(), placement);
    }
}

void TestMainWindow::minimisedCloseKeepsOldValues()
{
    storePlacement({"1500", "3000", "9000", "7500"});
    frmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // If the minimised close saved this position, the store would hold 150 and 150 in place of
    // 1500 and 3000.
    w.move(10, 10);
    w.showMinimized();
    QTRY_VERIFY(w.isMinimized());
    w.close();
    QCOMPARE(storedPlacement(), (QStringList{"1500", "3000", "9000", "7500"}));
}

void TestMainWindow::maximisedCloseSavesItsBounds()
{
    QRect maximised;
    {
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showMaximized();
        QTRY_VERIFY(w.isMaximized());
        // The maximised state may be reported before the new size arrives. 433 is the default
        // width this window started with, so anything larger shows that the resize has happened.
        QTRY_VERIFY(w.frameGeometry().width() > 433);
        maximised = w.frameGeometry();
        w.close();
    }
    QCOMPARE(storedPlacement(),
             (QStringList{QString::number(maximised.x() * 15), QString::number(maximised.y() * 15),
                          QString::number(maximised.width() * 15),
                          QString::number(maximised.height() * 15)}));
    // The next run opens a normal window with those bounds.
    frmMain again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(!again.isMaximized());
    QCOMPARE(again.frameGeometry(), maximised);
}

void TestMainWindow::caption_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("caption");
    QTest::newRow("one row") << QByteArray("INSERT INTO EMPRESA VALUES ('Velkor, Lda.', '5001');")
                             << "[Velkor, Lda.]";
    QTest::newRow("empty table") << QByteArray() << "";
    QTest::newRow("first row only")
        << QByteArray("INSERT INTO EMPRESA VALUES ('Primeira', '1'), ('Segunda', '2');")
        << "[Primeira]";
    QTest::newRow("blanks kept") << QByteArray("INSERT INTO EMPRESA VALUES ('  Açores  ', NULL);")
                                 << "[  Açores  ]";
    // A row with a null name still gives the brackets, whereas a table without rows gives an empty
    // caption.
    QTest::newRow("null name") << QByteArray("INSERT INTO EMPRESA VALUES (NULL, '1');") << "[]";
}

void TestMainWindow::caption()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, caption);
    auto bd = open(makeDatabase(m_home.path() + "/caption.sqlite", rows));
    frmMain w;
    // The earlier title gives the empty-table row its meaning: getNomeEmpresa() has to clear the
    // caption there, not leave it alone.
    w.setWindowTitle("something before");
    w.setBd(bd.get());
    w.getNomeEmpresa();
    QCOMPARE(w.windowTitle(), caption);
}

void TestMainWindow::statusBarAndMenu()
{
    frmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(qobject_cast<QMdiArea*>(w.centralWidget()));

    // Three top-level items in order, none with a sub-menu, "&Mensagens" off.
    const QList<QAction*> items = w.menuBar()->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->text(), QString("&Sair"));
    QCOMPARE(items[1]->text(), QString("&Idade Saldos"));
    QCOMPARE(items[2]->text(), QString("&Mensagens"));
    for (QAction* a : items)
        QVERIFY(!a->menu());
    QVERIFY(items[0]->isEnabled() && items[1]->isEnabled());
    QVERIFY(!items[2]->isEnabled());

    QVERIFY(w.statusPanel(6));
    // Panels are numbered from 1 to 6, and a number on either side of that range gives a null
    // pointer.
    QVERIFY(!w.statusPanel(0) && !w.statusPanel(7));
    const int designed[6] = {212, 96, 96, 96, 212, 96}; // 3180 and 1440 twips
    for (int n = 1; n <= 6; ++n) {
        QCOMPARE(w.statusPanel(n)->sizeHint().width(), designed[n - 1]);
        QVERIFY(w.statusPanel(n)->text().isEmpty());
    }
    // The interval is in milliseconds, one minute, and the timer already runs without a call from
    // the test.
    QCOMPARE(w.Relogio()->interval(), 60000);
    QVERIFY(w.Relogio()->isActive());
}

void TestMainWindow::statusPanelsShrinkSoTheVersionShows_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("default width, 6500 twips") << 433;
    QTest::newRow("room for every panel") << 1200;
    QTest::newRow("very narrow") << 150;
}

// The panels have their designed widths (3180 and 1440 twips) while they
// fit; in a narrower window they shrink in proportion, and the version in
// panel 6 keeps the room its text needs.
void TestMainWindow::statusPanelsShrinkSoTheVersionShows()
{
    QFETCH(int, width);
    frmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString version = QStringLiteral("Versão: 1.0.0");
    w.statusPanel(6)->setText(version);
    w.resize(width, 300);
    // Lets the layout react to the new text and size before the panels are measured.
    QCoreApplication::processEvents();

    const int designed[6] = {212, 96, 96, 96, 212, 96};
    // The designed widths add up to 2 * 212 + 4 * 96 = 808, with 20 pixels allowed on top. Of the
    // three data rows only 1200 reaches 828; 433 and 150 take the shrinking branch.
    const bool room = width >= 808 + 20;
    // Holds the left edge expected of the next panel, so a gap or overlap fails at the panel where
    // it occurs. After the loop it is the right edge of panel 6.
    int right = w.statusPanel(1)->mapTo(&w, QPoint(0, 0)).x();
    for (int n = 1; n <= 6; ++n) {
        const QLabel* panel = w.statusPanel(n);
        QCOMPARE(panel->mapTo(&w, QPoint(0, 0)).x(), right); // side by side
        right += panel->width();
        if (room)
            QCOMPARE(panel->width(), designed[n - 1]);
    }
    const QLabel* panel6 = w.statusPanel(6);
    QVERIFY(panel6->width() >=
            panel6->fontMetrics().horizontalAdvance(version) + 2 * panel6->frameWidth());
    // The right edge is held against the width the window really has, which can differ from the
    // one asked for. The factor 2.2 is 212 / 96, and 3 pixels absorb the rounding.
    if (!room) {
        QVERIFY2(right <= w.width(), qPrintable(QString::number(right)));
        // The empty panels keep their proportions.
        QVERIFY(qAbs(w.statusPanel(1)->width() - 2.2 * w.statusPanel(2)->width()) <= 3);
    }
}

void TestMainWindow::reportMenuItemCallsOpener()
{
    auto bd = open(makeDatabase(m_home.path() + "/menu.sqlite", ""));
    frmMain w;
    w.setBd(bd.get());
    BaseDados* given = nullptr;
    int calls = 0;
    w.setReportWindowOpener([&](BaseDados& b) {
        given = &b;
        ++calls;
    });
    // Triggered twice, because the opener has to run on each trigger and not just the first. It
    // must receive the very object given to setBd(), hence the comparison of addresses.
    w.MapaIne()->trigger();
    w.MapaIne()->trigger();
    QCOMPARE(calls, 2);
    QCOMPARE(given, bd.get());
}

void TestMainWindow::mainBringsUpTheWindow()
{
    const QString fixture =
        makeDatabase(m_home.path() + "/main.sqlite",
                     "INSERT INTO EMPRESA VALUES ('Tovalune Teste, S.A.', '1');");
    const QString settingsFolder = PastasSistema().baseFolder() + QDir::separator() + "Velkor";
    // Comes before the first folder or file is made, so a wrong base folder ends the test with
    // nothing written there.
    QVERIFY(settingsFolder.startsWith(QDir::toNativeSeparators(m_home.path())));
    QVERIFY(QDir().mkpath(settingsFolder));
    writeTextFile(settingsFolder + "/outra empresa.qor",
                  "[Connection]\nEngine=sqlite\nServer=(local)\nDatabase=" + fixture.toUtf8() +
                      "\nUser=\n");
    storePlacement({"1500", "3000", "9000", "7500"});

    auto program = Main("outra empresa.qor");
    QCOMPARE(program->FicheiroConfig, settingsFolder + QDir::separator() + "outra empresa.qor");
    QVERIFY(program->bd->isOpen());
    // The window belongs to program, which therefore has to live until the last check.
    frmMain& w = *program->mainWindow;
    QCOMPARE(w.bd(), program->bd.get());
    QVERIFY(w.isVisible());
    QCOMPARE(w.windowTitle(), QString("[Tovalune Teste, S.A.]"));
    QCOMPARE(w.statusPanel(6)->text(), QString("Versão: " TOVALUNE_VERSION));
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.frameGeometry(), QRect(100, 200, 600, 500));
    w.grab().save("/tmp/tovalune-main-window.png");
}

void TestMainWindow::mainFailsWithoutWindow()
{
    const QString settingsFolder = PastasSistema().baseFolder() + QDir::separator() + "Velkor";
    QVERIFY(QDir().mkpath(settingsFolder));
    writeTextFile(settingsFolder + "/sem-empresa.qor",
                  "[Connection]\nEngine=sqlite\nServer=(local)\nDatabase=" +
                      (m_home.path() + "/nao-existe.sqlite").toUtf8() + "\nUser=\n");
    // Connecting fails here, as the database named in the file does not exist.
    QVERIFY_THROWS_EXCEPTION(AppError, Main("sem-empresa.qor"));

    // A database without EMPRESA: the caption read fails and no window stays.
    writeTextFile(
        settingsFolder + "/sem-tabela.qor",
        "[Connection]\nEngine=sqlite\nServer=(local)\nDatabase=" +
            makeDatabase(m_home.path() + "/empty.sqlite", "DROP TABLE EMPRESA;").toUtf8() +
            "\nUser=\n");
    QVERIFY_THROWS_EXCEPTION(AppError, Main("sem-tabela.qor"));
    // The list includes hidden windows, so a frmMain that was built but not shown by either call
    // above would be found too.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        QVERIFY(!qobject_cast<frmMain*>(w));
}

// Widgets need a QApplication, which this macro creates before the test object.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
