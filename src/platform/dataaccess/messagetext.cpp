/*
 * Turns outside text and failed system calls into pieces of the program's messages. Quoting goes
 * through one character walk that escapes control characters and limits the length. An error code
 * is first looked up in a per-platform table of common causes, each with a Portuguese text of its
 * own; a code outside the table keeps the system's wording behind a Portuguese prefix. Errors of a
 * Qt file are traced back to such a code through their text. The resulting reason and the quoted
 * path are then joined into one AppError. Reasons that rest on the last error number must be taken
 * before another call can change it.
 */
#include "platform/dataaccess/messagetext.h"

#include "platform/dataaccess/apperror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <cerrno>
#include <iterator>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace MessageText {

namespace {

bool isControl(char16_t c)
{
    // Two ranges: 0x00 to 0x1F, then 0x7F (delete) to 0x9F, the upper control block of Unicode.
    // 0xA0, the no-break space, is already ordinary text.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// "\n", "\r", "\t" or "\xHH" (every control character is below 0xA0).
QString escaped(char16_t c)
{
    switch (c) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        // Two digits padded with a zero: 0x1B gives "\x1B" and 0x07 gives "\x07". toUpper applies
        // to the digits alone, so the x stays lower case.
        return QStringLiteral("\\x") +
               QStringLiteral("%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
    }
}

const QString& unknownReason()
{
    static const QString text = QStringLiteral("erro desconhecido");
    return text;
}

struct Cause
{
    int code;
    Reason::Cause cause;
};

// The common causes; their texts are in reasonFor.
const Cause* causes(qsizetype& count)
{
    // Several codes may share a cause, but each code should stand once, because the searches stop
    // at the first match. A cause added here also needs its case in reasonFor, or its text becomes
    // the unknown reason.
    static const Cause table[] = {
#ifdef Q_OS_WIN
        {ERROR_FILE_NOT_FOUND, Reason::NotFound},
        {ERROR_PATH_NOT_FOUND, Reason::NotFound},
        {ERROR_ACCESS_DENIED, Reason::PermissionDenied},
        {ERROR_DISK_FULL, Reason::DiskFull},
        {ERROR_HANDLE_DISK_FULL, Reason::DiskFull},
        {ERROR_WRITE_PROTECT, Reason::ReadOnlyFileSystem},
        {ERROR_DIRECTORY, Reason::IsDirectory},
        {ERROR_BROKEN_PIPE, Reason::BrokenPipe},
        {ERROR_NO_DATA, Reason::BrokenPipe},
        {ERROR_INVALID_PARAMETER, Reason::InvalidArgument},
#else
        {ENOENT, Reason::NotFound},          {EACCES, Reason::PermissionDenied},
        {EPERM, Reason::PermissionDenied},   {ENOSPC, Reason::DiskFull},
#ifdef EDQUOT
        {EDQUOT, Reason::DiskFull},
#endif
        {EROFS, Reason::ReadOnlyFileSystem}, {EISDIR, Reason::IsDirectory},
        {EFBIG, Reason::FileTooLarge},       {EPIPE, Reason::BrokenPipe},
        {EINVAL, Reason::InvalidArgument},
#endif
    };
    // The table's length depends on the platform and on whether EDQUOT exists, so callers get it
    // from here.
    count = qsizetype(std::size(table));
    return table;
}

int lastSystemError()
{
#ifdef Q_OS_WIN
    return int(GetLastError());
#else
    return errno;
#endif
}

// The system's own wording of an error, as one clause of ours. Windows ends
// its messages with ". " and a line end, and ours adds the full stop itself.
Reason systemWording(const QString& text)
{
    // Drops blanks and full stops together, in whatever order they end the text: "Access is
    // denied. \r\n" becomes "Access is denied", and fileError then adds the one full stop.
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1].isSpace() || text[end - 1] == u'.'))
        --end;
    return {Reason::Other, QStringLiteral("erro do sistema: %1").arg(text.left(end))};
}

} // namespace

