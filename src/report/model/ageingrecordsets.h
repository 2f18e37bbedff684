#pragma once

#include "platform/dataaccess/recordset.h"

#include <QStringView>

// The report's in-memory recordsets and the loops that fill them from a
// query result. Every field is nullable and starts null; text values are
// kept whole even when longer than the declared size.
namespace Ageing {

// Field names that are not buckets (the buckets are in ageingbuckets.h).
namespace Field {
inline constexpr QStringView Fornec = u"Fornec";         // supplier code
inline constexpr QStringView NomeFornec = u"NomeFornec"; // supplier name
inline constexpr QStringView Terc = u"Terc";             // detail grouping key "code/name"
inline constexpr QStringView IdDoc = u"IdDoc";           // "TpDoc/SERIE/NNUMDOC"
inline constexpr QStringView Data = u"Data";             // document date
inline constexpr QStringView DataVenc = u"DataVenc";     // due date
inline constexpr QStringView Grupo = u"Grupo";           // group code
inline constexpr QStringView NomeGrupo = u"NomeGrupo";   // group description
inline constexpr QStringView Sel = u"Sel";               // group ticked
} // namespace Field

// Summary: Fornec (15), NomeFornec (80), Total, Vencido, PorVencer, then the
// ten buckets in recordset order, all currency. Open and empty.
Recordset CriarRsResumo();
// Detail: Terc (100), Fornec (15), NomeFornec (80), IdDoc (80), Data,
// DataVenc, then the ten buckets. Open and empty.
Recordset CriarRsDetalhe();
// Group list: Grupo (3), NomeGrupo (50), Sel (boolean). Open and empty.
Recordset CriarRsGrupos();
// The layout of either report: CriarRsDetalhe for the detail, else CriarRsResumo.
Recordset resultLayout(bool detail);

// The "%" row's value of an amount: share of total in percent, computed in
// double, rounded to two decimals with halves to even; 0 when total is 0.
Currency percentOf(Currency amount, Currency total);

} // namespace Ageing
