/*
 * Lays out a compound file completely before any byte of it is written. layoutFor() derives every
 * sector number from the stream's size alone, the sector builders turn that Layout into header,
 * directory, FAT and DIFAT bytes, and write() sends them out in the order Layout assumes. Nothing
 * seeks back, so the header can name sectors that follow it only because the layout is already
 * settled. Sector numbers start after the header: sector s begins at byte (s + 1) * 512.
 */
#include "platform/spreadsheet/compoundfile.h"

#include "platform/dataaccess/apperror.h"
#include "platform/spreadsheet/spreadsheetfile.h"

#include <QIODevice>
#include <QtEndian>
#include <vector>

namespace CompoundFile {

namespace {

constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;
// Same value as FreeSector, but used where a directory entry's index is expected, not a sector
// number.
constexpr quint32 NoStream = 0xFFFFFFFF;

constexpr int EntriesPerSector = SectorSize / 4; // FAT entries or sector numbers
constexpr int HeaderDifatEntries = 109;
constexpr int DirectoryEntrySize = 128;

// Where everything goes: the stream first, then one directory sector, the
// FAT sectors and, for a FAT of more than 109 sectors, the DIFAT sectors.
struct Layout
{
    // Raised to the cut-off but not rounded to whole sectors: 100 bytes become 4096 (8 sectors),
    // while 5000 stay 5000 (10 sectors). The directory records this size.
    qint64 streamSize = 0; // padded
    quint32 streamSectors = 0;
    quint32 directorySector = 0;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;

