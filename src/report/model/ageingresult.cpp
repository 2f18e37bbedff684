/*
 * Moves report rows between runs, recordsets and sinks. holdRows lets a run write through a
 * RecordsetSink into a new recordset and keeps its totals; replay turns that held result back into
 * a run, with replayRows feeding the rows to the sink. Cells only view their text, so whoever
 * fills them keeps the strings alive during addRow.
 */
#include "report/model/ageingresult.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/recordset.h"
#include "report/model/ageingrecordsets.h"

#include <QDateTime>
#include <vector>

namespace Ageing {

HeldResult holdRows(bool detail, const ReportRun& run)
{
    auto rs = std::make_shared<Recordset>(resultLayout(detail));
    RecordsetSink sink(*rs);
    const std::optional<ReportTotals> totals = run(sink);
    // Rows written before the run ended without totals are dropped with the recordset.
    if (!totals)
        return {};
    rs->MoveFirst();
    return {std::move(rs), *totals};
}

RecordsetSink::RecordsetSink(Recordset& recordset)
    : m_recordset(recordset), m_last(size_t(recordset.fieldCount()))
{
}

// The reference points into the field's cache entry and holds until the next call for that field.
const QString& RecordsetSink::converted(int field, QAnyStringView text)
{
    LastText& last = m_last[size_t(field)];
    if (QByteArrayView bytes; utf8Bytes(text, bytes)) {
        // A new entry has empty bytes, which equal those of an empty text; the null test sends
        // that first one through conversion.
        if (bytes != QByteArrayView(last.utf8) || last.text.isNull()) {
            last.utf8 = bytes.toByteArray();
            last.text = QString::fromUtf8(bytes);
        }
        return last.text;
    }
    last.utf8.clear();
    last.text = text.toString();
    return last.text;
}

bool RecordsetSink::addRow(std::span<const ResultCell> cells)
{
    // Checked before appendRow, so a row of the wrong width leaves the recordset unchanged.
    if (qsizetype(cells.size()) != m_recordset.fieldCount())
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("A linha tem %1 valores e o recordset %2 campos.")
                           .arg(cells.size())
                           .arg(m_recordset.fieldCount()));
    const qsizetype row = m_recordset.appendRow();
    for (int f = 0; f < int(cells.size()); ++f) {
        const ResultCell& cell = cells[size_t(f)];
        switch (cell.kind) {
        // The fields of an appended row start null, so there is nothing to store.
        case ResultCell::Kind::Null:
            break;
        case ResultCell::Kind::Text:
            m_recordset.setTextAt(row, f, converted(f, cell.text));
            break;
        case ResultCell::Kind::Amount:
            m_recordset.setCurrencyAt(row, f, cell.amount);
            break;
        case ResultCell::Kind::Date:
            m_recordset.setDateMsecsAt(row, f, cell.msecs);
            break;
        }
    }
    return true;
}

namespace {

// A field of a recordset row as a cell; text holds a text's characters.
ResultCell cellAt(const Recordset& rs, qsizetype row, int f, QString& text)
{
    if (rs.isNullAt(row, f))
        return {};
    switch (rs.field(f).type) {
    case FieldType::Currency:
        return ResultCell::ofAmount(rs.currencyAt(row, f));
    case FieldType::Date:
        return ResultCell::ofDate(rs.dateAt(row, f).toMSecsSinceEpoch());
    case FieldType::Boolean:
        text = rs.booleanAt(row, f) ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case FieldType::Text:
    case FieldType::Variant:
        text = rs.textAt(row, f);
        break;
    }
    return ResultCell::ofText(QAnyStringView(text));
}

} // namespace

bool replayRows(const Recordset& rows, ResultSink& sink)
{
    std::vector<ResultCell> cells(size_t(rows.fieldCount()));
    // One string per field, since all cells of a row are viewed together in addRow; a single
    // shared string would be overwritten by the next field.
    std::vector<QString> texts(size_t(rows.fieldCount()));
    for (qsizetype row = 0; row < rows.RecordCount(); ++row) {
        for (int f = 0; f < rows.fieldCount(); ++f)
            cells[size_t(f)] = cellAt(rows, row, f, texts[size_t(f)]);
        if (!sink.addRow(cells))
            return false;
    }
    return true;
}

ReportRun replay(const HeldResult& result)
{
    // The copied shared pointer keeps the rows alive for as long as the run exists, even after the
    // HeldResult is gone.
    return [rows = result.rows, totals = result.totals](ResultSink& sink) {
        if (!rows || !replayRows(*rows, sink))
            return std::optional<ReportTotals>();
        return std::optional<ReportTotals>(totals);
    };
}

} // namespace Ageing
