/*
 * Writes an output file through a temporary one in the same folder, so that the old content stays
 * in place until the new one is complete. open() creates the temporary file, writeData() fills it,
 * and commit() syncs it to disk, closes it and renames it over the final path. The first failure
 * is kept in m_failure: later writes are refused and commit() throws it. Without a successful
 * commit(), discard() removes the temporary file, at the latest in the destructor.
 */
#include "platform/dataaccess/outputfile.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/plainfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace {

const QString WriteAction = QStringLiteral("Não foi possível gravar");

// The file a path finally names: a symbolic link is followed, so that the link
// stays and its target gets the new content.
QString finalPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty when the link's target does not exist yet; the target named by
    // the link is then used, so the file is created there.
    return canonical.isEmpty() ? QFileInfo(info.symLinkTarget()).absoluteFilePath() : canonical;
}

QString temporaryName(const QString& final, int attempt)
{
    const QFileInfo info(final);
    // In the target's own folder, so that the final rename stays within one file system. For
    // "/out/r.txt" the name is like "/out/.r.txt.0012ab9f", with eight hexadecimal digits.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() +
           QStringLiteral(".%1").arg(QRandomGenerator::global()->generate() ^ uint(attempt), 8,
                                     16, QLatin1Char('0'));
}

bool syncToDisk(QFile& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    // flush only hands the data to the system; fsync waits until the system has passed it on to
    // the disk.
    return ::fsync(file.handle()) == 0;
#elif defined(Q_OS_WIN)
    return _commit(file.handle()) == 0;
#else
    return true;
#endif
}

bool replace(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

} // namespace

OutputFile::OutputFile(const QString& path) : m_path(path) {}

OutputFile::~OutputFile()
{
    discard();
}

void OutputFile::discard()
{
    // An empty name means there is nothing to remove: not opened, already committed or already
    // discarded. That makes a repeated call harmless.
    if (m_file.fileName().isEmpty())
        return;
    m_file.close();
    m_file.remove();
    m_file.setFileName(QString());
    m_registered.reset();
}

void OutputFile::open()
{
    PlainFile::requireOutput(m_path);
    m_final = finalPath(m_path);
    const QFileInfo existing(m_final);
    for (int attempt = 0;; ++attempt) {
        const QString name = temporaryName(m_final, attempt);
        // Registered before it exists: a stop while it is created removes it too.
        m_registered = std::make_unique<StoppedRun::Temporary>(name);
        m_file.setFileName(name);
        // Unbuffered: each write reaches the system here, where it is checked.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        // Read before QFile::exists below, which may change the last system error.
        const MessageText::Reason reason = MessageText::fileReason(m_file);
        // The name is cleared because a file found under it is not ours, and discard() would
        // otherwise delete it.
        m_file.setFileName(QString());
        m_registered.reset();
        // Only a name already taken is worth another try. Attempts run from 0 to 16, so the
        // seventeenth failure is reported.
        if (QFile::exists(name) && attempt < 16)
            continue;
        throw MessageText::fileError(QStringLiteral("Não foi possível criar"), m_path, reason);
    }
    // The new file gets the old one's permissions, or the usual ones.
    if (existing.exists())
        m_file.setPermissions(QFile(m_final).permissions());
#ifdef Q_OS_UNIX
    else {
        // The mask can only be read by setting it, hence the second call that puts it back. A mask
        // of 022 gives 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(m_file.handle(), 0666 & ~mask);
    }
#endif
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 OutputFile::writeData(const char* data, qint64 size)
{
    if (m_failure)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const qint64 n = m_file.write(data + done, size - done);
        // 0 counts as a failure too, or the loop would never end. A partial write just goes round
        // again with the rest.
        if (n <= 0) {
            m_failure = MessageText::fileReason(m_file);
            return -1;
        }
        done += n;
    }
    return done;
}

AppError OutputFile::writeError() const
{
    return MessageText::fileError(WriteAction, m_path,
                                  m_failure.value_or(MessageText::lastSystemReason()));
}

void OutputFile::commit()
{
    QIODevice::close();
    // Each step's reason is taken at once, before discard() can change it.
    if (!m_failure && !syncToDisk(m_file))
        m_failure = MessageText::fileReason(m_file);
    // Closing comes after the sync, which needs the open handle, and before the rename, since
    // Windows may refuse to move an open file.
    if (!m_failure) {
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            m_failure = MessageText::fileReason(m_file);
    }
    if (!m_failure && !replace(m_file.fileName(), m_final))
        m_failure = MessageText::lastSystemReason();
    if (m_failure) {
        discard();
        throw writeError();
    }
    // The temporary name no longer exists after the rename; clearing it leaves the destructor's
    // discard() with nothing to do.
    m_file.setFileName(QString());
    m_registered.reset();
}
