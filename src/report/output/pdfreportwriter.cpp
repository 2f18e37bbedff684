#include "report/output/pdfreportwriter.h"

#include "report/output/resultcells.h"
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/currency.h"
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridformat.h"
#include "platform/grid/gridmodel.h"
#include "platform/viewer/directpdf.h"
#include "platform/viewer/gridpagelayout.h"
#include "platform/viewer/gridpdf.h"
#include "report/model/ageingrecordsets.h"
#include "report/rows/ageingrows.h"

#include <algorithm>
#include <deque>
#include <optional>

namespace PdfReportWriter {

namespace {

// The report's display rows as the grid shows them: what the first run
// learnt of every row (which are group headers, their texts, the amount
// columns' widest values), and the values of the rows of the page being
// written.
class StreamedRows final : public GridContent
{
public:
    explicit StreamedRows(bool detail) : m_columns(ResultCells::gridColumns(detail))
    {
        const Recordset layout = Ageing::resultLayout(detail);
        for (const GridColumn& column : std::as_const(m_columns))
            m_fieldOfColumn.push_back(layout.requireField(column.key));
        if (detail)
            m_groupField = layout.requireField(Ageing::Field::Terc);
        m_largest.resize(m_fieldOfColumn.size());
        m_lowest.resize(m_fieldOfColumn.size());
    }

    // ---- the first run ----

    // False once the groups came out of the grid's order.
    bool count(std::span<const Ageing::ResultCell> cells)
    {
        const std::optional<QString> group = nextGroup(cells);
        if (needsHeldResult())
            return false;
        if (group) {
            m_headerRows.push_back(m_rows++);
            m_headerTexts.push_back(*group);
            m_characters.add(*group);
        }
        for (size_t c = 0; c < m_fieldOfColumn.size(); ++c) {
            const Ageing::ResultCell& cell = cells[size_t(m_fieldOfColumn[c])];
            if (cell.kind == Ageing::ResultCell::Kind::Text)
                m_characters.add(cell.text);
            if (cell.kind != Ageing::ResultCell::Kind::Amount)
                continue;
            const qint64 raw = cell.amount.raw();
            if (raw >= 0 && (!m_largest[c] || raw > m_largest[c]->raw()))
                m_largest[c] = cell.amount;
            else if (raw < 0 && (!m_lowest[c] || raw < m_lowest[c]->raw()))
                m_lowest[c] = cell.amount;
        }
        ++m_rows;
        return true;
    }

    // True when the groups came out of the grid's order.
    bool needsHeldResult() const { return m_groups.broken(); }

    // Every character of the texts the first run met.
    const TextCharacters& characters() const { return m_characters; }

    // Ends the first run; the second starts at the first row.
    void counted()
    {
        m_rowsCounted = m_rows;
        m_rows = 0;
        m_groups = GroupOrder();
        m_header = 0;
    }

    // ---- the second run ----

    // Takes the next row in; false when the second run's rows are not the first's.
    bool take(std::span<const Ageing::ResultCell> cells)
    {
        const std::optional<QString> group = nextGroup(cells);
        if (needsHeldResult())
            return false;
        if (group) {
            if (m_header >= m_headerRows.size() || m_headerRows[m_header] != m_rows ||
                m_headerTexts[m_header] != *group)
                return false;
            ++m_header;
            ++m_rows;
        }
        if (m_rows >= m_rowsCounted || isGroupHeader(m_rows))
            return false;
        if (m_window.empty())
            m_windowStart = m_rows;
        std::vector<QVariant> values(m_fieldOfColumn.size());
        for (size_t c = 0; c < m_fieldOfColumn.size(); ++c)
            values[c] = ResultCells::value(cells[size_t(m_fieldOfColumn[c])]);
        // Header rows in the window hold no values.
        while (m_windowStart + qsizetype(m_window.size()) < m_rows)
            m_window.emplace_back();
        m_window.push_back(std::move(values));
        ++m_rows;
        return true;
    }

    // Display rows taken in so far.
    qsizetype rowsTaken() const { return m_rows; }
    // Forgets the rows before row.
    void dropBefore(qsizetype row)
    {
        while (!m_window.empty() && m_windowStart < row) {
            m_window.pop_front();
            ++m_windowStart;
        }
        if (m_window.empty())
            m_windowStart = row;
    }

    // ---- GridContent ----

