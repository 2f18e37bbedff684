/*
 * Guards the reference date, with one comparison shared by the plain query and the throwing check.
 */
#include "report/model/ageingrequest.h"

#include "platform/dataaccess/apperror.h"
#include "report/model/ageingbuckets.h"

namespace Ageing {

bool isBeforeEarliestReferenceDate(QDate date)
{
    // Strict, so the earliest date itself is accepted.
    return date < earliestReferenceDate();
}

void checkReferenceDate(QDate date)
{
    // Comes first because an invalid QDate also compares as earlier and would get the wrong
    // message.
    if (!date.isValid())
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("A data de referência não é válida."));
    if (isBeforeEarliestReferenceDate(date))
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("A data de referência não pode ser anterior a %1.")
                           .arg(earliestReferenceDate().toString(QStringLiteral("dd-MM-yyyy"))));
}

} // namespace Ageing
