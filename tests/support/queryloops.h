#pragma once

#include "platform/dataaccess/recordset.h"
#include "report/model/ageingrecordsets.h"
#include "report/model/ageingresult.h"
#include "report/rows/ageingrows.h"
#include "report/rows/queryrows.h"

// The row loops over a whole query result held in a recordset, for tests that
// check a result against the loops fed by hand.
namespace Ageing {

// Summary row loop over a query result with the columns Terceiro, Nome and
// the ten buckets (any order, any case; null amounts count as 0), read from
// its first row to its end. Suppliers whose ten buckets add up to 0 are left
// out. Then one blank row (all null), the "TOTAL" row (Fornec "") and the "%"
// row (Total 100, every other amount its TOTAL as a percentage of the TOTAL
// row's Total, rounded to two decimals, halves to even; 0 when that Total is 0).
inline Recordset summaryFromQuery(Recordset& query)
{
    Recordset rs = CriarRsResumo();
    RecordsetSink sink(rs);
    SummaryRows rows(sink);
    readSummaryQuery(query, rows);
    rows.finish();
    rs.MoveFirst();
    return rs;
}

// Detail row loop over a query result with the columns Terceiro, Nome, IdDoc,
// Data, DataVenc and the ten buckets. Lines whose ten buckets add up to 0 are
// left out; Terc is "code/name". Then the totals line: Terc "z/TOTAL", Fornec
// "z", NomeFornec "TOTAL", each bucket its sum, appended even when no line was
// copied.
inline Recordset detailFromQuery(Recordset& query)
{
    Recordset rs = CriarRsDetalhe();
    RecordsetSink sink(rs);
    DetailRows rows(sink);
    readDetailQuery(query, rows);
    rows.finish();
    rs.MoveFirst();
    return rs;
}

} // namespace Ageing
