/*
 * Builds the three-line report title and splits it again; both directions use the same LineBreak,
 * so they must change together.
 */
#include "report/model/reporttitle.h"

namespace ReportPrint {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

} // namespace

QStringList titleLines(const QString& title)
{
    return title.split(LineBreak);
}

QString shortDate(const QDate& date, const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A format that already has yyyy is left alone, since replacing each yy in it would give eight
    // letters. dd/MM/yy becomes dd/MM/yyyy.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(date, format);
}

QString pageTitle(bool isResumo, const QDate& referenceDate, const QLocale& locale)
{
    return QStringLiteral("Idade Saldos - Fornecedores") + LineBreak +
           (isResumo ? QStringLiteral("  Resumo") : QStringLiteral("  Detalhe")) + LineBreak +
           QStringLiteral("  Data Referência - ") + shortDate(referenceDate, locale);
}

} // namespace ReportPrint
