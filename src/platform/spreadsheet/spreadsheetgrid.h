#pragma once

#include "platform/grid/gridcontent.h"
#include "platform/spreadsheet/spreadsheetsink.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

// What a grid shows, as the cells of one worksheet: a heading row with the
// captions, then every display row (group headers as text rows in the first
// column). Amounts are numbers and dates are dates, each with the spreadsheet
// counterpart of its column's display format; null cells are empty.
namespace SpreadsheetGrid {

// Longest text a spreadsheet cell holds; longer texts are cut.
inline constexpr int MaxCellText = 32767;

// A caption on one line: its lines, trimmed, joined by one blank
// ("Vencido \r\n>180 dias" -> "Vencido >180 dias").
QString headingText(const QString& caption);

// The spreadsheet format code of a grid number pattern ("###,###.#0" ->
// "#,###.00": grouping, two decimals always, no digit forced before the
// separator). Text around the pattern is kept as literal text.
QString numberFormat(QStringView gridPattern);
// The spreadsheet format code of a grid date pattern ("dd-mm-yyyy" ->
// "dd-mm-yyyy"; minutes "nn" become "mm").
QString dateFormat(QStringView gridPattern);

// Serial day number in the 1900 date system (with its phantom 29 February
// 1900), the time as the fraction of the day. Dates before 1900 have none.
std::optional<double> dateSerial(const QDateTime& value);

// Column width in characters of the sheet's default font, from twips.
double widthInCharacters(double twips);

// Where write() puts the grid: the heading row is sheet row 0, display row r
// sheet row r + 1, and visible column c sheet column c.
inline constexpr int HeadingRow = 0;
inline int sheetRow(qsizetype displayRow)
{
    return int(displayRow + 1);
}

// "A grelha tem 70000 linhas com o cabeçalho e o formato .xls admite 65536
// por folha. ...": rows says how many there are ("70000"), or that there are
// more than the sheet holds when they were not all counted ("mais de 65536").
QString tooManyRowsMessage(const QString& rows, int maxRows);

// Writes the grid into the sheet. Throws AppError when the grid does not fit
// the sheet's limits (nothing is written then) or the sink fails.
void write(const GridContent& grid, SheetSink& sink);

// The same cells written one row at a time, for a writer that streams rows
// it does not hold: the formats and the heading row (row 0) first, then each
// group header or data row at the row number the caller counts.
class RowWriter
{
public:
    RowWriter(QList<GridColumn> visibleColumns, SheetSink& sink);

    int columnCount() const { return int(m_columns.size()); }
    const QList<GridColumn>& columns() const { return m_columns; }

    void writeHeadings();
    void writeGroupHeader(int row, const QString& text);
    // A data row's cell: the stored value, as GridContent::value gives it, and
    // the text the grid shows for it, asked for only when the value has no
    // spreadsheet form (a date before 1900, say).
    void writeCell(int row, int column, const QVariant& value,
                   const std::function<QString()>& shown);

private:
    // The format ids of one column's cells.
    struct ColumnFormats
    {
        int number = 0;
        int date = 0;
        int empty = 0; // a null cell keeps the format of the column's type
    };
    int formatId(const SheetFormat& format);
    void addColumnFormats();

    SheetSink& m_sink;
    const QList<GridColumn> m_columns;
    std::vector<SheetFormat> m_formats;
    std::vector<int> m_formatIds;
    std::vector<ColumnFormats> m_columnFormats;
    int m_headingFormat = 0;
    int m_groupFormat = 0;
    int m_textFormat = 0;
};

} // namespace SpreadsheetGrid
