/*
 * Exercises GridModel from binding a recordset to reading it back, both as a Qt item model and
 * through the GridContent interface. Binding creates columns from the fields, a grouping key turns
 * the flat rows into sorted headers with child rows, and styles, formats and the locale decide how
 * the cells look. The tests address cells by source row, by index under a header, or by display
 * row, and check that these views agree. Each test builds its own model and recordset, so they
 * share no state and can run in any order. The last two bind a million rows and compare the
 * elapsed time with a simple pass measured in the same run.
 */
#include "gridfixtures.h"
#include "platform/dataaccess/apperror.h"
#include "platform/grid/gridformat.h"
#include "platform/grid/gridmodel.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using GridFixtures::DetailRow;

class TestGridModel : public QObject
{
    Q_OBJECT

private slots:
    void bindingCreatesColumnsPerField();
    void columnsByKey();
    void widthsReadBackAndSum_data();
    void widthsReadBackAndSum();
    void captionsAndFormats();
    void stylesByName();
    void groupOrder_data();
    void groupOrder();
    void groupRowsKeepSourceOrder();
    void resetColumnsDropsGrouping();
    void missingGroupKeyLeavesRowsFlat();
    void onlyTheTickColumnIsEditable();
    void cellsByRowAndColumn();
    void writingTheGroupKeyRegroups();
    void itemModelTester();
    void contentOfGroupedGrid();
    void contentOfFlatGrid();
    void bindingIsLazy();
    void groupingReadsEachKeyOnce();
};

static const QLocale EnUs(QLocale::English, QLocale::UnitedStates);

// The report's two layouts: key, width, hidden.
struct LayoutColumn
{
    const char* key;
    double width;
    bool hidden;
};

// Six rows with five distinct keys. "B/Beta" occurs in rows 0 and 3, "a/alfa" and "A/Alfa" differ
// only by case and stay separate, row 1 has no date and row 4 has a null amount. Many tests use
// these positions directly, so a change in order or values breaks their expectations.
static QList<DetailRow> sampleDetail()
{
    return {
        {"B/Beta", "FT 1", QDate(2024, 3, 5), "1234.5"},
        {"z/TOTAL", "", {}, "1234.5"},
        {"a/alfa", "FT 2", QDate(2024, 1, 9), "0.5"},
        {"B/Beta", "FT 3", QDate(2024, 2, 1), "0"},
        {"zz1/Zulu", "FT 4", QDate(2024, 2, 2), nullptr},
        {"A/Alfa", "FT 5", QDate(2024, 2, 3), "-0.5"},
    };
}

void TestGridModel::bindingCreatesColumnsPerField()
{
    GridModel m;
    m.setDataSource(GridFixtures::detail(sampleDetail()));
    // The model had no columns, so binding makes one for each of the four fields, in field order,
    // with the field name as key and caption and the type taken from the field.
    QCOMPARE(m.columns().count(), 4);
    QCOMPARE(m.columns().at(0).key(), QStringLiteral("Terc"));
    QCOMPARE(m.columns().at(0).caption(), QStringLiteral("Terc"));
    QCOMPARE(m.columns().at(0).dataType(), GridColumnType::Text);
    QCOMPARE(m.columns().at(2).dataType(), GridColumnType::Date);
    QCOMPARE(m.columns().at(3).dataType(), GridColumnType::Currency);
    QCOMPARE(m.columnCount(), 4);
    QCOMPARE(m.rowCount(), 6);
    QCOMPARE(m.dataRowCount(), qsizetype(6));

    // Binding another source keeps the columns the grid has.
    m.setDataSource(GridFixtures::groups({"G1"}));
    // The new source has only three fields, none of them named like the old columns, yet the four
    // columns stay.
    QCOMPARE(m.columns().count(), 4);
    QVERIFY(m.cell(0, 0).isNull()); // no field Terc in this source
}

