// The report grids' look (Ageing::applyGridLook) as the grid model shows it
// to the view: Verdana cells and headings of the grid's size, headings
// centred and wrapped, group headers in 8 points on the report's light blue.
#include "platform/grid/gridmodel.h"
#include "report/output/resultgridlayout.h"
#include "support/reportgridmodel.h"

#include <QBrush>
#include <QTest>

// Builds a report grid, runs applyGridLook on it and reads the result back through the model roles
// a view would ask for. The steps are done once for each grid's point size, so headings and cells
// must follow the size passed in. Style attributes checked here without a role, wrapping and
// border colour, are read from the named styles instead.
class TestResultGridLook : public QObject
{
    Q_OBJECT

private slots:
    void look_data()
    {
        QTest::addColumn<double>("points");
        QTest::newRow("result grid") << Ageing::ResultGridPoints;
        QTest::newRow("group list") << Ageing::GroupListPoints;
    }

    void look()
    {
        QFETCH(double, points);
        const QColor lightBlue(213, 222, 242);
        const std::unique_ptr<GridModel> grid = reportGrid(false, 2 * 13 + 1);
        Ageing::applyGridLook(*grid, points);
        QCOMPARE(grid->backColor(), lightBlue);

        QCOMPARE(grid->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
        const QFont headingFont = grid->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>();
        QCOMPARE(headingFont.family(), QStringLiteral("Verdana"));
        QCOMPARE(headingFont.pointSizeF(), points);
        QCOMPARE(grid->styles().item("Heading").wordWrap(), std::optional<bool>(true));

        const QModelIndex header = grid->groupIndex(0);
        const QFont groupFont = header.data(Qt::FontRole).value<QFont>();
        // Compared with a fixed 8.0 and not with points: the group header keeps its size in both
        // data rows.
        QCOMPARE(groupFont.pointSizeF(), 8.0);
        QCOMPARE(groupFont.family(), QStringLiteral("Verdana"));
        QCOMPARE(header.data(Qt::BackgroundRole).value<QBrush>().color(), lightBlue);
        QCOMPARE(grid->styles().item("GroupHeader").borderColor(), lightBlue);

        // Cells are children of their group, so the header index is the parent here.
        const QFont cellFont = grid->index(0, 4, header).data(Qt::FontRole).value<QFont>();
        QCOMPARE(cellFont.family(), QStringLiteral("Verdana"));
        QCOMPARE(cellFont.pointSizeF(), points);
    }
};

// QFont needs a GUI application object, which the guiless main would not create.
QTEST_MAIN(TestResultGridLook)
#include "test_resultgridlook.moc"
