/*
 * Writes an .xlsx workbook with one data sheet through libxlsxwriter, cell by cell, and turns the
 * library's error numbers into exceptions with Portuguese texts. The constructor creates the
 * workbook and its sheet; formats and column widths come next, then the cells row by row, then an
 * optional chart sheet that refers back to those cells, and close() assembles the file. The
 * workbook belongs to this object until close() hands it back to the library; one that was not
 * closed is freed by the destructor. Formats are passed about as indexes into a list, so that
 * callers see no library type.
 */
#include "platform/spreadsheet/xlsxworkbook.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/spreadsheet/celltext.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <fcntl.h>
#include <xlsxwriter.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
int duplicateFd(int fd) { return _dup(fd); }
// _dup2 returns 0 on success where dup2 returns the new descriptor, so the result cannot be
// compared alike on both platforms; the callers here do not look at it.
int replaceFd(int from, int to) { return _dup2(from, to); }
int closeFd(int fd) { return _close(fd); }
int openNullDevice() { return _open("NUL", _O_WRONLY); }
#else
int duplicateFd(int fd) { return dup(fd); }
int replaceFd(int from, int to) { return dup2(from, to); }
int closeFd(int fd) { return close(fd); }
// O_CLOEXEC keeps the descriptor from being inherited by a program started while it is open.
int openNullDevice() { return open("/dev/null", O_WRONLY | O_CLOEXEC); }
#endif

