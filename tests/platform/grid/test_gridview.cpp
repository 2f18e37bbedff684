/*
 * Drives a grouped, read-only tree grid and a small tick list through real widgets, checking
 * widths, folding, keys, clicks and layout cost. Two builders feed the cases: one binds a
 * report-like result of five documents and a totals row, the other a three-row list with an
 * editable tick column. Widths are set on the model in twips and read back from the header in
 * pixels, so many checks compare the two units. Cases that send input or need real geometry first
 * show the grid and wait until it is exposed. Each case builds its own grid, so they share no
 * state and can run in any order.
 */
#include "gridfixtures.h"
#include "platform/grid/gridformat.h"
#include "platform/grid/griditemdelegate.h"
#include "platform/grid/gridview.h"
#include "platform/units/twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using GridFixtures::DetailRow;

class TestGridView : public QObject
{
    Q_OBJECT

private slots:
    void columnsFollowTheModel();
    void twoLineHeadings();
    void groupsStartExpandedAndFoldAtOnce();
    void spaceTogglesTheTick();
    void clickTogglesTheTick();
    void resultCellsCannotBeChanged();
    void keyboardMovesAndFolds();
    void userResizeUpdatesWidth();
    void amountsShowWhole();
    void keepsWithinItsParent();
    void settingsCostOneRowLayout();
    void screenshot();
};

// Each entry holds the field name and the two heading lines of one amount column. The position
// counts: entry b becomes field and column 6 + b, and a document's bucket number indexes this
// table.
static const char* const Buckets[][3] = {
    {"V180", "Vencido ", ">180 dias"},        {"V90a180", "Vencido ", "91a180 dias"},
    {"V60a90", "Vencido ", "61a90 dias"},     {"V30a60", "Vencido ", "31a60 dias"},
    {"V30", "Vencido ", "<=30 dias"},         {"NV30", "a Vencer ", "até 30 dias"},
    {"NV30a60", "a Vencer ", "31a60 dias"},   {"NV60a90", "a Vencer ", "61a90 dias"},
    {"NV90a180", "a Vencer ", "91a180 dias"}, {"NV180", "a Vencer ", ">180 dias"},
};

// The look of the test's grids: a face and a group colour of its own.
static const QColor GroupColour(240, 228, 200);
// Used both for the grid and for the expected line height in the headings case, so the two must
// keep coming from here.
static QFont gridFont()
{
    return QFont(QStringLiteral("DejaVu Serif"), 8);
}

