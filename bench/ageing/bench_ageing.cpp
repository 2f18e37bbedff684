// bench_ageing [--linhas 100000,1000000,5000000] [--fornecedores 20000]
//              [--pasta DIR] [--repeticoes 3] [--trabalhadores 1,2,4] [--pdf]
//
// For every size, on a generated database (built in DIR, or reused):
//
// - End to end to CSV, run by run in the same repetition: tovalune-report
//   --resumo and --detalhe writing a .csv file with each number of scan
//   workers (TOVALUNE_SCAN_WORKERS), against two references run by this
//   program in a mode of its own on the same file:
//   - the bare scan (barescan.h): the floor of reading the rows on one core,
//     writing the same CSV as the program byte for byte ("= nu" says whether
//     every run of the program did);
//   - the best single SQL pass we know, its rows written as CSV the way the
//     sqlite3 shell does: PENDENTE alone aggregated along the covering
//     index, the bucket numbered once per row from nine precomputed ISO date
//     bounds, in a sub-select that SQLite may not flatten (LIMIT -1), grouped
//     by supplier, Fornec joined for the result rows only; the detail the
//     same, grouped by document with its ORDER BY written as its GROUP BY.
//   The times are the medians of the repetitions; the ratios are program /
//   bare scan and program / SQL pass.
// - Peak memory of each process (its maximum resident set).
// - With --pdf, the detail written as .pdf against the same detail as .csv,
//   run after run, with each number of workers (the scan's and the pages'
//   threads, TOVALUNE_PDF_WORKERS): the times, their ratio and the PDF's
//   peak memory.
// - Where the one-worker program's time goes, in process: the engine
//   stepping the scan's statements, reading their values, the row loop, the
//   CSV output.
#include "barescan.h"

#include "report/output/csvwriter.h"
#include "report/output/outputformats.h"
#include "generator/datagenerator.h"
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/configligacao.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/sqlitequery.h"
#include "report/model/ageingbuckets.h"
#include "report/source/ageingqueries.h"
#include "report/rows/ageingrows.h"
#include "report/source/ageingscan.h"
#include "platform/viewer/directpdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// POSIX leaves this declaration to the program. spawn() hands the list to each child, which is how
// values set with qputenv reach them.
extern char** environ;

