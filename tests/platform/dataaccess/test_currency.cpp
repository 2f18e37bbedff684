/*
 * Pins down the fixed-point amount type, a 64-bit count of ten-thousandths, at its edges: reading
 * text, arithmetic, writing text and conversion from QVariant. Most tests are tables whose rows
 * give an input and the raw count or text expected. Failures are part of the contract: a value
 * past the range raises AppError number 6, a variant that is no amount raises number 13, and a
 * text that is no number gives an empty optional from fromString. The arithmetic table keeps its
 * operations in a member, because the data rows carry only an index into it.
 */
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/currency.h"

#include <QDate>
#include <QTest>
#include <functional>
#include <limits>
#include <vector>

// Outcome of reading a text: a value, not a number at all, or a number past
// the range (which must be an error, never a wrapped figure).
enum Outcome
{
    // The data rows store these as int, which saves registering the enum with Qt's meta-type
    // system.
    Valid,
    NotANumber,
    Overflow
};

class TestCurrency : public QObject
{
    Q_OBJECT
private slots:
    void sumsAreExact()
    {
        // A million 0.10s: binary floating point drifts, the fixed point does not.
        Currency sum;
        // The double runs alongside as a control. Its final check shows that this sum really is
        // one that binary floating point gets wrong, while 1000 raw units times a million make
        // exactly 100000.0000.
        double floating = 0;
        for (int i = 0; i < 1000000; ++i) {
            sum += Currency::fromString(u"0.10").value();
            floating += 0.10;
        }
        QCOMPARE(sum.toString(), QStringLiteral("100000.0000"));
        QCOMPARE(sum, Currency::fromUnits(100000));
        QVERIFY(floating != 100000.0);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("integer") << "12" << int(Valid) << qint64(120000);
        QTest::newRow("decimals") << "1234.5" << int(Valid) << qint64(12345000);
        QTest::newRow("negative") << "-0.0001" << int(Valid) << qint64(-1);
        QTest::newRow("plus sign") << "+3" << int(Valid) << qint64(30000);
        QTest::newRow("no whole part") << ".5" << int(Valid) << qint64(5000);
        QTest::newRow("no decimals after the point") << "5." << int(Valid) << qint64(50000);
        // Half of the last unit rounds up to 1. The two rows after it show that anything less
        // gives 0 and that a negative half moves away from zero to -1.
        QTest::newRow("fifth decimal rounds") << "0.00005" << int(Valid) << qint64(1);
        QTest::newRow("below half") << "0.0000499999" << int(Valid) << qint64(0);
        QTest::newRow("negative half away") << "-0.00005" << int(Valid) << qint64(-1);
        QTest::newRow("blank around") << " 7.25 " << int(Valid) << qint64(72500);
        // Leading zeros must not count towards the range, however many there are.
        QTest::newRow("leading zeros")
            << "000000000000000000000012.5" << int(Valid) << qint64(125000);
        QTest::newRow("many decimals")
            << "1.000000000000000000000000000000000000000000049" << int(Valid) << qint64(10000);
        QTest::newRow("exponent") << "1.5E+2" << int(Valid) << qint64(1500000);
        QTest::newRow("lower-case exponent") << "1.5e2" << int(Valid) << qint64(1500000);
        // 6e14 units are 6e18 raw, still below the limit of about 9.22e18.
        QTest::newRow("float text of SQLite")
            << "6.0e+14" << int(Valid) << qint64(6000000000000000000);
        // -1234.56789 is -12345678.9 raw, which rounds to -12345679. Rounding therefore has to
        // come after the exponent is applied.
        QTest::newRow("negative exponent") << "-1.23456789E+3" << int(Valid) << qint64(-12345679);
        QTest::newRow("exponent below the decimals") << "5E-5" << int(Valid) << qint64(1);
        QTest::newRow("exponent far below") << "1E-400" << int(Valid) << qint64(0);
        // The digits are zero, so the exponent must neither overflow nor cost time by being
        // applied step by step.
        QTest::newRow("zero with a huge exponent") << "0E+999999999" << int(Valid) << qint64(0);
        QTest::newRow("exponent to the last decimal")
            << "9.223372036854775807E+14" << int(Valid) << qint64(INT64_MAX);
        // For the refused texts the raw column is only a filler and is not compared.
        QTest::newRow("empty") << "" << int(NotANumber) << qint64(0);
        QTest::newRow("letters") << "12a" << int(NotANumber) << qint64(0);
        QTest::newRow("word") << "abc" << int(NotANumber) << qint64(0);
        QTest::newRow("decimal comma") << "12,50" << int(NotANumber) << qint64(0);
        QTest::newRow("two points") << "1.2.3" << int(NotANumber) << qint64(0);
        QTest::newRow("sign only") << "-" << int(NotANumber) << qint64(0);
        QTest::newRow("two signs") << "--1" << int(NotANumber) << qint64(0);
        QTest::newRow("blank inside") << "1 2" << int(NotANumber) << qint64(0);
        QTest::newRow("point only") << "." << int(NotANumber) << qint64(0);
        QTest::newRow("exponent without digits") << "1e+" << int(NotANumber) << qint64(0);
        QTest::newRow("exponent only") << "e5" << int(NotANumber) << qint64(0);
        QTest::newRow("hexadecimal") << "0x10" << int(NotANumber) << qint64(0);
        QTest::newRow("infinity") << "inf" << int(NotANumber) << qint64(0);
        QTest::newRow("not a number") << "NaN" << int(NotANumber) << qint64(0);
        // This is the Arabic-Indic digit three. Unicode classes it as a digit, so the parser has
        // to test for 0 to 9 itself.
        QTest::newRow("other digits")
            << QString::fromUtf8("\u0663") << int(NotANumber) << qint64(0);
        QTest::newRow("largest") << "922337203685477.5807" << int(Valid) << qint64(INT64_MAX);
        // The range is symmetric: the smallest amount is -INT64_MAX, because INT64_MIN is kept as
        // the null marker and reading it is an overflow.
        QTest::newRow("smallest") << "-922337203685477.5807" << int(Valid) << qint64(-INT64_MAX);
        QTest::newRow("too large") << "922337203685477.5808" << int(Overflow) << qint64(0);
        QTest::newRow("reserved null marker")
            << "-922337203685477.5808" << int(Overflow) << qint64(0);
        // It fits until rounded: 5807.5 in the last places becomes 5808, one past the largest. The
        // range check must therefore follow the rounding.
        QTest::newRow("rounds past the range")
            << "922337203685477.58075" << int(Overflow) << qint64(0);
        QTest::newRow("far too large") << "-99999999999999999999" << int(Overflow) << qint64(0);
        // 1e15 units would be 1e19 raw, more than 64 signed bits can hold.
        QTest::newRow("one document of 1e15") << "1000000000000000" << int(Overflow) << qint64(0);
        QTest::newRow("1e15 as float text") << "1.0e+15" << int(Overflow) << qint64(0);
        QTest::newRow("huge exponent") << "1E+400" << int(Overflow) << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, outcome);
        QFETCH(qint64, raw);
        try {
            const auto c = Currency::fromString(text);
            // Reaching this line without an exception can only mean a value or no number, so a row
            // that expects Overflow fails here too.
            QCOMPARE(c.has_value() ? int(Valid) : int(NotANumber), outcome);
            if (c)
                QCOMPARE(c->raw(), raw);
        } catch (const AppError& e) {
            QCOMPARE(int(Overflow), outcome);
            QCOMPARE(e.number(), 6);
            QVERIFY2(e.description().startsWith(QStringLiteral("Capacidade excedida")),
                     qPrintable(e.description()));
        }
    }

    // Every operation past the range is the overflow error, never a wrapped value.
    void arithmeticChecksTheRange_data()
    {
        QTest::addColumn<int>("operation");
        const Currency max = Currency::fromRaw(INT64_MAX);
        const Currency min = Currency::fromRaw(-INT64_MAX);
        // The lambdas capture max and min by value, since these locals are gone by the time the
        // test runs them.
        m_operations = {
            [=] { return max + Currency::fromRaw(1); },
            [=] { return min - Currency::fromRaw(1); },
            [=] { return min + Currency::fromRaw(-1); },
            [] {
                // Each operand fits with 6e18 raw, but the sum of 1.2e19 does not.
                return Currency::fromUnits(600000000000000) + Currency::fromUnits(600000000000000);
            },
            [] { return Currency::fromUnits(1000000000000000); },
            [] { return Currency::fromUnits(-1000000000000000); },
            [] { return Currency::fromDouble(1e15); },
            [] { return Currency::fromDouble(-1e300); },
            [] { return Currency::fromDouble(std::numeric_limits<double>::infinity()); },
            [] { return Currency::fromRaw(INT64_MIN) * 1; },
            [=] { return max * 2; },
            [=] { return min * -2; },
            [] { return -Currency::fromRaw(INT64_MIN); },
            [] { return Currency::fromVariant(QVariant(qulonglong(UINT64_MAX))); },
            [] { return Currency::fromVariant(QVariant(qlonglong(INT64_MAX))); },
            [] { return Currency::fromVariant(QVariant(1e15)); },
        };
        // Matched to m_operations by position. A new operation needs its name at the same index,
        // as the loop below runs over the operations and would read past a shorter list.
        const char* const names[] = {
            "max + 0.0001",      "min - 0.0001",        "min + -0.0001",   "two of 6e14",
            "units 1e15",        "units -1e15",         "double 1e15",     "double -1e300",
            "infinity",          "null marker times 1", "max times 2",     "min times -2",
            "minus null marker", "unsigned 2^64-1",     "int64 max units", "variant double 1e15"};
        for (int i = 0; i < int(m_operations.size()); ++i)
            QTest::newRow(names[i]) << i;
    }
    void arithmeticChecksTheRange()
    {
        QFETCH(int, operation);
        try {
            // Qt Test fills the table on the same object just before running its rows, so the
            // index is valid here.
            const Currency c = m_operations[size_t(operation)]();
            QFAIL(qPrintable(QStringLiteral("no error, got %1").arg(c.toString())));
        } catch (const AppError& e) {
            QCOMPARE(e.number(), 6);
            QVERIFY(e.description().startsWith(QStringLiteral("Capacidade excedida")));
        }
    }

    void edgesOfTheRangeStillAdd()
    {
        const Currency max = Currency::fromRaw(INT64_MAX);
        // The subtraction comes first, so the intermediate result stays in range and the sum ends
        // exactly on the maximum.
        QCOMPARE((max - Currency::fromRaw(1) + Currency::fromRaw(1)).raw(), INT64_MAX);
        QCOMPARE((-max).raw(), -INT64_MAX);
        // 922337203685477 units are 9223372036854770000 raw, and 5807 more give INT64_MAX.
        QCOMPARE((Currency::fromUnits(922337203685477) + Currency::fromRaw(5807)).raw(), INT64_MAX);
        QCOMPARE(Currency::fromDouble(-900000000000000.0).raw(), qint64(-9000000000000000000));
        QCOMPARE((Currency::fromUnits(461168601842738) * 2).toString(),
                 QStringLiteral("922337203685476.0000"));
    }

    void overflowNamesWhatOverflowed()
    {
        // overflowError returns the error without throwing it, and its argument names the figure
        // in parentheses within the message.
        const AppError e = Currency::overflowError(QStringLiteral("V30 da linha TOTAL"));
        QCOMPARE(e.number(), 6);
        QCOMPARE(e.description(),
                 QStringLiteral("Capacidade excedida (V30 da linha TOTAL): o valor sai do "
                                "intervalo de ±922337203685477.5807."));
    }

    void toText_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("four") << qint64(12345000) << 4 << "1234.5000";
        // Halves round away from zero: 1.2350 gives 1.24, 1.2349 gives 1.23 and -1.2350 gives
        // -1.24.
        QTest::newRow("two, half up") << qint64(12350) << 2 << "1.24";
        QTest::newRow("two, below half") << qint64(12349) << 2 << "1.23";
        QTest::newRow("two, negative half") << qint64(-12350) << 2 << "-1.24";
        // -0.0001 rounds to zero, and the minus sign must go with it.
        QTest::newRow("negative to zero") << qint64(-1) << 2 << "0.00";
        // With no decimals the point is left out as well, and 0.5 rounds to 1.
        QTest::newRow("none") << qint64(5000) << 0 << "1";
        // Arithmetic refuses this value, but it must still print. Negating it in 64 bits would
        // overflow, so its digits need an unsigned or otherwise careful path.
        QTest::newRow("extreme") << qint64(INT64_MIN) << 4 << "-922337203685477.5808";
    }
    void toText()
    {
        QFETCH(qint64, raw);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(Currency::fromRaw(raw).toString(decimals), expected);
    }

    void fromVariant()
    {
        // A null variant counts as zero, unlike an empty text, which is refused below.
        QCOMPARE(Currency::fromVariant(QVariant()), Currency());
        QCOMPARE(Currency::fromVariant(QVariant(qlonglong(3))), Currency::fromUnits(3));
        // The double is slightly above 0.3, and rounding to four decimals removes the excess.
        QCOMPARE(Currency::fromVariant(QVariant(0.1 + 0.2)).raw(), qint64(3000));
        QCOMPARE(Currency::fromVariant(QVariant(QStringLiteral("-2.5"))).raw(), qint64(-25000));
        // A Currency inside a variant passes through as it is: raw 7 stays 0.0007, whereas the
        // integer 3 above means three whole units.
        QCOMPARE(Currency::fromVariant(QVariant::fromValue(Currency::fromRaw(7))).raw(), qint64(7));
        QCOMPARE(Currency::fromVariant(QVariant(QStringLiteral("1.5E+2"))).raw(), qint64(1500000));
        QCOMPARE(Currency::fromVariant(QVariant(QByteArray("-0.25"))).raw(), qint64(-2500));
    }

    // A value that is no amount is an error, never 0.
    void fromVariantRefusesWhatIsNoNumber_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("decimal comma") << QVariant(QStringLiteral("12,50"));
        QTest::newRow("word") << QVariant(QStringLiteral("abc"));
        // The text is empty but not null, so the variant holds a value and must not be read as
        // zero.
        QTest::newRow("empty text") << QVariant(QString(""));
        QTest::newRow("date") << QVariant(QDate(2024, 1, 31));
        // NaN is error 13, no number at all, while infinity in the table above is error 6, out of
        // range.
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN());
    }
    void fromVariantRefusesWhatIsNoNumber()
    {
        QFETCH(QVariant, value);
        try {
            const Currency c = Currency::fromVariant(value);
            QFAIL(qPrintable(QStringLiteral("no error, got %1").arg(c.toString())));
        } catch (const AppError& e) {
            QCOMPARE(e.number(), 13);
        }
    }

private:
    // Filled by arithmeticChecksTheRange_data and indexed by the test of the same name. It is a
    // member so that the operations outlive the data function.
    std::vector<std::function<Currency()>> m_operations;
};

// No application object is created, as nothing here uses events, files or widgets.
QTEST_APPLESS_MAIN(TestCurrency)
#include "test_currency.moc"
