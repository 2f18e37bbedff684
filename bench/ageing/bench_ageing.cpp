// bench_ageing [--linhas 100000,1000000] [--fornecedores 20000] [--pasta DIR]
//              [--repeticoes 3]
//
// For every size: builds (or reuses) a generated database, then times the
// summary and the detail end to end (statement, query, row loop) and a
// reference single-pass GROUP BY with ten SUM(CASE ...) over the same rows,
// and prints the ratios. Peak memory is the child process's maximum resident
// set (getrusage) less its resident set just before the first run.
#include "app/tovalune-report/csvwriter.h"
#include "generator/datagenerator.h"
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/recordset.h"
#include "report/core/ageingbuckets.h"
#include "report/core/ageingqueries.h"
#include "report/core/ageingrecordsets.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

const QDate ReferenceDate(2024, 1, 31);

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

long currentRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The natural single-pass query: d computed once per row, ten conditional
// sums, the same joins and conditions as the reports (portfolio 1).
SqlText referenceStatement()
{
    QString sql = QStringLiteral("select TERCEIRO as Terceiro, NOME as Nome");
    for (const Ageing::AgeingBucket& b : Ageing::buckets()) {
        QStringList conditions;
        if (b.smallestDays)
            conditions << QStringLiteral("d >= %1").arg(*b.smallestDays);
        if (b.largestDays)
            conditions << QStringLiteral("d <= %1").arg(*b.largestDays);
        sql += QStringLiteral(", sum(case when %1 then v else 0 end) as %2")
                   .arg(conditions.join(QStringLiteral(" and ")), b.field.toString());
    }
    sql +=
        QStringLiteral(
            " from (select p.TERCEIRO, Fornec.NOME, datediff_day(p.DataVenc, '%1 00:00:00') as d,"
            " (ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC as v"
            " from PENDENTE as p inner join Fornec on Fornec.CODIGO = p.TERCEIRO"
            " left outer join Grupos_Empresa as g on g.Codigo = Fornec.Grupo_Empresa"
            " where p.TPTERC=1 and p.TERCEIRO>='' and p.TERCEIRO<='zzzzzzz' and p.VLPENESC<>0"
            " and p.VLTIT=0 and (p.TpCNT=1))"
            " group by NOME, TERCEIRO order by TERCEIRO")
            .arg(ReferenceDate.toString(u"yyyy-MM-dd"));
    return SqlText(sql);
}