void TestGridModel::columnsByKey()
{
    GridModel m;
    m.setDataSource(GridFixtures::detail(sampleDetail()));
    // The addresses are compared, so each lookup must return the stored column itself and not a
    // copy. Setters called on the result depend on this.
    QCOMPARE(&m.columns().item("V30"), &m.columns().at(3));
    QCOMPARE(&m.columns()["v30"], &m.columns().at(3)); // keys ignore case, as fields do
    QCOMPARE(m.columns().indexOf("IDDOC"), 1);
    // find() reports a missing key with nullptr, while item() throws.
    QCOMPARE(m.columns().find("Nada"), nullptr);
    try {
        // The line after this is reached only when item() returns without throwing, which is the
        // failure being tested.
        m.columns().item("Nada");
        QFAIL("no error for a missing key");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), int(AppError::ItemNotFound));
    }
    // add() of an existing key gives that column; a new key is appended.
    QCOMPARE(&m.columns().add("Data"), &m.columns().at(2));
    // No field is called "Extra", so the column exists but its cells read as null.
    m.columns().add("Extra");
    QCOMPARE(m.columns().count(), 5);
    QVERIFY(m.cell(0, 4).isNull());

    m.columns().reset();
    QCOMPARE(m.columns().count(), 0);
    QCOMPARE(m.columnCount(), 0);
    // Columns find their field by key and not by position: V30 is now column 0, yet it still reads
    // the fourth field, whose first row is 1234.5.
    m.columns().add("V30").setDataType(GridColumnType::Currency);
    QCOMPARE(m.columns().count(), 1);
    QCOMPARE(m.cell(0, 0).value<Currency>(), *Currency::fromString(u"1234.5"));
}

void TestGridModel::widthsReadBackAndSum_data()
{
    QTest::addColumn<bool>("detailLayout");
    QTest::addColumn<int>("expected");
    // Summary: 800 + 3600 + 3 x 1250 = 8150, plus ten buckets of 1150 = 19650, plus the fixed 500
    // = 20150.
    QTest::newRow("summary") << false << 20150;
    // Detail: the three hidden columns are left out, so 1900 + 2 x 1250 = 4400, plus ten buckets
    // of 1550 = 19900, plus 500 = 20400.
    QTest::newRow("detail") << true << 20400;
}

void TestGridModel::widthsReadBackAndSum()
{
    QFETCH(bool, detailLayout);
    QFETCH(int, expected);

    static const char* const buckets[] = {"V180", "V90a180", "V60a90",  "V30",      "V30a60",
                                          "NV30", "NV30a60", "NV60a90", "NV90a180", "NV180"};
    QList<LayoutColumn> layout;
    if (detailLayout)
        layout = {{"Terc", 800, true},    {"Fornec", 800, true}, {"NomeFornec", 3600, true},
                  {"IdDoc", 1900, false}, {"Data", 1250, false}, {"DataVenc", 1250, false}};
    else
        layout = {{"Fornec", 800, false},
                  {"NomeFornec", 3600, false},
                  {"Total", 1250, false},
                  {"Vencido", 1250, false},
                  {"PorVencer", 1250, false}};
    for (const char* b : buckets)
        layout.append({b, detailLayout ? 1550.0 : 1150.0, false});

    GridModel m;
    // The recordset has no fields, so the layout's columns exist by key alone. Widths and
    // visibility must work without any matching field.
    m.setDataSource(std::make_shared<Recordset>());
    m.columns().reset();
    qint32 total = 0;
    for (const LayoutColumn& l : layout) {
        GridModelColumn& c = m.columns().add(l.key);
        c.setWidth(l.width);
        c.setHidden(l.hidden);
        // Each width is rounded to a whole number before it is added, so the sum is built from
        // integers. Hidden columns take no room.
        if (!l.hidden)
            total += qint32(std::lround(c.width()));
    }
    QCOMPARE(total + 500, expected);

    // The same total is reached through visibleColumns(), which must leave out the hidden columns
    // by itself.
    double visible = 0;
    for (const GridColumn& g : m.visibleColumns())
        visible += g.width;
    QCOMPARE(visible + 500, double(expected));

    // Widths are kept as given, fractions included.
    m.columns().at(0).setWidth(1234.567);
    QCOMPARE(m.columns().at(0).width(), 1234.567);
}

