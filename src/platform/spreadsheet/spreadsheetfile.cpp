#include "platform/spreadsheet/spreadsheetfile.h"

#include "platform/dataaccess/apperror.h"

#include <QDir>
#include <QFileDevice>
#include <QSaveFile>

namespace SpreadsheetFile {

AppError writeError(const QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    const QString name = file ? QDir::toNativeSeparators(file->fileName()) : QString();
    QString reason = device.errorString();
    if (reason.isEmpty())
        reason = QStringLiteral("erro desconhecido");
    return AppError(AppError::FileError,
                    name.isEmpty()
                        ? QStringLiteral("Não foi possível gravar: %1").arg(reason)
                        : QStringLiteral("Não foi possível gravar %1: %2").arg(name, reason));
}

void open(QSaveFile& file)
{
    if (!file.open(QIODevice::WriteOnly))
        throw writeError(file);
}

void write(QIODevice& device, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 written = device.write(data, size);
        if (written <= 0)
            throw writeError(device);
        data += written;
        size -= written;
    }
}

void commit(QSaveFile& file)
{
    if (!file.commit())
        throw writeError(file);
}

} // namespace SpreadsheetFile
