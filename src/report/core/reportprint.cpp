/*
 * Builds the heading text, page counter and print settings of the report's pages. pageTitle joins
 * three lines with CR LF and takes its date from shortDate, and settings places that text in the
 * page header. The chart data takes its title from pageTitle too and splits it at CR LF, so the
 * separators and leading blanks matter beyond printing.
 */
#include "report/core/reportprint.h"

#include "report/core/resultgridlayout.h"

namespace ReportPrint {

QString shortDate(const QDate& date, const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Without this test a format that already has "yyyy" would match "yy" twice and grow to eight
    // letters; dd/MM/yy becomes dd/MM/yyyy.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(date, format);
}

QString pageTitle(bool isResumo, const QDate& referenceDate, const QLocale& locale)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Idade Saldos - Fornecedores") + crlf +
           (isResumo ? QStringLiteral("  Resumo") : QStringLiteral("  Detalhe")) + crlf +
           QStringLiteral("  Data Referência - ") + shortDate(referenceDate, locale);
}

QString pageCounter()
{
    return QStringLiteral("Página: {page} de {pagecount}");
}

GridPrintSettings settings(bool isResumo, const QDate& referenceDate, const QLocale& locale)
{
    GridPrintSettings s;
    // Called first so that the values assigned below win over any it sets.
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
