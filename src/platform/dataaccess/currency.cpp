#include "platform/dataaccess/currency.h"

#include <cmath>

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

QString Currency::toString(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    qint64 divisor = 1;
    for (int d = decimals; d < 4; ++d)
        divisor *= 10;
    const bool negative = m_raw < 0;
    // Work on the magnitude as unsigned so that INT64_MIN does not overflow.
    quint64 magnitude = negative ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    magnitude = (magnitude + quint64(divisor) / 2) / quint64(divisor);
    quint64 scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    const quint64 whole = magnitude / scale;
    const quint64 fraction = magnitude % scale;
    QString out;
    if (negative && magnitude != 0)
        out += u'-';
    out += QString::number(whole);
    if (decimals > 0)
        out += u'.' + QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    return out;
}
