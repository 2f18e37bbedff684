#pragma once

#include "platform/viewer/gridprintsettings.h"

#include <QString>

// Page settings of the viewer tests' own: a bold three-line title whose
// second line names the layout, and a page counter at the bottom; the rest as
// GridPrintSettings has it.
namespace ViewerTest {

inline const QString Title = QStringLiteral("Listagem de ensaio");
inline const QString DateLine = QStringLiteral("Emitida a 05-03-2024");

inline QString layoutName(bool summary)
{
    return summary ? QStringLiteral("Por fornecedor") : QStringLiteral("Por documento");
}

// The counter as printed on page `page` (1-based) of `pageCount`.
inline QString counter(int page, int pageCount)
{
    return QStringLiteral("Folha %1 de %2").arg(page).arg(pageCount);
}

inline GridPrintSettings settings(bool summary)
{
    GridPrintSettings s;
    s.headerText = Title + QStringLiteral("\r\n  ") + layoutName(summary) +
                   QStringLiteral("\r\n  ") + DateLine;
    s.headerStyle.font.setBold(true);
    s.footerText = QStringLiteral("Folha {page} de {pagecount}");
    return s;
}

} // namespace ViewerTest
