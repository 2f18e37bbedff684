#pragma once

#include "report/model/ageingresult.h"

#include <QByteArray>
#include <QStringList>

class QIODevice;
class Recordset;

// CSV of a report: a line of field names, then one line per row, fields
// separated by ';'. Amounts are plain numbers with a '.' and four decimals,
// dates ISO ("2024-01-31", or "2024-01-31T12:30:00" with a time), nulls empty;
// a text holding ';', '"' or a line break is quoted with its quotes doubled.
// UTF-8, lines ending in "\n". Throws AppError when the device fails.

// Writes the rows as they arrive, through a buffer: the line of names goes
// out with the first row, and nothing at all when no row comes.
class CsvWriter final : public Ageing::ResultSink
{
public:
    CsvWriter(QIODevice& device, const QStringList& fieldNames);
    bool addRow(std::span<const Ageing::ResultCell> cells) override;
    // Writes what the buffer still holds (the line of names too when asked).
    void finish(bool namesWithoutRows = false);

private:
    // At least bytes of free room at the end of the buffer.
    char* room(qsizetype bytes);
    void append(char c);
    // guarded: a text cell, which a spreadsheet must not take for a formula.
    void appendText(QAnyStringView text, bool guarded = false);
    void appendDate(qint64 msecs);
    void writeNames();
    void flush();

    QIODevice& m_device;
    QStringList m_names;
    QByteArray m_buffer;
    qsizetype m_used = 0;
    bool m_namesWritten = false;
};

// The whole recordset, its line of names even when it has no row.
void writeCsv(const Recordset& rs, QIODevice& device);
