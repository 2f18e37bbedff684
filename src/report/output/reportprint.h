#pragma once

#include "platform/viewer/gridprintsettings.h"
#include "report/model/reporttitle.h"

#include <QDate>
#include <QLocale>
#include <QString>

// The printed pages of the supplier balance-age report, shared by the report
// window's preview and the command-line tool.
namespace ReportPrint {

// The page counter at the bottom of every page.
QString pageCounter();

// Title in Verdana 12 pt bold on top, the counter in 8 pt at the bottom,
// landscape A4.
GridPrintSettings settings(bool isResumo, const QDate& referenceDate,
                           const QLocale& locale = QLocale());

} // namespace ReportPrint
