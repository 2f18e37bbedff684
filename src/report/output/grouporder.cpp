/*
 * Checks arriving group texts against the grid's order, remembering only the current group and the
 * late one.
 */
#include "report/output/grouporder.h"

#include "platform/grid/gridmodel.h"
#include "report/rows/ageingrows.h"

bool GroupOrder::begins(const QString& group)
{
    if (m_late) {
        m_broken = true;
        return false;
    }
    if (m_inGroup && group == m_group)
        return false;
    // After "A" and "C", a "B" row is late yet still begins its group; any further row breaks the
    // order.
    if (m_inGroup && GridModel::compareGroupTexts(m_group, group) >= 0) {
        m_late = group;
        return true;
    }
    m_totalsGroupSeen = m_totalsGroupSeen || group == Ageing::detailTotalsKey();
    m_inGroup = true;
    m_group = group;
    return true;
}

void GroupOrder::checkLate()
{
    if (m_late && m_totalsGroupSeen && *m_late == Ageing::detailTotalsKey())
        m_broken = true;
}