void TestGridModel::captionsAndFormats()
{
    GridModel m;
    m.setLocale(EnUs);
    m.setDataSource(GridFixtures::detail(sampleDetail()));
    GridModelColumn& v30 = m.columns().item("V30");
    // The header shows the line break without its carriage return, while caption() and
    // visibleColumns() return the text exactly as it was set.
    v30.setCaption(QStringLiteral("Vencido \r\n<=30 dias"));
    QCOMPARE(m.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Vencido \n<=30 dias"));
    QCOMPARE(v30.caption(), QStringLiteral("Vencido \r\n<=30 dias"));
    QCOMPARE(m.visibleColumns().at(3).caption, QStringLiteral("Vencido \r\n<=30 dias"));

    // Without a format an amount shows plainly; the column's style formats it.
    QCOMPARE(m.index(0, 3).data().toString(), QStringLiteral("1234.5"));
    // The spy has to exist before the format changes, or the signal would be missed. A style
    // edited through the column must still reach the model, so that views repaint.
    QSignalSpy repaint(&m, &GridModel::appearanceChanged);
    v30.style().setFormat(GridFormat::AmountPattern);
    QVERIFY(repaint.count() > 0);
    QCOMPARE(m.index(0, 3).data().toString(), QStringLiteral("1,234.50"));
    // Rows 2, 3 and 5 hold 0.5, 0 and -0.5. Zero shows as ".00", whereas the null amount in row 4
    // shows no text at all.
    QCOMPARE(m.index(2, 3).data().toString(), QStringLiteral(".50"));
    QCOMPARE(m.index(3, 3).data().toString(), QStringLiteral(".00"));
    QCOMPARE(m.index(5, 3).data().toString(), QStringLiteral("-.50"));
    QCOMPARE(m.index(4, 3).data().toString(), QString()); // null
    QCOMPARE(m.visibleColumns().at(3).format, GridFormat::AmountPattern);
    QCOMPARE(m.index(0, 3).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));

    // The format belongs to one column's style, so the date pattern leaves the amounts alone. Row
    // 1 has no date and stays blank.
    m.columns().item("Data").style().setFormat(GridFormat::DatePattern);
    QCOMPARE(m.index(0, 2).data().toString(), QStringLiteral("05-03-2024"));
    QCOMPARE(m.index(1, 2).data().toString(), QString());

    // Text is formatted when it is asked for, so a new locale shows at once without binding again.
    m.setLocale(QLocale(QLocale::Portuguese, QLocale::Portugal));
    QCOMPARE(m.index(0, 3).data().toString(), QStringLiteral("1\u00A0234,50"));
}

void TestGridModel::stylesByName()
{
    GridModel m;
    // These styles are there on a new model, before any source is bound. The last name repeats the
    // third in lower case to show that lookup ignores case.
    for (const char* name : {"Normal", "Heading", "GroupHeader", "groupheader"})
        QVERIFY2(m.styles().find(QString::fromLatin1(name)), name);
    try {
        m.styles().item("Nenhum");
        QFAIL("no error for a missing style");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), int(AppError::ItemNotFound));
    }

    // A look of the test's own: each style shows through the model's roles.
    const QColor groupColour(240, 228, 200);
    m.setFont(QFont(QStringLiteral("DejaVu Serif"), 9));
    GridStyle& heading = m.styles()["Heading"];
    heading.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    heading.setFontName(QStringLiteral("DejaVu Serif"));
    heading.setFontSize(9);
    heading.setWordWrap(true);
    // Only size and background are set here. The group header takes its font family from the
    // grid's own font, so unset parts of a style fall back to the grid.
    GridStyle& group = m.styles()["GroupHeader"];
    group.setFontSize(11);
    group.setBackColor(groupColour);

    m.setDataSource(GridFixtures::detail(sampleDetail()));
    m.setGroupingKey(QStringLiteral("Terc"));
    QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().pointSizeF(), 9.0);
    const QModelIndex header = m.groupIndex(0);
    const QFont groupFont = header.data(Qt::FontRole).value<QFont>();
    QCOMPARE(groupFont.pointSizeF(), 11.0);
    QCOMPARE(groupFont.family(), QFont(QStringLiteral("DejaVu Serif")).family()); // the grid's face
    QCOMPARE(header.data(Qt::BackgroundRole).value<QBrush>().color(), groupColour);
    // A data row under the header keeps the grid's size 9; the group style applies to the header
    // alone.
    QCOMPARE(m.index(0, 1, header).data(Qt::FontRole).value<QFont>().pointSizeF(), 9.0);
}