    quint32 firstFatSector() const { return directorySector + 1; }
    quint32 firstDifatSector() const { return firstFatSector() + fatSectors; }
    quint32 totalSectors() const { return firstDifatSector() + difatSectors; }
};

// For a >= 0 and b > 0: 513 bytes in sectors of 512 give 2, and 0 gives 0.
quint32 divideRoundingUp(qint64 a, qint64 b)
{
    return quint32((a + b - 1) / b);
}

Layout layoutFor(qint64 streamSize)
{
    Layout layout;
    layout.streamSize = std::max<qint64>(streamSize, MiniStreamCutoff);
    layout.streamSectors = divideRoundingUp(layout.streamSize, SectorSize);
    layout.directorySector = layout.streamSectors;
    // The FAT covers itself and the DIFAT: grow both until they fit.
    for (;;) {
        // A larger total never needs fewer FAT sectors, so the counts only grow until a pass
        // changes nothing. With 127 stream sectors the total is 128 and asks for 1 FAT sector;
        // that makes 129, which asks for 2; 130 still asks for 2, and the loop ends.
        const quint32 fat = divideRoundingUp(layout.totalSectors(), EntriesPerSector);
        const quint32 difat = fat > HeaderDifatEntries
                                  ? divideRoundingUp(fat - HeaderDifatEntries, EntriesPerSector - 1)
                                  : 0;
        if (fat == layout.fatSectors && difat == layout.difatSectors)
            return layout;
        layout.fatSectors = fat;
        layout.difatSectors = difat;
    }
}

void put16(char* at, quint16 value)
{
    qToLittleEndian(value, at);
}

void put32(char* at, quint32 value)
{
    qToLittleEndian(value, at);
}

void putDirectoryEntry(char* at, const QString& name, quint8 type, quint32 child,
                       quint32 startSector, quint32 size)
{
    // No terminator is written: the callers pass zero-filled sectors, and a name of up to 31
    // characters leaves its last two bytes zero.
    for (qsizetype i = 0; i < name.size(); ++i)
        put16(at + 2 * i, name.at(i).unicode());
    // Length in bytes with the terminator counted: "Workbook" gives (8 + 1) * 2 = 18. An unused
    // entry has 0.
    put16(at + 0x40, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
    at[0x42] = char(type);
    at[0x43] = type ? 1 : 0; // black: a one-node tree is trivially balanced
    put32(at + 0x44, NoStream);
    put32(at + 0x48, NoStream);
    put32(at + 0x4C, child);
    put32(at + 0x74, startSector);
    put32(at + 0x78, size);
}

QByteArray headerSector(const Layout& layout)
{
    QByteArray header(SectorSize, '\0');
    char* h = header.data();
    static const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), h);
    put16(h + 0x18, 0x003E); // minor version
    put16(h + 0x1A, 0x0003); // major version: 512-byte sectors
    put16(h + 0x1C, 0xFFFE); // little-endian
    put16(h + 0x1E, 9);      // sector size 2^9
    put16(h + 0x20, 6);      // mini sector size 2^6
    put32(h + 0x2C, layout.fatSectors);
    put32(h + 0x30, layout.directorySector);
    put32(h + 0x38, MiniStreamCutoff);
    put32(h + 0x3C, EndOfChain); // no mini FAT
    put32(h + 0x44, layout.difatSectors ? layout.firstDifatSector() : EndOfChain);
    put32(h + 0x48, layout.difatSectors);
    for (int i = 0; i < HeaderDifatEntries; ++i)
        put32(h + 0x4C + 4 * i,
              quint32(i) < layout.fatSectors ? layout.firstFatSector() + quint32(i) : FreeSector);
    return header;
}

// The root storage and its one stream; no mini stream.
QByteArray directorySector(const QString& streamName, const Layout& layout)
{
    QByteArray directory(SectorSize, '\0');
    // Child 1 is the index of the stream's entry, written next in the same sector.
    putDirectoryEntry(directory.data(), QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    putDirectoryEntry(directory.data() + DirectoryEntrySize, streamName, 2, NoStream, 0,
                      quint32(layout.streamSize));
    // The sector holds four entries. The two spare ones can't stay all zeros, because a zero link
    // would point at entry 0 instead of at nothing.
    for (int i = 2; i < SectorSize / DirectoryEntrySize; ++i)
        putDirectoryEntry(directory.data() + i * DirectoryEntrySize, QString(), 0, NoStream, 0, 0);
    return directory;
}

// The stream's chain, the directory's, then the FAT's and DIFAT's own sectors.
QByteArray fatSectors(const Layout& layout)
{
    QByteArray fat(qsizetype(layout.fatSectors) * SectorSize, '\0');
    char* f = fat.data();
    const quint32 entries = layout.fatSectors * EntriesPerSector;
    // Covers every slot of the FAT, also those past the end of the file, which stay free. For a
    // 4096-byte stream, entries 0 to 6 link to the next sector, 7 ends the stream, 8 ends the
    // directory, 9 marks the FAT itself and 10 to 127 are free.
    for (quint32 s = 0; s < entries; ++s) {
        quint32 next = FreeSector;
        if (s + 1 < layout.streamSectors)
            next = s + 1;
        else if (s + 1 == layout.streamSectors || s == layout.directorySector)
            next = EndOfChain;
        else if (s >= layout.firstFatSector() && s < layout.firstDifatSector())
            next = FatSector;
        else if (s >= layout.firstDifatSector() && s < layout.totalSectors())
            next = DifatSector;
        put32(f + 4 * s, next);
    }
    return fat;
}

// The FAT sectors beyond the header's 109, 127 a sector plus a link.
QByteArray difatSectors(const Layout& layout)
{
    QByteArray difat(qsizetype(layout.difatSectors) * SectorSize, '\0');
    char* d = difat.data();
    // Runs on across the sectors, starting where the header's list stops.
    quint32 fatIndex = HeaderDifatEntries;
    for (quint32 sector = 0; sector < layout.difatSectors; ++sector) {
        char* at = d + qsizetype(sector) * SectorSize;
        for (int i = 0; i < EntriesPerSector - 1; ++i, ++fatIndex)
            put32(at + 4 * i,
                  fatIndex < layout.fatSectors ? layout.firstFatSector() + fatIndex : FreeSector);
        put32(at + SectorSize - 4, sector + 1 < layout.difatSectors
                                       ? layout.firstDifatSector() + sector + 1
                                       : EndOfChain);
    }
    return difat;
}

} // namespace

// One sector more than the layout counts, for the header: a 4096-byte stream takes 10 sectors, so
// the file has 11 * 512 = 5632 bytes.
qint64 fileSize(qint64 streamSize)
{
    return SectorSize + qint64(layoutFor(streamSize).totalSectors()) * SectorSize;
}

void write(QIODevice& device, const QString& streamName, const QByteArray& stream)
{
    // Checked before anything is written. putDirectoryEntry() has no check of its own, and a
    // longer name would run into the length field at 0x40.
    if (streamName.size() > 31)
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("Nome de fluxo demasiado longo: %1").arg(streamName));
    const Layout layout = layoutFor(stream.size());
    const auto put = [&device](const QByteArray& bytes) {
        SpreadsheetFile::write(device, bytes.constData(), bytes.size());
    };
    put(headerSector(layout));
    // The stream, padded to whole sectors (and to the mini-stream cut-off).
    put(stream);
    // A 5000-byte stream gets 120 zeros to fill its tenth sector; without them the directory would
    // not start on a sector boundary.
    const qint64 padding = qint64(layout.streamSectors) * SectorSize - stream.size();
    if (padding > 0)
        put(QByteArray(padding, '\0'));
    put(directorySector(streamName, layout));
    put(fatSectors(layout));
    if (layout.difatSectors)
        put(difatSectors(layout));
}

} // namespace CompoundFile
