#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtNumeric>
#include <compare>
#include <cstdint>
#include <optional>

class AppError;

// Fixed-point amount with four decimals held in a 64-bit integer, so that sums
// are exact (a million 0.10s add up to 100000.0000, not 99999.9999...).
// The range is +-922337203685477.5807; the raw value INT64_MIN is reserved
// (recordsets mark a null amount with it). Every conversion and every sum
// checks the range: past it, AppError Overflow ("Capacidade excedida"),
// never a wrapped figure.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;
    static constexpr qint64 MaxRaw = INT64_MAX; // the smallest is -MaxRaw

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    static Currency fromUnits(qint64 whole);
    // Rounds to the nearest ten-thousandth, halves away from zero.
    static Currency fromDouble(double value);
    // A plain number: optional sign, digits with at most one '.', optional
    // exponent ("1.5E+2"), blanks around; read exactly, decimals past the
    // fourth rounded half away from zero. Anything else gives nullopt; a
    // number past the range throws Overflow.
    static std::optional<Currency> fromString(QStringView text);
    // Null gives 0; numbers, plain-number text and Currency convert; any
    // other value throws TypeMismatch, a number past the range Overflow.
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

    Currency operator-() const
    {
        if (m_raw == INT64_MIN)
            throwOverflow();
        return fromRaw(-m_raw);
    }
    Currency& operator+=(Currency o)
    {
        qint64 r;
        const bool overflowed = qAddOverflow(m_raw, o.m_raw, &r);
        m_raw = checked(overflowed, r);
        return *this;
    }
    Currency& operator-=(Currency o)
    {
        qint64 r;
        const bool overflowed = qSubOverflow(m_raw, o.m_raw, &r);
        m_raw = checked(overflowed, r);
        return *this;
    }
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    friend Currency operator*(Currency a, qint64 k)
    {
        qint64 r;
        const bool overflowed = qMulOverflow(a.m_raw, k, &r);
        return fromRaw(checked(overflowed, r));
    }
    friend constexpr auto operator<=>(Currency, Currency) = default;
    constexpr bool isZero() const { return m_raw == 0; }

    // The range error: "Capacidade excedida", naming what overflowed when
    // given ("V30 do fornecedor \"A01\""), and the range.
    static AppError overflowError(const QString& what = QString());

private:
    [[noreturn]] static void throwOverflow();
    static qint64 checked(bool overflowed, qint64 raw)
    {
        if (overflowed || raw == INT64_MIN)
            throwOverflow();
        return raw;
    }

    qint64 m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
