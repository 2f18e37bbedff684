/*
 * Checks the exact text that amounts, counts, dates and typed cell values are shown as. Each slot
 * ending in _data fills the table for the slot of the same name, which builds the value, passes it
 * through a GridFormat function and compares the result whole. Amounts are integers counting
 * ten-thousandths, so many rows sit where rounding to two decimals changes the cents, the number
 * of digits or the sign. The number functions are given their locale, which keeps the results
 * independent of the machine's settings.
 */
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridformat.h"

#include <QTest>
#include <limits>

// The amount and date formats every part of the program shows values with.
class TestGridFormat : public QObject
{
    Q_OBJECT

private slots:
    void amount_data();
    void amount();
    void mostNegativeAmount();
    void otherNumberPatterns_data();
    void otherNumberPatterns();
    void count();
    void date_data();
    void date();
    void valueByColumnType_data();
    void valueByColumnType();
};

// Two fixed locales with different separators: comma and point for the first, no-break space and
// comma for the second.
static const QLocale EnUs(QLocale::English, QLocale::UnitedStates);
static const QLocale PtPt(QLocale::Portuguese, QLocale::Portugal);

void TestGridFormat::amount_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("value"); // four-decimal currency text
    QTest::addColumn<QString>("expected");

    // The amount pattern asks for no digit before the decimal separator, so a whole part of zero
    // is left out.
    QTest::newRow("en zero") << EnUs << "0"
                             << ".00";
    QTest::newRow("en half") << EnUs << "0.5"
                             << ".50";
    QTest::newRow("en minus half") << EnUs << "-0.5"
                                   << "-.50";
    QTest::newRow("en thousands") << EnUs << "1234.5"
                                  << "1,234.50";
    QTest::newRow("en minus thousands") << EnUs << "-1234.5"
                                        << "-1,234.50";
    QTest::newRow("en millions") << EnUs << "1234567.891"
                                 << "1,234,567.89";
    QTest::newRow("en three digits") << EnUs << "999.99"
                                     << "999.99";
    QTest::newRow("en exactly thousand") << EnUs << "1000"
                                         << "1,000.00";
    QTest::newRow("en one") << EnUs << "1"
                            << "1.00";
    // Half a cent rounds away from zero, both signs.
    QTest::newRow("en half cent up") << EnUs << "0.005"
                                     << ".01";
    // -0.005 is -50 ten-thousandths, exactly half a cent, and goes to -.01. Rounding towards
    // positive infinity would give .00.
    QTest::newRow("en half cent down") << EnUs << "-0.005"
                                       << "-.01";
    // 49 ten-thousandths, one short of the half cent, so it rounds down to nothing.
    QTest::newRow("en below half cent") << EnUs << "0.0049"
                                        << ".00";
    // A negative amount that rounds to nothing shows no minus sign.
    QTest::newRow("en tiny negative") << EnUs << "-0.0049"
                                      << ".00";
    // Rounding must come before grouping: 999.995 becomes 1000.00, which only then has a fourth
    // digit and needs a separator.
    QTest::newRow("en carry into thousands") << EnUs << "999.995"
                                             << "1,000.00";
    // The whole part is zero until the rounding carries into it, so whether to leave it out can
    // only be decided afterwards.
    QTest::newRow("en carry into whole") << EnUs << "0.995"
                                         << "1.00";
    // The largest amount, 2^63 - 1 ten-thousandths. Adding half a cent before dividing would
    // overflow 64 bits.
    QTest::newRow("en large") << EnUs << "922337203685477.5807"
                              << "922,337,203,685,477.58";
    QTest::newRow("en large negative") << EnUs << "-922337203685477.5807"
                                       << "-922,337,203,685,477.58";

    // Built from its code because in the source it would look just like an ordinary space.
    const QString nbsp(QChar(0x00A0));
    QTest::newRow("pt zero") << PtPt << "0"
                             << ",00";
    QTest::newRow("pt half") << PtPt << "0.5"
                             << ",50";
    QTest::newRow("pt minus half") << PtPt << "-0.5"
                                   << "-,50";
    // The pattern groups every three digits, with the locale's separator.
    QTest::newRow("pt thousands") << PtPt << "1234.5"
                                  << "1" + nbsp + "234,50";
    // Sign, two group separators and the decimal comma together; .891 rounds to 89 cents.
    QTest::newRow("pt millions") << PtPt << "-1234567.891"
                                 << "-1" + nbsp + "234" + nbsp + "567,89";
}

void TestGridFormat::amount()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const auto c = Currency::fromString(value);
    QVERIFY(c);
    QCOMPARE(GridFormat::formatAmount(*c, locale), expected);
    // The same value by the general route: formatAmount and formatNumber with AmountPattern must
    // not drift apart.
    QCOMPARE(GridFormat::formatNumber(*c, GridFormat::AmountPattern, locale), expected);
}

void TestGridFormat::mostNegativeAmount()
{
    // The lowest raw value, -922337203685477.5808, has no positive counterpart in 64 bits. Code
    // that drops the sign by negating the number would overflow here, though it passes the row one
    // unit above.
    QCOMPARE(GridFormat::formatAmount(Currency::fromRaw(std::numeric_limits<qint64>::min()), EnUs),
             QStringLiteral("-922,337,203,685,477.58"));
}

