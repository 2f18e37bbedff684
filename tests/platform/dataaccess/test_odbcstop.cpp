// A query on an ODBC connection stopped between two rows of its fetch: the
// statement's cancel call (SQLCancel on the handle QODBC gives), its cursor
// closed, AppError Cancelled, and the connection usable afterwards. No SQL
// Server is at hand, so the connection of the "sqlserver" engine goes through
// the SQLite ODBC driver (Debian's libsqliteodbc) to a database file: the
// same driver manager, statement handle and fetch loop. Every case runs twice:
// with the driver as installed, which reads the whole result at execution,
// and with its rows stepped out as they are fetched (where the engine's work
// falls in the first fetch, as a server's may).

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/embeddeddatabase.h"
#include "support/sqliteodbc.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>

namespace {

class StopAt final : public QueryMonitor
{
public:
    explicit StopAt(qint64 rows) : m_rows(rows) {}
    qint64 lastRows = -1;
    int calls = 0;
    bool progress(qint64 rowsRead) override
    {
        ++calls;
        lastRows = rowsRead;
        return rowsRead < m_rows;
    }

private:
    qint64 m_rows;
};

// Stops the statement from the monitor's first call 300 ms on, noting when.
class StopAfter final : public QueryMonitor
{
public:
    QElapsedTimer clock;
    qint64 stoppedAt = -1;
    bool progress(qint64) override
    {
        if (!clock.isValid())
            clock.start();
        if (clock.elapsed() < 300)
            return true;
        if (stoppedAt < 0)
            stoppedAt = clock.elapsed();
        return false;
    }
};

// A first row at once, the next one seconds later.
const SqlText SparseRows(QStringLiteral(
    "with recursive n(i) as (select 0 union all select i + 1 from n where i < 2000000000) "
    "select i from n where i % 50000000 = 0"));

const SqlText ManyRows(QStringLiteral(
    "with recursive n(i) as (select 0 union all select i + 1 from n where i < 199999) "
    "select i, 'linha ' || i from n"));

} // namespace

class TestOdbcStop : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    BaseDados m_bd;
    QString m_driver;

public:
    // driver: the ODBC driver's name; empty: not at hand.
    explicit TestOdbcStop(const QString& driver) : m_driver(driver) {}

private slots:
    void initTestCase()
    {
        if (!SqliteOdbc::haveDriver())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed.");
        QVERIFY(m_dir.isValid());
        if (m_driver.isEmpty())
            QSKIP("The streaming test driver is built on Linux only.");
        qputenv("TOVALUNE_ODBC_DRIVER", m_driver.toUtf8());
        SqliteOdbc::connect(m_bd, m_dir.path());
        QCOMPARE(m_bd.engine(), QStringLiteral("sqlserver"));
    }

    void stopBetweenRows()
    {
        StopAt monitor(5000);
        m_bd.setQueryMonitor(&monitor);
        try {
            m_bd.AbrirRecordset(ManyRows);
            QFAIL("the fetch was not stopped");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::Cancelled));
        }
        m_bd.setQueryMonitor(nullptr);
        // Told every few hundred rows, stopped at the first report past 5,000.
        QVERIFY(monitor.calls > 10);
        QVERIFY2(monitor.lastRows >= 5000 && monitor.lastRows < 5300,
                 qPrintable(QString::number(monitor.lastRows)));

        // The connection goes on.
        Recordset rs = m_bd.AbrirRecordset(SqlText(QStringLiteral("select a from t")));
        QCOMPARE(rs.RecordCount(), qsizetype(1));
        QCOMPARE(rs.currencyAt(0, 0), Currency::fromUnits(7));
        QCOMPARE(m_bd.AbrirRecordset(ManyRows).RecordCount(), qsizetype(200000));
    }

    // A statement the server is still working on, no row sent yet, stops
    // within half a second of the monitor's answer: the monitor is asked
    // while it runs, and its cancel call reaches the driver.
    // Also a statement whose next row the server is still working on, in a
    // streamed and in a whole fetch: the monitor is asked while the fetch
    // waits.
    void stopDuringExecution_data()
    {
        QTest::addColumn<SqlText>("statement");
        QTest::addColumn<qsizetype>("batchRows");
        QTest::newRow("no row yet") << SqliteOdbc::SlowStatement << qsizetype(0);
        QTest::newRow("waiting for a row") << SparseRows << qsizetype(0);
        QTest::newRow("waiting for a row, streamed") << SparseRows << qsizetype(4096);
    }
    void stopDuringExecution()
    {
        QFETCH(SqlText, statement);
        QFETCH(qsizetype, batchRows);
        StopAfter monitor;
        m_bd.setQueryMonitor(&monitor);
        try {
            m_bd.stream(statement, batchRows, [](Recordset&) { return true; });
            QFAIL("the statement was not stopped");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::Cancelled));
        }
        const qint64 ended = monitor.clock.elapsed();
        m_bd.setQueryMonitor(nullptr);
        QVERIFY(monitor.stoppedAt >= 300);
        QVERIFY2(ended - monitor.stoppedAt < 500,
                 qPrintable(QStringLiteral("%1 ms").arg(ended - monitor.stoppedAt)));
        QCOMPARE(m_bd.AbrirRecordset(SqlText(QStringLiteral("select a from t"))).RecordCount(),
                 qsizetype(1));
    }

    // A streamed statement hands its rows over in order, a batch at a time,
    // while the rest are still to be fetched.
    void streamedInBatches()
    {
        StopAt monitor(std::numeric_limits<qint64>::max());
        m_bd.setQueryMonitor(&monitor);
        qint64 seen = 0;
        qint64 heardAtFirstBatch = -1;
        qsizetype largest = 0;
        const auto check = [&](Recordset& batch) {
            if (heardAtFirstBatch < 0)
                heardAtFirstBatch = monitor.lastRows;
            largest = std::max(largest, batch.RecordCount());
            for (; !batch.Eof(); batch.MoveNext(), ++seen)
                QCOMPARE(batch.valueAt(batch.currentRow(), 0).toLongLong(), seen);
        };
        const qint64 rows = m_bd.stream(ManyRows, 1000, [&](Recordset& batch) {
            check(batch);
            return true;
        });
        m_bd.setQueryMonitor(nullptr);
        QCOMPARE(rows, qint64(200000));
        QCOMPARE(seen, qint64(200000));
        QCOMPARE(largest, qsizetype(1000));
        QVERIFY2(heardAtFirstBatch < 1000, qPrintable(QString::number(heardAtFirstBatch)));
    }

    // A batch that says stop ends the statement there, without error: the
    // rows after it are not fetched, and the connection goes on.
    void batchEndsTheStatement()
    {
        int batches = 0;
        const qint64 rows = m_bd.stream(ManyRows, 1000, [&](Recordset&) { return ++batches < 3; });
        QCOMPARE(batches, 3);
        QCOMPARE(rows, qint64(3000));
        QCOMPARE(m_bd.AbrirRecordset(SqlText(QStringLiteral("select a from t"))).RecordCount(),
                 qsizetype(1));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir configuration;
    TestOdbcStop installed(QStringLiteral("SQLite3"));
    TestOdbcStop streamed(SqliteOdbc::registerStreamingDriver(configuration.path()));
    QTEST_SET_MAIN_SOURCE_PATH
    const int failed = QTest::qExec(&installed, argc, argv);
    return failed + QTest::qExec(&streamed, argc, argv);
}
#include "test_odbcstop.moc"
