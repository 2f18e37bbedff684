// The spreadsheet writers, read back by independent readers: xlrd for the
// BIFF8 workbook, openpyxl for the OOXML one, LibreOffice where installed.

#include "platform/dataaccess/apperror.h"
#include "platform/spreadsheet/compoundfile.h"
#include "platform/spreadsheet/spreadsheetexport.h"
#include "platform/spreadsheet/spreadsheetgrid.h"
#include "platform/spreadsheet/xlsxworkbook.h"
#include "support/readback.h"
#include "support/tablegrid.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The text must be a valid amount, since the parsed value is dereferenced unchecked. Going through
// text keeps values such as 76.16 exact, with no binary fraction in between.
QVariant amount(const char* text)
{
    return QVariant::fromValue(*Currency::fromString(QString::fromLatin1(text)));
}

// UTC, so that the machine's time zone and its clock changes can't shift the value that is read
// back.
QVariant when(int y, int m, int d, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hour, minute), Qt::UTC);
}

GridColumn column(const char* key, const QString& caption, GridColumnType type, double width)
{
    GridColumn c;
    c.key = QString::fromLatin1(key);
    c.caption = caption;
    c.type = type;
    c.width = width;
    // Amounts and dates get the grid's own patterns, which the writers must translate:
    // "###,###.#0" is read back as "#,###.00". Text columns have none and come back as "General".
    if (type == GridColumnType::Currency)
        c.format = QStringLiteral("###,###.#0");
    else if (type == GridColumnType::Date)
        c.format = QStringLiteral("dd-mm-yyyy");
    return c;
}

// The captions break the line with "\r\n" after a space. In the sheet the break is gone and one
// space is left: "Vencido >180 dias".
QList<GridColumn> bucketColumns()
{
    return {
        column("V180", QStringLiteral("Vencido \r\n>180 dias"), GridColumnType::Currency, 1150),
        column("NV30", QStringLiteral("a Vencer \r\naté 30 dias"), GridColumnType::Currency, 1150)};
}

// Suppliers, the blank row, "TOTAL" and "%", as the summary shows them.
TableGrid summaryGrid()
{
    TableGrid grid;
    grid.columns = {
        column("Fornec", QStringLiteral("Fornec."), GridColumnType::Text, 800),
        column("NomeFornec", QStringLiteral("Nome Fornecedor"), GridColumnType::Text, 3600),
        column("Total", QStringLiteral("Total"), GridColumnType::Currency, 1250)};
    grid.columns += bucketColumns();
    grid.addRow({QStringLiteral("F001"), QStringLiteral("Águas Públicas, Lda"), amount("1234.5"),
                 amount("1000"), amount("234.5")});
    grid.addRow({QStringLiteral("F002"), QStringLiteral("Ótica & Ção «Norte»"), amount("-250.75"),
                 amount("-250.75"), amount("0")});
    // Null values write no cells, but the row keeps its place: the expected list goes from row 2
    // straight to row 4.
    grid.addRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    // An empty string writes no cell either, so there is no "4,0" line. A zero amount does write
    // one, as "2,4" shows.
    grid.addRow(
        {QString(), QStringLiteral("TOTAL"), amount("983.75"), amount("749.25"), amount("234.5")});
    grid.addRow({QString(), QStringLiteral("%"), amount("100"), amount("76.16"), amount("23.84")});
    return grid;
}

