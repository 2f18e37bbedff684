#pragma once

#include "platform/spreadsheet/spreadsheetsink.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

// A BIFF8 workbook stream (Excel 97 and later) with one worksheet: the
// globals (code page 1200, fonts, number formats, cell formats, the sheet's
// position, the shared strings) followed by the sheet's cell records. The
// caller puts the stream into a compound file as "Workbook".
//
// Texts go to the shared-string table, stored as Latin-1 when every
// character fits and as UTF-16 otherwise.
class Biff8Workbook final : public SheetSink
{
public:
    explicit Biff8Workbook(QString sheetName = QStringLiteral("Folha1"));

    static constexpr int MaxRows = 65536;
    int maxRows() const override { return MaxRows; }
    int maxColumns() const override { return 256; }
    int addFormat(const SheetFormat& format) override;
    void setColumnWidth(int column, double characters) override;
    void writeString(int row, int column, const QString& text, int format) override;
    void writeNumber(int row, int column, double value, int format) override;
    void writeBoolean(int row, int column, bool value, int format) override;
    void writeBlank(int row, int column, int format) override;

    // The whole stream; the workbook takes no cells after this.
    QByteArray finish();

private:
    void putWindowSettings(QByteArray& out) const;
    void putFontsAndFormats(QByteArray& out) const;
    qsizetype putSheetEntry(QByteArray& out) const;
    void putSharedStrings(QByteArray& out) const;
    void putWorksheet(QByteArray& out) const;
    void noteCell(int row, int column);
    quint16 cellFormat(int format) const;

    QString m_sheetName;
    std::vector<SheetFormat> m_formats;
    std::vector<quint16> m_columnWidths; // 1/256 of a character; 0 = default
    QByteArray m_cells;                  // cell records, row by row
    QHash<QString, quint32> m_stringIndex;
    std::vector<QString> m_strings;
    quint32 m_stringCount = 0; // references, repeats included
    int m_firstRow = -1;
    int m_lastRow = -1;
    int m_firstColumn = -1;
    int m_lastColumn = -1;
};
