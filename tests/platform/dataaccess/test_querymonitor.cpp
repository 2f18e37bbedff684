// The query monitor of a connection: told of the rows read, from the fetch
// loop and from inside SQLite while it works, and able to stop a statement,
// which then ends with AppError Cancelled and leaves the connection usable.

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/embeddeddatabase.h"
#include "platform/dataaccess/sqlitequery.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Says stop once it has been called `calls` times with at least `rows` rows read.
class StopAfter final : public QueryMonitor
{
public:
    StopAfter(qint64 rows, int calls) : m_rows(rows), m_calls(calls) {}
    qint64 lastRows = -1;
    int seen = 0;

    bool progress(qint64 rowsRead) override
    {
        lastRows = rowsRead;
        if (rowsRead >= m_rows)
            ++seen;
        return seen < m_calls;
    }

private:
    qint64 m_rows;
    int m_calls;
};

// A statement that works a long while before its only row.
const SqlText LongCount(QStringLiteral(
    "with recursive n(i) as (select 0 union all select i + 1 from n where i < 5000000) "
    "select count(*) from n"));

const SqlText ManyRows(QStringLiteral(
    "with recursive n(i) as (select 0 union all select i + 1 from n where i < 99999) "
    "select i from n"));

} // namespace

class TestQueryMonitor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    BaseDados m_bd;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("empty.sqlite"));
        EmbeddedDatabase::runScript(path, "CREATE TABLE t (a INTEGER);");
        m_bd.Ligar(StringLigacao::forSqliteFile(path));
    }

    void cleanup() { m_bd.setQueryMonitor(nullptr); }

    void fetchLoopReportsRowsAndStops()
    {
        StopAfter monitor(1000, 1);
        m_bd.setQueryMonitor(&monitor);
        try {
            m_bd.AbrirRecordset(ManyRows);
            QFAIL("the statement was not stopped");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::Cancelled));
            QCOMPARE(e.description(), QStringLiteral("Consulta cancelada pelo utilizador."));
        }
        QVERIFY(monitor.lastRows >= 1000 && monitor.lastRows < 2000);
    }

    // No row comes for a long while: the engine's own reports stop it there.
    void engineReportsWhileItWorks_data()
    {
        QTest::addColumn<bool>("ownScan");
        QTest::newRow("recordset") << false;
        QTest::newRow("row by row") << true;
    }
    void engineReportsWhileItWorks()
    {
        QFETCH(bool, ownScan);
        StopAfter monitor(0, 3);
        m_bd.setQueryMonitor(&monitor);
        try {
            if (ownScan) {
                SqliteQuery q(m_bd, LongCount);
                while (q.next()) {
                }
            } else {
                m_bd.AbrirRecordset(LongCount);
            }
            QFAIL("the statement was not stopped");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::Cancelled));
        }
        QCOMPARE(monitor.seen, 3);
        QCOMPARE(monitor.lastRows, qint64(0));
    }

    // After a stop, and without a monitor, statements run to their end.
    void connectionGoesOn()
    {
        StopAfter monitor(0, 1);
        m_bd.setQueryMonitor(&monitor);
        QVERIFY_THROWS_EXCEPTION(AppError, m_bd.AbrirRecordset(ManyRows));
        m_bd.setQueryMonitor(nullptr);
        QCOMPARE(m_bd.AbrirRecordset(ManyRows).RecordCount(), qsizetype(100000));
        StopAfter never(INT64_MAX, 1);
        m_bd.setQueryMonitor(&never);
        QCOMPARE(m_bd.AbrirRecordset(LongCount).RecordCount(), qsizetype(1));
        QVERIFY(never.lastRows >= 0);
    }
};

QTEST_GUILESS_MAIN(TestQueryMonitor)
#include "test_querymonitor.moc"
