/*
 * Runs the command-line report from argument list to exit status. Arguments become an options
 * record, which either is answered without a query (help, version, demonstration files, SQL text)
 * or drives a report from the configured database. For a report, output files are checked first,
 * then the configuration is located, the database opened and the groups resolved, and only then do
 * rows flow to a writer; the totals of that run feed the optional chart. Helpers signal trouble by
 * throwing, and the entry point turns the two expected exception types into messages and statuses.
 */
#include "app/tovalune-report/reporttool.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/configligacao.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/plainfile.h"
#include "platform/dataaccess/recordset.h"
#include "platform/dataaccess/systemservices.h"
#include "report/chart/ageingchart.h"
#include "report/model/ageingbuckets.h"
#include "report/model/ageingrecordsets.h"
#include "report/model/ageingresult.h"
#include "report/output/chartfile.h"
#include "report/output/csvwriter.h"
#include "report/output/outputformats.h"
#include "report/source/ageingqueries.h"
#include "shell/core/credentialstore.h"
#include "shell/core/mod_main.h"
#include "shell/core/passwordfile.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <optional>
#include <vector>

namespace ReportTool {

namespace {

const QString ProgramName = QStringLiteral("tovalune-report");

// Thrown for anything the user can correct on the command line. It is kept apart from AppError so
// that run() can answer with the usage line and the Usage status instead of Failure. It can come
// up late: applyGroups() throws it once the database is open.
struct UsageError
{
    QString message;
};

// The optional members tell an option that was not given from one given with an empty value.
// "--resumo" has no member here, since the summary is what detail == false means; parse() only
// tracks it to detect a conflict with "--detalhe".
struct Options
{
    bool help = false;
    bool version = false;
    bool createDemonstration = false;
    std::optional<QString> passwordFile;
    std::optional<QString> config;
    bool detail = false;
    bool sqlOnly = false;
    std::optional<QString> output;
    std::optional<QString> chart;
    std::optional<QStringList> groups; // none: every group
    Ageing::AgeingRequest request;
};

QDate parseDate(const QString& text)
{
    // The pattern insists on the digit counts and the date conversion on the calendar: "2024-1-5"
    // fails the first, "2024-02-30" passes it and fails the second. Both end as the same invalid
    // date below.
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = iso.match(text).hasMatch()
                           ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd"))
                           : QDate();
    if (!date.isValid())
        throw UsageError{
            QStringLiteral("Data inválida: %1 (use AAAA-MM-DD).").arg(MessageText::quoted(text))};
    if (Ageing::isBeforeEarliestReferenceDate(date))
        throw UsageError{QStringLiteral("Data inválida: %1 (a data de referência não pode ser "
                                        "anterior a %2).")
                             .arg(MessageText::quoted(text),
                                  Ageing::earliestReferenceDate().toString(Qt::ISODate))};
    return date;
}

// "1,3" -> boxes 0 and 2; an empty text ticks no box (every portfolio).
QList<int> parsePortfolios(const QString& text)
{
    QList<int> boxes;
    // This must come before the split, because splitting an empty text gives one empty item, which
    // the number check would refuse. For the same reason "1,,3" is an error.
    if (text.trimmed().isEmpty())
        return boxes;
    for (const QString& item : text.split(u',')) {
        bool ok = false;
        const int n = item.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > Ageing::PortfolioBoxCount)
            throw UsageError{QStringLiteral("Carteira inválida: %1 (de 1 a %2).")
                                 .arg(MessageText::quoted(item.trimmed()))
                                 .arg(Ageing::PortfolioBoxCount)};
        // The user counts from 1 and the request from 0. Order and repeats are kept, so "3,1,1"
        // gives 2, 0, 0.
        boxes << n - 1;
    }
    return boxes;
}

// Empty items are skipped, so "G1,,G2" names two groups. A list with nothing left is refused,
// because applyGroups() would otherwise untick every group.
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

// An option without a value, applied; false for any other name.
bool applySwitch(Options& o, bool& resumo, QStringView name)
{
    // The resumo flag is a separate argument because it is needed only for the combination check,
    // not by the run itself.
    if (name == u"--help" || name == u"-h")
        o.help = true;
    else if (name == u"--version")
        o.version = true;
    else if (name == u"--criar-demonstracao")
        o.createDemonstration = true;
    else if (name == u"--resumo")
        resumo = true;
    else if (name == u"--detalhe")
        o.detail = true;
    else if (name == u"--sql")
        o.sqlOnly = true;
    else
        return false;
    return true;
}

// An option with a value, applied with the value value() reads; false for
// any other name.
template <typename Value> bool applyValued(Options& o, QStringView name, Value value)
{
    // The value is read inside the matching branch and nowhere else, since reading it may consume
    // the next argument. Reading it up front would swallow an argument, or report a missing value,
    // for a name that turns out to be unknown. An option given twice keeps its last value.
    if (name == u"--senha-ficheiro")
        o.passwordFile = value();
    else if (name == u"--config")
        o.config = value();
    else if (name == u"--data")
        o.request.referenceDate = parseDate(value());
    else if (name == u"--de")
        o.request.firstSupplier = value();
    else if (name == u"--ate")
        o.request.lastSupplier = value();
    else if (name == u"--carteiras")
        o.request.tickedPortfolioBoxes = parsePortfolios(value());
    else if (name == u"--grupos")
        o.groups = parseGroups(value());
    else if (name == u"--saida")
        o.output = value();
    else if (name == u"--grafico")
        o.chart = value();
    else
        return false;
    return true;
}

// The options that cannot go together, and the file names of an unknown format.
void checkCombination(const Options& o, bool resumo)
{
    if (o.createDemonstration &&
        (resumo || o.detail || o.sqlOnly || o.output || o.chart || o.groups || o.passwordFile))
        throw UsageError{QStringLiteral("--criar-demonstracao só cria a configuração; use com ele "
                                        "apenas --config.")};
    if (resumo && o.detail)
        throw UsageError{QStringLiteral("Escolha --resumo ou --detalhe, não ambos.")};
    if (o.sqlOnly && o.output)
        throw UsageError{QStringLiteral("--sql escreve na saída padrão; não use --saida com ele.")};
    if (o.sqlOnly && o.chart)
        throw UsageError{
            QStringLiteral("--sql não consulta a base de dados; não use --grafico com ele.")};
    if (o.chart && !ChartFile::isChartPath(*o.chart))
        throw UsageError{QStringLiteral("Formato do gráfico não suportado: \"%1\" (use %2).")
                             .arg(*o.chart, ChartFile::extensions().join(QStringLiteral(", ")))};
    // This check is what lets writeReport() use the result of formatForPath() without testing it
    // for null.
    if (o.output && !formatForPath(*o.output))
        throw UsageError{QStringLiteral("Formato de saída não suportado: %1 (use %2).")
                             .arg(MessageText::quoted(*o.output),
                                  outputExtensions().join(QStringLiteral(", ")))};
}

// Starts at index 1, after the program's own name. The reference date is set to today before the
// loop so that "--data" can replace it.
Options parse(const QStringList& arguments)
{
    Options o;
    o.request.referenceDate = QDate::currentDate();
    bool resumo = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString name = arguments[i];
        std::optional<QString> inlineValue;
        // Splits at the first '=', so "--saida=a=b.csv" gives the value "a=b.csv". With eq > 2
        // there must be a name after the dashes: "--=x" stays whole and is refused as unknown, and
        // so is a single-dash form such as "-h=1".
        if (const qsizetype eq = name.indexOf(u'='); name.startsWith(u"--") && eq > 2) {
            inlineValue = name.mid(eq + 1);
            name = name.left(eq);
        }
        // An option's value is whatever follows it, even when it looks like an
        // option: "--de --help" starts the range at "--help".
        auto value = [&]() -> QString {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= arguments.size())
                throw UsageError{QStringLiteral("Falta o valor de %1.").arg(name)};
            // Advances the loop's own index, captured by reference, so the loop does not meet the
            // value again as an argument.
            return arguments[++i];
        };
        if (applySwitch(o, resumo, name)) {
            // The switch has already been applied here, which does not matter because the throw
            // discards the options.
            if (inlineValue)
                throw UsageError{QStringLiteral("%1 não leva valor.").arg(name)};
            continue;
        }
        if (applyValued(o, name, value))
            continue;
        if (name.startsWith(u'-'))
            throw UsageError{
                QStringLiteral("Opção desconhecida: %1").arg(MessageText::value(name))};
        throw UsageError{QStringLiteral("Argumento inesperado: %1").arg(MessageText::value(name))};
    }
    // Help and version skip the combination check, so "--help --resumo --detalhe" still prints the
    // help. An unknown option or a bad value has already thrown inside the loop.
    if (o.help || o.version)
        return o;
    checkCombination(o, resumo);
    return o;
}

