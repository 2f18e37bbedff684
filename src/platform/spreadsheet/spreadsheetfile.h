#pragma once

#include <QString>

class AppError;
class QIODevice;

// File handling shared by the spreadsheet writers: every workbook reaches
// its path through OutputFile, so a failed export leaves an existing file as
// it was.
namespace SpreadsheetFile {

// "Não foi possível gravar <file>: <reason>" as an AppError (FileError).
AppError writeError(const QIODevice& device);

// Writes all bytes or throws AppError.
void write(QIODevice& device, const char* data, qint64 size);

} // namespace SpreadsheetFile
