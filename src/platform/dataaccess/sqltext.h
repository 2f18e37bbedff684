#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

class SqlDialect;

// A value typed by the user or read from a list, written as an SQL string
// literal: in single quotes with every single quote inside doubled. The one
// place where outside text enters a statement.
QString sqlStringLiteral(QStringView value);

// A statement assembled from the program's fixed fragments, quoted user values
// and a reference date. A dialect may rewrite the fixed fragments and spells the
// date; quoted values always pass through unchanged.
class SqlText
{
public:
    SqlText() = default;
    explicit SqlText(QString fixedFragment) { fixed(std::move(fixedFragment)); }

    SqlText& fixed(QString fragment);
    SqlText& literal(QStringView userValue);       // '...' with quotes doubled
    SqlText& literalInside(QStringView userValue);  // the inside only: quotes doubled
    SqlText& date(QDate referenceDate);             // the dialect's date literal
    SqlText& append(const SqlText& other);

    bool isEmpty() const { return m_pieces.isEmpty(); }
    QString render(const SqlDialect& dialect) const;
    QString toSqlServer() const;  // the text as SQL Server runs it

    friend bool operator==(const SqlText& a, const SqlText& b)
    {
        return a.toSqlServer() == b.toSqlServer();
    }

private:
    struct Piece
    {
        enum Kind { Fixed, Quoted, Date } kind;
        QString text;
        QDate date;
    };
    QList<Piece> m_pieces;
};

// Spelling of the fixed fragments for one database engine.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;
    virtual QString name() const = 0;
    // Literal of a reference date at midnight.
    virtual QString dateLiteral(QDate date) const = 0;
    // Rewrites one fixed fragment; never called on a quoted value.
    virtual QString rewriteFixed(const QString& fragment) const = 0;

    static const SqlDialect& sqlServer();
    static const SqlDialect& sqlite();
};
