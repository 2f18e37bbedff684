#pragma once

#include "report/core/ageingqueries.h"

#include <QList>
#include <QString>
#include <functional>

class Recordset;

// What a writer gets: the filled result and how it was asked for (the page
// title of a printed report needs the reference date, for instance).
struct ReportOutput
{
    const Recordset& recordset;
    bool detail = false; // detail layout (grouped on Terc), else the summary
    const Ageing::AgeingRequest& request;
};

// A file format of --saida, chosen by the file name's extension. A writer
// replaces the file only once it is complete and throws AppError on failure.
struct OutputFormat
{
    QString extension; // lower case, with its dot: ".csv"
    QString description;
    std::function<void(const ReportOutput& output, const QString& path)> write;
};

// Every format the tool writes; add a writer here to support another extension.
const QList<OutputFormat>& outputFormats();
// The format of a path by its extension, without regard to case; nullptr when
// none matches.
const OutputFormat* formatForPath(const QString& path);
