#include "report/source/ageingscan.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/naivedatetime.h"
#include "platform/dataaccess/sqlitequery.h"
#include "platform/dataaccess/workerthreads.h"
#include "report/model/ageingfilters.h"
#include "report/model/ageingrequest.h"
#include "report/rows/ageingrows.h"

#include "platform/dataaccess/connectionstring.h"

#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace Ageing {

namespace {

// Columns of the document statement, the detail's last four included.
enum DocumentColumn
{
    Terceiro,
    Debcred,
    VlPenesc,
    VlTit,
    DataVenc,
    TpDoc,
    Serie,
    NNumDoc,
    DataDoc
};

// How often the scan tells the connection's monitor how far it is.
constexpr qint64 ReportEvery = 1024;

// A database value as a message quotes it.
QString quotedValue(QByteArrayView bytes)
{
    return MessageText::quoted(QString::fromUtf8(bytes));
}

// "O valor "12,50" da coluna PENDENTE.VlPENESC não é um número (fornecedor
// "B01", documento "FT/1/12")."; document null: none known.
AppError badValueError(QByteArrayView value, const QString& name, const QString& what,
                       QByteArrayView supplier, const QByteArray* document)
{
    return AppError(AppError::TypeMismatch,
                    QStringLiteral("O valor %1 da coluna PENDENTE.%2 %3 (fornecedor %4, "
                                   "documento %5).")
                        .arg(quotedValue(value), name, what, quotedValue(supplier),
                             document ? quotedValue(*document)
                                      : QStringLiteral("sem identificação")));
}

// Three-way comparison of two byte ranges as SQLite's BINARY collation
// orders them, a null (length -1) first.
int compareBytes(const char* a, int aLength, const char* b, int bLength)
{
    if (aLength < 0 || bLength < 0)
        return (aLength >= 0) - (bLength >= 0);
    if (const int r = std::memcmp(a, b, size_t(std::min(aLength, bLength))))
        return r;
    return (aLength > bLength) - (aLength < bLength);
}

// "TpDoc/SERIE/NNUMDOC" as the statements build it, the numbers written as
// CAST(... AS TEXT) writes them; null when a part is null.
bool documentId(const SqliteQuery& q, int tpDoc, QByteArray& out)
{
    if (q.type(tpDoc) == SqliteQuery::Type::Null || q.type(tpDoc + 1) == SqliteQuery::Type::Null ||
        q.type(tpDoc + 2) == SqliteQuery::Type::Null)
        return false;
    const QByteArrayView parts[3] = {q.text(tpDoc), q.text(tpDoc + 1), q.text(tpDoc + 2)};
    out.resize(parts[0].size() + parts[1].size() + parts[2].size() + 2);
    char* p = out.data();
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            *p++ = '/';
        std::memcpy(p, parts[i].data(), size_t(parts[i].size()));
        p += parts[i].size();
    }
    return true;
}

// A part of the supplier codes, as the column's collation orders them: from
// `first` (included) to `end` (left out); an empty side is open.
struct CodeRange
{
    QByteArray first;
    QByteArray end;
};

// The request's range narrowed to the part's: the part's bounds take the
// place of the request's (they lie inside it), so that the engine seeks the
// part in the index instead of reading from the request's first code.
void appendRange(SqlText& sql, const QString& column, const AgeingRequest& request,
                 const CodeRange& range)
{
    const QString first =
        range.first.isEmpty() ? request.firstSupplier : QString::fromUtf8(range.first);
    if (range.end.isEmpty())
        sql.append(codeRange(column, first, request.lastSupplier));
    else
        sql.append(codeRange(column, first, QString::fromUtf8(range.end), RangeEnd::Excluded));
}

SqlText supplierStatement(const AgeingRequest& request, const CodeRange& range)
{
    SqlText sql(QStringLiteral("select Fornec.CODIGO, Fornec.NOME from Fornec where "));
    appendRange(sql, QStringLiteral("Fornec.CODIGO"), request, range);
    sql.fixed(QStringLiteral(" "));
    sql.append(groupCondition(request));
    sql.fixed(QStringLiteral(" order by Fornec.CODIGO"));
    return sql;
}

