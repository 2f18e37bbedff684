/*
 * Takes an Excel export from the row-limit check to the opened file. The three ExportaExcel
 * overloads only choose a file chooser and a writer; exportGrid then runs the same steps for each:
 * choose, complete the name, refuse the database file, ask before replacing, write, open. A cancel
 * or a No ends the run silently, and an exception from these steps ends in one message box there.
 */
#include "shell/ui/exportaexcel.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/plainfile.h"
#include "platform/grid/gridcontent.h"
#include "platform/spreadsheet/spreadsheetexport.h"
#include "shell/ui/tools.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <new>

namespace Tools {

namespace {

// The export's boxes have an empty title.
QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, QString(), text, buttons, dialogOwner());
    // A path or an error text may hold characters such as < or &, which Qt's automatic detection
    // could take for rich text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    box.exec();
    return box.standardButton(box.clickedButton());
}

bool userAgreesToReplace(const QString& path)
{
    const QFileInfo info(path);
    // No question for a new file, nor for a folder, which goes on to the write and fails there.
    if (!info.exists() || info.isDir())
        return true;
    // Closing the box counts as No.
    return showBox(QMessageBox::Question, replaceQuestion(path), QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
}

void open(const QString& path)
{
    // Only the exact value 1 suppresses opening; 0 or true does not.
    if (qEnvironmentVariable("TOVALUNE_NO_OPEN") == QLatin1String("1"))
        return;
    // Whether the system finds an application for it is not reported.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void showFailure(const AppError& error)
{
    showBox(QMessageBox::Critical, SpreadsheetExport::failureMessage(error), QMessageBox::Ok,
            QMessageBox::Ok);
}

} // namespace

QString exportPath(const QString& chosen, const QString& tipo)
{
    const QFileInfo info(chosen);
    // Only what follows the last dot counts: "mapa.v2" has the suffix "v2", so with the type
    // "*.xlsx" it becomes "mapa.v2.xlsx".
    const QString suffix = info.suffix().toLower();
    // A folder stays what was chosen: the write then says why it fails.
    if (suffix == u"xls" || suffix == u"xlsx" || info.isDir())
        return chosen;
    // The whole pattern must match, so an empty tipo gives .xls.
    const bool xlsx = tipo.compare(QLatin1String("*.xlsx"), Qt::CaseInsensitive) == 0;
    return chosen + (xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
}

QString replaceQuestion(const QString& path)
{
    return QStringLiteral("O ficheiro \"%1\" já existe. Deseja substituí-lo?")
        .arg(QDir::toNativeSeparators(path));
}

namespace {

QString chooseWithDialog(const QString& filtro, QString* tipo)
{
    return EscolheFicheiro(filtro, tipo);
}

// The step holds references, not copies: it must run while grid and charts are still alive. The
// overloads below use it within their own call.
WriteStep gridWorkbook(const GridContent& grid, const QList<ColumnChartSheet>& charts)
{
    return [&grid, &charts](const QString& path) { SpreadsheetExport::write(grid, path, charts); };
}

void exportGrid(const GridContent& grid, const FileChooser& escolheFicheiro, const WriteStep& write,
                const QString& databaseFile)
{
    try {
        if (SpreadsheetExport::exceedsRowLimit(grid)) {
            showBox(QMessageBox::Information, SpreadsheetExport::TooManyRowsMessage,
                    QMessageBox::Ok, QMessageBox::Ok);
            return;
        }
        QString tipo;
        const QString chosen = escolheFicheiro(SpreadsheetExport::FileFilter, &tipo);
        if (chosen.isEmpty())
            return;
        // The completed name is used from here on, so that choosing "mapa" checks, asks about,
        // writes and opens "mapa.xls".
        const QString path = exportPath(chosen, tipo);
        // Asked before the question to replace it: the answer could only be No.
        if (PlainFile::sameFile(path, databaseFile))
            throw AppError(AppError::FileError,
                           QStringLiteral("O ficheiro %1 é a base de dados %2; escolha outro "
                                          "ficheiro.")
                               .arg(MessageText::quoted(QDir::toNativeSeparators(path)),
                                    MessageText::quoted(QDir::toNativeSeparators(databaseFile))));
        if (!userAgreesToReplace(path))
            return;
        // A writer that throws skips the opening.
        write(path);
        open(path);
    } catch (const SpreadsheetExport::Failure& failure) {
        // showFailure builds the export's message from the bare cause, so the wrapper comes off
        // first.
        showFailure(failure.cause());
    } catch (const AppError& error) {
        showFailure(error);
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise show it as an
        // InvalidArgument.
        showFailure(AppError(7, QStringLiteral("Memória insuficiente.")));
    } catch (const std::exception& error) {
        showFailure(AppError(AppError::InvalidArgument, QString::fromLocal8Bit(error.what())));
    }
}

} // namespace

void ExportaExcel(const GridContent& grid, const QList<ColumnChartSheet>& charts,
                  const QString& databaseFile)
{
    exportGrid(grid, &chooseWithDialog, gridWorkbook(grid, charts), databaseFile);
}

void ExportaExcel(const GridContent& grid, const FileChooser& escolheFicheiro,
                  const QList<ColumnChartSheet>& charts, const QString& databaseFile)
{
    exportGrid(grid, escolheFicheiro, gridWorkbook(grid, charts), databaseFile);
}

void ExportaExcel(const GridContent& grid, const WriteStep& write, const QString& databaseFile,
                  const FileChooser& escolheFicheiro)
{
    // Calling an empty std::function would throw, so the usual dialog takes its place.
    exportGrid(grid, escolheFicheiro ? escolheFicheiro : FileChooser(&chooseWithDialog), write,
               databaseFile);
}

} // namespace Tools
