#include "report/core/ageingrecordsets.h"

#include "platform/dataaccess/apperror.h"
#include "report/core/ageingbuckets.h"

#include <array>
#include <charconv>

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

// Copies without a QVariant on the way; a null stays null.
void copyText(const Recordset& query, qsizetype r, int qf, const QString& text, Recordset& rs,
              qsizetype row, int f)
{
    if (!query.isNullAt(r, qf))
        rs.setTextAt(row, f, text);
}

void copyDate(const Recordset& query, qsizetype r, int qf, Recordset& rs, qsizetype row, int f)
{
    if (query.isNullAt(r, qf))
        return;
    const QDateTime date = query.dateAt(r, qf);
    // A value that is no date goes through the field's own conversion, which
    // reports it.
    rs.setValueAt(row, f, date.isValid() ? QVariant(date) : query.valueAt(r, qf));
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
    // Fixed notation rounds the exact binary value to two decimals, an exact
    // half to the even neighbour, independently of the locale.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, share, std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        throw AppError(AppError::InvalidArgument, QStringLiteral("Percentagem fora dos limites."));
    const auto value =
        Currency::fromString(QString::fromLatin1(buffer, qsizetype(result.ptr - buffer)));
    if (!value)
        throw AppError(AppError::InvalidArgument, QStringLiteral("Percentagem fora dos limites."));
    return *value;
}

Recordset summaryFromQuery(Recordset& query)
{
    const int qTerceiro = query.requireField(QueryTerceiro);
    const int qNome = query.requireField(QueryNome);
    const std::array<int, BucketCount> qBucket = bucketIndexes(query);

    Recordset rs = CriarRsResumo();
    const int fFornec = rs.requireField(Field::Fornec);
    const int fNome = rs.requireField(Field::NomeFornec);
    const int fTotal = rs.requireField(Total.field);
    const int fVencido = rs.requireField(Vencido.field);
    const int fPorVencer = rs.requireField(PorVencer.field);
    const std::array<int, BucketCount> fBucket = bucketIndexes(rs);

    Currency runningTotal, runningVencido, runningPorVencer;
    std::array<Currency, BucketCount> runningBucket{};

    for (; !query.Eof(); query.MoveNext()) {
        const qsizetype r = query.currentRow();
        std::array<Currency, BucketCount> amount{};
        Currency sum, vencido, porVencer;
        for (int i = 0; i < BucketCount; ++i) {
            amount[size_t(i)] = query.currencyAt(r, qBucket[size_t(i)]);
            sum += amount[size_t(i)];
            (buckets()[size_t(i)].side == BucketSide::Overdue ? vencido : porVencer) +=
                amount[size_t(i)];
        }
        if (sum.isZero())
            continue;
        const qsizetype row = rs.appendRow();
        rs.setValueAt(row, fFornec, query.valueAt(r, qTerceiro));
        rs.setValueAt(row, fNome, query.valueAt(r, qNome));
        rs.setCurrencyAt(row, fTotal, sum);
        runningTotal += sum;
        rs.setCurrencyAt(row, fVencido, vencido);
        runningVencido += vencido;
        rs.setCurrencyAt(row, fPorVencer, porVencer);
        runningPorVencer += porVencer;
        for (int i = 0; i < BucketCount; ++i) {
            rs.setCurrencyAt(row, fBucket[size_t(i)], amount[size_t(i)]);
            runningBucket[size_t(i)] += amount[size_t(i)];
        }
    }

    rs.appendRow(); // the blank row: every field null

    const qsizetype totalRow = rs.appendRow();
    rs.setTextAt(totalRow, fFornec, QStringLiteral(""));
    rs.setTextAt(totalRow, fNome, QStringLiteral("TOTAL"));
    rs.setCurrencyAt(totalRow, fTotal, runningTotal);
    rs.setCurrencyAt(totalRow, fVencido, runningVencido);
    rs.setCurrencyAt(totalRow, fPorVencer, runningPorVencer);
    for (int i = 0; i < BucketCount; ++i)
        rs.setCurrencyAt(totalRow, fBucket[size_t(i)], runningBucket[size_t(i)]);

    const qsizetype percentRow = rs.appendRow();
    rs.setTextAt(percentRow, fFornec, QStringLiteral(""));
    rs.setTextAt(percentRow, fNome, QStringLiteral("%"));
    rs.setCurrencyAt(percentRow, fTotal, Currency::fromUnits(100));
    rs.setCurrencyAt(percentRow, fVencido, percentOf(runningVencido, runningTotal));
    rs.setCurrencyAt(percentRow, fPorVencer, percentOf(runningPorVencer, runningTotal));
    for (int i = 0; i < BucketCount; ++i)
        rs.setCurrencyAt(percentRow, fBucket[size_t(i)],
                         percentOf(runningBucket[size_t(i)], runningTotal));

    rs.MoveFirst();
    return rs;
}

Recordset detailFromQuery(Recordset& query)
{
    const int qTerceiro = query.requireField(QueryTerceiro);
    const int qNome = query.requireField(QueryNome);
    const int qIdDoc = query.requireField(Field::IdDoc);
    const int qData = query.requireField(Field::Data);
    const int qDataVenc = query.requireField(Field::DataVenc);
    const std::array<int, BucketCount> qBucket = bucketIndexes(query);

    Recordset rs = CriarRsDetalhe();
    const int fTerc = rs.requireField(Field::Terc);
    const int fFornec = rs.requireField(Field::Fornec);
    const int fNome = rs.requireField(Field::NomeFornec);
    const int fIdDoc = rs.requireField(Field::IdDoc);
    const int fData = rs.requireField(Field::Data);
    const int fDataVenc = rs.requireField(Field::DataVenc);
    const std::array<int, BucketCount> fBucket = bucketIndexes(rs);

    std::array<Currency, BucketCount> runningBucket{};

    for (; !query.Eof(); query.MoveNext()) {
        const qsizetype r = query.currentRow();
        std::array<Currency, BucketCount> amount{};
        Currency sum;
        for (int i = 0; i < BucketCount; ++i) {
            amount[size_t(i)] = query.currencyAt(r, qBucket[size_t(i)]);
            sum += amount[size_t(i)];
        }
        if (sum.isZero())
            continue;
        const QString code = query.textAt(r, qTerceiro);
        const QString name = query.textAt(r, qNome);
        const qsizetype row = rs.appendRow();
        rs.setTextAt(row, fTerc, code + u'/' + name);
        copyText(query, r, qTerceiro, code, rs, row, fFornec);
        copyText(query, r, qNome, name, rs, row, fNome);
        copyText(query, r, qIdDoc, query.textAt(r, qIdDoc), rs, row, fIdDoc);
        copyDate(query, r, qData, rs, row, fData);
        copyDate(query, r, qDataVenc, rs, row, fDataVenc);
        for (int i = 0; i < BucketCount; ++i) {
            rs.setCurrencyAt(row, fBucket[size_t(i)], amount[size_t(i)]);
            runningBucket[size_t(i)] += amount[size_t(i)];
        }
    }

    const qsizetype totalRow = rs.appendRow();
    rs.setTextAt(totalRow, fFornec, QStringLiteral("z"));
    rs.setTextAt(totalRow, fNome, QStringLiteral("TOTAL"));
    rs.setTextAt(totalRow, fTerc, rs.textAt(totalRow, fFornec) + u'/' + rs.textAt(totalRow, fNome));
    for (int i = 0; i < BucketCount; ++i)
        rs.setCurrencyAt(totalRow, fBucket[size_t(i)], runningBucket[size_t(i)]);

    rs.MoveFirst();
    return rs;
}

} // namespace Ageing
