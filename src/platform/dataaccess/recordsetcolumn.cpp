/*
 * Stores the cells of one field in one of five column classes, picked by Column::make from the
 * field type. The base class works through get, set and QVariant; the derived classes override the
 * calls they can serve straight from their arrays. Amounts and dates are 64-bit numbers, booleans
 * single bytes, and texts live in a TextPool that cells refer to. Text once added to a pool is
 * neither changed nor removed, which lets many cells share it. Row numbers are not checked here: a
 * row must have been added by appendNull before it is read or set.
 */
#include "platform/dataaccess/recordsetcolumn.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"

#include <algorithm>
#include <cstring>

namespace {

// Marks a null amount or date inside the number itself, so no separate flag is stored. A value of
// exactly INT64_MIN therefore reads back as null.
constexpr qint64 NullSentinel = INT64_MIN;
// Keeps a null text apart from an empty one, whose length is 0.
constexpr quint32 NullLength = 0xFFFFFFFFu;

AppError typeMismatch(const FieldInfo& f, const QString& why)
{
    return AppError(AppError::TypeMismatch,
                    QStringLiteral("Tipo de dados incompatível no campo %1: %2.").arg(f.name, why));
}

AppError notAnAmount(const FieldInfo& f, QStringView text)
{
    return typeMismatch(f, MessageText::quoted(text) + QStringLiteral(" não é um número"));
}

// An amount from a value of any kind, the field named when it is no number
// or lies past the Currency range.
Currency amountOf(const FieldInfo& f, const QVariant& v)
{
    // The conversion does not know which field it serves, so its two expected errors are replaced
    // by ones that name the field; any other error passes unchanged.
    try {
        return Currency::fromVariant(v);
    } catch (const AppError& e) {
        if (e.number() == AppError::Overflow)
            throw Currency::overflowError(QStringLiteral("campo %1").arg(f.name));
        if (e.number() == AppError::TypeMismatch)
            throw notAnAmount(f, v.toString());
        throw;
    }
}

Currency amountOf(const FieldInfo& f, QStringView text)
{
    // There are two ways to fail: an empty optional is reported as text that is no number, an
    // AppError as an amount out of range.
    std::optional<Currency> c;
    try {
        c = Currency::fromString(text);
    } catch (const AppError&) {
        throw Currency::overflowError(QStringLiteral("campo %1").arg(f.name));
    }
    if (!c)
        throw notAnAmount(f, text);
    return *c;
}

// The currency of a whole number; a failure is reported as an overflow of the named field.
Currency unitsOf(const FieldInfo& f, qint64 whole)
{
    try {
        return Currency::fromUnits(whole);
    } catch (const AppError&) {
        throw Currency::overflowError(QStringLiteral("campo %1").arg(f.name));
    }
}

// Text of many cells kept in large blocks, so that a value costs its
// characters and an 8-byte reference instead of a heap string each. A text
// whose characters all fit in Latin-1 (most codes, names and document
// identifiers) takes a byte a character, any other text two.
class TextPool
{
public:
    struct Ref
    {
        quint32 block = 0; // the top bit: a block of Latin-1 bytes
        // Counted in characters, not bytes: a UTF-16 text at offset 10 begins at byte 20 of its
        // block. The length is not kept here but in the caller's cell.
        quint32 offset = 0;
    };

