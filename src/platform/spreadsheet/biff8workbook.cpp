#include "platform/spreadsheet/biff8workbook.h"

#include "platform/spreadsheet/celltext.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

namespace {

// Record types.
enum : quint16
{
    Bof = 0x0809,
    Eof = 0x000A,
    Codepage = 0x0042,
    Window1 = 0x003D,
    DateMode = 0x0022,
    Font = 0x0031,
    Format = 0x041E,
    Xf = 0x00E0,
    Style = 0x0293,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    Continue = 0x003C,
    ExtSst = 0x00FF,
    ColInfo = 0x007D,
    Dimensions = 0x0200,
    Window2 = 0x023E,
    LabelSst = 0x00FD,
    Number = 0x0203,
    BoolErr = 0x0205,
    Blank = 0x0201,
};

constexpr int MaxRecordData = 8224;
constexpr int StyleXfCount = 16; // 15 style formats and the default cell format
constexpr quint16 DefaultCellXf = 15;
constexpr quint16 FirstCustomNumberFormat = 164;
constexpr quint16 BoldFont = 5;                   // the fifth FONT record: index 4 is never used
constexpr quint16 DefaultColors = 64 | (65 << 7); // window text on window background

void put8(QByteArray& out, quint8 value)
{
    out.append(char(value));
}

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putRecord(QByteArray& out, quint16 type, const QByteArray& body)
{
    put16(out, type);
    put16(out, quint16(body.size()));
    out.append(body);
}

bool isLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// Characters of a text, one byte each when compressed, else UTF-16LE.
void putCharacters(QByteArray& out, QStringView text, bool compressed)
{
    if (compressed) {
        out.append(text.toLatin1());
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    qToLittleEndian<quint16>(text.utf16(), text.size(), out.data() + at);
}

// A text with an 8-bit (font and sheet names) or 16-bit (formats) length.
void putText(QByteArray& out, QStringView text, bool shortLength)
{
    const bool compressed = isLatin1(text);
    if (shortLength)
        put8(out, quint8(text.size()));
    else
        put16(out, quint16(text.size()));
    put8(out, compressed ? 0 : 1);
    putCharacters(out, text, compressed);
}

QByteArray bof(quint16 substream)
{
    QByteArray body;
    put16(body, 0x0600); // BIFF8
    put16(body, substream);
    put16(body, 0x0DBB); // build
    put16(body, 0x07CC); // year 1996
    put32(body, 0);      // file history
    put32(body, 0x0006); // lowest version that reads the file: BIFF8
    return body;
}

QByteArray font(bool bold)
{
    QByteArray body;
    put16(body, 200);          // 10 points in twentieths
    put16(body, bold ? 1 : 0); // bold (repeated by the weight); no italic or strike-out
    put16(body, 0x7FFF);       // automatic colour
    put16(body, bold ? 700 : 400);
    put16(body, 0); // no super/subscript
    put8(body, 0);  // no underline
    put8(body, 2);  // swiss family
    put8(body, 0);  // ANSI character set
    put8(body, 0);
    putText(body, u"Arial", true);
    return body;
}

QByteArray xf(quint16 font, quint16 numberFormat, bool style, quint8 alignment, quint8 usedFlags)
{
    QByteArray body;
    put16(body, font);
    put16(body, numberFormat);
    // Locked; a style format has no parent (0xFFF), a cell format's parent is "Normal".
    put16(body, style ? 0xFFF5 : 0x0001);
    put8(body, quint8(0x20 | alignment)); // bottom-aligned vertically
    put8(body, 0);                        // no rotation
    put8(body, 0);                        // no indent, shrink or merge
    put8(body, usedFlags);
    put32(body, 0); // no borders
    put32(body, 0); // no border colours, no fill pattern
    put16(body, DefaultColors);
    return body;
}

} // namespace

Biff8Workbook::Biff8Workbook(QString sheetName) : m_sheetName(std::move(sheetName))
{
    if (m_sheetName.isEmpty() || m_sheetName.size() > 31)
        throw AppError(
            AppError::InvalidArgument,
            QStringLiteral("Nome de folha inválido: %1").arg(MessageText::quoted(m_sheetName)));
}

int Biff8Workbook::addFormat(const SheetFormat& format)
{
    m_formats.push_back(format);
    return int(m_formats.size() - 1);
}

void Biff8Workbook::setColumnWidth(int column, double characters)
{
    if (column < 0 || column >= maxColumns())
        return;
    if (size_t(column) >= m_columnWidths.size())
        m_columnWidths.resize(size_t(column) + 1, 0);
    m_columnWidths[size_t(column)] =
        quint16(std::clamp(std::lround(characters * 256), 1L, 255L * 256));
}

quint16 Biff8Workbook::cellFormat(int format) const
{
    if (format < 0 || size_t(format) >= m_formats.size())
        return DefaultCellXf;
    return quint16(StyleXfCount + format);
}

void Biff8Workbook::noteCell(int row, int column)
{
    if (row < 0 || row >= maxRows() || column < 0 || column >= maxColumns())
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("Célula fora da folha .xls: linha %1, coluna %2")
                           .arg(row + 1)
                           .arg(column + 1));
    if (m_firstRow < 0) {
        m_firstRow = m_lastRow = row;
        m_firstColumn = m_lastColumn = column;
        return;
    }
    m_lastRow = std::max(m_lastRow, row);
    m_firstColumn = std::min(m_firstColumn, column);
    m_lastColumn = std::max(m_lastColumn, column);
}

