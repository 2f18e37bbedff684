#pragma once

#include <QStringList>

class QIODevice;

// The command-line front end of the ageing report:
//
//   tovalune-report [--config FILE] [--resumo | --detalhe] [--data YYYY-MM-DD]
//                   [--de CODE] [--ate CODE] [--carteiras 1,3] [--grupos G1,G2]
//                   [--sql] [--saida FILE.csv] [--grafico FILE.png]
//
// Writes the summary (default) or the detail as CSV to out, or to the file of
// --saida; --grafico also draws the ageing chart to a .png or .svg file; --sql
// writes the SQL Server statement instead and connects nowhere.
// Messages go to err.
namespace ReportTool {

enum Status : int
{
    Written = 0, // the report (or the statement) was written
    NoData = 1,  // the query returned no rows
    Usage = 2,   // bad arguments: a usage message was written
    Failure = 3, // configuration, database or file error
};

// arguments as main receives them, the program name first.
int run(const QStringList& arguments, QIODevice& out, QIODevice& err);

// The usage text, and its first line (repeated after a usage error).
QString usage();
QString usageLine();

} // namespace ReportTool