// A detail result shaped like the report's: supplier columns hidden,
// documents and buckets shown, grouped on Terc with the totals last.
static void setUpDetail(GridView& grid)
{
    // Fields are appended before Open, and rows are added only after it. The append order fixes
    // the indexes used below: 0 to 3 are texts, 4 and 5 dates, 6 to 15 amounts.
    auto rs = std::make_shared<Recordset>();
    for (const char* f : {"Terc", "Fornec", "NomeFornec", "IdDoc"})
        rs->appendField(QString::fromLatin1(f), FieldType::Text);
    rs->appendField(QStringLiteral("Data"), FieldType::Date);
    rs->appendField(QStringLiteral("DataVenc"), FieldType::Date);
    for (const auto& b : Buckets)
        rs->appendField(QString::fromLatin1(b[0]), FieldType::Currency);
    rs->Open();
    // One source document. The bucket says which of the ten amount columns receives the amount;
    // the other nine get zero.
    struct Doc
    {
        const char* code;
        const char* name;
        const char* id;
        int bucket;
        const char* amount;
    };
    // F001 has two documents and the other suppliers one each, so grouping gives four supplier
    // groups plus the totals group. Lower-case codes, a negative amount and four decimals are
    // there to vary the input.
    const Doc docs[] = {
        {"F001", "Papelaria Central, Lda", "FT 2024/118", 4, "1234.5"},
        {"F001", "Papelaria Central, Lda", "NC 2024/7", 5, "-0.5"},
        {"F002", "Transportes Ribeiro", "FT 2024/77", 0, "98765.4321"},
        {"f003", "ferragens do norte", "FT 2024/3", 7, "0.5"},
        {"zz1", "Zulu Importações", "FT 2023/900", 2, "15000"},
    };
    Currency totals[10];
    for (const Doc& d : docs) {
        rs->AddNew();
        // The grouping value joins code and name, as in "F001/Papelaria Central, Lda", so
        // documents of one supplier share a group only if both parts agree.
        rs->setValue(0, QString::fromUtf8(d.code) + "/" + QString::fromUtf8(d.name));
        rs->setValue(1, QString::fromUtf8(d.code));
        rs->setValue(2, QString::fromUtf8(d.name));
        rs->setValue(3, QString::fromUtf8(d.id));
        rs->setValue(4, naiveDateTime(QDate(2024, 3, 5)));
        rs->setValue(5, naiveDateTime(QDate(2024, 4, 4)));
        // Fills the ten amounts with zero first, so that the columns a document does not use hold
        // a zero and not a null.
        for (int b = 0; b < 10; ++b)
            rs->setCurrency(6 + b, Currency());
        // The result is dereferenced without a test, so the amount texts in the table above must
        // parse as currency.
        const Currency amount = *Currency::fromString(QString::fromLatin1(d.amount));
        // For the first document the bucket is 4, so 1234.5 goes to field 10, which is V30, and is
        // also added to totals[4].
        rs->setCurrency(6 + d.bucket, amount);
        totals[d.bucket] += amount;
    }
    // The totals row comes last, as source row 5. The keyboard case relies on that number.
    rs->AddNew();
    rs->setValue(0, QStringLiteral("z/TOTAL"));
    for (int b = 0; b < 10; ++b)
        rs->setCurrency(6 + b, totals[b]);
    rs->MoveFirst();

    GridModel& m = grid.gridModel();
    // A fixed locale keeps the formatted texts and their widths independent of the machine's
    // settings.
    m.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m.columns().reset();
    m.setBackColor(GroupColour);
    m.setFont(gridFont());
    GridStyle& heading = m.styles()["Heading"];
    heading.setAlignment(Qt::AlignCenter);
    heading.setFontName(gridFont().family());
    heading.setFontSize(gridFont().pointSizeF());
    heading.setWordWrap(true);
    GridStyle& group = m.styles()["GroupHeader"];
    group.setFontSize(gridFont().pointSizeF() + 1);
    group.setBackColor(GroupColour);
    group.setBorderColor(GroupColour);
    // Names the group that must close the grid. Compared character by character, "z/TOTAL" would
    // come before "zz1/...", because the slash sorts before the letter z.
    m.setLastGroupValue(QStringLiteral("z/TOTAL"));
    grid.setDataSource(rs);

    auto add = [&](const char* key, const QString& caption, GridColumnType type, double width,
                   bool hidden) {
        // Columns are added in field order, so a column number is also the field number: 3 is
        // IdDoc and 15 is NV180.
        GridModelColumn& c = m.columns().add(QString::fromLatin1(key));
        c.setCaption(caption);
        c.setDataType(type);
        c.setWidth(width);
        if (type == GridColumnType::Currency)
            c.style().setFormat(GridFormat::AmountPattern);
        if (type == GridColumnType::Date)
            c.style().setFormat(GridFormat::DatePattern);
        c.setHidden(hidden);
    };
    add("Terc", "Terceiro", GridColumnType::Text, 800, true);
    add("Fornec", "Fornec.", GridColumnType::Text, 800, true);
    add("NomeFornec", "Nome Fornecedor", GridColumnType::Text, 3600, true);
    add("IdDoc", "IdDoc", GridColumnType::Text, 1900, false);
    add("Data", "Data Doc.", GridColumnType::Date, 1250, false);
    add("DataVenc", "Data Venc.", GridColumnType::Date, 1250, false);
    for (const auto& b : Buckets)
        add(b[0], QString::fromUtf8(b[1]) + "\r\n" + QString::fromUtf8(b[2]),
            GridColumnType::Currency, 1550, false);
    // Grouping is set once the columns exist; the layout-count case measures what this whole
    // sequence costs.
    m.clearGrouping();
    m.setGroupingKey(QStringLiteral("Terc"));
}

