#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The OLE2 compound-file container (version 3, 512-byte sectors) with one
// stream under the root storage, as the .xls format keeps its "Workbook".
//
// A stream shorter than the 4096-byte cut-off would belong in the mini
// stream; it is padded with zeros to 4096 bytes instead, so every stream
// lives in regular sectors and the file needs no mini stream at all.
namespace CompoundFile {

inline constexpr int SectorSize = 512;
inline constexpr int MiniStreamCutoff = 4096;

// Size of the file that write() produces for a stream of this size.
qint64 fileSize(qint64 streamSize);

// Writes the whole container to the device. Throws AppError when the device
// fails or the stream name is longer than 31 characters.
void write(QIODevice& device, const QString& streamName, const QByteArray& stream);

} // namespace CompoundFile
