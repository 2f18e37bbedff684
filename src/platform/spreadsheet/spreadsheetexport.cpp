#include "platform/spreadsheet/spreadsheetexport.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/outputfile.h"
#include "platform/dataaccess/stoppedrun.h"
#include "platform/grid/gridcontent.h"
#include "platform/spreadsheet/biff8workbook.h"
#include "platform/spreadsheet/compoundfile.h"
#include "platform/spreadsheet/spreadsheetfile.h"
#include "platform/spreadsheet/spreadsheetgrid.h"
#include "platform/spreadsheet/xlsxworkbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <functional>

namespace SpreadsheetExport {

namespace {

void writeXls(const GridContent& grid, OutputFile& target)
{
    Biff8Workbook book;
    SpreadsheetGrid::write(grid, book);
    CompoundFile::write(target, QStringLiteral("Workbook"), book.finish());
}

// libxlsxwriter writes to a file of its own; that file is then copied
// through the save file, which puts it in place only when complete. Its file
// and its working files live beside the target, never in the system's
// temporary folder, and a handled failure removes them.
void writeXlsx(const std::function<void(XlsxWorkbook&)>& fill, OutputFile& target)
{
    const QFileInfo info(target.fileName());
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        throw MessageText::fileError(QStringLiteral("Não foi possível gravar"), target.fileName(),
                                     MessageText::fileReason(temporary));
    const StoppedRun::Temporary registered(temporary.fileName());
    temporary.close();

    XlsxWorkbook book(temporary.fileName(), info.absolutePath());
    book.setShownPath(target.fileName());
    fill(book);
    book.close();

    QFile written(temporary.fileName());
    if (!written.open(QIODevice::ReadOnly))
        throw SpreadsheetFile::writeError(written);
    // The library's close can report success over a short file: a complete
    // zip ends with its central directory's end record.
    const qint64 size = written.size();
    const qint64 tail = std::min<qint64>(size, 22 + 65535);
    QByteArray end;
    if (written.seek(size - tail))
        end = written.read(tail);
    if (end.size() != tail || !end.contains(QByteArrayLiteral("PK\x05\x06")) || !written.seek(0))
        throw MessageText::fileError(
            QStringLiteral("Não foi possível gravar o livro"), target.fileName(),
            {MessageText::Reason::Other, QStringLiteral("o livro escrito ficou incompleto")});
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = written.read(chunk.data(), chunk.size());
        if (n < 0)
            throw SpreadsheetFile::writeError(written);
        if (n == 0)
            break;
        SpreadsheetFile::write(target, chunk.constData(), n);
    }
}

void requirePath(const QString& path)
{
    if (path.isEmpty())
        throw AppError(AppError::FileError, QStringLiteral("Nome de ficheiro vazio."));
}

} // namespace

QString failureMessage(const AppError& error)
{
    return FailureText +
           QStringLiteral("\r\nErro: %1\r\n%2").arg(error.number()).arg(error.description());
}

Failure::Failure(const AppError& cause)
    : AppError(cause.number(), FailureText + u' ' + cause.description()), m_cause(cause)
{
}

bool exceedsRowLimit(const GridContent& grid)
{
    // Counts data rows only; group headings are left out. Exactly 65534 rows are still accepted.
    return grid.dataRowCount() > MaxGridRows;
}

bool isXlsxPath(const QString& path)
{
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

void write(const GridContent& grid, const QString& path, const QList<ColumnChartSheet>& charts)
{
    requirePath(path);
    // Opened first, so that a target that cannot be written fails at once.
    OutputFile target(path);
    target.open();
    if (isXlsxPath(path))
        writeXlsx(
            [&](XlsxWorkbook& book) {
                SpreadsheetGrid::write(grid, book);
                for (const ColumnChartSheet& chart : charts)
                    book.addColumnChartSheet(chart);
            },
            target);
    else
        writeXls(grid, target);
    target.commit();
}

bool writeXlsx(const QString& path, const std::function<bool(XlsxWorkbook&)>& fill)
{
    requirePath(path);
    OutputFile target(path);
    target.open();
    bool filled = false;
    writeXlsx([&](XlsxWorkbook& book) { filled = fill(book); }, target);
    if (!filled)
        return false;
    target.commit();
    return true;
}

} // namespace SpreadsheetExport
