#pragma once

#include <QString>
#include <optional>

// Thrown when the detail's groups arrive in an order the grid would not show
// them in (see XlsxReportWriter): the caller writes from the held result.
struct GroupOrderBroken
{
};

// The detail's groups as they arrive, against the grid's order of groups. A
// group out of that order may only be the last one (the totals group).
class GroupOrder
{
public:
    // True when the row of this group begins a new group; throws
    // GroupOrderBroken for a row after a group out of order.
    bool begins(const QString& group);

    // The group out of order, when one came.
    const std::optional<QString>& late() const { return m_late; }

    // A supplier whose group text is the totals line's shares the totals
    // group in the grid: throws GroupOrderBroken when the group out of order
    // is that one's second half.
    void checkLate() const;

private:
    QString m_group;
    std::optional<QString> m_late;
    bool m_inGroup = false;
    bool m_totalsGroupSeen = false;
};
