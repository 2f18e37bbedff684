// Report window benchmark.
//
//   bench_window [ROWS [FILE]] [--progresso]
//                                ROWS documents (default 1000000) in a generated
//                                database, kept in FILE when given (and reused
//                                when FILE already exists); --progresso runs
//                                the last part alone
//
// For the summary and the detail, with the window's default filters
// (portfolio 1, every group) and with every portfolio: the time from the click
// on "&Consultar" to the grid painted, against the query and row loop alone
// (the same core call, same request) measured in the same run. Memory: the
// heap the bound detail grid holds beyond its recordset, from the allocator's
// in-use counts.
//
// Then, for the detail with the default filters: the memory the shown result
// takes beyond the bare program (the process's peak resident set during the
// click less its resident set before it) against the result's CSV text; the
// time from the click to the query's progress panel painted; and the time
// from an Esc pressed while the detail runs to the window back as it was.

#include "report/output/csvwriter.h"
#include "common/processmemory.h"
#include "generator/datagenerator.h"
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridview.h"
#include "report/source/ageingqueries.h"
#include "report/source/ageingscan.h"
#include "report/ui/frmidadesaldosfor.h"
#include "report/ui/queryprogress.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

const QDate ReferenceDate(2024, 1, 31);

qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

std::unique_ptr<BaseDados> openDatabase(const QString& path)
{
    auto bd = std::make_unique<BaseDados>();
    bd->Ligar(StringLigacao::forSqliteFile(path));
    return bd;
}

// The request the window builds from its controls after load: every group ticked.
Ageing::AgeingRequest requestFor(BaseDados& bd, bool allPortfolios)
{
    Ageing::AgeingRequest r;
    r.referenceDate = ReferenceDate;
    r.tickedPortfolioBoxes = allPortfolios ? QList<int>{} : QList<int>{0};
    const std::shared_ptr<Recordset> groups = Ageing::loadGroupList(bd);
    r.HaGrupos = groups != nullptr;
    if (groups)
        r.groups = Ageing::groupRows(*groups);
    return r;
}

struct Window
{
    std::unique_ptr<frmIdadeSaldosFor> w;

    Window(BaseDados& bd, bool allPortfolios) : w(std::make_unique<frmIdadeSaldosFor>(bd))
    {
        w->Form_Load();
        w->show();
        w->ui().DTPicker1->setDate(ReferenceDate);
        if (allPortfolios)
            w->ui().Check1[0]->setChecked(false);
        settle();
    }

    void settle()
    {
        QCoreApplication::processEvents();
        w->repaint();
    }

    // Click to grid painted.
    double click(bool detalhe)
    {
        w->ui().Option1[detalhe ? 1 : 0]->setChecked(true);
        QElapsedTimer t;
        t.start();
        w->ui().btCarga->click();
        settle();
        if (w->ui().Grelha->isHidden())
            throw AppError(AppError::InvalidArgument, QStringLiteral("no result shown"));
        return t.nsecsElapsed() / 1e9;
    }
};

double queryAlone(BaseDados& bd, const Ageing::AgeingRequest& request, bool detalhe,
                  qsizetype* rows = nullptr)
{
    QElapsedTimer t;
    t.start();
    const std::shared_ptr<Recordset> rs =
        detalhe ? Ageing::queryDetail(bd, request) : Ageing::querySummary(bd, request);
    const double seconds = t.nsecsElapsed() / 1e9;
    if (rows)
        *rows = rs ? rs->RecordCount() : 0;
    return seconds;
}

// Counts what is written to it.
class CountingDevice final : public QIODevice
{
public:
    CountingDevice() { open(QIODevice::WriteOnly); }
    qint64 count() const { return m_count; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override
    {
        m_count += len;
        return len;
    }

private:
    qint64 m_count = 0;
};

// Records when a widget is first painted.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(const QElapsedTimer& clock) : m_clock(clock) {}
    qint64 paintedAt = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && paintedAt < 0)
            paintedAt = m_clock.elapsed();
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