    // Does not look for an equal text already stored: sharing is up to the columns, which compare
    // with the row before. An empty text takes no characters but still gets a reference to an
    // existing block.
    Ref add(QStringView s)
    {
        const bool latin1 =
            std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
        Blocks& blocks = latin1 ? m_latin1 : m_utf16;
        const size_t unit = latin1 ? 1 : sizeof(char16_t);
        const size_t n = size_t(s.size());
        // A text never spans two blocks: when it does not fit, the rest of the last block stays
        // unused and a new one begins. One longer than BlockChars gets a block of its own length,
        // so 40000 characters make a block of 40000, full at once.
        if (blocks.list.empty() || blocks.used + n > blocks.size) {
            const size_t size = std::max(BlockChars, n);
            blocks.list.push_back(std::make_unique<char[]>(size * unit));
            blocks.size = size;
            blocks.used = 0;
        }
        // The low 31 bits number the block within its own list and the top bit says which list:
        // the first UTF-16 block is 0, the second Latin-1 block 0x80000001.
        Ref r{quint32(blocks.list.size() - 1) | (latin1 ? Latin1Flag : 0), quint32(blocks.used)};
        char* out = blocks.list.back().get() + blocks.used * unit;
        if (latin1) {
            // Every character is below 0x100 here, so cutting it to one byte loses nothing.
            for (size_t i = 0; i < n; ++i)
                out[i] = char(s[qsizetype(i)].unicode());
        } else if (n) {
            std::memcpy(out, s.utf16(), n * sizeof(char16_t));
        }
        blocks.used += n;
        return r;
    }
    QString text(Ref r, quint32 length) const
    {
        if (r.block & Latin1Flag)
            return QString::fromLatin1(latin1(r), qsizetype(length));
        return utf16(r, length).toString();
    }
    // Compares in the stored encoding, without building a QString, and looks at the characters
    // only when the lengths agree.
    bool equals(Ref r, quint32 length, QStringView s) const
    {
        if (qsizetype(length) != s.size())
            return false;
        if (r.block & Latin1Flag)
            return QLatin1StringView(latin1(r), qsizetype(length)) == s;
        return utf16(r, length) == s;
    }
    size_t bytes() const
    {
        // Counts each block at BlockChars characters, filled or not: one block of each kind gives
        // 32768 + 65536 = 98304 bytes.
        return (m_latin1.list.size() + m_utf16.list.size() * sizeof(char16_t)) * BlockChars;
    }

private:
    static constexpr size_t BlockChars = 32768;
    static constexpr quint32 Latin1Flag = 0x80000000u;
    struct Blocks
    {
        std::vector<std::unique_ptr<char[]>> list;
        // Capacity and fill of the last block in the list, in characters; earlier blocks get no
        // more text.
        size_t size = 0;
        size_t used = 0;
    };
    const char* latin1(Ref r) const
    {
        return m_latin1.list[r.block & ~Latin1Flag].get() + r.offset;
    }
    QStringView utf16(Ref r, quint32 length) const
    {
        return QStringView(reinterpret_cast<const char16_t*>(m_utf16.list[r.block].get()) +
                               r.offset,
                           qsizetype(length));
    }

    Blocks m_latin1;
    Blocks m_utf16;
};

// 1970-01-02 00:00 gives 86400000 whatever the time zone of the machine.
qint64 toMsecs(const QDateTime& dt)
{
    // Interpret the wall-clock value as UTC whatever its spec says.
    return QDateTime(dt.date(), dt.time(), Qt::UTC).toMSecsSinceEpoch();
}

QDateTime fromMsecs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// The result tells whether out may be used: on false it can have been overwritten with an invalid
// value. A date alone becomes midnight, and a QTime is not accepted.
bool toDateTime(const QVariant& v, QDateTime& out)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        out = v.toDateTime();
        return out.isValid();
    case QMetaType::QDate:
        out = naiveDateTime(v.toDate());
        return out.isValid();
    case QMetaType::QString:
    case QMetaType::QByteArray:
        out = parseNaiveDateTime(v.toString());
        return out.isValid();
    default:
        return false;
    }
}

} // namespace

// The general way, through a QVariant, for columns that do not override it: text, date and
// boolean.
Currency Recordset::Column::currency(qsizetype row) const
{
    return amountOf(m_info, get(row));
}

QString Recordset::Column::text(qsizetype row) const
{
    const QVariant v = get(row);
    if (v.isNull())
        return {};
    // QVariant has no built-in text conversion for a custom type, so the amount writes itself.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toString();
    return v.toString();
}

// A value that is no date gives an invalid QDateTime, not an error.
QDateTime Recordset::Column::date(qsizetype row) const
{
    QDateTime dt;
    return toDateTime(get(row), dt) ? dt : QDateTime();
}

void Recordset::Column::setCurrency(qsizetype row, Currency c)
{
    set(row, QVariant::fromValue(c));
}

void Recordset::Column::setText(qsizetype row, const QString& t)
{
    set(row, t);
}

// For columns whose cells must be converted first. Nulls are skipped, but a text that is no number
// makes the whole call throw. The two running values start at 0 and are handed to note() with each
// row.
Recordset::Extremes Recordset::Column::currencyExtremes(qsizetype rows) const
{
    Extremes e;
    qint64 largest = 0;
    qint64 lowest = 0;
    for (qsizetype row = 0; row < rows; ++row) {
        if (!isNull(row))
            note(e, largest, lowest, row, currency(row).raw());
    }
    return e;
}

