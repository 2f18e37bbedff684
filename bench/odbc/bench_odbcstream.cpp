// The SQL Server path streamed: the detail read through ODBC in batches and
// written out as CSV, as tovalune-report writes it, in memory that does not
// grow with the result, and stopped within half a second.
//
//   bench_odbcstream                 runs every case and prints the table
//   bench_odbcstream csv NAME        one run, in a child process of its own:
//                                    the rows of database NAME as CSV on the
//                                    standard output, its peak memory (kB) on
//                                    the standard error
//   bench_odbcstream slow            a statement that works for minutes
//
// No SQL Server is at hand: the connection of the "sqlserver" engine goes
// through Debian's SQLite ODBC driver with its rows stepped out as they are
// fetched (tests/support/streamingsqliteodbc.cpp), as SQL Server's drivers
// hand them over; the driver as installed, which reads the whole result at
// execution, is shown beside it. The statement reads a table shaped as the
// detail statement's result (SQLite does not speak that statement's SQL
// Server dialect); from there on the path is the tool's: the rows read a
// batch of 4,096 at a time, grouped and written as CSV. A stop is SIGINT to
// the run (the tool's Esc) and, in this process, the monitor's answer (the
// window's Esc), while rows arrive and before the first one.

#include "common/processmemory.h"
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/embeddeddatabase.h"
#include "platform/dataaccess/stoppedrun.h"
#include "report/model/ageingbuckets.h"
#include "report/output/csvwriter.h"
#include "report/output/outputformats.h"
#include "report/rows/ageingrows.h"
#include "report/rows/queryrows.h"
#include "support/sqliteodbc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

constexpr qsizetype Batch = 4096; // as the report's statements are read
constexpr qint64 StopBoundMs = 500;

QString columns()
{
    QStringList names{QStringLiteral("Terceiro"), QStringLiteral("Nome"), QStringLiteral("IdDoc"),
                      QStringLiteral("Data"), QStringLiteral("DataVenc")};
    for (const Ageing::AgeingBucket& b : Ageing::buckets())
        names << b.field.toString();
    return names.join(u',');
}

SqlText detailRows()
{
    return SqlText(QStringLiteral("select ") + columns() + QStringLiteral(" from Detalhe"));
}

// rows detail lines, 50 to a supplier, in supplier order.
void createDatabase(const QString& file, qint64 rows)
{
    QString amounts;
    QString values;
    for (qsizetype i = 0; i < qsizetype(Ageing::buckets().size()); ++i) {
        amounts += QStringLiteral(", %1 DECIMAL(19,4)").arg(Ageing::buckets()[size_t(i)].field);
        values += QStringLiteral(", case when i % 10 = %1 then (i % 9973) / 4.0 - 1000 else 0 end")
                      .arg(i);
    }
    const QString script =
        QStringLiteral(
            "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
            "CREATE TABLE Detalhe (Terceiro TEXT, Nome TEXT, IdDoc TEXT, Data DATETIME, "
            "DataVenc DATETIME%1);"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
            "INSERT INTO Detalhe SELECT printf('F%05d', i / 50), 'Fornecedor nº ' || (i / 50), "
            "'FT/1/' || i, date('2023-01-01', '+' || (i % 700) || ' days') || ' 00:00:00', "
            "date('2023-02-01', '+' || (i % 700) || ' days') || ' 00:00:00'%3 FROM n;"
            "COMMIT;")
            .arg(amounts)
            .arg(rows - 1)
            .arg(values);
    QFile::remove(file);
    EmbeddedDatabase::runScript(file, script.toUtf8());
}

int childCsv(const QString& name)
{
    StoppedRun::install();
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 3;
    try {
        BaseDados bd;
        bd.Ligar(SqliteOdbc::connectionString(name));
        CsvWriter writer(out, layoutFieldNames(true));
        Ageing::DetailRows rows(writer);
        bd.stream(detailRows(), Batch, [&](Recordset& q) { return Ageing::readDetailQuery(q, rows); });
        rows.finish();
        writer.finish();
        out.flush();
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 3;
    }
    std::fprintf(stderr, "%lld\n", ProcessMemory::statusKb("VmHWM:"));
    return 0;
}

int childSlow()
{
    StoppedRun::install();
    try {
        BaseDados bd;
        bd.Ligar(SqliteOdbc::connectionString(QStringLiteral("detalhe100k")));
        bd.AbrirRecordset(SqliteOdbc::SlowStatement);
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 3;
    }
    return 0;
}

struct Child
{
    qint64 peakKb = -1;
    qint64 ms = -1;
    qint64 bytes = 0;
};

QProcess* start(const QString& folder, const QStringList& arguments)
{
    auto* p = new QProcess;
    p->setWorkingDirectory(folder);
    p->setStandardOutputFile(QDir(folder).filePath(QStringLiteral("out.csv")));
    p->start(QCoreApplication::applicationFilePath(), arguments);
    p->waitForStarted();
    return p;
}

Child runCsv(const QString& folder, const QString& name)
{
    QElapsedTimer clock;
    clock.start();
    QProcess* p = start(folder, {QStringLiteral("csv"), name});
    p->waitForFinished(-1);
    Child c;
    c.ms = clock.elapsed();
    const QByteArray err = p->readAllStandardError().trimmed();
    if (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0)
        c.peakKb = err.toLongLong();
    else
        std::fprintf(stderr, "run failed: %s\n", err.constData());
    c.bytes = QFileInfo(QDir(folder).filePath(QStringLiteral("out.csv"))).size();
    delete p;
    return c;
}