SqlText documentStatement(const AgeingRequest& request, bool detail, const CodeRange& range)
{
    SqlText sql(QStringLiteral("select p.TERCEIRO, p.debcred, p.VlPENESC, p.VLTIT, p.DataVenc"));
    if (detail)
        sql.fixed(QStringLiteral(", p.TpDoc, p.SERIE, p.NNUMDOC, p.DataDoc"));
    sql.fixed(QStringLiteral(" from PENDENTE as p where p.TPTERC=1 and "));
    appendRange(sql, QStringLiteral("p.TERCEIRO"), request, range);
    sql.fixed(QStringLiteral(" and p.VLPENESC<>0 "));
    sql.append(WhereCarteiras(request.tickedPortfolioBoxes));
    sql.fixed(QStringLiteral(" order by p.TERCEIRO"));
    return sql;
}

// The statements of a part in their SQLite spelling, the detail's documents
// (a summary's message names a document) included.
struct PartStatements
{
    QByteArray suppliers;
    QByteArray documents;
    QByteArray detailDocuments;
};

// Spelt on the thread that starts the workers: a thread that uses Qt's regular
// expressions leaves a thread_local behind whose destructor, with MinGW's
// emulated TLS, runs after the thread's TLS is freed (a fault in the thread's
// end, under Wine a hang in the process's end).
PartStatements partStatements(const AgeingRequest& request, bool detail, const CodeRange& range)
{
    auto spelt = [](const SqlText& sql) { return sql.render(SqlDialect::sqlite()).toUtf8(); };
    return PartStatements{spelt(supplierStatement(request, range)),
                          spelt(documentStatement(request, detail, range)),
                          spelt(documentStatement(request, true, range))};
}

// Reads the rows that pass the conditions of either statement, with their
// supplier, and decodes the values the row loops need.
class Scan
{
public:
    Scan(BaseDados& bd, const AgeingRequest& request, bool detail, const PartStatements& statements)
        : m_bd(bd), m_request(request), m_detailDocuments(statements.detailDocuments),
          m_detail(detail), m_suppliers(bd, statements.suppliers),
          m_documents(bd, statements.documents),
          m_reference(NaiveDateTime::daysFromCivil(request.referenceDate.year(),
                                                   request.referenceDate.month(),
                                                   request.referenceDate.day()))
    {
        for (int d = -DaySpan; d <= DaySpan; ++d)
            m_bucketOfDays[size_t(d + DaySpan)] = qint8(bucketIndexForDays(d));
        m_bd.reportRowsRead(0);
        m_haveSupplier = m_suppliers.next();
    }

    // The next row that passes every condition; false after the last one.
    bool next()
    {
        for (;;) {
            if (!m_documents.next()) {
                m_bd.reportRowsRead(m_rowsRead);
                return false;
            }
            if (++m_rowsRead % ReportEvery == 0)
                m_bd.reportRowsRead(m_rowsRead);
            const QByteArrayView code = m_documents.text(Terceiro);
            if (!m_runStarted || (code != QByteArrayView(m_runCode) &&
                                  SqliteQuery::compareNoCase(code, m_runCode) != 0))
                startRun(code);
            if (!m_matched || !vltitIsZero())
                continue;
            decode();
            return true;
        }
    }

    // Counts the suppliers met: a new value is a new supplier.
    qint64 run() const { return m_run; }
    QByteArrayView code() const { return m_documents.text(Terceiro); }
    const QByteArray& name() const { return m_name; }
    bool nameIsNull() const { return m_nameIsNull; }

    // The row's signed amount, when its sign factor is not null.
    bool hasFactor() const { return m_hasFactor; }
    Currency amount() const { return m_amount; }
    // Index of the row's bucket (in buckets()), -1 without a due date.
    int bucket() const { return m_bucket; }

    // Detail only.
    bool hasDocumentId() const { return m_hasDocumentId; }
    const QByteArray& documentIdText() const { return m_documentId; }
    QByteArrayView dueText() const { return m_documents.text(DataVenc); }
    qint64 dueMsecs() const { return m_dueMsecs; }
    bool hasDocumentDate() const { return m_hasDocumentDate; }
    QByteArrayView documentDateText() const { return m_documents.text(DataDoc); }
    qint64 documentDateMsecs() const { return m_documentDateMsecs; }

private:
    void startRun(QByteArrayView code)
    {
        m_runStarted = true;
        m_runCode = code.toByteArray();
        while (m_haveSupplier && SqliteQuery::compareNoCase(m_suppliers.text(0), code) < 0)
            m_haveSupplier = m_suppliers.next();
        m_matched = m_haveSupplier && SqliteQuery::compareNoCase(m_suppliers.text(0), code) == 0;
        if (!m_matched)
            return;
        m_nameIsNull = m_suppliers.type(1) == SqliteQuery::Type::Null;
        m_name = m_nameIsNull ? QByteArray() : m_suppliers.text(1).toByteArray();
        ++m_run;
    }

