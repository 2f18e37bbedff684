#pragma once

#include "platform/dataaccess/recordset.h"

#include <QStringList>
#include <memory>

// Small recordsets shaped like the ones the report binds to its grids.
namespace GridFixtures {

struct DetailRow
{
    QString terc;
    QString idDoc;
    QDate date;
    const char* amount; // four-decimal text, or nullptr for null
};

// Terc, IdDoc, Data and one bucket amount.
inline std::shared_ptr<Recordset> detail(const QList<DetailRow>& rows)
{
    auto rs = std::make_shared<Recordset>();
    rs->appendField(QStringLiteral("Terc"), FieldType::Text, 100);
    rs->appendField(QStringLiteral("IdDoc"), FieldType::Text, 80);
    rs->appendField(QStringLiteral("Data"), FieldType::Date);
    rs->appendField(QStringLiteral("V30"), FieldType::Currency);
    rs->Open();
    for (const DetailRow& r : rows) {
        rs->AddNew();
        rs->setValue(0, r.terc);
        rs->setValue(1, r.idDoc);
        if (r.date.isValid())
            rs->setValue(2, naiveDateTime(r.date));
        if (r.amount)
            rs->setCurrency(3, *Currency::fromString(QString::fromLatin1(r.amount)));
    }
    rs->MoveFirst();
    return rs;
}

// The company-group list: Grupo, NomeGrupo, Sel (every row ticked).
inline std::shared_ptr<Recordset> groups(const QStringList& codes)
{
    auto rs = std::make_shared<Recordset>();
    rs->appendField(QStringLiteral("Grupo"), FieldType::Text, 3);
    rs->appendField(QStringLiteral("NomeGrupo"), FieldType::Text, 50);
    rs->appendField(QStringLiteral("Sel"), FieldType::Boolean);
    rs->Open();
    for (const QString& code : codes) {
        rs->AddNew();
        rs->setValue(0, code);
        rs->setValue(1, QStringLiteral("Grupo ") + code);
        rs->setValue(2, true);
    }
    rs->MoveFirst();
    return rs;
}

// `rows` rows of Terc (runs of `perGroup` equal values, as a query ordered by
// supplier returns them) and one amount.
inline std::shared_ptr<Recordset> large(qsizetype rows, qsizetype perGroup)
{
    auto rs = std::make_shared<Recordset>();
    rs->appendField(QStringLiteral("Terc"), FieldType::Text, 100);
    rs->appendField(QStringLiteral("V30"), FieldType::Currency);
    rs->Open();
    QString key;
    for (qsizetype r = 0; r < rows; ++r) {
        const qsizetype row = rs->appendRow();
        if (r % perGroup == 0)
            key = QStringLiteral("F%1/Fornecedor %1").arg(r / perGroup, 6, 10, QChar(u'0'));
        rs->setTextAt(row, 0, key);
        rs->setCurrencyAt(row, 1, Currency::fromRaw(r));
    }
    return rs;
}

} // namespace GridFixtures