// A bare name is looked for where the program looks for its configuration;
// a path is taken as it is. This is the user's own file.
QString userConfigFile(const std::optional<QString>& given)
{
    // A relative path is resolved against the current directory. The native separator is tested as
    // well as '/', so that on Windows "pasta\x.qor" counts as a path and not as a bare name.
    if (given && (QFileInfo(*given).isAbsolute() || given->contains(u'/') ||
                  given->contains(QDir::separator())))
        return QDir::toNativeSeparators(QFileInfo(*given).absoluteFilePath());
    const SistemaFicheiros files;
    const PastasSistema folders;
    return deriveConfigFile(given.value_or(QString()), folders.baseFolder(), programFolder(),
                            files);
}

// The file read: the user's own, or else the system-wide one of its name.
QString configFile(const std::optional<QString>& given)
{
    return configFileToRead(userConfigFile(given), given.value_or(QString()));
}

// The group rows as the report window would hold them: the named codes
// ticked, every other group not.
void applyGroups(Options& o, BaseDados& bd)
{
    // Without a list the request has no group rows, and any code named with "--grupos" is then
    // refused below as unknown.
    const auto list = Ageing::loadGroupList(bd);
    o.request.HaGrupos = bool(list);
    if (list)
        o.request.groups = Ageing::groupRows(*list);
    // With no "--grupos" the rows keep the ticks that groupRows() gave them.
    if (!o.groups)
        return;
    // Each code is checked before any tick changes. A misspelt code thus stops the run instead of
    // quietly giving a report with fewer groups.
    for (const QString& code : *o.groups) {
        bool found = false;
        for (const Ageing::GroupRow& row : std::as_const(o.request.groups))
            found = found || row.code.compare(code, Qt::CaseInsensitive) == 0;
        if (!found)
            throw UsageError{
                QStringLiteral("Grupo desconhecido: %1.").arg(MessageText::quoted(code))};
    }
    // Sets every row, so ticks already there do not survive. Case is ignored as in the check
    // above: "g1" ticks the row "G1".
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
    // An unticked row with no code keeps the list from being all ticked, which is what marks it as
    // a choice of some groups. "--grupos G1,G2" gives G1 ticked, G2 ticked and this one unticked.
    o.request.groups.append({QString(), false});
}