    // The bucket of a day difference, from a table over the days most due
    // dates are away from the reference.
    int bucketOfDays(qint64 days) const
    {
        return days >= -DaySpan && days <= DaySpan ? m_bucketOfDays[size_t(days + DaySpan)]
                                                   : bucketIndexForDays(int(days));
    }

    // VLTIT = 0, read as the amount it is.
    bool vltitIsZero()
    {
        switch (m_documents.type(VlTit)) {
        case SqliteQuery::Type::Integer:
            return m_documents.integer(VlTit) == 0;
        case SqliteQuery::Type::Real:
            return m_documents.real(VlTit) == 0.0;
        case SqliteQuery::Type::Null:
            return false;
        default:
            return amountOf(VlTit, QStringLiteral("VLTIT")).isZero();
        }
    }

    Currency amountOf(int column, const QString& name)
    {
        switch (m_documents.type(column)) {
        case SqliteQuery::Type::Integer:
            return Currency::fromUnits(m_documents.integer(column));
        case SqliteQuery::Type::Real:
            return Currency::fromDouble(m_documents.real(column));
        case SqliteQuery::Type::Text:
            if (const auto c = Currency::fromString(QString::fromUtf8(m_documents.text(column))))
                return *c;
            break;
        default:
            break;
        }
        throw badValue(column, name, QStringLiteral("não é um número"));
    }

    void decode()
    {
        m_bucket = -1;
        if (m_documents.type(DataVenc) != SqliteQuery::Type::Null) {
            const NaiveDateTime::Parts due = dateOf(DataVenc, QStringLiteral("DataVenc"));
            if (m_detail)
                m_dueMsecs = NaiveDateTime::msecsSinceEpoch(due);
            m_bucket = bucketOfDays(m_reference -
                                    NaiveDateTime::daysFromCivil(due.year, due.month, due.day));
        }
        if (m_detail) {
            m_hasDocumentDate = m_documents.type(DataDoc) != SqliteQuery::Type::Null;
            if (m_hasDocumentDate)
                m_documentDateMsecs =
                    NaiveDateTime::msecsSinceEpoch(dateOf(DataDoc, QStringLiteral("DataDoc")));
            m_hasDocumentId = documentId(m_documents, TpDoc, m_documentId);
        }
        try {
            decodeAmount();
        } catch (const AppError& e) {
            // An amount past the range is named as the statements name it: by
            // its bucket, its supplier and, in the detail, its document.
            if (e.number() != AppError::Overflow)
                throw;
            rethrowNamed(e, m_bucket >= 0 ? buckets()[size_t(m_bucket)].field : u"VlPENESC",
                         rowName());
        }
    }

    void decodeAmount()
    {
        const Currency amount = amountOf(VlPenesc, QStringLiteral("VlPENESC"));
        m_hasFactor = false;
        switch (m_documents.type(Debcred)) {
        case SqliteQuery::Type::Null:
            break; // a null sign factor adds nothing
        case SqliteQuery::Type::Integer:
            if (const auto factor = signFactor(1, m_documents.integer(Debcred))) {
                m_amount = amount * *factor;
                m_hasFactor = true;
                break;
            }
            throw badValue(Debcred, QStringLiteral("debcred"),
                           QStringLiteral("não é um indicador de débito ou crédito"));
        default:
            throw badValue(Debcred, QStringLiteral("debcred"),
                           QStringLiteral("não é um indicador de débito ou crédito"));
        }
    }

public:
    // The row as an error names it: its supplier and, in the detail, its document.
    QString rowName() const
    {
        return supplierRowName(QUtf8StringView(m_documents.text(Terceiro)),
                               QUtf8StringView(m_documentId), m_detail && m_hasDocumentId);
    }

private:
    NaiveDateTime::Parts dateOf(int column, const QString& name)
    {
        if (m_documents.type(column) == SqliteQuery::Type::Text) {
            const QByteArrayView text = m_documents.text(column);
            NaiveDateTime::Parts parts;
            if (NaiveDateTime::read(text.data(), text.size(), parts))
                return parts;
        }
        throw badValue(column, name, QStringLiteral("não é uma data"));
    }

