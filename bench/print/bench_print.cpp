// Print preview benchmark.
//
//   bench_print            runs every case in a child process of its own (peak memory
//                          is per process) and prints the table
//   bench_print CASE ROWS [PDF]  one case: "summary" (ROWS rows) or "detail" (ROWS lines),
//                          keeping its PDF when a path is given
//
// The grid is the real grid model over an in-memory recordset shaped like the
// report's. The reference is the time to paint one page alone, measured in the
// same run; memory is the growth of the peak resident set over what the bound
// grid already used.

#include "common/processmemory.h"
#include "platform/grid/gridmodel.h"
#include "platform/viewer/gridpagelayout.h"
#include "platform/viewer/gridpdf.h"
#include "platform/viewer/pageview.h"
#include "platform/viewer/visualizador.h"
#include "report/output/reportprint.h"
#include "report/ui/previewtools.h"
#include "support/reportgridmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {


int runCase(const QString& kind, qsizetype rows, const QString& keepPdf)
{
    const bool summary = kind == QLatin1String("summary");
    const std::unique_ptr<GridModel> grid = reportGrid(summary, rows);
    const GridPrintSettings settings = ReportPrint::settings(summary, QDate(2024, 3, 5));

    // The viewer takes the grid's rectangle on the report window (18825 x 6105 twips).
    Visualizador viewer;
    viewer.resize(1255, 407);
    ReportPreview::setUpTools(viewer);
    viewer.show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    const QSize pagePixels = viewer.pageView()->viewport()->size();

    // Reference: one page painted alone, pages already laid out.
    double onePageMs = 0;
    {
        const GridPageLayout layout(*grid, settings);
        const int repeats = 20;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repeats; ++i)
            layout.pageImage(i % layout.pageCount(), pagePixels);
        onePageMs = timer.nsecsElapsed() / 1e6 / repeats;
    }

    const qint64 before = ProcessMemory::statusKb("VmRSS:");
    ProcessMemory::resetPeak();
    QElapsedTimer timer;
    timer.start();
    auto pages = std::make_shared<const GridPageLayout>(*grid, settings);
    const double paginateMs = timer.nsecsElapsed() / 1e6;
    viewer.setDocument(pages);
    viewer.pageView()->viewport()->repaint();
    const double firstPageMs = timer.nsecsElapsed() / 1e6;
    if (viewer.pageView()->renderedPageCount() != 1) {
        std::fprintf(stderr, "first page not painted\n");
        return 1;
    }
    // Leaf through: 100 pages one at a time, then the last pages side by side.
    for (int i = 0; i < 100 && i + 1 < pages->pageCount(); ++i) {
        viewer.nextPage();
        viewer.pageView()->viewport()->repaint();
    }
    viewer.toolAction(Visualizador::ToolMultiplePages)->trigger();
    viewer.showPage(pages->pageCount() - 1);
    viewer.pageView()->viewport()->repaint();
    const qint64 previewKb = ProcessMemory::statusKb("VmHWM:") - before;

    QTemporaryDir dir;
    ProcessMemory::resetPeak();
    const qint64 beforePdf = ProcessMemory::statusKb("VmRSS:");
    timer.restart();
    writePdf(*pages, keepPdf.isEmpty() ? dir.filePath(QStringLiteral("bench.pdf")) : keepPdf);
    const double pdfMs = timer.nsecsElapsed() / 1e6;
    const qint64 pdfKb = ProcessMemory::statusKb("VmHWM:") - beforePdf;

    std::printf("%s %lld pages=%d paginate_ms=%.2f first_page_ms=%.2f one_page_ms=%.2f "
                "preview_peak_kb=%lld pdf_ms=%.0f pdf_peak_kb=%lld\n",
                qPrintable(kind), static_cast<long long>(rows), pages->pageCount(), paginateMs,
                firstPageMs, onePageMs, static_cast<long long>(previewKb), pdfMs,
                static_cast<long long>(pdfKb));
    return 0;
}

struct Result
{
    QString kind;
    qsizetype rows = 0;
    QMap<QString, double> values;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 || argc == 4) {
        QApplication app(argc, argv);
        return runCase(QString::fromLatin1(argv[1]), QByteArray(argv[2]).toLongLong(),
                       argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    }
    QCoreApplication app(argc, argv);
    const QList<QPair<QString, qsizetype>> cases = {{QStringLiteral("summary"), 2003},
                                                    {QStringLiteral("summary"), 20003},
                                                    {QStringLiteral("detail"), 6554},
                                                    {QStringLiteral("detail"), 65534}};
    QList<Result> results;
    for (const auto& [kind, rows] : cases) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {kind, QString::number(rows)});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "%s %lld failed: %s\n", qPrintable(kind),
                         static_cast<long long>(rows), child.readAllStandardError().constData());
            return 1;
        }
        const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        Result result{kind, rows, {}};
        for (const QString& part : line.split(QLatin1Char(' ')).mid(2)) {
            const QStringList kv = part.split(QLatin1Char('='));
            result.values.insert(kv.value(0), kv.value(1).toDouble());
        }
        results.append(result);
    }

    QTextStream out(stdout);
    out << "case                pages  paginate  first page  (x one page)  preview peak   PDF all "
           "pages  PDF peak\n";
    for (const Result& r : results) {
        const auto& v = r.values;
        out << QStringLiteral("%1 %2 rows").arg(r.kind, -7).arg(r.rows, 6) << "  "
            << QStringLiteral("%1").arg(v["pages"], 5) << "  "
            << QStringLiteral("%1 ms").arg(v["paginate_ms"], 6, 'f', 1) << "  "
            << QStringLiteral("%1 ms").arg(v["first_page_ms"], 7, 'f', 1) << "  "
            << QStringLiteral("(%1 x)").arg(v["first_page_ms"] / v["one_page_ms"], 6, 'f', 2)
            << "  " << QStringLiteral("%1 MB").arg(v["preview_peak_kb"] / 1024.0, 8, 'f', 1) << "  "
            << QStringLiteral("%1 ms").arg(v["pdf_ms"], 9, 'f', 0) << "  "
            << QStringLiteral("%1 MB").arg(v["pdf_peak_kb"] / 1024.0, 6, 'f', 1) << "\n";
    }
    out << "reference: one page painted alone (ms): ";
    for (const Result& r : results)
        out << QStringLiteral("%1 ").arg(r.values["one_page_ms"], 0, 'f', 2);
    out << "\n";
    // Memory independent of the number of pages: the large case against the small one.
    for (int i = 0; i + 1 < results.size(); i += 2) {
        const auto& small = results[i].values;
        const auto& large = results[i + 1].values;
        out << QStringLiteral("%1: %2x the pages, preview peak %3x, first page %4x\n")
                   .arg(results[i].kind)
                   .arg(large["pages"] / small["pages"], 0, 'f', 1)
                   .arg(large["preview_peak_kb"] / std::max(1.0, small["preview_peak_kb"]), 0, 'f',
                        2)
                   .arg(large["first_page_ms"] / small["first_page_ms"], 0, 'f', 2);
    }
    return 0;
}
