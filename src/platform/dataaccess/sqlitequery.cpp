/*
 * Runs single SQLite statements on the connection a BaseDados already has open, and answers schema
 * questions through the same class. Constructing a SqliteQuery prepares the statement, next()
 * steps it, and the column readers then look at the current row, so next() must have returned true
 * before they are used. Engine failures in preparing or stepping become an AppError worded by
 * SqliteText and go out through the BaseDados. That object also holds the row count and stop flag,
 * which every new query resets.
 */
#include "platform/dataaccess/sqlitequery.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/messagetext.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

// Throws ObjectClosed for a null handle or a closed connection, so callers can use the result
// without testing it.
sqlite3* connectionOf(BaseDados& bd)
{
    auto* h = static_cast<sqlite3*>(bd.sqliteHandle());
    if (!h || !bd.isOpen())
        throw AppError(AppError::ObjectClosed,
                       QStringLiteral("A ligação à base de dados SQLite não está aberta."));
    return h;
}

AppError engineError(sqlite3* h, int rc)
{
    // The extended code is more precise than rc; rc stands in when the connection has no error
    // recorded.
    const int code = sqlite3_extended_errcode(h);
    return AppError(code != 0 ? code : rc,
                    SqliteText::engineText(code != 0 ? code : rc,
                                           QString::fromUtf8(sqlite3_errmsg(h))));
}

} // namespace

namespace SqliteText {

QString engineText(int code, const QString& text)
{
    // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff
    // gives 5, SQLITE_BUSY, so all variants of a cause share one wording.
    switch (code & 0xff) {
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return MessageText::reasonFor(MessageText::Reason::PermissionDenied).text;
    case SQLITE_BUSY:
        return QStringLiteral("a base de dados está ocupada por outro programa");
    case SQLITE_LOCKED:
        return QStringLiteral("uma tabela da base de dados está bloqueada");
    case SQLITE_NOMEM:
        return QStringLiteral("memória insuficiente");
    case SQLITE_READONLY:
        return QStringLiteral("a base de dados só permite leitura");
    case SQLITE_INTERRUPT:
        return QStringLiteral("a consulta foi interrompida");
    case SQLITE_IOERR:
        return QStringLiteral("erro de leitura do ficheiro da base de dados");
    case SQLITE_CORRUPT:
        return QStringLiteral("o ficheiro da base de dados está danificado");
    case SQLITE_FULL:
        return MessageText::reasonFor(MessageText::Reason::DiskFull).text;
    case SQLITE_CANTOPEN:
        return QStringLiteral("não foi possível abrir o ficheiro da base de dados");
    case SQLITE_NOTADB:
        return QStringLiteral("o ficheiro não é uma base de dados");
    default:
        break;
    }
    return text.isEmpty() ? QStringLiteral("erro desconhecido da base de dados")
                          : QStringLiteral("erro da base de dados: %1").arg(text);
}

QString driverText(const QString& text)
{
    static const std::pair<const char*, const char*> texts[] = {
        {"Error opening database", "Não foi possível abrir a base de dados"},
        {"Error closing database", "Não foi possível fechar a base de dados"},
        {"Unable to execute statement", "Não foi possível executar a instrução"},
        {"Unable to execute multiple statements at a time",
         "Não é possível executar várias instruções de uma vez"},
        {"Unable to fetch row", "Não foi possível ler uma linha do resultado"},
        {"Unable to begin transaction", "Não foi possível começar a transacção"},
        {"No query", "Não há instrução"},
    };
    // The whole text must match, case included, so an entry that begins like another cannot be
    // taken for it.
    for (const auto& [english, portuguese] : texts)
        if (text == QLatin1String(english))
            return QString::fromUtf8(portuguese);
    return text;
}

} // namespace SqliteText

SqliteQuery::SqliteQuery(BaseDados& bd, const SqlText& sql)
    : SqliteQuery(bd, sql.render(SqlDialect::sqlite()).toUtf8())
{
}

SqliteQuery::SqliteQuery(BaseDados& bd, const QByteArray& text) : m_bd(bd)
{
    sqlite3* h = connectionOf(bd);
    // Both belong to the connection, not to this object: a second query started while another is
    // being stepped clears them for both.
    bd.m_rowsRead = 0;
    bd.m_stopped = false;
    const int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &m_statement, nullptr);
    if (rc != SQLITE_OK) {
        // The error is read before the finalize, since later calls on the connection may replace
        // its code and message. The destructor does not run for a constructor that throws, so the
        // statement is released here.
        const AppError error = engineError(h, rc);
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        bd.throwStatementError(error);
    }
}

