#pragma once

#include "report/model/ageingbuckets.h"
#include "report/model/ageingresult.h"
#include "report/model/reporttotals.h"

#include <QString>
#include <QStringView>
#include <array>

class AppError;

// The row loops of the two reports, fed one query row at a time by whoever
// reads the query (a recordset, or the embedded engine's own scan) and
// writing the report's rows to a sink as they are made. The one definition
// of what the reports keep, derive and add up.
namespace Ageing {

// A report row as an error names it: "do fornecedor \"A\"", with
// ", documento \"FT/1/1\"" for a detail line.
QString supplierRowName(QAnyStringView code, QAnyStringView document = {},
                        bool hasDocument = false);
// The closing rows as an error names them.
QString totalRowName();   // "da linha TOTAL"
QString percentRowName(); // "da linha %"
// An amount error again, naming the field and the row it arose in
// ("V30 do fornecedor \"B\"", "Total da linha TOTAL"): an overflow is the
// overflow error of that amount, a value that is no number keeps its text and
// gains the place; any other error goes on unchanged.
[[noreturn]] void rethrowNamed(const AppError& error, QStringView field, const QString& row);

// What both row loops do with their sink: once it ends the run, no other row
// goes to it, and ended() says so.
class RowSender
{
public:
    explicit RowSender(ResultSink& sink) : m_sink(sink) {}
    // True while the sink takes rows.
    bool send(std::span<const ResultCell> row)
    {
        m_ended = m_ended || !m_sink.addRow(row);
        return !m_ended;
    }
    bool ended() const { return m_ended; }

private:
    ResultSink& m_sink;
    bool m_ended = false;
};

// Summary (CriarRsResumo layout): a supplier whose ten buckets add up to 0 is
// left out; the others go to the sink in the order given, with Total, Vencido
// and PorVencer. finish() adds the blank row, the "TOTAL" row and the "%" row,
// and returns the TOTAL row's bucket amounts.
//
// add() returns false once the sink has ended the run: the reader stops
// there, and the caller does not finish the loop.
class SummaryRows
{
public:
    explicit SummaryRows(ResultSink& sink) : m_sink(sink) {}

    // code and name are text or null cells.
    bool add(const ResultCell& code, const ResultCell& name, const BucketAmounts& buckets);
    ReportTotals finish();
    // True once the sink has ended the run.
    bool ended() const { return m_sink.ended(); }

private:
    RowSender m_sink;
    qsizetype m_rows = 0; // rows sent to the sink
    Currency m_total, m_vencido, m_porVencer;
    BucketAmounts m_buckets{};
};

// The detail's totals line: Fornec "z" (so that its group sorts last),
// NomeFornec "TOTAL", Terc "z/TOTAL".
inline constexpr QStringView DetailTotalsCode = u"z";
inline constexpr QStringView DetailTotalsName = u"TOTAL";
QString detailTotalsKey();

// Detail (CriarRsDetalhe layout): a line whose ten buckets add up to 0 is left
// out; the others go to the sink in the order given, with Terc "code/name".
// finish() adds the totals line (Terc "z/TOTAL", Fornec "z", NomeFornec
// "TOTAL"), also when no line was kept, and returns its amounts. add()
// returns false once the sink has ended the run, as SummaryRows does.
class DetailRows
{
public:
    explicit DetailRows(ResultSink& sink) : m_sink(sink) {}

    // code, name and idDoc are text or null cells; data and dataVenc date or
    // null cells.
    bool add(const ResultCell& code, const ResultCell& name, const ResultCell& idDoc,
             const ResultCell& data, const ResultCell& dataVenc, const BucketAmounts& buckets);
    ReportTotals finish();
    bool ended() const { return m_sink.ended(); }

private:
    const ResultCell& groupingKey(const ResultCell& code, const ResultCell& name);

    RowSender m_sink;
    qsizetype m_rows = 0; // rows sent to the sink
    BucketAmounts m_buckets{};
    // The last grouping key, made again only when the supplier changes.
    QByteArray m_keyUtf8;
    QString m_key;
    ResultCell m_keyCell;
    QByteArray m_keyCode;
    QByteArray m_keyName;
    bool m_keyNameNull = false;
    bool m_keyValid = false;
};

} // namespace Ageing