void Recordset::Column::setDateMsecs(qsizetype row, qint64 msecs)
{
    set(row, fromMsecs(msecs));
}

namespace {

// Storage shared by the amount and date columns: 8 bytes a row with null as NullSentinel, so a
// million rows take 8000000 bytes.
class Int64Column : public Recordset::Column
{
public:
    using Column::Column;
    void appendNull() override { m_values.push_back(NullSentinel); }
    bool isNull(qsizetype row) const override { return m_values[size_t(row)] == NullSentinel; }
    size_t bytes() const override { return m_values.size() * sizeof(qint64); }

protected:
    std::vector<qint64> m_values;
};

class CurrencyColumn final : public Int64Column
{
public:
    using Int64Column::Int64Column;
    QVariant get(qsizetype row) const override
    {
        const qint64 v = m_values[size_t(row)];
        return v == NullSentinel ? QVariant() : QVariant::fromValue(Currency::fromRaw(v));
    }
    void set(qsizetype row, const QVariant& v) override
    {
        if (v.isNull()) {
            m_values[size_t(row)] = NullSentinel;
            return;
        }
        // The conversion may throw, and does so before the assignment: a refused value leaves the
        // cell as it was.
        m_values[size_t(row)] = amountOf(m_info, v).raw();
    }
    Currency currency(qsizetype row) const override
    {
        const qint64 v = m_values[size_t(row)];
        // Null counts as zero here, while get() keeps it apart as a null QVariant.
        return v == NullSentinel ? Currency() : Currency::fromRaw(v);
    }
    void setCurrency(qsizetype row, Currency c) override { m_values[size_t(row)] = c.raw(); }
    // One pass over the stored numbers.
    Recordset::Extremes currencyExtremes(qsizetype rows) const override
    {
        Recordset::Extremes e;
        qint64 largest = 0;
        qint64 lowest = 0;
        for (qsizetype row = 0; row < rows; ++row) {
            const qint64 v = m_values[size_t(row)];
            if (v != NullSentinel)
                note(e, largest, lowest, row, v);
        }
        return e;
    }
};

class DateColumn final : public Int64Column
{
public:
    using Int64Column::Int64Column;
    QVariant get(qsizetype row) const override
    {
        const qint64 v = m_values[size_t(row)];
        return v == NullSentinel ? QVariant() : QVariant(fromMsecs(v));
    }
    void set(qsizetype row, const QVariant& v) override
    {
        if (v.isNull()) {
            m_values[size_t(row)] = NullSentinel;
            return;
        }
        QDateTime dt;
        // Refused before anything is stored, so the cell keeps its old value.
        if (!toDateTime(v, dt))
            throw typeMismatch(m_info, MessageText::quoted(v.toString()) +
                                           QStringLiteral(" não é uma data"));
        m_values[size_t(row)] = toMsecs(dt);
    }
    QDateTime date(qsizetype row) const override
    {
        const qint64 v = m_values[size_t(row)];
        return v == NullSentinel ? QDateTime() : fromMsecs(v);
    }
    // The number goes in as given, with no QDateTime built on the way.
    void setDateMsecs(qsizetype row, qint64 msecs) override { m_values[size_t(row)] = msecs; }
};

// One signed byte a row: -1 for null, 0 for false, 1 for true. A null test is thus a test of the
// sign.
class BooleanColumn final : public Recordset::Column
{
public:
    using Column::Column;
    void appendNull() override { m_values.push_back(-1); }
    bool isNull(qsizetype row) const override { return m_values[size_t(row)] < 0; }
    QVariant get(qsizetype row) const override
    {
        const qint8 v = m_values[size_t(row)];
        return v < 0 ? QVariant() : QVariant(v != 0);
    }
    void set(qsizetype row, const QVariant& v) override
    {
        m_values[size_t(row)] = v.isNull() ? qint8(-1) : qint8(v.toBool() ? 1 : 0);
    }
    size_t bytes() const override { return m_values.size(); }

private:
    std::vector<qint8> m_values;
};

// Text cells. Results come ordered by supplier, so codes and names repeat on
// consecutive rows: a repeat shares its text, and while most rows repeat the
// one before, the column keeps runs of equal cells instead of a cell a row
// (the detail's three supplier columns cost a few bytes a supplier, not 36
// bytes a line). A column whose values mostly change from row to row turns
// into a plain cell a row.
class TextColumn final : public Recordset::Column
{
public:
    using Column::Column;
    void appendNull() override
    {
        // In runs, a null after a null only lengthens the last run, which reaches to m_rows; 1000
        // rows appended and not yet set are a single run starting at 0.
        if (!m_runs) {
            m_cells.push_back(NullCell);
        } else if (m_runCells.empty() || !same(m_runCells.back(), NullCell)) {
            m_runStarts.push_back(m_rows);
            m_runCells.push_back(NullCell);
        }
        // Raised last, because the old count is the number of the new row and so the start of its
        // run.
        ++m_rows;
    }
    bool isNull(qsizetype row) const override { return cell(row).length == NullLength; }
    QVariant get(qsizetype row) const override
    {
        return isNull(row) ? QVariant() : QVariant(text(row));
    }
    QString text(qsizetype row) const override
    {
        const Cell& c = cell(row);
        return c.length == NullLength ? QString() : m_pool.text(c.ref, c.length);
    }
    void set(qsizetype row, const QVariant& v) override
    {
        if (v.isNull()) {
            store(row, NullCell);
            return;
        }
        if (v.metaType() == QMetaType::fromType<Currency>())
            setText(row, v.value<Currency>().toString());
        else
            setText(row, v.toString());
    }
    void setText(qsizetype row, const QString& t) override
    {
        // A repeat of the row before shares its text.
        if (row > 0) {
            const Cell& prev = cell(row - 1);
            if (prev.length != NullLength && m_pool.equals(prev.ref, prev.length, t)) {
                store(row, prev);
                return;
            }
        }
        // The text that was in the cell stays in the pool, as other cells may refer to it.
        store(row, Cell{m_pool.add(t), quint32(t.size())});
    }
    size_t bytes() const override
    {
        // Cells are held by row or by run, not both, so one of the first two terms is zero.
        return m_cells.size() * sizeof(Cell) +
               m_runCells.size() * (sizeof(Cell) + sizeof(qsizetype)) + m_pool.bytes();
    }

private:
    struct Cell
    {
        TextPool::Ref ref;
        quint32 length;
    };
    static constexpr Cell NullCell{{}, NullLength};
    // Compares references, not characters: equal texts stored at two places in the pool count as
    // different. Two nulls are the same whatever their reference.
    static bool same(const Cell& a, const Cell& b)
    {
        return a.length == b.length && (a.length == NullLength || (a.ref.block == b.ref.block &&
                                                                   a.ref.offset == b.ref.offset));
    }

