// Summary and detail runs of the report window on the shared fixture
// database, under English (United States) number formats.

#include "platform/dataaccess/embeddeddatabase.h"
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridcontent.h"
#include "platform/grid/gridview.h"
#include "platform/spreadsheet/spreadsheetexport.h"
#include "platform/units/twips.h"
#include "report/source/ageingqueries.h"
#include "report/ui/frmidadesaldosfor.h"
#include "support/filedialog.h"
#include "support/readback.h"
#include "support/testfixture.h"
#include "windowtestsupport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace WindowTest;

namespace {

// The ageing bucket columns in grid order, overdue from oldest to newest, then not yet due from
// nearest to furthest. The tests append this list to the fixed columns of both layouts, so its
// order is part of what they check. It pairs index by index with BucketCaptions.
const QStringList BucketKeys{"V180", "V90a180", "V60a90",  "V30a60",   "V30",
                             "NV30", "NV30a60", "NV60a90", "NV90a180", "NV180"};
// The captions keep "\r\n" as the column stores it, while the header of the grid model gives "\n"
// alone; the summary test checks both forms for the first bucket.
const QStringList BucketCaptions{"Vencido \r\n>180 dias",    "Vencido \r\n91a180 dias",
                                 "Vencido \r\n61a90 dias",   "Vencido \r\n31a60 dias",
                                 "Vencido \r\n<=30 dias",    "a Vencer \r\naté 30 dias",
                                 "a Vencer \r\n31a60 dias",  "a Vencer \r\n61a90 dias",
                                 "a Vencer \r\n91a180 dias", "a Vencer \r\n>180 dias"};

// A snapshot of the grid's columns that QCOMPARE can check list by list. A hidden column is in
// keys, captions and widths too, and its key is repeated in hidden. Widths are in twips.
struct Layout
{
    QStringList keys;
    QStringList captions;
    QList<double> widths;
    QStringList hidden;
};

Layout columnsOf(GridView& grid)
{
    Layout l;
    GridColumnCollection& columns = grid.columns();
    for (int i = 0; i < columns.count(); ++i) {
        const GridModelColumn& c = columns.at(i);
        l.keys << c.key();
        l.captions << c.caption();
        l.widths << c.width();
        if (c.isHidden())
            l.hidden << c.key();
    }
    return l;
}

// The shown text of a data row's cell, by column key.
QString shown(GridView& grid, qsizetype row, const QString& key)
{
    // The text comes formatted by the column's style, unlike grid.cell(), which gives the value
    // behind it. The row counts data rows, not displayed ones, and the column may be hidden, as
    // "Terc" is in the detail.
    return grid.gridModel().cellText(row, grid.columns().indexOf(key));
}

// Data row of the first record whose column `key` reads `value`.
qsizetype rowOf(GridView& grid, const QString& key, const QString& value)
{
    // The position is looked up by key once, before the loop, since summary and detail place their
    // columns differently.
    const int column = grid.columns().indexOf(key);
    for (qsizetype row = 0; row < grid.dataRowCount(); ++row) {
        if (grid.cell(row, column).toString() == value)
            return row;
    }
    // No match gives -1, which is not a valid row, so a caller checks it before reading cells.
    return -1;
}

// The codes in data row order. Rows without a supplier count as well: the summary ends in a blank
// row, the TOTAL row and the "%" row, so its list ends in three empty strings.
QStringList supplierCodes(GridView& grid)
{
    QStringList codes;
    const int column = grid.columns().indexOf(QStringLiteral("Fornec"));
    for (qsizetype row = 0; row < grid.dataRowCount(); ++row)
        codes << grid.cell(row, column).toString();
    return codes;
}

// The sheet's column widths as a workbook reader gives them.
QString columnWidths(const QString& path)
{
    // The path goes in as an argument of its own, so it needs no quoting inside the script. The
    // result is the printed list of (column, width) pairs, sorted so that two workbooks can be
    // compared as plain text. The .xls reader fills colinfo_map only with formatting_info=True.
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys\n"
                        "p=sys.argv[1]\n"
                        "if p.endswith('.xls'):\n"
                        " import xlrd\n"
                        " s=xlrd.open_workbook(p,formatting_info=True).sheet_by_index(0)\n"
                        " print(sorted((c,i.width) for c,i in s.colinfo_map.items()))\n"
                        "else:\n"
                        " import openpyxl\n"
                        " s=openpyxl.load_workbook(p).active\n"
                        " print(sorted((k,d.width) for k,d in s.column_dimensions.items()))"),
         path});
    // After 30 seconds a fixed text takes the place of the list. It has no comma, so a caller that
    // takes the second comma-separated part and turns it into a number gets 0.
    if (!python.waitForFinished(30000))
        return QStringLiteral("reader failed");
    // Standard error is appended so that a Python traceback appears in the message of a failed
    // comparison.
    return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError());
}