void TestGridModel::groupOrder_data()
{
    QTest::addColumn<QStringList>("keys"); // in data-source order
    QTest::addColumn<QString>("pinned");
    QTest::addColumn<QStringList>("expected");

    // The source order is deliberately mixed, with two pairs of keys that differ only by case.
    const QStringList keys = {"B/Beta", "z/TOTAL", "a/alfa", "zz1/Zulu", "A/Alfa", "b/beta"};
    // Case does not decide the order; between equal texts it breaks the tie.
    QTest::newRow("pinned totals last")
        << keys << "z/TOTAL"
        << QStringList{"A/Alfa", "a/alfa", "B/Beta", "b/beta", "zz1/Zulu", "z/TOTAL"};
    // "z/TOTAL" sorts before "zz1/Zulu" because the slash comes before the second "z". Only
    // pinning can bring the totals to the end.
    QTest::newRow("as text without a pinned value")
        << keys << "" << QStringList{"A/Alfa", "a/alfa", "B/Beta", "b/beta", "z/TOTAL", "zz1/Zulu"};
    QTest::newRow("pinned value absent")
        << QStringList{"c", "A"} << "z/TOTAL" << QStringList{"A", "c"};
    // "Z/TOTAL" differs from the pinned value by case, so it is sorted as an ordinary key and only
    // the exact match goes last.
    QTest::newRow("pinning is exact") << QStringList{"Z/TOTAL", "zz1", "z/TOTAL"} << "z/TOTAL"
                                      << QStringList{"Z/TOTAL", "zz1", "z/TOTAL"};
    QTest::newRow("empty and null key form one group")
        << QStringList{"x", "", QString()} << "" << QStringList{"", "x"};
}

void TestGridModel::groupOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, pinned);
    QFETCH(QStringList, expected);

    QList<DetailRow> rows;
    // Only the key varies between rows; the other fields are fillers that have no part in the
    // order.
    for (const QString& k : keys)
        rows.append({k, "d", {}, "1"});
    GridModel m;
    m.setLastGroupValue(pinned);
    m.setDataSource(GridFixtures::detail(rows));
    m.setGroupingKey(QStringLiteral("Terc"));
    QVERIFY(m.isGrouped());

    QStringList shown;
    for (int g = 0; g < m.groupCount(); ++g) {
        // The header text can be read by group number or through the header's index, and both must
        // give the same string.
        shown << m.groupText(g);
        QCOMPARE(m.groupIndex(g).data().toString(), m.groupText(g));
    }
    QCOMPARE(shown, expected);
}

