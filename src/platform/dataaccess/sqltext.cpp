/*
 * Collects a statement as a list of pieces and turns it into text only when a dialect is given.
 * Outside values are quoted when they are added, so rendering copies them as stored, while fixed
 * fragments are rewritten and dates are spelled by the dialect. The same statement can therefore
 * be rendered for either engine. The two dialects hold no state and are handed out as shared
 * objects.
 */
#include "platform/dataaccess/sqltext.h"

#include <QRegularExpression>

QString sqlStringLiteral(QStringView value)
{
    QString inside = value.toString();
    inside.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inside + u'\'';
}

SqlText& SqlText::fixed(QString fragment)
{
    m_pieces.append(Piece{Piece::Fixed, std::move(fragment), {}});
    return *this;
}

SqlText& SqlText::literal(QStringView userValue)
{
    m_pieces.append(Piece{Piece::Quoted, sqlStringLiteral(userValue), {}});
    return *this;
}

SqlText& SqlText::literalInside(QStringView userValue)
{
    // The whole literal is built first and its outer quotes are cut off: l'eau becomes 'l''eau'
    // and then l''eau. The fixed fragments around it must supply the enclosing quotes.
    const QString quoted = sqlStringLiteral(userValue);
    m_pieces.append(Piece{Piece::Quoted, quoted.mid(1, quoted.size() - 2), {}});
    return *this;
}

SqlText& SqlText::date(QDate referenceDate)
{
    m_pieces.append(Piece{Piece::Date, {}, referenceDate});
    return *this;
}

SqlText& SqlText::append(const SqlText& other)
{
    // The pieces are joined unrendered, so the choice of dialect stays open.
    m_pieces.append(other.m_pieces);
    return *this;
}

QString SqlText::render(const SqlDialect& dialect) const
{
    QString out;
    for (const Piece& p : m_pieces) {
        switch (p.kind) {
        case Piece::Fixed:
            // Each fragment is rewritten on its own: an expression split over two pieces is not
            // recognised by the dialect's patterns.
            out += dialect.rewriteFixed(p.text);
            break;
        case Piece::Quoted:
            out += p.text;
            break;
        case Piece::Date:
            out += dialect.dateLiteral(p.date);
            break;
        }
    }
    return out;
}

QString SqlText::toSqlServer() const
{
    return render(SqlDialect::sqlServer());
}

namespace {

class SqlServerDialect final : public SqlDialect
{
public:
    QString name() const override { return QStringLiteral("sqlserver"); }
    QString dateLiteral(QDate date) const override
    {
        return QStringLiteral("CONVERT(DATETIME, '") + date.toString(u"yyyy-MM-dd")
               + QStringLiteral(" 00:00:00', 102)");
    }
    QString rewriteFixed(const QString& fragment) const override { return fragment; }
};

// SQLite spelling: the day difference goes through the datediff_day function
// that BaseDados registers, strings join with ||, there is no nvarchar and no
// dbo schema.
class SqliteDialect final : public SqlDialect
{
public:
    QString name() const override { return QStringLiteral("sqlite"); }
    QString dateLiteral(QDate date) const override
    {
        // SQLite has no date type; with the year first, comparing such texts also puts them in
        // date order.
        return u'\'' + date.toString(u"yyyy-MM-dd") + QStringLiteral(" 00:00:00'");
    }
    QString rewriteFixed(const QString& fragment) const override
    {
        // The match takes in the day argument and its comma: "DateDiff(day, a, b)" becomes
        // "datediff_day( a, b)".
        static const QRegularExpression datediff(QStringLiteral(R"(datediff\s*\(\s*day\s*,)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression nvarchar(QStringLiteral(R"(\bas\s+nvarchar\s*\))"),
                                                 QRegularExpression::CaseInsensitiveOption);
        // Only a plus on both sides of '/' is taken as joining strings; any other plus is left
        // alone, since it may be arithmetic.
        static const QRegularExpression concat(QStringLiteral(R"(\s*\+\s*'/'\s*\+\s*)"));
        static const QRegularExpression dbo(QStringLiteral(R"(\bdbo\.)"),
                                            QRegularExpression::CaseInsensitiveOption);
        QString s = fragment;
        s.replace(datediff, QStringLiteral("datediff_day("));
        s.replace(nvarchar, QStringLiteral("as text)"));
        s.replace(concat, QStringLiteral("||'/'||"));
        s.replace(dbo, QString());
        return s;
    }
};

} // namespace

const SqlDialect& SqlDialect::sqlServer()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const SqlServerDialect d;
    return d;
}

const SqlDialect& SqlDialect::sqlite()
{
    static const SqliteDialect d;
    return d;
}