// Group header texts in the model's group order, which the tests compare as a whole list so that a
// misplaced group fails too.
QStringList groupTexts(const GridModel& model)
{
    QStringList texts;
    for (int g = 0; g < model.groupCount(); ++g)
        texts << model.groupText(g);
    return texts;
}

} // namespace

// Each test opens its own window on the fixture database, picks summary or detail, clicks the
// button through consult() and then inspects the grid, the buttons and any message. Tests that
// only read share m_fixture; those that add rows or rename tables work on a fixtureCopy(), so the
// order of the tests does not matter.
class TestReportRuns : public QObject
{
    Q_OBJECT

private:
    // Holds the fixture, its copies and the exported workbooks; QTemporaryDir deletes the
    // directory with the test object.
    QTemporaryDir m_dir;
    QString m_fixture;
    int m_copies = 0;

    // A copy of the fixture that a test may change.
    QString fixtureCopy(const QByteArray& change = {})
    {
        // The counter gives each copy a new name, copy1.sqlite, copy2.sqlite and so on. This
        // matters because QFile::copy does not overwrite an existing file.
        const QString path = m_dir.filePath(QStringLiteral("copy%1.sqlite").arg(++m_copies));
        QFile::copy(m_fixture, path);
        if (!change.isEmpty())
            EmbeddedDatabase::runScript(path, change);
        return path;
    }

    // The form is built on the database, so it is declared after it: members are destroyed in
    // reverse order, and the form goes first. Returning a Window by value is fine because only the
    // pointers would move, not the form or the database.
    struct Window
    {
        std::unique_ptr<BaseDados> bd;
        std::unique_ptr<frmIdadeSaldosFor> w;
        const frmIdadeSaldosForUi& ui() const { return w->ui(); }
    };

    Window openWindow(const QString& path)
    {
        Window win;
        win.bd = TestFixture::open(path);
        win.w = std::make_unique<frmIdadeSaldosFor>(*win.bd);
        win.w->Form_Load();
        win.w->showNormal();
        // Wide enough for either grid as a run sizes it (the grid keeps
        // within the window).
        win.w->resize(1440, 640);
        // Set after Form_Load so that it has the last word over anything the load puts there. The
        // expected bucket amounts hold for this date only; with today's date the same documents
        // would fall into other buckets.
        win.ui().DTPicker1->setDate(TestFixture::referenceDate());
        return win;
    }

    // Clicks "&Consultar"; the message box it shows, if any, is recorded and closed.
    static MessageSeen consult(Window& win, bool detalhe)
    {
        // Index 0 is the summary and index 1 the detail.
        win.ui().Option1[detalhe ? 1 : 0]->setChecked(true);
        MessageSeen seen;
        // The handler has to be in place before the click: a modal box runs its own event loop
        // inside mouseClick, which would not return until something closed the box. If no box
        // appears, seen keeps its empty text, and that is how the callers check for a run without
        // messages.
        ModalHandler handler(recordAndAccept(seen));
        QTest::mouseClick(win.ui().btCarga, Qt::LeftButton);
        return seen;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The expected number texts, such as "1,032.30", need this locale. It comes from the
        // LC_ALL that main() sets; a failure here stops the whole run instead of giving many
        // confusing mismatches.
        QCOMPARE(QLocale::system().name(), QStringLiteral("en_US"));
        m_fixture = TestFixture::create(m_dir.path());
    }

