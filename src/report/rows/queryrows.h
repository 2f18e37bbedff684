#pragma once

#include "platform/dataaccess/recordset.h"

// The row loops fed from a query result held in a recordset: the SQL Server
// statements' rows, read a batch at a time.
namespace Ageing {

class SummaryRows;
class DetailRows;
// Every row of the query result handed to the row loop, which writes wherever
// its sink does. The caller finishes the loop.
void readSummaryQuery(Recordset& query, SummaryRows& rows);
void readDetailQuery(Recordset& query, DetailRows& rows);

} // namespace Ageing
