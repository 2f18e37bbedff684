/*
 * Steps two SQLite statements side by side, PENDENTE rows and Fornec names, both in code order,
 * and writes the merged result as CSV. A change of code in the rows flushes the supplier just
 * finished and moves the Fornec cursor forward; rows without a Fornec match are left out. The
 * summary adds each amount to one array of bucket sums, while the detail collects keyed lines that
 * are sorted and merged at the flush. Either way the flush also feeds the grand totals, written
 * after the last row. Amounts stay integers from the rounding at reading to the digits in the
 * file.
 */
#include "barescan.h"

#include "report/model/ageingbuckets.h"
#include "report/model/ageingrecordsets.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace BareScan {

namespace {

constexpr int Buckets = Ageing::BucketCount;
using Sums = std::array<qint64, Buckets>;

// Buffered CSV writer that owns the stream it is given. The stream works in m_buffer until fclose,
// so the object has to stay alive and in place until close(), whose result also covers the bytes
// still waiting in the buffer.
class Output
{
public:
    explicit Output(FILE* f) : m_file(f) { std::setvbuf(f, m_buffer, _IOFBF, sizeof m_buffer); }
    void put(char c) { std::fputc(c, m_file); }
    void put(const char* s, size_t n) { std::fwrite(s, 1, n, m_file); }
    void put(const char* s) { put(s, std::strlen(s)); }
    // A text as CsvWriter writes it: quoted when it holds ';', '"' or a line break.
    void text(const char* s, size_t n)
    {
        if (std::find_if(s, s + n, [](char c) {
                return c == ';' || c == '"' || c == '\n' || c == '\r';
            }) == s + n) {
            put(s, n);
            return;
        }
        put('"');
        for (size_t i = 0; i < n; ++i) {
            if (s[i] == '"')
                put('"');
            put(s[i]);
        }
        put('"');
    }
    // Fills the digits from the right end of the array: four decimals, the point, then the whole
    // part, so -12345 becomes -1.2345 and 5 becomes 0.0005.
    void amount(qint64 raw)
    {
        char digits[32];
        char* p = digits + sizeof digits;
        const bool negative = raw < 0;
        // Negated as unsigned, since the smallest qint64 has no positive counterpart and negating
        // it signed would overflow.
        quint64 v = negative ? quint64(0) - quint64(raw) : quint64(raw);
        for (int i = 0; i < 4; ++i, v /= 10)
            *--p = char('0' + v % 10);
        *--p = '.';
        do {
            *--p = char('0' + v % 10);
            v /= 10;
        } while (v);
        if (negative)
            *--p = '-';
        put(p, size_t(digits + sizeof digits - p));
    }
    // "yyyy-mm-dd hh:mm:ss" as the program writes a date: the day alone at midnight.
    void date(const char* s, size_t n)
    {
        if (n >= 19 && std::memcmp(s + 10, " 00:00:00", 9) == 0)
            n = 10;
        put(s, std::min<size_t>(n, 10));
        if (n > 10) {
            put('T');
            put(s + 11, n - 11);
        }
    }
    void sums(const Sums& s)
    {
        for (qint64 v : s) {
            put(';');
            amount(v);
        }
    }
    bool close() { return std::fclose(m_file) == 0; }

private:
    FILE* m_file;
    char m_buffer[1 << 16];
};

// Picks the digits by position and skips the separators, so 2024-01-31 gives 20240131; the text
// must have at least ten characters.
int yyyymmdd(const unsigned char* s)
{
    auto d = [s](int i) { return s[i] - '0'; };
    return ((d(0) * 1000 + d(1) * 100 + d(2) * 10 + d(3)) * 100 + d(5) * 10 + d(6)) * 100 +
           d(8) * 10 + d(9);
}

// Bucket k holds the due dates before bound k and not before bound k - 1.
struct Bounds
{
    explicit Bounds(const QDate& reference)
    {
        // The last bucket has no bound and its smallestDays is not read. With reference 2024-01-31
        // and smallestDays 30 the bound is 20240102: a due date of 2024-01-01, 30 days back, falls
        // before it.
        for (int k = 0; k + 1 < Buckets; ++k) {
            const QDate d = reference.addDays(-(*Ageing::buckets()[size_t(k)].smallestDays - 1));
            bound[size_t(k)] = d.year() * 10000 + d.month() * 100 + d.day();
        }
    }
    // Stops at the first bound after the due date, which works only with bounds in ascending
    // order; a date at or past all of them gets the last bucket.
    int bucket(int due) const
    {
        int k = 0;
        while (k + 1 < Buckets && due >= bound[size_t(k)])
            ++k;
        return k;
    }
    std::array<int, Buckets - 1> bound{};
};

// A text column as a byte string (null as empty: the generated data has none
// where it is written out).
std::string_view column(sqlite3_stmt* s, int c)
{
    // The text is fetched before its length, so the length is that of the UTF-8 form. The view
    // points into SQLite's memory and dies at the next step, so whatever outlives the row has to
    // be copied.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    return t ? std::string_view(t, size_t(sqlite3_column_bytes(s, c))) : std::string_view();
}

// Ignores ASCII case over the common length, then puts the shorter text first: ab before ABC. The
// merge in run() moves by this order, so it must agree with the order of both statements.
int compareNoCase(std::string_view a, std::string_view b)
{
    return sqlite3_strnicmp(a.data(), b.data(), int(std::min(a.size(), b.size()))) != 0
               ? sqlite3_strnicmp(a.data(), b.data(), int(std::min(a.size(), b.size())))
               : (a.size() > b.size()) - (a.size() < b.size());
}

const char* const Conditions = " from PENDENTE as p where p.TPTERC=1 and p.TERCEIRO>='' and "
                               "p.TERCEIRO<='zzzzzzz' and p.VLPENESC<>0 and p.VLTIT=0 and "
                               "(p.TpCNT=1) order by p.TERCEIRO";

// idLength and dateLength cut the key back into its parts: the date starts at idLength + 1 and the
// due date at idLength + dateLength + 2.
struct Line
{
    std::string key; // document id '\0' document date '\0' due
    size_t idLength = 0, dateLength = 0;
    int bucket = 0;
    qint64 amount = 0;
};

// Sorts one supplier's lines, joins those with the same key into one row and empties the vector
// for the next supplier.
void writeDetailLines(Output& out, std::string_view code, std::string_view name,
                      std::vector<Line>& lines, Sums& totals)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.key < b.key; });
    for (size_t i = 0; i < lines.size();) {
        size_t j = i;
        qint64 sum = 0;
        for (; j < lines.size() && lines[j].key == lines[i].key; ++j)
            sum += lines[j].amount;
        if (sum != 0) {
            const Line& l = lines[i];
            std::string key(code);
            key += '/';
            key += name;
            out.text(key.data(), key.size());
            out.put(';');
            out.text(code.data(), code.size());
            out.put(';');
            out.text(name.data(), name.size());
            out.put(';');
            out.text(l.key.data(), l.idLength);
            out.put(';');
            out.date(l.key.data() + l.idLength + 1, l.dateLength);
            out.put(';');
            out.date(l.key.data() + l.idLength + l.dateLength + 2,
                     l.key.size() - l.idLength - l.dateLength - 2);
            Sums s{};
            // Equal keys include the due date, so the first line's bucket holds for the whole
            // group.
            s[size_t(l.bucket)] = sum;
            totals[size_t(l.bucket)] += sum;
            out.sums(s);
            out.put('\n');
        }
        i = j;
    }
    lines.clear();
}

} // namespace

