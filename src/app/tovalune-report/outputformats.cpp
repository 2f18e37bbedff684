#include "outputformats.h"

#include "apperror.h"
#include "csvwriter.h"

#include <QSaveFile>

namespace {

void writeCsvFile(const ReportOutput& output, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(
            AppError::FileError,
            QStringLiteral("Não foi possível criar %1: %2").arg(path, file.errorString()));
    writeCsv(output.recordset, file);
    if (!file.commit())
        throw AppError(
            AppError::FileError,
            QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()));
}

} // namespace

const QList<OutputFormat>& outputFormats()
{
    static const QList<OutputFormat> formats{
        {QStringLiteral(".csv"), QStringLiteral("CSV separado por ';'"), &writeCsvFile},
    };
    return formats;
}

const OutputFormat* formatForPath(const QString& path)
{
    for (const OutputFormat& f : outputFormats())
        if (path.endsWith(f.extension, Qt::CaseInsensitive) && path.size() > f.extension.size())
            return &f;
    return nullptr;
}
