#pragma once

#include "platform/dataaccess/apperror.h"
#include "platform/spreadsheet/spreadsheetgrid.h"
#include "report/model/ageingresult.h"
#include "report/output/grouporder.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class SheetSink;

// The report's workbook written as its rows arrive: the result grid's
// heading, then the summary's rows, or the detail's group header rows and
// lines, cell for cell as the report window's export writes the same result
// (SpreadsheetGrid). Nothing is held but the row being written; the sheet
// itself streams (libxlsxwriter's constant-memory mode).
//
// The grid shows the detail's groups in the order of their texts ("code/
// name", without regard to case), the totals group last; the lines arrive in
// the order of the supplier codes. The two agree but for codes that continue
// another code with a character before '/' ("F01" and "F01-2"), or letters
// the database and the grid fold differently. Such a group arriving out of
// order ends the run (addRow returns false, or finish() finds it), and
// needsHeldResult() tells the caller to write the workbook from the held
// result instead.
class XlsxReportWriter final : public Ageing::ResultSink
{
public:
    // An error of the sheet itself (the row limit, a failed write), as
    // opposed to one of the query that feeds the rows.
    struct SheetFailure
    {
        AppError error;
    };

    // shownColumns: the widths of the result grid's columns as the window
    // shows them (see ResultCells::gridColumns).
    XlsxReportWriter(SheetSink& sheet, bool detail, const QList<GridColumn>& shownColumns = {});
    // False once the groups came out of the grid's order.
    bool addRow(std::span<const Ageing::ResultCell> cells) override;
    // Writes what is left (the totals group); call once every row is in.
    void finish();
    // True when the groups came out of the grid's order: the sheet is not
    // the report's, and the workbook is to be written from the held result.
    bool needsHeldResult() const { return m_groups.broken(); }

    // The sheet's columns, left to right.
    const QList<GridColumn>& columns() const { return m_writer.columns(); }

    // "O relatório não cabe numa folha .xlsx: ..." naming the sheet's limit.
    static QString tooManyRowsMessage(int maxRows);

private:
    bool write(std::span<const Ageing::ResultCell> cells);
    void writeGroupHeader(const QString& text);
    void writeValues(const std::vector<QVariant>& values);
    int takeRow();

    SheetSink& m_sheet;
    const bool m_detail;
    SpreadsheetGrid::RowWriter m_writer;
    std::vector<int> m_fieldOfColumn; // layout field shown in each visible column
    int m_groupField = -1;
    int m_nextRow = 1;
    GroupOrder m_groups;
    std::optional<std::vector<QVariant>> m_held; // the row of a group out of order: the totals group, if it is last
    std::vector<QVariant> m_values;
};