    AppError badValue(int column, const QString& name, const QString& what)
    {
        const QByteArray value = m_documents.text(column).toByteArray();
        const QByteArray supplier = m_documents.text(Terceiro).toByteArray();
        QByteArray document;
        const bool hasDocument =
            m_detail ? documentId(m_documents, TpDoc, document) : documentIdOfCurrentRow(document);
        return badValueError(value, name, what, supplier, hasDocument ? &document : nullptr);
    }

    // The identifier of the document of the summary's current row, for a
    // message: the rows read again with the detail's columns, the document
    // of the first one that holds the same values (the same row, or one that
    // holds the bad value just as well).
    bool documentIdOfCurrentRow(QByteArray& out)
    {
        const int columns[] = {Terceiro, Debcred, VlPenesc, VlTit, DataVenc};
        std::vector<std::pair<SqliteQuery::Type, QByteArray>> current;
        for (int c : columns)
            current.emplace_back(m_documents.type(c), m_documents.text(c).toByteArray());
        SqliteQuery q(m_bd, m_detailDocuments);
        while (q.next()) {
            bool same = true;
            for (size_t i = 0; same && i < current.size(); ++i)
                same = q.type(columns[i]) == current[i].first &&
                       q.text(columns[i]) == QByteArrayView(current[i].second);
            if (same)
                return documentId(q, TpDoc, out);
        }
        return false;
    }

    BaseDados& m_bd;
    const AgeingRequest& m_request;
    const QByteArray m_detailDocuments;
    const bool m_detail;
    SqliteQuery m_suppliers;
    SqliteQuery m_documents;
    const qint64 m_reference; // the reference date, in days since 1970-01-01
    static constexpr int DaySpan = 1100;
    std::array<qint8, 2 * DaySpan + 1> m_bucketOfDays;
    qint64 m_rowsRead = 0;

    bool m_haveSupplier = false;
    bool m_runStarted = false;
    bool m_matched = false;
    QByteArray m_runCode;
    QByteArray m_name;
    bool m_nameIsNull = false;
    qint64 m_run = 0;

    bool m_hasFactor = false;
    Currency m_amount;
    int m_bucket = -1;
    qint64 m_dueMsecs = 0;
    bool m_hasDocumentDate = false;
    qint64 m_documentDateMsecs = 0;
    bool m_hasDocumentId = false;
    QByteArray m_documentId;
};

ResultCell nameCell(const QByteArray& name, bool isNull)
{
    return isNull ? ResultCell() : ResultCell::ofText(QUtf8StringView(name));
}

// One supplier's rows of the detail, grouped into its document lines.
class SupplierLines
{
public:
    void clear()
    {
        m_rows.clear();
        m_bytes.clear();
    }

    void add(const Scan& scan)
    {
        Row row;
        row.code = store(scan.code());
        row.documentId = scan.hasDocumentId() ? store(scan.documentIdText()) : Range{};
        row.documentDate = scan.hasDocumentDate() ? store(scan.documentDateText()) : Range{};
        row.due = store(scan.dueText());
        row.documentDateMsecs = scan.documentDateMsecs();
        row.dueMsecs = scan.dueMsecs();
        row.bucket = scan.bucket();
        if (scan.hasFactor())
            row.amount = scan.amount();
        m_rows.push_back(row);
    }

    // The lines in the order of their document identifier, document date
    // and due date, each line's rows added up. False when the row loop's
    // sink ended the run.
    template <typename Out> bool flushTo(const QByteArray& name, bool nameIsNull, Out& lines)
    {
        m_order.resize(m_rows.size());
        std::iota(m_order.begin(), m_order.end(), 0);
        std::stable_sort(m_order.begin(), m_order.end(),
                         [this](int a, int b) { return compareKey(a, b) < 0; });
        const ResultCell nameValue = nameCell(name, nameIsNull);
        for (size_t i = 0; i < m_order.size();) {
            const Row& first = m_rows[size_t(m_order[i])];
            Currency sum;
            size_t j = i;
            try {
                for (; j < m_order.size() && compareKey(m_order[i], m_order[j]) == 0; ++j)
                    sum += m_rows[size_t(m_order[j])].amount;
            } catch (const AppError& e) {
                rethrowNamed(e, buckets()[size_t(first.bucket)].field,
                             supplierRowName(text(first.code).text, text(first.documentId).text,
                                             first.documentId.length >= 0));
            }
            BucketAmounts amounts{};
            amounts[size_t(first.bucket)] = sum;
            if (!lines.add(text(first.code), nameValue, text(first.documentId),
                           first.documentDate.length < 0
                               ? ResultCell()
                               : ResultCell::ofDate(first.documentDateMsecs),
                           ResultCell::ofDate(first.dueMsecs), amounts))
                return false;
            i = j;
        }
        return true;
    }

private:
    struct Range
    {
        qsizetype offset = 0;
        int length = -1; // -1: null
    };
    struct Row
    {
        Range code;
        Range documentId;
        Range documentDate;
        Range due;
        qint64 documentDateMsecs = 0;
        qint64 dueMsecs = 0;
        int bucket = -1;
        Currency amount;
    };

