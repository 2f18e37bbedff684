#include "platform/dataaccess/currency.h"

#include <cmath>
#include <cstring>

Currency Currency::fromDouble(double value)
{
    return fromRaw(qint64(std::llround(value * double(Scale))));
}

std::optional<Currency> Currency::fromString(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    qint64 whole = 0;
    qint64 fraction = 0;
    int fractionDigits = 0;
    bool anyDigit = false;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!c.isDigit())
            return std::nullopt;
        anyDigit = true;
        const int digit = c.digitValue();
        if (inFraction) {
            if (fractionDigits == 4) {
                // A fifth decimal rounds; the rest are ignored.
                if (digit >= 5)
                    ++fraction;
                for (++i; i < text.size(); ++i)
                    if (!text[i].isDigit())
                        return std::nullopt;
                break;
            }
            fraction = fraction * 10 + digit;
            ++fractionDigits;
        } else {
            if (whole > (INT64_MAX / Scale) / 10)
                return std::nullopt;
            whole = whole * 10 + digit;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    for (; fractionDigits < 4; ++fractionDigits)
        fraction *= 10;
    // INT64_MIN stays out of range: recordsets use it as their null marker.
    if (whole > (INT64_MAX - fraction) / Scale)
        return std::nullopt;
    const qint64 raw = whole * Scale + fraction;
    return fromRaw(negative ? -raw : raw);
}

Currency Currency::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return fromUnits(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        if (auto c = fromString(value.toString()))
            return *c;
        return {};
    default:
        if (value.metaType() == QMetaType::fromType<Currency>())
            return value.value<Currency>();
        return fromDouble(value.toDouble());
    }
}

int Currency::toChars(char* out, int decimals) const
{
    decimals = qBound(0, decimals, 4);
    if (m_raw == 0) {
        // Most amounts of a report are 0.
        std::memcpy(out, "0.0000", 6);
        return decimals == 0 ? 1 : decimals + 2;
    }
    static constexpr quint64 Powers[5] = {1, 10, 100, 1000, 10000};
    const quint64 divisor = Powers[4 - decimals];
    const bool negative = m_raw < 0;
    // Work on the magnitude as unsigned so that INT64_MIN does not overflow.
    quint64 magnitude = negative ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    magnitude = (magnitude + divisor / 2) / divisor;
    // A value that rounds to zero shows no sign.
    int length = 0;
    if (negative && magnitude != 0)
        out[length++] = '-';
    // Digits from the last one backwards, the decimals first.
    char digits[MaxChars];
    int n = 0;
    for (int d = 0; d < decimals; ++d, magnitude /= 10)
        digits[n++] = char('0' + magnitude % 10);
    if (decimals > 0)
        digits[n++] = '.';
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0)
        out[length++] = digits[--n];
    return length;
}

QString Currency::toString(int decimals) const
{
    char text[MaxChars];
    return QString::fromLatin1(text, toChars(text, decimals));
}
