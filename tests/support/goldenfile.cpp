/*
 * Compares a text with its reference file, or rewrites that file in update mode. mismatch() drives
 * the rest: it puts the current text in stored form, reads the file and then either saves the
 * stored form or compares. The comparison is made on the unstored text, while the stored forms
 * serve the update and the error message. Both conversions find breaks through the one clause
 * list, so they must keep sharing it.
 */
#include "goldenfile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

namespace Golden {

namespace {

// Where a statement's clauses start: a line break goes before each.
const QList<QByteArray>& sqlClauses()
{
    // Matching is case-sensitive, hence both spellings of some words. Each entry begins with a
    // space, which stays in the text after the break.
    static const QList<QByteArray> clauses{
        " coalesce", " sum( Case", " from ", " FROM ",     " INNER JOIN ", " Left Outer Join ",
        " where ",   " WHERE ",    " and ",  " group by ", " Order by ",
    };
    return clauses;
}

bool clauseStartsAt(const QByteArray& text, qsizetype at)
{
    const QByteArrayView rest = QByteArrayView(text).sliced(at);
    for (const QByteArray& clause : sqlClauses())
        if (rest.startsWith(clause))
            return true;
    return false;
}

QString path(const QString& name)
{
    return QStringLiteral(TOVALUNE_GOLDEN_DIR "/") + name;
}

bool updating()
{
    return qEnvironmentVariable("TOVALUNE_UPDATE_GOLDEN") == QLatin1String("1");
}

QString describeLine(const QList<QByteArray>& lines, qsizetype index)
{
    return index < lines.size() ? QStringLiteral("«%1»").arg(QString::fromUtf8(lines[index]))
                                : QStringLiteral("(end of file)");
}

// The first line where the stored forms part, with both sides.
QString firstDifference(const QString& name, const QByteArray& expected, const QByteArray& actual)
{
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> got = actual.split('\n');
    qsizetype line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line])
        ++line;
    if (line == want.size() && line == got.size())
        return QStringLiteral("%1: the texts differ in their line breaks").arg(path(name));
    // The last arg() takes both lines in one call, so a percent sign and digit inside the expected
    // SQL is not filled in as a place marker.
    return QStringLiteral("%1 line %2 differs (TOVALUNE_UPDATE_GOLDEN=1 rewrites it)\n"
                          "   expected: %3\n   actual:   %4")
        .arg(path(name))
        .arg(line + 1)
        .arg(describeLine(want, line), describeLine(got, line));
}

} // namespace

QByteArray stored(const QByteArray& text, Layout layout)
{
    if (layout == Layout::AsIs)
        return text;
    QByteArray out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A clause at the very start gets no break. "Select a from b" is stored as "Select a", a
        // break, " from b" and the closing break.
        if (i > 0 && clauseStartsAt(text, i))
            out += '\n';
        out += text[i];
    }
    return out + '\n';
}

QByteArray unstored(const QByteArray& file, Layout layout)
{
    if (layout == Layout::AsIs)
        return file;
    // Only one closing break is dropped, and a file without one is accepted too.
    const qsizetype end = file.endsWith('\n') ? file.size() - 1 : file.size();
    QByteArray out;
    out.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        // A break with no clause after it belongs to the text and is kept.
        if (file[i] == '\n' && clauseStartsAt(file, i + 1))
            continue;
        out += file[i];
    }
    return out;
}

QString mismatch(const QString& name, const QByteArray& actual, Layout layout)
{
    const QByteArray actualStored = stored(actual, layout);
    QFile in(path(name));
    const bool present = in.open(QIODevice::ReadOnly);
    const QByteArray file = present ? in.readAll() : QByteArray();
    in.close();
    if (updating()) {
        // This compares stored bytes, so a file whose breaks are out of place is rewritten even if
        // its text matches.
        if (present && file == actualStored)
            return {};
        // QSaveFile replaces the old file only on commit(), so a failed write leaves it as it was.
        QSaveFile out(path(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(actualStored) != actualStored.size() ||
            !out.commit())
            return QStringLiteral("%1 could not be written: %2").arg(path(name), out.errorString());
        qInfo("rewrote %s", qPrintable(path(name)));
        return {};
    }
    if (!present)
        return QStringLiteral("%1 is missing (TOVALUNE_UPDATE_GOLDEN=1 writes it)").arg(path(name));
    if (unstored(file, layout) == actual)
        return {};
    return firstDifference(name, file, actualStored);
}

} // namespace Golden
