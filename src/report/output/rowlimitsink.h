#pragma once

#include "platform/dataaccess/apperror.h"
#include "report/model/ageingresult.h"

// Passes a run's rows on, and ends the run as soon as they cannot fit in a
// sheet: every row the run writes is a row of the sheet (group header rows
// only add to them), so once the rows and the heading pass the sheet's
// limit the answer is known without reading further.
class RowLimitSink final : public Ageing::ResultSink
{
public:
    // Thrown by addRow, carrying the sheet's own message.
    struct Refused
    {
        AppError error;
    };

    // message: the sheet's text for a result that does not fit, with "mais
    // de" the limit as its count.
    RowLimitSink(Ageing::ResultSink& next, int maxRows, QString message)
        : m_next(next), m_maxRows(maxRows), m_message(std::move(message))
    {
    }

    bool addRow(std::span<const Ageing::ResultCell> cells) override
    {
        // The heading takes the sheet's first row.
        if (++m_rows + 1 > m_maxRows)
            throw Refused{AppError(AppError::InvalidArgument, m_message)};
        return m_next.addRow(cells);
    }

private:
    Ageing::ResultSink& m_next;
    const int m_maxRows;
    const QString m_message;
    qint64 m_rows = 0;
};
