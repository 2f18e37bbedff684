/*
 * Writes bytes in full to a device, or throws an error whose text is as specific as the device's
 * type allows.
 */
#include "platform/spreadsheet/spreadsheetfile.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/outputfile.h"

#include <QFileDevice>

namespace SpreadsheetFile {

AppError writeError(const QIODevice& device)
{
    if (const auto* output = qobject_cast<const OutputFile*>(&device))
        return output->writeError();
    if (const auto* file = qobject_cast<const QFileDevice*>(&device))
        return MessageText::fileError(QStringLiteral("Não foi possível gravar"), *file);
    // Neither kind of file: the message can give only the system's last reason, without a file
    // name.
    return AppError(
        AppError::FileError,
        QStringLiteral("Não foi possível gravar: %1.").arg(MessageText::lastSystemReason().text));
}

void write(QIODevice& device, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 written = device.write(data, size);
        // A device may take fewer bytes than offered, hence the loop. Zero counts as failure too,
        // or the loop might never end.
        if (written <= 0)
            throw writeError(device);
        data += written;
        size -= written;
    }
}

} // namespace SpreadsheetFile
