#include "report/core/ageingrecordsets.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "report/core/ageingbuckets.h"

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

// A query row as a message names it: its supplier and, in the detail, its document.
QString rowName(const Recordset& query, qsizetype r, int qTerceiro, int qIdDoc = -1)
{
    QString name =
        QStringLiteral("do fornecedor %1").arg(MessageText::quoted(query.textAt(r, qTerceiro)));
    if (qIdDoc >= 0)
        name += QStringLiteral(", documento %1").arg(MessageText::quoted(query.textAt(r, qIdDoc)));
    return name;
}

// An amount error of the loops again, naming the field and the row it arose in
// ("V30 do fornecedor \"B\"", "Total da linha TOTAL").
[[noreturn]] void rethrowNamed(const AppError& error, QStringView field, const QString& row)
{
    const QString what = field.toString() + u' ' + row;
    if (error.number() == AppError::Overflow)
        throw Currency::overflowError(what);
    if (error.number() == AppError::TypeMismatch)
        throw AppError(error.number(), QStringLiteral("%1 (%2)").arg(error.description(), what));
    throw error;
}

const QString TotalRowName = QStringLiteral("da linha TOTAL");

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
        QStringView field; // the amount being read or added, for an error
        try {
            for (int i = 0; i < BucketCount; ++i) {
                const AgeingBucket& bucket = buckets()[size_t(i)];
                field = bucket.field;
                amount[size_t(i)] = query.currencyAt(r, qBucket[size_t(i)]);
                field = Total.field;
                sum += amount[size_t(i)];
                const bool overdue = bucket.side == BucketSide::Overdue;
                field = overdue ? Vencido.field : PorVencer.field;
                (overdue ? vencido : porVencer) += amount[size_t(i)];
            }
        } catch (const AppError& e) {
            rethrowNamed(e, field, rowName(query, r, qTerceiro));
        }
        if (sum.isZero())
            continue;
        const qsizetype row = rs.appendRow();
        rs.setValueAt(row, fFornec, query.valueAt(r, qTerceiro));
        rs.setValueAt(row, fNome, query.valueAt(r, qNome));
        rs.setCurrencyAt(row, fTotal, sum);
        rs.setCurrencyAt(row, fVencido, vencido);
        rs.setCurrencyAt(row, fPorVencer, porVencer);
        for (int i = 0; i < BucketCount; ++i)
            rs.setCurrencyAt(row, fBucket[size_t(i)], amount[size_t(i)]);
        try {
            field = Total.field;
            runningTotal += sum;
            field = Vencido.field;
            runningVencido += vencido;
            field = PorVencer.field;
            runningPorVencer += porVencer;
            for (int i = 0; i < BucketCount; ++i) {
                field = buckets()[size_t(i)].field;
                runningBucket[size_t(i)] += amount[size_t(i)];
            }
        } catch (const AppError& e) {
            rethrowNamed(e, field, TotalRowName);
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
    QStringView field;
    try {
        field = Vencido.field;
        rs.setCurrencyAt(percentRow, fVencido, percentOf(runningVencido, runningTotal));
        field = PorVencer.field;
        rs.setCurrencyAt(percentRow, fPorVencer, percentOf(runningPorVencer, runningTotal));
        for (int i = 0; i < BucketCount; ++i) {
            field = buckets()[size_t(i)].field;
            rs.setCurrencyAt(percentRow, fBucket[size_t(i)],
                             percentOf(runningBucket[size_t(i)], runningTotal));
        }
    } catch (const AppError& e) {
        rethrowNamed(e, field, QStringLiteral("da linha %"));
    }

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
        QStringView field; // the amount being read or added, for an error
        try {
            for (int i = 0; i < BucketCount; ++i) {
                field = buckets()[size_t(i)].field;
                amount[size_t(i)] = query.currencyAt(r, qBucket[size_t(i)]);
                // The line's own sum only decides whether it is shown.
                field = Total.field;
                sum += amount[size_t(i)];
            }
        } catch (const AppError& e) {
            rethrowNamed(e, field, rowName(query, r, qTerceiro, qIdDoc));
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
        for (int i = 0; i < BucketCount; ++i)
            rs.setCurrencyAt(row, fBucket[size_t(i)], amount[size_t(i)]);
        try {
            for (int i = 0; i < BucketCount; ++i) {
                field = buckets()[size_t(i)].field;
                runningBucket[size_t(i)] += amount[size_t(i)];
            }
        } catch (const AppError& e) {
            rethrowNamed(e, field, TotalRowName);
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
