/*
 * Reads a password from the first line of a file, after checks on the file itself. On Unix the
 * file is opened first and its type, owner and permissions are judged on the descriptor, which
 * then passes to a QFile; elsewhere only the type is checked. Both ways share the size limit and
 * firstLine, and failures are thrown.
 */
#include "shell/core/passwordfile.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/plainfile.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PasswordFile {

namespace {

// Far more than any password; a larger file is not one.
constexpr qint64 MaxBytes = 4096;

AppError refused(const QString& path, const QString& why)
{
    return AppError(AppError::FileError,
                    QStringLiteral("O ficheiro da palavra-passe %1 não é usado: %2.")
                        .arg(MessageText::quoted(QDir::toNativeSeparators(path)), why));
}

QString firstLine(const QString& path, const QByteArray& bytes)
{
    // Without a line feed the whole content is the line. One carriage return is dropped, so
    // "abc\r\n" gives "abc"; blanks are kept as part of the password.
    QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        throw refused(path, QStringLiteral("a primeira linha está vazia"));
    return QString::fromUtf8(line);
}

} // namespace

QString read(const QString& path)
{
    const QString action = QStringLiteral("Não foi possível ler o ficheiro da palavra-passe");
#ifdef Q_OS_UNIX
    // The checks are made on the file opened, so that it cannot be swapped
    // between them; O_NONBLOCK keeps a FIFO from stopping the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw MessageText::fileError(action, path, MessageText::lastSystemReason());
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // Taken before close, which may overwrite errno.
        const MessageText::Reason reason = MessageText::lastSystemReason();
        ::close(fd);
        throw MessageText::fileError(action, path, reason);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw refused(path, QStringLiteral("não é um ficheiro normal"));
    }
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        throw refused(path, QStringLiteral("pertence a outro utilizador"));
    }
    // 077 covers the bits of the group and of others: 0640 leaves 040 and is refused, 0600 leaves
    // 0 and passes.
    if ((st.st_mode & 077) != 0) {
        ::close(fd);
        throw refused(path,
                      QStringLiteral("outros utilizadores têm acesso a ele (permissões %1); só o "
                                     "dono o pode ler: chmod 600")
                          .arg(QString::number(st.st_mode & 0777, 8).rightJustified(4, u'0')));
    }
    // Once open succeeds, AutoCloseHandle makes the QFile close fd; before that each exit closes
    // it by hand.
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw MessageText::fileError(action, path, MessageText::lastSystemReason());
    }
#else
    // Who may read it is the folder's and the file's access list's matter here.
    const PlainFile::Kind kind = PlainFile::kindOf(path);
    // Missing passes, so that the open below fails and supplies the reason.
    if (kind != PlainFile::Kind::Regular && kind != PlainFile::Kind::Missing)
        throw refused(path, QStringLiteral("não é um ficheiro normal"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw MessageText::fileError(action, file);
#endif
    // One byte above the limit tells a file of exactly 4096 bytes, which is accepted, from a
    // longer one without reading it whole.
    const QByteArray bytes = file.read(MaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw MessageText::fileError(action, file);
    if (bytes.size() > MaxBytes)
        throw refused(path, QStringLiteral("é grande demais para uma palavra-passe"));
    return firstLine(path, bytes);
}

} // namespace PasswordFile
