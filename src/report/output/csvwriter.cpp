/*
 * Streams report rows as semicolon-separated UTF-8 lines. The append methods write into m_buffer
 * at m_used after room has made space, and addRow flushes once FlushAt bytes are waiting. Field
 * names go out before the first row. finish has to come last, as it sends what is still buffered.
 */
#include "report/output/csvwriter.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/naivedatetime.h"
#include "platform/dataaccess/outputfile.h"
#include "platform/dataaccess/recordset.h"
#include "platform/spreadsheet/celltext.h"

#include <QFileDevice>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The buffer goes to the device when it holds this much.
constexpr qsizetype FlushAt = 1 << 16;

bool needsQuotes(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (c == ';' || c == '"' || c == '\n' || c == '\r')
            return true;
    return false;
}

// Takes 0 to 99 and returns the position after the two digits, so calls can be nested.
char* twoDigits(char* out, int value)
{
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
    return out + 2;
}

} // namespace

CsvWriter::CsvWriter(QIODevice& device, const QStringList& fieldNames)
    : m_device(device), m_names(fieldNames)
{
    // A row starts with less than FlushAt in use, so it has at least FlushAt bytes left before
    // room must flush in the middle of it.
    m_buffer.resize(FlushAt * 2);
}

// Leaves m_used alone: the caller adds what it really wrote. The pointer holds only until the next
// call, which may flush or reallocate.
char* CsvWriter::room(qsizetype bytes)
{
    if (m_used + bytes > m_buffer.size()) {
        flush();
        // The flush has emptied the buffer, so growing it has no pending bytes to keep.
        if (bytes > m_buffer.size())
            m_buffer.resize(bytes);
    }
    return m_buffer.data() + m_used;
}

void CsvWriter::append(char c)
{
    *room(1) = c;
    ++m_used;
}

void CsvWriter::appendText(QAnyStringView text, bool guarded)
{
    QByteArrayView bytes;
    // Declared outside the branches because bytes may view it until the end of the method.
    QByteArray converted;
    // UTF-16 text is converted, and so is UTF-8 with a byte order mark or a NUL; other UTF-8 is
    // copied as it stands.
    if (!Ageing::utf8Bytes(text, bytes)) {
        converted = CellText::written(text.toString()).toUtf8();
        bytes = converted;
    } else if (bytes.startsWith("\xEF\xBB\xBF") || bytes.contains('\0')) {
        converted = CellText::written(QString::fromUtf8(bytes)).toUtf8();
        bytes = converted;
    }
    // A spreadsheet runs a cell that begins like a formula; after a quote it
    // shows the text. Amounts are never text cells.
    const bool formulaLike =
        guarded && !bytes.isEmpty() && std::memchr("=+-@\t\r", bytes.front(), 6) != nullptr;
    if (!needsQuotes(bytes)) {
        if (formulaLike)
            append('\'');
        char* out = room(bytes.size());
        std::memcpy(out, bytes.data(), size_t(bytes.size()));
        m_used += bytes.size();
        return;
    }
    // Worst case: every byte is a doubled quote, plus two enclosing quotes and the apostrophe. The
    // 4 bytes =a"b reserve 11 and use 8.
    char* const start = room(bytes.size() * 2 + 3);
    char* out = start;
    *out++ = '"';
    if (formulaLike)
        *out++ = '\'';
    for (const char c : bytes) {
        if (c == '"')
            *out++ = '"';
        *out++ = c;
    }
    *out++ = '"';
    m_used += out - start;
}

void CsvWriter::appendDate(qint64 msecs)
{
    qint64 days = msecs / NaiveDateTime::MsecsPerDay;
    qint64 rest = msecs % NaiveDateTime::MsecsPerDay;
    // Division rounds towards zero, so times before 1970 are moved to the day below: -1 ms gives
    // day -1 and the last millisecond of it, written 1969-12-31T23:59:59.
    if (rest < 0) {
        rest += NaiveDateTime::MsecsPerDay;
        --days;
    }
    int y, m, d;
    NaiveDateTime::civilFromDays(days, y, m, d);
    char* const start = room(32);
    char* out = start;
    // Two pairs of digits cover only these years: 2024 is written as 20 and 24.
    if (y >= 0 && y <= 9999) {
        out = twoDigits(twoDigits(out, y / 100), y % 100);
    } else {
        out += std::snprintf(out, 16, "%04d", y);
    }
    *out++ = '-';
    out = twoDigits(out, m);
    *out++ = '-';
    out = twoDigits(out, d);
    // A time of day shows to the second.
    if (rest != 0) {
        // Milliseconds are cut, not rounded: 45296789 gives 45296 seconds, written T12:34:56.
        const int seconds = int(rest / 1000);
        *out++ = 'T';
        out = twoDigits(out, seconds / 3600);
        *out++ = ':';
        out = twoDigits(out, seconds / 60 % 60);
        *out++ = ':';
        out = twoDigits(out, seconds % 60);
    }
    m_used += out - start;
}

void CsvWriter::writeNames()
{
    m_namesWritten = true;
    for (qsizetype f = 0; f < m_names.size(); ++f) {
        if (f > 0)
            append(';');
        appendText(m_names[f]);
    }
    append('\n');
}

bool CsvWriter::addRow(std::span<const Ageing::ResultCell> cells)
{
    if (!m_namesWritten)
        writeNames();
    using Kind = Ageing::ResultCell::Kind;
    bool first = true;
    for (const Ageing::ResultCell& cell : cells) {
        if (!first)
            append(';');
        first = false;
        switch (cell.kind) {
        // The separators alone hold a null's place.
        case Kind::Null:
            break;
        case Kind::Text:
            appendText(cell.text, true);
            break;
        case Kind::Amount:
            // room may flush and reset m_used to 0. The right side of += is evaluated first, so
            // the length is added to the new value.
            m_used += cell.amount.toChars(room(Currency::MaxChars), 4);
            break;
        case Kind::Date:
            appendDate(cell.msecs);
            break;
        }
    }
    append('\n');
    if (m_used >= FlushAt)
        flush();
    return true;
}

void CsvWriter::finish(bool namesWithoutRows)
{
    // Without rows the names have not been written yet; the caller decides whether such a file
    // gets its heading line.
    if (namesWithoutRows && !m_namesWritten)
        writeNames();
    flush();
}

void CsvWriter::flush()
{
    if (m_used == 0)
        return;
    // A short write counts as a failure too. Each branch throws, so m_used is reset only after a
    // full write.
    if (m_device.write(m_buffer.constData(), m_used) != m_used) {
        if (const auto* output = qobject_cast<const OutputFile*>(&m_device))
            throw output->writeError();
        const auto* file = qobject_cast<const QFileDevice*>(&m_device);
        const MessageText::Reason reason =
            file ? MessageText::fileReason(*file) : MessageText::lastSystemReason();
        // Standard output has no name of its own.
        if (!file || file->fileName().isEmpty())
            throw MessageText::standardOutputError(reason);
        throw MessageText::fileError(QStringLiteral("Não foi possível gravar"),
                                     file->fileName(), reason);
    }
    m_used = 0;
}

void writeCsv(const Recordset& rs, QIODevice& device)
{
    QStringList names;
    for (int f = 0; f < rs.fieldCount(); ++f)
        names << rs.field(f).name;
    CsvWriter writer(device, names);
    // The result needs no check, since this writer's addRow returns true or throws.
    Ageing::replayRows(rs, writer);
    writer.finish(true);
}
