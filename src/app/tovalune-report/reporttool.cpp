#include "app/tovalune-report/reporttool.h"

#include "app/tovalune-report/csvwriter.h"
#include "app/tovalune-report/outputformats.h"
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/systemservices.h"
#include "report/core/ageingqueries.h"
#include "shell/core/credentialstore.h"
#include "shell/core/mod_main.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <optional>

namespace ReportTool {

namespace {

const QString ProgramName = QStringLiteral("tovalune-report");

struct UsageError
{
    QString message;
};

struct Options
{
    std::optional<QString> config;
    bool detail = false;
    bool sqlOnly = false;
    std::optional<QString> output;
    std::optional<QStringList> groups; // none: every group
    Ageing::AgeingRequest request;
};

QDate parseDate(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = iso.match(text).hasMatch()
                           ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd"))
                           : QDate();
    if (!date.isValid())
        throw UsageError{QStringLiteral("Data inválida: \"%1\" (use AAAA-MM-DD).").arg(text)};
    return date;
}

// "1,3" -> boxes 0 and 2; an empty text ticks no box (every portfolio).
QList<int> parsePortfolios(const QString& text)
{
    QList<int> boxes;
    if (text.trimmed().isEmpty())
        return boxes;
    for (const QString& item : text.split(u',')) {
        bool ok = false;
        const int n = item.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > Ageing::PortfolioBoxCount)
            throw UsageError{QStringLiteral("Carteira inválida: \"%1\" (de 1 a %2).")
                                 .arg(item.trimmed())
                                 .arg(Ageing::PortfolioBoxCount)};
        boxes << n - 1;
    }
    return boxes;
}

QStringList parseGroups(const QString& text)
{
    QStringList codes;
    for (const QString& item : text.split(u','))
        if (!item.trimmed().isEmpty())
            codes << item.trimmed();
    if (codes.isEmpty())
        throw UsageError{QStringLiteral("--grupos precisa de pelo menos um código de grupo.")};
    return codes;
}

Options parse(const QStringList& arguments)
{
    Options o;
    o.request.referenceDate = QDate::currentDate();
    bool resumo = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString name = arguments[i];
        std::optional<QString> inlineValue;
        if (const qsizetype eq = name.indexOf(u'='); name.startsWith(u"--") && eq > 2) {
            inlineValue = name.mid(eq + 1);
            name = name.left(eq);
        }
        auto value = [&]() -> QString {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= arguments.size())
                throw UsageError{QStringLiteral("Falta o valor de %1.").arg(name)};
            return arguments[++i];
        };
        auto noValue = [&] {
            if (inlineValue)
                throw UsageError{QStringLiteral("%1 não leva valor.").arg(name)};
        };
        if (name == u"--config") {
            o.config = value();
        } else if (name == u"--resumo") {
            noValue();
            resumo = true;
        } else if (name == u"--detalhe") {
            noValue();
            o.detail = true;
        } else if (name == u"--data") {
            o.request.referenceDate = parseDate(value());
        } else if (name == u"--de") {
            o.request.firstSupplier = value();
        } else if (name == u"--ate") {
            o.request.lastSupplier = value();
        } else if (name == u"--carteiras") {
            o.request.tickedPortfolioBoxes = parsePortfolios(value());
        } else if (name == u"--grupos") {
            o.groups = parseGroups(value());
        } else if (name == u"--sql") {
            noValue();
            o.sqlOnly = true;
        } else if (name == u"--saida") {
            o.output = value();
        } else if (name.startsWith(u'-')) {
            throw UsageError{QStringLiteral("Opção desconhecida: %1").arg(name)};
        } else {
            throw UsageError{QStringLiteral("Argumento inesperado: %1").arg(name)};
        }
    }
    if (resumo && o.detail)
        throw UsageError{QStringLiteral("Escolha --resumo ou --detalhe, não ambos.")};
    if (o.sqlOnly && o.output)
        throw UsageError{QStringLiteral("--sql escreve na saída padrão; não use --saida com ele.")};
    if (o.output && !formatForPath(*o.output)) {
        QStringList known;
        for (const OutputFormat& f : outputFormats())
            known << f.extension;
        throw UsageError{QStringLiteral("Formato de saída não suportado: \"%1\" (use %2).")
                             .arg(*o.output, known.join(QStringLiteral(", ")))};
    }
    return o;
}

// A bare name is looked for where the program looks for its configuration;
// a path is taken as it is.
QString configFile(const std::optional<QString>& given)
{
    if (given && (QFileInfo(*given).isAbsolute() || given->contains(u'/') ||
                  given->contains(QDir::separator())))
        return QDir::toNativeSeparators(QFileInfo(*given).absoluteFilePath());
    const SistemaFicheiros files;
    const PastasSistema folders;
    return deriveConfigFile(given.value_or(QString()), folders.baseFolder(), programFolder(),
                            files);
}

