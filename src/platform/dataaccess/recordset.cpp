/*
 * Holds the structure, row count and cursor of an in-memory recordset and passes each cell access
 * on to the Column of its field. Fields are appended first, then Open allows rows; appendRow adds
 * one null to each column, which keeps them all as long as m_rowCount. Access to a cell goes
 * through column(), which checks row and field, because the columns index their arrays unchecked.
 * The cursor is a plain row number, at the end once it reaches m_rowCount.
 */
#include "platform/dataaccess/recordset.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/naivedatetime.h"
#include "platform/dataaccess/recordsetcolumn.h"

QDateTime naiveDateTime(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime parseNaiveDateTime(QStringView t)
{
    NaiveDateTime::Parts p;
    if (!NaiveDateTime::read(t.utf16(), t.size(), p))
        return {};
    return naiveDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.msec));
}

// Defined here, where Column is a complete type: the header only declares it, and unique_ptr needs
// the full class to delete one.
Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

void Recordset::appendField(const QString& name, FieldType type, int size)
{
    // A column added now would be empty while the others already hold m_rowCount cells.
    if (m_rowCount > 0)
        throw AppError(
            AppError::InvalidArgument,
            QStringLiteral("Não é possível acrescentar campos a um recordset com linhas."));
    if (fieldIndex(name) >= 0)
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("O campo %1 já existe.").arg(name));
    m_fields.push_back(FieldInfo{name, type, size});
    // Columns keep a reference to their FieldInfo: rebuild them after the
    // vector may have moved.
    m_columns.clear();
    // Nothing is lost by the rebuild, since there are no rows yet.
    for (const FieldInfo& f : m_fields)
        m_columns.push_back(Column::make(f));
}

void Recordset::Open()
{
    m_open = true;
    m_current = 0;
}

void Recordset::Close()
{
    // The columns refer to the entries of m_fields, so they go first.
    m_columns.clear();
    m_fields.clear();
    m_rowCount = 0;
    m_current = 0;
    m_open = false;
}

// The reference points into m_fields and lasts until the next appendField or Close.
const FieldInfo& Recordset::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw AppError(AppError::ItemNotFound,
                       QStringLiteral("Não existe o campo número %1.").arg(index));
    return m_fields[size_t(index)];
}

// A linear search, so a loop over many rows does better to look the number up once and use the
// calls that take an int.
int Recordset::fieldIndex(QStringView name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int Recordset::requireField(QStringView name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw AppError(AppError::ItemNotFound,
                       QStringLiteral("O campo %1 não existe no recordset.").arg(name));
    return i;
}

// With 3 rows the cursor goes 0, 1, 2 and then 3, where Eof() is true; one more call throws.
void Recordset::MoveNext()
{
    if (Eof())
        throw AppError(AppError::NoCurrentRecord,
                       QStringLiteral("O fim do recordset já foi atingido."));
    ++m_current;
}

void Recordset::AddNew()
{
    m_current = appendRow();
}

// Returns the number of the new row, which is the old count: with 3 rows it returns 3 and the
// count becomes 4. A cursor that stood at the end then has this row as its current one, although
// it did not move.
qsizetype Recordset::appendRow()
{
    if (!m_open)
        throw AppError(AppError::ObjectClosed, QStringLiteral("O recordset está fechado."));
    for (auto& c : m_columns)
        c->appendNull();
    return m_rowCount++;
}

qsizetype Recordset::checkedRow() const
{
    if (Eof())
        throw AppError(AppError::NoCurrentRecord,
                       QStringLiteral("Não existe registo actual no recordset."));
    return m_current;
}

// Const yet returning a column that can be changed, as unique_ptr does not pass its constness on;
// this lets getters and setters share the same checks.
Recordset::Column& Recordset::column(qsizetype row, int field) const
{
    if (row < 0 || row >= m_rowCount)
        throw AppError(AppError::NoCurrentRecord,
                       QStringLiteral("Não existe a linha %1 no recordset.").arg(row));
    if (field < 0 || field >= fieldCount())
        throw AppError(AppError::ItemNotFound,
                       QStringLiteral("Não existe o campo número %1.").arg(field));
    return *m_columns[size_t(field)];
}

// There is no row to check here: an empty recordset leaves both rows at -1.
Recordset::Extremes Recordset::currencyExtremes(int field) const
{
    if (field < 0 || field >= fieldCount())
        throw AppError(AppError::ItemNotFound,
                       QStringLiteral("Não existe o campo número %1.").arg(field));
    return m_columns[size_t(field)]->currencyExtremes(m_rowCount);
}

QVariant Recordset::valueAt(qsizetype row, int field) const
{
    return column(row, field).get(row);
}

bool Recordset::isNullAt(qsizetype row, int field) const
{
    return column(row, field).isNull(row);
}

Currency Recordset::currencyAt(qsizetype row, int field) const
{
    return column(row, field).currency(row);
}

QString Recordset::textAt(qsizetype row, int field) const
{
    return column(row, field).text(row);
}

QDateTime Recordset::dateAt(qsizetype row, int field) const
{
    return column(row, field).date(row);
}

bool Recordset::booleanAt(qsizetype row, int field) const
{
    const QVariant v = column(row, field).get(row);
    // On a text field QVariant decides: an empty text, "0" and "false" are false, other texts
    // true.
    return !v.isNull() && v.toBool();
}

void Recordset::setValueAt(qsizetype row, int field, const QVariant& v)
{
    column(row, field).set(row, v);
}

void Recordset::setCurrencyAt(qsizetype row, int field, Currency c)
{
    column(row, field).setCurrency(row, c);
}

void Recordset::setTextAt(qsizetype row, int field, const QString& t)
{
    column(row, field).setText(row, t);
}

void Recordset::setDateMsecsAt(qsizetype row, int field, qint64 msecs)
{
    column(row, field).setDateMsecs(row, msecs);
}

qsizetype Recordset::memoryBytes() const
{
    size_t total = 0;
    for (const auto& c : m_columns)
        total += c->bytes();
    return qsizetype(total);
}