namespace {

// The one date for the generator, the hand-written SQL, the bare scan and the program's --data;
// the outputs are comparable only while all of them share it.
const QDate ReferenceDate(2024, 1, 31);

// ---- the reference: the best single pass, by hand ---------------------------

// The bucket number of a row (0 = V180 ... 9 = NV180) from the due date text
// compared with nine ISO bounds; null without a due date.
QString bucketNumber()
{
    // Bucket k holds the due dates before bound k and not before bound k-1.
    QStringList whens;
    const auto& all = Ageing::buckets();
    for (int k = 0; k + 1 < Ageing::BucketCount; ++k) {
        // Overdue by at least smallest days: due before R - (smallest - 1).
        const int smallest = *all[size_t(k)].smallestDays;
        // Text comparison works as date order on ISO dates. With smallest 30 the limit is
        // 2024-01-02, so 2024-01-01 passes and 2024-01-02 00:00:00 does not, since the longer text
        // sorts after its own prefix.
        whens << QStringLiteral("when p.DataVenc < '%1' then %2")
                     .arg(ReferenceDate.addDays(-(smallest - 1)).toString(u"yyyy-MM-dd"))
                     .arg(k);
    }
    // Null is tested first because a comparison with null is not true and the row would slip into
    // the else bucket. The first true when wins, so the buckets have to run from the earliest due
    // dates to the latest.
    return QStringLiteral("case when p.DataVenc is null then null %1 else %2 end")
        .arg(whens.join(u' '))
        .arg(Ageing::BucketCount - 1);
}

// One conditional sum per bucket, named after the bucket's field so that the outer statement can
// pick it up through the alias a. A row whose b is null matches no bucket and adds 0 to each.
QString bucketSums()
{
    QStringList sums;
    for (int k = 0; k < Ageing::BucketCount; ++k)
        sums << QStringLiteral("sum(case when b=%1 then v else 0 end) as %2")
                    .arg(k)
                    .arg(Ageing::buckets()[size_t(k)].field.toString());
    return sums.join(QStringLiteral(", "));
}

// Ends the innermost sub-select of both references. The conditions repeat those of the bare scan,
// and a change to one has to be made in the other or the two time different work.
const QString Rows = QStringLiteral(
    "from PENDENTE as p where p.TPTERC=1 and p.TERCEIRO>='' and p.TERCEIRO<='zzzzzzz' and "
    "p.VLPENESC<>0 and p.VLTIT=0 and (p.TpCNT=1) limit -1");

// Builds three levels: the innermost gives each row a signed value v and a bucket number b, the
// middle one sums per supplier, the outer one adds Fornec and the totals. Suppliers whose buckets
// cancel out are dropped by the last where.
QString referenceSummary()
{
    QStringList all, overdue, notDue;
    for (const Ageing::AgeingBucket& b : Ageing::buckets()) {
        all << QStringLiteral("a.") + b.field.toString();
        (b.side == Ageing::BucketSide::Overdue ? overdue : notDue)
            << QStringLiteral("a.") + b.field.toString();
    }
    // Rows fixes TPTERC at 1, so the sign factor is +1 for debcred 2 (1 * 2 - 1) and -1 for
    // debcred 1 (0 * 2 - 1). The single arg call fills all the markers at once, so text already
    // inserted is not searched for markers again.
    return QStringLiteral(
               "select a.TERCEIRO, f.NOME, %1 as Total, %2 as Vencido, %3 as PorVencer, %4 "
               "from (select TERCEIRO, %5 from (select p.TERCEIRO, "
               "(ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC as v, %6 as b %7) "
               "group by TERCEIRO) as a join Fornec as f on f.CODIGO = a.TERCEIRO "
               "where %1 <> 0 order by a.TERCEIRO")
        .arg(all.join(u'+'), overdue.join(u'+'), notDue.join(u'+'), all.join(u','), bucketSums(),
             bucketNumber(), Rows);
}

// Same levels as the summary, but grouped by document and due date, so each result row has its
// amount in one bucket. The coalesce keeps the first column filled when the name is null, as
// joining text with null gives null.
QString referenceDetail()
{
    QStringList all;
    for (const Ageing::AgeingBucket& b : Ageing::buckets())
        all << QStringLiteral("a.") + b.field.toString();
    const QString key = QStringLiteral("TERCEIRO, IdDoc, DataDoc, DataVenc");
    return QStringLiteral(
               "select a.TERCEIRO || '/' || coalesce(f.NOME, ''), a.TERCEIRO, f.NOME, a.IdDoc, "
               "a.DataDoc, a.DataVenc, %1 from (select %2, %3 from (select p.TERCEIRO, "
               "p.TpDoc||'/'||CAST(p.SERIE as text)||'/'||CAST(p.NNUMDOC as text) as IdDoc, "
               "p.DataDoc, p.DataVenc, (ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC as v, "
               "%4 as b %5) group by %2 order by %2) as a "
               "join Fornec as f on f.CODIGO = a.TERCEIRO where %6 <> 0")
        .arg(all.join(u','), key, bucketSums(), bucketNumber(), Rows, all.join(u'+'));
}

// Runs a statement and writes its rows as CSV, each value as SQLite's text.
int runReference(const QString& database, bool detail, const QString& output)
{
    // Results are process exit codes, 0 or 3, since main() returns them as they are; spawn() turns
    // a 3 into an exception.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK)
        return 3;
    const QByteArray sql = (detail ? referenceDetail() : referenceSummary()).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 3;
    }
    FILE* out = std::fopen(QFile::encodeName(output).constData(), "wb");
    if (!out)
        return 3;
    // The stream uses this buffer until fclose, so it must outlive every write; static storage
    // sees to that.
    static char buffer[1 << 16];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c)
        std::fprintf(out, c ? ";%s" : "%s", sqlite3_column_name(stmt, c));
    std::fputc('\n', out);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (c)
                std::fputc(';', out);
            // A null value has no text and leaves the field empty; the text is fetched before its
            // length so that both refer to the same form.
            const auto* text = sqlite3_column_text(stmt, c);
            if (text)
                std::fwrite(text, 1, size_t(sqlite3_column_bytes(stmt, c)), out);
        }
        std::fputc('\n', out);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return std::fclose(out) == 0 ? 0 : 3;
}