// Call it straight after the failing operation: for a device that is not a file the reason is the
// last system error, which a later call could overwrite.
AppError writeFailure(const QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return MessageText::standardOutputError(file ? MessageText::fileReason(*file)
                                                 : MessageText::lastSystemReason());
}

void writeText(QIODevice& device, const QString& text)
{
    // The count is compared in bytes after encoding, since an accented letter takes more than one
    // byte in UTF-8 and the text's own length would not match.
    const QByteArray bytes = text.toUtf8();
    if (device.write(bytes) != bytes.size())
        throw writeFailure(device);
}

// What standard output still buffers reaches it, or the run fails.
void flushOutput(QIODevice& device)
{
    // A buffered write can succeed and the failure show only here, so this has to run before a
    // status of success is returned. A device that is not a file has nothing to flush here and
    // passes.
    if (auto* file = qobject_cast<QFileDevice*>(&device); file && !file->flush())
        throw writeFailure(device);
}

// The files a run writes are never what it reads, nor each other; compared
// as files, not as names.
void checkOutputsAgainst(const Options& o, const QString& name, const QString& path)
{
    // The name parameter is the phrase the message uses for the file at path, such as "a base de
    // dados". writeReport() calls this function once per file it reads, as soon as that file's
    // path is known.
    const auto refuse = [&](const QString& option, const QString& output) {
        if (PlainFile::sameFile(output, path))
            throw UsageError{QStringLiteral("%1 %2 é %3 %4; escolha outro ficheiro.")
                                 .arg(option, MessageText::quoted(output), name,
                                      MessageText::quoted(QDir::toNativeSeparators(path)))};
    };
    if (o.output)
        refuse(QStringLiteral("--saida"), *o.output);
    if (o.chart)
        refuse(QStringLiteral("--grafico"), *o.chart);
}

