#pragma once

#include <QString>

// How a cell looks. An empty number format is the spreadsheet's "General".
struct SheetFormat
{
    bool bold = false;
    bool centered = false;
    QString numberFormat;

    friend bool operator==(const SheetFormat&, const SheetFormat&) = default;
};

// One worksheet being written, cell by cell. Cells arrive row by row, each
// row's cells left to right, so a writer can stream them. Rows and columns
// count from 0. Errors are thrown as AppError.
class SheetSink
{
public:
    virtual ~SheetSink() = default;

    // Limits of the file format.
    virtual int maxRows() const = 0;
    virtual int maxColumns() const = 0;

    // Formats are all added before the first cell; the result identifies one.
    virtual int addFormat(const SheetFormat& format) = 0;
    // Width in characters of the default font; set before the first cell.
    virtual void setColumnWidth(int column, double characters) = 0;

    virtual void writeString(int row, int column, const QString& text, int format) = 0;
    virtual void writeNumber(int row, int column, double value, int format) = 0;
    virtual void writeBoolean(int row, int column, bool value, int format) = 0;
    // An empty cell that keeps the column's format.
    virtual void writeBlank(int row, int column, int format) = 0;
};
