/*
 * Turns a filled recordset into semicolon-separated UTF-8 text on whatever device the caller has
 * opened. Each value is first turned into a cell by its field's type, and then a whole row is
 * joined, encoded and written in one call. Field names take the same quoting as text values, and
 * the first failed write ends the export with an exception.
 */
#include "app/tovalune-report/csvwriter.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/recordset.h"

#include <QFileDevice>

namespace {

QString quoted(const QString& text)
{
    // A text with none of these characters goes out bare, so a plain code keeps its form.
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString inside = text;
    // Inner quotes are doubled before the outer pair is added, so a"b becomes "a""b".
    inside.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inside + u'"';
}

QString cell(const Recordset& rs, qsizetype row, int field)
{
    // A null and an empty text both end as an empty cell, so a reader cannot tell them apart.
    if (rs.isNullAt(row, field))
        return {};
    switch (rs.field(field).type) {
    case FieldType::Currency:
        return rs.currencyAt(row, field).toString(4);
    case FieldType::Date: {
        const QDateTime dt = rs.dateAt(row, field);
        // The time is dropped at exactly midnight, even if the value was stored with one.
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                        : dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    case FieldType::Boolean:
        return rs.booleanAt(row, field) ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Text:
    case FieldType::Variant:
        break;
    }
    return quoted(rs.textAt(row, field));
}

void writeLine(QIODevice& device, const QStringList& cells)
{
    const QByteArray line = (cells.join(u';') + u'\n').toUtf8();
    // A partial write counts as a failure too, not just the -1 of a device error.
    if (device.write(line) == line.size())
        return;
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    const MessageText::Reason reason =
        file ? MessageText::fileReason(*file) : MessageText::lastSystemReason();
    // Standard output has no name of its own.
    if (!file || file->fileName().isEmpty())
        throw AppError(
            AppError::FileError,
            QStringLiteral("Não foi possível escrever o relatório: %1.").arg(reason.text));
    throw MessageText::fileError(QStringLiteral("Não foi possível gravar"), file->fileName(),
                                 reason);
}

} // namespace

void writeCsv(const Recordset& rs, QIODevice& device)
{
    QStringList names;
    for (int f = 0; f < rs.fieldCount(); ++f)
        names << quoted(rs.field(f).name);
    writeLine(device, names);
    QStringList cells;
    for (qsizetype row = 0; row < rs.RecordCount(); ++row) {
        cells.clear();
        for (int f = 0; f < rs.fieldCount(); ++f)
            cells << cell(rs, row, f);
        writeLine(device, cells);
    }
}
