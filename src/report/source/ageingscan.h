#pragma once

#include "platform/dataaccess/sqltext.h"

class BaseDados;

// The embedded engine's own way to the two reports. The statements of the
// summary and the detail are written for SQL Server; on SQLite the summary's
// ten correlated sub-selects read each supplier's rows eleven times and the
// detail sorts its result twice. Here the rows that pass the statements'
// conditions are read once, in the order of the covering index, and added
// up into the buckets in C++: the same suppliers, documents, figures and
// order reach the row loops.
//
// What the scan reproduces of the statements:
// - suppliers: the Fornec rows in the supplier range and the group condition
//   (none when every group is ticked), joined on the code without regard to
//   case; document rows of codes without such a row are not read further;
// - the base conditions (TPTERC 1, range compared as text without regard to
//   case, VlPENESC <> 0, VLTIT = 0) and the portfolio condition;
// - the day difference by calendar day, the time of day ignored; a row
//   without a due date lands in no bucket;
// - the summary sums every such row of the supplier; the detail groups them
//   by document identifier ("TpDoc/SERIE/NNUMDOC" as SQLite writes it),
//   document date and due date, compared as stored, in that order within
//   each supplier;
// - the code of a summary row or detail line is spelt as on its first row.
//
// Values the statements would misread are errors naming the table, the
// column and the document: an amount that is not a plain number, a due date
// or document date that is not a date, a debit/credit indicator that is not
// a whole number.
namespace Ageing {

struct AgeingRequest;
class SummaryRows;
class DetailRows;

// Whether the scan can stand in for the statements on this connection: an
// SQLite database whose supplier codes compare without regard to case in
// PENDENTE and Fornec, and whose supplier and group codes are keys (so that
// the statements' joins match at most one row).
bool canScan(BaseDados& bd);
// Where the statements run on SQLite, an amount stored as text is read by
// SQLite's arithmetic ("12,50" as 12): throws AppError TypeMismatch, naming
// the supplier and the document, for the first amount of the request's rows
// that is not a plain number.
void requireStoredAmounts(BaseDados& bd, const AgeingRequest& request);

// The environment variable that sets how many connections read the scan at
// once (1 to 8); without it, as many as the cores available, at most 8.
inline constexpr char ScanWorkersVariable[] = "TOVALUNE_SCAN_WORKERS";
int scanWorkers();

// How the scan shares its work. With more than one worker the supplier codes
// are cut into parts of a few suppliers each, read at once by read-only
// connections of their own to the same file, and handed to the row loop in
// code order (a few parts ahead at most, so that memory stays small). The
// connection's monitor hears the rows read by all of them and stops them all.
struct ScanOptions
{
    int workers = 0; // 0: scanWorkers()
    // 0: 32 for the detail, whose parts hold document lines, 256 for the
    // summary, whose parts hold a row per supplier.
    int suppliersPerPart = 0;
};

// The query rows handed to the row loop, which the caller finishes. False
// when no row passes the statement's conditions (nothing was handed over).
// Reading stops at the row the row loop's sink ends the run with.
// Throws AppError: of several errors, the one of the first supplier in code
// order, as one connection reading them all would meet it.
bool scanSummary(BaseDados& bd, const AgeingRequest& request, SummaryRows& rows,
                 const ScanOptions& options = {});
bool scanDetail(BaseDados& bd, const AgeingRequest& request, DetailRows& rows,
                const ScanOptions& options = {});

// The two statements of the scan: the suppliers in code order, and the
// document rows in the order of the covering index.
SqlText scanSupplierStatement(const AgeingRequest& request);
SqlText scanDocumentStatement(const AgeingRequest& request, bool detail);

} // namespace Ageing