bool run(const QString& database, const QDate& reference, bool detail, const QString& output)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK)
        return false;
    std::string sql = "select p.TERCEIRO, p.debcred, p.VlPENESC, p.DataVenc";
    if (detail)
        sql += ", p.TpDoc, p.SERIE, p.NNUMDOC, p.DataDoc";
    sql += Conditions;
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* suppliers = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "select CODIGO, NOME from Fornec where CODIGO>='' and "
                           "CODIGO<='zzzzzzz' order by CODIGO",
                           -1, &suppliers, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return false;
    }
    FILE* file = std::fopen(QFile::encodeName(output).constData(), "wb");
    if (!file)
        return false;
    Output out(file);
    const Bounds bounds(reference);
    out.put(detail ? "Terc;Fornec;NomeFornec;IdDoc;Data;DataVenc"
                   : "Fornec;NomeFornec;Total;Vencido;PorVencer");
    for (const Ageing::AgeingBucket& b : Ageing::buckets()) {
        out.put(';');
        out.put(b.field.toString().toLatin1().constData());
    }
    out.put('\n');

    bool haveSupplier = sqlite3_step(suppliers) == SQLITE_ROW;
    std::string code, name;
    // started tells the first row from a change of code, as code begins empty; matched says
    // whether Fornec has the current code.
    bool matched = false, started = false;
    Sums sums{}, totals{};
    std::vector<Line> lines;
    auto flush = [&] {
        if (!matched)
            return;
        if (detail) {
            writeDetailLines(out, code, name, lines, totals);
            return;
        }
        qint64 total = 0, overdue = 0;
        for (int k = 0; k < Buckets; ++k) {
            total += sums[size_t(k)];
            if (Ageing::buckets()[size_t(k)].side == Ageing::BucketSide::Overdue)
                overdue += sums[size_t(k)];
            // Added before the zero test, so a supplier with 10 in one bucket and -10 in another
            // writes no row but still counts in the bucket totals.
            totals[size_t(k)] += sums[size_t(k)];
        }
        if (total == 0)
            return;
        out.text(code.data(), code.size());
        out.put(';');
        out.text(name.data(), name.size());
        out.put(';');
        out.amount(total);
        out.put(';');
        out.amount(overdue);
        out.put(';');
        out.amount(total - overdue);
        out.sums(sums);
        out.put('\n');
    };
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const std::string_view terceiro = column(rows, 0);
        if (!started || compareNoCase(terceiro, code) != 0) {
            // Has to come before code and name change, because it writes the old ones.
            flush();
            started = true;
            code.assign(terceiro);
            sums = {};
            // Both sides ascend, so the cursor only moves forward: from Fornec code 3 to row code
            // 5 it passes 4 and stops at 5.
            while (haveSupplier && compareNoCase(column(suppliers, 0), terceiro) < 0)
                haveSupplier = sqlite3_step(suppliers) == SQLITE_ROW;
            matched = haveSupplier && compareNoCase(column(suppliers, 0), terceiro) == 0;
            if (matched)
                name.assign(column(suppliers, 1));
        }
        if (!matched)
            continue;
        const auto* due = sqlite3_column_text(rows, 3);
        // Rows without a due date drop out here, before the positional read of the date.
        if (!due)
            continue;
        const int bucket = bounds.bucket(yyyymmdd(due));
        // Rounding to the nearest 1/10000 removes the binary noise of the double; debcred 2 adds
        // the amount and any other value subtracts it.
        const qint64 amount = qint64(std::llround(sqlite3_column_double(rows, 2) * 10000.0)) *
                              (sqlite3_column_int(rows, 1) == 2 ? 1 : -1);
        if (!detail) {
            sums[size_t(bucket)] += amount;
            continue;
        }
        Line l;
        const std::string_view parts[3] = {column(rows, 4), column(rows, 5), column(rows, 6)};
        l.key.reserve(48);
        l.key.append(parts[0]).append(1, '/').append(parts[1]).append(1, '/').append(parts[2]);
        l.idLength = l.key.size();
        l.key += '\0';
        const std::string_view issued = column(rows, 7);
        l.dateLength = issued.size();
        l.key.append(issued).append(1, '\0').append(column(rows, 3));
        l.bucket = bucket;
        l.amount = amount;
        lines.push_back(std::move(l));
    }
    flush();
    sqlite3_finalize(rows);
    sqlite3_finalize(suppliers);
    sqlite3_close(db);

    if (detail) {
        out.put("z/TOTAL;z;TOTAL;;;");
        out.sums(totals);
        out.put('\n');
        return out.close();
    }
    qint64 total = 0, overdue = 0;
    for (int k = 0; k < Buckets; ++k) {
        total += totals[size_t(k)];
        if (Ageing::buckets()[size_t(k)].side == Ageing::BucketSide::Overdue)
            overdue += totals[size_t(k)];
    }
    // An empty line of the full width: five fixed fields and one per bucket.
    out.put(";;;;");
    for (int k = 0; k < Buckets; ++k)
        out.put(';');
    out.put("\n;TOTAL;");
    out.amount(total);
    out.put(';');
    out.amount(overdue);
    out.put(';');
    out.amount(total - overdue);
    out.sums(totals);
    out.put("\n;%;");
    auto percent = [&](qint64 v) {
        return Ageing::percentOf(Currency::fromRaw(v), Currency::fromRaw(total)).raw();
    };
    out.amount(Currency::fromUnits(100).raw());
    out.put(';');
    out.amount(percent(overdue));
    out.put(';');
    out.amount(percent(total - overdue));
    Sums shares{};
    for (int k = 0; k < Buckets; ++k)
        shares[size_t(k)] = percent(totals[size_t(k)]);
    out.sums(shares);
    out.put('\n');
    return out.close();
}

} // namespace BareScan