// Builds the list with the key column hidden, leaving the name as column 1 and the tick as column
// 2. The ticks start as true, which the toggling cases depend on.
static std::unique_ptr<GridView> groupList()
{
    auto grid = std::make_unique<GridView>();
    grid->setDataSource(GridFixtures::groups({"G1", "G2", "G3"}));
    grid->columns().item("Grupo").setHidden(true);
    grid->columns().item("NomeGrupo").setWidth(2800);
    GridModelColumn& sel = grid->columns().item("Sel");
    sel.setWidth(500);
    sel.setCheckBox(true);
    // A tick can change only when both switches allow it: the column must not be read-only and the
    // model must be editable. The space-key case turns the second one off again.
    sel.setReadOnly(false);
    grid->gridModel().setEditable(true);
    grid->resize(Twips::size(3315, 1425));
    return grid;
}

void TestGridView::columnsFollowTheModel()
{
    GridView grid;
    setUpDetail(grid);
    QHeaderView* h = grid.header();
    QCOMPARE(h->count(), 16);
    for (int c : {0, 1, 2})
        QVERIFY(h->isSectionHidden(c));
    QVERIFY(!h->isSectionHidden(3));
    // At 15 twips to the pixel, 1900 twips is 126.67 pixels, so the section has a rounded size.
    QCOMPARE(h->sectionSize(3), Twips::toPixels(1900));
    QCOMPARE(h->sectionSize(15), Twips::toPixels(1550));
    // The visible columns are 1900 + 2 x 1250 + 10 x 1550 = 19900 twips; with 500 more that makes
    // 20400. The three hidden supplier columns do not count.
    QCOMPARE(grid.visibleColumnsWidth() + 500, 20400.0);
    // The model keeps twips as set, whatever the pixels.
    QCOMPARE(grid.columns().at(3).width(), 1900.0);

    // Hiding and showing again must bring back the old width, so the model's width has to survive
    // while the section is hidden.
    grid.columns().at(3).setHidden(true);
    QVERIFY(h->isSectionHidden(3));
    grid.columns().at(3).setHidden(false);
    QCOMPARE(h->sectionSize(3), Twips::toPixels(1900));
}

void TestGridView::twoLineHeadings()
{
    GridView grid;
    setUpDetail(grid);
    const int twoLines = grid.header()->sizeHint().height();
    // All ten captions must change, since a single heading left with two lines would keep the
    // header's height up.
    for (const auto& b : Buckets)
        grid.columns().item(QString::fromLatin1(b[0])).setCaption(QStringLiteral("Vencido"));
    const int oneLine = grid.header()->sizeHint().height();
    const int lineHeight = QFontMetrics(gridFont()).height();
    // The two heights may differ by one pixel less than a full text line, which leaves room for
    // rounding.
    QVERIFY2(twoLines - oneLine >= lineHeight - 1,
             qPrintable(QStringLiteral("%1 / %2").arg(twoLines).arg(oneLine)));
}

