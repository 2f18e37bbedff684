#pragma once

#include "platform/dataaccess/apperror.h"
#include "platform/spreadsheet/sheetchart.h"

#include <QList>
#include <QString>
#include <functional>

class GridContent;
class XlsxWorkbook;

// The export of a grid's content to a spreadsheet file: the texts the user
// sees around it and the choice of format by the file name.
namespace SpreadsheetExport {

// Grids with more rows than this are not exported.
inline constexpr qsizetype MaxGridRows = 65534;

inline const QString TooManyRowsMessage =
    QStringLiteral("Não é possivel exportar para excel grelhas com mais de 65534 linhas!");
inline const QString FileFilter =
    QStringLiteral("Ficheiros de excel (*.xls)|*.xls|Livro do Excel (*.xlsx)|*.xlsx");
inline const QString FailureText =
    QStringLiteral("Não foi possivel executar a exportação para Excel !");

// FailureText, then "Erro: " and the error's number, then its description,
// each on its own line (CR LF).
QString failureMessage(const AppError& error);

// An error of an export that says so in one line: FailureText, a blank and
// the cause's description, with the cause's number. A message box that
// names the failure itself shows failureMessage(cause()).
class Failure final : public AppError
{
public:
    explicit Failure(const AppError& cause);
    const AppError& cause() const { return m_cause; }

private:
    AppError m_cause;
};

bool exceedsRowLimit(const GridContent& grid);

// A path ending in ".xlsx", in any case, gets an OOXML workbook; any other
// path a BIFF8 (.xls) workbook. The path is used as given.
bool isXlsxPath(const QString& path);

// Writes the grid's content to the path, replacing the file only once the
// new one is complete: on failure an existing file is left as it was. An
// .xlsx workbook also gets the chart sheets, after the grid's sheet; the
// .xls format is written without them. Throws AppError.
void write(const GridContent& grid, const QString& path,
           const QList<ColumnChartSheet>& charts = {});

// An .xlsx workbook that fill() writes (cells streamed in constant memory),
// put in place only when complete. fill() returning false (nothing to
// write) or throwing leaves an existing file as it was and no new one.
// Returns what fill() returned. Throws AppError.
bool writeXlsx(const QString& path, const std::function<bool(XlsxWorkbook&)>& fill);

} // namespace SpreadsheetExport
