#pragma once

#include "platform/dataaccess/currency.h"
#include "platform/grid/gridcontent.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QVariant>

// Display formats of grid cells: the one place where amounts and dates are
// turned into the text the user sees, on screen, on paper and in exports.
namespace GridFormat {

// Amounts: digit grouping, exactly two decimals, and no digit before the
// decimal separator when the whole part is 0 (0.5 -> ".50").
inline const QString AmountPattern = QStringLiteral("###,###.#0");
// Counts (of rows, of documents): grouped as amounts are, no decimals.
inline const QString CountPattern = QStringLiteral("###,##0");
// Dates: two-digit day, two-digit month, four-digit year (05-03-2024).
inline const QString DatePattern = QStringLiteral("dd-mm-yyyy");

// Number pattern: '#' an optional digit, '0' a digit always shown, ',' in the
// whole part turns on digit grouping, '.' the decimal separator. Every digit
// place after the '.' up to the last '0' is always shown; '#' places after it
// are dropped when zero. Rounding is half away from zero. Text before the
// first and after the last pattern character is copied as it is.
// The separators and the minus sign come from the locale (the program's
// default locale, QLocale(), unless given).
QString formatNumber(Currency value, QStringView pattern, const QLocale& locale = QLocale());

// Date pattern, letters in either case: d, dd (day), m, mm (month), yy, yyyy
// (year), h, hh (hour), n, nn (minute), s, ss (second); anything else is
// copied. An invalid date gives an empty text.
QString formatDate(const QDateTime& value, QStringView pattern);

// The two formats above, as every caller should use them.
inline QString formatAmount(Currency value, const QLocale& locale = QLocale())
{
    return formatNumber(value, AmountPattern, locale);
}
inline QString formatCount(qint64 value, const QLocale& locale = QLocale())
{
    return formatNumber(Currency::fromUnits(value), CountPattern, locale);
}
inline QString formatDate(const QDateTime& value)
{
    return formatDate(value, DatePattern);
}

// Text of a boolean cell where no tick box is drawn.
QString formatBoolean(bool value);

// A cell as the grid shows it: the stored value read as the column's type,
// then the column's format. Null gives an empty text. Without a format a
// currency shows its plain decimal text (locale separator, no grouping,
// trailing zeros dropped) and a date shows "dd-mm-yyyy", with the time after
// it when there is one.
QString formatValue(const QVariant& value, GridColumnType type, QStringView pattern,
                    const QLocale& locale = QLocale());

} // namespace GridFormat
