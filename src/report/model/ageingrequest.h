#pragma once

#include "report/model/ageingfilters.h"

#include <QDate>
#include <QList>
#include <QString>

namespace Ageing {

inline constexpr QStringView DefaultLastSupplier = u"zzzzzzz";

// What the report window's controls hold: the request both reports are
// built from, whichever engine reads them.
struct AgeingRequest
{
    QDate referenceDate;   // only the calendar date counts
    QString firstSupplier; // range bounds, compared as text, both included
    QString lastSupplier = DefaultLastSupplier.toString();
    QList<int> tickedPortfolioBoxes{0}; // visible and ticked boxes, 0..5
    bool HaGrupos = false;              // the group table had rows at load
    QList<GroupRow> groups;             // the group list's rows, in order
};

// Whether a valid date comes before earliestReferenceDate(): the statements
// and the command line's --data refuse it alike.
bool isBeforeEarliestReferenceDate(QDate referenceDate);

// Throws AppError InvalidArgument for an invalid reference date or one before
// earliestReferenceDate(), with the message the window shows.
void checkReferenceDate(QDate referenceDate);

} // namespace Ageing
