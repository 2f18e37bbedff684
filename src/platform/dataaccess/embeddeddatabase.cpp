#include "platform/dataaccess/embeddeddatabase.h"

#include "platform/dataaccess/apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace EmbeddedDatabase {

void runScript(const QString& databaseFile, const QByteArray& script)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw AppError(rc, QStringLiteral("%1: %2").arg(databaseFile, msg));
    }
    char* err = nullptr;
    rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        sqlite3_close(db);
        throw AppError(rc, msg);
    }
    sqlite3_close(db);
}

void build(const QString& catalogueFile, const QString& targetFile)
{
    QFile catalogue(catalogueFile);
    if (!catalogue.open(QIODevice::ReadOnly))
        throw AppError(AppError::FileError,
                       QStringLiteral("Não foi possível ler o catálogo %1: %2")
                           .arg(catalogueFile, catalogue.errorString()));
    const QByteArray script = catalogue.readAll();
    const QString dir = QFileInfo(targetFile).absolutePath();
    if (!QDir().mkpath(dir))
        throw AppError(AppError::FileError,
                       QStringLiteral("Não foi possível criar a pasta %1.").arg(dir));
    const QString temp = targetFile + QStringLiteral(".novo");
    QFile::remove(temp);
    try {
        runScript(temp, script);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    QFile::remove(targetFile);
    if (!QFile::rename(temp, targetFile)) {
        QFile::remove(temp);
        throw AppError(AppError::FileError,
                       QStringLiteral("Não foi possível criar %1.").arg(targetFile));
    }
}

} // namespace EmbeddedDatabase
