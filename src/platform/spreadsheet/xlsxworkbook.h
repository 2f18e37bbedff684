#pragma once

#include "platform/spreadsheet/sheetchart.h"
#include "platform/spreadsheet/spreadsheetsink.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// An OOXML workbook (.xlsx) with one worksheet, written by libxlsxwriter in
// its constant-memory mode: each finished row goes to a working file, so
// memory does not grow with the number of rows. Texts are written inline.
//
// libxlsxwriter writes filePath itself on close(); the caller moves the file
// into place. Its working files go to workingFolder (the system's temporary
// folder when empty), and are gone once it has finished.
class XlsxWorkbook final : public SheetSink
{
public:
    explicit XlsxWorkbook(const QString& filePath, const QString& workingFolder = QString(),
                          const QString& sheetName = QStringLiteral("Folha1"));
    ~XlsxWorkbook() override;
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    static constexpr int MaxRows = 1048576;
    int maxRows() const override { return MaxRows; }
    int maxColumns() const override { return 16384; }
    int addFormat(const SheetFormat& format) override;
    void setColumnWidth(int column, double characters) override;
    void writeString(int row, int column, const QString& text, int format) override;
    void writeNumber(int row, int column, double value, int format) override;
    void writeBoolean(int row, int column, bool value, int format) override;
    void writeBlank(int row, int column, int format) override;

    // Adds a chart sheet after the data sheet; its references point into the
    // data sheet. Throws AppError.
    void addColumnChartSheet(const ColumnChartSheet& chart);

    // Writes the file. Throws AppError.
    void close();
    // A cell's text as written to the file, so that a spreadsheet shows it as it is.
    static QString literalText(const QString& text);
    // The file named in messages (the target the workbook is written for), when
    // the library writes to a temporary.
    void setShownPath(const QString& path) { m_shownPath = path; }

private:
    lxw_format* format(int id) const;

    QString m_filePath;
    QByteArray m_sheetName;
    QByteArray m_workingFolder; // libxlsxwriter keeps a pointer to it
    QString m_shownPath;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::vector<lxw_format*> m_formats;
    QByteArray m_utf8;
};
