#pragma once

#include "platform/spreadsheet/sheetchart.h"

#include <QList>
#include <QString>
#include <functional>

class GridContent;

namespace Tools {

// Writes what the grid shows to an Excel file the user names and opens it
// with the application registered for it. Grids of more than 65534 rows are
// refused before any dialog; a cancelled dialog does nothing; an existing file
// is replaced only after the user agrees. Every error ends in one message
// with its number and description; nothing is passed on to the caller.
// The file is not opened when the environment sets TOVALUNE_NO_OPEN=1.
// An .xlsx workbook also gets the given chart sheets. A path that is the
// database file (databaseFile, when the connection has one) is refused.
void ExportaExcel(const GridContent& grid, const QList<ColumnChartSheet>& charts = {},
                  const QString& databaseFile = QString());

// Another file chooser in place of EscolheFicheiro: it gets the filter and
// gives the path, or the empty text for a cancel, and the pattern of the
// chosen file type in *tipo (or leaves it empty).
using FileChooser = std::function<QString(const QString& filtro, QString* tipo)>;

// The same with that chooser.
void ExportaExcel(const GridContent& grid, const FileChooser& escolheFicheiro,
                  const QList<ColumnChartSheet>& charts = {},
                  const QString& databaseFile = QString());

// What writes the file once its path is known and agreed on, in place of the
// grid's own workbook: a caller that holds more than the grid shows (a
// report's writer, say). Throws AppError; an error that already names the
// export's failure (SpreadsheetExport::Failure) is shown once.
using WriteStep = std::function<void(const QString& path)>;

// The same steps around another writer: the grid still decides the row
// limit; no chooser: EscolheFicheiro.
void ExportaExcel(const GridContent& grid, const WriteStep& write, const QString& databaseFile,
                  const FileChooser& escolheFicheiro = {});

// The file the export writes for a name chosen with a file type: a name
// ending in .xls or .xlsx (any case) is kept and its ending decides the
// format; any other name gets the chosen type's extension (.xls when the
// type is not .xlsx). An existing folder is kept as chosen.
QString exportPath(const QString& chosen, const QString& tipo);

// The question before an existing file is replaced, naming it.
QString replaceQuestion(const QString& path);

} // namespace Tools
