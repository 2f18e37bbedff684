/*
 * Finds out what a path names and lets only a regular file be read or replaced. kindOf classifies
 * the path through stat or lstat on Unix, windowsKindOf on Windows and QFileInfo elsewhere; the
 * require functions and readAll turn an unwanted kind into an AppError worded with describe. On
 * Unix readAll looks twice, at the path and then at the open descriptor, because the path can come
 * to name something else in between. No state is kept, so an answer holds for the moment of the
 * call.
 */
#include "platform/dataaccess/plainfile.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include "platform/dataaccess/plainfile_windows.h"
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PlainFile {

namespace {

AppError readError(const QString& path, const QString& what, const MessageText::Reason& reason)
{
    return MessageText::fileError(QStringLiteral("Não foi possível ler %1").arg(what), path,
                                  reason);
}

#ifdef Q_OS_UNIX
// The link test can match a mode that came from lstat; stat reports what the link ends at instead.
Kind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::Regular;
    if (S_ISDIR(mode))
        return Kind::Directory;
    if (S_ISFIFO(mode))
        return Kind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Kind::Device;
    if (S_ISSOCK(mode))
        return Kind::Socket;
    if (S_ISLNK(mode))
        return Kind::SymbolicLink;
    return Kind::Other;
}
#endif

} // namespace

// The text in what must have at least one character, since its first letter is raised to begin the
// sentence: "o ficheiro" becomes "O ficheiro". The three values go into one arg() call, so a path
// that itself contains "%3" is left as it is.
AppError notRegular(const QString& path, const QString& what, Kind kind)
{
    QString subject = what;
    subject[0] = subject[0].toUpper();
    return AppError(
        AppError::FileError,
        QStringLiteral("%1 %2 não é um ficheiro normal: é %3.")
            .arg(subject, MessageText::quoted(QDir::toNativeSeparators(path)), describe(kind)));
}

Kind kindOf(const QString& path, bool followLinks)
{
#ifdef Q_OS_UNIX
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    const int rc = followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
    // Any failure counts as Missing, a folder that may not be searched included, so Missing does
    // not prove that nothing is there.
    if (rc != 0)
        return Kind::Missing;
    return kindOfMode(st.st_mode);
#elif defined(Q_OS_WIN)
    return windowsKindOf(path, followLinks);
#else
    const QFileInfo info(path);
    // Tested before exists(), which follows links and would report a dangling link as Missing.
    if (!followLinks && info.isSymLink())
        return Kind::SymbolicLink;
    if (!info.exists())
        return Kind::Missing;
    if (info.isDir())
        return Kind::Directory;
    return info.isFile() ? Kind::Regular : Kind::Other;
#endif
}

QString describe(Kind kind)
{
    switch (kind) {
    case Kind::Missing:
        return QStringLiteral("inexistente");
    case Kind::Regular:
        return QStringLiteral("um ficheiro normal");
    case Kind::Directory:
        return QStringLiteral("uma pasta");
    case Kind::Fifo:
        return QStringLiteral("um pipe (FIFO)");
    case Kind::Device:
        return QStringLiteral("um dispositivo");
    case Kind::Socket:
        return QStringLiteral("um socket");
    case Kind::SymbolicLink:
        return QStringLiteral("uma ligação simbólica");
    case Kind::Other:
        break;
    }
    return QStringLiteral("um objecto especial do sistema");
}

QByteArray readAll(const QString& path, const QString& what)
{
    const Kind kind = kindOf(path);
    // Missing is let through on purpose of the message: the open below then fails and gives the
    // system's own reason.
    if (kind != Kind::Regular && kind != Kind::Missing)
        throw notRegular(path, what, kind);
#ifdef Q_OS_UNIX
    // Non-blocking, and checked again once open: a FIFO put in its place
    // meanwhile cannot make the program wait.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw readError(path, what, MessageText::lastSystemReason());
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // The reason is taken before close(), which may overwrite errno.
        const MessageText::Reason reason = MessageText::lastSystemReason();
        ::close(fd);
        throw readError(path, what, reason);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw notRegular(path, what, kindOfMode(st.st_mode));
    }
    QByteArray data;
    char buffer[65536];
    // Reads up to end of file rather than for st_size bytes, so a file that grows or shrinks
    // meanwhile is still read to its end.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal arrived before any byte was read; nothing is lost by asking again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const MessageText::Reason reason = MessageText::lastSystemReason();
            ::close(fd);
            throw readError(path, what, reason);
        }
        if (n == 0)
            break;
        data.append(buffer, qsizetype(n));
    }
    ::close(fd);
    return data;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw readError(path, what, MessageText::fileReason(file));
    return file.readAll();
#endif
}

void requireReplaceable(const QString& path, const QString& what)
{
    // The link itself is judged here, not its target, so a link to a regular file is refused,
    // while requireOutput accepts it.
    const Kind kind = kindOf(path, false);
    if (kind == Kind::Missing || kind == Kind::Regular)
        return;
    QString subject = what;
    subject[0] = subject[0].toUpper();
    throw AppError(
        AppError::FileError,
        QStringLiteral("%1 %2 não é alterado: é %3, não um ficheiro normal.")
            .arg(subject, MessageText::quoted(QDir::toNativeSeparators(path)), describe(kind)));
}

void requireOutput(const QString& path, const QString& action)
{
    const Kind kind = kindOf(path);
    if (kind == Kind::Missing || kind == Kind::Regular)
        return;
    throw AppError(AppError::FileError,
                   QStringLiteral("%1 %2: é %3, não um ficheiro normal.")
                       .arg(action, MessageText::quoted(QDir::toNativeSeparators(path)),
                            describe(kind)));
}

// A path that cannot be examined is the same as nothing, so two identical spellings of a missing
// file give false.
bool sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    struct stat first;
    struct stat second;
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    // An inode number is unique only within its device, so both must agree. Two hard links to one
    // file count as the same file.
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#else
    // The canonical path of a missing file is empty; without the isEmpty() test two missing files
    // would compare equal.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() &&
           canonical.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}

} // namespace PlainFile
