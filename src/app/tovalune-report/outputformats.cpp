#include "app/tovalune-report/outputformats.h"

#include "app/tovalune-report/csvwriter.h"
#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/grid/gridmodel.h"
#include "platform/spreadsheet/spreadsheetexport.h"
#include "platform/viewer/gridpdf.h"
#include "report/core/ageingchart.h"
#include "report/core/reportprint.h"
#include "report/core/resultgridlayout.h"

#include <QSaveFile>

namespace {

void writeCsvFile(const ReportOutput& output, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw MessageText::fileError(QStringLiteral("Não foi possível criar"), file);
    writeCsv(output.recordset, file);
    if (!file.commit())
        throw MessageText::fileError(QStringLiteral("Não foi possível gravar"), file);
}

// The result grid as the report window sets it up, over the result.
void setUpResultGrid(GridModel& grid, const ReportOutput& output)
{
    // The model only reads its data source; it borrows the result without owning it.
    const std::shared_ptr<Recordset> borrowed(std::shared_ptr<Recordset>(),
                                              const_cast<Recordset*>(&output.recordset));
    grid.setDataSource(borrowed);
    grid.columns().reset();
    Ageing::setUpResultColumns(grid, output.detail);
}

// The pages the print preview shows, written to a PDF file.
void writePdfFile(const ReportOutput& output, const QString& path)
{
    GridModel grid;
    setUpResultGrid(grid, output);
    writeGridPdf(grid, ReportPrint::settings(!output.detail, output.request.referenceDate), path);
}

// The workbook the report window's Excel export writes, with its row limit,
// its messages and, for the summary, its chart sheet.
void writeSpreadsheetFile(const ReportOutput& output, const QString& path)
{
    GridModel grid;
    setUpResultGrid(grid, output);
    if (SpreadsheetExport::exceedsRowLimit(grid))
        throw AppError(AppError::InvalidArgument, SpreadsheetExport::TooManyRowsMessage);
    try {
        SpreadsheetExport::write(
            grid, path,
            Ageing::workbookCharts(
                grid, ReportPrint::pageTitle(!output.detail, output.request.referenceDate)));
    } catch (const AppError& e) {
        throw AppError(e.number(), SpreadsheetExport::FailureText + u' ' + e.description());
    }
}

} // namespace

const QList<OutputFormat>& outputFormats()
{
    static const QList<OutputFormat> formats{
        {QStringLiteral(".csv"), QStringLiteral("CSV separado por ';'"), &writeCsvFile},
        {QStringLiteral(".pdf"), QStringLiteral("PDF com as páginas impressas"), &writePdfFile},
        {QStringLiteral(".xls"), QStringLiteral("Livro do Excel 97-2003"), &writeSpreadsheetFile},
        {QStringLiteral(".xlsx"), QStringLiteral("Livro do Excel"), &writeSpreadsheetFile},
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
