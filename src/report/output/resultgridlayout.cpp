/*
 * Lays out the report's result grid and gives the report's grids and their printed page one look.
 * A single column list serves both reports, taking its amount columns from the derived amount and
 * bucket tables, and setUpResultColumns copies that list into a grid model and then sets the
 * detail's grouping. Colours and fonts for screen and paper come from the same two helpers, so a
 * change there reaches both. The grid needs its data source before its columns are set up, because
 * the last group's value is read from the last record.
 */
#include "report/output/resultgridlayout.h"

#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridformat.h"
#include "platform/grid/gridmodel.h"
#include "platform/viewer/gridprintsettings.h"
#include "report/model/ageingbuckets.h"
#include "report/model/ageingrecordsets.h"

#include <cmath>

namespace Ageing {

namespace {

// Stays the same whatever size applyGridLook is given, so group headers match on screen and on
// paper.
constexpr double GroupHeaderPoints = 8;

QFont verdana(double points)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(points);
    return font;
}

// A column with the format its type takes in the result grid.
GridColumn column(QStringView key, const QString& caption, GridColumnType type, double width,
                  int dataWidth, bool hidden = false)
{
    // Text columns keep an empty format, which setUpResultColumns takes as nothing to set.
    QString format;
    if (type == GridColumnType::Currency)
        format = GridFormat::AmountPattern;
    else if (type == GridColumnType::Date)
        format = GridFormat::DatePattern;
    return GridColumn{key.toString(), caption, type, width, dataWidth, format, hidden};
}

} // namespace

QColor reportColour()
{
    return QColor(213, 222, 242);
}

void applyGridLook(GridModel& grid, double points)
{
    grid.setBackColor(reportColour());
    grid.setFont(verdana(points));

    GridStyle& heading = grid.styles().item(QLatin1String(GridStyleCollection::Heading));
    heading.setAlignment(Qt::AlignCenter);
    heading.setFontName(QStringLiteral("Verdana"));
    heading.setFontSize(points);
    heading.setWordWrap(true);

    GridStyle& groupHeader = grid.styles().item(QLatin1String(GridStyleCollection::GroupHeader));
    groupHeader.setFontSize(GroupHeaderPoints);
    groupHeader.setBackColor(reportColour());
    groupHeader.setBorderColor(reportColour());
}

void applyPrintLook(GridPrintSettings& settings)
{
    settings.cellFont = verdana(ResultGridPoints);
    settings.headingFont = verdana(ResultGridPoints);
    settings.groupHeaderFont = verdana(GroupHeaderPoints);
    settings.headingBackground = reportColour();
    settings.groupHeaderBackground = reportColour();
}

QList<GridColumn> resultGridColumns(bool detalhe)
{
    QList<GridColumn> columns;
    // Terc exists in the detail alone, where the grid is grouped on it, so it must be a column
    // even though it is hidden.
    if (detalhe)
        columns.append(
            column(Field::Terc, QStringLiteral("Terceiro"), GridColumnType::Text, 800, 15, true));
    columns.append(
        column(Field::Fornec, QStringLiteral("Fornec."), GridColumnType::Text, 800, 15, detalhe));
    columns.append(column(Field::NomeFornec, QStringLiteral("Nome Fornecedor"),
                          GridColumnType::Text, 3600, 80, detalhe));
    if (!detalhe) {
        for (const DerivedAmount& amount : derivedAmounts())
            columns.append(column(amount.field, amount.caption.toString(), GridColumnType::Currency,
                                  1250, 10));
    } else {
        columns.append(
            column(Field::IdDoc, QStringLiteral("IdDoc"), GridColumnType::Text, 1900, 30));
        columns.append(
            column(Field::Data, QStringLiteral("Data Doc."), GridColumnType::Date, 1250, 10));
        columns.append(
            column(Field::DataVenc, QStringLiteral("Data Venc."), GridColumnType::Date, 1250, 10));
    }
    // The detail lacks the supplier and derived amount columns, which leaves room for wider
    // buckets: its visible widths are 1900 + 2 x 1250 + 10 x 1550 = 19900, against 800 + 3600 + 3
    // x 1250 + 10 x 1150 = 19650 in the summary.
    const double bucketWidth = detalhe ? 1550 : 1150;
    for (const AgeingBucket& bucket : buckets())
        columns.append(
            column(bucket.field, bucket.caption(), GridColumnType::Currency, bucketWidth, 10));
    return columns;
}

int setUpResultColumns(GridModel& grid, bool detalhe)
{
    int visibleWidth = 0;
    for (const GridColumn& spec : resultGridColumns(detalhe)) {
        GridModelColumn& added = grid.columns().add(spec.key);
        added.setCaption(spec.caption);
        added.setDataType(spec.type);
        added.setWidth(spec.width);
        added.setDataWidth(spec.dataWidth);
        if (!spec.format.isEmpty())
            added.style().setFormat(spec.format);
        added.setReadOnly(true);
        added.setHidden(spec.hidden);
        // Each width is rounded before it is added, so two columns of 10.4 count as 20, not 21.
        if (!spec.hidden)
            visibleWidth += int(std::lround(added.width()));
    }
    if (detalhe) {
        // The totals line is the detail's last record; its group stays last
        // even when a supplier code such as "zz1" sorts after "z/TOTAL".
        grid.clearGrouping();
        // Without a data source or records there is no last group to name, and the grouping is
        // still set below.
        const std::shared_ptr<Recordset>& rs = grid.dataSource();
        if (rs && rs->RecordCount() > 0)
            grid.setLastGroupValue(
                rs->textAt(rs->RecordCount() - 1, rs->requireField(Field::Terc)));
        grid.setGroupingKey(Field::Terc.toString());
    }
    return visibleWidth;
}

} // namespace Ageing
