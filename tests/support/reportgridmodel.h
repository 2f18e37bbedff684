#pragma once

#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridmodel.h"
#include "samplegridcontent.h"

#include <QDateTime>
#include <memory>

// The report's grid as the report window binds it: the sample's columns and
// texts stored in an in-memory recordset and shown through the grid model; the
// detail grouped on "Terc" with the three supplier columns hidden and
// "z/TOTAL" last. `rows` counts the summary's rows (suppliers and the three
// closing rows) or the detail's lines (documents and the totals line; rounded
// down to whole suppliers of 13 documents).
inline std::unique_ptr<GridModel> reportGrid(bool summary, qsizetype rows)
{
    const SampleGridContent sample =
        summary ? SampleGridContent::summary(rows - 3)
                : SampleGridContent::detail(qsizetype((rows - 1) / 13), 13);
    const QList<GridColumn> columns = sample.visibleColumns();
    auto recordset = std::make_shared<Recordset>();
    if (!summary) {
        recordset->appendField(QStringLiteral("Terc"), FieldType::Text, 100);
        recordset->appendField(QStringLiteral("Fornec"), FieldType::Text, 15);
        recordset->appendField(QStringLiteral("NomeFornec"), FieldType::Text, 80);
    }
    const int firstColumnField = recordset->fieldCount();
    for (const GridColumn& column : columns) {
        const FieldType type = column.type == GridColumnType::Currency ? FieldType::Currency
                               : column.type == GridColumnType::Date   ? FieldType::Date
                                                                       : FieldType::Text;
        recordset->appendField(column.key, type, column.dataWidth);
    }
    recordset->Open();
    QString groupText;
    for (qsizetype row = 0; row < sample.displayRowCount(); ++row) {
        if (sample.isGroupHeader(row)) {
            groupText = sample.groupHeaderText(row);
            continue;
        }
        const qsizetype r = recordset->appendRow();
        if (!summary) {
            recordset->setTextAt(r, 0, groupText);
            recordset->setTextAt(r, 1, groupText.section(QLatin1Char('/'), 0, 0));
            recordset->setTextAt(r, 2, groupText.section(QLatin1Char('/'), 1));
        }
        for (int c = 0; c < columns.size(); ++c) {
            const QString text = sample.displayText(row, c);
            if (text.isEmpty())
                continue;
            const int field = firstColumnField + c;
            switch (columns[c].type) {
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
    model->setDataSource(recordset);
    model->columns().reset();
    if (!summary) {
        for (const char* key : {"Terc", "Fornec", "NomeFornec"})
            model->columns().add(QString::fromLatin1(key)).setHidden(true);
    }
    for (const GridColumn& column : columns) {
        GridModelColumn& c = model->columns().add(column.key);
        c.setCaption(column.caption);
        c.setDataType(column.type);
        c.setWidth(column.width);
        c.setDataWidth(column.dataWidth);
        if (!column.format.isEmpty())
            c.style().setFormat(column.format);
    }
    if (!summary) {
        model->setLastGroupValue(QStringLiteral("z/TOTAL"));
        model->setGroupingKey(QStringLiteral("Terc"));
    }
    return model;
}