// libxlsxwriter prints English "[ERROR]" lines of its own on standard error
// beside the error it returns; the one the user reads is ours, in Portuguese.
// Held only around the calls that create or assemble the file, where it prints.
class LibraryLinesHidden
{
public:
    // Points descriptor 2 at the null device and keeps a duplicate of the old one for the
    // destructor. The descriptor belongs to the whole process, so an object of this class should
    // live no longer than the library call it surrounds.
    LibraryLinesHidden()
    {
        // What was buffered before the switch still belongs to the real standard error.
        std::fflush(stderr);
        m_saved = duplicateFd(2);
        const int null = openNullDevice();
        // Redirects only when both descriptors were obtained: without the saved one, standard
        // error could not be put back.
        if (m_saved >= 0 && null >= 0)
            replaceFd(null, 2);
        // Descriptor 2 is a copy of its own by now, so this one is no longer needed.
        if (null >= 0)
            closeFd(null);
    }
    ~LibraryLinesHidden()
    {
        // Lines the library left in the buffer must go to the null device before descriptor 2 is
        // put back, or they would appear after all.
        std::fflush(stderr);
        if (m_saved >= 0) {
            replaceFd(m_saved, 2);
            closeFd(m_saved);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    LibraryLinesHidden(const LibraryLinesHidden&) = delete;
    LibraryLinesHidden& operator=(const LibraryLinesHidden&) = delete;

private:
    int m_saved = -1;
};

// The library's error numbers in Portuguese (its own texts are English).
QString libraryReason(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("memória insuficiente");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("não foi possível criar o ficheiro");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("não foi possível criar um ficheiro temporário");
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("não foi possível ler um ficheiro temporário");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("erro ao gravar o arquivo zip do livro");
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
        return QStringLiteral("erro interno ao compor o arquivo zip do livro");
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
        return QStringLiteral("o nome da folha passa de 31 caracteres");
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
        return QStringLiteral("o nome da folha tem caracteres inválidos ([ ] : * ? / \\)");
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
        return QStringLiteral("o nome da folha começa ou acaba com um apóstrofo");
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("o nome da folha já está em uso");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("um texto passa de 32 767 caracteres");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("linha ou coluna fora dos limites da folha");
    // An error without a text of its own keeps its number in the message, so that it can still be
    // looked up.
    default:
        return QStringLiteral("erro n.º %1 da biblioteca de livros .xlsx").arg(int(error));
    }
}

// libxlsxwriter reports errors by number; they become ours with our text for
// the number (libraryReason), or the system's reason where a file failed.
void check(lxw_error error, const QString& path = QString())
{
    if (error == LXW_NO_ERROR)
        return;
    // The errors where the operating system may know more than the library, such as a full disk or
    // a missing folder.
    const bool fileFailed = error == LXW_ERROR_CREATING_XLSX_FILE ||
                            error == LXW_ERROR_CREATING_TMPFILE ||
                            error == LXW_ERROR_ZIP_FILE_OPERATION;
    const MessageText::Reason reason = MessageText::lastSystemReason();
    // The message names the file only if the caller gave a path and the system's cause is a known
    // one; otherwise it falls back to libraryReason().
    if (fileFailed && !path.isEmpty() && reason.cause != MessageText::Reason::Other)
        throw MessageText::fileError(QStringLiteral("Não foi possível gravar o livro"), path,
                                     reason);
    throw AppError(AppError::FileError, QStringLiteral("Erro ao criar o livro .xlsx: %1")
                                            .arg(libraryReason(error)));
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString& filePath, const QString& workingFolder,
                           const QString& sheetName)
    : m_filePath(filePath), m_sheetName(sheetName.toUtf8()),
      m_workingFolder(QFile::encodeName(workingFolder))
{
    lxw_workbook_options options = {};
    // In this mode a finished row leaves memory, so cells must arrive in row order; an earlier row
    // cannot be gone back to.
    options.constant_memory = LXW_TRUE;
    // A null folder makes the library use the system's temporary one. The pointer goes into the
    // member, not into a local, because the library reads it later on.
    options.tmpdir = m_workingFolder.isEmpty() ? nullptr : m_workingFolder.data();
    {
        const LibraryLinesHidden hidden;
        m_workbook = workbook_new_opt(QFile::encodeName(filePath).constData(), &options);
    }
    if (!m_workbook)
        throw MessageText::fileError(QStringLiteral("Não foi possível criar o livro"), filePath,
                                     MessageText::lastSystemReason());
    {
        const LibraryLinesHidden hidden;
        m_sheet = workbook_add_worksheet(m_workbook, m_sheetName.constData());
    }
    if (!m_sheet) {
        // The destructor does not run for a constructor that throws, so the workbook has to be
        // freed here.
        lxw_workbook_free(m_workbook);
        m_workbook = nullptr;
        throw AppError(
            AppError::InvalidArgument,
            QStringLiteral("Nome de folha inválido: %1").arg(MessageText::quoted(sheetName)));
    }
}

XlsxWorkbook::~XlsxWorkbook()
{
    // Frees a workbook that was given up before close(), without assembling the file. After
    // close() the pointer is null and there is nothing to do.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

int XlsxWorkbook::addFormat(const SheetFormat& sheetFormat)
{
    lxw_format* f = workbook_add_format(m_workbook);
    if (!f)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    if (sheetFormat.bold)
        format_set_bold(f);
    if (sheetFormat.centered)
        format_set_align(f, LXW_ALIGN_CENTER);
    // With no number format set, the cell stays "General".
    if (!sheetFormat.numberFormat.isEmpty())
        format_set_num_format(f, sheetFormat.numberFormat.toUtf8().constData());
    // The identifier is the position in this list: the first format added is 0, the third is 2.
    // Equal formats are not merged. The workbook owns the formats, the list only points to them.
    m_formats.push_back(f);
    return int(m_formats.size() - 1);
}

lxw_format* XlsxWorkbook::format(int id) const
{
    // A negative or unknown identifier gives null, which the library takes as no format.
    return id >= 0 && size_t(id) < m_formats.size() ? m_formats[size_t(id)] : nullptr;
}

void XlsxWorkbook::setColumnWidth(int column, double characters)
{
    // The same column is given as first and last of the range, and no format goes with it.
    check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), characters, nullptr));
}

QString XlsxWorkbook::literalText(const QString& text)
{
    // A spreadsheet reads _xHHHH_ in a cell's text as the character HHHH;
    // its own underscore escaped, the text reads back as written. Looked for
    // in the cleaned text, where a dropped NUL may have joined "_" and "x".
    QString out = CellText::written(text);
    // Most texts leave here, without the cost of the regular expression.
    if (!out.contains(QLatin1String("_x")))
        return out;
    // For example "_x0041_", which would be shown as "A", becomes "_x005F_x0041_": the reader
    // turns "_x005F_" into "_" and leaves "x0041_" as it is.
    static const QRegularExpression escape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    out.replace(escape, QStringLiteral("_x005F_\\1"));
    return out;
}

void XlsxWorkbook::writeString(int row, int column, const QString& text, int id)
{
    // The library measures the escaped text, and each escaped underscore makes it six characters
    // longer; past 32 767 characters check() throws.
    m_utf8 = literalText(text).toUtf8();
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), m_utf8.constData(),
                                 format(id)));
}

