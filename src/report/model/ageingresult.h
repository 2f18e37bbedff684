#pragma once

#include "platform/dataaccess/currency.h"
#include "report/model/reporttotals.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

class Recordset;

namespace Ageing {

// The bytes of a text held in UTF-8; false for a text held otherwise.
inline bool utf8Bytes(QAnyStringView text, QByteArrayView& bytes)
{
    return text.visit([&bytes](auto view) {
        if constexpr (std::is_same_v<decltype(view), QUtf8StringView>) {
            bytes = QByteArrayView(view.data(), view.size());
            return true;
        } else {
            return false;
        }
    });
}

// One cell of a report row as the writers receive it. A text is a view of
// the reader's own buffer (UTF-8 from an SQLite scan, UTF-16 from a
// recordset), valid only during the call that hands it over.
struct ResultCell
{
    enum class Kind : quint8
    {
        Null,
        Text,
        Amount,
        Date
    };

    Kind kind = Kind::Null;
    QAnyStringView text;
    Currency amount;
    qint64 msecs = 0; // a naive date and time: milliseconds since 1970-01-01 00:00

    static ResultCell ofText(QAnyStringView text)
    {
        ResultCell c;
        c.kind = Kind::Text;
        c.text = text;
        return c;
    }
    static ResultCell ofAmount(Currency amount)
    {
        ResultCell c;
        c.kind = Kind::Amount;
        c.amount = amount;
        return c;
    }
    static ResultCell ofDate(qint64 msecs)
    {
        ResultCell c;
        c.kind = Kind::Date;
        c.msecs = msecs;
        return c;
    }
    bool isNull() const { return kind == Kind::Null; }
};

// Receives the rows of a report as they are made, in order: one cell per
// field of the report's layout (CriarRsResumo or CriarRsDetalhe), the closing
// rows last. A writer may stream them; nothing is sent again.
//
// A sink may end the run: addRow returns false, whoever reads the rows stops
// at that row and sends no other, and the run returns none. The sink itself
// says why (a streamed writer that needs the held result, for instance).
class ResultSink
{
public:
    virtual ~ResultSink() = default;
    // True to go on; false ends the run.
    virtual bool addRow(std::span<const ResultCell> cells) = 0;
};

// Keeps the rows in a recordset of the layout, the one copy of a result that
// the window's grid shows: text pooled, a value repeated on consecutive rows
// stored once, amounts and dates in 64 bits.
class RecordsetSink final : public ResultSink
{
public:
    explicit RecordsetSink(Recordset& recordset);
    bool addRow(std::span<const ResultCell> cells) override;

private:
    // The last text of each field, so that a value repeated on the next row
    // is not converted again.
    struct LastText
    {
        QByteArray utf8;
        QString text;
    };
    const QString& converted(int field, QAnyStringView text);

    Recordset& m_recordset;
    std::vector<LastText> m_last;
};

// A run that writes a report's rows to a sink and returns their totals; none
// when the query had no rows, or when the sink ended the run.
using ReportRun = std::function<std::optional<ReportTotals>(ResultSink&)>;

// A result held whole: its rows and the totals its run returned.
struct HeldResult
{
    std::shared_ptr<Recordset> rows; // null: the query had no rows
    ReportTotals totals;
};

// The rows a run writes to its sink, held in a recordset of the report's
// layout (resultLayout) positioned on its first row.
HeldResult holdRows(bool detail, const ReportRun& run);

// Every row of a recordset to a sink, field by field: texts as UTF-16 text
// cells, amounts and dates as such, a boolean as the text "1" or "0", a null
// as a null cell. False when the sink ended the run.
bool replayRows(const Recordset& rows, ResultSink& sink);

// A run that writes a held result again, as it was made, and returns its
// totals: what the window shows, to any writer. None when it has no rows.
ReportRun replay(const HeldResult& result);

} // namespace Ageing
