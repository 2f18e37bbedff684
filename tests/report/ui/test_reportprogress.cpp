// A query of the report window shows how it is going and can be stopped
// with Esc or its "Cancelar consulta" button: a stopped query leaves the
// window as it was before the click, without a message; other input is
// ignored meanwhile.
// The panel's delay is set to 0 so that it shows at the first report of a
// query on the small fixture.

#include "platform/dataaccess/embeddeddatabase.h"
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridview.h"
#include "report/ui/frmidadesaldosfor.h"
#include "report/ui/queryprogress.h"
#include "support/sqliteodbc.h"
#include "support/testfixture.h"
#include "windowtestsupport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <functional>

using namespace WindowTest;

namespace {

// Runs action once a query of the window is under way (inside the query's
// own event processing); it keeps trying until then.
void whileRunning(frmIdadeSaldosFor& window, std::function<void()> action)
{
    QTimer::singleShot(0, &window, [&window, action] {
        if (window.queryProgress()->isRunning() && window.queryProgress()->isVisible())
            action();
        else
            whileRunning(window, action);
    });
}

QString panelText(const QueryProgress& panel)
{
    QStringList texts;
    for (const QLabel* label : panel.findChildren<QLabel*>())
        texts << label->text();
    return texts.join(u'\n');
}

} // namespace