// What the reader script prints for the summary: row and column from 0, kind, value and number
// format, parted by tabs, with "bold" added for headings. The size is 6 rows by 5 columns, the
// heading plus five grid rows, the blank one included.
const QStringList summaryCells = {
    QStringLiteral("sheets Folha1"),
    QStringLiteral("size 6 5"),
    QStringLiteral("0,0\ttext\tFornec.\tGeneral\tbold"),
    QStringLiteral("0,1\ttext\tNome Fornecedor\tGeneral\tbold"),
    QStringLiteral("0,2\ttext\tTotal\tGeneral\tbold"),
    QStringLiteral("0,3\ttext\tVencido >180 dias\tGeneral\tbold"),
    QStringLiteral("0,4\ttext\ta Vencer até 30 dias\tGeneral\tbold"),
    QStringLiteral("1,0\ttext\tF001\tGeneral"),
    QStringLiteral("1,1\ttext\tÁguas Públicas, Lda\tGeneral"),
    QStringLiteral("1,2\tnumber\t1234.5\t#,###.00"),
    QStringLiteral("1,3\tnumber\t1000\t#,###.00"),
    QStringLiteral("1,4\tnumber\t234.5\t#,###.00"),
    QStringLiteral("2,0\ttext\tF002\tGeneral"),
    QStringLiteral("2,1\ttext\tÓtica & Ção «Norte»\tGeneral"),
    QStringLiteral("2,2\tnumber\t-250.75\t#,###.00"),
    QStringLiteral("2,3\tnumber\t-250.75\t#,###.00"),
    QStringLiteral("2,4\tnumber\t0\t#,###.00"),
    QStringLiteral("4,1\ttext\tTOTAL\tGeneral"),
    QStringLiteral("4,2\tnumber\t983.75\t#,###.00"),
    QStringLiteral("4,3\tnumber\t749.25\t#,###.00"),
    QStringLiteral("4,4\tnumber\t234.5\t#,###.00"),
    QStringLiteral("5,1\ttext\t%\tGeneral"),
    QStringLiteral("5,2\tnumber\t100\t#,###.00"),
    QStringLiteral("5,3\tnumber\t76.16\t#,###.00"),
    QStringLiteral("5,4\tnumber\t23.84\t#,###.00"),
};

// Documents grouped by supplier, the totals line last, as the detail shows them.
TableGrid detailGrid()
{
    // Here the group headers take sheet rows of their own, with their text in the first column,
    // and the null amounts leave gaps in the rows.
    TableGrid grid;
    grid.columns = {column("IdDoc", QStringLiteral("IdDoc"), GridColumnType::Text, 1900),
                    column("Data", QStringLiteral("Data Doc."), GridColumnType::Date, 1250),
                    column("DataVenc", QStringLiteral("Data Venc."), GridColumnType::Date, 1250)};
    grid.columns += bucketColumns();
    grid.addGroup(QStringLiteral("F001/Águas Públicas, Lda"));
    grid.addRow({QStringLiteral("FT 2024/1"), when(2024, 3, 5), when(2024, 4, 4), amount("1000"),
                 QVariant()});
    // The time of day has to survive although the format shows only the date: the cell reads back
    // as 13:45.
    grid.addRow({QStringLiteral("NC 2024/7"), when(2023, 12, 31, 13, 45), when(2024, 1, 30),
                 amount("-0.01"), QVariant()});
    // Greek letters and the euro sign don't fit the one-byte form of a .xls text, so this header
    // needs the two-byte form.
    grid.addGroup(QStringLiteral("F002/Ótica Ελλάδα €"));
    // One date on each side of the day that spreadsheets wrongly count as 29 February 1900, where
    // day numbers are easily out by one.
    grid.addRow({QStringLiteral("FT 1900/1"), when(1900, 1, 1), when(1900, 3, 1), QVariant(),
                 amount("0.5")});
    grid.addGroup(QStringLiteral("z/TOTAL"));
    grid.addRow({QVariant(), QVariant(), QVariant(), amount("999.99"), amount("0.5")});
    return grid;
}