// The group rows as the report window would hold them: the named codes
// ticked, every other group not.
void applyGroups(Options& o, BaseDados& bd)
{
    const auto list = Ageing::loadGroupList(bd);
    o.request.HaGrupos = bool(list);
    if (list)
        o.request.groups = Ageing::groupRows(*list);
    if (!o.groups)
        return;
    for (const QString& code : *o.groups) {
        bool found = false;
        for (const Ageing::GroupRow& row : std::as_const(o.request.groups))
            found = found || row.code.compare(code, Qt::CaseInsensitive) == 0;
        if (!found)
            throw UsageError{QStringLiteral("Grupo desconhecido: \"%1\".").arg(code)};
    }
    for (Ageing::GroupRow& row : o.request.groups)
        row.ticked = o.groups->contains(row.code, Qt::CaseInsensitive);
}

// Without a database the group table is unknown: the named codes stand for
// a choice of some groups, which lists exactly those codes.
void assumeGroups(Options& o)
{
    if (!o.groups)
        return;
    o.request.HaGrupos = true;
    for (const QString& code : std::as_const(*o.groups))
        o.request.groups.append({code, true});
    o.request.groups.append({QString(), false});
}

void writeText(QIODevice& device, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    device.write(bytes);
}

} // namespace

QString usage()
{
    QStringList formats;
    for (const OutputFormat& f : outputFormats())
        formats << f.extension;
    return QStringLiteral(
               "Utilização: %1 [opções]\n"
               "Idade de saldos de fornecedores, em CSV separado por ';'.\n"
               "  --config FICHEIRO   ficheiro de configuração (um nome simples fica na pasta\n"
               "                      de configuração do programa; por omissão Tovalune.qor)\n"
               "  --resumo            resumo por fornecedor (por omissão)\n"
               "  --detalhe           detalhe por documento\n"
               "  --data AAAA-MM-DD   data de referência (por omissão, hoje)\n"
               "  --de CÓDIGO         primeiro fornecedor (por omissão, vazio)\n"
               "  --ate CÓDIGO        último fornecedor (por omissão, zzzzzzz)\n"
               "  --carteiras 1,3     carteiras de 1 a 6 (por omissão 1; vazio: todas)\n"
               "  --grupos G1,G2      grupos de empresa (por omissão, todos)\n"
               "  --sql               escreve a instrução SQL Server e termina, sem ligar\n"
               "  --saida FICHEIRO    grava no ficheiro (%2) em vez da saída padrão\n"
               "  --help              esta ajuda\n"
               "Estado de saída: 0 escrito, 1 sem informação, 2 argumentos inválidos, 3 erro.\n")
        .arg(ProgramName, formats.join(QStringLiteral(", ")));
}

int run(const QStringList& arguments, QIODevice& out, QIODevice& err)
{
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        writeText(out, usage());
        return Written;
    }
    try {
        Options o = parse(arguments);
        if (o.sqlOnly) {
            assumeGroups(o);
            const SqlText sql =
                o.detail ? Ageing::detailStatement(o.request) : Ageing::summaryStatement(o.request);
            writeText(out, sql.toSqlServer() + u'\n');
            return Written;
        }
        const auto bd = AbreBaseDados(configFile(o.config), programFolder(),
                                      CredentialStore::storedPasswordProvider());
        applyGroups(o, *bd);
        const ReportJob job{o.detail, o.request, [&](Ageing::ResultSink& sink) {
                                return o.detail ? Ageing::runDetail(*bd, o.request, sink)
                                                : Ageing::runSummary(*bd, o.request, sink);
                            }};
        // Standard output and files alike get the rows as they are made.
        bool written;
        if (o.output) {
            written = formatForPath(*o.output)->write(job, *o.output);
        } else {
            CsvWriter writer(out, layoutFieldNames(o.detail));
            written = job.run(writer);
            writer.finish();
        }
        if (!written) {
            writeText(err, Ageing::noDataMessage() + u'\n');
            return NoData;
        }
        return Written;
    } catch (const UsageError& e) {
        writeText(err, ProgramName + QStringLiteral(": ") + e.message + u'\n' +
                           QStringLiteral("Use --help para ver as opções.\n"));
        return Usage;
    } catch (const AppError& e) {
        writeText(err, ProgramName +
                           QStringLiteral(": erro %1: %2\n").arg(e.number()).arg(e.description()));
        return Failure;
    }
}

} // namespace ReportTool