void TestGridModel::groupRowsKeepSourceOrder()
{
    GridModel m;
    m.setLastGroupValue(QStringLiteral("z/TOTAL"));
    m.setDataSource(GridFixtures::detail(sampleDetail()));
    m.setGroupingKey(QStringLiteral("Terc"));
    // "B/Beta" holds rows 0 and 3, which are not next to each other.
    const int beta = 2;
    QCOMPARE(m.groupText(beta), QStringLiteral("B/Beta"));
    QCOMPARE(m.groupSize(beta), qsizetype(2));
    const QModelIndex header = m.groupIndex(beta);
    QCOMPARE(m.rowCount(header), 2);
    // Row numbers under a header count inside the group: child 0 is source row 0 and child 1 is
    // source row 3. Rows within a group keep the order of the source.
    QCOMPARE(m.index(0, 1, header).data().toString(), QStringLiteral("FT 1"));
    QCOMPARE(m.index(1, 1, header).data().toString(), QStringLiteral("FT 3"));
    QCOMPARE(m.sourceRow(m.index(1, 1, header)), qsizetype(3));
    // A header stands for no single record, so its source row is -1. Callers must check for this
    // before using the result as a row number.
    QCOMPARE(m.sourceRow(header), qsizetype(-1));
    // indexOfSourceRow() is the inverse of sourceRow(): source row 3 leads back to child 1 of the
    // same header.
    QCOMPARE(m.indexOfSourceRow(3, 2), m.index(1, 2, header));
    QVERIFY(header.data(GridModel::GroupHeaderRole).toBool());
    QVERIFY(!m.index(0, 1, header).data(GridModel::GroupHeaderRole).toBool());
}

void TestGridModel::resetColumnsDropsGrouping()
{
    GridModel m;
    m.setDataSource(GridFixtures::detail(sampleDetail()));
    m.setGroupingKey(QStringLiteral("Terc"));
    // While grouped, the top level holds only the headers, one for each of the five distinct keys.
    QCOMPARE(m.rowCount(), 5);
    m.columns().reset();
    // reset() also clears the grouping key. Otherwise adding columns for another layout would
    // bring the old groups back.
    QVERIFY(!m.isGrouped());
    QVERIFY(m.groupingKey().isEmpty());
    m.columns().add("IdDoc");
    QCOMPARE(m.rowCount(), 6);
    QCOMPARE(m.groupCount(), 0);
}

void TestGridModel::missingGroupKeyLeavesRowsFlat()
{
    GridModel m;
    m.setDataSource(GridFixtures::detail(sampleDetail()));
    m.setGroupingKey(QStringLiteral("Terc"));
    // A source without the key field (a summary after a detail) is not grouped.
    m.setDataSource(GridFixtures::groups({"G1", "G2"}));
    // The key was set while "Terc" existed. Binding a source that lacks it must fall back to plain
    // rows without an error.
    QVERIFY(!m.isGrouped());
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.displayRowCount(), qsizetype(2));
}