    // upper_bound finds the first run that begins after row, and the one before it holds row. With
    // starts 0, 4 and 5, row 4 gives index 2, hence run 1. This needs the starts in ascending
    // order with the first at 0.
    size_t runOf(qsizetype row) const
    {
        return size_t(std::upper_bound(m_runStarts.begin(), m_runStarts.end(), row) -
                      m_runStarts.begin()) -
               1;
    }
    const Cell& cell(qsizetype row) const
    {
        return m_runs ? m_runCells[runOf(row)] : m_cells[size_t(row)];
    }

    // Sets one row. In runs this can split a run into up to three, and the row may then join a
    // neighbour with the same cell.
    void store(qsizetype row, const Cell& c)
    {
        if (!m_runs) {
            m_cells[size_t(row)] = c;
            return;
        }
        size_t k = runOf(row);
        if (same(m_runCells[k], c))
            return;
        // Example: one null run over rows 0 to 9 and a text stored at row 4. Start is 0 and end
        // 10, so a null run is put in at 5 and the text at 4, leaving the starts 0, 4, 5.
        const qsizetype start = m_runStarts[k];
        const qsizetype end = k + 1 < m_runStarts.size() ? m_runStarts[k + 1] : m_rows;
        const Cell old = m_runCells[k];
        // The run becomes [start, row) old, [row] c, [row + 1, end) old.
        if (row + 1 < end) {
            // The tail goes in first, while k still names the run being split; the insertion of
            // row below then pushes it one place on.
            m_runStarts.insert(m_runStarts.begin() + qsizetype(k) + 1, row + 1);
            m_runCells.insert(m_runCells.begin() + qsizetype(k) + 1, old);
        }
        if (row > start) {
            // From here k names the run that holds row, which the joining below relies on.
            ++k;
            m_runStarts.insert(m_runStarts.begin() + qsizetype(k), row);
            m_runCells.insert(m_runCells.begin() + qsizetype(k), c);
        } else {
            m_runCells[k] = c;
        }
        // Joined to equal neighbours.
        if (k + 1 < m_runCells.size() && same(m_runCells[k + 1], c)) {
            m_runStarts.erase(m_runStarts.begin() + qsizetype(k) + 1);
            m_runCells.erase(m_runCells.begin() + qsizetype(k) + 1);
        }
        // The usual case in a fill from top to bottom: the new last row, a null run of its own,
        // takes the cell of the row before. Dropping its start is enough to make the earlier run
        // cover it.
        if (k > 0 && same(m_runCells[k - 1], c)) {
            m_runStarts.erase(m_runStarts.begin() + qsizetype(k));
            m_runCells.erase(m_runCells.begin() + qsizetype(k));
        }
        // Runs are given up when they number more than a quarter of the rows: at 256 rows, 64 runs
        // stay and 65 do not. Fewer rows are too few to judge by. It comes last because toCells
        // empties the run vectors used above.
        if (m_rows >= 256 && m_runCells.size() * 4 > size_t(m_rows))
            toCells();
    }

