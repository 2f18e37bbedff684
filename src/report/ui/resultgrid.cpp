// Set-up of the result grid Grelha: its appearance and the column layouts
// of the summary and the detail.

#include "frmidadesaldosfor.h"

#include "ageingbuckets.h"
#include "ageingrecordsets.h"
#include "gridformat.h"
#include "gridview.h"
#include "twips.h"

#include <QRadioButton>
#include <cmath>

namespace {

// The light blue of the headings and group headers, RGB(213, 222, 242).
QColor groupHeaderColour()
{
    return frmIdadeSaldosForUi::backgroundColour();
}

struct ColumnSpec
{
    QStringView key;
    QString caption;
    GridColumnType type;
    double width;
    int dataWidth;
};

QString formatFor(GridColumnType type)
{
    switch (type) {
    case GridColumnType::Currency:
        return GridFormat::AmountPattern;
    case GridColumnType::Date:
        return GridFormat::DatePattern;
    default:
        return {};
    }
}

} // namespace

// Adds one column by key and returns its width as the grid reports it back,
// rounded to whole twips.
static int addColumn(GridView& grid, const ColumnSpec& spec, bool hidden)
{
    GridModelColumn& column = grid.columns().add(spec.key.toString());
    column.setCaption(spec.caption);
    column.setDataType(spec.type);
    column.setWidth(spec.width);
    column.setDataWidth(spec.dataWidth);
    const QString format = formatFor(spec.type);
    if (!format.isEmpty())
        column.style().setFormat(format);
    column.setReadOnly(true);
    column.setHidden(hidden);
    return int(std::lround(column.width()));
}

void frmIdadeSaldosFor::Act_Lista()
{
    GridView& grid = *m_ui.Grelha;
    GridModel& model = grid.gridModel();
    model.columns().reset();
    model.setBackColor(frmIdadeSaldosForUi::backgroundColour());
    model.setEditable(false);

    QFont cells(QStringLiteral("Verdana"));
    cells.setPointSizeF(7);
    model.setFont(cells);

    GridStyle& heading = model.styles().item(QLatin1String(GridStyleCollection::Heading));
    heading.setAlignment(Qt::AlignCenter);
    heading.setFontName(QStringLiteral("Verdana"));
    heading.setFontSize(7);
    heading.setWordWrap(true);

    GridStyle& groupHeader = model.styles().item(QLatin1String(GridStyleCollection::GroupHeader));
    groupHeader.setFontSize(8);
    groupHeader.setBackColor(groupHeaderColour());
    groupHeader.setBorderColor(groupHeaderColour());
}

void frmIdadeSaldosFor::Act_Lista_Campos()
{
    GridView& grid = *m_ui.Grelha;
    const bool resumo = m_ui.Option1[0]->isChecked();
    const bool detalhe = m_ui.Option1[1]->isChecked();
    int w = 0;

    if (detalhe)
        addColumn(grid,
                  {Ageing::Field::Terc, QStringLiteral("Terceiro"), GridColumnType::Text, 800, 15},
                  true);
    const ColumnSpec supplierColumns[] = {
        {Ageing::Field::Fornec, QStringLiteral("Fornec."), GridColumnType::Text, 800, 15},
        {Ageing::Field::NomeFornec, QStringLiteral("Nome Fornecedor"), GridColumnType::Text, 3600,
         80},
    };
    for (const ColumnSpec& spec : supplierColumns) {
        const int width = addColumn(grid, spec, detalhe);
        if (!detalhe)
            w += width;
    }

    if (resumo) {
        for (const Ageing::DerivedAmount& amount : Ageing::derivedAmounts())
            w += addColumn(
                grid, {amount.field, amount.caption.toString(), GridColumnType::Currency, 1250, 10},
                false);
    } else {
        const ColumnSpec documentColumns[] = {
            {Ageing::Field::IdDoc, QStringLiteral("IdDoc"), GridColumnType::Text, 1900, 30},
            {Ageing::Field::Data, QStringLiteral("Data Doc."), GridColumnType::Date, 1250, 10},
            {Ageing::Field::DataVenc, QStringLiteral("Data Venc."), GridColumnType::Date, 1250, 10},
        };
        for (const ColumnSpec& spec : documentColumns)
            w += addColumn(grid, spec, false);
    }

    const double bucketWidth = resumo ? 1150 : 1550;
    for (const Ageing::AgeingBucket& bucket : Ageing::buckets())
        w += addColumn(grid,
                       {bucket.field, bucket.caption(), GridColumnType::Currency, bucketWidth, 10},
                       false);

    GridModel& model = grid.gridModel();
    if (detalhe) {
        // The totals line forms the last group whatever the supplier codes: a
        // code such as "zz1" sorts after "z/TOTAL" as text.
        // The detail's totals line is its last record.
        model.clearGrouping();
        const std::shared_ptr<Recordset>& rs = model.dataSource();
        if (rs && rs->RecordCount() > 0)
            model.setLastGroupValue(
                rs->textAt(rs->RecordCount() - 1, rs->requireField(Ageing::Field::Terc)));
        model.setGroupingKey(Ageing::Field::Terc.toString());
    }

    grid.resize(Twips::toPixels(double(w + 500)), grid.height());
}
