#pragma once

#include "platform/dataaccess/currency.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// Type of a recordset field. Query results use Variant (each value keeps the
// type the driver gave it); the program's own disconnected recordsets use the
// typed kinds, which convert what is assigned to them.
enum class FieldType { Variant, Text, Currency, Date, Boolean };

struct FieldInfo
{
    QString name;
    FieldType type = FieldType::Variant;
    int size = 0;  // declared width of a text field; informative, values are never cut
};

// In-memory recordset: every row held, read forward with Eof/MoveNext or by
// row number, fields found by name without regard to case, every field
// nullable. Values are stored by column in compact typed arrays, so that a
// million-row result costs little more than its data.
class Recordset
{
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Structure: fields are appended before the first row.
    void appendField(const QString& name, FieldType type, int size = 0);
    void Open();   // opens with no source and no connection
    void Close();  // drops rows and fields
    bool isOpen() const { return m_open; }

    int fieldCount() const { return int(m_fields.size()); }
    const FieldInfo& field(int index) const;
    int fieldIndex(QStringView name) const;    // -1 when there is no such field
    int requireField(QStringView name) const;  // throws AppError::ItemNotFound

    // Cursor.
    qsizetype RecordCount() const { return m_rowCount; }
    bool Eof() const { return m_current >= m_rowCount; }
    void MoveFirst() { m_current = 0; }
    void MoveNext();
    qsizetype currentRow() const { return m_current; }

    // Appends a row with every field null and makes it current; the row is
    // part of the recordset at once, there is nothing further to commit.
    void AddNew();
    // Appends a row of nulls without moving the cursor (for bulk fills).
    qsizetype appendRow();

    // Current row.
    QVariant value(int field) const { return valueAt(checkedRow(), field); }
    QVariant value(QStringView name) const { return value(requireField(name)); }
    Currency currency(int field) const { return currencyAt(checkedRow(), field); }
    Currency currency(QStringView name) const { return currency(requireField(name)); }
    QString text(int field) const { return textAt(checkedRow(), field); }
    QString text(QStringView name) const { return text(requireField(name)); }
    bool isNull(int field) const { return isNullAt(checkedRow(), field); }
    void setValue(int field, const QVariant& v) { setValueAt(checkedRow(), field, v); }
    void setValue(QStringView name, const QVariant& v) { setValue(requireField(name), v); }
    void setCurrency(int field, Currency c) { setCurrencyAt(checkedRow(), field, c); }
    void setText(int field, const QString& t) { setTextAt(checkedRow(), field, t); }

    // By row number (from 0).
    QVariant valueAt(qsizetype row, int field) const;
    bool isNullAt(qsizetype row, int field) const;
    Currency currencyAt(qsizetype row, int field) const;  // null counts as 0
    QString textAt(qsizetype row, int field) const;       // null gives a null QString
    QDateTime dateAt(qsizetype row, int field) const;     // UTC-spec naive value; null invalid
    bool booleanAt(qsizetype row, int field) const;       // null counts as false
    void setValueAt(qsizetype row, int field, const QVariant& v);
    void setCurrencyAt(qsizetype row, int field, Currency c);
    void setTextAt(qsizetype row, int field, const QString& t);
    // A naive date and time as milliseconds since 1970-01-01 00:00.
    void setDateMsecsAt(qsizetype row, int field, qint64 msecs);

    // Rows of a field's largest value that is not negative and of its most
    // negative value, read as currency, nulls skipped; -1 where there is none.
    // The first such row when several hold the same value.
    struct Extremes
    {
        qsizetype largestRow = -1;
        qsizetype lowestRow = -1;
    };
    Extremes currencyExtremes(int field) const;

    // Bytes held by the stored values (arrays and text), for benchmarks.
    qsizetype memoryBytes() const;

    class Column;

private:
    qsizetype checkedRow() const;
    Column& column(qsizetype row, int field) const;

    std::vector<FieldInfo> m_fields;
    std::vector<std::unique_ptr<Column>> m_columns;
    qsizetype m_rowCount = 0;
    qsizetype m_current = 0;
    bool m_open = false;
};

// Naive date-time values (no time zone) travel as QDateTime in Qt::UTC so
// that no daylight-saving rule can move them.
QDateTime naiveDateTime(QDate date, QTime time = QTime(0, 0));
// Parses "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss[.zzz]" (or with 'T'); invalid otherwise.
QDateTime parseNaiveDateTime(QStringView text);
