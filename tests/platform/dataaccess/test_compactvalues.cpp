// The compact forms behind large results: text columns kept as runs of
// repeated cells (and Latin-1 where it fits), amounts written as ASCII
// without a QString, dates read from UTF-8 as from UTF-16.

#include "platform/dataaccess/currency.h"
#include "platform/dataaccess/naivedatetime.h"
#include "platform/dataaccess/recordset.h"

#include <QTest>
#include <optional>
#include <vector>

namespace {

// splitmix64
quint64 nextRandom(quint64& state)
{
    // The state moves by a fixed odd step, wrapping at 64 bits, and the shifts and multiplications
    // only scramble the copy in z. A given seed therefore yields the same sequence on each run,
    // and a failing row can be reproduced.
    quint64 z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

class TestCompactValues : public QObject
{
    Q_OBJECT

private slots:
    // Writes in fill order and at random rows, repeats and changes, nulls and
    // empty texts, Latin-1 and wider text: every cell reads back as written.
    void textCellsReadBackAsWritten_data()
    {
        QTest::addColumn<int>("repeatPercent"); // chance that a row repeats the one before
        QTest::newRow("mostly repeated") << 95;
        QTest::newRow("mostly changing") << 5;
        QTest::newRow("half and half") << 50;
    }
    void textCellsReadBackAsWritten()
    {
        QFETCH(int, repeatPercent);
        // The empty text must come back as a text and not as null. The euro sign and the Japanese
        // name do not fit Latin-1, and the emoji takes two UTF-16 units, so narrow and wide cells
        // end up mixed in one column.
        const QStringList values{QStringLiteral("F000001/Têxteis Silva, Lda"),
                                 QStringLiteral(""),
                                 QStringLiteral("€ 10"),
                                 QStringLiteral("名前"),
                                 QStringLiteral("😀 emoji"),
                                 QStringLiteral("A01")};
        Recordset rs;
        rs.appendField(QStringLiteral("T"), FieldType::Text);
        rs.Open();
        std::vector<std::optional<QString>> expected;
        // Seeding with the percentage gives each data row its own fixed sequence.
        quint64 state = quint64(repeatPercent);
        auto pick = [&]() -> std::optional<QString> {
            // Six values against eight outcomes: 6 and 7 become null, about one cell in four.
            const quint64 r = nextRandom(state) % 8;
            if (r >= quint64(values.size()))
                return std::nullopt;
            return values[qsizetype(r)];
        };
        // Writes the cell and its expected copy together. The entry in expected must already
        // exist, which is why the fill loop calls emplace_back first.
        auto write = [&](qsizetype row, const std::optional<QString>& v) {
            if (v)
                rs.setTextAt(row, 0, *v);
            else
                rs.setValueAt(row, 0, QVariant());
            expected[size_t(row)] = v;
        };
        for (int i = 0; i < 3000; ++i) {
            const qsizetype row = rs.appendRow();
            expected.emplace_back();
            // The first row has no predecessor, so i > 0 keeps the index from going below zero.
            // Copying the previous entry, null included, is what builds long runs at 95 percent.
            if (i > 0 && int(nextRandom(state) % 100) < repeatPercent)
                write(row, expected[size_t(row) - 1]);
            else
                write(row, pick());
        }
        // These overwrites hit rows in the middle of the sequence just filled, so runs have to
        // split or join without disturbing their neighbours.
        for (int i = 0; i < 2000; ++i)
            write(qsizetype(nextRandom(state) % expected.size()), pick());
        for (qsizetype row = 0; row < rs.RecordCount(); ++row) {
            const std::optional<QString>& want = expected[size_t(row)];
            QCOMPARE(rs.isNullAt(row, 0), !want.has_value());
            if (want)
                QCOMPARE(rs.textAt(row, 0), *want);
        }
    }

    // A column of few distinct consecutive values costs little more than its
    // values, a million rows or not.
    void repeatedTextIsStoredOnce()
    {
        // Integer division by 50 gives 20000 distinct texts in runs of 50. The last row is 999999
        // / 50 = 19999, padded to F019999. The limit allows less than one byte per row, which
        // storage cell by cell could not meet.
        Recordset rs;
        rs.appendField(QStringLiteral("Fornec"), FieldType::Text);
        rs.Open();
        for (int i = 0; i < 1000000; ++i)
            rs.setTextAt(rs.appendRow(), 0,
                         QStringLiteral("F%1").arg(i / 50, 6, 10, QLatin1Char('0')));
        QCOMPARE(rs.textAt(999999, 0), QStringLiteral("F019999"));
        QVERIFY2(rs.memoryBytes() < 1000000, qPrintable(QString::number(rs.memoryBytes())));
    }

    void amountsAsAscii_data()
    {
        QTest::addColumn<qint64>("raw");
        // The raw unit is 0.0001. 49 and -50 lie on either side of the half at two decimals, 99995
        // (9.9995) carries into a new digit when rounded to three, and INT64_MIN has no positive
        // counterpart in 64 bits.
        for (qint64 raw : {qint64(0), qint64(1), qint64(-1), qint64(4), qint64(-5), qint64(49),
                           qint64(-50), qint64(12345678), qint64(-10000), qint64(99995),
                           qint64(INT64_MAX), qint64(-INT64_MAX), qint64(INT64_MIN)})
            QTest::newRow(qPrintable(QString::number(raw))) << raw;
    }
    void amountsAsAscii()
    {
        QFETCH(qint64, raw);
        const Currency c = Currency::fromRaw(raw);
        for (int decimals = 0; decimals <= 4; ++decimals) {
            char text[Currency::MaxChars];
            // The text is taken by the returned length and is not assumed to end in a zero byte.
            const int n = c.toChars(text, decimals);
            QCOMPARE(QString::fromLatin1(text, n), c.toString(decimals));
        }
        char text[Currency::MaxChars];
        // Rounding to zero must drop the sign: -0.0004 gives 0.000, while -0.0005 is a half and
        // moves away from zero to -0.001. toChars runs while the arguments are evaluated, so
        // QByteArray copies the finished text.
        QCOMPARE(QByteArray(text, Currency::fromRaw(-4).toChars(text, 3)), QByteArray("0.000"));
        QCOMPARE(QByteArray(text, Currency::fromRaw(-5).toChars(text, 3)), QByteArray("-0.001"));
    }

    void datesFromUtf8AsFromUtf16_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("date") << "2024-02-29" << true;
        QTest::newRow("time") << "2024-01-31 23:59:59" << true;
        QTest::newRow("fraction past milliseconds") << "2024-01-31T10:00:00.1234567" << true;
        QTest::newRow("blanks around") << "  2024-01-31\t" << true;
        QTest::newRow("not a day") << "2023-02-29" << false;
        QTest::newRow("hour 24") << "2024-01-31 24:00:00" << false;
        QTest::newRow("day first") << "31-01-2024" << false;
        QTest::newRow("trailing text") << "2024-01-31 10:00:00xyz" << false;
        QTest::newRow("point alone") << "2024-01-31 10:00:00." << false;
    }
    void datesFromUtf8AsFromUtf16()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const QByteArray utf8 = text.toUtf8();
        NaiveDateTime::Parts a, b;
        // The sizes differ in unit, bytes here and UTF-16 code units on the next line, and each
        // must match its own pointer.
        QCOMPARE(NaiveDateTime::read(utf8.constData(), utf8.size(), a), valid);
        QCOMPARE(NaiveDateTime::read(text.utf16(), text.size(), b), valid);
        QCOMPARE(parseNaiveDateTime(text).isValid(), valid);
        if (valid) {
            // The parts are compared only for valid texts, since a rejected text gives no date to
            // compare.
            QCOMPARE(NaiveDateTime::msecsSinceEpoch(a), NaiveDateTime::msecsSinceEpoch(b));
            QCOMPARE(NaiveDateTime::msecsSinceEpoch(a),
                     parseNaiveDateTime(text).toMSecsSinceEpoch());
        }
    }

    void daysBothWays()
    {
        // The step of 997 days lands on varying days and months. The range starts more than two
        // centuries before year 1, where isValidDate may refuse the date but the round trip must
        // still be exact.
        for (qint64 days = -800000; days <= 3000000; days += 997) {
            int y, m, d;
            NaiveDateTime::civilFromDays(days, y, m, d);
            QVERIFY(NaiveDateTime::isValidDate(y, m, d) || y < 1);
            QCOMPARE(NaiveDateTime::daysFromCivil(y, m, d), days);
        }
        QCOMPARE(NaiveDateTime::daysFromCivil(1970, 1, 1), qint64(0));
        // 54 years of 365 days plus 13 leap days make 19723, and 30 more days reach 31 January:
        // 19753.
        QCOMPARE(NaiveDateTime::daysFromCivil(2024, 1, 31), qint64(19753));
    }
};

QTEST_APPLESS_MAIN(TestCompactValues)
#include "test_compactvalues.moc"