    // Runs that do not pay: a cell a row from now on.
    void toCells()
    {
        m_cells.reserve(size_t(m_rows));
        for (size_t k = 0; k < m_runCells.size(); ++k) {
            // A run ends where the next begins, the last one at m_rows. Starts 0, 4, 5 with 10
            // rows write out 4, 1 and 5 cells.
            const qsizetype end = k + 1 < m_runStarts.size() ? m_runStarts[k + 1] : m_rows;
            m_cells.insert(m_cells.end(), size_t(end - m_runStarts[k]), m_runCells[k]);
        }
        m_runStarts = {};
        m_runCells = {};
        // There is no way back: nothing sets m_runs to true again.
        m_runs = false;
    }

    bool m_runs = true;
    // Needed as the end of the last run, which the starts alone do not tell.
    qsizetype m_rows = 0;
    std::vector<qsizetype> m_runStarts; // first row of each run
    std::vector<Cell> m_runCells;       // the cell of each run
    std::vector<Cell> m_cells;          // a cell a row, once runs do not pay
    TextPool m_pool;
};

// Keeps whatever the driver returned: integer, floating point, text, date,
// boolean or currency, in 16 bytes a cell.
class VariantColumn final : public Recordset::Column
{
public:
    using Column::Column;
    void appendNull() override { m_cells.push_back(Cell{}); }
    bool isNull(qsizetype row) const override { return m_cells[size_t(row)].kind == Null; }
    QVariant get(qsizetype row) const override
    {
        const Cell& c = m_cells[size_t(row)];
        switch (c.kind) {
        case Int:
            // The width of the driver's integer is not kept: a short or an int comes back as a
            // 64-bit one, just as a float comes back as a double.
            return QVariant(qlonglong(c.i));
        case Double:
            return QVariant(c.d);
        case Text:
            return QVariant(m_pool.text(c.t, c.length));
        case Date:
            return QVariant(fromMsecs(c.i));
        case Bool:
            return QVariant(c.i != 0);
        case Money:
            return QVariant::fromValue(Currency::fromRaw(c.i));
        default:
            return QVariant();
        }
    }
    Currency currency(qsizetype row) const override
    {
        const Cell& c = m_cells[size_t(row)];
        switch (c.kind) {
        case Int:
        case Bool:
            // A boolean counts as a whole number, so true is an amount of 1.
            return unitsOf(m_info, c.i);
        case Double:
            return amountOf(m_info, QVariant(c.d));
        case Money:
            return Currency::fromRaw(c.i);
        case Text:
            return amountOf(m_info, QStringView(m_pool.text(c.t, c.length)));
        case Date:
            return amountOf(m_info, get(row));
        default:
            return {};
        }
    }
    QString text(qsizetype row) const override
    {
        const Cell& c = m_cells[size_t(row)];
        if (c.kind == Text)
            return m_pool.text(c.t, c.length);
        // The other kinds go through get() and the conversions of the base class.
        return Column::text(row);
    }
    QDateTime date(qsizetype row) const override
    {
        const Cell& c = m_cells[size_t(row)];
        if (c.kind == Date)
            return fromMsecs(c.i);
        if (c.kind == Text)
            return parseNaiveDateTime(m_pool.text(c.t, c.length));
        // Numbers, booleans and amounts are not taken for dates.
        return {};
    }
    void set(qsizetype row, const QVariant& v) override
    {
        Cell& c = m_cells[size_t(row)];
        // Cleared first, so that a null value is finished at the return below and nothing of the
        // old value, such as a text length, remains.
        c = Cell{};
        if (v.isNull())
            return;
        switch (v.metaType().id()) {
        case QMetaType::ULongLong:
            // Past the signed range: kept as its exact digits.
            if (v.toULongLong() > quint64(INT64_MAX)) {
                // 18446744073709551615, for instance, is stored as a text of 20 digits; currency()
                // then has to parse it.
                setText(row, v.toString());
                return;
            }
            // An unsigned value that fits the signed range is stored like the other integers.
            Q_FALLTHROUGH();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
            c.kind = Int;
            c.i = v.toLongLong();
            return;
        case QMetaType::Bool:
            c.kind = Bool;
            c.i = v.toBool() ? 1 : 0;
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            c.kind = Double;
            c.d = v.toDouble();
            return;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
        case QMetaType::QTime: {
            QDateTime dt;
            // A time alone needs a day to be stored as milliseconds. With 1899-12-30 the number is
            // negative, and get() gives back a full date and time, not a QTime.
            if (v.metaType().id() == QMetaType::QTime)
                dt = naiveDateTime(QDate(1899, 12, 30), v.toTime());
            else
                toDateTime(v, dt);
            c.kind = Date;
            c.i = toMsecs(dt);
            return;
        }
        default:
            if (v.metaType() == QMetaType::fromType<Currency>()) {
                c.kind = Money;
                c.i = v.value<Currency>().raw();
                return;
            }
            // Strings, byte arrays and types not listed above are all kept as text.
            setText(row, v.toString());
        }
    }
    void setText(qsizetype row, const QString& t) override
    {
        Cell& c = m_cells[size_t(row)];
        if (row > 0) {
            const Cell& prev = m_cells[size_t(row) - 1];
            if (prev.kind == Text && m_pool.equals(prev.t, prev.length, t)) {
                // Copies the whole cell, pool reference included, so the repeat adds no
                // characters. Only the row just before is compared; an equal text further up is
                // stored again.
                c = prev;
                return;
            }
        }
        // All three parts are written, since a direct call can find a cell of another kind here.
        c.kind = Text;
        c.t = m_pool.add(t);
        c.length = quint32(t.size());
    }
    size_t bytes() const override { return m_cells.size() * sizeof(Cell) + m_pool.bytes(); }

private:
    enum Kind : quint8
    {
        Null,
        Int,
        Double,
        Text,
        Date,
        Bool,
        Money
    };
    struct Cell
    {
        // The kind tells which member is in use. The integer serves four kinds: whole numbers, 0
        // or 1 for booleans, milliseconds for dates and the raw number of an amount.
        union {
            qint64 i = 0;
            double d;
            TextPool::Ref t;
        };
        // Has a meaning for Text alone; it sits outside the union because the reference already
        // fills its 8 bytes.
        quint32 length = 0;
        Kind kind = Null;
    };
    // 8 bytes of union, 4 of length, 1 of kind and 3 of padding; another field of more than 3
    // bytes would break this.
    static_assert(sizeof(Cell) == 16);
    std::vector<Cell> m_cells;
    TextPool m_pool;
};

} // namespace

// The choice also decides what an assignment may do: Currency and Date columns throw for a value
// they cannot convert, while the others take it as text, as true or false, or in its own kind.
std::unique_ptr<Recordset::Column> Recordset::Column::make(const FieldInfo& info)
{
    switch (info.type) {
    case FieldType::Text:
        return std::make_unique<TextColumn>(info);
    case FieldType::Currency:
        return std::make_unique<CurrencyColumn>(info);
    case FieldType::Date:
        return std::make_unique<DateColumn>(info);
    case FieldType::Boolean:
        return std::make_unique<BooleanColumn>(info);
    case FieldType::Variant:
        break;
    }
    return std::make_unique<VariantColumn>(info);
}
