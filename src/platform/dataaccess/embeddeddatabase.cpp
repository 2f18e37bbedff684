/*
 * Builds an SQLite database from a text script. build reads the script, has runScript execute it
 * on a temporary file next to the target, and then renames that file into place. runScript opens
 * or creates the file, executes the script and closes the handle on the failing paths as well as
 * the good one. SQLite failures pass through sqliteError, which turns them into an AppError naming
 * the file.
 */
#include "platform/dataaccess/embeddeddatabase.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/plainfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sqlite3.h>

namespace EmbeddedDatabase {

namespace {

// SQLite's own error, or the system's when the file itself failed (a full
// disk, a folder that cannot be written).
AppError sqliteError(sqlite3* db, int rc, const QString& databaseFile, const QString& message)
{
    // Extended codes carry the primary code in their low byte: SQLITE_IOERR_WRITE is 778 (0x30A),
    // and 778 & 0xFF gives 10, SQLITE_IOERR.
    const int primary = rc & 0xFF;
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    if (systemError != 0 &&
        (primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ||
         primary == SQLITE_READONLY || primary == SQLITE_PERM))
        return MessageText::fileError(QStringLiteral("Não foi possível criar a base de dados"),
                                      databaseFile, MessageText::systemReason(systemError));
    if (primary == SQLITE_FULL)
        return MessageText::fileError(QStringLiteral("Não foi possível criar a base de dados"),
                                      databaseFile, MessageText::systemReason(ENOSPC));
    return AppError(rc, QStringLiteral("%1: %2").arg(
                            MessageText::quoted(QDir::toNativeSeparators(databaseFile)), message));
}

} // namespace

void runScript(const QString& databaseFile, const QByteArray& script)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const AppError e = sqliteError(
            db, rc, databaseFile, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        // The handle can be set even when the open fails, so it is closed here too; the error is
        // built first because its message belongs to the handle.
        sqlite3_close(db);
        throw e;
    }
    sqlite3_extended_result_codes(db, 1);
    char* err = nullptr;
    // Statements run in order up to the first error; those before it stay in the file unless the
    // script holds them in a transaction.
    rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const AppError e =
            sqliteError(db, rc, databaseFile, QString::fromUtf8(err ? err : sqlite3_errstr(rc)));
        sqlite3_free(err);
        sqlite3_close(db);
        throw e;
    }
    sqlite3_close(db);
}

void build(const QString& catalogueFile, const QString& targetFile)
{
    const QByteArray script = PlainFile::readAll(catalogueFile, QStringLiteral("o catálogo"));
    const QString dir = QFileInfo(targetFile).absolutePath();
    if (!QDir().mkpath(dir))
        throw MessageText::fileError(QStringLiteral("Não foi possível criar a pasta"), dir,
                                     MessageText::lastSystemReason());
    // Built beside the target and put in place only when complete; a failure
    // leaves neither a half-built database nor the temporary file.
    const QString temp = targetFile + QStringLiteral(".novo");
    // A leftover from an interrupted build would be opened as an existing database, and its tables
    // would clash with the script's.
    QFile::remove(temp);
    try {
        runScript(temp, script);
    } catch (...) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        throw;
    }
    // QFile::rename does not overwrite an existing file, so the target has to go first.
    QFile::remove(targetFile);
    QFile built(temp);
    if (!built.rename(targetFile)) {
        const AppError e = MessageText::fileError(QStringLiteral("Não foi possível criar"),
                                                  targetFile, MessageText::fileReason(built));
        QFile::remove(temp);
        throw e;
    }
}

} // namespace EmbeddedDatabase
