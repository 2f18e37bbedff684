// The embedded engine's own scan against the statements it stands in for:
// both shapes run on generated databases (the statement in its SQLite
// spelling, through BaseDados and the recordset row loops) and every row of
// both results is compared, field by field.

#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/embeddeddatabase.h"
#include "platform/dataaccess/recordset.h"
#include "report/model/ageingrecordsets.h"
#include "report/rows/ageingrows.h"
#include "report/rows/queryrows.h"
#include "report/source/ageingqueries.h"
#include "report/source/ageingscan.h"
#include "support/queryloops.h"
#include "support/testfixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace Ageing;

namespace {

// splitmix64: the same sequence on every machine.
class Random
{
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    // The state is only a counter that grows by a fixed odd step; the shifts and multiplications
    // act on a copy. Unsigned overflow wraps by definition, so the sequence depends on the seed
    // and the number of draws alone.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are included: between(-500, 500) adds 0 to 1000 to -500. high must not be below
    // low, as high - low + 1 would then be 0 for neighbouring values and the modulo a division by
    // zero.
    int between(int low, int high) { return low + int(next() % quint64(high - low + 1)); }
    // Compares a draw of 0 to 99, so percent(0) is never true and percent(100) always is. Each
    // call uses up one draw.
    bool percent(int p) { return between(0, 99) < p; }
    // Taking the array by reference lets the compiler deduce N, so a table can grow without a
    // count to keep in step. A plain pointer does not compile here.
    template <typename T, size_t N> const T& pick(const T (&items)[N])
    {
        return items[size_t(between(0, int(N) - 1))];
    }

private:
    quint64 m_state;
};

// A fixed day instead of today, so that the day differences, and with them the rows, are the same
// on every run.
const QDate Reference(2024, 1, 31);

// Day differences on and around every bucket bound.
const int Bounds[] = {-400, -182, -181, -180, -179, -92, -91, -90, -89, -62, -61, -60, -59,
                      -32,  -31,  -30,  -29,  -1,   0,   1,   2,   29,  30,  31,  32,  59,
                      60,   61,   62,   89,   90,   91,  92,  179, 180, 181, 182, 400};
// Appended to the date inside the SQL quotes, hence the leading space. The empty entry gives a
// date without a time, and midnight is listed twice to be drawn two times in five.
const char* const Times[] = {"", " 00:00:00", " 00:00:00", " 12:30:00", " 23:59:59"};
// Ready SQL literals, quotes included. 'g2' differs from the G2 of Grupos_Empresa in case only, ''
// and NULL are two kinds of no group, and 'O''K' is stored as O'K.
const char* const Groups[] = {"'G1'", "'G2'", "'g2'", "'G3'", "''", "NULL", "'O''K'"};
const char* const Amounts[] = {"0", "0.00", "1", "10.5", "0.01", "99.99", "1234.56", "7", "250"};

// Counts backwards: day(30, "") is '2024-01-01', and a negative number falls after the reference,
// so day(-1, " 12:30:00") is '2024-02-01 12:30:00'. The result carries its own SQL quotes.
QString day(int daysBeforeReference, const char* time)
{
    return u'\'' + Reference.addDays(-daysBeforeReference).toString(u"yyyy-MM-dd") +
           QString::fromLatin1(time) + u'\'';
}

// Suppliers S000..S(n-1) (some spelt in lower case in PENDENTE, one with a
// quote, a few without a Fornec row), their documents on both sides, in
// several portfolios, with instalments, repeated rows of one document, rows
// without a due date, VLTIT <> 0, TPTERC 2 and amounts of 0.
QByteArray generatedRows(quint64 seed, int suppliers, int documents)
{
    // One generator feeds every column in the order of the calls below, so an added, removed or
    // moved draw changes all the data after it. Both counts must be above 0: without suppliers the
    // draw of a code divides by zero, and without documents the last INSERT has no rows.
    Random random(seed);
    QByteArray sql = "INSERT INTO Grupos_Empresa (Codigo, Descricao) VALUES ('G1', 'Um'), "
                     "('G2', 'Dois'), ('G3', 'Três'), ('O''K', 'Aspa');\n";
    // Codes as stored, with a single quote left single; each SQL text doubles it on its own copy.
    QStringList codes;
    for (int s = 0; s < suppliers; ++s) {
        QString code = QStringLiteral("S%1").arg(s, 3, 10, QLatin1Char('0'));
        // Hits 5, 42, 79, 116 and 153. The case "range of one" asks for S005'Q by name, so it
        // depends on this rule.
        if (s % 37 == 5)
            code += QStringLiteral("'Q");
        if (s % 41 == 7)
            code += QStringLiteral("-1"); // sorts before "S0xx/" as a group text
        // Has to come before the continue below, or no document could draw the code of a supplier
        // without a Fornec row.
        codes << code;
        if (s % 29 == 3)
            continue; // documents without a supplier row
        // Only seven names are shared out, so S000 and S007 are both 'Fornecedor 0'. Equal and
        // NULL names leave the code to tell suppliers apart.
        const QString name =
            s % 23 == 4 ? QStringLiteral("NULL") : QStringLiteral("'Fornecedor %1'").arg(s % 7);
        QString quoted = code;
        quoted.replace(u'\'', QStringLiteral("''"));
        sql += QStringLiteral("INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES ('%1', %2, "
                              "%3);\n")
                   .arg(quoted, name, QString::fromLatin1(random.pick(Groups)))
                   .toUtf8();
    }
    // One INSERT takes all the documents, so each row below must list its values in this column
    // order and end in a comma, except the very last.
    sql += "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc, "
           "DataVenc, VlPENESC, VLTIT, TpCNT) VALUES\n";
    for (int d = 0; d < documents; ++d) {
        // The draw is from all the codes, with or without a Fornec row. Lowering the case touches
        // this document only, so S062 and s062 can both occur in PENDENTE.
        QString code = codes[random.between(0, suppliers - 1)];
        if (random.percent(10))
            code = code.toLower();
        code.replace(u'\'', QStringLiteral("''"));
        // The second draw happens only when the first fails: 75 % get 2, about 24 % get 1 and a
        // little over 1 % get 3.
        const int debcred = random.percent(75) ? 2 : random.percent(95) ? 1 : 3;
        const int tpterc = random.percent(95) ? 1 : 2;
        const QString tpDoc = random.percent(2) ? QStringLiteral("NULL")
                              : debcred == 2    ? QStringLiteral("'FT'")
                                                : QStringLiteral("'NC'");
        // Small ranges on purpose: 3 series of 60 numbers are 180 pairs per supplier, few enough
        // for separate documents to fall on the same one.
        const int serie = random.between(1, 3);
        const int number = random.between(1, 60);
        // Uniform days alone would seldom land on a bucket bound, so six in ten come from the
        // table and the rest fill the space between.
        const int due = random.percent(60) ? random.pick(Bounds) : random.between(-500, 500);
        // Adding days goes further back, so the issue date is 0 to 90 days before the due date. It
        // is drawn once and shared by all instalments.
        const QString issued =
            random.percent(3) ? QStringLiteral("NULL") : day(due + random.between(0, 90), "");
        const int portfolio = random.between(1, 6);
        const int parts = random.percent(15) ? random.between(2, 3) : 1;
        for (int k = 0; k < parts; ++k) {
            // Each further instalment falls due 30 days later: a document starting at 60 days
            // gives 60, 30 and 0, which is 2 December, 1 January and 31 January. The other key
            // columns stay the same.
            const QString dueText =
                random.percent(4) ? QStringLiteral("NULL") : day(due - 30 * k, random.pick(Times));
            const QString amount = QString::fromLatin1(random.pick(Amounts));
            // VLTIT repeats the amount when set, so it still is zero where the amount drawn is 0.
            const QString vltit = random.percent(4) ? amount : QStringLiteral("0");
            // Chained arg() calls fill the lowest marker left each time, so the order of the calls
            // is the order of the columns. The call with four strings fills %7 to %10 at once.
            const QString row = QStringLiteral("('%1', %2, %3, %4, %5, %6, %7, %8, %9, %10, %11)")
                                    .arg(code)
                                    .arg(tpterc)
                                    .arg(debcred)
                                    .arg(tpDoc)
                                    .arg(serie)
                                    .arg(number)
                                    .arg(issued, dueText, amount, vltit)
                                    .arg(portfolio);
            sql += row.toUtf8();
            // Both conditions are needed: the last document may have several instalments, and only
            // its final one closes the statement.
            sql += (d + 1 == documents && k + 1 == parts) ? ";\n" : ",\n";
        }
    }
    return sql;
}

QList<GroupRow> groups(const QString& ticked)
{
    // Matches whole codes, case included, in their stored spelling: "G1,O'K" ticks those two and
    // leaves G2 and G3 unticked. An empty text ticks none but still returns four rows.
    QList<GroupRow> rows;
    for (const QString& code :
         {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3"), QStringLiteral("O'K")})
        rows.append({code, ticked == u"*" || ticked.split(u',').contains(code)});
    return rows;
}

// A cell as text: type, value, null distinguished.
QString cellText(const Recordset& rs, qsizetype row, int f)
{
    // Tested before the value is read, so a null cell cannot pass for an empty text: one prints
    // null, the other a pair of quotes.
    if (rs.isNullAt(row, f))
        return QStringLiteral("null");
    switch (rs.field(f).type) {
    case FieldType::Currency:
        return rs.currencyAt(row, f).toString(4);
    case FieldType::Date:
        // Keeps the time down to milliseconds, so two cells on the same day with different times
        // do not compare equal.
        return rs.dateAt(row, f).toString(Qt::ISODateWithMs);
    default:
        return u'"' + rs.textAt(row, f) + u'"';
    }
}

AgeingRequest requestFor(const QString& first, const QString& last, const QList<int>& boxes,
                         const QString& ticked)
{
    // "-" leaves the groups unfilled and HaGrupos false, which is a different request from "",
    // where the table exists and nothing is ticked. The date is a default that a caller may
    // replace.
    AgeingRequest request;
    request.referenceDate = Reference;
    request.firstSupplier = first;
    request.lastSupplier = last;
    request.tickedPortfolioBoxes = boxes;
    request.HaGrupos = ticked != u"-";
    if (request.HaGrupos)
        request.groups = groups(ticked);
    return request;
}

// Stops the scan once it has heard of `limit` rows read.
class StopAfter final : public QueryMonitor
{
public:
    explicit StopAfter(qint64 limit) : m_limit(limit) {}
    bool progress(qint64 rowsRead) override
    {
        // Keeps the highest count heard, so a lower report arriving later does not pull it back.
        // The report that reaches the limit is recorded too, before the false that asks for the
        // stop.
        m_most = std::max(m_most, rowsRead);
        return rowsRead < m_limit;
    }
    qint64 most() const { return m_most; }

private:
    qint64 m_limit;
    qint64 m_most = 0;
};

// Takes `limit` rows, then ends the run.
class TakeRows final : public ResultSink
{
public:
    explicit TakeRows(int limit) : m_limit(limit) {}
    int taken = 0;
    // With a limit of 5 the first four calls return true and the fifth false. Counting goes on
    // after that, so a sixth row sent in spite of the answer shows up as taken == 6.
    bool addRow(std::span<const ResultCell>) override { return ++taken < m_limit; }

private:
    int m_limit;
};

QStringList rowsOf(const Recordset& rs)
{
    // One text per row, over all the fields of the recordset, so that a failed comparison prints
    // the whole row.
    QStringList rows;
    for (qsizetype r = 0; r < rs.RecordCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < rs.fieldCount(); ++f)
            cells << cellText(rs, r, f);
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

class TestAgeingScan : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir and therefore destroyed before it: the database is closed before the
    // directory holding its file is removed.
    std::unique_ptr<BaseDados> m_bd;

    // The report's rows as the scan makes them, with the closing rows.
    QStringList scannedRows(const AgeingRequest& request, bool detail, const ScanOptions& options)
    {
        // The sink writes into this recordset, so it has to outlive the row loop. finish() runs
        // only when the scan reports rows, which keeps closing rows out of an empty report.
        Recordset scanned = resultLayout(detail);
        RecordsetSink sink(scanned);
        if (detail) {
            DetailRows rows(sink);
            if (scanDetail(*m_bd, request, rows, options))
                rows.finish();
        } else {
            SummaryRows rows(sink);
            if (scanSummary(*m_bd, request, rows, options))
                rows.finish();
        }
        return rowsOf(scanned);
    }

    // Both shapes of one report; false when neither has rows.
    void compareShapes(const AgeingRequest& request, bool detail, qsizetype& rowsCompared)
    {
        Recordset query =
            m_bd->AbrirRecordset(detail ? detailStatement(request) : summaryStatement(request));
        // Stays an empty layout when the statement finds nothing; the row loop is run only on a
        // query with rows.
        Recordset expected = resultLayout(detail);
        if (query.RecordCount() > 0)
            expected = detail ? detailFromQuery(query) : summaryFromQuery(query);

        Recordset scanned = resultLayout(detail);
        RecordsetSink sink(scanned);
        bool any;
        if (detail) {
            DetailRows rows(sink);
            // Runs with the default options; sameRowsInParts varies the workers and the size of a
            // part.
            any = scanDetail(*m_bd, request, rows);
            if (any)
                rows.finish();
        } else {
            SummaryRows rows(sink);
            any = scanSummary(*m_bd, request, rows);
            if (any)
                rows.finish();
        }
        // A failed QCOMPARE returns from this helper only, not from the test slot, so callers have
        // to ask currentTestFailed().
        QCOMPARE(any, query.RecordCount() > 0);
        const QStringList want = rowsOf(expected);
        const QStringList got = rowsOf(scanned);
        // The common rows go first and the counts after them, so a missing row is reported as the
        // first row that differs and not just as two sizes.
        for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
            QCOMPARE(got[i], want[i]);
        QCOMPARE(got.size(), want.size());
        rowsCompared += got.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = TestFixture::createWith(m_dir.filePath(QStringLiteral("gen.sqlite")),
                                                     generatedRows(20240131, 160, 3000));
        m_bd = TestFixture::open(path);
        // Without this the scans below would have nothing to run on. A failure in initTestCase
        // makes Qt Test skip the other tests.
        QVERIFY(canScan(*m_bd));
    }

    void sameRowsAsTheStatements_data()
    {
        QTest::addColumn<int>("plusDays");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<QString>("ticked"); // "*" every group, "-" no group table
        struct Case
        {
            const char* name;
            int plusDays;
            const char* first;
            const char* last;
            QList<int> boxes;
            const char* ticked;
        };
        // Boxes count from 0, so {1, 3, 5} is portfolios 2, 4 and 6, and an empty list is every
        // portfolio. Quotes in the bounds are plain text here, not doubled for SQL.
        const Case cases[] = {
            {"defaults", 0, "", "zzzzzzz", {0}, "*"},
            {"every portfolio", 0, "", "zzzzzzz", {}, "*"},
            {"portfolios 2 4 6", 0, "", "zzzzzzz", {1, 3, 5}, "*"},
            {"next day", 1, "", "zzzzzzz", {0, 1}, "*"},
            {"a month on", 30, "", "zzzzzzz", {}, "*"},
            {"a year back", -365, "", "zzzzzzz", {0, 2}, "*"},
            {"some groups", 0, "", "zzzzzzz", {}, "G1,O'K"},
            {"one group", 0, "", "zzzzzzz", {0, 1, 2}, "G2"},
            {"no group ticked", 0, "", "zzzzzzz", {}, ""},
            {"no group table", 0, "", "zzzzzzz", {}, "-"},
            {"range", 0, "S020", "S090", {}, "*"},
            {"range in lower case", 0, "s020", "s09", {0}, "G1,G2"},
            {"range of one", 0, "S005'Q", "S005'Q", {}, "*"},
            {"empty range", 0, "T", "A", {}, "*"},
            {"quote in range", 0, "S0'", "S1", {}, "G1,G3"},
        };
        for (const Case& c : cases)
            QTest::newRow(c.name) << c.plusDays << QString::fromLatin1(c.first)
                                  << QString::fromLatin1(c.last) << c.boxes
                                  << QString::fromLatin1(c.ticked);
    }

    void sameRowsAsTheStatements()
    {
        QFETCH(int, plusDays);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QList<int>, boxes);
        QFETCH(QString, ticked);
        AgeingRequest request = requestFor(first, last, boxes, ticked);
        // Moves the reference over unchanged data: with plusDays 1, a document due 30 days before
        // becomes one due 31 days before and may change bucket.
        request.referenceDate = Reference.addDays(plusDays);
        qsizetype rows = 0;
        for (bool detail : {false, true}) {
            compareShapes(request, detail, rows);
            if (QTest::currentTestFailed())
                return;
        }
        // Every case but the empty range compares real rows.
        QVERIFY(rows > 0 || first > last);
    }

    // Parts cut nowhere, at every supplier (so between the spellings of a
    // code and the next code, a lower-case run included) and every few
    // suppliers, read by one to eight workers: the rows of one connection.
    void sameRowsInParts_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("perPart");
        // Workers, then suppliers a part. 1000000 is far above the 160 suppliers generated, so
        // that case leaves a single part.
        const int cases[][2] = {{2, 1000000}, {2, 1}, {3, 7}, {4, 2}, {8, 1}, {8, 5}};
        for (const auto& c : cases)
            QTest::addRow("%d workers, %d a part", c[0], c[1]) << c[0] << c[1];
    }

    void sameRowsInParts()
    {
        QFETCH(int, workers);
        QFETCH(int, perPart);
        const AgeingRequest requests[] = {
            requestFor(QString(), QStringLiteral("zzzzzzz"), {}, QStringLiteral("*")),
            requestFor(QStringLiteral("s020"), QStringLiteral("s09"), {0}, QStringLiteral("G1,G2")),
            requestFor(QStringLiteral("S0'"), QStringLiteral("S1"), {}, QStringLiteral("-")),
        };
        for (const AgeingRequest& request : requests) {
            for (bool detail : {false, true}) {
                // The yardstick uses the same part size, so the number of workers is all that
                // differs between the two runs.
                const QStringList one = scannedRows(request, detail, ScanOptions{1, perPart});
                // Two empty lists would compare equal and prove nothing.
                QVERIFY(one.size() > 4);
                QCOMPARE(scannedRows(request, detail, ScanOptions{workers, perPart}), one);
            }
        }
    }

    // Of two bad values in different parts, the one of the first supplier
    // in code order is the error, whichever worker meets it first, and the
    // rows before it have reached the row loop as from one connection.
    void errorsInParts()
    {
        // A database of its own, so the bad rows do not reach the other tests. Series 9 and
        // numbers 901 and 902 lie outside the generated ranges, so neither row joins an existing
        // document. S120 has a text for an amount and s062 a date in another format; s062 is
        // inserted last but comes first in code order.
        const QString path = TestFixture::createWith(
            m_dir.filePath(QStringLiteral("bad.sqlite")),
            generatedRows(7, 160, 3000) +
                "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc, "
                "DataVenc, VlPENESC, VLTIT, TpCNT) VALUES ('S120', 1, 2, 'FT', 9, 901, "
                "'2023-07-01', '2024-01-26', 'x', 0, 1), ('s062', 1, 2, 'FT', 9, 902, "
                "'2023-07-01', '31/01/2024', 5, 0, 1);\n");
        std::unique_ptr<BaseDados> bd = TestFixture::open(path);
        const AgeingRequest request =
            requestFor(QString(), QStringLiteral("zzzzzzz"), {}, QStringLiteral("*"));
        for (bool detail : {false, true}) {
            auto failure = [&](const ScanOptions& options) {
                // Declared outside the try so that the handler can still count the rows delivered
                // before the error. That count is part of the text compared.
                Recordset scanned = resultLayout(detail);
                RecordsetSink sink(scanned);
                try {
                    if (detail) {
                        DetailRows rows(sink);
                        scanDetail(*bd, request, rows, options);
                    } else {
                        SummaryRows rows(sink);
                        scanSummary(*bd, request, rows, options);
                    }
                } catch (const AppError& e) {
                    return e.description() + u' ' + QString::number(scanned.RecordCount());
                }
                // No error gives an empty text, which then fails the search for "s062" below.
                return QString();
            };
            const QString one = failure(ScanOptions{1, 1});
            QVERIFY2(one.contains(QLatin1String("\"s062\"")), qPrintable(one));
            for (const ScanOptions options : {ScanOptions{4, 1}, ScanOptions{3, 5}})
                QCOMPARE(failure(options), one);
        }
    }

    // A sink that ends the run stops every reader at that row: the scan on
    // one connection or on several (the parts after it not read), and the
    // loop over the statement's rows. No other row reaches the sink, the
    // loop is not finished, and the connection is usable afterwards.
    void sinkEndsTheReading_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::addColumn<int>("workers"); // 0: the statement's rows
        for (const bool detail : {false, true})
            for (const int workers : {1, 4, 0})
                QTest::addRow("%s, %d", detail ? "detail" : "summary", workers)
                    << detail << workers;
    }
    void sinkEndsTheReading()
    {
        QFETCH(bool, detail);
        QFETCH(int, workers);
        const AgeingRequest request =
            requestFor(QString(), QStringLiteral("zzzzzzz"), {}, QStringLiteral("*"));
        // With the largest limit this monitor never stops anything; it only records how many rows
        // a complete scan reads, for the comparison further down.
        StopAfter whole(std::numeric_limits<qint64>::max());
        m_bd->setQueryMonitor(&whole);
        // 0 stands for the statement's rows and is no number of workers, so the complete scan uses
        // one connection then.
        const QStringList all = scannedRows(request, detail, ScanOptions{std::max(workers, 1), 3});
        StopAfter monitor(std::numeric_limits<qint64>::max());
        m_bd->setQueryMonitor(&monitor);
        TakeRows sink(5);
        bool any = false;
        bool unread = false;
        if (workers > 0) {
            const ScanOptions options{workers, 3};
            if (detail) {
                DetailRows rows(sink);
                any = scanDetail(*m_bd, request, rows, options);
                unread = rows.ended();
            } else {
                SummaryRows rows(sink);
                any = scanSummary(*m_bd, request, rows, options);
                unread = rows.ended();
            }
        } else {
            Recordset query =
                m_bd->AbrirRecordset(detail ? detailStatement(request) : summaryStatement(request));
            if (detail) {
                DetailRows rows(sink);
                // Negated because the loop answers false when the sink ended it. Here any
                // therefore means "stopped early", and unread that the query still has rows left.
                any = !readDetailQuery(query, rows);
            } else {
                SummaryRows rows(sink);
                any = !readSummaryQuery(query, rows);
            }
            unread = !query.Eof();
        }
        // Both monitors are locals and the connection outlives them. This comes before the checks
        // because a failing one returns from the slot at once.
        m_bd->setQueryMonitor(nullptr);
        QVERIFY(any);
        QVERIFY(unread);
        QCOMPARE(sink.taken, 5);
        // A whole scan tells the monitor of every row it read at its end.
        if (workers > 0)
            QVERIFY2(monitor.most() < whole.most() / 2,
                     qPrintable(QStringLiteral("%1 of %2").arg(monitor.most()).arg(whole.most())));
        QCOMPARE(scannedRows(request, detail, ScanOptions{1, 3}), all);

        // The run says none; the sink knows why.
        TakeRows runSink(5);
        QVERIFY(
            !(detail ? runDetail(*m_bd, request, runSink) : runSummary(*m_bd, request, runSink)));
        QCOMPARE(runSink.taken, 5);
    }

