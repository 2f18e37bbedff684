#pragma once

class QIODevice;
class Recordset;

// Writes a recordset as CSV: a line of field names, then one line per row,
// fields separated by ';'. Amounts are plain numbers with a '.' and four
// decimals, dates ISO ("2024-01-31", or "2024-01-31T12:30:00" with a time),
// nulls empty; a text holding ';', '"' or a line break is quoted with its
// quotes doubled. UTF-8, lines ending in "\n". Throws AppError when the
// device fails.
void writeCsv(const Recordset& rs, QIODevice& device);