// Where the password of a SQL Server login comes from: the file of the
// option or of the environment, read before anything connects; otherwise the
// credential store.
PasswordProvider passwordProvider(const Options& o)
{
    // The option wins over the environment even when its value is empty: "--senha-ficheiro=" leads
    // to the credential store whatever the variable holds.
    QString file = o.passwordFile.value_or(qEnvironmentVariable(PasswordFile::Variable));
    if (file.isEmpty())
        return CredentialStore::storedPasswordProvider();
    const QString password = PasswordFile::read(file);
    // The password is captured by value because the provider outlives this function. Its three
    // arguments are ignored: the same password answers whatever login is asked about.
    return [password](const QString&, const QString&, const QString&) {
        return std::optional<QString>(password);
    };
}

} // namespace

QString usageLine()
{
    return QStringLiteral("Utilização: %1 [opções]\n").arg(ProgramName);
}

QString usage()
{
    // The arg() call at the end applies to the long literal alone, not to the usage line in front.
    // It fills %1 with the report extensions and %2 with the chart ones, so the help follows the
    // formats that are supported.
    return usageLine() +
           QStringLiteral(
               "Idade de saldos de fornecedores, em CSV separado por ';'.\n"
               "  --config FICHEIRO   ficheiro de configuração (um nome simples fica na pasta\n"
               "                      de configuração do programa; por omissão Tovalune.qor)\n"
               "  --resumo            resumo por fornecedor (por omissão)\n"
               "  --detalhe           detalhe por documento\n"
               "  --data AAAA-MM-DD   data de referência, de 1753-01-01 em diante (por omissão,\n"
               "                      hoje)\n"
               "  --de CÓDIGO         primeiro fornecedor (por omissão, vazio)\n"
               "  --ate CÓDIGO        último fornecedor (por omissão, zzzzzzz)\n"
               "  --carteiras 1,3     carteiras de 1 a 6 (por omissão 1; vazio: todas)\n"
               "  --grupos G1,G2      grupos de empresa (por omissão, todos)\n"
               "  --sql               escreve a instrução SQL Server e termina, sem ligar\n"
               "  --saida FICHEIRO    grava no ficheiro (%1) em vez da saída padrão\n"
               "  --grafico FICHEIRO  desenha também o gráfico das idades no ficheiro (%2)\n"
               "  --senha-ficheiro FICHEIRO\n"
               "                      a palavra-passe de SQL Server é a primeira linha do\n"
               "                      ficheiro, que só o dono pode ler (chmod 600); por\n"
               "                      omissão o ficheiro de TOVALUNE_PASSWORD_FILE, ou o\n"
               "                      cofre de credenciais\n"
               "  --criar-demonstracao\n"
               "                      sem ficheiro de configuração, cria a base de dados de\n"
               "                      demonstração e uma configuração que a indica\n"
               "  --version           a versão do programa\n"
               "  --help              esta ajuda\n"
               "O valor de uma opção é o argumento seguinte, mesmo que comece por \"--\".\n"
               "Estado de saída: 0 escrito, 1 sem informação, 2 argumentos inválidos, 3 erro.\n")
               .arg(outputExtensions().join(QStringLiteral(", ")),
                    ChartFile::extensions().join(QStringLiteral(", ")));
}

