/*
 * Holds the constant table of day ranges from which the report takes its field names, captions and
 * SQL fragments, with lookups by day count and by field name. A bucket's position in the table
 * serves as its index elsewhere, so reordering the rows also affects selectListOrder, the
 * recordset fields and the chart colours. The sign rule exists twice, as SQL text in signedAmount
 * and as 64-bit arithmetic in signFactor, and the two have to stay in step.
 */
#include "report/model/ageingbuckets.h"

#include <QtNumeric>

namespace Ageing {

namespace {

// The trailing blank parts the words where AgeingChartData::barCaption joins both caption lines
// without a break, as in "Vencido >180 dias".
constexpr QStringView Overdue = u"Vencido ";
constexpr QStringView NotYetDue = u"a Vencer ";

// The fragments keep the blanks of the statements as they have always been
// written; the columns are listed in recordset order.
const std::array<AgeingBucket, BucketCount> Buckets{{
    {u"V180", BucketSide::Overdue, 181, std::nullopt, Overdue, u">180 dias", u"",
     SubSelectOpening::Second, u")>180   ", u" ),0) as V180 ", u")>=181  then", u"V180"},
    {u"V90a180", BucketSide::Overdue, 91, 180, Overdue, u"91a180 dias", u")>=91",
     SubSelectOpening::Second, u")<=180  ", u" ),0) as V90a180,", u")<=180 then", u"V90a180"},
    {u"V60a90", BucketSide::Overdue, 61, 90, Overdue, u"61a90 dias", u")>=61",
     SubSelectOpening::Second, u")<=90  ", u" ),0) as V60a90,", u")<=90 then", u"V60a90"},
    {u"V30a60", BucketSide::Overdue, 31, 60, Overdue, u"31a60 dias", u")>=31",
     SubSelectOpening::Second, u")<=60  ", u" ),0) as V30a60,", u")<=60 then", u"V30a60"},
    {u"V30", BucketSide::Overdue, 1, 30, Overdue, u"<=30 dias", u")>0", SubSelectOpening::First,
     u")<=30   ", u" ) ,0) as V30  ,", u")<=30 then", u"V30"},
    {u"NV30", BucketSide::NotYetDue, -30, 0, NotYetDue, u"até 30 dias", u")<=0",
     SubSelectOpening::First, u")>=-30   ", u" ) ,0) as NV30  ,", u")>=-30 then", u"nv30"},
    {u"NV30a60", BucketSide::NotYetDue, -60, -31, NotYetDue, u"31a60 dias", u")<=-31",
     SubSelectOpening::First, u")>=-60   ", u" ) ,0) as NV30a60  ,", u")>=-60 then", u"NV30a60"},
    {u"NV60a90", BucketSide::NotYetDue, -90, -61, NotYetDue, u"61a90 dias", u")<=-61",
     SubSelectOpening::First, u")>=-90   ", u" ) ,0) as NV60a90  ,", u")>=-90 then", u"NV60a90"},
    {u"NV90a180", BucketSide::NotYetDue, -180, -91, NotYetDue, u"91a180 dias", u")<=-91",
     SubSelectOpening::First, u")>=-180   ", u" ) ,0) as NV90a180  ,", u")>=-180 then",
     u"NV90a180"},
    {u"NV180", BucketSide::NotYetDue, std::nullopt, -181, NotYetDue, u">180 dias", u"",
     SubSelectOpening::Second, u")<=-181  ", u" ),0) as NV180 ,", u")<=-181  then ", u"NV180"},
}};

// Positions 5 to 9 are NV30 to NV180, and 4 down to 0 are V30 to V180. V180 has to stay last: its
// summaryClosing is the one without a trailing comma.
const std::array<int, BucketCount> SelectListOrder{5, 6, 7, 8, 9, 4, 3, 2, 1, 0};

const std::array<DerivedAmount, 3> DerivedAmounts{Total, Vencido, PorVencer};

} // namespace

bool AgeingBucket::contains(int days) const
{
    // A missing bound leaves that side open, and present bounds are inclusive: 90 falls in V60a90,
    // 91 in V90a180.
    return (!smallestDays || days >= *smallestDays) && (!largestDays || days <= *largestDays);
}

QString AgeingBucket::caption() const
{
    return captionLine1.toString() + QStringLiteral("\r\n") + captionLine2.toString();
}

const std::array<AgeingBucket, BucketCount>& buckets()
{
    return Buckets;
}

const std::array<int, BucketCount>& selectListOrder()
{
    return SelectListOrder;
}

const AgeingBucket* bucketForDays(int days)
{
    // The ranges neither overlap nor leave gaps, so the first match is the sole one: 1 gives V30,
    // 0 gives NV30 and -31 gives NV30a60.
    for (const AgeingBucket& b : Buckets)
        if (b.contains(days))
            return &b;
    return nullptr;
}

int bucketIndexForDays(int days)
{
    const AgeingBucket* b = bucketForDays(days);
    // The subtraction is valid because bucketForDays returns a pointer into Buckets itself, not to
    // a copy.
    return b ? int(b - Buckets.data()) : -1;
}

const AgeingBucket* findBucket(QStringView field)
{
    for (const AgeingBucket& b : Buckets)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

const std::array<DerivedAmount, 3>& derivedAmounts()
{
    return DerivedAmounts;
}

QString signedAmount(QStringView alias)
{
    // A difference of 1 gives the factor +1 and a difference of 0 gives -1; a difference of 2
    // would give 3, so this is a plain sign only while the two codes are at most one apart.
    return QStringLiteral("(ABS(%1.TPTERC - %1.debcred) * 2 - 1)*%1.VlPENESC").arg(alias);
}

std::optional<qint64> signFactor(qint64 tpterc, qint64 debcred)
{
    qint64 difference, doubled, factor;
    // Each step runs only if the one before it fitted. INT64_MIN is turned away before the
    // negation because its magnitude has no 64-bit value.
    if (qSubOverflow(tpterc, debcred, &difference) || difference == INT64_MIN ||
        qMulOverflow(difference < 0 ? -difference : difference, qint64(2), &doubled) ||
        qSubOverflow(doubled, qint64(1), &factor))
        return std::nullopt;
    return factor;
}

QString dayDifference(QStringView alias)
{
    return QStringLiteral("datediff (day,%1.DataVenc ,").arg(alias);
}

QDate earliestReferenceDate()
{
    return QDate(1753, 1, 1);
}

SqlText referenceDateLiteral(QDate referenceDate)
{
    return SqlText().date(referenceDate);
}

} // namespace Ageing
