#pragma once

#include "platform/dataaccess/recordset.h"

// The row loops fed from a query result held in a recordset: the SQL Server
// statements' rows, read a batch at a time.
namespace Ageing {

class SummaryRows;
class DetailRows;
// Every row of the query result handed to the row loop, which writes wherever
// its sink does. The caller finishes the loop. False, the rows after it left
// unread, when the row loop's sink ended the run.
bool readSummaryQuery(Recordset& query, SummaryRows& rows);
bool readDetailQuery(Recordset& query, DetailRows& rows);

} // namespace Ageing