    QList<GridColumn> visibleColumns() const override { return m_columns; }
    qsizetype dataRowCount() const override
    {
        return m_rowsCounted - qsizetype(m_headerRows.size());
    }
    qsizetype displayRowCount() const override { return m_rowsCounted; }
    bool isGroupHeader(qsizetype displayRow) const override
    {
        return std::binary_search(m_headerRows.begin(), m_headerRows.end(), displayRow);
    }
    QString groupHeaderText(qsizetype displayRow) const override
    {
        const auto it = std::lower_bound(m_headerRows.begin(), m_headerRows.end(), displayRow);
        return it != m_headerRows.end() && *it == displayRow
                   ? m_headerTexts[size_t(it - m_headerRows.begin())]
                   : QString();
    }
    QVariant value(qsizetype displayRow, int visibleColumn) const override
    {
        const qsizetype at = displayRow - m_windowStart;
        if (at < 0 || at >= qsizetype(m_window.size()) || m_window[size_t(at)].empty())
            return {};
        return m_window[size_t(at)][size_t(visibleColumn)];
    }
    QString displayText(qsizetype displayRow, int visibleColumn) const override
    {
        const QVariant v = value(displayRow, visibleColumn);
        const GridColumn& column = m_columns[visibleColumn];
        return v.isNull() ? QString()
                          : GridFormat::formatValue(v, column.type, column.format, m_locale);
    }
    bool displaysFormattedValues() const override { return true; }
    QStringList widestTexts(int visibleColumn) const override
    {
        const GridColumn& column = m_columns[visibleColumn];
        if (column.type != GridColumnType::Currency)
            return {};
        QStringList texts;
        for (const std::optional<Currency>& amount :
             {m_largest[size_t(visibleColumn)], m_lowest[size_t(visibleColumn)]})
            if (amount)
                texts.append(GridFormat::formatValue(QVariant::fromValue(*amount), column.type,
                                                     column.format));
        return texts;
    }

private:
    // The row's group when it begins one, in the grid's order of groups (as
    // XlsxReportWriter follows it): a group out of order may only be the last.
    std::optional<QString> nextGroup(std::span<const Ageing::ResultCell> cells)
    {
        if (m_groupField < 0)
            return std::nullopt;
        const QString group = cells[size_t(m_groupField)].text.toString();
        if (!m_groups.begins(group))
            return std::nullopt;
        m_groups.checkLate();
        return group;
    }

    QList<GridColumn> m_columns;
    const QLocale m_locale; // the default one, made once rather than for every cell
    std::vector<int> m_fieldOfColumn;
    int m_groupField = -1;
    std::vector<std::optional<Currency>> m_largest;
    std::vector<std::optional<Currency>> m_lowest;

    qsizetype m_rows = 0; // display rows so far in this run
    qsizetype m_rowsCounted = 0;
    std::vector<qsizetype> m_headerRows;
    std::vector<QString> m_headerTexts;
    size_t m_header = 0; // next header of the second run

    GroupOrder m_groups;
    TextCharacters m_characters;

    qsizetype m_windowStart = 0;
    std::deque<std::vector<QVariant>> m_window;
};

template <typename F> class FunctionSink final : public Ageing::ResultSink
{
public:
    explicit FunctionSink(F f) : m_f(std::move(f)) {}
    bool addRow(std::span<const Ageing::ResultCell> cells) override { return m_f(cells); }

private:
    F m_f;
};

AppError changedWhileWriting()
{
    return AppError(AppError::InvalidArgument,
                    QStringLiteral("Os dados mudaram enquanto o PDF era escrito; volte a "
                                   "pedir o relatório."));
}

} // namespace

Outcome write(const ReportJob& job, const GridPrintSettings& settings, const QString& path)
{
    StreamedRows rows(job.detail);
    FunctionSink counting(
        [&](std::span<const Ageing::ResultCell> cells) { return rows.count(cells); });
    if (!job.run(counting))
        return {std::nullopt, rows.needsHeldResult()};
    rows.counted();

    const GridPageLayout layout(rows, settings);
    // A text the embedded fonts cannot draw is painted, with the fallback
    // fonts the painter picks, rather than lost as empty boxes.
    PdfPageWriter writer(layout, path,
                         DirectPdfWriter::drawsAll(layout, rows.characters())
                             ? PdfPageWriter::Engine::Direct
                             : PdfPageWriter::Engine::Painted);
    int page = 0;
    auto writeReadyPages = [&] {
        while (page < layout.pageCount() && layout.endRow(page) <= rows.rowsTaken()) {
            writer.paintPage(page);
            rows.dropBefore(layout.endRow(page));
            ++page;
        }
    };
    FunctionSink paging([&](std::span<const Ageing::ResultCell> cells) {
        if (!rows.take(cells)) {
            if (rows.needsHeldResult())
                return false;
            throw changedWhileWriting();
        }
        writeReadyPages();
        return true;
    });
    const std::optional<Ageing::ReportTotals> totals = job.run(paging);
    if (rows.needsHeldResult())
        return {std::nullopt, true};
    if (!totals || rows.rowsTaken() != rows.displayRowCount())
        throw changedWhileWriting();
    writeReadyPages();
    writer.commit();
    return {totals, false};
}

} // namespace PdfReportWriter