    Range store(QByteArrayView bytes)
    {
        const Range r{qsizetype(m_bytes.size()), int(bytes.size())};
        m_bytes.append(bytes.data(), size_t(bytes.size()));
        return r;
    }
    ResultCell text(Range r) const
    {
        return r.length < 0
                   ? ResultCell()
                   : ResultCell::ofText(QUtf8StringView(m_bytes.data() + r.offset, r.length));
    }
    int compareRange(Range a, Range b) const
    {
        return compareBytes(m_bytes.data() + a.offset, a.length, m_bytes.data() + b.offset,
                            b.length);
    }
    int compareKey(int a, int b) const
    {
        const Row& ra = m_rows[size_t(a)];
        const Row& rb = m_rows[size_t(b)];
        if (const int r = compareRange(ra.documentId, rb.documentId))
            return r;
        if (const int r = compareRange(ra.documentDate, rb.documentDate))
            return r;
        return compareRange(ra.due, rb.due);
    }

    std::vector<Row> m_rows;
    std::vector<int> m_order;
    std::string m_bytes;
};

} // namespace

int scanWorkers()
{
    return workerThreads(ScanWorkersVariable);
}

bool canScan(BaseDados& bd)
{
    if (bd.engine() != QLatin1String("sqlite"))
        return false;
    const QString nocase = QStringLiteral("NOCASE");
    return SqliteCatalogue::columnCollation(bd, QStringLiteral("PENDENTE"),
                                            QStringLiteral("TERCEIRO"))
                   .compare(nocase, Qt::CaseInsensitive) == 0 &&
           SqliteCatalogue::columnCollation(bd, QStringLiteral("Fornec"), QStringLiteral("CODIGO"))
                   .compare(nocase, Qt::CaseInsensitive) == 0 &&
           !SqliteCatalogue::columnCollation(bd, QStringLiteral("Fornec"),
                                             QStringLiteral("Grupo_Empresa"))
                .isEmpty() &&
           SqliteCatalogue::isUniqueColumn(bd, QStringLiteral("Fornec"),
                                           QStringLiteral("CODIGO")) &&
           SqliteCatalogue::isUniqueColumn(bd, QStringLiteral("Grupos_Empresa"),
                                           QStringLiteral("Codigo"));
}

void requireStoredAmounts(BaseDados& bd, const AgeingRequest& request)
{
    SqlText sql(QStringLiteral("select p.TERCEIRO, p.VlPENESC, p.VLTIT, p.TpDoc, p.SERIE, "
                               "p.NNUMDOC from PENDENTE as p where p.TPTERC=1 and "));
    sql.append(
        codeRange(QStringLiteral("p.TERCEIRO"), request.firstSupplier, request.lastSupplier));
    sql.fixed(QStringLiteral(" and (typeof(p.VlPENESC) in ('text','blob') or "
                             "typeof(p.VLTIT) in ('text','blob')) "));
    sql.append(WhereCarteiras(request.tickedPortfolioBoxes));
    SqliteQuery q(bd, sql);
    while (q.next()) {
        for (const int column : {1, 2}) {
            const SqliteQuery::Type type = q.type(column);
            if (type == SqliteQuery::Type::Integer || type == SqliteQuery::Type::Real ||
                type == SqliteQuery::Type::Null)
                continue;
            if (type == SqliteQuery::Type::Text &&
                Currency::fromString(QString::fromUtf8(q.text(column))))
                continue;
            const QByteArray value = q.text(column).toByteArray();
            const QByteArray supplier = q.text(0).toByteArray();
            QByteArray document;
            const bool hasDocument = documentId(q, 3, document);
            throw badValueError(value,
                                column == 1 ? QStringLiteral("VlPENESC") : QStringLiteral("VLTIT"),
                                QStringLiteral("não é um número"), supplier,
                                hasDocument ? &document : nullptr);
        }
    }
}

