#pragma once

#include <QDate>
#include <QString>

// The floor of reading the report's rows on one core: one SELECT over the
// covering index with the statements' conditions, in index order; the bucket
// chosen by comparing an integer yyyymmdd due date with nine precomputed
// bounds; sums in 64-bit units of 1/10000; names merged from Fornec in code
// order; detail lines sorted per supplier. It writes the same CSV as the
// program, byte for byte, for the generated databases (every supplier and
// group, portfolio 1, codes of one spelling, dates at midnight), and knows
// nothing else: no checks, no errors named, no progress.
namespace BareScan {

// Writes the report as CSV to output; false when the database or the file fails.
bool run(const QString& database, const QDate& reference, bool detail, const QString& output);

} // namespace BareScan
