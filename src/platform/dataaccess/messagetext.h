#pragma once

#include <QString>
#include <QStringView>

class AppError;
class QFileDevice;

// How outside text and failed system calls appear in the program's messages.
// Every message that quotes a value (a setting, a database value, a file name)
// or reports a failed file operation is built here, so that none can carry raw
// control characters, grow without bound or fall back to an English "Unknown
// error".
namespace MessageText {

// The longest value a message quotes; a longer one is cut and ends in "…".
inline constexpr int MaxQuotedLength = 200;

// Outside text as a message quotes it: control characters escaped ("\n",
// "\t", "\x1B", ...), cut to MaxQuotedLength characters with "…".
QString value(QStringView text);
// The same between double quotes.
QString quoted(QStringView text);
// A whole description as it is shown: control characters other than line
// breaks and tabs escaped.
QString shown(QStringView description);

// Why an operating-system call failed: Portuguese for the common causes (no
// such file, permission denied, no space left, read-only file system, is a
// directory, file too large, broken pipe, invalid argument), "erro do
// sistema: " and the system's own text for the rest.
struct Reason
{
    enum Cause
    {
        Other,
        NotFound,
        PermissionDenied,
        DiskFull,
        ReadOnlyFileSystem,
        IsDirectory,
        FileTooLarge,
        BrokenPipe,
        InvalidArgument
    };
    Cause cause = Other;
    QString text;
};
// The Portuguese text of a common cause; Other gives the unknown reason.
Reason reasonFor(Reason::Cause cause);
// code: errno on Unix, GetLastError() on Windows.
Reason systemReason(int code);
// The reason of the operation on file that has just failed (call it at once:
// where Qt gives no reason, the system's last error number is used).
Reason fileReason(const QFileDevice& file);
// The reason of the system call that has just failed.
Reason lastSystemReason();

// The one error of a failed file operation, AppError FileError:
// "<action> <quoted path>: <reason>." action reads like "Não foi possível gravar".
AppError fileError(const QString& action, const QString& path, const Reason& reason);
// The same for the file whose operation has just failed.
AppError fileError(const QString& action, const QFileDevice& file);
// A failed write to standard output, which has no name of its own.
AppError standardOutputError(const Reason& reason);

} // namespace MessageText