// Eight rows: the heading, three group headers and four data rows. The group headers are bold like
// the heading, and "2,4" is missing because that amount is null.
const QStringList detailCells = {
    QStringLiteral("sheets Folha1"),
    QStringLiteral("size 8 5"),
    QStringLiteral("0,0\ttext\tIdDoc\tGeneral\tbold"),
    QStringLiteral("0,1\ttext\tData Doc.\tGeneral\tbold"),
    QStringLiteral("0,2\ttext\tData Venc.\tGeneral\tbold"),
    QStringLiteral("0,3\ttext\tVencido >180 dias\tGeneral\tbold"),
    QStringLiteral("0,4\ttext\ta Vencer até 30 dias\tGeneral\tbold"),
    QStringLiteral("1,0\ttext\tF001/Águas Públicas, Lda\tGeneral\tbold"),
    QStringLiteral("2,0\ttext\tFT 2024/1\tGeneral"),
    QStringLiteral("2,1\tdate\t2024-03-05T00:00:00\tdd-mm-yyyy"),
    QStringLiteral("2,2\tdate\t2024-04-04T00:00:00\tdd-mm-yyyy"),
    QStringLiteral("2,3\tnumber\t1000\t#,###.00"),
    QStringLiteral("3,0\ttext\tNC 2024/7\tGeneral"),
    QStringLiteral("3,1\tdate\t2023-12-31T13:45:00\tdd-mm-yyyy"),
    QStringLiteral("3,2\tdate\t2024-01-30T00:00:00\tdd-mm-yyyy"),
    QStringLiteral("3,3\tnumber\t-0.01\t#,###.00"),
    QStringLiteral("4,0\ttext\tF002/Ótica Ελλάδα €\tGeneral\tbold"),
    QStringLiteral("5,0\ttext\tFT 1900/1\tGeneral"),
    QStringLiteral("5,1\tdate\t1900-01-01T00:00:00\tdd-mm-yyyy"),
    QStringLiteral("5,2\tdate\t1900-03-01T00:00:00\tdd-mm-yyyy"),
    QStringLiteral("5,4\tnumber\t0.5\t#,###.00"),
    QStringLiteral("6,0\ttext\tz/TOTAL\tGeneral\tbold"),
    QStringLiteral("7,3\tnumber\t999.99\t#,###.00"),
    QStringLiteral("7,4\tnumber\t0.5\t#,###.00"),
};

// The reader's first line, the one thing that differs between the two formats. Code page 1200 is
// UTF-16, which BIFF8 uses for its texts. A path without an extension takes the .xls branch.
QString fileHeader(const QString& path)
{
    return SpreadsheetExport::isXlsxPath(path) ? QStringLiteral("file xlsx")
                                               : QStringLiteral("file xls biff 80 codepage 1200");
}

// Gives an empty array if the file can't be opened, so a missing file shows up as a failed
// comparison in the caller.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSpreadsheetExport : public QObject
{
    Q_OBJECT

private slots:
    void formatCodes_data();
    void formatCodes();
    void literalTexts_data();
    void literalTexts();
    void dateSerials_data();
    void dateSerials();

    void workbook_data();
    void workbook();
    void longAndManyTexts_data();
    void longAndManyTexts();
    void compoundFileStreams_data();
    void compoundFileStreams();
    void xlsRowLimit();
    void failedWriteKeepsExistingFile_data();
    void failedWriteKeepsExistingFile();
    void libreOfficeReadsXls_data();
    void libreOfficeReadsXls();

private:
    // Shared by the cases, which is why each uses file names of its own.
    QTemporaryDir m_dir;
};

void TestSpreadsheetExport::formatCodes_data()
{
    QTest::addColumn<QString>("gridPattern");
    QTest::addColumn<bool>("isDate");
    QTest::addColumn<QString>("code");
    // The last "#0" becomes "00": an amount always shows two decimals, so 234.5 reads 234.50. The
    // integer part keeps no compulsory digit, and zero shows as ".00".
    QTest::newRow("amounts") << "###,###.#0" << false << "#,###.00";
    QTest::newRow("leading zero") << "#0.00" << false << "0.00";
    QTest::newRow("whole numbers") << "0" << false << "0";
    QTest::newRow("optional decimals") << "#,##0.0#" << false << "#,##0.0#";
    // Characters that are not part of the pattern are escaped one at a time, the space included;
    // each "\\" in the source is a single backslash in the code.
    QTest::newRow("literal text") << "R$ ###,###.#0" << false << "\\R\\$\\ #,###.00";
    QTest::newRow("no pattern") << "" << false << "";
    QTest::newRow("dates") << "dd-mm-yyyy" << true << "dd-mm-yyyy";
    // The grid writes minutes as "n", the spreadsheet as "m", which it tells from the month by its
    // place after the hours. Capitals are accepted and become lower case.
    QTest::newRow("minutes") << "DD/MM/YY hh:nn:ss" << true << "dd/mm/yy hh:mm:ss";
    // "T" is no date letter, so it is escaped and stays as written.
    QTest::newRow("literal letter") << "dd-mm-yyyy T" << true << "dd-mm-yyyy \\T";
}