namespace {

// Cell records are small and many: built in place.
template <int N> struct CellRecord
{
    char bytes[4 + N];

    CellRecord(quint16 type, int row, int column, quint16 xf)
    {
        qToLittleEndian(type, bytes);
        qToLittleEndian(quint16(N), bytes + 2);
        qToLittleEndian(quint16(row), bytes + 4);
        qToLittleEndian(quint16(column), bytes + 6);
        qToLittleEndian(xf, bytes + 8);
    }
    char* data() { return bytes + 10; }
    void appendTo(QByteArray& out) const { out.append(bytes, sizeof bytes); }
};

} // namespace

void Biff8Workbook::writeString(int row, int column, const QString& cellText, int format)
{
    const QString text = CellText::written(cellText);
    noteCell(row, column);
    auto it = m_stringIndex.constFind(text);
    if (it == m_stringIndex.constEnd()) {
        it = m_stringIndex.insert(text, quint32(m_strings.size()));
        m_strings.push_back(text);
    }
    ++m_stringCount;
    CellRecord<10> record(LabelSst, row, column, cellFormat(format));
    qToLittleEndian(it.value(), record.data());
    record.appendTo(m_cells);
}

void Biff8Workbook::writeNumber(int row, int column, double value, int format)
{
    noteCell(row, column);
    CellRecord<14> record(Number, row, column, cellFormat(format));
    qToLittleEndian(std::bit_cast<quint64>(value), record.data());
    record.appendTo(m_cells);
}

void Biff8Workbook::writeBoolean(int row, int column, bool value, int format)
{
    noteCell(row, column);
    CellRecord<8> record(BoolErr, row, column, cellFormat(format));
    record.data()[0] = value ? 1 : 0;
    record.data()[1] = 0; // a boolean, not an error code
    record.appendTo(m_cells);
}

void Biff8Workbook::writeBlank(int row, int column, int format)
{
    noteCell(row, column);
    CellRecord<6> record(Blank, row, column, cellFormat(format));
    record.appendTo(m_cells);
}

QByteArray Biff8Workbook::finish()
{
    QByteArray out;
    out.reserve(m_cells.size() + qsizetype(m_strings.size()) * 24 + 4096);

    putRecord(out, Bof, bof(0x0005));
    putWindowSettings(out);
    putFontsAndFormats(out);
    const qsizetype sheetPositionAt = putSheetEntry(out);
    putSharedStrings(out);
    putRecord(out, Eof, {});

    qToLittleEndian(quint32(out.size()), out.data() + sheetPositionAt);
    putWorksheet(out);

    m_cells.clear();
    m_cells.squeeze();
    return out;
}

// Code page, workbook window and date system.
void Biff8Workbook::putWindowSettings(QByteArray& out) const
{
    {
        QByteArray body;
        put16(body, 1200); // UTF-16
        putRecord(out, Codepage, body);
    }
    {
        QByteArray body;
        put16(body, 0);      // left
        put16(body, 0);      // top
        put16(body, 16000);  // width, twips
        put16(body, 9000);   // height
        put16(body, 0x0038); // scroll bars and sheet tabs shown
        put16(body, 0);      // active sheet
        put16(body, 0);      // first visible tab
        put16(body, 1);      // selected sheets
        put16(body, 600);    // tab bar width ratio, per mille
        putRecord(out, Window1, body);
    }
    QByteArray body;
    put16(body, 0); // dates count from 1900
    putRecord(out, DateMode, body);
}

// Fonts, number formats, the style and cell formats and the "Normal" style.
void Biff8Workbook::putFontsAndFormats(QByteArray& out) const
{
    for (int i = 0; i < 4; ++i)
        putRecord(out, Font, font(false));
    putRecord(out, Font, font(true));

    std::map<QString, quint16> numberFormats;
    for (const SheetFormat& format : m_formats)
        if (!format.numberFormat.isEmpty() && !numberFormats.count(format.numberFormat))
            numberFormats.emplace(format.numberFormat,
                                  quint16(FirstCustomNumberFormat + numberFormats.size()));
    for (const auto& [code, index] : numberFormats) {
        QByteArray body;
        put16(body, index);
        putText(body, code, false);
        putRecord(out, Format, body);
    }

    // Style formats: "Normal", the 14 outline styles, then the default cell format.
    putRecord(out, Xf, xf(0, 0, true, 0, 0x00));
    for (int i = 1; i < 15; ++i)
        putRecord(out, Xf, xf(quint16(i < 3 ? 1 : i < 5 ? 2 : 0), 0, true, 0, 0xF4));
    putRecord(out, Xf, xf(0, 0, false, 0, 0x00));
    for (const SheetFormat& format : m_formats) {
        const quint16 numberFormat =
            format.numberFormat.isEmpty() ? 0 : numberFormats.at(format.numberFormat);
        quint8 used = 0;
        if (numberFormat)
            used |= 0x04;
        if (format.bold)
            used |= 0x08;
        if (format.centered)
            used |= 0x10;
        putRecord(
            out, Xf,
            xf(format.bold ? BoldFont : 0, numberFormat, false, format.centered ? 2 : 0, used));
    }
    QByteArray body;
    put16(body, 0x8000); // built-in style on XF 0
    put8(body, 0);       // "Normal"
    put8(body, 0xFF);
    putRecord(out, Style, body);
}

