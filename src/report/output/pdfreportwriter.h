#pragma once

#include "report/output/grouporder.h"
#include "report/output/outputformats.h"

#include <QString>
#include <optional>

struct GridPrintSettings;

namespace PdfReportWriter {

// What write did. needsHeldResult: the detail's groups arrived in an order
// the grid would not show them in (see XlsxReportWriter), the run ended and
// nothing was written; the caller lays the pages out from the held result.
struct Outcome
{
    std::optional<Ageing::ReportTotals> totals;
    bool needsHeldResult = false;
};

// The pages the print preview shows for the report, written as the rows
// arrive. The query runs twice: the first run only counts, keeping the group
// headers, the row count and each amount column's widest values, so that the
// columns' widths and "Página: x de y" are known before the first page; the
// second lays each page out and writes it once its rows are in. Memory holds
// one page's rows and a line per group. Returns the second run's totals, or
// none when the query has no rows; throws AppError on failure, and when the
// second run's rows differ from the first's.
Outcome write(const ReportJob& job, const GridPrintSettings& settings, const QString& path);

} // namespace PdfReportWriter