SqlText scanSupplierStatement(const AgeingRequest& request)
{
    return supplierStatement(request, {});
}

SqlText scanDocumentStatement(const AgeingRequest& request, bool detail)
{
    return documentStatement(request, detail, {});
}

namespace {

template <typename Out>
bool summaryPart(BaseDados& bd, const AgeingRequest& request, const PartStatements& statements,
                 Out& rows)
{
    Scan scan(bd, request, false, statements);
    qint64 run = 0;
    BucketAmounts amounts{};
    QByteArray code, name;
    bool nameIsNull = false;
    // Once the row loop's sink has ended the run, nothing more is read.
    bool going = true;
    auto flush = [&] {
        if (run != 0)
            going = rows.add(ResultCell::ofText(QUtf8StringView(code)),
                             nameCell(name, nameIsNull), amounts);
    };
    while (scan.next()) {
        if (scan.run() != run) {
            flush();
            if (!going)
                return true;
            run = scan.run();
            amounts = {};
            code = scan.code().toByteArray();
            name = scan.name();
            nameIsNull = scan.nameIsNull();
        }
        if (scan.bucket() >= 0 && scan.hasFactor()) {
            try {
                amounts[size_t(scan.bucket())] += scan.amount();
            } catch (const AppError& e) {
                rethrowNamed(e, buckets()[size_t(scan.bucket())].field,
                             supplierRowName(QUtf8StringView(code)));
            }
        }
    }
    flush();
    return run != 0;
}

template <typename Out>
bool detailPart(BaseDados& bd, const AgeingRequest& request, const PartStatements& statements,
                Out& rows)
{
    Scan scan(bd, request, true, statements);
    qint64 run = 0;
    SupplierLines lines;
    QByteArray name;
    bool nameIsNull = false;
    while (scan.next()) {
        if (scan.run() != run) {
            if (!lines.flushTo(name, nameIsNull, rows))
                return true;
            lines.clear();
            run = scan.run();
            name = scan.name();
            nameIsNull = scan.nameIsNull();
        }
        // A row without a due date makes a line of its own whose buckets are
        // all 0: it is never shown.
        if (scan.bucket() >= 0)
            lines.add(scan);
    }
    lines.flushTo(name, nameIsNull, rows);
    return run != 0;
}

// The report rows of a part, kept until the row loop takes them in order:
// texts pooled, and only the amounts that are not 0 (a detail line has one).
class RecordedRows
{
public:
    bool add(const ResultCell& code, const ResultCell& name, const BucketAmounts& amounts)
    {
        store(code);
        store(name);
        store(amounts);
        return true;
    }
    bool add(const ResultCell& code, const ResultCell& name, const ResultCell& idDoc,
             const ResultCell& data, const ResultCell& dataVenc, const BucketAmounts& amounts)
    {
        for (const ResultCell* c : {&code, &name, &idDoc, &data, &dataVenc})
            store(*c);
        store(amounts);
        return true;
    }

    // False when the row loop's sink ended the run.
    bool replayInto(SummaryRows& rows) const
    {
        size_t amount = 0;
        for (size_t r = 0; r < m_masks.size(); ++r)
            if (!rows.add(cell(2 * r), cell(2 * r + 1), amounts(r, amount)))
                return false;
        return true;
    }
    bool replayInto(DetailRows& rows) const
    {
        size_t amount = 0;
        for (size_t r = 0; r < m_masks.size(); ++r)
            if (!rows.add(cell(5 * r), cell(5 * r + 1), cell(5 * r + 2), cell(5 * r + 3),
                          cell(5 * r + 4), amounts(r, amount)))
                return false;
        return true;
    }
    // Gives the memory back (clear() alone would keep it).
    void release()
    {
        m_cells = {};
        m_cells.shrink_to_fit();
        m_masks = {};
        m_masks.shrink_to_fit();
        m_amounts = {};
        m_amounts.shrink_to_fit();
        m_bytes = {};
        m_bytes.shrink_to_fit();
    }

private:
    // A text (offset and length in m_bytes), a date (msecs) or a null.
    struct Cell
    {
        qint64 value = 0;
        qint32 length = 0;
        ResultCell::Kind kind = ResultCell::Kind::Null;
    };

