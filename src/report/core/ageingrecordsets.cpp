#include "report/core/ageingrecordsets.h"

#include "platform/dataaccess/apperror.h"
#include "report/core/ageingbuckets.h"
#include "report/core/ageingrows.h"

#include <array>
#include <charconv>
#include <cmath>

namespace Ageing {

namespace {

// Field sizes of the layouts; informative only, values are never cut.
constexpr int CodeSize = 15;
constexpr int NameSize = 80;
constexpr int KeySize = 100;
constexpr int DocumentIdSize = 80;
constexpr int GroupCodeSize = 3;
constexpr int GroupNameSize = 50;

// Query result columns the loops read besides the buckets.
constexpr QStringView QueryTerceiro = u"Terceiro";
constexpr QStringView QueryNome = u"Nome";

void appendBucketFields(Recordset& rs)
{
    for (const AgeingBucket& b : buckets())
        rs.appendField(b.field.toString(), FieldType::Currency);
}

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

Recordset CriarRsResumo()
{
    Recordset rs;
    rs.appendField(Field::Fornec.toString(), FieldType::Text, CodeSize);
    rs.appendField(Field::NomeFornec.toString(), FieldType::Text, NameSize);
    for (const DerivedAmount& d : derivedAmounts())
        rs.appendField(d.field.toString(), FieldType::Currency);
    appendBucketFields(rs);
    rs.Open();
    return rs;
}

Recordset CriarRsDetalhe()
{
    Recordset rs;
    rs.appendField(Field::Terc.toString(), FieldType::Text, KeySize);
    rs.appendField(Field::Fornec.toString(), FieldType::Text, CodeSize);
    rs.appendField(Field::NomeFornec.toString(), FieldType::Text, NameSize);
    rs.appendField(Field::IdDoc.toString(), FieldType::Text, DocumentIdSize);
    rs.appendField(Field::Data.toString(), FieldType::Date);
    rs.appendField(Field::DataVenc.toString(), FieldType::Date);
    appendBucketFields(rs);
    rs.Open();
    return rs;
}

Recordset resultLayout(bool detail)
{
    return detail ? CriarRsDetalhe() : CriarRsResumo();
}

Recordset CriarRsGrupos()
{
    Recordset rs;
    rs.appendField(Field::Grupo.toString(), FieldType::Text, GroupCodeSize);
    rs.appendField(Field::NomeGrupo.toString(), FieldType::Text, GroupNameSize);
    rs.appendField(Field::Sel.toString(), FieldType::Boolean);
    rs.Open();
    return rs;
}

Currency percentOf(Currency amount, Currency total)
{
    if (total.isZero())
        return {};
    const double share = amount.toDouble() / total.toDouble() * 100.0;
    // A share past the amount range (a tiny total of large opposite amounts)
    // cannot be shown as one.
    if (!(std::fabs(share) < 1e15))
        throw Currency::overflowError();
    // Fixed notation rounds the exact binary value to two decimals, an exact
    // half to the even neighbour, independently of the locale.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, share, std::chars_format::fixed, 2);
    const auto value =
        result.ec == std::errc()
            ? Currency::fromString(QString::fromLatin1(buffer, qsizetype(result.ptr - buffer)))
            : std::nullopt;
    if (!value)
        throw Currency::overflowError();
    return *value;
}

void readSummaryQuery(Recordset& query, SummaryRows& rows)
{
    const int qTerceiro = query.requireField(QueryTerceiro);
    const int qNome = query.requireField(QueryNome);
    const std::array<int, BucketCount> qBucket = bucketIndexes(query);
    for (; !query.Eof(); query.MoveNext()) {
        const qsizetype r = query.currentRow();
        const BucketAmounts amounts = readAmounts(query, r, qBucket, qTerceiro);
        const QString code = query.textAt(r, qTerceiro);
        const QString name = query.textAt(r, qNome);
        rows.add(textCell(query, r, qTerceiro, code), textCell(query, r, qNome, name), amounts);
    }
}

void readDetailQuery(Recordset& query, DetailRows& rows)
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
        rows.add(textCell(query, r, qTerceiro, code), textCell(query, r, qNome, name),
                 textCell(query, r, qIdDoc, idDoc), dateCell(query, r, qData, Field::Data),
                 dateCell(query, r, qDataVenc, Field::DataVenc), amounts);
    }
}

Recordset summaryFromQuery(Recordset& query)
{
    Recordset rs = CriarRsResumo();
    RecordsetSink sink(rs);
    SummaryRows rows(sink);
    readSummaryQuery(query, rows);
    rows.finish();
    rs.MoveFirst();
    return rs;
}

Recordset detailFromQuery(Recordset& query)
{
    Recordset rs = CriarRsDetalhe();
    RecordsetSink sink(rs);
    DetailRows rows(sink);
    readDetailQuery(query, rows);
    rows.finish();
    rs.MoveFirst();
    return rs;
}

} // namespace Ageing
