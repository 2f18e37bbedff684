/*
 * Translates a grid into cell calls on a SheetSink. write() checks the size, then drives a
 * RowWriter: headings first, then the display rows from top to bottom. writeHeadings() has to run
 * before any other row, because it registers the formats whose ids writeGroupHeader() and
 * writeCell() use. The free functions turn the grid's patterns, dates and widths into their
 * spreadsheet forms. A caller that drives RowWriter directly must keep to the sheet's limits
 * itself, since only write() checks them.
 */
#include "platform/spreadsheet/spreadsheetgrid.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/currency.h"
#include "platform/grid/gridcontent.h"
#include "platform/grid/gridformat.h"
#include "platform/spreadsheet/spreadsheetsink.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace SpreadsheetGrid {

namespace {

bool isNumberPatternChar(QChar c)
{
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

// Literal text in a format code: each character escaped, so that none of
// them is read as a code.
QString literal(QStringView text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        out += u'\\';
        out += c;
    }
    return out;
}

QString cut(const QString& text)
{
    if (text.size() <= MaxCellText)
        return text;
    qsizetype length = MaxCellText;
    // A cut between the two halves of a surrogate pair would leave half a character, so the whole
    // pair goes and 32766 units remain.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

// Blank lines vanish, so a caption made only of them gives an empty text, which writeHeadings()
// writes as a blank cell.
QString headingText(const QString& caption)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines;
    for (const QString& line : caption.split(lineBreak)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines.join(u' ');
}

QString numberFormat(QStringView pattern)
{
    qsizetype first = 0;
    while (first < pattern.size() && !isNumberPatternChar(pattern[first]))
        ++first;
    // No digit place at all gives an empty code. Past this check the backward scan below is sure
    // to stop, at the latest at first.
    if (first == pattern.size())
        return QString();
    qsizetype last = pattern.size() - 1;
    while (!isNumberPatternChar(pattern[last]))
        --last;

    const QStringView body = pattern.sliced(first, last - first + 1);
    const qsizetype dot = body.indexOf(u'.');
    const QStringView whole = dot < 0 ? body : body.first(dot);
    const QStringView fraction = dot < 0 ? QStringView() : body.sliced(dot + 1);

    const bool grouping = whole.contains(u',');
    const qsizetype wholeZeros = whole.count(u'0');
    // Four places are enough to show where the thousands separator goes.
    const qsizetype places = std::max<qsizetype>(grouping ? 4 : 1, wholeZeros);
    // "###,###" has grouping and no zeros, so places is 4: "####" becomes "#,###" once the comma
    // goes in three places from the right. "0,000" has four zeros and comes out unchanged.
    QString code = QString(places - wholeZeros, u'#') + QString(wholeZeros, u'0');
    if (grouping)
        code.insert(places - 3, u',');

    // Places up to the last '0' always show; '#' places after it only when
    // not zero.
    const qsizetype shown = fraction.lastIndexOf(u'0') + 1;
    // In "#0" the last '0' is the second place, so both always show (".00"); in "0#" one shows and
    // one is optional (".0#").
    const qsizetype optional = fraction.sliced(shown).count(u'#');
    if (shown + optional > 0)
        code += u'.' + QString(shown, u'0') + QString(optional, u'#');

    // Escaping matters for more than letters: a bare '%' in a format code would multiply the shown
    // value by 100.
    return literal(pattern.first(first)) + code + literal(pattern.sliced(last + 1));
}

QString dateFormat(QStringView pattern)
{
    QString code;
    code.reserve(pattern.size());
    // Case is levelled first, so "DD-MM-YYYY" and "dd-mm-yyyy" give the same code.
    for (QChar c : pattern) {
        const QChar lower = c.toLower();
        if (lower == u'd' || lower == u'm' || lower == u'y' || lower == u'h' || lower == u's')
            code += lower;
        else if (lower == u'n')
            code += u'm'; // minutes: "m" right after hours or before seconds
        else if (QStringView(u" -/:.,").contains(c))
            code += c;
        else
            code += literal(QStringView(&c, 1));
    }
    return code;
}

std::optional<double> dateSerial(const QDateTime& value)
{
    const QDate date = value.date();
    if (!date.isValid() || date.year() < 1900)
        return std::nullopt;
    // Counting from 30 December 1899 makes 1 March 1900 day 61, as the date system has it. Earlier
    // dates come out one too high: 28 February is 60 here and 59 after the correction below, and 1
    // January becomes 1. Serial 60 is never produced.
    qint64 days = QDate(1899, 12, 30).daysTo(date);
    // The 1900 system counts a 29 February 1900 that did not exist.
    if (date < QDate(1900, 3, 1))
        --days;
    const QTime time = value.time();
    // 06:00 gives 0.25; an invalid time counts as midnight.
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return double(days) + fraction;
}

double widthInCharacters(double twips)
{
    // The sheet's default font is larger than the grid's 7-point one: about
    // 90 twips a character keeps every amount of a column visible.
    return twips / 90.0;
}

QString tooManyRowsMessage(const QString& rows, int maxRows)
{
    return QStringLiteral("A grelha tem %1 linhas com o cabeçalho e o formato .xls admite %2 por "
                          "folha. Exporte para um livro .xlsx.")
        .arg(rows)
        .arg(maxRows);
}

namespace {

void checkFits(qsizetype columns, qsizetype displayRows, const SheetSink& sink)
{
    if (columns > sink.maxColumns())
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("A grelha tem %1 colunas e o formato do ficheiro admite %2.")
                           .arg(columns)
                           .arg(sink.maxColumns()));
    // The heading takes one row, so a sheet of 65536 rows has room for 65535 display rows.
    if (displayRows + 1 > sink.maxRows())
        throw AppError(AppError::InvalidArgument,
                       tooManyRowsMessage(QString::number(displayRows + 1), sink.maxRows()));
}

} // namespace

RowWriter::RowWriter(QList<GridColumn> visibleColumns, SheetSink& sink)
    : m_sink(sink), m_columns(std::move(visibleColumns))
{
}

// m_formats and m_formatIds run in parallel: the position found in one is the index into the
// other. The ids are whatever the sink returned.
int RowWriter::formatId(const SheetFormat& format)
{
    // Each distinct format is added once.
    const auto it = std::find(m_formats.begin(), m_formats.end(), format);
    if (it != m_formats.end())
        return m_formatIds[size_t(it - m_formats.begin())];
    m_formats.push_back(format);
    m_formatIds.push_back(m_sink.addFormat(format));
    return m_formatIds.back();
}

// Appends one entry per column, in column order, which is how writeCell() indexes them; a second
// call would add to the list, not replace it.
void RowWriter::addColumnFormats()
{
    m_columnFormats.reserve(size_t(m_columns.size()));
    for (const GridColumn& column : std::as_const(m_columns)) {
        // A column's own pattern is used only for the kind of value it was meant for. Numbers
        // elsewhere get an empty number format, and dates elsewhere get the grid's default date
        // pattern.
        const bool ownNumber = column.type == GridColumnType::Currency && !column.format.isEmpty();
        const bool ownDate = column.type == GridColumnType::Date && !column.format.isEmpty();
        ColumnFormats f;
        f.number = formatId({false, false, ownNumber ? numberFormat(column.format) : QString()});
        f.date =
            formatId({false, false,
                      dateFormat(ownDate ? QStringView(column.format) : GridFormat::DatePattern)});
        f.empty = column.type == GridColumnType::Currency ? f.number
                  : column.type == GridColumnType::Date   ? f.date
                                                          : m_textFormat;
        m_columnFormats.push_back(f);
    }
}

void RowWriter::writeHeadings()
{
    m_headingFormat = formatId({true, true, {}});
    m_groupFormat = formatId({true, false, {}});
    // Must be set before addColumnFormats(), which copies it as the blank-cell format of columns
    // that are neither amounts nor dates.
    m_textFormat = formatId({});
    addColumnFormats();
    for (int c = 0; c < m_columns.size(); ++c) {
        // A column of 900 twips would be 10 characters wide; a 10-character heading widens it to
        // 10 * 1.1 + 1 = 12.
        const QString heading = headingText(m_columns[c].caption);
        // Wide enough for its bold one-line heading as well.
        m_sink.setColumnWidth(
            c, std::max(widthInCharacters(m_columns[c].width), heading.size() * 1.1 + 1));
        if (heading.isEmpty())
            m_sink.writeBlank(HeadingRow, c, m_headingFormat);
        else
            m_sink.writeString(HeadingRow, c, cut(heading), m_headingFormat);
    }
}

void RowWriter::writeGroupHeader(int row, const QString& text)
{
    if (!m_columns.isEmpty())
        m_sink.writeString(row, 0, cut(text), m_groupFormat);
}

// The value's own type picks the kind of cell, not the column's type: a date in a text column is
// still written as a date number, with f.date.
void RowWriter::writeCell(int row, int c, const QVariant& value,
                          const std::function<QString()>& shown)
{
    static const int currencyType = QMetaType::fromType<Currency>().id();
    const ColumnFormats& f = m_columnFormats[size_t(c)];
    const int type = value.userType();
    if (value.isNull()) {
        m_sink.writeBlank(row, c, f.empty);
    } else if (type == currencyType) {
        m_sink.writeNumber(row, c, value.value<Currency>().toDouble(), f.number);
    } else if (type == QMetaType::QString) {
        const QString text = value.toString();
        if (text.isEmpty())
            m_sink.writeBlank(row, c, f.empty);
        else
            m_sink.writeString(row, c, cut(text), m_textFormat);
    } else if (type == QMetaType::QDateTime || type == QMetaType::QDate) {
        // A plain date is taken at midnight UTC, where no daylight-saving change can skip
        // midnight, so its serial has no time fraction.
        const QDateTime when =
            type == QMetaType::QDate ? value.toDate().startOfDay(Qt::UTC) : value.toDateTime();
        if (const auto serial = dateSerial(when))
            m_sink.writeNumber(row, c, *serial, f.date);
        else
            m_sink.writeString(row, c, shown(), m_textFormat);
    } else if (type == QMetaType::Bool) {
        m_sink.writeBoolean(row, c, value.toBool(), m_textFormat);
    } else if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
               type == QMetaType::UInt || type == QMetaType::ULongLong) {
        // Numbers reach the sink as double, which holds integers exactly only up to 2^53.
        m_sink.writeNumber(row, c, value.toDouble(), f.number);
    } else {
        m_sink.writeString(row, c, cut(shown()), m_textFormat);
    }
}

// Nothing reaches the sink when the grid does not fit it.
void write(const GridContent& grid, SheetSink& sink)
{
    RowWriter writer(grid.visibleColumns(), sink);
    // Constructing the writer only stores the columns and the sink, so a throw here comes before
    // the first call that writes.
    checkFits(writer.columnCount(), grid.displayRowCount(), sink);
    writer.writeHeadings();
    for (qsizetype r = 0; r < grid.displayRowCount(); ++r) {
        const int row = sheetRow(r);
        if (grid.isGroupHeader(r)) {
            writer.writeGroupHeader(row, grid.groupHeaderText(r));
            continue;
        }
        // The lambda refers to r and c by reference, which works because writeCell() calls it, if
        // at all, before returning. The display text is thus built only for cells that need it.
        for (int c = 0; c < writer.columnCount(); ++c)
            writer.writeCell(row, c, grid.value(r, c), [&] { return grid.displayText(r, c); });
    }
}

} // namespace SpreadsheetGrid