void TestGridFormat::otherNumberPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // A 0 in the pattern forces a digit where # leaves a zero out: 0.50 here, against .50 with the
    // amount pattern.
    QTest::newRow("leading zero") << "#,##0.00"
                                  << "0.5"
                                  << "0.50";
    QTest::newRow("optional decimals dropped") << "0.##"
                                               << "1.5"
                                               << "1.5";
    // With no decimals left, the separator goes too: "2", not "2.".
    QTest::newRow("optional decimals all zero") << "0.##"
                                                << "2"
                                                << "2";
    // The half rounds away from zero here as well, at the units: 1234.5 gives 1,235.
    QTest::newRow("no decimals rounds") << "#,##0"
                                        << "1234.5"
                                        << "1,235";
    QTest::newRow("no grouping") << "0.00"
                                 << "1234.5"
                                 << "1234.50";
    // 3.25 gives 3.3, where rounding halves to even would give 3.2. What follows the digits in the
    // pattern, space included, is copied as it is.
    QTest::newRow("literal suffix") << "0.0 €"
                                    << "3.25"
                                    << "3.3 €";
    // Only four decimals are stored, so the last two places are filled with zeros.
    QTest::newRow("more decimals than stored") << "0.000000"
                                               << "1.2345"
                                               << "1.234500";
}

void TestGridFormat::otherNumberPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // The parsed value is used without a check, so every row added to the table needs a text that
    // Currency::fromString accepts.
    QCOMPARE(GridFormat::formatNumber(*Currency::fromString(value), pattern, EnUs), expected);
}

// Counts are grouped as amounts are, also where the locale itself would leave
// the highest group of four digits whole.
void TestGridFormat::count()
{
    const QLocale pt(QLocale::Portuguese, QLocale::Portugal);
    const QString space = pt.groupSeparator();
    QCOMPARE(GridFormat::formatCount(1422336, pt), QStringList({"1", "422", "336"}).join(space));
    // With the separators taken out, the amount reads 1422336,00; chopping the comma and two
    // decimals must leave the digits of the count.
    QCOMPARE(GridFormat::formatCount(1422336, pt).remove(space),
             GridFormat::formatAmount(Currency::fromUnits(1422336), pt).remove(space).chopped(3));
    // A count of zero keeps its digit, unlike the whole part of an amount.
    QCOMPARE(GridFormat::formatCount(0, pt), QStringLiteral("0"));
    QCOMPARE(GridFormat::formatCount(999, pt), QStringLiteral("999"));
}

void TestGridFormat::date_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    QTest::newRow("day and month padded")
        << naiveDateTime(QDate(2024, 3, 5)) << GridFormat::DatePattern << "05-03-2024";
    // Two seconds before the year's end: the time must neither show nor round the date up to the
    // next day.
    QTest::newRow("time ignored") << naiveDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))
                                  << GridFormat::DatePattern << "31-12-1999";
    // A date that isn't valid gives an empty text, as a null amount does in the table further
    // down.
    QTest::newRow("invalid is empty") << QDateTime() << GridFormat::DatePattern << "";
    // Letter case doesn't matter in these patterns, so MM and mm can't be told apart and minutes
    // have their own letters, nn.
    QTest::newRow("upper case and time")
        << naiveDateTime(QDate(2024, 1, 9), QTime(7, 5, 3)) << "DD/MM/YY hh:nn:ss"
        << "09/01/24 07:05:03";
    // Single letters don't pad. The small m means the month here, while in Qt's own date formats
    // it means minutes, so a pattern can't be handed to Qt unchanged.
    QTest::newRow("unpadded") << naiveDateTime(QDate(2024, 1, 9)) << "d-m-yyyy"
                              << "9-1-2024";
}

void TestGridFormat::date()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(GridFormat::formatDate(value, pattern), expected);
}

void TestGridFormat::valueByColumnType_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<GridColumnType>("type");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    const QVariant amount = QVariant::fromValue(Currency::fromRaw(12345000)); // 1234.5
    // Null stays empty, so that it can be told from an amount of zero, which shows as .00.
    QTest::newRow("null amount") << QVariant() << GridColumnType::Currency
                                 << GridFormat::AmountPattern << "";
    QTest::newRow("amount formatted")
        << amount << GridColumnType::Currency << GridFormat::AmountPattern << "1,234.50";
    // Without a pattern the amount has no grouping and no filled-up decimals: 1234.5, and 7 for a
    // whole amount.
    QTest::newRow("amount without format") << amount << GridColumnType::Currency << ""
                                           << "1234.5";
    QTest::newRow("whole amount without format")
        << QVariant::fromValue(Currency::fromUnits(7)) << GridColumnType::Currency << ""
        << "7";
    // A Currency column also takes a plain number, which is formatted like any other amount.
    QTest::newRow("amount from a number")
        << QVariant(0.5) << GridColumnType::Currency << GridFormat::AmountPattern << ".50";
    QTest::newRow("date formatted")
        << QVariant(naiveDateTime(QDate(2024, 3, 5))) << GridColumnType::Date
        << GridFormat::DatePattern << "05-03-2024";
    // Without a pattern a date that has a time shows it, down to the seconds.
    QTest::newRow("date without format, with time")
        << QVariant(naiveDateTime(QDate(2024, 3, 5), QTime(10, 30))) << GridColumnType::Date << ""
        << "05-03-2024 10:30:00";
    // Text passes through untouched, outer spaces included.
    QTest::newRow("text kept") << QVariant(QStringLiteral(" A/b ")) << GridColumnType::Text << ""
                               << " A/b ";
    // The word is Portuguese although the slot passes the English locale, so it doesn't depend on
    // the locale.
    QTest::newRow("boolean") << QVariant(true) << GridColumnType::Boolean << ""
                             << "Sim";
}

void TestGridFormat::valueByColumnType()
{
    QFETCH(QVariant, value);
    QFETCH(GridColumnType, type);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // The column type, not the type held in the variant, selects the format. The locale is the
    // same for all rows, so expected amounts need English separators.
    QCOMPARE(GridFormat::formatValue(value, type, pattern, EnUs), expected);
}

QTEST_GUILESS_MAIN(TestGridFormat)
#include "test_gridformat.moc"
