#pragma once

#include "platform/grid/gridcontent.h"
#include "report/model/ageingrequest.h"
#include "report/model/ageingresult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace Ageing {
class ResultSink;
}

// What a writer gets: how the report was asked for (the page title of a
// printed report needs the reference date, for instance) and the run that
// makes its rows, into whatever sink the writer gives it; the run returns
// its totals, or none, with nothing written, when the query has no rows.
struct ReportJob
{
    bool detail = false; // detail layout (grouped on Terc), else the summary
    const Ageing::AgeingRequest& request;
    Ageing::ReportRun run;
    // A workbook's column widths, by key: the window's grid as the user left
    // it. Empty: the result grid's own.
    QList<GridColumn> shownColumns = {};
};

// A file format of --saida, chosen by the file name's extension. A writer
// replaces the file only once it is complete, leaves no file when the query
// has no rows (it then returns none), returns the run's totals otherwise and
// throws AppError on failure.
struct OutputFormat
{
    QString extension; // lower case, with its dot: ".csv"
    QString description;
    std::function<std::optional<Ageing::ReportTotals>(const ReportJob& job, const QString& path)>
        write;
};

// Every format the tool writes; add a writer here to support another extension.
const QList<OutputFormat>& outputFormats();
// Their extensions, in that order, as the messages list them.
QStringList outputExtensions();
// The format of a path by its extension, without regard to case; nullptr when
// none matches.
const OutputFormat* formatForPath(const QString& path);

// The report's workbook as the window's "&Excel" writes it, by the formats'
// own writers: a path ending in ".xlsx" (any case) gets the .xlsx format's,
// any other the .xls format's. An error of the workbook itself is a
// SpreadsheetExport::Failure.
std::optional<Ageing::ReportTotals> writeWorkbook(const ReportJob& job, const QString& path);

// The field names of the report's layout, the first line of its CSV.
QStringList layoutFieldNames(bool detail);
