#pragma once

#include <QString>
#include <optional>

// The detail's groups as they arrive, against the grid's order of groups. A
// group out of that order may only be the last one (the totals group); any
// other breaks the order, and a writer that streams the rows then needs the
// held result instead (see XlsxReportWriter).
class GroupOrder
{
public:
    // True when the row of this group begins a new group. A row after a
    // group out of order breaks the order (false then).
    bool begins(const QString& group);

    // The group out of order, when one came.
    const std::optional<QString>& late() const { return m_late; }

    // A supplier whose group text is the totals line's shares the totals
    // group in the grid: the order is broken when the group out of order is
    // that one's second half.
    void checkLate();

    // True once the rows cannot follow the grid's order of groups.
    bool broken() const { return m_broken; }

private:
    QString m_group;
    std::optional<QString> m_late;
    bool m_inGroup = false;
    bool m_totalsGroupSeen = false;
    bool m_broken = false;
};
