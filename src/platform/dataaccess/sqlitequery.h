#pragma once

#include "platform/dataaccess/sqltext.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class BaseDados;
struct sqlite3_stmt;

// A statement stepped row by row on the SQLite connection of a BaseDados,
// its values read as the engine holds them: no QVariant, no copy. For the
// program's own scans, whose rows are too many to hold or to box one by one.
// The connection's query monitor may interrupt it from inside the engine
// (AppError Cancelled). Throws AppError.
class SqliteQuery
{
public:
    enum class Type
    {
        Integer,
        Real,
        Text,
        Blob,
        Null
    };

    // Prepares the statement in its SQLite spelling; the connection must be
    // an open SQLite one.
    SqliteQuery(BaseDados& bd, const SqlText& sql);
    // A statement already in its SQLite spelling (UTF-8).
    SqliteQuery(BaseDados& bd, const QByteArray& sqliteText);
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    // Moves to the next row; false after the last one.
    bool next();

    Type type(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // The value as text in UTF-8, as CAST(value AS TEXT) writes it (a null
    // gives a null view). Valid until the next call of next() or text() on
    // the same column.
    QByteArrayView text(int column) const;

    // Orders two texts as SQLite's NOCASE collation does: ASCII letters
    // without regard to case, every other byte as it is.
    static int compareNoCase(QByteArrayView a, QByteArrayView b);

private:
    BaseDados& m_bd;
    sqlite3_stmt* m_statement = nullptr;
};

// Questions about an SQLite database's own schema.
namespace SqliteCatalogue {

// The declared collation of a column ("BINARY", "NOCASE", ...); empty when the
// table or the column does not exist.
QString columnCollation(BaseDados& bd, const QString& table, const QString& column);

// Whether a unique index that is not partial (a primary key or a UNIQUE
// constraint included) holds exactly this column under the column's own
// collation, so that an equality on the column matches at most one row.
bool isUniqueColumn(BaseDados& bd, const QString& table, const QString& column);

// The file of the connection's main database, for more connections to it;
// empty for a database in memory or a temporary one.
QString databaseFile(BaseDados& bd);

} // namespace SqliteCatalogue

// The SQLite engine's and Qt's SQLite driver's English texts as the program
// words them: Portuguese for the common causes ("unable to open database
// file", "Unable to execute statement", ...), "erro da base de dados: " and
// the engine's own text for the rest.
namespace SqliteText {
// code: an SQLite result code, extended or primary.
QString engineText(int code, const QString& text);
// A text of Qt's SQLite driver; other texts are returned as they are.
QString driverText(const QString& text);
} // namespace SqliteText
