/*
 * Builds throwaway SQLite databases for tests from the schema script on disk plus SQL inserts,
 * then helps tests connect to them and compare report rows. The fixed data set goes through the
 * same build step as rows a test supplies itself, so both get the same schema. What passes between
 * the steps is the path of the database file: it is returned by the build, then used to open a
 * connection or written into a configuration file. A database must therefore be built before it is
 * opened. No state is kept here between calls; the file on disk is the only thing shared.
 */
#include "testfixture.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/configligacao.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/embeddeddatabase.h"

#include <QDir>
#include <QFile>

namespace TestFixture {

namespace {

// The rows described in testfixture.h, one PENDENTE row a line:
// (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc, DataVenc,
//  VlPENESC, VLTIT, TpCNT).
const char Rows[] =
    "INSERT INTO EMPRESA (NOME, NumContr) VALUES ('Tovalune Demonstração, Lda', '500000000');\n"
    "INSERT INTO Carteira (Codigo, Descri, activo) VALUES (1, 'Carteira Um', -1), (2, 'Carteira "
    "Dois', -1),\n"
    "  (3, 'Carteira Três', -1), (4, 'Carteira Quatro', 0), (5, 'Carteira Cinco', -1);\n"
    "INSERT INTO Grupos_Empresa (Codigo, Descricao) VALUES ('G1', 'Grupo Um'), ('G2', 'Grupo "
    "Dois'),\n"
    "  ('G3', 'Grupo Três'), ('O''K', 'Grupo com aspa'), (''';--', 'Grupo estranho');\n"
    "INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES\n"
    "  ('1', 'Um', 'G1'),\n"
    "  ('10', 'Dez', 'G1'),\n"
    "  ('2', 'Dois', 'G1'),\n"
    "  ('3', 'Três', 'G1'),\n"
    "  ('A01', 'Limites', 'G1'),\n"
    "  ('B01', 'Sinais', 'G1'),\n"
    "  ('C01', 'Soma Zero', 'G2'),\n"
    "  ('D01', 'Sem Grupo', NULL),\n"
    "  ('E01', 'Grupo Vazio', ''),\n"
    "  ('F01', 'Outras Carteiras', 'G2'),\n"
    "  ('H1', 'Metades', 'G2'),\n"
    "  ('N01', NULL, 'G2'),\n"
    "  ('Q''1', 'Aspas', 'O''K'),\n"
    "  ('S01', 'Estranho', ''';--'),\n"
    "  ('Y01', 'Anula', 'G2'),\n"
    "  ('Z1', 'Zero A', 'G2'),\n"
    "  ('Z2', 'Zero B', 'G2');\n"
    "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc, DataVenc, "
    "VlPENESC, VLTIT, TpCNT) VALUES\n"
    "  ('10', 1, 2, 'FT', 1, 51, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 1.00, 0, 1),\n"
    "  ('2', 1, 2, 'FT', 1, 52, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 1.00, 0, 1),\n"
    "  ('3', 1, 2, 'FT', 1, 53, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 1.00, 0, 1),\n"
    "  ('1', 1, 2, 'FT', 1, 50, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 0.10, 0, 1),\n"
    "  ('1', 1, 2, 'FT', 1, 50, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 0.10, 0, 1),\n"
    "  ('1', 1, 2, 'FT', 1, 50, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 0.10, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 1, '2023-07-01 00:00:00', '2024-01-31 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 2, '2023-07-01 00:00:00', '2024-01-30 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 3, '2023-07-01 00:00:00', '2024-01-01 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 4, '2023-07-01 00:00:00', '2023-12-31 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 5, '2023-07-01 00:00:00', '2023-12-02 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 6, '2023-07-01 00:00:00', '2023-12-01 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 7, '2023-07-01 00:00:00', '2023-11-02 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 8, '2023-07-01 00:00:00', '2023-11-01 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 9, '2023-07-01 00:00:00', '2023-08-04 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 10, '2023-07-01 00:00:00', '2023-08-03 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 11, '2023-07-01 00:00:00', '2024-03-01 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 12, '2023-07-01 00:00:00', '2024-03-02 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 13, '2023-07-01 00:00:00', '2024-03-31 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 14, '2023-07-01 00:00:00', '2024-04-01 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 15, '2023-07-01 00:00:00', '2024-04-30 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 16, '2023-07-01 00:00:00', '2024-05-01 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 17, '2023-07-01 00:00:00', '2024-07-29 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 18, '2023-07-01 00:00:00', '2024-07-30 00:00:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 19, '2023-07-01 00:00:00', '2024-01-31 23:59:59', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 20, '2023-07-01 00:00:00', '2024-01-30 12:30:00', 1.00, 0, 1),\n"
    "  ('A01', 1, 2, 'FT', 1, 21, '2023-07-01 00:00:00', NULL, 1.00, 0, 1),\n"
    "  ('B01', 1, 2, 'FT', 1, 10, '2023-07-01 00:00:00', '2024-01-21 00:00:00', 100.00, 0, 1),\n"
    "  ('B01', 1, 1, 'NC', 1, 11, '2023-07-01 00:00:00', '2024-01-21 00:00:00', 40.00, 0, 1),\n"
    "  ('B01', 1, 2, 'FT', 1, 12, '2023-07-01 00:00:00', '2023-12-17 00:00:00', 25.50, 0, 1),\n"
    "  ('B01', 1, 1, 'FT', 1, 12, '2023-07-01 00:00:00', '2023-12-17 00:00:00', 25.50, 0, 1),\n"
    "  ('B01', 1, 2, 'FT', 1, 13, '2023-07-01 00:00:00', '2024-02-10 00:00:00', 30.00, 0, 1),\n"
    "  ('B01', 1, 2, 'FT', 1, 13, '2023-07-01 00:00:00', '2024-03-11 00:00:00', 70.00, 0, 1),\n"
    "  ('B01', 1, 2, 'FT', 1, 14, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 500.00, 500.00, "
    "1),\n"
    "  ('B01', 2, 1, 'FT', 1, 15, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 1000.00, 0, 1),\n"
    "  ('B01', 1, 2, 'FT', 1, 16, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 0.00, 0, 1),\n"
    "  ('C01', 1, 2, 'FT', 1, 20, '2023-07-01 00:00:00', '2024-01-11 00:00:00', 50.00, 0, 1),\n"
    "  ('C01', 1, 1, 'NC', 1, 21, '2023-07-01 00:00:00', '2024-02-20 00:00:00', 50.00, 0, 1),\n"
    "  ('D01', 1, 2, 'FT', 1, 30, '2023-07-01 00:00:00', '2024-01-28 00:00:00', 10.00, 0, 1),\n"
    "  ('E01', 1, 2, 'FT', 1, 31, '2023-07-01 00:00:00', '2024-01-28 00:00:00', 20.00, 0, 1),\n"
    "  ('F01', 1, 2, 'FT', 1, 40, '2023-07-01 00:00:00', '2023-10-23 00:00:00', 200.00, 0, 2),\n"
    "  ('F01', 1, 2, 'FT', 1, 41, '2023-07-01 00:00:00', '2024-05-10 00:00:00', 300.00, 0, 3),\n"
    "  ('H1', 1, 2, 'FT', 1, 60, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 101.00, 0, 1),\n"
    "  ('H1', 1, 2, 'FT', 1, 61, '2023-07-01 00:00:00', '2024-02-05 00:00:00', 699.00, 0, 1),\n"
    "  ('N01', 1, 2, 'FT', 1, 70, '2023-07-01 00:00:00', '2024-01-29 00:00:00', 3.00, 0, 1),\n"
    "  ('Q''1', 1, 2, 'FT', 1, 80, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 7.00, 0, 1),\n"
    "  ('S01', 1, 2, 'FT', 1, 81, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 9.00, 0, 1),\n"
    "  ('Y01', 1, 2, 'FT', 1, 90, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 15.00, 0, 1),\n"
    "  ('Y01', 1, 1, 'FT', 1, 90, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 15.00, 0, 1),\n"
    "  ('Z1', 1, 2, 'FT', 1, 91, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 80.00, 0, 1),\n"
    "  ('Z2', 1, 1, 'NC', 1, 92, '2023-07-01 00:00:00', '2024-02-05 00:00:00', 80.00, 0, 1),\n"
    "  ('X99', 1, 2, 'FT', 1, 99, '2023-07-01 00:00:00', '2024-01-26 00:00:00', 1234.00, 0, 1);\n";

} // namespace

// A constant, not today's date, because the due dates in Rows are literals too: 2024-01-26 stays 5
// days overdue and 2024-02-05 stays 5 days ahead whenever the tests run. Moving it by even one day
// shifts rows between buckets (A01's document 3 goes from 30 days to 31) and invalidates the
// totals worked out in the header.
QDate referenceDate()
{
    return QDate(2024, 1, 31);
}

QByteArray schemaScript()
{
    // QStringLiteral needs a literal at compile time, so the macro must expand to a quoted path,
    // not to an expression.
    QFile f(QStringLiteral(TOVALUNE_SCHEMA_FILE));
    // Opened without the Text flag, so the bytes reach the SQL script as they are on disk, with no
    // line-ending conversion. The file is closed by f's destructor, on return and on throw alike.
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(AppError::FileError,
                       QStringLiteral("Não foi possível ler %1.").arg(f.fileName()));
    return f.readAll();
}

// Starts from an empty file each time, so nothing from an earlier run mixes with the new rows. The
// path comes back unchanged, which lets callers build and connect in one expression.
QString createWith(const QString& path, const QByteArray& rows)
{
    // With an old file left in place, the script would run against tables and rows that already
    // exist. When there is no file yet, remove just returns false and the build goes on.
    QFile::remove(path);
    // Schema and rows run as one script, tables first because the inserts need them. The newline
    // keeps the first insert off the schema's last line, where a trailing "--" comment would
    // swallow it. It does not end a statement, so the schema's last statement needs its own
    // semicolon when rows follow.
    EmbeddedDatabase::runScript(path, schemaScript() + '\n' + rows);
    return path;
}

// The file name is fixed, so a second call with the same folder replaces the first database; tests
// that need two at once must use two folders.
QString create(const QString& folder)
{
    return createWith(QDir(folder).filePath(QStringLiteral("fixture.sqlite")), QByteArray(Rows));
}

// The same string that open() connects with, for tests that set up their own BaseDados.
QString connectionString(const QString& path)
{
    return StringLigacao::forSqliteFile(path);
}

void writeConfig(const QString& configPath, const QString& database)
{
    // The target file and the database are both set before save(), which comes last so that the
    // written configuration holds them.
    ConfigLigacao config;
    config.setFile(configPath);
    config.useSqliteFile(database);
    config.save();
}

// The caller owns the connection. If Ligar throws, the unique_ptr destroys the half-set-up object
// and the caller receives nothing.
std::unique_ptr<BaseDados> open(const QString& path)
{
    auto bd = std::make_unique<BaseDados>();
    bd->Ligar(connectionString(path));
    return bd;
}

// Gives a row's amounts as one string, so a test can check the whole row in a single comparison,
// including that no unexpected bucket is filled. Parts follow the recordset's field order, not the
// alphabet. A row with V30 60, NV30 null and NV180 0 yields only the V30 part; a row with no
// amounts yields an empty string.
QString nonZeroAmounts(const Recordset& rs, qsizetype row, int decimals)
{
    QStringList parts;
    for (int f = 0; f < rs.fieldCount(); ++f) {
        // The type is tested first, so currencyAt is reached only for Currency fields that hold a
        // value; text, dates and other numbers never appear in the result.
        if (rs.field(f).type != FieldType::Currency || rs.isNullAt(row, f))
            continue;
        const Currency c = rs.currencyAt(row, f);
        // Zero is judged on the stored amount, before decimals is applied, so a non-zero amount
        // too small for the requested decimals is still listed.
        if (!c.isZero())
            parts << rs.field(f).name + u'=' + c.toString(decimals);
    }
    return parts.join(u' ');
}

} // namespace TestFixture
