// Excel export benchmark.
//
//   bench_export              runs every case in a child process of its own (peak
//                             memory is per process) and prints the table
//   bench_export CASE ROWS    one case: "reference", "xlsx" or "xls", prints
//                             "<best ms> <peak growth kB> <file bytes>"
//
// The grid is the real grid model over an in-memory recordset of 16 visible
// columns (3 texts, 2 dates, 11 amounts). The reference is libxlsxwriter
// writing the same cells, from values prepared beforehand, in the same
// constant-memory mode: the floor of any .xlsx written with it. Memory is the
// growth of the peak resident set during one export, over what the bound grid
// already used.

#include "common/processmemory.h"
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridmodel.h"
#include "platform/spreadsheet/spreadsheetexport.h"
#include "platform/spreadsheet/spreadsheetgrid.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Timed runs of a case; the run that measures memory comes before them and is not timed.
constexpr int Repeats = 3;
// The columns stand in this order, texts, dates, amounts, in the recordset, the grid and the
// prepared cells. prepare() and writeReference() find the type of a column from its position
// alone.
constexpr int TextColumns = 3;
constexpr int DateColumns = 2;
constexpr int AmountColumns = 11;
constexpr int Columns = TextColumns + DateColumns + AmountColumns;


// Forty rows in a row share a supplier: rows 0 to 39 give F00000 and row 40 gives F00001, so the
// first two columns repeat as in a real listing. The third differs on every row; row 7 gives FT
// 2022/7.
QString text(qsizetype row, int column)
{
    switch (column) {
    case 0:
        return QStringLiteral("F%1").arg(row / 40, 5, 10, QLatin1Char('0'));
    case 1:
        return QStringLiteral("Fornecedor Ção nº %1, Lda").arg(row / 40);
    default:
        return QStringLiteral("FT %1/%2").arg(2020 + row % 5).arg(row);
    }
}

// Dates run through 700 days from 2023-01-01 and start again at row 700, the second column 30 days
// after the first. UTC keeps midnight valid on each day, whatever the time zone of the machine.
QDateTime date(qsizetype row, int column)
{
    return QDateTime(QDate(2023, 1, 1).addDays(row % 700 + column * 30), QTime(0, 0), Qt::UTC);
}

// The value depends on row and column alone, so the child processes build the same grid. The test
// on (row + column) leaves two or three of the eleven amounts filled in a row: columns 0, 4 and 8
// in row 0, columns 3 and 7 in row 1.
Currency amount(qsizetype row, int column)
{
    // Mostly zeros with one bucket filled, as a document line has, and some
    // negative amounts.
    if ((row + column) % 4 != 0)
        return Currency();
    // Row 4, column 0 gives a raw 31676; row 0, column 4 gives 418916, turned negative because 0
    // is a multiple of 9. The remainder keeps the raw value under 100000000.
    const qint64 raw = (row * 7919 + column * 104729) % 100000000;
    return Currency::fromRaw(row % 9 == 0 ? -raw : raw);
}

std::unique_ptr<GridModel> buildGrid(qsizetype rows)
{
    auto recordset = std::make_shared<Recordset>();
    for (int c = 0; c < TextColumns; ++c)
        recordset->appendField(QStringLiteral("T%1").arg(c), FieldType::Text, 40);
    for (int c = 0; c < DateColumns; ++c)
        recordset->appendField(QStringLiteral("D%1").arg(c), FieldType::Date);
    for (int c = 0; c < AmountColumns; ++c)
        recordset->appendField(QStringLiteral("A%1").arg(c), FieldType::Currency);
    recordset->Open();
    for (qsizetype r = 0; r < rows; ++r) {
        const qsizetype row = recordset->appendRow();
        // Counts on through the three loops, so a value lands in the field appended at the same
        // position above.
        int field = 0;
        for (int c = 0; c < TextColumns; ++c)
            recordset->setTextAt(row, field++, text(r, c));
        for (int c = 0; c < DateColumns; ++c)
            recordset->setValueAt(row, field++, date(r, c));
        for (int c = 0; c < AmountColumns; ++c)
            recordset->setCurrencyAt(row, field++, amount(r, c));
    }

    auto grid = std::make_unique<GridModel>();
    grid->setDataSource(recordset);
    // Cleared and then filled with one column per field in field order, so that a grid column and
    // its field have the same index, which prepare() relies on.
    grid->columns().reset();
    for (int f = 0; f < recordset->fieldCount(); ++f) {
        GridModelColumn& column = grid->columns().add(recordset->field(f).name);
        // The amount captions carry a line break, so the heading code has one to deal with; the
        // reference's headings pass through headingText() for the same reason.
        column.setCaption(f >= TextColumns + DateColumns ? QStringLiteral("Vencido \r\n>180 dias")
                                                         : recordset->field(f).name);
        column.setWidth(1250);
        if (f >= TextColumns + DateColumns) {
            column.setDataType(GridColumnType::Currency);
            column.style().setFormat(QStringLiteral("###,###.#0"));
        } else if (f >= TextColumns) {
            column.setDataType(GridColumnType::Date);
            column.style().setFormat(QStringLiteral("dd-mm-yyyy"));
        }
    }
    return grid;
}

