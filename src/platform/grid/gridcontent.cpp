/*
 * Finds the widest amounts of a column by comparing raw values in one pass, so that only two cells
 * at most are formatted.
 */
#include "platform/grid/gridcontent.h"

#include "platform/dataaccess/currency.h"

QStringList GridContent::widestTexts(int visibleColumn) const
{
    const QList<GridColumn> columns = visibleColumns();
    if (visibleColumn < 0 || visibleColumn >= columns.size() ||
        columns[visibleColumn].type != GridColumnType::Currency)
        return {};
    // A row of -1 means that no amount of that sign has been met yet.
    qsizetype largestRow = -1;
    qsizetype lowestRow = -1;
    qint64 largest = 0;
    qint64 lowest = 0;
    for (qsizetype row = 0, rows = displayRowCount(); row < rows; ++row) {
        if (isGroupHeader(row))
            continue;
        const QVariant v = value(row, visibleColumn);
        if (v.metaType() != QMetaType::fromType<Currency>())
            continue;
        const qint64 raw = v.value<Currency>().raw();
        // Zero counts with the positive amounts. For 5, -20, 30 and -3 the rows kept are those of
        // 30 and -20; among equal values the first row stays.
        if (raw >= 0 && (largestRow < 0 || raw > largest)) {
            largestRow = row;
            largest = raw;
        } else if (raw < 0 && (lowestRow < 0 || raw < lowest)) {
            lowestRow = row;
            lowest = raw;
        }
    }
    QStringList texts;
    for (qsizetype row : {largestRow, lowestRow}) {
        if (row >= 0)
            texts.append(displayText(row, visibleColumn));
    }
    return texts;
}
