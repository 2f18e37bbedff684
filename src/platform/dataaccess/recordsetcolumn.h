#pragma once

#include "platform/dataaccess/recordset.h"

// The values of one field for every row, in a compact array of its type; the
// recordset reaches them by row number. A column keeps a reference to its
// field's description.
class Recordset::Column
{
public:
    // The column that stores fields of info.type.
    static std::unique_ptr<Column> make(const FieldInfo& info);

    explicit Column(const FieldInfo& info) : m_info(info) {}
    virtual ~Column() = default;
    virtual void appendNull() = 0;
    virtual bool isNull(qsizetype row) const = 0;
    virtual QVariant get(qsizetype row) const = 0;
    virtual void set(qsizetype row, const QVariant& v) = 0;
    virtual Currency currency(qsizetype row) const;
    virtual QString text(qsizetype row) const;
    virtual QDateTime date(qsizetype row) const;
    virtual void setCurrency(qsizetype row, Currency c);
    virtual void setText(qsizetype row, const QString& t);
    virtual Extremes currencyExtremes(qsizetype rows) const;
    virtual void setDateMsecs(qsizetype row, qint64 msecs);
    virtual size_t bytes() const = 0;

    // Keeps the row of raw when it is the largest or the lowest so far.
    static void note(Extremes& e, qint64& largest, qint64& lowest, qsizetype row, qint64 raw)
    {
        if (raw >= 0) {
            if (e.largestRow < 0 || raw > largest) {
                e.largestRow = row;
                largest = raw;
            }
        } else if (e.lowestRow < 0 || raw < lowest) {
            e.lowestRow = row;
            lowest = raw;
        }
    }

protected:
    const FieldInfo& m_info;
};
