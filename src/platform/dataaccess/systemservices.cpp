/*
 * Answers two questions about the file system through Qt: where the user's configuration lives and
 * whether a folder exists.
 */
#include "platform/dataaccess/systemservices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString PastasSistema::baseFolder() const
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    base = QDir::toNativeSeparators(QDir::cleanPath(base));
    // The size test lets a path that is just the root separator survive.
    while (base.size() > 1 && base.endsWith(QDir::separator()))
        base.chop(1);
    return base;
}

bool SistemaFicheiros::folderExists(const QString& path) const
{
    return QFileInfo(path).isDir();
}
