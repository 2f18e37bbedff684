#pragma once

#include <QList>
#include <QString>

// A rectangle of cells on a workbook's data sheet; rows and columns count
// from 0 and both ends are included.
struct SheetRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

// A sheet of its own holding one column chart of one series. The values and
// their category captions are references to cells of the data sheet, so the
// chart follows any later edit of those cells.
struct ColumnChartSheet
{
    QString sheetName;
    QString title;
    QString seriesName;
    SheetRange values;     // numbers
    SheetRange categories; // texts: the values' captions
    // One fill colour per value (0xRRGGBB), or empty for the default colour.
    QList<quint32> pointColours;
    // Each column is labelled with its value in this number format; empty:
    // no labels.
    QString labelNumberFormat;
};
