#pragma once

#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridmodel.h"
#include "report/model/ageingrecordsets.h"
#include "report/output/resultgridlayout.h"
#include "samplegridcontent.h"

#include <QDateTime>
#include <memory>

// The report's grid as the report window binds it: the sample's texts stored
// in an in-memory recordset with the result's fields, laid out and dressed by
// the report's own Ageing::setUpResultColumns and Ageing::applyGridLook (the
// detail grouped on "Terc" with the three supplier columns hidden and
// "z/TOTAL" last). `rows` counts the summary's rows (suppliers and the three
// closing rows) or the detail's lines (documents and the totals line; rounded
// down to whole suppliers of 13 documents).
inline std::unique_ptr<GridModel> reportGrid(bool summary, qsizetype rows)
{
    const bool detalhe = !summary;
    const SampleGridContent sample =
        summary ? SampleGridContent::summary(rows - 3)
                : SampleGridContent::detail(qsizetype((rows - 1) / 13), 13);
    auto recordset = std::make_shared<Recordset>();
    for (const GridColumn& column : Ageing::resultGridColumns(detalhe)) {
        const FieldType type = column.type == GridColumnType::Currency ? FieldType::Currency
                               : column.type == GridColumnType::Date   ? FieldType::Date
                                                                       : FieldType::Text;
        recordset->appendField(column.key, type, column.dataWidth);
    }
    recordset->Open();
    const QList<GridColumn> shown = sample.visibleColumns();
    QString groupText;
    for (qsizetype row = 0; row < sample.displayRowCount(); ++row) {
        if (sample.isGroupHeader(row)) {
            groupText = sample.groupHeaderText(row);
            continue;
        }
        const qsizetype r = recordset->appendRow();
        if (detalhe) {
            recordset->setTextAt(r, recordset->requireField(Ageing::Field::Terc), groupText);
            recordset->setTextAt(r, recordset->requireField(Ageing::Field::Fornec),
                                 groupText.section(QLatin1Char('/'), 0, 0));
            recordset->setTextAt(r, recordset->requireField(Ageing::Field::NomeFornec),
                                 groupText.section(QLatin1Char('/'), 1));
        }
        for (int c = 0; c < shown.size(); ++c) {
            const QString text = sample.displayText(row, c);
            if (text.isEmpty())
                continue;
            const int field = recordset->requireField(shown[c].key);
            switch (shown[c].type) {
            case GridColumnType::Currency:
                recordset->setCurrencyAt(
                    r, field,
                    Currency::fromString(QString(text).remove(QLatin1Char(',')))
                        .value_or(Currency()));
                break;
            case GridColumnType::Date:
                recordset->setValueAt(
                    r, field,
                    QDateTime(QDate::fromString(text, QStringLiteral("dd-MM-yyyy")), QTime(0, 0),
                              Qt::UTC));
                break;
            default:
                recordset->setTextAt(r, field, text);
                break;
            }
        }
    }

    auto model = std::make_unique<GridModel>();
    model->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    model->setEditable(false);
    Ageing::applyGridLook(*model, Ageing::ResultGridPoints);
    model->setDataSource(recordset);
    model->columns().reset();
    Ageing::setUpResultColumns(*model, detalhe);
    return model;
}