// One case in this process; prints "key=value ..." on standard output.
int runCase(const QString& name, const QString& database, int repetitions)
{
    BaseDados bd;
    bd.Ligar(StringLigacao::forSqliteFile(database));
    Ageing::AgeingRequest request;
    request.referenceDate = ReferenceDate;
    const auto groups = Ageing::loadGroupList(bd);
    request.HaGrupos = bool(groups);
    if (groups)
        request.groups = Ageing::groupRows(*groups);

    const long rssBefore = currentRssKb();
    long peakAfterFirst = 0;
    double best = 1e100;
    qint64 rows = 0, textBytes = 0, recordsetBytes = 0, queryBytes = 0;
    double engineMs = 0, queryMs = 0, loopMs = 0;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer t;
        t.start();
        std::shared_ptr<Recordset> rs;
        if (name == QLatin1String("referencia"))
            rs = std::make_shared<Recordset>(bd.AbrirRecordset(referenceStatement()));
        else if (name == QLatin1String("resumo"))
            rs = Ageing::querySummary(bd, request);
        else
            rs = Ageing::queryDetail(bd, request);
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
        if (i == 0) {
            peakAfterFirst = peakRssKb();
            rows = rs ? rs->RecordCount() : 0;
            recordsetBytes = rs ? rs->memoryBytes() : 0;
            if (rs) {
                CountingDevice counter;
                writeCsv(*rs, counter);
                textBytes = counter.count();
            }
        }
        if (i == 0 && name != QLatin1String("referencia")) {
            rs.reset();
            // Where the time goes: the engine alone (rows stepped, no value
            // read), the query through BaseDados, then the row loop alone.
            const SqlText statement = name == QLatin1String("resumo")
                                          ? Ageing::summaryStatement(request)
                                          : Ageing::detailStatement(request);
            QElapsedTimer q;
            q.start();
            {
                QSqlQuery engine(bd.ObterLigacao());
                engine.setForwardOnly(true);
                engine.exec(statement.render(bd.dialect()));
                while (engine.next()) {
                }
            }
            engineMs = double(q.nsecsElapsed()) / 1e6;
            q.restart();
            Recordset result = bd.AbrirRecordset(statement);
            queryMs = double(q.nsecsElapsed()) / 1e6;
            queryBytes = result.memoryBytes();
            q.restart();
            const Recordset filled = name == QLatin1String("resumo")
                                         ? Ageing::summaryFromQuery(result)
                                         : Ageing::detailFromQuery(result);
            loopMs = double(q.nsecsElapsed()) / 1e6;
        }
    }
    std::printf("tempo_ms=%.1f linhas=%lld texto_bytes=%lld recordset_bytes=%lld "
                "rss_antes_kb=%ld rss_pico_kb=%ld motor_ms=%.1f consulta_ms=%.1f ciclo_ms=%.1f "
                "consulta_bytes=%lld\n",
                best, static_cast<long long>(rows), static_cast<long long>(textBytes),
                static_cast<long long>(recordsetBytes), rssBefore, peakAfterFirst, engineMs,
                queryMs, loopMs, static_cast<long long>(queryBytes));
    return 0;
}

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
    auto option = [&](const char* name, const QString& fallback) {
        const qsizetype i = args.indexOf(QString::fromLatin1(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const int repetitions = option("--repeticoes", QStringLiteral("3")).toInt();
    try {
        if (args.contains(QStringLiteral("--caso")))
            return runCase(option("--caso", {}), option("--bd", {}), std::max(1, repetitions));

        const int suppliers = option("--fornecedores", QStringLiteral("20000")).toInt();
        const QString folder = option("--pasta", QDir::tempPath());
        std::printf("Idade de saldos: resumo e detalhe contra um GROUP BY de referência "
                    "(melhor de %d; memória: pico do processo menos o residente antes)\n",
                    repetitions);
        for (const QString& size :
             option("--linhas", QStringLiteral("100000,1000000")).split(u',')) {
            DataGenerator::Options o;
            o.rows = size.toLongLong();
            o.suppliers = suppliers;
            o.referenceDate = ReferenceDate;
            const QString path =
                QDir(folder).filePath(QStringLiteral("tovalune_ageing_%1_%2_%3.sqlite")
                                          .arg(o.rows)
                                          .arg(suppliers)
                                          .arg(o.seed));
            if (!QFileInfo::exists(path)) {
                const DataGenerator::Result g = DataGenerator::generate(path, o);
                std::printf("\n%lld linhas geradas em %.2f s (%s)\n",
                            static_cast<long long>(g.rows), g.seconds, qPrintable(path));
            } else {
                std::printf("\n%lld linhas (%s)\n", static_cast<long long>(o.rows),
                            qPrintable(path));
            }
            QMap<QString, QMap<QString, double>> results;
            for (const char* c : {"referencia", "resumo", "detalhe"}) {
                QProcess child;
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--caso"), QString::fromLatin1(c),
                             QStringLiteral("--bd"), path, QStringLiteral("--repeticoes"),
                             QString::number(repetitions)});
                child.waitForFinished(-1);
                if (child.exitCode() != 0) {
                    std::fprintf(stderr, "%s falhou: %s\n", c,
                                 child.readAllStandardError().constData());
                    return 3;
                }
                results[QString::fromLatin1(c)] = parseResult(child.readAllStandardOutput());
            }
            const double ref = results[QStringLiteral("referencia")][QStringLiteral("tempo_ms")];
            std::printf("  %-11s %10s %8s %9s %10s %10s %11s %10s %11s %9s %10s\n", "caso",
                        "tempo ms", "razão", "linhas", "texto MB", "pico MB", "pico/texto",
                        "motor ms", "consulta ms", "ciclo ms", "result. MB");
            for (const char* c : {"referencia", "resumo", "detalhe"}) {
                const auto& r = results[QString::fromLatin1(c)];
                const double peakMb =
                    (r[QStringLiteral("rss_pico_kb")] - r[QStringLiteral("rss_antes_kb")]) / 1024.0;
                const double textMb = r[QStringLiteral("texto_bytes")] / 1048576.0;
                std::printf("  %-11s %10.1f %7.2fx %9.0f %10.1f %10.1f %10.2fx %10.1f %11.1f %9.1f "
                            "%10.1f\n",
                            c, r[QStringLiteral("tempo_ms")], r[QStringLiteral("tempo_ms")] / ref,
                            r[QStringLiteral("linhas")], textMb, peakMb,
                            textMb > 0 ? peakMb / textMb : 0.0, r[QStringLiteral("motor_ms")],
                            r[QStringLiteral("consulta_ms")], r[QStringLiteral("ciclo_ms")],
                            r[QStringLiteral("consulta_bytes")] / 1048576.0);
            }
        }
        return 0;
    } catch (const AppError& e) {
        std::fprintf(stderr, "bench_ageing: erro %d: %s\n", e.number(),
                     e.description().toLocal8Bit().constData());
        return 3;
    }
}
