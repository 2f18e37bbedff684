/*
 * Turns stored values into the text of a cell. formatValue chooses the path by column type and
 * falls back to plain text when a value is not an amount. Numbers are rounded in integer
 * arithmetic, with no floating point, and then put together from the parts of the parsed pattern.
 * Dates are written by walking the pattern one run of equal letters at a time.
 */
#include "platform/grid/gridformat.h"

#include "platform/dataaccess/apperror.h"

namespace GridFormat {

namespace {

bool isNumberPatternChar(QChar c)
{
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

// The prefix and suffix are views into the caller's pattern, which must outlive this object.
struct NumberPattern
{
    QStringView prefix;
    QStringView suffix;
    bool grouping = false;
    int minWholeDigits = 0;
    int decimals = 0;    // digit places after the separator
    int minDecimals = 0; // places up to the last '0'
};

NumberPattern parseNumberPattern(QStringView pattern)
{
    NumberPattern p;
    // The ends are trimmed to the outermost pattern characters: "#,##0.00 kg" leaves " kg" as
    // suffix. A pattern without such characters becomes all prefix.
    qsizetype first = 0;
    while (first < pattern.size() && !isNumberPatternChar(pattern[first]))
        ++first;
    qsizetype last = pattern.size();
    while (last > first && !isNumberPatternChar(pattern[last - 1]))
        --last;
    p.prefix = pattern.first(first);
    p.suffix = pattern.sliced(last);
    bool afterPoint = false;
    for (qsizetype i = first; i < last; ++i) {
        const QChar c = pattern[i];
        if (c == u'.') {
            afterPoint = true;
        } else if (!afterPoint) {
            if (c == u',')
                p.grouping = true;
            else if (c == u'0')
                ++p.minWholeDigits;
        } else if (c == u'#' || c == u'0') {
            ++p.decimals;
            // The last '0' decides: ".#0" requires two places, while ".0#" has two places but
            // requires one.
            if (c == u'0')
                p.minDecimals = p.decimals;
        }
    }
    return p;
}

// The result fits in 64 bits up to n = 19; zero or less gives 1.
quint64 pow10(int n)
{
    quint64 v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

} // namespace

QString formatNumber(Currency value, QStringView pattern, const QLocale& locale)
{
    const NumberPattern p = parseNumberPattern(pattern);
    const qint64 raw = value.raw();
    const bool negative = raw < 0;
    // Magnitude without overflow for the most negative raw value.
    quint64 magnitude = negative ? quint64(-(raw + 1)) + 1 : quint64(raw);

    // Round to the pattern's decimals, halves away from zero.
    const int scaleDigits = 4;
    // The raw value counts ten-thousandths. For two decimals the divisor is 100, so 1.2350 is
    // (12350 + 50) / 100 = 124, shown as 1.24, and 1.2345 gives 123.
    quint64 scaled;
    if (p.decimals < scaleDigits) {
        const quint64 divisor = pow10(scaleDigits - p.decimals);
        scaled = (magnitude + divisor / 2) / divisor;
    } else {
        scaled = magnitude * pow10(p.decimals - scaleDigits);
    }
    const quint64 unit = pow10(p.decimals);
    const quint64 whole = scaled / unit;
    // The remainder loses its leading zeros as a number: for 1.05 it is 5 and must be padded to
    // "05".
    QString fraction = p.decimals > 0
                           ? QString::number(scaled % unit).rightJustified(p.decimals, u'0')
                           : QString();
    qsizetype keep = fraction.size();
    while (keep > p.minDecimals && fraction[keep - 1] == u'0')
        --keep;
    fraction.truncate(keep);

    // A zero whole part starts as no digits at all; only '0' places in the pattern bring them
    // back.
    QString digits = whole == 0 ? QString() : QString::number(whole);
    if (digits.size() < p.minWholeDigits)
        digits = digits.rightJustified(p.minWholeDigits, u'0');
    if (p.grouping && digits.size() > 3) {
        const QString separator = locale.groupSeparator();
        QString grouped;
        // The first group takes what is left over from threes: 1234567 has a lead of 1, so
        // separators go before positions 1 and 4.
        const qsizetype lead = digits.size() % 3;
        for (qsizetype i = 0; i < digits.size(); ++i) {
            if (i > 0 && (i - lead) % 3 == 0)
                grouped += separator;
            grouped += digits[i];
        }
        digits = grouped;
    }

    QString text;
    text += p.prefix;
    // Tested after rounding, so that -0.004 at two decimals does not appear as a negative zero.
    if (negative && scaled != 0)
        text += locale.negativeSign();
    text += digits;
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + fraction;
    text += p.suffix;
    return text;
}

QString formatDate(const QDateTime& value, QStringView pattern)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString text;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i].toLower();
        qsizetype run = 1;
        // Case is ignored within a run, so "Dd" is one two-letter day.
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        switch (c.unicode()) {
        case u'd':
            text += run >= 2 ? twoDigits(d.day()) : QString::number(d.day());
            break;
        case u'm':
            text += run >= 2 ? twoDigits(d.month()) : QString::number(d.month());
            break;
        case u'y':
            // Fewer than four letters give the year within its century: 2024 becomes 24.
            text += run >= 4 ? QString::number(d.year()).rightJustified(4, u'0')
                             : twoDigits(d.year() % 100);
            break;
        case u'h':
            text += run >= 2 ? twoDigits(t.hour()) : QString::number(t.hour());
            break;
        // Minutes have their own letter because 'm' is the month.
        case u'n':
            text += run >= 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            break;
        case u's':
            text += run >= 2 ? twoDigits(t.second()) : QString::number(t.second());
            break;
        default:
            // Copied from the pattern itself, not from the lowered character, to keep the case of
            // literal text.
            text += pattern.sliced(i, run);
            break;
        }
        i += run;
    }
    return text;
}

QString formatBoolean(bool value)
{
    return value ? QStringLiteral("Sim") : QStringLiteral("Não");
}

QString formatValue(const QVariant& value, GridColumnType type, QStringView pattern,
                    const QLocale& locale)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (type) {
    case GridColumnType::Currency: {
        Currency c;
        try {
            c = Currency::fromVariant(value);
        } catch (const AppError&) {
            return value.toString(); // not an amount: shown as it is
        }
        if (!pattern.isEmpty())
            return formatNumber(c, pattern, locale);
        // With four decimals written out, the trimming stops at the point and cannot reach the
        // whole part: 100.0000 ends as 100 and 12.5000 as 12.5.
        QString text = c.toString(4);
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        return text.replace(u'.', locale.decimalPoint());
    }
    case GridColumnType::Date: {
        // A value that cannot be read as a date becomes an invalid QDateTime, which formatDate
        // turns into an empty text.
        const QDateTime dt = value.toDateTime();
        if (!pattern.isEmpty())
            return formatDate(dt, pattern);
        // Midnight is taken to mean a date without a time.
        if (dt.isValid() && dt.time() != QTime(0, 0))
            return formatDate(dt, u"dd-mm-yyyy hh:nn:ss");
        return formatDate(dt, DatePattern);
    }
    case GridColumnType::Boolean:
        return formatBoolean(value.toBool());
    case GridColumnType::Text:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().toString();
    // The column type passed on is Date, so this call goes only one level deep.
    if (value.metaType().id() == QMetaType::QDateTime)
        return formatValue(value, GridColumnType::Date, {}, locale);
    return value.toString();
}

} // namespace GridFormat