void TestGridView::groupsStartExpandedAndFoldAtOnce()
{
    GridView grid;
    setUpDetail(grid);
    const GridModel& m = grid.gridModel();
    // Four suppliers and the totals line.
    QCOMPARE(m.groupCount(), 5);
    // Checked before the grid is shown, when the expanded state can be asked by group number;
    // after showing, the tree view's own state for each header must agree.
    for (int g = 0; g < m.groupCount(); ++g)
        QVERIFY(grid.isGroupExpanded(g));
    grid.resize(800, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    for (int g = 0; g < m.groupCount(); ++g)
        QVERIFY(grid.isExpanded(m.groupIndex(g)));

    grid.collapseAllGroups();
    for (int g = 0; g < m.groupCount(); ++g)
        QVERIFY(!grid.isGroupExpanded(g));
    // Looks up what lies at the centre of the second header. A document row would have its group
    // as parent, so an index without a parent shows that the rows below the first header have
    // already closed up.
    QVERIFY(!grid.indexAt(grid.visualRect(m.groupIndex(1)).center()).parent().isValid());
    grid.expandAllGroups();
    for (int g = 0; g < m.groupCount(); ++g)
        QVERIFY(grid.isGroupExpanded(g));

    // A new grouping starts expanded again, and stays folded if folded first.
    grid.collapseAllGroups();
    // Sets the same key again, which still counts as a new grouping and drops the folded state.
    grid.gridModel().setGroupingKey(QStringLiteral("Terc"));
    QVERIFY(grid.isGroupExpanded(0));
    grid.collapseAllGroups();
    // Lets any postponed work run. An expansion left waiting from the new grouping must not undo
    // the fold made after it.
    QCoreApplication::processEvents();
    QVERIFY(!grid.isGroupExpanded(0));
}

void TestGridView::spaceTogglesTheTick()
{
    auto grid = groupList();
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    grid->setFocus();
    // Whichever cell of the row is current.
    grid->setCurrentIndex(grid->gridModel().index(1, 1));
    QTest::keyClick(grid.get(), Qt::Key_Space);
    QCOMPARE(grid->cell(1, 2), QVariant(false));
    // The neighbouring row must keep its tick, which shows that only the current row was changed.
    QCOMPARE(grid->cell(0, 2), QVariant(true));
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    QCOMPARE(grid->cell(2, 2), QVariant(false));
    // Going back to row 1 and pressing space a second time takes its value from false to true
    // again.
    QTest::keyClick(grid.get(), Qt::Key_Up);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    QCOMPARE(grid->cell(1, 2), QVariant(true));

    // With the model no longer editable the same key on the same row must leave the value at true.
    grid->gridModel().setEditable(false);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    QCOMPARE(grid->cell(1, 2), QVariant(true));
}

void TestGridView::clickTogglesTheTick()
{
    auto grid = groupList();
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    const QModelIndex tick = grid->gridModel().index(2, 2);
    QStyleOptionViewItem option;
    // The delegate works out the box from this option, so its rectangle must be the cell's own in
    // viewport coordinates. Only then can the centre of the box serve as the click position.
    option.initFrom(grid->viewport());
    option.rect = grid->visualRect(tick);
    option.widget = grid.get();
    const QRect box = GridItemDelegate::tickRect(option, grid.get());
    QVERIFY(option.rect.contains(box));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(grid->cell(2, 2), QVariant(false));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(grid->cell(2, 2), QVariant(true));
    // A click on the name does not tick.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->gridModel().index(2, 1)).center());
    QCOMPARE(grid->cell(2, 2), QVariant(true));
}

void TestGridView::resultCellsCannotBeChanged()
{
    GridView grid;
    setUpDetail(grid);
    grid.resize(800, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Row 0 under the first group header, in the visible IdDoc column. The hidden columns 0 to 2
    // would have no rectangle to click on.
    const QModelIndex doc = grid.gridModel().index(0, 3, grid.gridModel().groupIndex(0));
    const QString before = doc.data().toString();
    const QPoint at = grid.visualRect(doc).center();
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(&grid, "xyz");
    QCOMPARE(doc.data().toString(), before);
    // An open editor would appear as the cell's index widget and would take the focus from the
    // grid, so both are checked besides the text.
    QCOMPARE(grid.indexWidget(doc), nullptr);
    QCOMPARE(QApplication::focusWidget(), &grid);
}

void TestGridView::keyboardMovesAndFolds()
{
    GridView grid;
    setUpDetail(grid);
    grid.resize(800, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const GridModel& m = grid.gridModel();
    grid.setFocus();
    // The header index is moved to column 3 because the first three columns are hidden.
    grid.setCurrentIndex(m.groupIndex(0).siblingAtColumn(3));
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(m.sourceRow(grid.currentIndex()), qsizetype(0)); // first document of F001
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(grid.currentIndex().row(), 0);
    QVERIFY(!grid.currentIndex().parent().isValid());
    // Left on an expanded header folds it, so the next Down skips its two documents and lands on
    // the header in row 1.
    QTest::keyClick(&grid, Qt::Key_Left);
    QVERIFY(!grid.isGroupExpanded(0));
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.currentIndex().row(), 1); // the next group's header
    QVERIFY(!grid.currentIndex().parent().isValid());
    QTest::keyClick(&grid, Qt::Key_Up);
    QTest::keyClick(&grid, Qt::Key_Right);
    QVERIFY(grid.isGroupExpanded(0));
    QTest::keyClick(&grid, Qt::Key_End);
    // Five documents precede the totals in the source, hence row 5.
    QCOMPARE(m.sourceRow(grid.currentIndex()), qsizetype(5)); // the totals line
}

void TestGridView::userResizeUpdatesWidth()
{
    auto grid = groupList();
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    QHeaderView* h = grid->header();
    // The last pixel inside the name column's heading, which is close enough to the border for the
    // header to begin a resize there.
    const int edge = h->sectionViewportPosition(1) + h->sectionSize(1) - 1;
    const QPoint from(edge, h->height() / 2);
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, from);
    // The move is built by hand so that it carries the left button as held down. The header
    // resizes only during such a drag, and QTest::mouseMove takes no button argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(30, 0)),
                     h->viewport()->mapToGlobal(QPointF(from + QPoint(30, 0))), Qt::LeftButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(h->viewport(), &move);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, from + QPoint(30, 0));
    // The dragged width goes back to the model as whole pixels turned into twips, so the
    // comparison starts from the section's size and not from the 30 pixels moved.
    QCOMPARE(grid->columns().item("NomeGrupo").width(), Twips::fromPixels(h->sectionSize(1)));
    QVERIFY(h->sectionSize(1) > Twips::toPixels(2800));
    // The grid's own sizing leaves the twips as set.
    QCOMPARE(grid->columns().item("Sel").width(), 500.0);
}

