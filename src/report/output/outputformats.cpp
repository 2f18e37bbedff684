#include "report/output/outputformats.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/outputfile.h"
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridmodel.h"
#include "platform/spreadsheet/biff8workbook.h"
#include "platform/spreadsheet/spreadsheetexport.h"
#include "platform/spreadsheet/spreadsheetgrid.h"
#include "platform/spreadsheet/xlsxworkbook.h"
#include "platform/viewer/gridpdf.h"
#include "report/chart/ageingchart.h"
#include "report/model/ageingrecordsets.h"
#include "report/model/ageingresult.h"
#include "report/output/chartsheet.h"
#include "report/output/csvwriter.h"
#include "report/output/pdfreportwriter.h"
#include "report/output/reportprint.h"
#include "report/output/resultcells.h"
#include "report/output/resultgridlayout.h"
#include "report/output/rowlimitsink.h"
#include "report/output/xlsxreportwriter.h"

#include <memory>
#include <optional>

namespace {

// The rows written as they arrive.
std::optional<Ageing::ReportTotals> writeCsvFile(const ReportJob& job, const QString& path)
{
    OutputFile file(path);
    file.open();
    CsvWriter writer(file, layoutFieldNames(job.detail));
    const std::optional<Ageing::ReportTotals> totals = job.run(writer);
    if (!totals)
        return std::nullopt;
    writer.finish();
    file.commit();
    return totals;
}

// The result grid as the report window sets it up, over the result.
void setUpResultGrid(GridModel& grid, std::shared_ptr<Recordset> result, bool detail)
{
    grid.setDataSource(std::move(result));
    grid.columns().reset();
    Ageing::setUpResultColumns(grid, detail);
}

// The pages of the result grid laid out from the held result.
std::optional<Ageing::ReportTotals>
writeHeldPdf(const ReportJob& job, const GridPrintSettings& settings, const QString& path)
{
    Ageing::HeldResult result = Ageing::holdRows(job.detail, job.run);
    if (!result.rows)
        return std::nullopt;
    GridModel grid;
    setUpResultGrid(grid, std::move(result.rows), job.detail);
    writeGridPdf(grid, settings, path);
    return result.totals;
}

// The pages the print preview shows, written to a PDF file as the rows
// arrive; from the held result when the groups come out of the grid's order.
std::optional<Ageing::ReportTotals> writePdfFile(const ReportJob& job, const QString& path)
{
    const GridPrintSettings settings =
        ReportPrint::settings(!job.detail, job.request.referenceDate);
    const PdfReportWriter::Outcome written = PdfReportWriter::write(job, settings, path);
    if (written.needsHeldResult)
        return writeHeldPdf(job, settings, path);
    return written.totals;
}

SpreadsheetExport::Failure exportFailure(const AppError& e)
{
    return SpreadsheetExport::Failure(e);
}

// The workbook of the report window's Excel export, from the held result,
// with the summary's chart sheet in a .xlsx. The sheet's own limit applies,
// not the window's: a .xls sheet holds 65,536 rows, a .xlsx sheet 1,048,576.
// A result with more rows than that is refused at the row that passes it.
std::optional<Ageing::ReportTotals> writeHeldWorkbook(const ReportJob& job, const QString& path)
{
    const bool xlsx = SpreadsheetExport::isXlsxPath(path);
    const int maxRows = xlsx ? XlsxWorkbook::MaxRows : Biff8Workbook::MaxRows;
    const QString tooMany = xlsx ? XlsxReportWriter::tooManyRowsMessage(maxRows)
                                 : SpreadsheetGrid::tooManyRowsMessage(
                                       QStringLiteral("mais de %1").arg(maxRows), maxRows);
    Ageing::HeldResult result;
    try {
        result = Ageing::holdRows(job.detail, [&](Ageing::ResultSink& sink) {
            RowLimitSink limited(sink, maxRows, tooMany);
            return job.run(limited);
        });
    } catch (const RowLimitSink::Refused& refused) {
        throw exportFailure(refused.error);
    }
    if (!result.rows)
        return std::nullopt;
    GridModel grid;
    setUpResultGrid(grid, std::move(result.rows), job.detail);
    ResultCells::applyWidths(grid, job.shownColumns);
    try {
        SpreadsheetExport::write(
            grid, path,
            Ageing::workbookCharts(grid, result.totals,
                                   ReportPrint::pageTitle(!job.detail, job.request.referenceDate)));
    } catch (const AppError& e) {
        throw exportFailure(e);
    }
    return result.totals;
}

// The summary's chart sheet over the TOTAL row of a streamed sheet, which
// holds the heading and then one row per data row (the summary has no groups).
void addSummaryChart(XlsxWorkbook& book, const XlsxReportWriter& writer, const ReportJob& job,
                     const Ageing::ReportTotals& totals)
{
    const int totalRow = SpreadsheetGrid::sheetRow(totals.row);
    for (const ColumnChartSheet& chart :
         Ageing::workbookCharts(writer.columns(), totalRow,
                                ReportPrint::pageTitle(!job.detail, job.request.referenceDate)))
        book.addColumnChartSheet(chart);
}

// What the streamed workbook's run ended with.
struct Streamed
{
    std::optional<Ageing::ReportTotals> totals; // none: no rows, or the held result is needed
    bool needsHeldResult = false;
};

// The rows written to the book as they arrive. An error of the sheet is
// thrown as such, one of the run noted in queryError first.
Streamed streamWorkbook(XlsxWorkbook& book, const ReportJob& job,
                        std::optional<AppError>& queryError)
{
    try {
        XlsxReportWriter writer(book, job.detail, job.shownColumns);
        Streamed streamed{job.run(writer)};
        if (streamed.totals)
            writer.finish();
        if (writer.needsHeldResult())
            return {std::nullopt, true};
        if (streamed.totals && !job.detail)
            addSummaryChart(book, writer, job, *streamed.totals);
        return streamed;
    } catch (const XlsxReportWriter::SheetFailure& failure) {
        throw failure.error;
    } catch (const AppError& e) {
        queryError = e;
        throw;
    }
}

// The same .xlsx workbook written as the rows arrive, in constant memory;
// from the held result when the groups come out of the grid's order.
std::optional<Ageing::ReportTotals> writeXlsxFile(const ReportJob& job, const QString& path)
{
    std::optional<AppError> queryError;
    Streamed streamed;
    try {
        SpreadsheetExport::writeXlsx(path, [&](XlsxWorkbook& book) {
            streamed = streamWorkbook(book, job, queryError);
            return bool(streamed.totals);
        });
    } catch (const AppError& e) {
        if (queryError)
            throw;
        throw exportFailure(e);
    }
    if (streamed.needsHeldResult)
        return writeHeldWorkbook(job, path);
    return streamed.totals;
}

} // namespace