    void store(const ResultCell& c)
    {
        Cell stored;
        stored.kind = c.kind;
        if (c.kind == ResultCell::Kind::Date) {
            stored.value = c.msecs;
        } else if (c.kind == ResultCell::Kind::Text) {
            stored.value = qint64(m_bytes.size());
            QByteArrayView bytes;
            if (utf8Bytes(c.text, bytes)) {
                m_bytes.append(bytes.data(), size_t(bytes.size()));
            } else {
                const QByteArray utf8 = c.text.toString().toUtf8();
                m_bytes.append(utf8.constData(), size_t(utf8.size()));
            }
            stored.length = qint32(qint64(m_bytes.size()) - stored.value);
        }
        m_cells.push_back(stored);
    }
    void store(const BucketAmounts& amounts)
    {
        quint16 mask = 0;
        for (int i = 0; i < BucketCount; ++i) {
            if (!amounts[size_t(i)].isZero()) {
                mask |= quint16(1u << i);
                m_amounts.push_back(amounts[size_t(i)]);
            }
        }
        m_masks.push_back(mask);
    }
    ResultCell cell(size_t i) const
    {
        const Cell& c = m_cells[i];
        switch (c.kind) {
        case ResultCell::Kind::Text:
            return ResultCell::ofText(QUtf8StringView(m_bytes.data() + c.value, c.length));
        case ResultCell::Kind::Date:
            return ResultCell::ofDate(c.value);
        default:
            return ResultCell();
        }
    }
    BucketAmounts amounts(size_t row, size_t& next) const
    {
        BucketAmounts a{};
        for (int i = 0; i < BucketCount; ++i)
            if (m_masks[row] & (1u << i))
                a[size_t(i)] = m_amounts[next++];
        return a;
    }

    std::vector<Cell> m_cells;
    std::vector<quint16> m_masks;
    std::vector<Currency> m_amounts;
    std::string m_bytes;
};

// The parts of the supplier codes, every `suppliersPerPart` suppliers that
// pass the supplier statement's conditions; one open part when they are few.
std::vector<CodeRange> codeParts(BaseDados& bd, const AgeingRequest& request, int suppliersPerPart)
{
    std::vector<CodeRange> parts(1);
    SqliteQuery suppliers(bd, supplierStatement(request, {}));
    for (qint64 n = 0; suppliers.next(); ++n) {
        if (n > 0 && n % suppliersPerPart == 0) {
            parts.back().end = suppliers.text(0).toByteArray();
            parts.push_back(CodeRange{parts.back().end, {}});
        }
    }
    return parts;
}

// Reads the parts on connections of their own, a few parts ahead of the
// row loop, and hands each part's rows over in order. Its end stops and
// waits for every worker.
class PartReaders
{
public:
    PartReaders(const QString& file, const AgeingRequest& request, bool detail,
                std::vector<CodeRange> ranges, int workers)
        : m_file(file), m_request(request), m_detail(detail), m_parts(ranges.size()),
          m_ahead(size_t(workers + 2))
    {
        for (size_t i = 0; i < ranges.size(); ++i)
            m_parts[i].statements = partStatements(request, detail, ranges[i]);
        for (int w = 0; w < workers; ++w) {
            m_threads.emplace_back(QThread::create([this] { work(); }));
            m_threads.back()->start();
        }
    }
    ~PartReaders()
    {
        {
            std::unique_lock lock(m_mutex);
            m_stop = true;
            m_stopping = true;
            m_changed.notify_all();
        }
        for (auto& t : m_threads)
            t->wait();
    }