namespace {

// What the tool writes without reading the database: the usage, the
// version, the demonstration's files, the statement. None for a report.
std::optional<int> writeWithoutQuery(Options& o, QIODevice& out, QIODevice& err)
{
    // The order of the branches decides when several are given: help comes before version, and
    // both before the demonstration and the statement.
    if (o.help) {
        writeText(out, usage());
    } else if (o.version) {
        writeText(out, ProgramName + u' ' + programVersionNumber() + u'\n');
    } else if (o.createDemonstration) {
        // Notices go to the error stream, so that standard output carries only the two paths
        // written below.
        ConfigLigacao::setNoticeHandler([&err](const QString& text) {
            writeText(err, ProgramName + QStringLiteral(": ") + text + u'\n');
        });
        const DemonstrationFiles made =
            createDemonstration(userConfigFile(o.config), programFolder());
        ConfigLigacao::setNoticeHandler({});
        writeText(out, QStringLiteral("Base de dados de demonstração: %1\nConfiguração: %2\n")
                           .arg(QDir::toNativeSeparators(made.database),
                                QDir::toNativeSeparators(made.configuration)));
    } else if (o.sqlOnly) {
        // Has to come before the statement is built, as it fills the request's groups. No database
        // is open to check the codes, so one that a report run would refuse as unknown is accepted
        // here.
        assumeGroups(o);
        const SqlText sql =
            o.detail ? Ageing::detailStatement(o.request) : Ageing::summaryStatement(o.request);
        writeText(out, sql.toSqlServer() + u'\n');
    } else {
        // Nothing has been written at this point, and the empty result tells run() to go on to the
        // report.
        return std::nullopt;
    }
    flushOutput(out);
    return Written;
}

// The output files are refused before the query runs: one named twice, one
// that is not a plain file to replace, a chart that cannot be written.
void checkOutputFiles(const Options& o)
{
    // Both options are checked against each other here, and against the files the run reads in
    // checkOutputsAgainst(), once those paths are known.
    if (o.output && o.chart && PlainFile::sameFile(*o.output, *o.chart))
        throw UsageError{QStringLiteral("--saida %1 e --grafico %2 são o mesmo ficheiro.")
                             .arg(MessageText::quoted(*o.output), MessageText::quoted(*o.chart))};
    if (o.output)
        PlainFile::requireOutput(*o.output);
    if (o.chart)
        ChartFile::checkWritable(*o.chart);
}

// The report read from the configured database and written as its rows are
// made, then the chart from the totals the run returned.
int writeReport(Options& o, QIODevice& out, QIODevice& err)
{
    checkOutputFiles(o);
    const QString config = configFile(o.config);
    // Comes before the database is opened, so that an output naming the configuration file is
    // refused without connecting.
    checkOutputsAgainst(o, QStringLiteral("o ficheiro de configuração"), config);
    // Never completes or writes a configuration: a scheduled run must not
    // quietly fall back on the demonstration database.
    const auto bd = openConfiguredDatabase(config, passwordProvider(o));
    // The database's path is known only once the configuration has been read, hence this second
    // check. It still precedes the query and any writing of output.
    checkOutputsAgainst(o, QStringLiteral("a base de dados"), bd->databaseFile());
    applyGroups(o, *bd);
    // Building the job runs nothing; the query starts when a writer calls run with its sink. The
    // lambda refers to o and bd, which both outlive the job, and the groups must already be
    // applied by then.
    const ReportJob job{o.detail, o.request, [&](Ageing::ResultSink& sink) {
                            return o.detail ? Ageing::runDetail(*bd, o.request, sink)
                                            : Ageing::runSummary(*bd, o.request, sink);
                        }};
    std::optional<Ageing::ReportTotals> totals;
    if (o.output) {
        totals = formatForPath(*o.output)->write(job, *o.output);
    } else {
        CsvWriter writer(out, layoutFieldNames(o.detail));
        totals = job.run(writer);
        // The writer is finished first and the device flushed after it, so that whatever finishing
        // writes is covered by the flush check.
        writer.finish();
        flushOutput(out);
    }
    // No totals means the query found no rows. The message goes to the error stream, and the chart
    // is skipped even if one was asked for.
    if (!totals) {
        writeText(err, Ageing::noDataMessage() + u'\n');
        return NoData;
    }
    // The chart uses the totals of the run just made, so the query is not repeated for it. If it
    // fails, the status is Failure although the report itself has already been written.
    if (o.chart)
        ChartFile::write(
            Ageing::AgeingChartData::fromTotals(*totals, o.detail, o.request.referenceDate),
            *o.chart);
    return Written;
}

} // namespace

// Parsing sits inside the try as well, so bad arguments and late refusals share one path. Only
// UsageError and AppError are turned into a status; any other exception passes to the caller.
int run(const QStringList& arguments, QIODevice& out, QIODevice& err)
{
    try {
        Options o = parse(arguments);
        if (const std::optional<int> status = writeWithoutQuery(o, out, err))
            return *status;
        return writeReport(o, out, err);
    } catch (const UsageError& e) {
        writeText(err, ProgramName + QStringLiteral(": ") + MessageText::shown(e.message) + u'\n' +
                           usageLine() + QStringLiteral("Use --help para ver as opções.\n"));
        return Usage;
    } catch (const AppError& e) {
        // The number is filled in before the description, so a '%' sequence inside the description
        // is not taken for a placeholder.
        writeText(err, ProgramName +
                           QStringLiteral(": erro %1: %2\n").arg(e.number()).arg(e.description()));
        return Failure;
    }
}

} // namespace ReportTool