QStringList layoutFieldNames(bool detail)
{
    const Recordset rs = Ageing::resultLayout(detail);
    QStringList names;
    for (int f = 0; f < rs.fieldCount(); ++f)
        names << rs.field(f).name;
    return names;
}

const QList<OutputFormat>& outputFormats()
{
    static const QList<OutputFormat> formats{
        {QStringLiteral(".csv"), QStringLiteral("CSV separado por ';'"), &writeCsvFile},
        {QStringLiteral(".pdf"), QStringLiteral("PDF com as páginas impressas"), &writePdfFile},
        {QStringLiteral(".xls"), QStringLiteral("Livro do Excel 97-2003"), &writeHeldWorkbook},
        {QStringLiteral(".xlsx"), QStringLiteral("Livro do Excel"), &writeXlsxFile},
    };
    return formats;
}

QStringList outputExtensions()
{
    QStringList extensions;
    for (const OutputFormat& f : outputFormats())
        extensions << f.extension;
    return extensions;
}

std::optional<Ageing::ReportTotals> writeWorkbook(const ReportJob& job, const QString& path)
{
    return SpreadsheetExport::isXlsxPath(path) ? writeXlsxFile(job, path)
                                               : writeHeldWorkbook(job, path);
}

const OutputFormat* formatForPath(const QString& path)
{
    for (const OutputFormat& f : outputFormats())
        if (path.endsWith(f.extension, Qt::CaseInsensitive) && path.size() > f.extension.size())
            return &f;
    return nullptr;
}