    // Hands every part to the row loop in order, telling the main
    // connection's monitor how many rows all the workers have read. Once the
    // row loop's sink ends the run, the parts after that row are neither
    // handed over nor waited for (the end stops the workers).
    template <typename Rows> bool handTo(BaseDados& bd, Rows& rows)
    {
        bool any = false;
        for (size_t k = 0; k < m_parts.size(); ++k) {
            Part& part = m_parts[k];
            {
                std::unique_lock lock(m_mutex);
                while (!part.done) {
                    m_changed.wait_for(lock, std::chrono::milliseconds(50));
                    lock.unlock();
                    bd.reportRowsRead(m_rowsRead.load());
                    lock.lock();
                }
            }
            // The rows before an error reach the row loop first, as they
            // would from one connection.
            if (!part.rows.replayInto(rows))
                return true;
            if (part.error)
                std::rethrow_exception(part.error);
            any = any || part.any;
            part.rows.release();
            std::unique_lock lock(m_mutex);
            m_taken = k + 1;
            m_changed.notify_all();
        }
        bd.reportRowsRead(m_rowsRead.load());
        return any;
    }

private:
    struct Part
    {
        PartStatements statements;
        RecordedRows rows;
        bool any = false;
        std::exception_ptr error;
        bool done = false;
    };

    // A worker connection's monitor: adds its rows to the common count, and
    // stops its statement when the scan ends early.
    class Counter final : public QueryMonitor
    {
    public:
        explicit Counter(PartReaders& readers) : m_readers(readers) {}
        bool progress(qint64 rowsRead) override
        {
            if (rowsRead > m_last)
                m_readers.m_rowsRead += rowsRead - m_last;
            m_last = rowsRead;
            return !m_readers.m_stopping.load();
        }

    private:
        PartReaders& m_readers;
        qint64 m_last = 0;
    };

    void work()
    {
        BaseDados bd;
        Counter counter(*this);
        std::exception_ptr failed;
        try {
            bd.Ligar(StringLigacao::forSqliteFile(m_file));
            // The parts are read once, in index order: a small page cache
            // per connection keeps the workers' memory small at any size.
            SqliteQuery(bd, QByteArrayLiteral("PRAGMA cache_size=-128")).next();
            bd.setQueryMonitor(&counter);
        } catch (...) {
            failed = std::current_exception();
        }
        for (;;) {
            size_t k = 0;
            {
                std::unique_lock lock(m_mutex);
                while (!m_stop && m_next < m_parts.size() && m_next >= m_taken + m_ahead)
                    m_changed.wait(lock);
                if (m_stop || m_next >= m_parts.size())
                    return;
                k = m_next++;
            }
            Part& part = m_parts[k];
            try {
                if (failed)
                    std::rethrow_exception(failed);
                part.any = m_detail ? detailPart(bd, m_request, part.statements, part.rows)
                                    : summaryPart(bd, m_request, part.statements, part.rows);
            } catch (...) {
                part.error = std::current_exception();
            }
            std::unique_lock lock(m_mutex);
            part.done = true;
            m_changed.notify_all();
        }
    }

    const QString m_file;
    const AgeingRequest& m_request;
    const bool m_detail;
    std::vector<Part> m_parts;
    const size_t m_ahead;
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_next = 0;  // the next part a worker takes
    size_t m_taken = 0; // parts the row loop has taken
    bool m_stop = false;
    std::atomic<bool> m_stopping{false};
    std::atomic<qint64> m_rowsRead{0};
};

template <typename Rows>
bool scanInParts(BaseDados& bd, const AgeingRequest& request, Rows& rows,
                 const ScanOptions& options)
{
    constexpr bool detail = std::is_same_v<Rows, DetailRows>;
    const int workers = options.workers > 0 ? options.workers : scanWorkers();
    const QString file = workers > 1 ? SqliteCatalogue::databaseFile(bd) : QString();
    std::vector<CodeRange> parts;
    if (!file.isEmpty())
        parts = codeParts(bd, request,
                          options.suppliersPerPart > 0 ? options.suppliersPerPart
                          : detail                     ? 32
                                                       : 256);
    if (parts.size() <= 1) {
        const PartStatements whole = partStatements(request, detail, CodeRange{});
        if constexpr (detail)
            return detailPart(bd, request, whole, rows);
        else
            return summaryPart(bd, request, whole, rows);
    }
    const int threads = int(std::min(parts.size(), size_t(workers)));
    PartReaders readers(file, request, detail, std::move(parts), threads);
    return readers.handTo(bd, rows);
}

} // namespace

bool scanSummary(BaseDados& bd, const AgeingRequest& request, SummaryRows& rows,
                 const ScanOptions& options)
{
    return scanInParts(bd, request, rows, options);
}

bool scanDetail(BaseDados& bd, const AgeingRequest& request, DetailRows& rows,
                const ScanOptions& options)
{
    return scanInParts(bd, request, rows, options);
}

} // namespace Ageing