SqliteQuery::~SqliteQuery()
{
    sqlite3_finalize(m_statement);
}

bool SqliteQuery::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    // Callers must stop at false: stepping a finished statement again would restart it from the
    // first row.
    if (rc == SQLITE_DONE)
        return false;
    m_bd.throwStatementError(engineError(sqlite3_db_handle(m_statement), rc));
}

SqliteQuery::Type SqliteQuery::type(int column) const
{
    // Ask for the type before reading the value: once integer(), real() or text() has converted a
    // column, SQLite leaves the reported type undefined.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_TEXT:
        return Type::Text;
    case SQLITE_BLOB:
        return Type::Blob;
    default:
        return Type::Null;
    }
}

qint64 SqliteQuery::integer(int column) const
{
    // SQLite converts instead of failing: NULL gives 0 and the text '12abc' gives 12, so type() is
    // what tells these from a stored integer.
    return sqlite3_column_int64(m_statement, column);
}

double SqliteQuery::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QByteArrayView SqliteQuery::text(int column) const
{
    // The text is fetched before its length because this call may convert the value to UTF-8, and
    // the byte count must be that of the converted form.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!data)
        return {};
    return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
}

int SqliteQuery::compareNoCase(QByteArrayView a, QByteArrayView b)
{
    // The NOCASE collation: the common length compared folded, then the
    // lengths.
    const qsizetype common = std::min(a.size(), b.size());
    // An empty view may have a null pointer, so it skips the engine call and is ordered by length
    // alone.
    if (common > 0) {
        if (const int r = sqlite3_strnicmp(a.data(), b.data(), int(common)))
            return r;
    }
    // "Rua" and "RUAS" agree over their 3 common bytes, so 3 < 4 gives -1.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

namespace SqliteCatalogue {

QString columnCollation(BaseDados& bd, const QString& table, const QString& column)
{
    sqlite3* h = connectionOf(bd);
    const char* collation = nullptr;
    // The null database name makes SQLite search all attached databases. The collation name
    // belongs to the engine, so it is copied into a QString before returning.
    if (sqlite3_table_column_metadata(h, nullptr, table.toUtf8().constData(),
                                      column.toUtf8().constData(), nullptr, &collation, nullptr,
                                      nullptr, nullptr) != SQLITE_OK ||
        !collation)
        return {};
    return QString::fromUtf8(collation);
}

bool isUniqueColumn(BaseDados& bd, const QString& table, const QString& column)
{
    const QString collation = columnCollation(bd, table, column);
    if (collation.isEmpty())
        return false;
    // The names are gathered first and the inner scope ends the listing statement before the
    // indexes are examined one by one.
    QStringList indexes;
    {
        SqliteQuery list(bd, SqlText(QStringLiteral("select name from pragma_index_list("))
                                 .literal(table)
                                 .fixed(QStringLiteral(") where \"unique\"=1 and partial=0")));
        while (list.next())
            indexes << QString::fromUtf8(list.text(0));
    }
    for (const QString& index : std::as_const(indexes)) {
        // The xinfo form also lists columns that the index only carries, such as the rowid; key=1
        // leaves those out of the count.
        SqliteQuery keys(bd, SqlText(QStringLiteral("select name, coll from pragma_index_xinfo("))
                                 .literal(index)
                                 .fixed(QStringLiteral(") where key=1")));
        int count = 0;
        bool matches = false;
        while (keys.next()) {
            ++count;
            // Holds the result for the last key column only, which is enough because it counts
            // only when there is exactly one. An index on two columns ends with count 2 and is
            // passed over. The collation must agree too: a BINARY index on a NOCASE column admits
            // both 'a' and 'A', and an equality would match two rows.
            matches = QString::fromUtf8(keys.text(0)).compare(column, Qt::CaseInsensitive) == 0 &&
                      QString::fromUtf8(keys.text(1)).compare(collation, Qt::CaseInsensitive) == 0;
        }
        if (count == 1 && matches)
            return true;
    }
    return false;
}

QString databaseFile(BaseDados& bd)
{
    // Does not go through connectionOf, so a null handle gives an empty string instead of an
    // exception.
    auto* h = static_cast<sqlite3*>(bd.sqliteHandle());
    const char* file = h ? sqlite3_db_filename(h, "main") : nullptr;
    return file ? QString::fromUtf8(file) : QString();
}

} // namespace SqliteCatalogue