// ---- where the program's time goes --------------------------------------------

class DiscardingDevice final : public QIODevice
{
public:
    DiscardingDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Claims the full length, so the writer sees no short write and the output stage times the
    // formatting without any disk.
    qint64 writeData(const char*, qint64 len) override { return len; }
};

class NullSink final : public Ageing::ResultSink
{
public:
    // Drops the row and reports success, so the loop stage covers building the rows but not
    // writing them.
    bool addRow(std::span<const Ageing::ResultCell>) override { return true; }
};

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// Prints "motor=... leitura=... ciclo=... saida=..." in seconds: the best of
// `repetitions` for each stage, each stage including the ones before it.
int runPhases(const QString& database, bool detail, int repetitions)
{
    BaseDados bd;
    bd.Ligar(StringLigacao::forSqliteFile(database));
    Ageing::AgeingRequest request;
    request.referenceDate = ReferenceDate;
    const auto groups = Ageing::loadGroupList(bd);
    request.HaGrupos = bool(groups);
    if (groups)
        request.groups = Ageing::groupRows(*groups);
    if (!Ageing::canScan(bd))
        throw AppError(AppError::InvalidArgument, QStringLiteral("the scan does not apply"));

    double engine = 1e9, fetch = 1e9, loop = 1e9, output = 1e9;
    for (int i = 0; i < repetitions; ++i) {
        // The statements are built before the timer starts; the first stage then covers opening
        // and stepping the queries with no value read.
        const SqlText statements[2] = {Ageing::scanSupplierStatement(request),
                                       Ageing::scanDocumentStatement(request, detail)};
        QElapsedTimer t;
        t.start();
        for (const SqlText& s : statements) {
            SqliteQuery q(bd, s);
            while (q.next()) {
            }
        }
        engine = std::min(engine, seconds(t));

        t.restart();
        // Every value read in the form it has, as the scan reads it.
        qint64 sum = 0;
        for (const SqlText& s : statements) {
            SqliteQuery q(bd, s);
            // The counts are written out by hand and have to follow the select lists: 2 for the
            // supplier statement, 10 or 6 for the document one. The loop variable is a reference,
            // so its address tells which statement it is.
            const int columns = &s == &statements[0] ? 2 : detail ? 10 : 6;
            while (q.next()) {
                for (int c = 0; c < columns; ++c) {
                    switch (q.type(c)) {
                    case SqliteQuery::Type::Integer:
                        sum += q.integer(c);
                        break;
                    case SqliteQuery::Type::Real:
                        sum += qint64(q.real(c));
                        break;
                    case SqliteQuery::Type::Null:
                        break;
                    default:
                        sum += q.text(c).size();
                    }
                }
            }
        }
        // Using the sum makes the reads observable, so the compiler cannot remove them; the blank
        // is trimmed off again by parseResult().
        if (sum == 42)
            std::printf(" "); // keeps the reads
        fetch = std::min(fetch, seconds(t));

        // Runs the scan through the row classes into a sink that keeps nothing, so what this stage
        // adds to the previous one is the row logic.
        t.restart();
        NullSink none;
        if (detail) {
            Ageing::DetailRows rows(none);
            Ageing::scanDetail(bd, request, rows);
            rows.finish();
        } else {
            Ageing::SummaryRows rows(none);
            Ageing::scanSummary(bd, request, rows);
            rows.finish();
        }
        loop = std::min(loop, seconds(t));

        t.restart();
        DiscardingDevice device;
        CsvWriter writer(device, layoutFieldNames(detail));
        if (detail)
            Ageing::runDetail(bd, request, writer);
        else
            Ageing::runSummary(bd, request, writer);
        writer.finish();
        output = std::min(output, seconds(t));
    }
    // parseResult() splits this line at blanks and '=', and main() looks the values up by these
    // four names, so both sides change together.
    std::printf("motor=%.4f leitura=%.4f ciclo=%.4f saida=%.4f\n", engine, fetch, loop, output);
    return 0;
}

// ---- child processes -----------------------------------------------------------

struct ChildRun
{
    double seconds = 0;
    double peakMb = 0;
    QByteArray output;
};

