#pragma once

#include "platform/viewer/gridprintsettings.h"

#include <QDate>
#include <QLocale>
#include <QString>

// The printed pages of the supplier balance-age report, shared by the report
// window's preview and the command-line tool.
namespace ReportPrint {

// "Idade Saldos - Fornecedores" / "  Resumo" or "  Detalhe" /
// "  Data Referência - " and the reference date as the locale's short date
// with a four-digit year, as a Portuguese regional setting writes it
// (the program's default locale unless given).
QString pageTitle(bool isResumo, const QDate& referenceDate, const QLocale& locale = QLocale());

// The locale's short date of `date`, a two-digit year widened to four.
QString shortDate(const QDate& date, const QLocale& locale = QLocale());

// The page counter at the bottom of every page.
QString pageCounter();

// Title in Verdana 12 pt bold on top, the counter in 8 pt at the bottom,
// landscape A4.
GridPrintSettings settings(bool isResumo, const QDate& referenceDate,
                           const QLocale& locale = QLocale());

} // namespace ReportPrint