void TestGridModel::onlyTheTickColumnIsEditable()
{
    GridModel m;
    m.setDataSource(GridFixtures::groups({"G1", "G2"}));
    GridModelColumn& sel = m.columns().item("Sel");
    // A tick can be changed only when three settings agree: the column is a check box, the column
    // is not read-only, and the grid is editable. The test turns these on and off in steps.
    sel.setCheckBox(true);
    sel.setReadOnly(false);
    m.columns().item("Grupo").setHidden(true);

    // This one index is used to the end of the test, since changing the edit settings leaves rows
    // and columns where they are.
    const QModelIndex tick = m.index(1, 2);
    QVERIFY(!(tick.flags() & Qt::ItemIsUserCheckable)); // the grid does not allow editing yet
    // A refused edit returns false and leaves the stored value as it was.
    QVERIFY(!m.setData(tick, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(m.cell(1, 2), QVariant(true));

    m.setEditable(true);
    QVERIFY(tick.flags() & Qt::ItemIsUserCheckable);
    QCOMPARE(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(tick.data(Qt::DisplayRole), QVariant()); // the tick box only, no text
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    QVERIFY(m.setData(tick, Qt::Unchecked, Qt::CheckStateRole));
    // One edit gives exactly one dataChanged, and its first argument is the cell that was edited.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), tick);
    QCOMPARE(m.cell(1, 2), QVariant(false));
    // The edit is written through to the recordset; the model keeps no separate copy that could
    // differ from it.
    QCOMPARE(m.dataSource()->valueAt(1, 2), QVariant(false));

    // Column 0 is hidden and column 1 is plain text. Neither may accept a typed value or a tick,
    // even though the grid itself is now editable.
    for (int c : {0, 1}) {
        const QModelIndex i = m.index(0, c);
        QVERIFY(!(i.flags() & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable)));
        QVERIFY(!m.setData(i, QStringLiteral("X"), Qt::EditRole));
        QVERIFY(!m.setData(i, Qt::Unchecked, Qt::CheckStateRole));
    }
    QCOMPARE(m.cell(0, 1), QVariant(QStringLiteral("Grupo G1")));

    // A read-only tick column is shown but not changed.
    sel.setReadOnly(true);
    // Making the column read-only removes the ability to tick but still reports the state, here
    // unchecked from the edit above.
    QVERIFY(!(tick.flags() & Qt::ItemIsUserCheckable));
    QCOMPARE(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

void TestGridModel::cellsByRowAndColumn()
{
    GridModel m;
    m.setDataSource(GridFixtures::groups({"G1", "O'K", "G3"}));
    m.columns().item("Grupo").setHidden(true);
    QCOMPARE(m.dataRowCount(), qsizetype(3));
    // Column numbers count hidden columns: 0 the code, 2 the tick.
    QCOMPARE(m.cell(1, 0).toString(), QStringLiteral("O'K"));
    QCOMPARE(m.cell(2, 2), QVariant(true));
    // This unticks row 1 and leaves rows 0 and 2 ticked. setCell() works although the grid was
    // never made editable: that setting governs edits made through setData(), not writes by the
    // program.
    for (qsizetype r = 0; r < m.dataRowCount(); ++r)
        m.setCell(r, 2, r != 1);
    QCOMPARE(m.cell(0, 2), QVariant(true));
    QCOMPARE(m.cell(1, 2), QVariant(false));
    QCOMPARE(m.index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // An empty tick cell reads as null.
    m.setCell(2, 2, QVariant());
    QVERIFY(m.cell(2, 2).isNull());
    QCOMPARE(m.cellText(0, 1), QStringLiteral("Grupo G1"));

    // With three rows and three columns the valid numbers are 0 to 2, so these pairs step just
    // past each end of both ranges. Each must throw InvalidArgument.
    for (auto [row, column] : {std::pair<qsizetype, int>{3, 0}, {-1, 0}, {0, 3}, {0, -1}}) {
        try {
            m.cell(row, column);
            QFAIL("no error outside the grid");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::InvalidArgument));
        }
    }
}

void TestGridModel::writingTheGroupKeyRegroups()
{
    GridModel m;
    m.setDataSource(GridFixtures::detail(sampleDetail()));
    m.setGroupingKey(QStringLiteral("Terc"));
    QCOMPARE(m.groupCount(), 5);
    // Writing to the key column moves the row to another group. The group it leaves becomes empty
    // and disappears, so five groups become four.
    m.setCell(4, 0, QStringLiteral("B/Beta")); // zz1's only row joins B/Beta
    QCOMPARE(m.groupCount(), 4);
    // B/Beta now holds source rows 0, 3 and 4.
    QCOMPARE(m.groupSize(2), qsizetype(3));
    QCOMPARE(m.indexOfSourceRow(4).parent(), m.groupIndex(2));
}

void TestGridModel::itemModelTester()
{
    GridModel m;
    // The tester is attached while the model is still empty, so it follows every later change and
    // checks that indexes, parents and signals stay consistent. A violation is reported as a
    // failure of this test.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.setDataSource(GridFixtures::detail(sampleDetail()));
    m.columns().item("Data").style().setFormat(GridFormat::DatePattern);
    m.setGroupingKey(QStringLiteral("Terc"));
    // The pinned value changes while the rows are already grouped, so the headers have to be put
    // in order again under the tester's eyes.
    m.setLastGroupValue(QStringLiteral("z/TOTAL"));
    m.setCell(0, 3, QVariant::fromValue(Currency::fromUnits(5)));
    // Unlike the amount written just before, this changes the group key: row 0 leaves B/Beta and
    // starts a group of its own.
    m.setCell(0, 0, QStringLiteral("Novo"));
    m.columns().add("Extra");
    m.clearGrouping();
    m.setDataSource(GridFixtures::groups({"G1", "G2"}));
    // Binding keeps existing columns, so they must be cleared first for the next binding to create
    // "Sel". Without this, item("Sel") below would throw.
    m.columns().reset();
    m.setDataSource(GridFixtures::groups({"G1", "G2"}));
    m.columns().item("Sel").setCheckBox(true);
    m.columns().item("Sel").setReadOnly(false);
    m.setEditable(true);
    m.setData(m.index(0, 2), Qt::Unchecked, Qt::CheckStateRole);
    // A null source is allowed and leaves a model with no rows.
    m.setDataSource(nullptr);
    QCOMPARE(m.rowCount(), 0);
}

void TestGridModel::contentOfGroupedGrid()
{
    GridModel m;
    m.setLocale(EnUs);
    m.setLastGroupValue(QStringLiteral("z/TOTAL"));
    m.setDataSource(GridFixtures::detail(sampleDetail()));
    // Hiding the key column does not prevent grouping by it. It does shift the numbers used by
    // GridContent, which count visible columns only: 0 is IdDoc, 1 is Data, 2 is V30.
    m.columns().item("Terc").setHidden(true);
    m.columns().item("V30").style().setFormat(GridFormat::AmountPattern);
    m.columns().item("Data").style().setFormat(GridFormat::DatePattern);
    m.setGroupingKey(QStringLiteral("Terc"));
    const GridContent& content = m;

    const QList<GridColumn> columns = content.visibleColumns();
    QCOMPARE(columns.size(), 3);
    QCOMPARE(columns.at(0).key, QStringLiteral("IdDoc"));
    QCOMPARE(columns.at(2).type, GridColumnType::Currency);
    QCOMPARE(content.dataRowCount(), qsizetype(6));
    QCOMPARE(content.displayRowCount(), qsizetype(11)); // 6 rows and 5 headers

    // Display rows run through headers and data in one sequence. The headers land on 0, 2, 4, 7
    // and 9, and the checks further down rely on these positions.
    QStringList shape; // "[header]" or the document of each display row
    for (qsizetype r = 0; r < content.displayRowCount(); ++r)
        shape << (content.isGroupHeader(r) ? "[" + content.groupHeaderText(r) + "]"
                                           : content.displayText(r, 0));
    QCOMPARE(shape, (QStringList{"[A/Alfa]", "FT 5", "[a/alfa]", "FT 2", "[B/Beta]", "FT 1", "FT 3",
                                 "[zz1/Zulu]", "FT 4", "[z/TOTAL]", ""}));

    // Display row 0 is a header, so it has no cell values; display row 1 is data, so it has no
    // header text.
    QVERIFY(content.value(0, 0).isNull());
    QCOMPARE(content.displayText(0, 2), QString());
    QCOMPARE(content.groupHeaderText(1), QString());
    // Display row 1 is document FT 5 with -0.5, and display row 5 is FT 1, the first row under
    // B/Beta.
    QCOMPARE(content.value(1, 2).value<Currency>(), *Currency::fromString(u"-0.5"));
    QCOMPARE(content.displayText(1, 2), QStringLiteral("-.50"));
    QCOMPARE(content.value(5, 1).toDateTime(), naiveDateTime(QDate(2024, 3, 5)));
    QCOMPARE(content.displayText(5, 1), QStringLiteral("05-03-2024"));
    QCOMPARE(content.displayText(5, 2), QStringLiteral("1,234.50"));
    // Display row 8 is FT 4, whose amount is null; display row 10 is the pinned total.
    QVERIFY(content.value(8, 2).isNull());
    QCOMPARE(content.displayText(10, 2), QStringLiteral("1,234.50"));
    QCOMPARE(content.value(10, 0).toString(), QString(""));
}

void TestGridModel::contentOfFlatGrid()
{
    GridModel m;
    m.setDataSource(GridFixtures::groups({"G1", "G2"}));
    const GridContent& content = m;
    // Without grouping the display rows are the source rows, numbered alike from 0.
    QCOMPARE(content.displayRowCount(), qsizetype(2));
    QVERIFY(!content.isGroupHeader(0));
    QCOMPARE(content.value(1, 0).toString(), QStringLiteral("G2"));
    QCOMPARE(content.value(1, 2), QVariant(true));
    QCOMPARE(content.displayText(1, 2), QStringLiteral("Sim"));
    try {
        content.value(2, 0);
        QFAIL("no error past the last row");
    } catch (const AppError&) {
    }
}

// Time of the cheapest possible pass over every row, as a yardstick measured
// in the same run.
static qint64 perRowPassNs(const Recordset& rs)
{
    QElapsedTimer t;
    t.start();
    // The volatile counter keeps the compiler from dropping the loop, which would make the
    // yardstick meaninglessly short.
    volatile qsizetype nulls = 0;
    for (qsizetype r = 0; r < rs.RecordCount(); ++r)
        nulls = nulls + rs.isNullAt(r, 1);
    return t.nsecsElapsed();
}

void TestGridModel::bindingIsLazy()
{
    const auto rs = GridFixtures::large(1'000'000, 100);
    // The pass is timed on the same recordset that is bound next, so the speed of the machine
    // cancels out in the comparison.
    const qint64 pass = perRowPassNs(*rs);

    GridModel m;
    QElapsedTimer t;
    t.start();
    m.setDataSource(rs);
    const qint64 bind = t.nsecsElapsed();
    qInfo("bind 1,000,000 rows: %.3f ms; one pass over the rows: %.3f ms", bind / 1e6, pass / 1e6);
    // Binding does no work per row: far below even one trivial pass.
    QVERIFY2(bind * 4 < pass,
             qPrintable(QStringLiteral("bind %1 ns, pass %2 ns").arg(bind).arg(pass)));
    QCOMPARE(m.rowCount(), 1'000'000);

    // Values are read from the recordset when shown, not copied at bind.
    rs->setCurrencyAt(999'999, 1, Currency::fromUnits(42));
    QCOMPARE(m.index(999'999, 1).data(GridModel::ValueRole).value<Currency>(),
             Currency::fromUnits(42));
}

void TestGridModel::groupingReadsEachKeyOnce()
{
    const auto rs = GridFixtures::large(1'000'000, 100);
    QElapsedTimer t;
    t.start();
    qsizetype chars = 0;
    // Adding up the text lengths makes use of each key that is read, so the reads cannot be
    // optimised away. The sum is checked below for the same reason.
    for (qsizetype r = 0; r < rs->RecordCount(); ++r)
        chars += rs->textAt(r, 0).size();
    const qint64 readKeys = t.nsecsElapsed();
    QVERIFY(chars > 0);

    GridModel m;
    m.setDataSource(rs);
    // Binding is done before the clock restarts, so only the grouping is measured.
    t.restart();
    m.setGroupingKey(QStringLiteral("Terc"));
    const qint64 group = t.nsecsElapsed();
    qInfo("group 1,000,000 rows into 10,000 groups: %.1f ms; reading every key once: %.1f ms",
          group / 1e6, readKeys / 1e6);
    QCOMPARE(m.groupCount(), 10'000);
    // One million data rows plus 10,000 headers, since each run of 100 equal keys forms one group.
    QCOMPARE(m.displayRowCount(), qsizetype(1'010'000));
    // About one read of each key; generous for a loaded machine.
    QVERIFY2(group < 4 * readKeys + 50'000'000,
             qPrintable(QStringLiteral("group %1 ns, keys %2 ns").arg(group).arg(readKeys)));
}

// Fonts and brushes are used here, so the tests need a GUI application object and not just a core
// one.
QTEST_MAIN(TestGridModel)
#include "test_gridmodel.moc"
