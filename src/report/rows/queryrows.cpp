#include "report/rows/queryrows.h"

#include "platform/dataaccess/apperror.h"
#include "report/model/ageingbuckets.h"
#include "report/model/ageingrecordsets.h"
#include "report/model/ageingresult.h"
#include "report/rows/ageingrows.h"

#include <array>

namespace Ageing {

namespace {

// Query result columns the loops read besides the buckets.
constexpr QStringView QueryTerceiro = u"Terceiro";
constexpr QStringView QueryNome = u"Nome";

// Field indexes of the ten buckets, in recordset order, in the given recordset.
std::array<int, BucketCount> bucketIndexes(const Recordset& rs)
{
    std::array<int, BucketCount> indexes{};
    for (int i = 0; i < BucketCount; ++i)
        indexes[size_t(i)] = rs.requireField(buckets()[size_t(i)].field);
    return indexes;
}

// The ten bucket amounts of a query row; an amount that is no number or lies
// past the range is named with its supplier and, in the detail, its document.
BucketAmounts readAmounts(const Recordset& query, qsizetype r,
                          const std::array<int, BucketCount>& qBucket, int qTerceiro,
                          int qIdDoc = -1)
{
    BucketAmounts amounts;
    int i = 0;
    try {
        for (; i < BucketCount; ++i)
            amounts[size_t(i)] = query.currencyAt(r, qBucket[size_t(i)]);
    } catch (const AppError& e) {
        rethrowNamed(e, buckets()[size_t(i)].field,
                     supplierRowName(query.textAt(r, qTerceiro),
                                     qIdDoc < 0 ? QString() : query.textAt(r, qIdDoc),
                                     qIdDoc >= 0));
    }
    return amounts;
}

// A text field of a query row as a cell; text holds the field's text.
ResultCell textCell(const Recordset& query, qsizetype r, int qf, const QString& text)
{
    return query.isNullAt(r, qf) ? ResultCell() : ResultCell::ofText(QAnyStringView(text));
}

// A date field of a query row as a cell. A value that is no date goes
// through the layout's own field conversion, which reports it.
ResultCell dateCell(const Recordset& query, qsizetype r, int qf, QStringView field)
{
    if (query.isNullAt(r, qf))
        return {};
    const QDateTime date = query.dateAt(r, qf);
    if (!date.isValid()) {
        Recordset layout = CriarRsDetalhe();
        layout.setValueAt(layout.appendRow(), layout.requireField(field), query.valueAt(r, qf));
    }
    return ResultCell::ofDate(date.toMSecsSinceEpoch());
}

} // namespace

bool readSummaryQuery(Recordset& query, SummaryRows& rows)
{
    const int qTerceiro = query.requireField(QueryTerceiro);
    const int qNome = query.requireField(QueryNome);
    const std::array<int, BucketCount> qBucket = bucketIndexes(query);
    for (; !query.Eof(); query.MoveNext()) {
        const qsizetype r = query.currentRow();
        const BucketAmounts amounts = readAmounts(query, r, qBucket, qTerceiro);
        const QString code = query.textAt(r, qTerceiro);
        const QString name = query.textAt(r, qNome);
        if (!rows.add(textCell(query, r, qTerceiro, code), textCell(query, r, qNome, name),
                      amounts))
            return false;
    }
    return true;
}

bool readDetailQuery(Recordset& query, DetailRows& rows)
{
    const int qTerceiro = query.requireField(QueryTerceiro);
    const int qNome = query.requireField(QueryNome);
    const int qIdDoc = query.requireField(Field::IdDoc);
    const int qData = query.requireField(Field::Data);
    const int qDataVenc = query.requireField(Field::DataVenc);
    const std::array<int, BucketCount> qBucket = bucketIndexes(query);
    for (; !query.Eof(); query.MoveNext()) {
        const qsizetype r = query.currentRow();
        const BucketAmounts amounts = readAmounts(query, r, qBucket, qTerceiro, qIdDoc);
        const QString code = query.textAt(r, qTerceiro);
        const QString name = query.textAt(r, qNome);
        const QString idDoc = query.textAt(r, qIdDoc);
        if (!rows.add(textCell(query, r, qTerceiro, code), textCell(query, r, qNome, name),
                      textCell(query, r, qIdDoc, idDoc), dateCell(query, r, qData, Field::Data),
                      dateCell(query, r, qDataVenc, Field::DataVenc), amounts))
            return false;
    }
    return true;
}

} // namespace Ageing
