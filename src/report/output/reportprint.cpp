/*
 * Builds the print settings for the report's pages, with the title computed from the layout and
 * reference date.
 */
#include "report/output/reportprint.h"

#include "report/output/resultgridlayout.h"

namespace ReportPrint {

QString pageCounter()
{
    // The braces stay as literal placeholders, since no page number or count is known here.
    return QStringLiteral("Página: {page} de {pagecount}");
}

GridPrintSettings settings(bool isResumo, const QDate& referenceDate, const QLocale& locale)
{
    GridPrintSettings s;
    // Comes first so that the assignments below win wherever the shared look sets the same fields.
    Ageing::applyPrintLook(s);
    s.headerText = pageTitle(isResumo, referenceDate, locale);
    s.headerStyle.font = QFont(QStringLiteral("Verdana"));
    s.headerStyle.font.setPointSizeF(12);
    s.headerStyle.font.setBold(true);
    s.headerStyle.alignment = Qt::AlignLeft;
    s.footerText = pageCounter();
    s.footerStyle.font = QFont(QStringLiteral("Verdana"));
    s.footerStyle.font.setPointSizeF(8);
    s.footerStyle.alignment = Qt::AlignHCenter;
    s.pageSize = QPageSize(QPageSize::A4);
    s.orientation = QPageLayout::Landscape;
    return s;
}

} // namespace ReportPrint
