/*
 * Turns one ordered column list, for the summary or the detail, into grid columns and groups the
 * detail by supplier key. The list takes its amount columns from the shared bucket tables, so it
 * runs in the same order as the recordset fields. The grouping step reads the last record, so the
 * result has to be the grid's data source before setUpResultColumns is called.
 */
#include "resultgridlayout.h"

#include "ageingbuckets.h"
#include "ageingrecordsets.h"
#include "gridformat.h"
#include "gridmodel.h"
#include "recordset.h"

#include <cmath>

namespace Ageing {

QList<ResultColumn> resultGridColumns(bool detalhe)
{
    QList<ResultColumn> columns;
    if (detalhe)
        columns.append({Field::Terc, QStringLiteral("Terceiro"), GridColumnType::Text, 800, 15, true});
    columns.append(
        {Field::Fornec, QStringLiteral("Fornec."), GridColumnType::Text, 800, 15, detalhe});
    columns.append({Field::NomeFornec, QStringLiteral("Nome Fornecedor"), GridColumnType::Text,
                    3600, 80, detalhe});
    if (!detalhe) {
        for (const DerivedAmount& amount : derivedAmounts())
            columns.append({amount.field, amount.caption.toString(), GridColumnType::Currency,
                            1250, 10, false});
    } else {
        columns.append({Field::IdDoc, QStringLiteral("IdDoc"), GridColumnType::Text, 1900, 30, false});
        columns.append(
            {Field::Data, QStringLiteral("Data Doc."), GridColumnType::Date, 1250, 10, false});
        columns.append(
            {Field::DataVenc, QStringLiteral("Data Venc."), GridColumnType::Date, 1250, 10, false});
    }
    // Visible widths come to 1900 + 2 × 1250 + 10 × 1550 = 19900 in the detail and 800 + 3600 + 3
    // × 1250 + 10 × 1150 = 19650 in the summary, before the grid adjusts any.
    const double bucketWidth = detalhe ? 1550 : 1150;
    for (const AgeingBucket& bucket : buckets())
        columns.append(
            {bucket.field, bucket.caption(), GridColumnType::Currency, bucketWidth, 10, false});
    return columns;
}

int setUpResultColumns(GridModel& grid, bool detalhe)
{
    int visibleWidth = 0;
    for (const ResultColumn& spec : resultGridColumns(detalhe)) {
        GridModelColumn& column = grid.columns().add(spec.key.toString());
        column.setCaption(spec.caption);
        column.setDataType(spec.type);
        column.setWidth(spec.width);
        column.setDataWidth(spec.dataWidth);
        if (spec.type == GridColumnType::Currency)
            column.style().setFormat(GridFormat::AmountPattern);
        else if (spec.type == GridColumnType::Date)
            column.style().setFormat(GridFormat::DatePattern);
        column.setReadOnly(true);
        column.setHidden(spec.hidden);
        // Measured from the column rather than from spec, so the sum follows the width the grid
        // holds; hidden columns add nothing.
        if (!spec.hidden)
            visibleWidth += int(std::lround(column.width()));
    }
    if (detalhe) {
        // The totals line is the detail's last record; its group stays last
        // even when a supplier code such as "zz1" sorts after "z/TOTAL".
        grid.clearGrouping();
        // With no data source or no records there is no totals line to read, and the grouping is
        // set without naming a last group.
        const std::shared_ptr<Recordset>& rs = grid.dataSource();
        if (rs && rs->RecordCount() > 0)
            grid.setLastGroupValue(rs->textAt(rs->RecordCount() - 1, rs->requireField(Field::Terc)));
        grid.setGroupingKey(Field::Terc.toString());
    }
    return visibleWidth;
}

} // namespace Ageing
