#pragma once

#include "platform/dataaccess/sqltext.h"
#include "report/model/ageingrequest.h"
#include "report/model/ageingresult.h"
#include "report/model/reporttotals.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class BaseDados;
class Recordset;

namespace Ageing {
class ResultSink;
}

// The summary and detail reports as plain calls: a request holding what the
// report window's controls hold, the statement built from it, and a run
// that queries through BaseDados and returns the filled recordset.
namespace Ageing {

// The statements, in the SQL Server text; BaseDados renders them for its
// engine. Throws AppError InvalidArgument for an invalid reference date or
// box index.
SqlText summaryStatement(const AgeingRequest& request);
SqlText detailStatement(const AgeingRequest& request);

// Run the report: on the embedded engine its own scan where it applies
// (ageingscan.h), otherwise the statement through bd.AbrirRecordset; then the
// row loop. Null when the query returned no rows (then show noDataMessage());
// otherwise the summary (CriarRsResumo layout) or detail (CriarRsDetalhe
// layout) with its closing rows. Throws AppError from the database, and
// AppError Cancelled when the connection's query monitor stops the run.
std::shared_ptr<Recordset> querySummary(BaseDados& bd, const AgeingRequest& request);
std::shared_ptr<Recordset> queryDetail(BaseDados& bd, const AgeingRequest& request);

// The same runs writing the report's rows to a sink as they are made (a file
// writer streams them), returning the totals the row loop added up. None,
// with nothing written, when the query returned no rows; none too when the
// sink ended the run, the rows after that one left unread.
std::optional<ReportTotals> runSummary(BaseDados& bd, const AgeingRequest& request,
                                       ResultSink& sink);
std::optional<ReportTotals> runDetail(BaseDados& bd, const AgeingRequest& request,
                                      ResultSink& sink);

// Either run with its rows held, as the window shows them; rows null when
// the query returned no rows.
HeldResult holdReport(BaseDados& bd, const AgeingRequest& request, bool detail);

// "Não existe informação para as condições solicitadas!"
QString noDataMessage();

// The group list: "Select * from Grupos_Empresa " into a CriarRsGrupos
// recordset, one row per group in query order, every row ticked. Null when the
// table has no rows (HaGrupos false).
SqlText groupListStatement();
std::shared_ptr<Recordset> loadGroupList(BaseDados& bd);

} // namespace Ageing
