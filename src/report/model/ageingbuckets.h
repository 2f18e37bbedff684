#pragma once

#include "platform/dataaccess/sqltext.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The ten ageing buckets: the one definition of their field names, order,
// day bounds, captions and the comparisons the two statements write.
//
// d is the day difference datediff(day, DataVenc, R) for the reference date
// R: d > 0 means overdue by d days, d = 0 due on R, d < 0 due in -d days. A
// document without a due date has no d and lands in no bucket.
namespace Ageing {

enum class BucketSide
{
    Overdue,
    NotYetDue
};

// The two spellings of the summary's sub-select opening; the second has one
// blank more after "coalesce".
enum class SubSelectOpening
{
    First,
    Second
};

struct AgeingBucket
{
    QStringView field; // recordset field and result column name
    BucketSide side;
    std::optional<int> smallestDays; // inclusive; none for the open-ended V180
    std::optional<int> largestDays;  // inclusive; none for the open-ended NV180
    QStringView captionLine1;        // "Vencido " / "a Vencer ", trailing blank kept
    QStringView captionLine2;

    // Statement fragments. Each bucket condition is written as
    //   <day difference> R <middleComparison> " and " <day difference> R <end>
    // for a two-sided bucket and <day difference> R <end> for a one-sided one.
    QStringView middleComparison; // e.g. ")<=0"; empty for a one-sided bucket
    SubSelectOpening summaryOpening;
    QStringView summaryEndComparison; // e.g. ")>=-30   ", its blanks kept
    QStringView summaryClosing;       // e.g. " ) ,0) as NV30  ,"
    QStringView detailEnd;            // e.g. ")>=-30 then"
    QStringView detailAlias;          // the column alias of the detail ("nv30" for NV30)

    bool isTwoSided() const { return !middleComparison.isEmpty(); }
    bool contains(int days) const;
    // The two caption lines joined by CR LF, as the grid heading shows them.
    QString caption() const;
};

inline constexpr int BucketCount = 10;

// In recordset order: V180, V90a180, V60a90, V30a60, V30, NV30, NV30a60,
// NV60a90, NV90a180, NV180 (oldest overdue first).
const std::array<AgeingBucket, BucketCount>& buckets();

// Indexes into buckets() in the order of the statements' select lists:
// NV30 ... NV180, then V30 ... V180.
const std::array<int, BucketCount>& selectListOrder();

// The bucket holding d, or nullptr (never for a whole number).
const AgeingBucket* bucketForDays(int days);
// Its index in buckets(), for the loops that add up amounts by bucket.
int bucketIndexForDays(int days);
// Looked up without regard to case; nullptr when no bucket has that name.
const AgeingBucket* findBucket(QStringView field);

// The three amounts the summary derives in memory, in recordset order.
struct DerivedAmount
{
    QStringView field;
    QStringView caption;
};
inline constexpr DerivedAmount Total{u"Total", u"Total"};
inline constexpr DerivedAmount Vencido{u"Vencido", u"Vencido"};
inline constexpr DerivedAmount PorVencer{u"PorVencer", u"Por Vencer"};
const std::array<DerivedAmount, 3>& derivedAmounts();

// "(ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC" for the given table alias:
// +VlPENESC for a supplier document on the credit side (debcred 2), -VlPENESC
// on the debit side (debcred 1).
QString signedAmount(QStringView alias);
// The factor of that rule, ABS(TPTERC - debcred) * 2 - 1, for code that adds
// amounts itself; nullopt when it does not fit in 64 bits.
std::optional<qint64> signFactor(qint64 tpterc, qint64 debcred);
// "datediff (day,p.DataVenc ," for the given alias: the reference date follows.
QString dayDifference(QStringView alias);

// The earliest reference date: SQL Server's DATETIME starts on 1753-01-01.
QDate earliestReferenceDate();

// The reference date R as the statements write it; the SQL Server spelling is
// CONVERT(DATETIME, 'yyyy-MM-dd 00:00:00', 102). Only the calendar date counts.
SqlText referenceDateLiteral(QDate referenceDate);

} // namespace Ageing