// The same cells as plain values, ready for libxlsxwriter.
struct PreparedCells
{
    std::vector<QByteArray> texts; // row-major, TextColumns a row
    std::vector<double> numbers;   // row-major, DateColumns + AmountColumns a row
    std::vector<QByteArray> headings;
};

// Does the conversions from grid values to plain text and numbers ahead of time, so that the
// reference run is left with nothing but the calls to libxlsxwriter.
PreparedCells prepare(const GridContent& grid)
{
    PreparedCells cells;
    const qsizetype rows = grid.displayRowCount();
    for (const GridColumn& column : grid.visibleColumns())
        cells.headings.push_back(SpreadsheetGrid::headingText(column.caption).toUtf8());
    cells.texts.reserve(size_t(rows) * TextColumns);
    cells.numbers.reserve(size_t(rows) * (Columns - TextColumns));
    for (qsizetype r = 0; r < rows; ++r) {
        for (int c = 0; c < TextColumns; ++c)
            cells.texts.push_back(grid.value(r, c).toString().toUtf8());
        // The serial is taken without a check, so each date must have one; those made by date()
        // start in 2023.
        for (int c = TextColumns; c < TextColumns + DateColumns; ++c)
            cells.numbers.push_back(*SpreadsheetGrid::dateSerial(grid.value(r, c).toDateTime()));
        for (int c = TextColumns + DateColumns; c < Columns; ++c)
            cells.numbers.push_back(grid.value(r, c).value<Currency>().toDouble());
    }
    return cells;
}

void writeReference(const PreparedCells& cells, qsizetype rows, const QString& path)
{
    lxw_workbook_options options = {};
    // In this mode libxlsxwriter keeps only the current row in memory and writes it out when a
    // later one begins. Cells therefore have to come in row order, headings first; a cell for an
    // earlier row would be lost.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Folha1");
    lxw_format* heading = workbook_add_format(workbook);
    format_set_bold(heading);
    format_set_align(heading, LXW_ALIGN_CENTER);
    lxw_format* textFormat = workbook_add_format(workbook);
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "dd-mm-yyyy");
    lxw_format* amountFormat = workbook_add_format(workbook);
    format_set_num_format(amountFormat, "#,###.00");
    for (int c = 0; c < Columns; ++c) {
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 13.9, nullptr);
        worksheet_write_string(sheet, 0, lxw_col_t(c), cells.headings[size_t(c)].constData(),
                               heading);
    }
    for (qsizetype r = 0; r < rows; ++r) {
        // Row 0 of the sheet holds the headings, so the data starts one row down.
        const auto row = lxw_row_t(r + 1);
        // Both arrays are flat. For r = 2 the texts start at index 2 * 3 = 6 and the numbers at 2
        // * 13 = 26.
        const QByteArray* texts = &cells.texts[size_t(r) * TextColumns];
        const double* numbers = &cells.numbers[size_t(r) * (Columns - TextColumns)];
        for (int c = 0; c < TextColumns; ++c)
            worksheet_write_string(sheet, row, lxw_col_t(c), texts[c].constData(), textFormat);
        for (int c = 0; c < Columns - TextColumns; ++c)
            worksheet_write_number(sheet, row, lxw_col_t(TextColumns + c), numbers[c],
                                   c < DateColumns ? dateFormat : amountFormat);
    }
    // The file is put together here, and the workbook is freed along with its sheet and formats,
    // so none of those pointers may be used afterwards.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        std::fprintf(stderr, "reference workbook failed\n");
}

