#pragma once

#include <QDate>
#include <QString>

// Writes an SQLite database of the ERP schema (data/Catalogos/schema.sql)
// with generated data, the same for the same options on every machine:
//
// - suppliers F000001...: in eight of ten company groups (G09 and G10 have
//   none), about 5 % with a null group and 5 % with an empty one;
// - five active portfolios (1..5) and one inactive (6);
// - PENDENTE rows spread evenly over the ten ageing buckets of the reference
//   date, about 2 % without a due date; 80 % invoices (debcred 2), 20 % credit
//   notes (debcred 1); one document in ten paid in two or three instalments
//   (one row each, same document number); about 3 % with VLTIT <> 0, 5 % of
//   another counterparty type (TPTERC 2) and 1 % with nothing open;
//   portfolios weighted 50/20/15/10/5 %.
namespace DataGenerator {

struct Options
{
    qint64 rows = 100000; // PENDENTE rows
    int suppliers = 20000;
    quint64 seed = 20240131;
    QDate referenceDate = QDate(2024, 1, 31); // the day the due dates spread around
};

struct Result
{
    qint64 rows = 0;
    int suppliers = 0;
    double seconds = 0; // building the file, schema and index included
};

// Replaces path. Throws AppError.
Result generate(const QString& path, const Options& options);

} // namespace DataGenerator
