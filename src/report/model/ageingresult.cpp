#include "report/model/ageingresult.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/recordset.h"
#include "report/model/ageingrecordsets.h"

namespace Ageing {

HeldResult holdRows(bool detail, const ReportRun& run)
{
    auto rs = std::make_shared<Recordset>(resultLayout(detail));
    RecordsetSink sink(*rs);
    const std::optional<ReportTotals> totals = run(sink);
    if (!totals)
        return {};
    rs->MoveFirst();
    return {std::move(rs), *totals};
}

RecordsetSink::RecordsetSink(Recordset& recordset)
    : m_recordset(recordset), m_last(size_t(recordset.fieldCount()))
{
}

const QString& RecordsetSink::converted(int field, QAnyStringView text)
{
    LastText& last = m_last[size_t(field)];
    if (QByteArrayView bytes; utf8Bytes(text, bytes)) {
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

void RecordsetSink::addRow(std::span<const ResultCell> cells)
{
    if (qsizetype(cells.size()) != m_recordset.fieldCount())
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("A linha tem %1 valores e o recordset %2 campos.")
                           .arg(cells.size())
                           .arg(m_recordset.fieldCount()));
    const qsizetype row = m_recordset.appendRow();
    for (int f = 0; f < int(cells.size()); ++f) {
        const ResultCell& cell = cells[size_t(f)];
        switch (cell.kind) {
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
}

} // namespace Ageing