void TestSpreadsheetExport::formatCodes()
{
    QFETCH(QString, gridPattern);
    QFETCH(bool, isDate);
    QFETCH(QString, code);
    QCOMPARE(isDate ? SpreadsheetGrid::dateFormat(gridPattern)
                    : SpreadsheetGrid::numberFormat(gridPattern),
             code);
}

// A text that a spreadsheet would read as an escaped character keeps its
// underscore escaped, also where a dropped NUL joins "_" and "x".
void TestSpreadsheetExport::literalTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Fornecedor_x" << "Fornecedor_x";
    // 0x5F is the underscore itself. Only the first one is replaced, which is enough: a reader
    // turns "_x005F_" back into "_" and takes the following "x0042_" as plain text.
    QTest::newRow("escape") << "_x0042_" << "_x005F_x0042_";
    QTest::newRow("NUL inside") << QStringLiteral("_").append(QChar(0)).append(u"x0042_")
                                << "_x005F_x0042_";
}

void TestSpreadsheetExport::literalTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(XlsxWorkbook::literalText(text), written);
}

void TestSpreadsheetExport::dateSerials_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<double>("serial");
    QTest::newRow("first day") << QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC) << 1.0;
    // Serial 59 here and 61 one real day later: 60 belongs to the 29 February 1900 that never was,
    // so dates from March 1900 on are numbered one higher than a true count of days.
    QTest::newRow("before the phantom 29 February")
        << QDateTime(QDate(1900, 2, 28), QTime(0, 0), Qt::UTC) << 59.0;
    QTest::newRow("after it") << QDateTime(QDate(1900, 3, 1), QTime(0, 0), Qt::UTC) << 61.0;
    QTest::newRow("2024") << QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC) << 45356.0;
    // The time is the fraction of the day: 12 of 24 hours adds 0.5.
    QTest::newRow("noon") << QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC) << 45356.5;
    // Dates before 1900 have no serial: dateSerial() returns an empty optional, which the test
    // turns into -1.
    QTest::newRow("before 1900") << QDateTime(QDate(1899, 12, 31), QTime(0, 0), Qt::UTC) << -1.0;
}

void TestSpreadsheetExport::dateSerials()
{
    QFETCH(QDateTime, date);
    QFETCH(double, serial);
    QCOMPARE(SpreadsheetGrid::dateSerial(date).value_or(-1.0), serial);
}

void TestSpreadsheetExport::workbook_data()
{
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("summary xls") << false << "resumo.xls";
    QTest::newRow("summary xlsx") << false << "resumo.xlsx";
    QTest::newRow("detail xls") << true << "detalhe.xls";
    // The extension is matched without regard to case; this row must come out as OOXML.
    QTest::newRow("detail xlsx, upper case") << true << "DETALHE.XLSX";
    QTest::newRow("no extension is a .xls") << true << "detalhe";
}

void TestSpreadsheetExport::workbook()
{
    QFETCH(bool, detail);
    QFETCH(QString, fileName);
    const QString path = m_dir.filePath(fileName);
    SpreadsheetExport::write(detail ? detailGrid() : summaryGrid(), path);
    QVERIFY(QFile::exists(path));
    // The temporary name beside the target must be gone after a successful write.
    QCOMPARE(QFile::exists(path + QStringLiteral(".tmp")), false);

    // From here on the reader is needed; the checks above have already run where it is not
    // available.
    SKIP_READBACK_ON_WINDOWS();
    QStringList cells = readBack(path);
    QVERIFY(!cells.isEmpty());
    // Taking the header line off leaves the same list for both formats, so one set of expected
    // cells serves .xls and .xlsx.
    QCOMPARE(cells.takeFirst(), fileHeader(path));
    QCOMPARE(cells, detail ? detailCells : summaryCells);
}

