#pragma once

#include <QByteArray>
#include <QString>

class AppError;

// Files the program reads or replaces itself (the configuration, the
// catalogue): only regular files, looked at before they are opened, so that a
// FIFO or a device can neither block the program nor be written over.
namespace PlainFile {

enum class Kind
{
    Missing,
    Regular,
    Directory,
    Fifo,
    Device,
    Socket,
    SymbolicLink,
    Other
};

// What is at path; with followLinks false a symbolic link is reported as one.
Kind kindOf(const QString& path, bool followLinks = true);
// "uma pasta", "um pipe (FIFO)", "um dispositivo", ... for a message.
QString describe(Kind kind);
// The refusal of something that is not a regular file, AppError FileError:
// "<What> <quoted path> não é um ficheiro normal: é <kind>."
AppError notRegular(const QString& path, const QString& what, Kind kind);

// Reads the whole regular file at path (a link to one is followed). Anything
// else, or a failure, throws AppError; what names the file in the message
// ("o ficheiro de configuração").
QByteArray readAll(const QString& path, const QString& what);

// Throws AppError unless path is missing or a regular file that is not a
// symbolic link: what can safely be replaced by a new file.
void requireReplaceable(const QString& path, const QString& what);

// Throws AppError unless path, its links followed, is missing or a regular
// file: an output is never a FIFO, a device, a socket or a folder.
// action begins the message ("Não foi possível gravar").
void requireOutput(const QString& path,
                   const QString& action = QStringLiteral("Não foi possível gravar"));

// Whether both paths name one existing file (links followed), compared by
// device and inode rather than by spelling.
bool sameFile(const QString& a, const QString& b);

} // namespace PlainFile
