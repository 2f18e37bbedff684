#include "outputformats.h"

#include "ageingbuckets.h"
#include "ageingrecordsets.h"
#include "apperror.h"
#include "csvwriter.h"
#include "gridformat.h"
#include "gridmodel.h"
#include "gridpdf.h"
#include "reportprint.h"
#include "spreadsheetexport.h"

#include <QSaveFile>

namespace {

void writeCsvFile(const ReportOutput& output, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(
            AppError::FileError,
            QStringLiteral("Não foi possível criar %1: %2").arg(path, file.errorString()));
    writeCsv(output.recordset, file);
    if (!file.commit())
        throw AppError(
            AppError::FileError,
            QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()));
}

// The result grid's columns as the report window lays them out: the detail has
// the supplier columns hidden and is grouped on Terc with its totals line last.
void addPdfColumn(GridModel& grid, QStringView key, const QString& caption, GridColumnType type,
                  double width, int dataWidth, bool hidden = false)
{
    GridModelColumn& column = grid.columns().add(key.toString());
    column.setCaption(caption);
    column.setDataType(type);
    column.setWidth(width);
    column.setDataWidth(dataWidth);
    if (type == GridColumnType::Currency)
        column.style().setFormat(GridFormat::AmountPattern);
    else if (type == GridColumnType::Date)
        column.style().setFormat(GridFormat::DatePattern);
    column.setHidden(hidden);
}

// The result grid as the report window sets it up, over the result.
void setUpResultGrid(GridModel& grid, const ReportOutput& output)
{
    using namespace Ageing;
    const bool detail = output.detail;
    // The model only reads its data source; it borrows the result without owning it.
    const std::shared_ptr<Recordset> borrowed(std::shared_ptr<Recordset>(),
                                              const_cast<Recordset*>(&output.recordset));
    grid.setDataSource(borrowed);
    grid.columns().reset();
    if (detail)
        addPdfColumn(grid, Field::Terc, QStringLiteral("Terceiro"), GridColumnType::Text, 800, 15,
                     true);
    addPdfColumn(grid, Field::Fornec, QStringLiteral("Fornec."), GridColumnType::Text, 800, 15,
                 detail);
    addPdfColumn(grid, Field::NomeFornec, QStringLiteral("Nome Fornecedor"), GridColumnType::Text,
                 3600, 80, detail);
    if (!detail) {
        for (const DerivedAmount& amount : derivedAmounts())
            addPdfColumn(grid, amount.field, amount.caption.toString(), GridColumnType::Currency,
                         1250, 10);
    } else {
        addPdfColumn(grid, Field::IdDoc, QStringLiteral("IdDoc"), GridColumnType::Text, 1900, 30);
        addPdfColumn(grid, Field::Data, QStringLiteral("Data Doc."), GridColumnType::Date, 1250,
                     10);
        addPdfColumn(grid, Field::DataVenc, QStringLiteral("Data Venc."), GridColumnType::Date,
                     1250, 10);
    }
    for (const AgeingBucket& bucket : buckets())
        addPdfColumn(grid, bucket.field, bucket.caption(), GridColumnType::Currency,
                     detail ? 1550 : 1150, 10);
    const Recordset& rs = output.recordset;
    if (detail) {
        if (rs.RecordCount() > 0)
            grid.setLastGroupValue(rs.textAt(rs.RecordCount() - 1, rs.requireField(Field::Terc)));
        grid.setGroupingKey(Field::Terc.toString());
    }
}

// The pages the print preview shows, written to a PDF file.
void writePdfFile(const ReportOutput& output, const QString& path)
{
    GridModel grid;
    setUpResultGrid(grid, output);
    writeGridPdf(grid, ReportPrint::settings(!output.detail, output.request.referenceDate), path);
}

// The workbook the report window's Excel export writes, with its row limit
// and its messages.
void writeSpreadsheetFile(const ReportOutput& output, const QString& path)
{
    GridModel grid;
    setUpResultGrid(grid, output);
    if (SpreadsheetExport::exceedsRowLimit(grid))
        throw AppError(AppError::InvalidArgument, SpreadsheetExport::TooManyRowsMessage);
    try {
        SpreadsheetExport::write(grid, path);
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