    void summaryShowsFifteenColumns()
    {
        Window win = openWindow(m_fixture);
        const MessageSeen seen = consult(win, false);
        QCOMPARE(seen.text, QString());
        GridView& grid = *win.ui().Grelha;
        QVERIFY(!grid.isHidden());
        QVERIFY(win.ui().btExcel->isEnabled());
        // isHidden() tells whether the button itself was hidden, whatever the state of its
        // parents. The summary has no groups to fold, so the button is of no use there.
        QVERIFY(win.ui().PushButton1->isHidden());
        QVERIFY(win.w->isEnabled());

        const Layout l = columnsOf(grid);
        QCOMPARE(l.keys, QStringList({"Fornec", "NomeFornec", "Total", "Vencido", "PorVencer"}) +
                             BucketKeys);
        QCOMPARE(l.captions,
                 QStringList({"Fornec.", "Nome Fornecedor", "Total", "Vencido", "Por Vencer"}) +
                     BucketCaptions);
        QCOMPARE(l.widths, QList<double>({800, 3600, 1250, 1250, 1250}) + QList<double>(10, 1150));
        QCOMPARE(l.hidden, QStringList());
        // The columns add up to 800 + 3600 + 3 × 1250 + 10 × 1150 = 19650 twips, and the grid is
        // 500 twips wider than that.
        QCOMPARE(grid.width(), Twips::toPixels(20150));
        QVERIFY(!grid.gridModel().isGrouped());
        // This format has no forced digit before the point and forces two decimals after it, so
        // 0.3 shows as ".30" and zero as ".00", as the cells checked below do.
        QCOMPARE(grid.columns().item("V30").style().format(), QStringLiteral("###,###.#0"));
        // Two lines for a bucket heading, one for the others.
        QCOMPARE(grid.gridModel().headerData(5, Qt::Horizontal).toString(),
                 QStringLiteral("Vencido \n>180 dias"));
        QCOMPARE(grid.gridModel().headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Total"));
        const GridStyle& heading = grid.styles().item("Heading");
        QCOMPARE(heading.alignment(), Qt::AlignCenter);
        QCOMPARE(heading.wordWrap(), std::optional<bool>(true));
        QCOMPARE(grid.gridModel().font().pointSizeF(), 7.0);

        // Codes sort as text, so "10" comes before "2". C01, which the detail lists as a group,
        // has no row in the summary. Fourteen suppliers and the three closing rows make 17 rows.
        QCOMPARE(supplierCodes(grid),
                 QStringList({"1", "10", "2", "3", "A01", "B01", "D01", "E01", "H1", "N01", "Q'1",
                              "S01", "Z1", "Z2", "", "", ""}));
        // The last three rows are the blank one, TOTAL and "%", so TOTAL is at count - 2: with 17
        // rows it is row 15, the blank row is 14 and the percentages are 16.
        const qsizetype total = grid.dataRowCount() - 2;
        QCOMPARE(shown(grid, total, "NomeFornec"), QStringLiteral("TOTAL"));
        QCOMPARE(shown(grid, total, "Total"), QStringLiteral("1,032.30"));
        QCOMPARE(shown(grid, total, "V30"), QStringLiteral("296.30"));
        QCOMPARE(shown(grid, total + 1, "NomeFornec"), QStringLiteral("%"));
        // The percent row relates each amount to the grand total: 100.00 under Total itself, and
        // .10 here, about 1.03 out of 1,032.30.
        QCOMPARE(shown(grid, total + 1, "V180"), QStringLiteral(".10"));
        QCOMPARE(shown(grid, total + 1, "Total"), QStringLiteral("100.00"));
        QCOMPARE(shown(grid, 0, "V30"), QStringLiteral(".30"));
        QCOMPARE(shown(grid, 0, "V180"), QStringLiteral(".00"));
        QCOMPARE(shown(grid, total - 1, "Total"), QString()); // the blank row
    }

    void detailIsGroupedBySupplierWithTotalsLast()
    {
        // "zz1" sorts after "z/TOTAL" as text; the totals still come last.
        Window win = openWindow(fixtureCopy(
            "INSERT INTO Fornec VALUES ('zz1', 'Depois', 'G1');"
            "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc,"
            " DataVenc, VlPENESC, VLTIT, TpCNT) VALUES ('zz1', 1, 2, 'FT', 1, 99,"
            " '2023-07-01 00:00:00', '2024-01-26 00:00:00', 1234.5, 0, 1);"));
        // campo[1] is the upper end of the supplier range; "zzz" lies beyond the added "zz1", so
        // the new supplier is included.
        win.ui().campo[1]->setText(QStringLiteral("zzz"));
        const MessageSeen seen = consult(win, true);
        QCOMPARE(seen.text, QString());
        GridView& grid = *win.ui().Grelha;
        QVERIFY(!grid.isHidden());
        QVERIFY(win.ui().btExcel->isEnabled());
        QVERIFY(!win.ui().PushButton1->isHidden());
        QCOMPARE(win.ui().PushButton1->text(), QStringLiteral("&Colapsar"));

        const Layout l = columnsOf(grid);
        QCOMPARE(l.keys,
                 QStringList({"Terc", "Fornec", "NomeFornec", "IdDoc", "Data", "DataVenc"}) +
                     BucketKeys);
        QCOMPARE(l.captions, QStringList({"Terceiro", "Fornec.", "Nome Fornecedor", "IdDoc",
                                          "Data Doc.", "Data Venc."}) +
                                 BucketCaptions);
        QCOMPARE(l.widths,
                 QList<double>({800, 800, 3600, 1900, 1250, 1250}) + QList<double>(10, 1550));
        // The group header already gives code and name, as in "1/Um", so the columns behind it are
        // hidden. They stay in the layout, because the grid groups by "Terc".
        QCOMPARE(l.hidden, QStringList({"Terc", "Fornec", "NomeFornec"}));
        // Only visible columns count: 1900 + 2 × 1250 + 10 × 1550 = 19900 twips, again with 500
        // added.
        QCOMPARE(grid.width(), Twips::toPixels(20400));
        QCOMPARE(grid.columns().item("Data").style().format(), QStringLiteral("dd-mm-yyyy"));

        const GridModel& model = grid.gridModel();
        QVERIFY(model.isGrouped());
        QCOMPARE(model.groupingKey(), QStringLiteral("Terc"));
        // Code order with the totals moved to the end. A supplier with an empty name still gets
        // its slash, as "N01/" shows.
        QCOMPARE(groupTexts(model),
                 QStringList({"1/Um", "10/Dez", "2/Dois", "3/Três", "A01/Limites", "B01/Sinais",
                              "C01/Soma Zero", "D01/Sem Grupo", "E01/Grupo Vazio", "H1/Metades",
                              "N01/", "Q'1/Aspas", "S01/Estranho", "Z1/Zero A", "Z2/Zero B",
                              "zz1/Depois", "z/TOTAL"}));
        QCOMPARE(model.groupSize(model.groupCount() - 1), qsizetype(1));

        // IdDoc joins document type, series and number, so the row inserted above as 'FT', 1, 99
        // is found below as "FT/1/99".
        const qsizetype a01 = rowOf(grid, "IdDoc", "FT/1/1");
        QVERIFY(a01 >= 0);
        QCOMPARE(shown(grid, a01, "Data"), QStringLiteral("01-07-2023"));
        QCOMPARE(shown(grid, a01, "DataVenc"), QStringLiteral("31-01-2024"));
        QCOMPARE(shown(grid, a01, "NV30"), QStringLiteral("1.00"));
        const qsizetype zz1 = rowOf(grid, "IdDoc", "FT/1/99");
        QCOMPARE(shown(grid, zz1, "V30"), QStringLiteral("1,234.50"));
        // The totals are a single data row in a group of their own. V30 there includes the added
        // 1,234.50: 1,580.80 in all, so 346.30 comes from the fixture's own documents.
        const qsizetype totals = grid.dataRowCount() - 1;
        QCOMPARE(shown(grid, totals, "Terc"), QStringLiteral("z/TOTAL"));
        QCOMPARE(shown(grid, totals, "NV30"), QStringLiteral("602.00"));
        QCOMPARE(shown(grid, totals, "V30"), QStringLiteral("1,580.80"));
        QCOMPARE(shown(grid, totals, "IdDoc"), QString());
    }

    // "&Excel" writes what the grid shows: the heading row, then every group
    // header and its lines, the totals group last.
    void excelButtonWritesTheShownGrid()
    {
        Window win = openWindow(fixtureCopy());
        consult(win, true);
        const GridContent& content = win.ui().Grelha->content();
        const QString path = m_dir.filePath(QStringLiteral("detalhe.xlsx"));
        // Installed before the click, since the file dialog blocks inside it. The handler answers
        // with the path; handled() below proves that the dialog really came up.
        ModalHandler handler([&](QWidget* modal) { FileDialog::choose(modal, path); });
        QTest::mouseClick(win.ui().btExcel, Qt::LeftButton);
        QVERIFY(handler.handled());
        QVERIFY(QFile::exists(path));
        QVERIFY(win.w->isEnabled());

        SKIP_READBACK_ON_WINDOWS();
        QProcess python;
        // The script prints the number of rows first and then the first cell of each row. An empty
        // cell prints as "None", so it still takes a line and the positions counted from the end
        // hold.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import openpyxl,sys\n"
                                     "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                     "print(ws.max_row)\n"
                                     "for r in ws.iter_rows(max_col=1,values_only=True):"
                                     " print(r[0])"),
                      path});
        QVERIFY(python.waitForFinished(30000));
        const QStringList lines =
            QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() > 2, python.readAllStandardError().constData());
        QCOMPARE(lines.at(0).toLongLong(), content.displayRowCount() + 1);
        QCOMPARE(lines.at(1), QStringLiteral("IdDoc"));
        QCOMPARE(lines.at(2), QStringLiteral("1/Um"));
        // The totals header is last but one because its group's only row follows it.
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("z/TOTAL"));
        QVERIFY(win.w->isEnabled());
    }

    // A detail whose groups the rows bring out of the grid's order ("B01-2/"
    // sorts before "B01/" as a text, after it as a code): "&Excel" writes the
    // groups as the grid shows them, in either format, cell for cell the
    // grid's own workbook, and a column the user widened as wide.
    void excelFollowsTheGridsOrderOfGroups_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xlsx") << "ordem.xlsx";
        QTest::newRow("xls") << "ordem.xls";
    }
    void excelFollowsTheGridsOrderOfGroups()
    {
        QFETCH(QString, name);
        Window win = openWindow(fixtureCopy(
            "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES ('B01-2', 'Hífen', 'G1');\n"
            "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc,\n"
            "  DataVenc, VlPENESC, VLTIT, TpCNT) VALUES\n"
            "  ('B01-2', 1, 2, 'FT', 1, 500, '2023-07-01', '2024-01-20', 5.00, 0, 1);\n"));
        consult(win, true);
        // Widened after the run, because a run lays the columns out again and would put IdDoc back
        // to 1900 twips.
        win.ui().Grelha->columns().find(QStringLiteral("IdDoc"))->setWidth(4321);
        const GridContent& content = win.ui().Grelha->content();
        const QString path = m_dir.filePath(name);
        ModalHandler handler([&](QWidget* modal) { FileDialog::choose(modal, path); });
        QTest::mouseClick(win.ui().btExcel, Qt::LeftButton);
        QVERIFY(handler.handled());
        QVERIFY(QFile::exists(path));

        // Headers in display order, the order the workbook must repeat; they are compared with
        // what was written at the end of the test.
        QStringList headers;
        for (qsizetype r = 0; r < content.displayRowCount(); ++r)
            if (content.isGroupHeader(r))
                headers << content.groupHeaderText(r);
        const qsizetype hifen = headers.indexOf(QStringLiteral("B01-2/Hífen"));
        QVERIFY(hifen >= 0);
        QCOMPARE(headers.value(hifen + 1), QStringLiteral("B01/Sinais"));
        QCOMPARE(headers.last(), QStringLiteral("z/TOTAL"));

        SKIP_READBACK_ON_WINDOWS();
        // The reference workbook is written straight from the grid's content, with the same
        // extension so that both files have the same format and go through the same reader.
        const QString grids = m_dir.filePath(QStringLiteral("grelha-") + name);
        SpreadsheetExport::write(content, grids);
        const QStringList want = readBack(grids);
        // Guards the comparison below: two failed or nearly empty readings would also be equal to
        // each other.
        QVERIFY(want.size() > 40);
        QCOMPARE(readBack(path), want);
        QCOMPARE(columnWidths(path), columnWidths(grids));
        // IdDoc, 1,900 twips as the run lays it out, is now about 48 characters
        // wide (.xls in 1/256 of a character).
        const QString first = columnWidths(path).section(u',', 1, 1).remove(u')').trimmed();
        // The text before this is cut from a list such as [('A', 48.1), ...], whose second
        // comma-separated part is the first column's width. In .xls a value of 12288 means 12288 /
        // 256 = 48 characters. The unwidened column would come to about 21, well outside the range
        // checked next.
        const double chars = first.toDouble() / (name.endsWith(u's') ? 256 : 1);
        QVERIFY2(chars > 45 && chars < 50, qPrintable(columnWidths(path)));
        QStringList written;
        for (const QString& line : want) {
            // Bold cells of the first column below the heading row.
            const QString cell = line.section(u'\t', 0, 0);
            // A cell is named "row,column" from zero, so ",0" picks the first column and "0,0" is
            // the heading. The comma is needed: "3,10" ends in a zero but is not in the first
            // column. The third tab-separated field is the text.
            if (line.endsWith(QLatin1String("\tbold")) && cell.endsWith(QLatin1String(",0")) &&
                cell != QLatin1String("0,0"))
                written << line.section(u'\t', 2, 2);
        }
        QCOMPARE(written, headers);
    }

    void layoutFollowsTheOptionOnEveryRun()
    {
        Window win = openWindow(m_fixture);
        GridView& grid = *win.ui().Grelha;
        // Alternating twice covers both changes of layout, so a column, a grouping or a hidden
        // flag left over from the previous run would show up.
        for (bool detalhe : {false, true, false, true}) {
            consult(win, detalhe);
            const Layout l = columnsOf(grid);
            QCOMPARE(l.keys.size(), detalhe ? 16 : 15);
            QCOMPARE(l.keys.contains("Terc"), detalhe);
            QCOMPARE(l.keys.contains("Total"), !detalhe);
            QCOMPARE(grid.gridModel().isGrouped(), detalhe);
            // The detail shows 16 - 3 hidden = 13 columns, and the summary all 15 of its own.
            QCOMPARE(grid.content().visibleColumns().size(), 13 + (detalhe ? 0 : 2));
            QCOMPARE(grid.width(), Twips::toPixels(detalhe ? 20400 : 20150));
            QCOMPARE(win.ui().PushButton1->isHidden(), !detalhe);
            QCOMPARE(grid.dataRowCount(), detalhe ? qsizetype(40) : qsizetype(17));
        }
    }

    // A run sizes the grid to its columns (20150 twips), wider than this
    // window: the grid stops at the window's edges and its scroll bars reach
    // the last column and the last row.
    void gridWiderThanTheWindowScrolls()
    {
        Window win = openWindow(m_fixture);
        // Resized before the run, since it is the run that fits the grid into the window.
        win.w->resize(800, 480);
        consult(win, false);
        GridView& grid = *win.ui().Grelha;
        QVERIFY(Twips::toPixels(20150) > win.w->width());
        // QRect::right() is the last pixel inside the rectangle, so a grid that ends flush with
        // the window has width - 1 here.
        QCOMPARE(grid.geometry().right(), win.w->width() - 1);
        QVERIFY(grid.geometry().bottom() < win.w->height());
        // Lets pending layout and show events run, so that the scroll bars have their final range
        // and visibility.
        QCoreApplication::processEvents();
        QVERIFY(grid.horizontalScrollBar()->isVisible());
        QVERIFY(grid.verticalScrollBar()->isVisible());

        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        const int last = grid.columns().count() - 1;
        const QHeaderView* header = grid.header();
        // Scrolled fully to the right, the end of the last column must meet the viewport's edge
        // exactly: short of it leaves a gap, beyond it cuts the column off.
        QCOMPARE(header->sectionViewportPosition(last) + header->sectionSize(last),
                 grid.viewport()->width());
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        // The summary is not grouped, so a data row number serves directly as the model row. The
        // last one is the "%" row.
        const QModelIndex percentRow = grid.gridModel().index(int(grid.dataRowCount() - 1), last);
        QVERIFY(grid.viewport()->rect().contains(grid.visualRect(percentRow)));
    }

    // A summary after a detail scrolled to its end and right edge opens at
    // its first row and first column; so does the detail after it.
    void newResultStartsAtItsFirstRow()
    {
        Window win = openWindow(m_fixture);
        win.w->resize(800, 480);
        GridView& grid = *win.ui().Grelha;
        // Each pass leaves the grid scrolled to its end, which is the starting state of the next
        // one. The first pass only sets that up.
        for (bool detalhe : {true, false, true}) {
            consult(win, detalhe);
            QCoreApplication::processEvents();
            QCOMPARE(grid.verticalScrollBar()->value(), 0);
            QCOMPARE(grid.horizontalScrollBar()->value(), 0);
            // Without a range to scroll, setValue() would do nothing and the next pass would find
            // 0 for the wrong reason.
            QVERIFY(grid.verticalScrollBar()->maximum() > 0);
            grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
            grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        }
    }

    void expandButtonFoldsAndUnfoldsEveryGroup()
    {
        Window win = openWindow(m_fixture);
        consult(win, true);
        GridView& grid = *win.ui().Grelha;
        QPushButton* button = win.ui().PushButton1;
        // Passes only if every group is in the given state, so a button that folds just some of
        // them fails both ways.
        auto allExpanded = [&grid](bool expanded) {
            for (int g = 0; g < grid.gridModel().groupCount(); ++g) {
                if (grid.isGroupExpanded(g) != expanded)
                    return false;
            }
            return true;
        };
        // A detail opens unfolded with "&Colapsar" on the button: the caption names what the next
        // click will do, not the present state.
        QVERIFY(allExpanded(true));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("&Expandir"));
        QVERIFY(allExpanded(false));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("&Colapsar"));
        QVERIFY(allExpanded(true));

        // A new run keeps the caption.
        QTest::mouseClick(button, Qt::LeftButton);
        consult(win, true);
        QCOMPARE(button->text(), QStringLiteral("&Expandir"));
        QVERIFY(!button->isHidden());
    }

    void noDataShowsTheMessageAndHidesTheGrid_data()
    {
        QTest::addColumn<bool>("detalhe");
        QTest::newRow("summary") << false;
        QTest::newRow("detail") << true;
    }
    void noDataShowsTheMessageAndHidesTheGrid()
    {
        QFETCH(bool, detalhe);
        Window win = openWindow(m_fixture);
        // A run with data comes first, so that there is a visible grid to hide and a result whose
        // fate can be checked.
        consult(win, true);
        // Holding the shared pointer keeps the old recordset alive, so the comparison at the end
        // cannot be met by a new one at the same address.
        const std::shared_ptr<Recordset> previous = win.ui().Grelha->gridModel().dataSource();

        // No supplier code of the fixture lies between "W" and "X99": the list goes from S01 to
        // Z1.
        win.ui().campo[0]->setText(QStringLiteral("W"));
        win.ui().campo[1]->setText(QStringLiteral("X99"));
        const MessageSeen seen = consult(win, detalhe);
        QCOMPARE(seen.title, QStringLiteral("Informação"));
        QCOMPARE(seen.text, QStringLiteral("Não existe informação para as condições solicitadas!"));
        QCOMPARE(seen.icon, QMessageBox::Information);
        QVERIFY(win.ui().Grelha->isHidden());
        QVERIFY(!win.ui().btExcel->isEnabled());
        QVERIFY(win.ui().PushButton1->isHidden());
        QVERIFY(win.w->isEnabled());
        // A null override cursor shows that the busy cursor, if the run set one, was taken back on
        // this early way out as well.
        QVERIFY(!QApplication::overrideCursor());
        // The grid is hidden, yet it keeps the earlier recordset: an empty result does not replace
        // it.
        QCOMPARE(win.ui().Grelha->gridModel().dataSource(), previous);
    }

    void filtersComeFromTheBoxesAndTheGroupTicks()
    {
        Window win = openWindow(m_fixture);
        GridView& groups = *win.ui().GrelhaGrupos;
        QCOMPARE(groups.dataRowCount(), qsizetype(5));
        // Untick G2 (row 1) as the user does.
        GridModel& model = groups.gridModel();
        // The tick is in column 2. indexOfSourceRow() turns the data row into a model index, and
        // the check state role is the one a click on the box uses.
        QVERIFY(model.setData(model.indexOfSourceRow(1, 2), Qt::Unchecked, Qt::CheckStateRole));
        consult(win, false);
        // Compared with the full summary, D01, E01, H1, N01, Z1 and Z2 are gone; the three closing
        // rows remain.
        QCOMPARE(supplierCodes(*win.ui().Grelha),
                 QStringList({"1", "10", "2", "3", "A01", "B01", "Q'1", "S01", "", "", ""}));
        QVERIFY(!WindowTest::todosGrupos(*win.w));

        // Boxes 1 and 2 stand for portfolios 2 and 3, whatever their keys.
        win.ui().Check1[0]->setChecked(false);
        win.ui().Check1[1]->setChecked(true);
        win.ui().Check1[2]->setChecked(true);
        // G2 is ticked again, so that from here on only the portfolio boxes narrow the result.
        model.setData(model.indexOfSourceRow(1, 2), Qt::Checked, Qt::CheckStateRole);
        consult(win, true);
        GridView& grid = *win.ui().Grelha;
        QCOMPARE(groupTexts(grid.gridModel()), QStringList({"F01/Outras Carteiras", "z/TOTAL"}));
        const qsizetype totals = grid.dataRowCount() - 1;
        QCOMPARE(shown(grid, totals, "V90a180"), QStringLiteral("200.00"));
        QCOMPARE(shown(grid, totals, "NV90a180"), QStringLiteral("300.00"));
    }

    void failingQueryLeavesTheWindowAsItWas()
    {
        // Its own copy, because the renamed tables would break every later test on the shared
        // fixture.
        const QString path = fixtureCopy();
        Window win = openWindow(path);
        // A value typed by the test, so that the loop below can tell that a failed run leaves the
        // box alone.
        win.ui().campo[1]->setText(QStringLiteral("Z"));
        consult(win, true);
        GridView& grid = *win.ui().Grelha;
        const std::shared_ptr<Recordset> previous = grid.gridModel().dataSource();
        const int groupsBefore = grid.gridModel().groupCount();
        QVERIFY(!win.ui().PushButton1->isHidden());

        // The table goes away under the open connection.
        EmbeddedDatabase::runScript(path, "ALTER TABLE PENDENTE RENAME TO PENDENTE_ANTIGO;");
        // Both queries must fail in the same way. The summary is the harder case: the grid has to
        // keep the 16 columns of the earlier detail although another layout was asked for.
        for (bool detalhe : {true, false}) {
            const MessageSeen seen = consult(win, detalhe);
            QCOMPARE(seen.icon, QMessageBox::Critical);
            QVERIFY2(seen.text.contains(QLatin1String("PENDENTE"), Qt::CaseInsensitive),
                     qPrintable(seen.text));
            QVERIFY(win.w->isEnabled());
            QVERIFY(!QApplication::overrideCursor());
            QVERIFY(!grid.isHidden());
            QCOMPARE(grid.gridModel().dataSource(), previous);
            QCOMPARE(grid.gridModel().groupCount(), groupsBefore);
            QCOMPARE(columnsOf(grid).keys.size(), 16);
            QVERIFY(win.ui().btExcel->isEnabled());
            QVERIFY(!win.ui().PushButton1->isHidden());
            QCOMPARE(win.ui().campo[1]->text(), QStringLiteral("Z"));
            QCOMPARE(win.ui().DTPicker1->date(), TestFixture::referenceDate());
        }
        // The option stays where the last attempt put it, so it now says summary while the grid
        // still shows the detail.
        QVERIFY(win.ui().Option1[0]->isChecked());

        // The window still works: the lookup reports its own error the same way.
        MessageSeen lookup;
        {
            // The inner block ends the handler's life before lookup is checked. The supplier table
            // is renamed before the click, so the lookup's own query fails.
            ModalHandler handler(recordAndAccept(lookup));
            EmbeddedDatabase::runScript(path, "ALTER TABLE Fornec RENAME TO Fornec_Antigo;");
            QTest::mouseClick(win.ui().btLista[0], Qt::LeftButton);
        }
        QCOMPARE(lookup.icon, QMessageBox::Critical);
        QVERIFY(win.w->isEnabled());
    }
};

// Written out instead of using QTEST_MAIN because the environment has to be set before the
// application object exists.
int main(int argc, char** argv)
{
    // Number formats follow the user's regional settings.
    qputenv("LC_ALL", "en_US.UTF-8");
    // Qt takes the locale from the environment, so LC_ALL must be set by now. The application
    // object must also exist before any window is created.
    QApplication app(argc, argv);
    TestReportRuns test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_reportruns.moc"
