#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

// The report's title, as the printed pages, the chart and its workbook sheet
// show it.
namespace ReportPrint {

// "Idade Saldos - Fornecedores" / "  Resumo" or "  Detalhe" /
// "  Data Referência - " and the reference date as the locale's short date
// with a four-digit year, as a Portuguese regional setting writes it
// (the program's default locale unless given).
QString pageTitle(bool isResumo, const QDate& referenceDate, const QLocale& locale = QLocale());

// The lines of a page title, which CR LF separates on the printed page.
QStringList titleLines(const QString& title);

// The locale's short date of `date`, a two-digit year widened to four.
QString shortDate(const QDate& date, const QLocale& locale = QLocale());

} // namespace ReportPrint
