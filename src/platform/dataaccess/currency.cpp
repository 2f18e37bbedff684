#include "platform/dataaccess/currency.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"

#include <QVarLengthArray>
#include <cmath>
#include <cstring>

namespace {

// More significant digits than this cannot change a value that fits: past
// 10^15 it overflows, and 40 digits then reach far below the fifth decimal,
// the only one that rounds.
constexpr qsizetype MaxSignificantDigits = 40;
// An exponent this large already puts any non-zero value out of range (or
// rounds it to 0); larger ones are held at it.
constexpr int MaxExponent = 100000;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

AppError notANumber(const QString& shown)
{
    return AppError(AppError::TypeMismatch,
                    QStringLiteral("Tipo de dados incompatível: %1 não é um número.").arg(shown));
}

// A decimal without its sign: significant * 10^exponent, significant without
// leading zeros.
struct Decimal
{
    QVarLengthArray<char, MaxSignificantDigits> significant;
    qint64 exponent = 0;
};

// Steps over an optional sign; true when it is a minus.
bool readSign(QStringView text, qsizetype& i)
{
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        return text[i++] == u'-';
    return false;
}

// Reads digits with at most one point; false when there is no digit.
bool readDigits(QStringView text, qsizetype& i, Decimal& decimal)
{
    bool anyDigit = false;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!isAsciiDigit(c))
            break;
        anyDigit = true;
        const char digit = char(c.unicode());
        if (decimal.significant.isEmpty() && digit == '0') {
            if (inFraction)
                --decimal.exponent;
            continue;
        }
        if (decimal.significant.size() < MaxSignificantDigits) {
            decimal.significant.append(digit);
            if (inFraction)
                --decimal.exponent;
        } else if (!inFraction) {
            ++decimal.exponent; // a whole digit too many: its place still counts
        }
    }
    return anyDigit;
}

// Adds an optional "e[sign]digits" to exponent; false when the e has no digits.
bool readExponent(QStringView text, qsizetype& i, qint64& exponent)
{
    const qsizetype n = text.size();
    if (i >= n || (text[i] != u'e' && text[i] != u'E'))
        return true;
    ++i;
    const bool negative = readSign(text, i);
    if (i >= n || !isAsciiDigit(text[i]))
        return false;
    int e = 0;
    for (; i < n && isAsciiDigit(text[i]); ++i)
        e = std::min(MaxExponent, e * 10 + (text[i].unicode() - u'0'));
    exponent += negative ? -e : e;
    return true;
}

// The non-zero decimal in ten-thousandths, the fifth decimal rounding half
// up; nothing when it cannot fit in 19 digits.
std::optional<quint64> tenThousandths(const Decimal& decimal)
{
    // significant * 10^shift.
    const qint64 shift = decimal.exponent + 4;
    const auto& significant = decimal.significant;
    const qsizetype length = significant.size();
    // At least 10^(length - 1 + shift): from 10^19 on it cannot fit.
    if (length - 1 + shift >= 19)
        return std::nullopt;
    quint64 raw = 0;
    if (shift >= 0) {
        for (char d : significant)
            raw = raw * 10 + quint64(d - '0');
        for (qint64 k = 0; k < shift; ++k)
            raw *= 10;
    } else {
        const qint64 kept = length + shift; // digits left of the rounding one
        for (qint64 k = 0; k < kept; ++k)
            raw = raw * 10 + quint64(significant[k] - '0');
        const char rounding = kept >= 0 ? significant[kept] : '0';
        if (rounding >= '5')
            ++raw;
    }
    return raw;
}

} // namespace

void Currency::throwOverflow()
{
    throw overflowError();
}

AppError Currency::overflowError(const QString& what)
{
    const QString range = QStringLiteral("o valor sai do intervalo de ±922337203685477.5807");
    return AppError(AppError::Overflow,
                    what.isEmpty()
                        ? QStringLiteral("Capacidade excedida: %1.").arg(range)
                        : QStringLiteral("Capacidade excedida (%1): %2.").arg(what, range));
}

Currency Currency::fromUnits(qint64 whole)
{
    qint64 r;
    const bool overflowed = qMulOverflow(whole, Scale, &r);
    return fromRaw(checked(overflowed, r));
}

Currency Currency::fromDouble(double value)
{
    if (std::isnan(value))
        throw notANumber(QStringLiteral("NaN"));
    const double scaled = std::round(value * double(Scale));
    // 2^63 is exactly representable; every double below it converts.
    if (!(std::fabs(scaled) < 9223372036854775808.0))
        throwOverflow();
    return fromRaw(checked(false, qint64(scaled)));
}

std::optional<Currency> Currency::fromString(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    const bool negative = readSign(text, i);
    Decimal decimal;
    if (!readDigits(text, i, decimal) || !readExponent(text, i, decimal.exponent) ||
        i != text.size())
        return std::nullopt;
    if (decimal.significant.isEmpty())
        return Currency();
    const std::optional<quint64> raw = tenThousandths(decimal);
    if (!raw || *raw > quint64(MaxRaw))
        throwOverflow();
    const qint64 value = qint64(*raw);
    return fromRaw(negative ? -value : value);
}

Currency Currency::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return fromUnits(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(INT64_MAX))
            throwOverflow();
        return fromUnits(qint64(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        if (auto c = fromString(text))
            return *c;
        throw notANumber(MessageText::quoted(text));
    }
    default:
        if (value.metaType() == QMetaType::fromType<Currency>())
            return value.value<Currency>();
        throw notANumber(MessageText::quoted(value.toString()));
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
