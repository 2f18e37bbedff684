#pragma once

#include "platform/dataaccess/currency.h"
#include "report/model/ageingbuckets.h"

#include <QtGlobal>
#include <array>

namespace Ageing {

// Ten bucket amounts, in recordset order (V180 first).
using BucketAmounts = std::array<Currency, BucketCount>;

// What a run adds up, as its row loop hands it back once the closing rows
// are written: the summary's TOTAL row, the detail's totals line.
struct ReportTotals
{
    BucketAmounts buckets{};
    // The row of the result (from 0) those amounts went to.
    qsizetype row = -1;
};

} // namespace Ageing
