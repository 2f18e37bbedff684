#pragma once

#include "platform/dataaccess/recordset.h"

// The row loops fed from a query result held in a recordset: the SQL Server
// statements' rows, read a batch at a time.
namespace Ageing {

// Summary row loop over a query result with the columns Terceiro, Nome and
// the ten buckets (any order, any case; null amounts count as 0), read from
// its first row to its end. Suppliers whose ten buckets add up to 0 are left
// out. Then one blank row (all null), the "TOTAL" row (Fornec "") and the "%"
// row (Total 100, every other amount its TOTAL as a percentage of the TOTAL
// row's Total, rounded to two decimals, halves to even; 0 when that Total is 0).
Recordset summaryFromQuery(Recordset& query);

// Detail row loop over a query result with the columns Terceiro, Nome, IdDoc,
// Data, DataVenc and the ten buckets. Lines whose ten buckets add up to 0 are
// left out; Terc is "code/name". Then the totals line: Terc "z/TOTAL", Fornec
// "z", NomeFornec "TOTAL", each bucket its sum, appended even when no line was
// copied.
Recordset detailFromQuery(Recordset& query);

class SummaryRows;
class DetailRows;
// The same loops' reading half: every row of the query result handed to the
// row loop, which writes wherever its sink does. The caller finishes the loop.
void readSummaryQuery(Recordset& query, SummaryRows& rows);
void readDetailQuery(Recordset& query, DetailRows& rows);

} // namespace Ageing
