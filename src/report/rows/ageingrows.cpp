/*
 * Turns query rows into report rows and keeps the running totals that close each report. For each
 * query row the amounts are added up first, a row whose sum is zero is dropped, and the others go
 * into the totals and then to the sink. finish() sends the closing rows from those totals, so it
 * belongs after the last add(). Arithmetic errors are raised again with the amount and row they
 * arose in, which is why the code notes the current field before each step that may fail.
 */
#include "report/rows/ageingrows.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "report/model/ageingrecordsets.h"

namespace Ageing {

namespace {

// Code and name, the three derived amounts, then the buckets; the fixed row indexes in SummaryRows
// depend on this order.
constexpr int SummaryFields = 2 + 3 + BucketCount;
// Terc, code, name, document and two dates, then the buckets from index 6.
constexpr int DetailFields = 6 + BucketCount;

const ResultCell EmptyText = ResultCell::ofText(QAnyStringView(u""));

// False for a null cell as well as for text that utf8Bytes cannot give as bytes.
bool utf8Text(const ResultCell& cell, QByteArrayView& bytes)
{
    return cell.kind == ResultCell::Kind::Text && utf8Bytes(cell.text, bytes);
}

QString cellText(const ResultCell& cell)
{
    return cell.kind == ResultCell::Kind::Text ? cell.text.toString() : QString();
}

} // namespace

QString supplierRowName(QAnyStringView code, QAnyStringView document, bool hasDocument)
{
    QString name = QStringLiteral("do fornecedor %1").arg(MessageText::quoted(code.toString()));
    if (hasDocument)
        name += QStringLiteral(", documento %1").arg(MessageText::quoted(document.toString()));
    return name;
}

QString totalRowName()
{
    return QStringLiteral("da linha TOTAL");
}

QString percentRowName()
{
    return QStringLiteral("da linha %");
}

// The number is tested because the two amount errors take the place differently: an overflow is
// built anew from it, a type mismatch has it appended in brackets.
void rethrowNamed(const AppError& error, QStringView field, const QString& row)
{
    const QString what = field.toString() + u' ' + row;
    if (error.number() == AppError::Overflow)
        throw Currency::overflowError(what);
    if (error.number() == AppError::TypeMismatch)
        throw AppError(error.number(), QStringLiteral("%1 (%2)").arg(error.description(), what));
    throw error;
}

bool SummaryRows::add(const ResultCell& code, const ResultCell& name, const BucketAmounts& buckets)
{
    Currency sum, vencido, porVencer;
    QStringView field; // the amount being added, for an error
    try {
        // Each amount is added twice, to the supplier's sum and to its overdue or not yet due
        // part, so Vencido and PorVencer together make Total.
        for (int i = 0; i < BucketCount; ++i) {
            field = Total.field;
            sum += buckets[size_t(i)];
            const bool overdue = Ageing::buckets()[size_t(i)].side == BucketSide::Overdue;
            field = overdue ? Vencido.field : PorVencer.field;
            (overdue ? vencido : porVencer) += buckets[size_t(i)];
        }
    } catch (const AppError& e) {
        rethrowNamed(e, field, supplierRowName(cellText(code)));
    }
    // Leaving here keeps the dropped supplier out of the totals too. Buckets of 50 and -50 add up
    // to 0, so neither amount reaches the TOTAL row. An overflow while adding is still raised for
    // such a supplier.
    if (sum.isZero())
        return true;
    // The report totals change only after the supplier's own sums succeeded, and an overflow here
    // is blamed on the TOTAL row, not on the supplier.
    try {
        field = Total.field;
        m_total += sum;
        field = Vencido.field;
        m_vencido += vencido;
        field = PorVencer.field;
        m_porVencer += porVencer;
        for (int i = 0; i < BucketCount; ++i) {
            field = Ageing::buckets()[size_t(i)].field;
            m_buckets[size_t(i)] += buckets[size_t(i)];
        }
    } catch (const AppError& e) {
        rethrowNamed(e, field, totalRowName());
    }
    std::array<ResultCell, SummaryFields> row;
    row[0] = code;
    row[1] = name;
    row[2] = ResultCell::ofAmount(sum);
    row[3] = ResultCell::ofAmount(vencido);
    row[4] = ResultCell::ofAmount(porVencer);
    for (int i = 0; i < BucketCount; ++i)
        row[size_t(5 + i)] = ResultCell::ofAmount(buckets[size_t(i)]);
    ++m_rows;
    return m_sink.send(row);
}

ReportTotals SummaryRows::finish()
{
    std::array<ResultCell, SummaryFields> row;
    // The count is also the TOTAL row's position from 0: three suppliers take rows 0 to 2, the
    // blank row 3 and TOTAL row 4, which is 3 + 1. The detail has no blank row and returns its
    // plain count.
    const ReportTotals totals{m_buckets, m_rows + 1};
    if (!m_sink.send(row)) // the blank row: every field null
        return totals;

    row[0] = EmptyText;
    row[1] = ResultCell::ofText(QAnyStringView(u"TOTAL"));
    row[2] = ResultCell::ofAmount(m_total);
    row[3] = ResultCell::ofAmount(m_vencido);
    row[4] = ResultCell::ofAmount(m_porVencer);
    for (int i = 0; i < BucketCount; ++i)
        row[size_t(5 + i)] = ResultCell::ofAmount(m_buckets[size_t(i)]);
    if (!m_sink.send(row))
        return totals;

    // The same array goes on from the TOTAL row, so the empty code stays and the other fields are
    // overwritten.
    row[1] = ResultCell::ofText(QAnyStringView(u"%"));
    row[2] = ResultCell::ofAmount(Currency::fromUnits(100));
    QStringView field;
    // m_total can be zero here, when all suppliers were dropped or their sums cancel out, so
    // percentOf must accept a zero total.
    try {
        field = Vencido.field;
        row[3] = ResultCell::ofAmount(percentOf(m_vencido, m_total));
        field = PorVencer.field;
        row[4] = ResultCell::ofAmount(percentOf(m_porVencer, m_total));
        for (int i = 0; i < BucketCount; ++i) {
            field = Ageing::buckets()[size_t(i)].field;
            row[size_t(5 + i)] = ResultCell::ofAmount(percentOf(m_buckets[size_t(i)], m_total));
        }
    } catch (const AppError& e) {
        rethrowNamed(e, field, percentRowName());
    }
    m_sink.send(row);
    return totals;
}

// "code/name"; a null name gives "code/".
const ResultCell& DetailRows::groupingKey(const ResultCell& code, const ResultCell& name)
{
    // Consecutive lines of one supplier get the key already built, found by comparing bytes. The
    // returned cell is a member that the next call may replace, so it is to be used or copied
    // before then.
    QByteArrayView c, n;
    if (utf8Text(code, c) && (name.isNull() || utf8Text(name, n))) {
        if (m_keyValid && c == QByteArrayView(m_keyCode) && n == QByteArrayView(m_keyName) &&
            name.isNull() == m_keyNameNull)
            return m_keyCell;
        m_keyCode = c.toByteArray();
        m_keyName = n.toByteArray();
        m_keyNameNull = name.isNull();
        // The joined text is a member so that it lasts as long as the cell made from it.
        m_keyUtf8 = m_keyCode + '/' + m_keyName;
        m_keyCell = ResultCell::ofText(QUtf8StringView(m_keyUtf8));
        m_keyValid = true;
        return m_keyCell;
    }
    // Text not available as UTF-8, or a null code, is joined as a QString each time; the
    // remembered key is dropped because m_keyCell no longer matches it.
    m_keyValid = false;
    m_key = (code.isNull() ? QString() : code.text.toString()) + u'/' +
            (name.isNull() ? QString() : name.text.toString());
    m_keyCell = ResultCell::ofText(QAnyStringView(m_key));
    return m_keyCell;
}

bool DetailRows::add(const ResultCell& code, const ResultCell& name, const ResultCell& idDoc,
                     const ResultCell& data, const ResultCell& dataVenc,
                     const BucketAmounts& buckets)
{
    Currency sum;
    QStringView field = Total.field; // the amount being added, for an error
    try {
        for (const Currency& amount : buckets)
            sum += amount; // the line's own sum only decides whether it is shown
        if (sum.isZero())
            return true;
        for (int i = 0; i < BucketCount; ++i) {
            field = Ageing::buckets()[size_t(i)].field;
            m_buckets[size_t(i)] += buckets[size_t(i)];
        }
    } catch (const AppError& e) {
        // field still holds Total while the line itself is summed and a bucket name once the
        // totals are being added, which tells whether the line or the TOTAL row is to be named.
        rethrowNamed(e, field,
                     field == Total.field
                         ? supplierRowName(cellText(code), cellText(idDoc), !idDoc.isNull())
                         : totalRowName());
    }
    std::array<ResultCell, DetailFields> row;
    row[0] = groupingKey(code, name);
    row[1] = code;
    row[2] = name;
    row[3] = idDoc;
    row[4] = data;
    row[5] = dataVenc;
    for (int i = 0; i < BucketCount; ++i)
        row[size_t(6 + i)] = ResultCell::ofAmount(buckets[size_t(i)]);
    ++m_rows;
    return m_sink.send(row);
}

QString detailTotalsKey()
{
    return DetailTotalsCode.toString() + u'/' + DetailTotalsName.toString();
}

ReportTotals DetailRows::finish()
{
    // Cells start out null, and the document and both dates are left so on the totals line.
    std::array<ResultCell, DetailFields> row;
    const ResultCell code = ResultCell::ofText(DetailTotalsCode);
    const ResultCell name = ResultCell::ofText(DetailTotalsName);
    m_keyValid = false;
    row[0] = groupingKey(code, name);
    row[1] = code;
    row[2] = name;
    for (int i = 0; i < BucketCount; ++i)
        row[size_t(6 + i)] = ResultCell::ofAmount(m_buckets[size_t(i)]);
    // The result needs no test here because no row follows; a caller learns from ended() whether
    // the sink stopped.
    m_sink.send(row);
    return {m_buckets, m_rows};
}

} // namespace Ageing
