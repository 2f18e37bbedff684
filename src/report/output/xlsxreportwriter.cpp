/*
 * Turns report rows into sheet rows as they arrive, under a heading written by the constructor. A
 * row's cells are picked by field index for the visible columns, and in the detail a group header
 * goes out before a group's first line. A group out of order is held back until finish(), which
 * writes it as the closing group or leaves the sheet for the caller to replace. Sheet rows are
 * handed out by one counter, so headers and lines share the same limit.
 */
#include "report/output/xlsxreportwriter.h"

#include "report/output/resultcells.h"
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridformat.h"
#include "platform/grid/gridmodel.h"
#include "platform/spreadsheet/spreadsheetsink.h"
#include "report/model/ageingrecordsets.h"
#include "report/rows/ageingrows.h"
#include "report/output/resultgridlayout.h"

XlsxReportWriter::XlsxReportWriter(SheetSink& sheet, bool detail,
                                   const QList<GridColumn>& shownColumns)
    : m_sheet(sheet), m_detail(detail),
      m_writer(ResultCells::gridColumns(detail, shownColumns), sheet)
{
    // Incoming cells follow the layout's field order while the sheet follows the visible columns,
    // so each column's field index is looked up once here.
    const Recordset layout = Ageing::resultLayout(detail);
    for (const GridColumn& column : m_writer.columns())
        m_fieldOfColumn.push_back(layout.requireField(column.key));
    if (detail)
        m_groupField = layout.requireField(Ageing::Field::Terc);
    m_values.resize(m_fieldOfColumn.size());
    try {
        m_writer.writeHeadings();
    } catch (const AppError& e) {
        // SheetFailure does not derive from AppError, so handlers for query errors let it pass.
        throw SheetFailure{e};
    }
}

QString XlsxReportWriter::tooManyRowsMessage(int maxRows)
{
    return QStringLiteral("O relatório não cabe numa folha .xlsx: tem mais de %1 linhas com o "
                          "cabeçalho e as linhas de grupo.")
        .arg(maxRows);
}

int XlsxReportWriter::takeRow()
{
    // Rows count from 0 and the heading has row 0: with a limit of 5, rows 1 to 4 are handed out
    // and the next call throws.
    if (m_nextRow >= m_sheet.maxRows())
        throw AppError(AppError::InvalidArgument, tooManyRowsMessage(m_sheet.maxRows()));
    return m_nextRow++;
}

void XlsxReportWriter::writeGroupHeader(const QString& text)
{
    m_writer.writeGroupHeader(takeRow(), text);
}

void XlsxReportWriter::writeValues(const std::vector<QVariant>& values)
{
    const int row = takeRow();
    for (int c = 0; c < m_writer.columnCount(); ++c) {
        const GridColumn& column = m_writer.columns()[c];
        const QVariant& value = values[size_t(c)];
        m_writer.writeCell(row, c, value, [&] {
            return GridFormat::formatValue(value, column.type, column.format);
        });
    }
}

bool XlsxReportWriter::addRow(std::span<const Ageing::ResultCell> cells)
{
    try {
        return write(cells);
    } catch (const AppError& e) {
        throw SheetFailure{e};
    }
}

bool XlsxReportWriter::write(std::span<const Ageing::ResultCell> cells)
{
    QString group;
    bool begins = false;
    if (m_groupField >= 0) {
        // The group test must see the row before anything is written, since a broken order has to
        // end the run without adding to the sheet.
        group = cells[size_t(m_groupField)].text.toString();
        begins = m_groups.begins(group);
        if (m_groups.broken())
            return false;
    }
    for (size_t c = 0; c < m_fieldOfColumn.size(); ++c)
        m_values[c] = ResultCells::value(cells[size_t(m_fieldOfColumn[c])]);
    // A group out of order is held in case it is the last one.
    if (m_groups.late()) {
        m_held = m_values;
        return true;
    }
    if (begins)
        writeGroupHeader(group);
    writeValues(m_values);
    return true;
}

void XlsxReportWriter::finish()
{
    try {
        // The totals group comes last whatever its text.
        if (m_held) {
            // The held group is checked before its header is written; if the order proves broken,
            // nothing more goes to the sheet and needsHeldResult() turns true.
            m_groups.checkLate();
            if (m_groups.broken())
                return;
            writeGroupHeader(*m_groups.late());
            writeValues(*m_held);
            m_held.reset();
        }
    } catch (const AppError& e) {
        throw SheetFailure{e};
    }
}
