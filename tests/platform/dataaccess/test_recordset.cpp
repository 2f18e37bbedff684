/*
 * Exercises Recordset as a table held in memory: fields are appended, Open() makes it usable,
 * AddNew() adds a row of nulls and makes it current, and the setters fill that row. Values are
 * read back from the current row or, through the methods ending in At, from a given row and field.
 * A typed field converts a value when it is stored; a Variant field keeps it as it came and
 * converts it when an amount is asked for. What cannot be converted raises AppError. Each test
 * builds its own Recordset, so none depends on another.
 */
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/recordset.h"

#include <QTest>

class TestRecordset : public QObject
{
    Q_OBJECT
private slots:
    void emptyResultIsAtEof()
    {
        Recordset rs;
        rs.appendField(QStringLiteral("Codigo"), FieldType::Text, 3);
        rs.Open();
        QCOMPARE(rs.RecordCount(), qsizetype(0));
        QVERIFY(rs.Eof());
        // Without a current row both reading and moving raise an error instead of giving null, so
        // a loop has to test Eof() first, as forwardReading does.
        QVERIFY_THROWS_EXCEPTION(AppError, rs.value(0));
        QVERIFY_THROWS_EXCEPTION(AppError, rs.MoveNext());
    }

    void fieldsFoundWithoutRegardToCase()
    {
        Recordset rs;
        rs.appendField(QStringLiteral("NV30"), FieldType::Currency);
        rs.appendField(QStringLiteral("NomeFornec"), FieldType::Text, 80);
        rs.Open();
        QCOMPARE(rs.fieldIndex(u"nv30"), 0);
        QCOMPARE(rs.fieldIndex(u"NOMEFORNEC"), 1);
        // Looking up an index answers an unknown name with -1, whereas reading a value by that
        // name, below, raises ItemNotFound. Code that treats a field as optional can test the
        // index.
        QCOMPARE(rs.fieldIndex(u"Total"), -1);
        rs.AddNew();
        rs.setValue(u"nomefornec", QStringLiteral("Ferragens Lda"));
        QCOMPARE(rs.text(u"NomeFornec"), QStringLiteral("Ferragens Lda"));
        try {
            rs.value(u"Total");
            QFAIL("a missing field must raise an error");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::ItemNotFound));
            QVERIFY(e.description().contains(QStringLiteral("Total")));
        }
    }

    void typedFieldsConvertAndKeepNulls()
    {
        Recordset rs;
        rs.appendField(QStringLiteral("Fornec"), FieldType::Text, 15);
        rs.appendField(QStringLiteral("Valor"), FieldType::Currency);
        rs.appendField(QStringLiteral("Data"), FieldType::Date);
        rs.appendField(QStringLiteral("Sel"), FieldType::Boolean);
        rs.Open();
        rs.AddNew();
        // Every field starts null.
        for (int f = 0; f < rs.fieldCount(); ++f)
            QVERIFY(rs.isNull(f));
        QCOMPARE(rs.currency(1), Currency());  // a null amount counts as 0
        // A code longer than the declared width is kept whole.
        const QString longCode = QStringLiteral("F0123456789ABCDEFGHIJ");
        rs.setValue(0, longCode);
        rs.setValue(1, QStringLiteral("12.5"));
        rs.setValue(2, QStringLiteral("2024-03-05 10:20:30"));
        rs.setValue(3, true);
        QCOMPARE(rs.text(0), longCode);
        // raw() counts ten-thousandths: 12.5 x 10,000 = 125000.
        QCOMPARE(rs.currency(1).raw(), qint64(125000));
        QCOMPARE(rs.dateAt(0, 2), naiveDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
        QCOMPARE(rs.booleanAt(0, 3), true);
        // Text that does not convert is refused at the moment it is stored, so the error arises at
        // the assignment and not at some later read.
        QVERIFY_THROWS_EXCEPTION(AppError, rs.setValue(1, QStringLiteral("doze")));
        QVERIFY_THROWS_EXCEPTION(AppError, rs.setValue(2, QStringLiteral("ontem")));
        // An invalid QVariant stands for null and clears a value already stored, here the 12.5.
        rs.setValue(1, QVariant());
        QVERIFY(rs.isNull(1));
    }

    void variantFieldsKeepDriverTypes()
    {
        Recordset rs;
        rs.appendField(QStringLiteral("v"), FieldType::Variant);
        rs.Open();
        const QList<QVariant> values = {QVariant(qlonglong(-3)), QVariant(2.25),
                                        QVariant(QStringLiteral("Açores")), QVariant(),
                                        QVariant(naiveDateTime(QDate(2024, 1, 31)))};
        for (const QVariant& v : values) {
            rs.AddNew();
            rs.setValue(0, v);
        }
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(rs.valueAt(i, 0), values[i]);
        // The stored values stay as they were; only the read converts them. The integer -3 is
        // taken as whole units, 2.25 becomes 22500 ten-thousandths, and the null in row 3 counts
        // as 0.
        QCOMPARE(rs.currencyAt(0, 0), Currency::fromUnits(-3));
        QCOMPARE(rs.currencyAt(1, 0).raw(), qint64(22500));
        QCOMPARE(rs.currencyAt(3, 0), Currency());
    }

    // A driver's amount converts exactly or is an error naming the field:
    // text that is no plain number is never read as 0 or as its first digits.
    void variantAmountsConvertStrictly_data()
    {
        QTest::addColumn<QVariant>("value");
        // The rows expect 13 for text that is no plain number and 6 for a value out of range. In
        // those rows raw is only a filler.
        QTest::addColumn<int>("error"); // 0: converts to raw
        QTest::addColumn<qint64>("raw");
        QTest::newRow("exponent text")
            << QVariant(QStringLiteral("1.5E+2")) << 0 << qint64(1500000);
        // Close to the top of the range: 6.0e14 x 10,000 = 6e18, still under the qint64 maximum of
        // about 9.22e18.
        QTest::newRow("float text")
            << QVariant(QStringLiteral("6.0e+14")) << 0 << qint64(6000000000000000000);
        QTest::newRow("decimal comma") << QVariant(QStringLiteral("12,50")) << 13 << qint64(0);
        QTest::newRow("word") << QVariant(QStringLiteral("abc")) << 13 << qint64(0);
        // 1e15 x 10,000 = 1e19 no longer fits in a qint64. The double and the text of the same
        // size below must fail alike.
        QTest::newRow("integer past the range")
            << QVariant(qlonglong(1000000000000000)) << 6 << qint64(0);
        // Cast to a signed integer this would turn into -1, a plausible amount, so the range must
        // be checked before the cast.
        QTest::newRow("unsigned past int64") << QVariant(qulonglong(UINT64_MAX)) << 6 << qint64(0);
        QTest::newRow("double past the range") << QVariant(1e15) << 6 << qint64(0);
        QTest::newRow("text past the range")
            << QVariant(QStringLiteral("1.0e+15")) << 6 << qint64(0);
    }
    void variantAmountsConvertStrictly()
    {
        QFETCH(QVariant, value);
        QFETCH(int, error);
        QFETCH(qint64, raw);
        Recordset rs;
        rs.appendField(QStringLiteral("VlPENESC"), FieldType::Variant);
        rs.appendField(QStringLiteral("Valor"), FieldType::Currency);
        rs.Open();
        rs.AddNew();
        // Outside the try block on purpose: a Variant field has to accept even a value that is no
        // amount.
        rs.setValue(0, value);
        // The first pass converts on reading the Variant field, the second on storing into the
        // Currency field. Both must give the same amount or the same error number.
        for (int f = 0; f < 2; ++f) {
            try {
                if (f == 0) {
                    QCOMPARE(rs.currencyAt(0, 0).raw(), raw);
                } else {
                    rs.setValue(1, value);
                    QCOMPARE(rs.currencyAt(0, 1).raw(), raw);
                }
                // Reached only when nothing was thrown. It catches what the comparison of raw lets
                // through: "abc" read as 0 would match the filler 0, but not the expected error
                // 13.
                QCOMPARE(0, error);
            } catch (const AppError& e) {
                QCOMPARE(e.number(), error);
                // The message has to name the field of the current pass, VlPENESC or Valor, so
                // that a bad amount can be traced to its column.
                const QString name = rs.field(f).name;
                QVERIFY2(e.description().contains(name), qPrintable(e.description()));
            }
        }
    }

    // The rows an amount column's widest texts come from, on a typed and on
    // a driver-typed field: nulls skipped, zero counts as not negative.
    void currencyExtremes_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("currency") << int(FieldType::Currency);
        QTest::newRow("variant") << int(FieldType::Variant);
    }
    void currencyExtremes()
    {
        QFETCH(int, type);
        Recordset rs;
        rs.appendField(QStringLiteral("v"), FieldType(type));
        // Never written, so it is null in all six rows and has no extremes to report.
        rs.appendField(QStringLiteral("vazio"), FieldType(type));
        rs.Open();
        const QList<QVariant> values = {QVariant(),
                                        QVariant::fromValue(Currency::fromUnits(0)),
                                        QVariant::fromValue(Currency::fromUnits(-7)),
                                        QVariant::fromValue(Currency::fromUnits(12)),
                                        QVariant::fromValue(Currency::fromUnits(-9)),
                                        QVariant::fromValue(Currency::fromUnits(12))};
        for (const QVariant& v : values) {
            rs.AddNew();
            rs.setValue(0, v);
        }
        const Recordset::Extremes e = rs.currencyExtremes(0);
        // The amounts by row are null, 0, -7, 12, -9, 12. The largest is 12, found in rows 3 and
        // 5, and the first of them wins; the lowest is -9 in row 4.
        QCOMPARE(e.largestRow, qsizetype(3));
        QCOMPARE(e.lowestRow, qsizetype(4));
        const Recordset::Extremes none = rs.currencyExtremes(1);
        // With nothing but nulls both rows are -1, so a caller must check before using them as an
        // index. A field that does not exist, below, is an error instead.
        QCOMPARE(none.largestRow, qsizetype(-1));
        QCOMPARE(none.lowestRow, qsizetype(-1));
        QVERIFY_THROWS_EXCEPTION(AppError, rs.currencyExtremes(2));
    }

    void repeatedTextIsStoredOnce()
    {
        // Results come ordered by supplier: a name repeated on consecutive rows
        // must not cost a copy per row.
        const QString name = QStringLiteral("F001/Ferragens do Norte, Lda");
        // Builds 20000 rows, either all with the same text or each with its row number appended,
        // so that no two neighbours are equal.
        auto fill = [&](bool distinct) {
            Recordset rs;
            rs.appendField(QStringLiteral("Terc"), FieldType::Text, 100);
            rs.Open();
            for (int i = 0; i < 20000; ++i) {
                rs.AddNew();
                rs.setText(0, distinct ? name + QString::number(i) : name);
            }
            return rs;
        };
        Recordset repeated = fill(false);
        // Compared as a ratio, since both sets bear the same cost per row apart from the text: the
        // shared one must take less than a third of the other.
        QVERIFY(repeated.memoryBytes() * 3 < fill(true).memoryBytes());
        QCOMPARE(repeated.textAt(19999, 0), name);
        // Changing one row leaves the neighbours that shared its text alone.
        repeated.setTextAt(500, 0, QStringLiteral("outro"));
        QCOMPARE(repeated.textAt(499, 0), name);
        QCOMPARE(repeated.textAt(500, 0), QStringLiteral("outro"));
        QCOMPARE(repeated.textAt(501, 0), name);
    }

    void forwardReading()
    {
        Recordset rs;
        rs.appendField(QStringLiteral("n"), FieldType::Currency);
        rs.Open();
        for (int i = 1; i <= 3; ++i) {
            rs.AddNew();
            rs.setCurrency(0, Currency::fromUnits(i));
        }
        // AddNew() left the last row current; without this the loop would start there and miss the
        // first two amounts.
        rs.MoveFirst();
        Currency sum;
        int rows = 0;
        // MoveNext() from the last row only sets Eof(), which ends the loop after three rows.
        for (; !rs.Eof(); rs.MoveNext(), ++rows)
            sum += rs.currency(0);
        QCOMPARE(rows, 3);
        QCOMPARE(sum, Currency::fromUnits(6));
        // Closing drops the fields as well as the rows, so the set has to be described anew before
        // it is used again.
        rs.Close();
        QVERIFY(!rs.isOpen());
        QCOMPARE(rs.fieldCount(), 0);
    }

    void parseDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("date") << "2024-02-29" << naiveDateTime(QDate(2024, 2, 29));
        QTest::newRow("time") << "2024-02-29 23:59:58"
                              << naiveDateTime(QDate(2024, 2, 29), QTime(23, 59, 58));
        // The digits after the point are a fraction of a second: .5 is 500 ms, not 5.
        QTest::newRow("T and ms") << "2024-02-29T01:02:03.5"
                                  << naiveDateTime(QDate(2024, 2, 29), QTime(1, 2, 3, 500));
        // 2023 is no leap year. The result is an invalid QDateTime, not a date rolled over to 1
        // March.
        QTest::newRow("not a day") << "2023-02-29" << QDateTime();
        QTest::newRow("garbage") << "29-02-2024" << QDateTime();
    }
    void parseDates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(parseNaiveDateTime(text), expected);
    }
};

QTEST_APPLESS_MAIN(TestRecordset)
#include "test_recordset.moc"