class TestReportProgress : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_fixture;
    QString m_streamingDriver;
    std::unique_ptr<BaseDados> m_bd;
    std::unique_ptr<frmIdadeSaldosFor> m_w;

    const frmIdadeSaldosForUi& ui() const { return m_w->ui(); }

    MessageSeen consult(bool detalhe)
    {
        ui().Option1[detalhe ? 1 : 0]->setChecked(true);
        MessageSeen seen;
        ModalHandler handler(recordAndAccept(seen));
        QTest::mouseClick(ui().btCarga, Qt::LeftButton);
        QCoreApplication::processEvents();
        return seen;
    }

    void openWindow(const QString& database)
    {
        m_w.reset();
        m_bd = TestFixture::open(database);
        m_w = std::make_unique<frmIdadeSaldosFor>(*m_bd);
        m_w->Form_Load();
        m_w->showNormal();
        ui().DTPicker1->setDate(TestFixture::referenceDate());
        m_w->queryProgress()->setShowAfter(0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fixture = TestFixture::create(m_dir.path());
        m_streamingDriver = SqliteOdbc::registerStreamingDriver(m_dir.path());
    }

    void init() { openWindow(m_fixture); }
    void cleanup() { m_w.reset(); }

    // The panel shows the documents read and the time, the result comes in
    // as usual, and the panel goes away.
    void progressWhileTheQueryRuns_data()
    {
        QTest::addColumn<bool>("detalhe");
        QTest::newRow("resumo") << false;
        QTest::newRow("detalhe") << true;
    }

    void progressWhileTheQueryRuns()
    {
        QFETCH(bool, detalhe);
        QString seen;
        bool windowEnabled = true;
        whileRunning(*m_w, [&] {
            seen = panelText(*m_w->queryProgress());
            windowEnabled = m_w->isEnabled();
        });
        const MessageSeen message = consult(detalhe);
        QVERIFY(message.text.isEmpty());
        QVERIFY2(seen.contains(QStringLiteral("Consulta em curso")) &&
                     seen.contains(QStringLiteral("Documentos lidos:")),
                 qPrintable(seen));
        // Either query disables the window while it runs; its panel stays usable.
        QVERIFY(!windowEnabled);
        QVERIFY(m_w->queryProgress()->findChild<QPushButton*>()->isEnabled());
        QVERIFY(!ui().Grelha->isHidden());
        QVERIFY(m_w->queryProgress()->isHidden());
        QVERIFY(m_w->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    void stopLeavesTheWindowAsItWas_data()
    {
        QTest::addColumn<bool>("detalhe");
        QTest::addColumn<bool>("escape"); // else the button
        QTest::newRow("summary, Esc") << false << true;
        QTest::newRow("summary, button") << false << false;
        QTest::newRow("detail, Esc") << true << true;
        QTest::newRow("detail, button") << true << false;
    }
    void stopLeavesTheWindowAsItWas()
    {
        QFETCH(bool, detalhe);
        QFETCH(bool, escape);
        // A previous result, the other report.
        ui().campo[1]->setText(QStringLiteral("B01"));
        consult(!detalhe);
        const std::shared_ptr<Recordset> previous = ui().Grelha->gridModel().dataSource();
        QVERIFY(previous);
        const bool expandShown = !ui().PushButton1->isHidden();
        const int columns = ui().Grelha->columns().count();
        ui().campo[1]->setText(QStringLiteral("zzzzzzz"));

        bool stopped = false;
        whileRunning(*m_w, [&] {
            stopped = true;
            if (escape)
                QTest::keyClick(m_w.get(), Qt::Key_Escape);
            else
                QTest::mouseClick(m_w->queryProgress()->findChild<QPushButton*>(), Qt::LeftButton);
        });
        const MessageSeen message = consult(detalhe);
        QVERIFY(stopped);
        QVERIFY2(message.text.isEmpty(), qPrintable(message.text));
        QCOMPARE(ui().Grelha->gridModel().dataSource(), previous);
        QCOMPARE(ui().Grelha->columns().count(), columns);
        QVERIFY(!ui().Grelha->isHidden());
        QCOMPARE(!ui().PushButton1->isHidden(), expandShown);
        QVERIFY(ui().btExcel->isEnabled());
        QVERIFY(m_w->isEnabled());
        QVERIFY(m_w->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(m_w->queryProgress()->isHidden());
        QCOMPARE(ui().campo[1]->text(), QStringLiteral("zzzzzzz"));

        // The window works on: the next query runs to its end.
        consult(detalhe);
        QVERIFY(ui().Grelha->gridModel().dataSource() != previous);
    }

    // Clicks and keys other than Esc, and closing the window, are ignored
    // while the query runs.
    void otherInputIsIgnored()
    {
        whileRunning(*m_w, [&] {
            QTest::mouseClick(ui().Option1[0], Qt::LeftButton);
            QTest::keyClicks(ui().campo[0], QStringLiteral("X"));
            QTest::mouseClick(ui().btSair, Qt::LeftButton);
            m_w->close();
        });
        consult(true);
        QVERIFY(ui().Option1[1]->isChecked());
        QCOMPARE(ui().campo[0]->text(), QString());
        QVERIFY(m_w->isVisible());
        QVERIFY(!ui().Grelha->isHidden());
        QCOMPARE(ui().Grelha->gridModel().groupText(ui().Grelha->gridModel().groupCount() - 1),
                 QStringLiteral("z/TOTAL"));
    }

    // A SQL Server statement the server is still working on, no row sent yet:
    // the panel shows and Esc stops it within half a second, whether the
    // driver waits in the execution or in the first fetch.
    void escStopsAStatementBeforeItsFirstRow_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::newRow("as installed") << QStringLiteral("SQLite3");
        QTest::newRow("rows stepped out as fetched") << m_streamingDriver;
    }
    void escStopsAStatementBeforeItsFirstRow()
    {
        QFETCH(QString, driver);
        if (!SqliteOdbc::haveDriver())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed.");
        if (driver.isEmpty())
            QSKIP("The streaming test driver is built on Linux only.");
        qputenv("TOVALUNE_ODBC_DRIVER", driver.toUtf8());
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString before = QDir::currentPath();
        BaseDados bd;
        SqliteOdbc::connect(bd, folder.path());
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QueryProgress progress(&window);
        QElapsedTimer sinceEsc;
        bool panelShown = false;
        QTimer::singleShot(progress.showAfter() + 300, &window, [&] {
            panelShown = progress.isVisible();
            sinceEsc.start();
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        int error = 0;
        try {
            progress.run(bd, [&] { bd.AbrirRecordset(SqliteOdbc::SlowStatement); });
        } catch (const AppError& e) {
            error = e.number();
        }
        QDir::setCurrent(before);
        QVERIFY(sinceEsc.isValid());
        QVERIFY2(sinceEsc.elapsed() < 500, qPrintable(QString::number(sinceEsc.elapsed())));
        QCOMPARE(error, int(AppError::Cancelled));
        QVERIFY(panelShown);
        QVERIFY(progress.isHidden());
    }

    // A value the query cannot read: the error report, and the window as it was.
    void badDataShowsTheErrorReport()
    {
        const QString copy = m_dir.filePath(QStringLiteral("bad.sqlite"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_fixture, copy));
        EmbeddedDatabase::runScript(copy, "UPDATE PENDENTE SET VlPENESC = '12,50' "
                                          "WHERE TERCEIRO = 'B01' AND NNUMDOC = 10;");
        openWindow(copy);
        for (bool detalhe : {false, true}) {
            const MessageSeen seen = consult(detalhe);
            QCOMPARE(seen.icon, QMessageBox::Critical);
            QVERIFY2(seen.text.contains(QStringLiteral("\"12,50\"")) &&
                         seen.text.contains(QStringLiteral("PENDENTE.VlPENESC")) &&
                         seen.text.contains(QStringLiteral("\"B01\"")) &&
                         seen.text.contains(QStringLiteral("\"FT/1/10\"")),
                     qPrintable(seen.text));
            QVERIFY(ui().Grelha->isHidden());
            QVERIFY(m_w->isEnabled());
        }
    }
};

QTEST_MAIN(TestReportProgress)
#include "test_reportprogress.moc"
