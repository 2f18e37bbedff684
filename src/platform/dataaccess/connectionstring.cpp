/*
 * Writes and reads connection texts made of key=value pairs separated by ';', with braces around
 * values that would otherwise be misread. ConnectionString keeps the pairs in order of insertion,
 * and parse undoes the quoting that toString applies to values. StringLigacao collects numbered
 * parts and a few options, then passes them through a ConnectionString to get its text.
 */
#include "platform/dataaccess/connectionstring.h"

#include "platform/dataaccess/apperror.h"

// Keys are unique regardless of case. A repeated key keeps its first place and spelling but takes
// the new value, so in parse the last one wins.
void ConnectionString::set(const QString& key, const QString& value)
{
    for (auto& item : m_items) {
        if (item.first.compare(key, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    }
    m_items.append({key, value});
}

QString ConnectionString::value(const QString& key) const
{
    for (const auto& item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0)
            return item.second;
    // isEmpty on the result does not tell an absent key from one with an empty value.
    return {};
}

QString ConnectionString::toString() const
{
    QString out;
    for (const auto& [key, value] : m_items) {
        if (!out.isEmpty())
            out += u';';
        // Outer blanks need braces too, since parse trims a plain value. Inside them '}' is
        // doubled: "a}b;c" is written as "{a}}b;c}".
        const bool brace = value.contains(u';') || value.contains(u'{') || value.contains(u'}')
                           || value.trimmed() != value;
        out += key + u'=';
        if (brace)
            out += u'{' + QString(value).replace(u'}', QStringLiteral("}}")) + u'}';
        else
            out += value;
    }
    return out;
}

ConnectionString ConnectionString::parse(const QString& text)
{
    ConnectionString cs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Captures i by reference, so the message gives the position reached when it is called,
    // counted from 1.
    auto fail = [&] {
        return AppError(AppError::InvalidArgument,
                        QStringLiteral("Texto de ligação inválido na posição %1.").arg(i + 1));
    };
    while (i < n) {
        while (i < n && (text[i] == u';' || text[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            throw fail();
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        QString value;
        // Braces count only directly after the '='; in "k= {a}" they are part of the value.
        if (i < n && text[i] == u'{') {
            ++i;
            for (;;) {
                if (i >= n)
                    throw fail();
                if (text[i] == u'}') {
                    // "}}" stands for one brace and reading goes on; a single '}' ends the value.
                    if (i + 1 < n && text[i + 1] == u'}') {
                        value += u'}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // Only blanks may stand between the closing brace and the next ';'.
            while (i < n && text[i] != u';') {
                if (!text[i].isSpace())
                    throw fail();
                ++i;
            }
        } else {
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, (end < 0 ? n : end) - i).trimmed();
            i = end < 0 ? n : end;
        }
        if (key.isEmpty())
            throw fail();
        cs.set(key, value);
    }
    return cs;
}

void StringLigacao::setPart(int part, const QString& value)
{
    if (part < 1 || part > 4)
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("Parte de ligação %1 inexistente.").arg(part));
    m_parts[part - 1] = value;
}

QString StringLigacao::connectionString() const
{
    ConnectionString cs;
    cs.set(ConnectionString::Provider, m_provider);
    cs.set(ConnectionString::Engine, m_parts[0]);
    cs.set(ConnectionString::Server, m_parts[1]);
    cs.set(ConnectionString::Database, m_parts[2]);
    cs.set(ConnectionString::User, m_parts[3]);
    cs.set(ConnectionString::NumericOption, QString::number(m_numericOption));
    // Left out when empty, so a reader of the text finds no key at all rather than an empty
    // choice.
    if (!m_encrypt.isEmpty())
        cs.set(ConnectionString::Encrypt, m_encrypt);
    if (!m_trustServerCertificate.isEmpty())
        cs.set(ConnectionString::TrustServerCertificate, m_trustServerCertificate);
    return cs.toString();
}

QString StringLigacao::forSqliteFile(const QString& path)
{
    StringLigacao s;
    s.setProvider(QStringLiteral("MSDataShape"));
    s.setNumericOption(1);
    s.setPart(1, QStringLiteral("sqlite"));
    s.setPart(2, QStringLiteral("(local)"));
    // May hold ';' or outer blanks, as toString adds the braces.
    s.setPart(3, path);
    s.setPart(4, QString());
    return s.connectionString();
}