// The sheet's entry; returns where its stream position goes once known.
qsizetype Biff8Workbook::putSheetEntry(QByteArray& out) const
{
    const qsizetype positionAt = out.size() + 4;
    QByteArray body;
    put32(body, 0); // the sheet's position, set once known
    put8(body, 0);  // visible
    put8(body, 0);  // worksheet
    putText(body, m_sheetName, true);
    putRecord(out, BoundSheet, body);
    return positionAt;
}

// Shared strings, continued in CONTINUE records past 8224 bytes, and their
// index. A string's length and flags never split; its characters may, and the
// part in the next record starts with the flags again.
void Biff8Workbook::putSharedStrings(QByteArray& out) const
{
    const quint32 uniqueStrings = quint32(m_strings.size());
    const quint32 perBucket = std::max<quint32>(8, uniqueStrings / 128 + 1);
    QByteArray buckets;
    qsizetype recordStart = out.size();
    put16(out, Sst);
    put16(out, 0);
    put32(out, m_stringCount);
    put32(out, uniqueStrings);
    const auto used = [&] { return int(out.size() - recordStart - 4); };
    const auto closeRecord = [&] {
        qToLittleEndian(quint16(used()), out.data() + recordStart + 2);
    };
    const auto continueRecord = [&] {
        closeRecord();
        recordStart = out.size();
        put16(out, Continue);
        put16(out, 0);
    };
    for (quint32 i = 0; i < uniqueStrings; ++i) {
        const QString& text = m_strings[i];
        const bool compressed = isLatin1(text);
        const int charSize = compressed ? 1 : 2;
        if (MaxRecordData - used() < 3 + (text.isEmpty() ? 0 : charSize))
            continueRecord();
        if (i % perBucket == 0) {
            put32(buckets, quint32(out.size()));
            put16(buckets, quint16(out.size() - recordStart));
            put16(buckets, 0);
        }
        put16(out, quint16(text.size()));
        put8(out, compressed ? 0 : 1);
        qsizetype done = 0;
        while (done < text.size()) {
            const qsizetype room = (MaxRecordData - used()) / charSize;
            if (room == 0) {
                continueRecord();
                put8(out, compressed ? 0 : 1);
                continue;
            }
            const qsizetype n = std::min(room, text.size() - done);
            putCharacters(out, QStringView(text).sliced(done, n), compressed);
            done += n;
        }
    }
    closeRecord();

    QByteArray body;
    put16(body, quint16(perBucket));
    body.append(buckets);
    putRecord(out, ExtSst, body);
}

// The worksheet: column widths, dimensions, the cells and the sheet window.
void Biff8Workbook::putWorksheet(QByteArray& out) const
{
    putRecord(out, Bof, bof(0x0010));
    for (size_t c = 0; c < m_columnWidths.size(); ++c) {
        if (!m_columnWidths[c])
            continue;
        QByteArray body;
        put16(body, quint16(c));
        put16(body, quint16(c));
        put16(body, m_columnWidths[c]);
        put16(body, DefaultCellXf);
        put16(body, 0);
        put16(body, 0);
        putRecord(out, ColInfo, body);
    }
    {
        QByteArray body;
        const bool empty = m_firstRow < 0;
        put32(body, empty ? 0 : quint32(m_firstRow));
        put32(body, empty ? 0 : quint32(m_lastRow + 1));
        put16(body, empty ? 0 : quint16(m_firstColumn));
        put16(body, empty ? 0 : quint16(m_lastColumn + 1));
        put16(body, 0);
        putRecord(out, Dimensions, body);
    }
    out.append(m_cells);
    QByteArray body;
    // Grid lines, headings, zeros, automatic grid colour, outline symbols;
    // the sheet is selected and active.
    put16(body, 0x06B6);
    put16(body, 0);    // top row
    put16(body, 0);    // left column
    put32(body, 0x40); // grid line colour: automatic
    put16(body, 0);    // zoom of page-break preview: default
    put16(body, 0);    // zoom of normal view: default
    put32(body, 0);
    putRecord(out, Window2, body);
    putRecord(out, Eof, {});
}
