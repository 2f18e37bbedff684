#include "platform/dataaccess/apperror.h"

#include "platform/dataaccess/messagetext.h"

namespace {

// A description longer than this (a driver quoting a huge value, say) is cut.
constexpr qsizetype MaxDescriptionLength = 4000;

QString shownDescription(const QString& description)
{
    QString text = MessageText::shown(description);
    if (text.size() > MaxDescriptionLength) {
        text.truncate(MaxDescriptionLength);
        if (text.back().isHighSurrogate())
            text.chop(1);
        text += u'…';
    }
    return text;
}

} // namespace

AppError::AppError(int number, QString description)
    : m_number(number != 0 ? number : Unspecified), m_description(shownDescription(description)),
      m_what(QStringLiteral("%1: %2").arg(m_number).arg(m_description).toUtf8())
{
}