void TestSpreadsheetExport::longAndManyTexts_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("xls") << "textos.xls";
    QTest::newRow("xlsx") << "textos.xlsx";
}

// Enough texts to fill several CONTINUE records of the shared-string table,
// some longer than a record, in one-byte and two-byte form, and one longer
// than a cell may hold.
void TestSpreadsheetExport::longAndManyTexts()
{
    QFETCH(QString, fileName);
    TableGrid grid;
    grid.columns = {column("Texto", QStringLiteral("Texto"), GridColumnType::Text, 1000)};
    QStringList texts;
    // One text in three has Greek letters and a euro sign and needs two bytes a character; the
    // others, "º" included, fit in one. The mixture makes the table change form from one text to
    // the next.
    for (int i = 0; i < 3000; ++i)
        texts.append(i % 3 ? QStringLiteral("Fornecedor nº %1").arg(i)
                           : QStringLiteral("Ελλάδα %1 €").arg(i));
    // A BIFF8 record holds at most 8224 bytes of data. 9000 one-byte characters exceed that, as do
    // 5000 two-byte ones with 10000 bytes and the 8301 characters after them with 16602, so each
    // of these texts has to be split.
    texts.append(QString(9000, u'é'));
    texts.append(QString(5000, u'λ'));
    texts.append(QStringLiteral("a") + QString(8300, u'€'));
    texts.append(QString(40000, u'x'));
    // Same as the text for i = 1. The row must still read back in full, whether or not the writer
    // stores the text a second time.
    texts.append(QStringLiteral("Fornecedor nº 1")); // a repeat
    for (const QString& text : texts)
        grid.addRow({text});

    const QString path = m_dir.filePath(fileName);
    SpreadsheetExport::write(grid, path);
    QVERIFY(QFile::exists(path));
    SKIP_READBACK_ON_WINDOWS();
    const QStringList cells = readBack(path);
    QCOMPARE(cells.value(2), QStringLiteral("size %1 1").arg(texts.size() + 1));
    // Three lines for file, sheets and size, one for the heading, then one for each text: 3 + 1 +
    // 3005 = 3009. The loop below relies on this count when it indexes cells[i + 4].
    QCOMPARE(cells.size(), 3 + 1 + texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // A text beyond the cell limit is cut, not refused: the 40000 "x" come back as their first
        // MaxCellText characters.
        const QString expected = texts[i].left(SpreadsheetGrid::MaxCellText);
        const QString line = QStringLiteral("%1,0\ttext\t%2\tGeneral").arg(i + 1).arg(expected);
        // Compared by hand because the texts run to thousands of characters; the message shows
        // just the first 60 of the line.
        if (cells[i + 4] != line)
            QFAIL(qPrintable(
                QStringLiteral("row %1 differs: %2...").arg(i + 1).arg(cells[i + 4].left(60))));
    }
}

void TestSpreadsheetExport::compoundFileStreams_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("below the mini-stream cut-off") << 100;
    QTest::newRow("at the cut-off") << 4096;
    QTest::newRow("odd size") << 4097;
    // Sectors have 512 bytes and a FAT sector 128 entries. 126 stream sectors, one for the
    // directory and one for the FAT itself make exactly 128.
    QTest::newRow("one FAT sector") << 126 * 512;
    // One byte over 127 sectors takes 128 for the stream alone, so the entries for directory and
    // FAT no longer fit in one FAT sector.
    QTest::newRow("two FAT sectors") << 127 * 512 + 1;
    QTest::newRow("header FAT list full") << 109 * 128 * 512 - 4 * 512;
    // The header lists at most 109 FAT sectors, which cover 109 * 128 sectors. The stream alone
    // needs one more than that, so the list must go on in a DIFAT sector.
    QTest::newRow("DIFAT sector") << 109 * 128 * 512 + 1;
    // 40961 stream sectors need 323 FAT sectors. The header lists 109 of them, and the other 214
    // exceed the 127 that one DIFAT sector can list.
    QTest::newRow("two DIFAT sectors") << 20 * 1024 * 1024 + 3;
}