// Runs one program to its end and returns wall time, peak memory and standard output. Calls must
// not overlap, because every child writes to the same capture file.
ChildRun spawn(const QStringList& arguments)
{
    std::vector<QByteArray> bytes;
    for (const QString& a : arguments)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QString captured = QDir::temp().filePath(QStringLiteral("bench_ageing_out.txt"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened as descriptor 1 in the child and truncated, so no output of the previous child
    // remains; standard error stays that of the bench.
    posix_spawn_file_actions_addopen(&actions, 1, QFile::encodeName(captured).constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    // posix_spawn takes argv[0] as a path and does not search PATH, so callers pass full paths.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw AppError(AppError::FileError, QStringLiteral("cannot start %1").arg(arguments[0]));
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child; the totals of RUSAGE_CHILDREN would mix in the
    // peaks of earlier ones.
    wait4(pid, &status, 0, &usage);
    ChildRun run;
    run.seconds = seconds(t);
    posix_spawn_file_actions_destroy(&actions);
    // A signal or a non-zero exit code ends the whole benchmark, as a failed run could otherwise
    // enter the medians as a fast one.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("%1 failed (%2)").arg(arguments.join(u' ')).arg(status));
    // Linux gives ru_maxrss in KiB, so 51200 becomes 50 MB.
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    QFile f(captured);
    if (f.open(QIODevice::ReadOnly))
        run.output = f.readAll();
    return run;
}

// Takes a copy to sort. With an even count the upper middle value is taken: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Counts line breaks in chunks of 1 MiB, so large files are not held in memory; header and total
// lines count too, and -1 means the file did not open.
qint64 lineCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    qint64 lines = 0;
    QByteArray chunk;
    while (!(chunk = f.read(1 << 20)).isEmpty())
        lines += chunk.count('\n');
    return lines;
}

// Differing sizes settle it without reading. Files that cannot be opened count as different, so an
// absent output shows as NÃO in the table.
bool sameFile(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    for (;;) {
        const QByteArray x = fa.read(1 << 20), y = fb.read(1 << 20);
        if (x != y)
            return false;
        if (x.isEmpty())
            return true;
    }
}

// Turns motor=0.1200 leitura=0.3000 into two entries; a part without a name before '=' is ignored.
QMap<QString, double> parseResult(const QByteArray& line)
{
    QMap<QString, double> values;
    for (const QByteArray& part : line.trimmed().split(' ')) {
        const qsizetype eq = part.indexOf('=');
        if (eq > 0)
            values[QString::fromLatin1(part.left(eq))] = part.mid(eq + 1).toDouble();
    }
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Takes the argument after the first occurrence of the name; a name that is absent or stands
    // last gives the fallback.
    auto option = [&](const char* name, const QString& fallback) {
        const qsizetype i = args.indexOf(QString::fromLatin1(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    // Text that is no number gives 0, which is raised to 1 so that the medians have a value.
    const int repetitions = std::max(1, option("--repeticoes", QStringLiteral("3")).toInt());
    try {
        // With --caso this executable does a single job, which is how the benchmark below starts
        // itself again as a child: the prefix selects the work, and the ending detalhe the detail
        // instead of the summary. In a process of its own, the work gets its time and peak memory
        // measured by spawn() just like the program's.
        const QString mode = option("--caso", {});
        if (mode.startsWith(u"referencia-"))
            return runReference(option("--bd", {}), mode.endsWith(u"detalhe"),
                                option("--saida", {}));
        if (mode.startsWith(u"nu-"))
            return BareScan::run(option("--bd", {}), ReferenceDate, mode.endsWith(u"detalhe"),
                                 option("--saida", {}))
                       ? 0
                       : 3;
        if (mode.startsWith(u"fases-"))
            return runPhases(option("--bd", {}), mode.endsWith(u"detalhe"), repetitions);

        const int suppliers = option("--fornecedores", QStringLiteral("20000")).toInt();
        const QDir folder(option("--pasta", QDir::tempPath()));
        const QStringList workerList =
            option("--trabalhadores", QStringLiteral("1,2,4")).split(u',');
        const std::vector<QString> workers(workerList.begin(), workerList.end());
        const QString self = QCoreApplication::applicationFilePath();
        // Looked for beside this executable, so both have to be built into the same folder.
        const QString program = QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QStringLiteral("tovalune-report"));
        std::printf("Idade de saldos, de ponta a ponta para CSV: tovalune-report contra a melhor "
                    "passagem única escrita à mão (mediana de %d pares)\n",
                    repetitions);
        for (const QString& size :
             option("--linhas", QStringLiteral("100000,1000000,5000000")).split(u',')) {
            DataGenerator::Options o;
            o.rows = size.toLongLong();
            o.suppliers = suppliers;
            o.referenceDate = ReferenceDate;
            // Row count, supplier count and seed are in the name, so other values get a database
            // of their own. An existing file is reused as it is; after a change to the generator
            // it has to be deleted first.
            const QString path = folder.filePath(QStringLiteral("tovalune_ageing_%1_%2_%3.sqlite")
                                                     .arg(o.rows)
                                                     .arg(suppliers)
                                                     .arg(o.seed));
            if (!QFileInfo::exists(path)) {
                const DataGenerator::Result g = DataGenerator::generate(path, o);
                std::printf("\n%lld documentos gerados em %.2f s (%s)\n",
                            static_cast<long long>(g.rows), g.seconds, qPrintable(path));
            } else {
                std::printf("\n%lld documentos (%s)\n", static_cast<long long>(o.rows),
                            qPrintable(path));
            }
            const QString config = folder.filePath(QStringLiteral("bench_ageing.qor"));
            ConfigLigacao settings;
            settings.setFile(config);
            settings.useSqliteFile(path);
            settings.save();

            std::printf("  %-8s %4s %9s %9s %7s %9s %7s %9s %9s %9s %6s  %s\n", "relatório",
                        "trab.", "programa", "nu", "razão", "SQL", "razão", "pico MB", "nu MB",
                        "linhas", "= nu", "motor / leitura / ciclo / saída");
            for (const bool detail : {false, true}) {
                const QString name = detail ? QStringLiteral("detalhe") : QStringLiteral("resumo");
                const QString ours = folder.filePath(QStringLiteral("bench_%1.csv").arg(name));
                const QString bare = folder.filePath(QStringLiteral("bench_%1_nu.csv").arg(name));
                const QString theirs =
                    folder.filePath(QStringLiteral("bench_%1_ref.csv").arg(name));
                // Each repetition: the bare scan, the SQL pass and the program
                // with every worker count, one after the other, so that the
                // ratios compare runs made under the same load.
                std::vector<double> bare_s, reference_s;
                std::vector<std::vector<double>> program_s(workers.size());
                std::vector<double> peak(workers.size());
                std::vector<bool> same(workers.size(), true);
                double barePeak = 0;
                for (int i = 0; i < repetitions; ++i) {
                    const ChildRun b =
                        spawn({self, QStringLiteral("--caso"), QStringLiteral("nu-") + name,
                               QStringLiteral("--bd"), path, QStringLiteral("--saida"), bare});
                    const ChildRun r =
                        spawn({self, QStringLiteral("--caso"), QStringLiteral("referencia-") + name,
                               QStringLiteral("--bd"), path, QStringLiteral("--saida"), theirs});
                    bare_s.push_back(b.seconds);
                    reference_s.push_back(r.seconds);
                    barePeak = std::max(barePeak, b.peakMb);
                    for (size_t w = 0; w < workers.size(); ++w) {
                        qputenv(Ageing::ScanWorkersVariable, workers[w].toLatin1());
                        const ChildRun p =
                            spawn({program, QStringLiteral("--config"), config,
                                   QStringLiteral("--data"), ReferenceDate.toString(Qt::ISODate),
                                   QStringLiteral("--") + name, QStringLiteral("--saida"), ours});
                        program_s[w].push_back(p.seconds);
                        peak[w] = std::max(peak[w], p.peakMb);
                        // Compared before the next worker count overwrites the program's file, and
                        // outside the time taken by spawn().
                        same[w] = same[w] && sameFile(ours, bare);
                    }
                    qunsetenv(Ageing::ScanWorkersVariable);
                }
                // One worker, so that the scan's stages add up instead of overlapping.
                qputenv(Ageing::ScanWorkersVariable, "1");
                const ChildRun phases =
                    spawn({self, QStringLiteral("--caso"), QStringLiteral("fases-") + name,
                           QStringLiteral("--bd"), path, QStringLiteral("--repeticoes"),
                           QString::number(repetitions)});
                qunsetenv(Ageing::ScanWorkersVariable);
                const QMap<QString, double> f = parseResult(phases.output);
                // Each stage includes those before it, so differences give the single shares. With
                // motor 0.12, leitura 0.30, ciclo 0.50 and saida 0.65 the stages take 0.12, 0.18,
                // 0.20 and 0.15 s, printed as 18%, 28%, 31% and 23%.
                const double total = f.value(QStringLiteral("saida"));
                const double engine = f.value(QStringLiteral("motor"));
                const double fetch = f.value(QStringLiteral("leitura")) - engine;
                const double loop =
                    f.value(QStringLiteral("ciclo")) - f.value(QStringLiteral("leitura"));
                const double output = total - f.value(QStringLiteral("ciclo"));
                const double b = median(bare_s), r = median(reference_s);
                for (size_t w = 0; w < workers.size(); ++w) {
                    const double p = median(program_s[w]);
                    // A ratio above 1 means that the program took longer. The line count is that
                    // of the last run's file, which is why the files are removed only after this
                    // loop.
                    std::printf("  %-8s %4s %8.3fs %8.3fs %6.2fx %8.3fs %6.2fx %9.1f %9.1f %9lld "
                                "%6s",
                                qPrintable(name), qPrintable(workers[w]), p, b, p / b, r, p / r,
                                peak[w], barePeak, static_cast<long long>(lineCount(ours)),
                                same[w] ? "sim" : "NÃO");
                    if (w == 0)
                        std::printf("  %.0f%% / %.0f%% / %.0f%% / %.0f%%", 100 * engine / total,
                                    100 * fetch / total, 100 * loop / total, 100 * output / total);
                    std::printf("\n");
                }
                std::fflush(stdout);
                QFile::remove(ours);
                QFile::remove(bare);
                QFile::remove(theirs);
            }
            if (args.contains(QStringLiteral("--pdf"))) {
                const QString csv = folder.filePath(QStringLiteral("bench_detalhe.csv"));
                const QString pdf = folder.filePath(QStringLiteral("bench_detalhe.pdf"));
                for (const QString& count : workers) {
                    // The scan and the pages' threads alike.
                    qputenv(Ageing::ScanWorkersVariable, count.toLatin1());
                    qputenv(DirectPdfWriter::WorkersVariable, count.toLatin1());
                    std::vector<double> csv_s, pdf_s;
                    double pdfPeak = 0;
                    for (int i = 0; i < repetitions; ++i) {
                        // CSV and PDF take turns within a repetition, so both meet the same load;
                        // the two calls differ only in the name of the output file.
                        for (const QString& out : {csv, pdf}) {
                            const ChildRun p = spawn(
                                {program, QStringLiteral("--config"), config,
                                 QStringLiteral("--data"), ReferenceDate.toString(Qt::ISODate),
                                 QStringLiteral("--detalhe"), QStringLiteral("--saida"), out});
                            (out == pdf ? pdf_s : csv_s).push_back(p.seconds);
                            if (out == pdf)
                                pdfPeak = std::max(pdfPeak, p.peakMb);
                        }
                    }
                    qunsetenv(Ageing::ScanWorkersVariable);
                    qunsetenv(DirectPdfWriter::WorkersVariable);
                    const double c = median(csv_s), d = median(pdf_s);
                    // The last figure is the size of the PDF from the last repetition, with
                    // 1048576 bytes to the MB, so the file has to exist until here.
                    std::printf("  detalhe .pdf %4s trab. %8.3fs, .csv %8.3fs, razão %6.2fx, "
                                "pico %7.1f MB, %.1f MB\n",
                                qPrintable(count), d, c, d / c, pdfPeak,
                                QFileInfo(pdf).size() / 1048576.0);
                    std::fflush(stdout);
                }
                QFile::remove(csv);
                QFile::remove(pdf);
            }
        }
        return 0;
    } catch (const AppError& e) {
        // A child that fails this way prints its own message and exits with 3, which makes spawn()
        // throw in the parent, so the parent ends here as well.
        std::fprintf(stderr, "bench_ageing: erro %d: %s\n", e.number(),
                     e.description().toLocal8Bit().constData());
        return 3;
    }
}
