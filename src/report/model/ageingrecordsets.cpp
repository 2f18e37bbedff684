#include "report/model/ageingrecordsets.h"

#include "platform/dataaccess/apperror.h"
#include "report/model/ageingbuckets.h"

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

void appendBucketFields(Recordset& rs)
{
    for (const AgeingBucket& b : buckets())
        rs.appendField(b.field.toString(), FieldType::Currency);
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

} // namespace Ageing
