#include "platform/viewer/gridprintsettings.h"

namespace {

QFont verdana(double points)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(points);
    return font;
}

} // namespace

GridPrintSettings::GridPrintSettings()
    : cellFont(verdana(7)), headingFont(verdana(7)), groupHeaderFont(verdana(8))
{
    headerStyle.font = verdana(12);
    footerStyle.font = verdana(8);
    footerStyle.alignment = Qt::AlignHCenter;
}

QPageLayout GridPrintSettings::pageLayout() const
{
    return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QString substitutePageFields(const QString& text, int page, int pageCount)
{
    QString result = text;
    result.replace(QLatin1String("{pagecount}"), QString::number(pageCount));
    result.replace(QLatin1String("{page}"), QString::number(page));
    return result;
}