    // The connection's monitor hears the rows of every worker and stops
    // them all; the connection is usable afterwards.
    void partsStoppedTogether()
    {
        const AgeingRequest request =
            requestFor(QString(), QStringLiteral("zzzzzzz"), {}, QStringLiteral("*"));
        for (bool detail : {false, true}) {
            // Well below the 3000 or more rows generated, so the stop comes while parts are still
            // being read.
            StopAfter monitor(1000);
            m_bd->setQueryMonitor(&monitor);
            try {
                scannedRows(request, detail, ScanOptions{4, 3});
                QFAIL("the scan was not stopped");
            } catch (const AppError& e) {
                // Any other AppError would mean the scan broke instead of being stopped.
                QCOMPARE(e.number(), int(AppError::Cancelled));
            }
            // The monitor lives for one pass of the loop, and the two scans below must run to
            // their end.
            m_bd->setQueryMonitor(nullptr);
            QVERIFY(monitor.most() >= 1000);
            QCOMPARE(scannedRows(request, detail, ScanOptions{4, 3}),
                     scannedRows(request, detail, ScanOptions{1, 3}));
        }
    }
};

// Runs on a QCoreApplication, so no display is needed. The include after it brings in the moc
// output, which a Q_OBJECT class defined in a .cpp file requires.
QTEST_GUILESS_MAIN(TestAgeingScan)
#include "test_ageing_scan.moc"
