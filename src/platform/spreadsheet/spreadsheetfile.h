#pragma once

#include <QString>

class AppError;
class QIODevice;
class OutputFile;

// File handling shared by the spreadsheet writers: every workbook reaches
// its path through OutputFile, so a failed export leaves an existing file as
// it was.
namespace SpreadsheetFile {

// "Não foi possível gravar <file>: <reason>" as an AppError (FileError).
AppError writeError(const QIODevice& device);

// Opens the save file for writing; throws AppError when it cannot.
void open(OutputFile& file);
// Writes all bytes or throws AppError.
void write(QIODevice& device, const char* data, qint64 size);
// Puts the new file in place; throws AppError when that fails.
void commit(OutputFile& file);

} // namespace SpreadsheetFile