void TestSpreadsheetExport::compoundFileStreams()
{
    QFETCH(int, size);
    QByteArray stream(size, Qt::Uninitialized);
    // i * 7 repeats every 256 bytes, so by itself it would make all sectors alike. Adding the
    // sector number i / 512 makes neighbours differ: sector 0 starts with 0, sector 1 with 1.
    // Sectors that are swapped or lost therefore change the digest.
    for (int i = 0; i < size; ++i)
        stream[i] = char((i * 7 + i / 512) & 0xFF);
    const QString path = m_dir.filePath(QStringLiteral("container-%1.bin").arg(size));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    CompoundFile::write(file, QStringLiteral("Workbook"), stream);
    file.close();
    // fileSize() must foretell the exact length, padding and tables included; it is compared after
    // close(), when the data has been flushed.
    QCOMPARE(file.size(), CompoundFile::fileSize(size));
    SKIP_READBACK_ON_WINDOWS();

    // Short streams come back padded to the cut-off.
    QByteArray expected = stream;
    // A stream of 100 bytes is followed by 3996 zeros, and the empty one comes back as 4096 zeros.
    if (expected.size() < CompoundFile::MiniStreamCutoff)
        expected.append(QByteArray(CompoundFile::MiniStreamCutoff - expected.size(), '\0'));
    // The largest stream is about 20 MB, so the reader prints its size and SHA-256 in place of the
    // content.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex());
    QCOMPARE(readBack(path, {QStringLiteral("--stream"), QStringLiteral("Workbook")}),
             QStringList{QStringLiteral("stream %1 %2").arg(expected.size()).arg(digest)});
}

void TestSpreadsheetExport::xlsRowLimit()
{
    // 65534 data rows and a few group headers: more rows than a .xls sheet
    // holds once the heading is added; a .xlsx takes them.
    GeneratedGrid grid(65534, 20000);
    // 65534 data rows in groups of 20000 make 4 headers, 65538 display rows in all.
    // exceedsRowLimit() still says no, so its answer does not promise that write() will accept the
    // grid as a .xls.
    QVERIFY(!SpreadsheetExport::exceedsRowLimit(grid));
    QCOMPARE(grid.displayRowCount(), 65538);

    const QString xls = m_dir.filePath(QStringLiteral("limite.xls"));
    try {
        SpreadsheetExport::write(grid, xls);
        QFAIL("written");
    } catch (const AppError& error) {
        QCOMPARE(error.number(), int(AppError::InvalidArgument));
        // The message must name the rows needed, the heading included: 65538 + 1 = 65539.
        QVERIFY2(error.description().contains(QStringLiteral("65539")),
                 qPrintable(error.description()));
    }
    // A refused export leaves no file behind, not even an empty one.
    QVERIFY(!QFile::exists(xls));

    const QString xlsx = m_dir.filePath(QStringLiteral("limite.xlsx"));
    SpreadsheetExport::write(grid, xlsx);
    QVERIFY(QFile::exists(xlsx));
    SKIP_READBACK_ON_WINDOWS();
    // Asks for the last row alone, numbered 65538 from 0; printing the whole sheet would take over
    // a hundred thousand lines. mid(2) drops the file and sheets lines.
    const QStringList cells = readBack(xlsx, {QStringLiteral("--rows"), QStringLiteral("65538")});
    QCOMPARE(cells.mid(2), (QStringList{QStringLiteral("size 65539 2"),
                                        QStringLiteral("65538,0\ttext\tD65534\tGeneral"),
                                        QStringLiteral("65538,1\tnumber\t655.33\t#,###.00")}));
}

void TestSpreadsheetExport::failedWriteKeepsExistingFile_data()
{
    QTest::addColumn<QString>("fileName");
    // Must stay ahead of the .xlsx row. The file count in the test matches by part of the name,
    // and "existente.xls" is also part of "existente.xlsx", which does not exist yet when this row
    // runs.
    QTest::newRow("xls") << "existente.xls";
    QTest::newRow("xlsx") << "existente.xlsx";
}