void progressAndStop(BaseDados& bd)
{
    const Ageing::AgeingRequest request = requestFor(bd, false);
    CountingDevice csv;
    qsizetype lines = 0;
    double held = 0;
    {
        malloc_trim(0);
        const qint64 before = ProcessMemory::statusKb("VmRSS:");
        ProcessMemory::resetPeak();
        const std::shared_ptr<Recordset> alone = Ageing::queryDetail(bd, request);
        held = double(ProcessMemory::statusKb("VmHWM:") - before) * 1024.0;
        lines = alone->RecordCount();
        writeCsv(*alone, csv);
    }
    malloc_trim(0);

    // Memory of the shown detail beyond the bare program.
    double beyond = 0;
    {
        Window w(bd, false);
        malloc_trim(0);
        const qint64 before = ProcessMemory::statusKb("VmRSS:");
        ProcessMemory::resetPeak();
        w.click(true);
        beyond = double(ProcessMemory::statusKb("VmHWM:") - before) * 1024.0;
    }
    std::printf("\ndetail, %lld lines: the shown result takes %.1f MB beyond the bare program, "
                "%.2fx its CSV text (%.1f MB); the query alone %.1f MB (%.0f bytes a line)\n",
                static_cast<long long>(lines), beyond / 1048576.0, beyond / double(csv.count()),
                double(csv.count()) / 1048576.0, held / 1048576.0, held / double(lines));

    // Click to progress painted, and Esc to the window back, on one scan
    // connection: with several the detail can end before the panel shows.
    const QByteArray workersBefore = qgetenv(Ageing::ScanWorkersVariable);
    qputenv(Ageing::ScanWorkersVariable, "1");
    double shown = 0, stopped = 0, run = 0;
    for (int repeat = 0; repeat < 3; ++repeat) {
        Window w(bd, false);
        w.w->ui().Option1[1]->setChecked(true);
        QElapsedTimer clock;
        PaintWatch watch(clock);
        QueryProgress* panel = w.w->queryProgress();
        panel->installEventFilter(&watch);
        qint64 escapeAt = -1;
        // Esc a tenth of a second after the panel is painted.
        std::function<void()> press = [&] {
            if (panel->isRunning() && watch.paintedAt >= 0 &&
                clock.elapsed() >= watch.paintedAt + 100) {
                escapeAt = clock.elapsed();
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(w.w.get(), &key);
                return;
            }
            QTimer::singleShot(5, w.w.get(), press);
        };
        QTimer::singleShot(0, w.w.get(), press);
        clock.start();
        w.w->ui().btCarga->click();
        const qint64 back = clock.elapsed();
        if (escapeAt < 0 || !w.w->ui().Grelha->isHidden())
            throw AppError(AppError::InvalidArgument,
                           QStringLiteral("the detail ended before Esc (%1 ms)").arg(back));
        shown = std::max(shown, double(watch.paintedAt) / 1000.0);
        stopped = std::max(stopped, double(back - escapeAt) / 1000.0);
        run = double(back) / 1000.0;
    }
    QElapsedTimer whole;
    whole.start();
    Ageing::queryDetail(bd, request);
    if (workersBefore.isNull())
        qunsetenv(Ageing::ScanWorkersVariable);
    else
        qputenv(Ageing::ScanWorkersVariable, workersBefore);
    std::printf("detail, one scan connection: progress painted %.3f s after the click; Esc 0.1 s after that, the "
                "window back %.3f s after it (worst of 3; the stopped run ended at %.2f s, a "
                "whole run takes %.2f s)\n",
                shown, stopped, run, double(whole.nsecsElapsed()) / 1e9);
}

int run(qint64 documents, const QString& keepFile, bool progressOnly)
{
    QTemporaryDir dir;
    const QString path =
        keepFile.isEmpty() ? dir.filePath(QStringLiteral("bench.sqlite")) : keepFile;
    if (!QFileInfo::exists(path)) {
        DataGenerator::Options options;
        options.rows = documents;
        options.referenceDate = ReferenceDate;
        const DataGenerator::Result g = DataGenerator::generate(path, options);
        std::printf("generated %lld documents, %d suppliers in %.1f s\n",
                    static_cast<long long>(g.rows), g.suppliers, g.seconds);
    }
    auto bd = openDatabase(path);
    if (progressOnly) {
        progressAndStop(*bd);
        return 0;
    }

    std::printf("\n%-8s %-16s %10s %12s %12s %8s\n", "report", "portfolios", "rows", "query+loop s",
                "window s", "ratio");
    for (bool allPortfolios : {false, true}) {
        const Ageing::AgeingRequest request = requestFor(*bd, allPortfolios);
        for (bool detalhe : {false, true}) {
            qsizetype rows = 0;
            queryAlone(*bd, request, detalhe); // warms the page cache
            double alone = 1e9;
            double window = 1e9;
            for (int repeat = 0; repeat < 2; ++repeat) {
                Window w(*bd, allPortfolios);
                window = std::min(window, w.click(detalhe));
                w.w.reset();
                alone = std::min(alone, queryAlone(*bd, request, detalhe, &rows));
            }
            std::printf("%-8s %-16s %10lld %12.3f %12.3f %8.3f\n", detalhe ? "detail" : "summary",
                        allPortfolios ? "all" : "1 (default)", static_cast<long long>(rows), alone,
                        window, window / alone);
            std::fflush(stdout);
        }
    }

    // Memory of the bound detail grid beyond its recordset (every portfolio).
    const Ageing::AgeingRequest request = requestFor(*bd, true);
    malloc_trim(0);
    const qint64 beforeQuery = heapInUse();
    std::shared_ptr<Recordset> alone = Ageing::queryDetail(*bd, request);
    const qint64 recordsetHeap = heapInUse() - beforeQuery;
    const qsizetype lines = alone->RecordCount();
    const qint64 storedBytes = alone->memoryBytes();
    alone.reset();

    Window w(*bd, true);
    const qint64 beforeClick = heapInUse();
    w.click(true);
    const qint64 windowHeap = heapInUse() - beforeClick;
    const qint64 gridHeap = windowHeap - recordsetHeap;
    std::printf("\ndetail, %lld lines: recordset %.1f MB (values %.1f MB); window after the click "
                "%.1f MB; the bound grid adds %.1f MB (%.1f bytes a line, %.1f %% of the "
                "recordset)\n",
                static_cast<long long>(lines), recordsetHeap / 1048576.0, storedBytes / 1048576.0,
                windowHeap / 1048576.0, gridHeap / 1048576.0, double(gridHeap) / double(lines),
                100.0 * double(gridHeap) / double(recordsetHeap));
    progressAndStop(*bd);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const bool progressOnly = args.removeAll(QStringLiteral("--progresso")) > 0;
    const qint64 documents = args.size() > 1 ? args[1].toLongLong() : 1000000;
    if (documents <= 0) {
        std::fprintf(stderr, "bench_window [ROWS [FILE]] [--progresso]\n");
        return 2;
    }
    try {
        return run(documents, args.value(2), progressOnly);
    } catch (const AppError& e) {
        std::fprintf(stderr, "bench_window: error %d: %s\n", e.number(),
                     e.description().toLocal8Bit().constData());
        return 3;
    }
}
