/*
 * Supplies the default fonts and alignment of printed pages, their paper layout, and the
 * page-number fields of band texts.
 */
#include "platform/viewer/gridprintsettings.h"

namespace {

QFont sized(double points)
{
    QFont font;
    font.setPointSizeF(points);
    return font;
}

} // namespace

GridPrintSettings::GridPrintSettings()
    : cellFont(sized(7)), headingFont(sized(7)), groupHeaderFont(sized(8))
{
    headerStyle.font = sized(12);
    footerStyle.font = sized(8);
    footerStyle.alignment = Qt::AlignHCenter;
}

QPageLayout GridPrintSettings::pageLayout() const
{
    // The margins member is not passed on: with zero margins the paint rectangle is the whole
    // paper.
    return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QString substitutePageFields(const QString& text, int page, int pageCount)
{
    QString result = text;
    // "{page}/{pagecount}" with 3 and 12 gives "3/12".
    result.replace(QLatin1String("{pagecount}"), QString::number(pageCount));
    result.replace(QLatin1String("{page}"), QString::number(page));
    return result;
}