void TestSpreadsheetExport::failedWriteKeepsExistingFile()
{
    QFETCH(QString, fileName);
    const QString path = m_dir.filePath(fileName);
    {
        // The inner block closes the file, so the old content is on disk before the export starts.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("o ficheiro anterior");
    }
    TableGrid grid = detailGrid();
    // Makes the grid throw while its rows are being read, when the export is already under way.
    // Its error 3021 must reach the caller with the number unchanged.
    grid.failingRow = 4;
    try {
        SpreadsheetExport::write(grid, path);
        QFAIL("written");
    } catch (const AppError& error) {
        QCOMPARE(error.number(), 3021);
    }
    QCOMPARE(contents(path), QByteArray("o ficheiro anterior"));
    // filter() matches by part of the name, so a leftover such as "existente.xls.tmp" would make
    // the count 2.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).filter(fileName).size(), 1);
}

void TestSpreadsheetExport::libreOfficeReadsXls_data()
{
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QStringList>("csv");
    // Values as displayed, not as stored: zero is ".00" because the format has no compulsory
    // integer digit. Fields that contain a comma are quoted, and the blank row is four commas.
    QTest::newRow("summary")
        << false
        << QStringList{
               "Fornec.,Nome Fornecedor,Total,Vencido >180 dias,a Vencer até 30 dias",
               "F001,\"Águas Públicas, Lda\",\"1,234.50\",\"1,000.00\",234.50",
               "F002,Ótica & Ção «Norte»,-250.75,-250.75,.00",
               ",,,,",
               ",TOTAL,983.75,749.25,234.50",
               ",%,100.00,76.16,23.84",
           };
    // The 13:45 of the second document is not shown, as the format has only the date. Group
    // headers fill the first field and leave the other four empty.
    QTest::newRow("detail")
        << true
        << QStringList{
               "IdDoc,Data Doc.,Data Venc.,Vencido >180 dias,a Vencer até 30 dias",
               "\"F001/Águas Públicas, Lda\",,,,",
               "FT 2024/1,05-03-2024,04-04-2024,\"1,000.00\",",
               "NC 2024/7,31-12-2023,30-01-2024,-.01,",
               "F002/Ótica Ελλάδα €,,,,",
               // Calc counts no 29 February 1900: serials before March 1900
               // show one day earlier there than in Excel.
               "FT 1900/1,31-12-1899,01-03-1900,,.50",
               "z/TOTAL,,,,",
               ",,,999.99,.50",
           };
}

// Cells converted to CSV as Calc shows them (its own locale: en-US).
void TestSpreadsheetExport::libreOfficeReadsXls()
{
    QFETCH(bool, detail);
    QFETCH(QStringList, csv);
    // The program goes by either name, depending on the installation.
    QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");

    // The converter names the CSV after its input, so these names keep both files apart from those
    // of the other cases.
    const QString name = detail ? QStringLiteral("calc-detalhe") : QStringLiteral("calc-resumo");
    const QString path = m_dir.filePath(name + QStringLiteral(".xls"));
    SpreadsheetExport::write(detail ? detailGrid() : summaryGrid(), path);
    // A profile of its own keeps the user's settings out and stops the conversion from being
    // handed to a LibreOffice that is already running.
    QTemporaryDir profile;
    QProcess convert;
    // In the filter options 44 and 34 are the character codes of the comma between fields and the
    // double quote around them.
    convert.start(office, {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                           QStringLiteral("--outdir"), m_dir.path(), path});
    // Allows three minutes in place of the default 30 seconds, since the first start has to build
    // the new profile.
    QVERIFY(convert.waitForFinished(180000));
    // Skipping empty parts drops the piece after the last newline. The blank grid row is kept, as
    // its line has commas. If no CSV was made, the list is empty and the comparison fails.
    const QStringList lines =
        QString::fromUtf8(contents(m_dir.filePath(name + QStringLiteral(".csv"))))
            .split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines, csv);
}

// Creates a QCoreApplication without a GUI: nothing here needs a widget, so the test runs without
// a display.
QTEST_GUILESS_MAIN(TestSpreadsheetExport)
#include "test_spreadsheetexport.moc"