int runCase(const QString& kind, qsizetype rows)
{
    const std::unique_ptr<GridModel> grid = buildGrid(rows);
    PreparedCells cells;
    // Prepared before the memory baseline is read, so these values are not charged to the
    // reference.
    if (kind == QLatin1String("reference"))
        cells = prepare(*grid);
    QTemporaryDir dir;
    // The export is given just the grid and this path, so the ending of the name is what tells the
    // .xls case from the .xlsx one.
    const QString path = dir.filePath(kind == QLatin1String("xls") ? QStringLiteral("bench.xls")
                                                                   : QStringLiteral("bench.xlsx"));
    const auto once = [&] {
        if (kind == QLatin1String("reference"))
            writeReference(cells, rows, path);
        else
            SpreadsheetExport::write(*grid, path);
    };

    // The order matters: current size, reset of the peak, one export, new peak. With 200000 kB
    // before and a peak of 212000 kB the growth is 12000 kB. It has to be the first export, since
    // memory kept by the allocator from an earlier one would hide part of the growth.
    const qint64 before = ProcessMemory::statusKb("VmRSS:");
    ProcessMemory::resetPeak();
    once();
    const qint64 peakGrowth = ProcessMemory::statusKb("VmHWM:") - before;

    // The best run is the one least disturbed by the rest of the machine. Each run writes the same
    // path again, so the size printed below is that of the last one.
    double best = 1e300;
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        once();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    // runChild() expects exactly these three fields with a blank between them; other text on
    // standard output would make it report a failure.
    std::printf("%.1f %lld %lld\n", best, peakGrowth, QFileInfo(path).size());
    return 0;
}

struct Result
{
    double ms = 0;
    qint64 peakKb = 0;
    qint64 bytes = 0;
};

// Starts this same executable with two arguments, which main() takes as a single case, and waits
// for it without a time limit. A child that does not print three fields is reported and gives a
// result of zeros, so the table still goes on.
Result runChild(const QString& kind, qsizetype rows)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {kind, QString::number(rows)});
    child.waitForFinished(-1);
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 3) {
        std::fprintf(stderr, "%s %lld failed: %s\n", qPrintable(kind), qlonglong(rows),
                     child.readAllStandardError().constData());
        return {};
    }
    return {parts[0].toDouble(), parts[1].toLongLong(), parts[2].toLongLong()};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Two arguments, whatever they are, select a single case; with any other number the whole
    // table is run.
    if (args.size() == 3)
        return runCase(args[1], args[2].toLongLong());

    std::printf("Export of %d columns (3 texts, 2 dates, 11 amounts), best of %d runs\n", Columns,
                Repeats);
    std::printf("%-10s %7s %10s %8s %12s %12s\n", "case", "rows", "ms", "ratio", "peak kB",
                "file bytes");
    // With its heading the larger size fills 65535 rows, just inside the 65536 that an .xls sheet
    // can hold.
    for (const qsizetype rows : {qsizetype(16384), qsizetype(65534)}) {
        // Run first because the ratios need its time, and used again for its own row, which so
        // shows 1.00x.
        const Result reference = runChild(QStringLiteral("reference"), rows);
        for (const char* kind : {"reference", "xlsx", "xls"}) {
            const Result r = kind == QByteArray("reference")
                                 ? reference
                                 : runChild(QString::fromLatin1(kind), rows);
            // A failed reference has a time of 0; the ratio is then shown as 0 instead of dividing
            // by it.
            std::printf("%-10s %7lld %10.1f %7.2fx %12lld %12lld\n", kind, qlonglong(rows), r.ms,
                        reference.ms > 0 ? r.ms / reference.ms : 0.0, r.peakKb, r.bytes);
        }
    }
    std::printf("ratio: time against the reference (libxlsxwriter writing the same cells)\n"
                "peak kB: growth of the peak resident set during one export\n");
    return 0;
}
