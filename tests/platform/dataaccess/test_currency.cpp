#include "platform/dataaccess/currency.h"

#include <QTest>

class TestCurrency : public QObject
{
    Q_OBJECT
private slots:
    void sumsAreExact()
    {
        // A million 0.10s: binary floating point drifts, the fixed point does not.
        Currency sum;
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
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("integer") << "12" << true << qint64(120000);
        QTest::newRow("decimals") << "1234.5" << true << qint64(12345000);
        QTest::newRow("negative") << "-0.0001" << true << qint64(-1);
        QTest::newRow("no whole part") << ".5" << true << qint64(5000);
        QTest::newRow("fifth decimal rounds") << "0.00005" << true << qint64(1);
        QTest::newRow("blank around") << " 7.25 " << true << qint64(72500);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("two points") << "1.2.3" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("largest") << "922337203685477.5807" << true << qint64(INT64_MAX);
        QTest::newRow("too large") << "922337203685477.5808" << false << qint64(0);
        QTest::newRow("far too large") << "-99999999999999999999" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, raw);
        const auto c = Currency::fromString(text);
        QCOMPARE(c.has_value(), valid);
        if (valid)
            QCOMPARE(c->raw(), raw);
    }

    void toText_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("four") << qint64(12345000) << 4 << "1234.5000";
        QTest::newRow("two, half up") << qint64(12350) << 2 << "1.24";
        QTest::newRow("two, below half") << qint64(12349) << 2 << "1.23";
        QTest::newRow("two, negative half") << qint64(-12350) << 2 << "-1.24";
        QTest::newRow("negative to zero") << qint64(-1) << 2 << "0.00";
        QTest::newRow("none") << qint64(5000) << 0 << "1";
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
        QCOMPARE(Currency::fromVariant(QVariant()), Currency());
        QCOMPARE(Currency::fromVariant(QVariant(qlonglong(3))), Currency::fromUnits(3));
        QCOMPARE(Currency::fromVariant(QVariant(0.1 + 0.2)).raw(), qint64(3000));
        QCOMPARE(Currency::fromVariant(QVariant(QStringLiteral("-2.5"))).raw(), qint64(-25000));
        QCOMPARE(Currency::fromVariant(QVariant::fromValue(Currency::fromRaw(7))).raw(), qint64(7));
    }
};

QTEST_APPLESS_MAIN(TestCurrency)
#include "test_currency.moc"
