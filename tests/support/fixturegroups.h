#pragma once

#include "report/model/ageingfilters.h"

#include <QList>

namespace TestFixture {

// The fixture's company groups as the report window lists them
// (support/testfixture.h), each ticked or not.
inline QList<Ageing::GroupRow> fixtureGroups(bool g1, bool g2, bool g3, bool ok, bool odd)
{
    return {{QStringLiteral("G1"), g1},
            {QStringLiteral("G2"), g2},
            {QStringLiteral("G3"), g3},
            {QStringLiteral("O'K"), ok},
            {QStringLiteral("';--"), odd}};
}

} // namespace TestFixture
