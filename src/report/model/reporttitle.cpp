#include "report/model/reporttitle.h"

namespace ReportPrint {

QString shortDate(const QDate& date, const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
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

} // namespace ReportPrint
