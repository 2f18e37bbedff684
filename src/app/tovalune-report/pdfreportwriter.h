#pragma once

#include "app/tovalune-report/outputformats.h"

#include <QString>

struct GridPrintSettings;

namespace PdfReportWriter {

// Thrown when the detail's groups arrive in an order the grid would not show
// them in (see XlsxReportWriter): the caller lays the pages out from the held
// result instead.
struct GroupOrderBroken
{
};

// The pages the print preview shows for the report, written as the rows
// arrive. The query runs twice: the first run only counts, keeping the group
// headers, the row count and each amount column's widest values, so that the
// columns' widths and "Página: x de y" are known before the first page; the
// second lays each page out and writes it once its rows are in. Memory holds
// one page's rows and a line per group. Returns false when the query has no
// rows; throws AppError on failure, and when the second run's rows differ
// from the first's.
bool write(const ReportJob& job, const GridPrintSettings& settings, const QString& path);

} // namespace PdfReportWriter
