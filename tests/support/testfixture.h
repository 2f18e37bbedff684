#pragma once

#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/recordset.h"

#include <QDate>
#include <QString>
#include <memory>

// A small ERP database for tests, built from data/Catalogos/schema.sql. Its
// figures are worked out by hand below; tests compare with these, never with
// numbers computed by the code under test.
//
// Reference date R = 2024-01-31 (TestFixture::referenceDate()). d is the
// number of days from the due date to R (d > 0: overdue).
//
// EMPRESA: "Tovalune Demonstração, Lda".
// Carteira (Codigo, Descri, activo): 1 "Carteira Um" -1, 2 "Carteira Dois" -1,
//   3 "Carteira Três" -1, 4 "Carteira Quatro" 0 (inactive), 5 "Carteira Cinco" -1.
//   Active in query order: 1, 2, 3, 5.
// Grupos_Empresa (Codigo, Descricao), in this order: G1 "Grupo Um",
//   G2 "Grupo Dois", G3 "Grupo Três" (no supplier), O'K "Grupo com aspa",
//   ';-- "Grupo estranho".
//
// Suppliers (Fornec CODIGO, NOME, Grupo_Empresa) and their PENDENTE rows. Unless
// said otherwise a row has TPTERC 1, debcred 2 (+), VLTIT 0, TpCNT 1, TpDoc FT,
// SERIE 1, DataDoc 2023-07-01.
//
//   "1"   "Um"      G1  FT/1/50: three rows of 0.10, d=5            V30 0.30
//   "10"  "Dez"     G1  FT/1/51: 1.00, d=5                          V30 1.00
//   "2"   "Dois"    G1  FT/1/52: 1.00, d=5                          V30 1.00
//   "3"   "Três"    G1  FT/1/53: 1.00, d=5                          V30 1.00
//   A01   "Limites" G1  FT/1/1..21, 1.00 each; NNUMDOC: d -> bucket
//       1: 0 NV30 (2024-01-31)          2: 1 V30 (2024-01-30)
//       3: 30 V30 (2024-01-01)          4: 31 V30a60 (2023-12-31)
//       5: 60 V30a60 (2023-12-02)       6: 61 V60a90 (2023-12-01)
//       7: 90 V60a90 (2023-11-02)       8: 91 V90a180 (2023-11-01)
//       9: 180 V90a180 (2023-08-04)    10: 181 V180 (2023-08-03)
//      11: -30 NV30 (2024-03-01)       12: -31 NV30a60 (2024-03-02)
//      13: -60 NV30a60 (2024-03-31)    14: -61 NV60a90 (2024-04-01)
//      15: -90 NV60a90 (2024-04-30)    16: -91 NV90a180 (2024-05-01)
//      17: -180 NV90a180 (2024-07-29)  18: -181 NV180 (2024-07-30)
//      19: 0 at 23:59:59 NV30          20: 1 at 12:30:00 V30
//      21: no due date: no bucket
//     summary: V180 1, V90a180 2, V60a90 2, V30a60 2, V30 3, NV30 3, NV30a60 2,
//     NV60a90 2, NV90a180 2, NV180 1; Total 20, Vencido 10, PorVencer 10.
//   B01   "Sinais"  G1
//     FT/1/10  100.00 d=10                 -> V30 +100
//     NC/1/11  40.00 debcred 1, d=10       -> V30 -40
//     FT/1/12  25.50 (+) and 25.50 debcred 1, same due d=45: line sums to 0
//     FT/1/13  instalments 30.00 d=-10 (NV30) and 70.00 d=-40 (NV30a60)
//     FT/1/14  500.00 d=5 with VLTIT 500: in neither report
//     FT/1/15  1000.00 debcred 1 TPTERC 2: not a supplier row
//     FT/1/16  0.00 d=5: not open
//     summary: V30 60, NV30 30, NV30a60 70; Total 160, Vencido 60, PorVencer 100.
//     detail lines: FT/1/10 V30 100; NC/1/11 V30 -40; FT/1/13 NV30 30;
//     FT/1/13 NV30a60 70.
//   C01   "Soma Zero" G2  FT/1/20 50.00 d=20 (V30 +50); NC/1/21 50.00 debcred 1
//     d=-20 (NV30 -50): no summary row (sum 0), two detail lines.
//   D01   "Sem Grupo"  (group NULL)  FT/1/30 10.00 d=3   V30 10
//   E01   "Grupo Vazio" (group '')   FT/1/31 20.00 d=3   V30 20
//   F01   "Outras Carteiras" G2  FT/1/40 200.00 d=100 TpCNT 2 (V90a180);
//     FT/1/41 300.00 d=-100 TpCNT 3 (NV90a180). Not in portfolio 1.
//   H1    "Metades" G2  FT/1/60 101.00 d=5 (V30); FT/1/61 699.00 d=-5 (NV30):
//     alone (range H1..H1) Total 800; % V30 12.625 -> 12.62 (half to even),
//     NV30 87.375 -> 87.38, Vencido 12.62, PorVencer 87.38.
//   N01   (name NULL) G2  FT/1/70 3.00 d=2   V30 3; Terc "N01/".
//   Q'1   "Aspas"  O'K  FT/1/80 7.00 d=5   V30 7
//   S01   "Estranho" ';--  FT/1/81 9.00 d=5   V30 9
//   Y01   "Anula" G2  FT/1/90 15.00 (+) and 15.00 debcred 1, same due d=5:
//     query row with all buckets 0; no summary row and no detail line.
//   Z1    "Zero A" G2  FT/1/91 80.00 d=5            V30 80
//   Z2    "Zero B" G2  NC/1/92 80.00 debcred 1 d=-5 NV30 -80
//     alone (range Z1..Z2): grand Total 0, so every % is 0.
//   "Órfão" rows for TERCEIRO "X99", which has no Fornec row: never reported.
//
// Default report (R, range "" to "zzzzzzz", portfolio 1, every group):
//   summary rows, in order: 1, 10, 2, 3, A01, B01, D01, E01, H1, N01, Q'1, S01,
//   Z1, Z2 (14 rows), then blank, TOTAL and %.
//   TOTAL: V180 1, V90a180 2, V60a90 2, V30a60 2, V30 296.30, NV30 652,
//   NV30a60 72, NV60a90 2, NV90a180 2, NV180 1; Vencido 303.30,
//   PorVencer 729, Total 1032.30.
//   %: Vencido 29.38, PorVencer 70.62, V180 0.10, V90a180 0.19, V60a90 0.19,
//   V30a60 0.19, V30 28.70, NV30 63.16, NV30a60 6.97, NV60a90 0.19,
//   NV90a180 0.19, NV180 0.10.
//   detail: 39 lines (A01 20, B01 4, C01 2, H1 2, and one for each of 1, 10, 2, 3,
//   D01, E01, N01, Q'1, S01, Z1, Z2) then z/TOTAL: the summary's TOTAL plus
//   C01's lines (V30 346.30, NV30 602), the others as in the summary.
namespace TestFixture {

QDate referenceDate();

// Builds the database in folder and returns its file path. Throws AppError.
QString create(const QString& folder);
// Opens a database file read-only, as the program does. Throws AppError.
std::unique_ptr<BaseDados> open(const QString& path);
// A StringLigacao connection string for an SQLite file.
QString connectionString(const QString& path);

// Builds an SQLite database of the schema with the given extra SQL (inserts).
QString createWith(const QString& path, const QByteArray& rows);
// The schema script's text.
QByteArray schemaScript();
// Writes a configuration file (the program's own format) that points at the
// SQLite file `database`; throws AppError.
void writeConfig(const QString& configPath, const QString& database);

// The amount fields of a report row that are not 0, "name=value" with the
// given decimals, joined by blanks.
QString nonZeroAmounts(const Recordset& rs, qsizetype row, int decimals = 2);

} // namespace TestFixture
