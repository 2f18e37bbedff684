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

// The pages the print preview shows, written to a PDF file as the rows
// arrive; from the held result when the groups come out of the grid's order.
std::optional<Ageing::ReportTotals> writePdfFile(const ReportJob& job, const QString& path)
{
    const GridPrintSettings settings =
        ReportPrint::settings(!job.detail, job.request.referenceDate);
    try {
        return PdfReportWriter::write(job, settings, path);
    } catch (const PdfReportWriter::GroupOrderBroken&) {
    }
    Ageing::HeldResult result = Ageing::holdRows(job.detail, job.run);
    if (!result.rows)
        return std::nullopt;
    GridModel grid;
    setUpResultGrid(grid, std::move(result.rows), job.detail);
    writeGridPdf(grid, settings, path);
    return result.totals;
}

AppError exportFailure(const AppError& e)
{
    return AppError(e.number(), SpreadsheetExport::FailureText + u' ' + e.description());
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

// The same .xlsx workbook written as the rows arrive, in constant memory.
std::optional<Ageing::ReportTotals> writeXlsxFile(const ReportJob& job, const QString& path)
{
    std::optional<AppError> queryError;
    std::optional<Ageing::ReportTotals> totals;
    try {
        if (!SpreadsheetExport::writeXlsx(path, [&](XlsxWorkbook& book) {
                std::optional<XlsxReportWriter> writer;
                try {
                    writer.emplace(book, job.detail);
                    totals = job.run(*writer);
                    if (!totals)
                        return false;
                    writer->finish();
                    if (!job.detail)
                        addSummaryChart(book, *writer, job, *totals);
                    return true;
                } catch (const XlsxReportWriter::SheetFailure& failure) {
                    throw failure.error;
                } catch (const AppError& e) {
                    queryError = e;
                    throw;
                }
            }))
            return std::nullopt;
        return totals;
    } catch (const XlsxReportWriter::GroupOrderBroken&) {
        return writeHeldWorkbook(job, path);
    } catch (const AppError& e) {
        if (queryError)
            throw;
        throw exportFailure(e);
    }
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

const OutputFormat* formatForPath(const QString& path)
{
    for (const OutputFormat& f : outputFormats())
        if (path.endsWith(f.extension, Qt::CaseInsensitive) && path.size() > f.extension.size())
            return &f;
    return nullptr;
}