// SIGINT once ready() holds; the milliseconds from the signal to the end.
template <typename Ready> qint64 interrupt(QProcess* p, Ready ready)
{
    while (!ready() && p->state() == QProcess::Running)
        QThread::msleep(5);
    if (p->state() != QProcess::Running)
        return -1;
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(p->processId()), SIGINT);
    p->waitForFinished(-1);
    const qint64 ms = clock.elapsed();
    const bool stopped = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 128 + SIGINT;
    delete p;
    return stopped ? ms : -1;
}

// The monitor says stop 300 ms into the statement; the milliseconds from its
// answer to the statement's end.
qint64 monitorStop(BaseDados& bd, const SqlText& sql)
{
    class StopAfter final : public QueryMonitor
    {
    public:
        QElapsedTimer clock;
        qint64 stoppedAt = -1;
        qint64 rowsAtStop = -1;
        bool progress(qint64 rows) override
        {
            if (!clock.isValid())
                clock.start();
            if (clock.elapsed() < 300)
                return true;
            if (stoppedAt < 0) {
                stoppedAt = clock.elapsed();
                rowsAtStop = rows;
            }
            return false;
        }
    } monitor;
    bd.setQueryMonitor(&monitor);
    qint64 ms = -1;
    try {
        bd.stream(sql, Batch, [](Recordset&) { return true; });
    } catch (const AppError& e) {
        if (e.number() == AppError::Cancelled)
            ms = monitor.clock.elapsed() - monitor.stoppedAt;
    }
    bd.setQueryMonitor(nullptr);
    std::printf("    (stopped at row %lld)\n", monitor.rowsAtStop);
    return ms;
}

QString verdict(bool ok)
{
    return ok ? QStringLiteral("ok") : QStringLiteral("FAILS");
}

int runAll()
{
    const QString streamed = [] {
        static QTemporaryDir configuration;
        return SqliteOdbc::registerStreamingDriver(configuration.path());
    }();
    if (streamed.isEmpty()) {
        std::fprintf(stderr, "The streaming SQLite ODBC driver is not built here.\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString folder = dir.path();
    QElapsedTimer clock;
    clock.start();
    createDatabase(SqliteOdbc::fileOf(folder, QStringLiteral("detalhe100k")), 100000);
    createDatabase(SqliteOdbc::fileOf(folder, QStringLiteral("detalhe1m")), 1000000);
    std::printf("databases made in %lld ms\n", clock.elapsed());
    bool ok = true;

    std::printf("\n%-30s %10s %10s %12s\n", "driver, rows", "peak kB", "ms", "CSV bytes");
    qint64 peaks[2][2] = {};
    const QString drivers[2] = {streamed, QStringLiteral("SQLite3")};
    for (int d = 0; d < 2; ++d) {
        qputenv("TOVALUNE_ODBC_DRIVER", drivers[d].toUtf8());
        for (int s = 0; s < 2; ++s) {
            const Child c = runCsv(folder, s == 0 ? QStringLiteral("detalhe100k")
                                                  : QStringLiteral("detalhe1m"));
            peaks[d][s] = c.peakKb;
            std::printf("%-30s %10lld %10lld %12lld\n",
                        qPrintable(drivers[d] +
                                   (s == 0 ? QStringLiteral(", 100k") : QStringLiteral(", 1M"))),
                        c.peakKb, c.ms, c.bytes);
        }
    }
    const qint64 growthKb = peaks[0][1] - peaks[0][0];
    const bool flat = peaks[0][0] > 0 && growthKb < 4 * 1024 && peaks[0][1] <= 64 * 1024;
    ok = ok && flat;
    std::printf("streamed: 1M peak / 100k peak %.3f (%+lld kB), 1M peak %.1f MB <= 64 MB: %s\n",
                double(peaks[0][1]) / double(peaks[0][0]), growthKb, peaks[0][1] / 1024.0,
                qPrintable(verdict(flat)));
    std::printf("as installed: 1M peak / 100k peak %.3f (the driver holds the result)\n",
                double(peaks[1][1]) / double(peaks[1][0]));

    qputenv("TOVALUNE_ODBC_DRIVER", streamed.toUtf8());
    const QString out = QDir(folder).filePath(QStringLiteral("out.csv"));
    std::printf("\nstop, 1M rows, streamed driver       ms (bound %lld)\n", StopBoundMs);
    const qint64 sigRows =
        interrupt(start(folder, {QStringLiteral("csv"), QStringLiteral("detalhe1m")}),
                  [&] { return QFileInfo(out).size() > 4 * 1024 * 1024; });
    QElapsedTimer running;
    running.start();
    const qint64 sigSlow =
        interrupt(start(folder, {QStringLiteral("slow")}), [&] { return running.elapsed() > 300; });
    BaseDados bd;
    QDir::setCurrent(folder);
    bd.Ligar(SqliteOdbc::connectionString(QStringLiteral("detalhe1m")));
    const qint64 escRows = monitorStop(bd, detailRows());
    const qint64 escSlow = monitorStop(bd, SqliteOdbc::SlowStatement);
    const struct
    {
        const char* name;
        qint64 ms;
    } stops[] = {{"SIGINT, rows arriving", sigRows},
                 {"SIGINT, statement executing", sigSlow},
                 {"monitor, rows arriving", escRows},
                 {"monitor, statement executing", escSlow}};
    for (const auto& s : stops) {
        const bool within = s.ms >= 0 && s.ms < StopBoundMs;
        ok = ok && within;
        std::printf("%-36s %6lld  %.3f of the bound: %s\n", s.name, s.ms,
                    double(s.ms) / double(StopBoundMs), qPrintable(verdict(within)));
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("csv"))
        return childCsv(args[2]);
    if (args.size() == 2 && args[1] == QLatin1String("slow"))
        return childSlow();
    return runAll();
}
