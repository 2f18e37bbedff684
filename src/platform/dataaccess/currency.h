#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

// Fixed-point amount with four decimals held in a 64-bit integer, so that sums
// are exact (a million 0.10s add up to 100000.0000, not 99999.9999...).
// The range is +-922337203685477.5807; the raw value INT64_MIN is reserved
// (recordsets mark a null amount with it).
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    static constexpr Currency fromUnits(qint64 whole) { return fromRaw(whole * Scale); }
    // Rounds to the nearest ten-thousandth, halves away from zero.
    static Currency fromDouble(double value);
    // Decimal text with an optional sign and at most four decimals after a '.';
    // anything else gives nullopt.
    static std::optional<Currency> fromString(QStringView text);
    // Null or invalid gives 0; numbers, decimal text and Currency convert.
    static Currency fromVariant(const QVariant& value);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    // Plain decimal text with a '.' and the given number of decimals (0 to 4),
    // rounded half away from zero: 1234.5 -> "1234.5000".
    QString toString(int decimals = 4) const;
    // The same text in ASCII, written to out without allocating; out holds at
    // least MaxChars. Returns the number of characters written.
    static constexpr int MaxChars = 24;
    int toChars(char* out, int decimals = 4) const;

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency& operator+=(Currency o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    constexpr Currency& operator-=(Currency o)
    {
        m_raw -= o.m_raw;
        return *this;
    }
    friend constexpr Currency operator+(Currency a, Currency b) { return a += b; }
    friend constexpr Currency operator-(Currency a, Currency b) { return a -= b; }
    friend constexpr Currency operator*(Currency a, qint64 k) { return fromRaw(a.m_raw * k); }
    friend constexpr auto operator<=>(Currency, Currency) = default;
    constexpr bool isZero() const { return m_raw == 0; }

private:
    qint64 m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