// Counts the passes over the rows that the tree view makes (a layout of an
// empty or column-less grid costs nothing and is not counted).
class CountingGridView : public GridView
{
public:
    int layouts = 0;
    // Counts and then hands over to the real layout, so the grid behaves as usual while it is
    // measured.
    void doItemsLayout() override
    {
        if (gridModel().rowCount() > 0 && gridModel().columnCount() > 0)
            ++layouts;
        GridView::doItemsLayout();
    }
};

void TestGridView::settingsCostOneRowLayout()
{
    // Setting a result up touches every column several times; were each
    // change laid out at once, every one would cost a pass over every row.
    // What remains: the tree view lays out the bound rows when the column
    // count changes, and the grouped rows once, expanded.
    CountingGridView grid;
    grid.resize(800, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The first run fills an empty grid and the second replaces a result that is already bound and
    // grouped. Both must stay within the same limit.
    for (int run = 0; run < 2; ++run) {
        // Runs the layouts still pending from showing the grid or from the previous run before the
        // counter is reset, so they are not charged to this set-up.
        QCoreApplication::processEvents();
        grid.layouts = 0;
        setUpDetail(grid);
        // The tree view postpones layouts to the event loop; without this call they would be
        // missing from the count.
        QCoreApplication::processEvents();
        QVERIFY2(grid.layouts <= 2, qPrintable(QString::number(grid.layouts)));
        QVERIFY(grid.isExpanded(grid.gridModel().groupIndex(0)));
    }
}

// Two amount columns of 1150 twips: one with 16-digit amounts, one whose
// amounts fit.
static std::shared_ptr<Recordset> amounts(const QList<const char*>& large)
{
    auto rs = std::make_shared<Recordset>();
    rs->appendField(QStringLiteral("Nome"), FieldType::Text);
    rs->appendField(QStringLiteral("Grande"), FieldType::Currency);
    rs->appendField(QStringLiteral("Pequeno"), FieldType::Currency);
    rs->Open();
    for (const char* amount : large) {
        rs->AddNew();
        rs->setValue(0, QStringLiteral("Fornecedor"));
        // A null pointer in the list leaves the field unset, which puts an empty amount among the
        // others.
        if (amount)
            rs->setCurrency(1, *Currency::fromString(QString::fromLatin1(amount)));
        rs->setCurrency(2, *Currency::fromString(QStringLiteral("-2.5")));
    }
    rs->MoveFirst();
    return rs;
}

// An amount column is at least as wide as its widest value in the result, so
// that every amount shows whole; its set width stays as it was set, and it
// is never narrower than that.
void TestGridView::amountsShowWhole()
{
    GridView grid;
    GridModel& m = grid.gridModel();
    m.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m.setFont(QFont(QStringLiteral("Verdana"), 7));
    // Mixes a 16-digit amount, a longer negative one, a fraction without a leading zero and a
    // null. The negative one gives the longest text and so decides the width.
    grid.setDataSource(amounts({"12345678901234.56", "-98765432109876.54", ".5", nullptr}));
    for (const char* key : {"Grande", "Pequeno"}) {
        GridModelColumn& c = m.columns().item(QString::fromLatin1(key));
        c.setWidth(1150);
        c.style().setFormat(GridFormat::AmountPattern);
    }
    grid.resize(900, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // Item text is drawn with this margin on its left and right, so the room for text is the
    // section less twice the margin.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    auto fitsWhole = [&](int column) {
        const QFontMetrics metrics(m.cellFont(column));
        const int room = grid.header()->sectionSize(column) - 2 * margin;
        for (qsizetype row = 0; row < m.dataRowCount(); ++row) {
            const QString text = m.cellText(row, column);
            // Eliding returns the text unchanged only when it fits in the room, so any difference
            // means that a cell would be cut.
            if (metrics.elidedText(text, Qt::ElideRight, room) != text)
                return false;
        }
        return true;
    };
    QCOMPARE(m.cellText(0, 1), QStringLiteral("12,345,678,901,234.56"));
    QCOMPARE(m.cellText(1, 1), QStringLiteral("-98,765,432,109,876.54"));
    QVERIFY(grid.header()->sectionSize(1) > Twips::toPixels(1150));
    QVERIFY(fitsWhole(1));
    QCOMPARE(m.columns().item("Grande").width(), 1150.0);
    // The small amounts fit in 1150 twips, so this column keeps exactly its set width.
    QCOMPARE(grid.header()->sectionSize(2), Twips::toPixels(1150));
    QVERIFY(fitsWhole(2));

    // Set narrower, the column still shows its amounts whole.
    m.columns().item("Grande").setWidth(300);
    QVERIFY(fitsWhole(1));
    QCOMPARE(m.columns().item("Grande").width(), 300.0);
    // A larger type widens it again; the next result's amounts decide anew.
    m.setFont(QFont(QStringLiteral("Verdana"), 10));
    QVERIFY(fitsWhole(1));
    m.columns().item("Grande").setWidth(1150);
    // With only short amounts the minimum falls away and the section returns to the set 1150
    // twips, so the widening must not outlast the result that caused it.
    grid.setDataSource(amounts({"1.5", "-20"}));
    QCOMPARE(grid.header()->sectionSize(1), Twips::toPixels(1150));
}

// A grid sized past its parent's edges stops at them, so that its scroll
// bars are in sight and reach the rest.
void TestGridView::keepsWithinItsParent()
{
    QWidget window;
    window.resize(600, 300);
    GridView grid(&window);
    setUpDetail(grid);
    // 20400 twips is 1360 pixels. In a 600 by 300 parent, starting at 10 and 40, the room left is
    // 590 by 260.
    grid.setGeometry(10, 40, Twips::toPixels(20400), 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(grid.geometry(), QRect(10, 40, 590, 260));
    QVERIFY(grid.horizontalScrollBar()->isVisible());
    grid.resize(200, 100); // a size that fits is kept
    QCOMPARE(grid.size(), QSize(200, 100));
    grid.move(500, 250); // moved near the edge, it shrinks to the room left
    // From 500 and 250 there remain 100 by 50 pixels, less than the 200 by 100 set before.
    QCOMPARE(grid.size(), QSize(100, 50));
}

// Set TOVALUNE_GRID_SCREENSHOT to a file name to keep a picture of a
// grouped result grid.
void TestGridView::screenshot()
{
    const QString path = qEnvironmentVariable("TOVALUNE_GRID_SCREENSHOT");
    if (path.isEmpty())
        QSKIP("TOVALUNE_GRID_SCREENSHOT not set");
    GridView grid;
    setUpDetail(grid);
    // Wide enough for the visible columns and 500 twips more. The grid has no parent here whose
    // edges could cut it.
    grid.resize(Twips::toPixels(20400), 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentIndex(grid.gridModel().groupIndex(1).siblingAtColumn(3));
    QVERIFY(grid.grab().save(path));
}

// Creates the QApplication that the widgets need and then runs the slots.
QTEST_MAIN(TestGridView)
#include "test_gridview.moc"