void XlsxWorkbook::writeNumber(int row, int column, double value, int id)
{
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, format(id)));
}

void XlsxWorkbook::writeBoolean(int row, int column, bool value, int id)
{
    check(worksheet_write_boolean(m_sheet, lxw_row_t(row), lxw_col_t(column), value ? 1 : 0,
                                  format(id)));
}

void XlsxWorkbook::writeBlank(int row, int column, int id)
{
    // The library skips a blank cell that has no format, so an unknown identifier leaves nothing
    // in the file.
    check(worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(column), format(id)));
}

void XlsxWorkbook::addColumnChartSheet(const ColumnChartSheet& chartSheet)
{
    const QByteArray name = chartSheet.sheetName.toUtf8();
    lxw_chartsheet* sheet = workbook_add_chartsheet(m_workbook, name.constData());
    // The library answers null for a name it does not accept, including one already used by the
    // data sheet.
    if (!sheet)
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("Nome de folha inválido: \"%1\"").arg(chartSheet.sheetName));
    lxw_chart* chart = workbook_add_chart(m_workbook, LXW_CHART_COLUMN);
    if (!chart)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    // libxlsxwriter copies every text and option it is given.
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    if (!series)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    const SheetRange& c = chartSheet.categories;
    // The ranges are resolved against the data sheet by its name, the one kept from the
    // constructor.
    chart_series_set_categories(series, m_sheetName.constData(), lxw_row_t(c.firstRow),
                                lxw_col_t(c.firstColumn), lxw_row_t(c.lastRow),
                                lxw_col_t(c.lastColumn));
    // Written in constant memory, the cells cannot be looked at again to tell
    // the library that the captions are texts: it is told here, or it would
    // refer to them as numbers.
    series->categories->has_string_cache = LXW_TRUE;
    const SheetRange& v = chartSheet.values;
    chart_series_set_values(series, m_sheetName.constData(), lxw_row_t(v.firstRow),
                            lxw_col_t(v.firstColumn), lxw_row_t(v.lastRow),
                            lxw_col_t(v.lastColumn));
    chart_series_set_name(series, chartSheet.seriesName.toUtf8().constData());
    if (!chartSheet.pointColours.isEmpty()) {
        // Both vectors get their final size at once, because the points hold addresses of the
        // fills and the list holds addresses of the points; growing them would leave those
        // pointers dangling.
        std::vector<lxw_chart_fill> fills(size_t(chartSheet.pointColours.size()));
        std::vector<lxw_chart_point> points(fills.size());
        std::vector<lxw_chart_point*> list;
        for (size_t i = 0; i < fills.size(); ++i) {
            // The mask drops an alpha byte: 0xFF3366CC becomes 0x3366CC.
            fills[i].color = lxw_color_t(chartSheet.pointColours[qsizetype(i)] & 0xFFFFFF);
            points[i].fill = &fills[i];
            list.push_back(&points[i]);
        }
        // The library reads the list up to a null pointer; it is given no count.
        list.push_back(nullptr);
        check(chart_series_set_points(series, list.data()));
    }
    // Value labels are shown only when there is a number format for them.
    if (!chartSheet.labelNumberFormat.isEmpty()) {
        chart_series_set_labels(series);
        chart_series_set_labels_num_format(series,
                                           chartSheet.labelNumberFormat.toUtf8().constData());
    }
    chart_title_set_name(chart, chartSheet.title.toUtf8().constData());
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    // The captions stay at the foot of the chart when some columns go below zero.
    chart_axis_set_label_position(chart->x_axis, LXW_CHART_AXIS_LABEL_POSITION_LOW);
    check(chartsheet_set_chart(sheet, chart));
}

void XlsxWorkbook::close()
{
    // To be called once, after everything has been added: the workbook and its sheet and formats
    // are gone afterwards. The member is cleared before the call, so that the destructor does not
    // free the workbook again when check() throws.
    lxw_workbook* workbook = m_workbook;
    m_workbook = nullptr; // closing frees it, whatever the outcome
    lxw_error error = LXW_NO_ERROR;
    {
        const LibraryLinesHidden hidden;
        error = workbook_close(workbook);
    }
    // A message names the target path when one was set, not the temporary the library really
    // wrote.
    check(error, m_shownPath.isEmpty() ? m_filePath : m_shownPath);
}