Reason reasonFor(Reason::Cause cause)
{
    switch (cause) {
    case Reason::NotFound:
        return {cause, QStringLiteral("o ficheiro ou a pasta não existe")};
    case Reason::PermissionDenied:
        return {cause, QStringLiteral("permissão negada")};
    case Reason::DiskFull:
        return {cause, QStringLiteral("o disco está cheio (não há espaço livre)")};
    case Reason::ReadOnlyFileSystem:
        return {cause, QStringLiteral("o sistema de ficheiros só permite leitura")};
    case Reason::IsDirectory:
        return {cause, QStringLiteral("é uma pasta")};
    case Reason::FileTooLarge:
        return {cause, QStringLiteral("o ficheiro excede o tamanho máximo permitido")};
    case Reason::BrokenPipe:
        return {cause, QStringLiteral("quem lia a saída deixou de a ler (canal fechado)")};
    case Reason::InvalidArgument:
        return {cause, QStringLiteral("argumento inválido")};
    case Reason::Other:
        break;
    }
    // Also reached by a value outside the enum, which is then reported as Other.
    return {Reason::Other, unknownReason()};
}

QString value(QStringView text)
{
    QString out;
    // One more than the limit leaves room for the "…".
    out.reserve(std::min<qsizetype>(text.size(), MaxQuotedLength) + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const QString piece = isControl(c) ? escaped(c) : QString(QChar(c));
        // A surrogate pair stays whole: cut before its first half.
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size();
        // An escape counts with its full length and is never split. With 197 characters written,
        // "\x1B" would make 201, so the text is cut there; a line feed, written as two characters,
        // would still fit.
        const qsizetype needed = piece.size() + (pair ? 1 : 0);
        if (out.size() + needed > MaxQuotedLength) {
            out += u'…';
            return out;
        }
        out += piece;
        if (pair)
            out += text[++i];
    }
    return out;
}

QString quoted(QStringView text)
{
    return u'"' + value(text) + u'"';
}

QString shown(QStringView description)
{
    // Looks for the first character that needs escaping; a description without one is returned as
    // it stands, and otherwise the part before it is copied in one go.
    qsizetype i = 0;
    while (i < description.size()) {
        const char16_t c = description[i].unicode();
        if (isControl(c) && c != u'\n' && c != u'\r' && c != u'\t')
            break;
        ++i;
    }
    if (i == description.size())
        return description.toString();
    QString out = description.left(i).toString();
    for (; i < description.size(); ++i) {
        const char16_t c = description[i].unicode();
        if (isControl(c) && c != u'\n' && c != u'\r' && c != u'\t')
            out += escaped(c);
        else
            out += QChar(c);
    }
    return out;
}

Reason systemReason(int code)
{
    // 0 means that no error was recorded, so the system's text for it would explain nothing.
    if (code == 0)
        return reasonFor(Reason::Other);
    qsizetype count = 0;
    const Cause* table = causes(count);
    for (qsizetype i = 0; i < count; ++i)
        if (table[i].code == code)
            return reasonFor(table[i].cause);
    return systemWording(qt_error_string(code));
}

Reason lastSystemReason()
{
    return systemReason(lastSystemError());
}

Reason fileReason(const QFileDevice& file)
{
    // Taken before anything else, since the calls below may themselves change the system's last
    // error.
    const int saved = lastSystemError();
    if (file.error() != QFileDevice::NoError) {
        const QString qtText = file.errorString();
        // Qt words a system error as qt_error_string(code): find the code back.
        qsizetype count = 0;
        // Each code of the table is worded by Qt and compared with the file's text. A match
        // replaces the system's wording by our Portuguese one; without a match the text is kept
        // behind the prefix.
        const Cause* table = causes(count);
        for (qsizetype i = 0; i < count; ++i)
            if (qtText == qt_error_string(table[i].code))
                return systemReason(table[i].code);
        // "Unknown error" may reach us translated.
        const bool unknown = qtText == QLatin1String("Unknown error") ||
                             qtText == QCoreApplication::translate("QIODevice", "Unknown error");
        if (!qtText.isEmpty() && !unknown)
            return systemWording(qtText);
    }
    // Qt sometimes reports a failed write without a reason; the system has one.
    return systemReason(saved);
}

AppError fileError(const QString& action, const QString& path, const Reason& reason)
{
    // The three texts go in with a single arg call, so a "%1" or "%2" inside a file name stays as
    // it is instead of being taken for a placeholder.
    return AppError(AppError::FileError,
                    QStringLiteral("%1 %2: %3.")
                        .arg(action, quoted(QDir::toNativeSeparators(path)), reason.text));
}

AppError fileError(const QString& action, const QFileDevice& file)
{
    // The reason comes first: building the path and the message could change the last system error
    // it may depend on.
    const Reason reason = fileReason(file);
    return fileError(action, file.fileName(), reason);
}

AppError standardOutputError(const Reason& reason)
{
    return AppError(AppError::FileError,
                    QStringLiteral("Não foi possível escrever na saída padrão: %1.").arg(reason.text));
}

} // namespace MessageText
