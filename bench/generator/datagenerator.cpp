/*
 * Builds a SQLite database of suppliers and pending documents for the benchmarks. generate() runs
 * the schema with its index statements held back, inserts the rows in one transaction, and then
 * creates the indexes and gathers the planner's statistics. The random values come from one seeded
 * stream, so adding, removing or moving a draw changes the values after it. SQLite errors are
 * thrown as AppError, and the statement wrappers, declared after the connection, are finalized
 * before it closes.
 */
#include "datagenerator.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/naivedatetime.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace DataGenerator {

namespace {

// splitmix64: small, fast, and the same sequence everywhere (the standard
// distributions are not).
class Random
{
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        // The unsigned sums and products are meant to wrap around, which C++ defines; a signed
        // type here would not do.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high].
    qint64 between(qint64 low, qint64 high)
    {
        // Both ends are included, and high must not be below low. For -30 to 0 the remainder is
        // taken of 31, giving 0 to 30, which is then moved to -30 to 0.
        return low + qint64(next() % quint64(high - low + 1));
    }
    // Uses up one draw whatever the outcome: percent(2) is true for a draw of 0 or 1 out of 0 to
    // 99.
    bool percent(int p) { return between(0, 99) < p; }

private:
    quint64 m_state;
};

class Database
{
public:
    explicit Database(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            fail();
    }
    ~Database() { sqlite3_close(m_db); }
    // Not copyable, as two owners would close the same connection twice.
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    // Runs a script statement by statement; index statements are returned
    // instead, to be run once the rows are in (far faster than keeping an
    // index up to date row by row).
    std::vector<QByteArray> execScriptDeferringIndexes(const QByteArray& script)
    {
        std::vector<QByteArray> indexes;
        const char* sql = script.constData();
        // SQLite compiles one statement at a time and sets tail to where the next begins. Each is
        // run before the next is compiled, as an index statement compiles only once its table
        // exists.
        while (sql && *sql) {
            sqlite3_stmt* stmt = nullptr;
            const char* tail = nullptr;
            if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, &tail) != SQLITE_OK)
                fail();
            // A stretch of blanks or comments alone compiles to no statement and is passed over.
            if (stmt) {
                const QByteArray text(sql, int(tail - sql));
                if (isIndexStatement(text)) {
                    indexes.push_back(text);
                } else {
                    int rc;
                    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                    }
                    if (rc != SQLITE_DONE) {
                        sqlite3_finalize(stmt);
                        fail();
                    }
                }
                sqlite3_finalize(stmt);
            }
            sql = tail;
        }
        return indexes;
    }
    // The caller owns the result; generate() hands it to a Statement, which finalizes it.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            fail();
        return stmt;
    }
    // For statements that return no rows, such as the inserts here: one step has to finish them.
    // Resetting makes the statement ready for the next row, and clearing puts the parameters back
    // to null so that no value carries over.
    void step(sqlite3_stmt* stmt)
    {
        if (sqlite3_step(stmt) != SQLITE_DONE)
            fail();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    // Takes code and text from the last error on the connection, so it has to be called before
    // other work changes them.
    [[noreturn]] void fail()
    {
        throw AppError(sqlite3_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

private:
    static bool isIndexStatement(const QByteArray& text)
    {
        // Skip blanks and "--" comments before the statement's first word.
        qsizetype i = 0;
        while (i < text.size()) {
            if (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t') {
                ++i;
            } else if (text.mid(i, 2) == "--") {
                while (i < text.size() && text[i] != '\n')
                    ++i;
            } else {
                break;
            }
        }
        // Upper case and single blanks make the test independent of how the script is laid out:
        // "create   index x" becomes "CREATE INDEX X".
        const QByteArray head = text.mid(i, 40).toUpper().simplified();
        return head.startsWith("CREATE INDEX") || head.startsWith("CREATE UNIQUE INDEX");
    }

    sqlite3* m_db = nullptr;
};

// Finalizes on leaving the scope, also when an exception passes through. Declare it after its
// Database: a connection with statements still open would not close.
struct Statement
{
    explicit Statement(sqlite3_stmt* s) : stmt(s) {}
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* stmt;
};

void bindText(sqlite3_stmt* s, int i, const char* text)
{
    // SQLite makes its own copy of the text, so callers may fill the same buffer again for the
    // next row.
    sqlite3_bind_text(s, i, text, -1, SQLITE_TRANSIENT);
}

// "yyyy-mm-dd 00:00:00" of a day counted from 1970-01-01.
void formatDay(qint64 days, char out[32])
{
    int y, m, d;
    NaiveDateTime::civilFromDays(days, y, m, d);
    std::snprintf(out, 32, "%04d-%02d-%02d 00:00:00", y, m, d);
}

// Day ranges of the ten buckets (d = days overdue), the open ends cut at two years.
constexpr std::array<std::array<int, 2>, 10> BucketDays{{{181, 730},
                                                         {91, 180},
                                                         {61, 90},
                                                         {31, 60},
                                                         {1, 30},
                                                         {-30, 0},
                                                         {-60, -31},
                                                         {-90, -61},
                                                         {-180, -91},
                                                         {-730, -181}}};

// The draws in generate() have the sizes of these three lists, 10, 15 and 4, written out as 0 to
// 9, 0 to 14 and 0 to 3. A name added here is not drawn until its range is widened as well.
const char* const Trades[] = {"Ferragens", "Transportes",  "Construções", "Papelaria",
                              "Serviços",  "Metalúrgica",  "Têxteis",     "Distribuição",
                              "Madeiras",  "Electricidade"};
const char* const Names[] = {"Silva", "Santos",    "Ferreira", "Pereira", "Oliveira",
                             "Costa", "Rodrigues", "Martins",  "Sousa",   "Fernandes",
                             "Gomes", "Lopes",     "Marques",  "Almeida", "Ribeiro"};
const char* const Forms[] = {", Lda", ", S.A.", " & Filhos, Lda", " Unipessoal, Lda"};

} // namespace

Result generate(const QString& path, const Options& options)
{
    // Zero rows are accepted and give a database without documents, but there must be a supplier,
    // since documents draw their supplier from 1 up to that number.
    if (options.rows < 0 || options.suppliers < 1 || !options.referenceDate.isValid())
        throw AppError(AppError::InvalidArgument, QStringLiteral("Opções de geração inválidas."));
    QElapsedTimer timer;
    timer.start();

    QFile schemaFile(QStringLiteral(TOVALUNE_SCHEMA_FILE));
    if (!schemaFile.open(QIODevice::ReadOnly))
        throw AppError(AppError::FileError,
                       QStringLiteral("Não foi possível ler %1.").arg(schemaFile.fileName()));
    const QByteArray schema = schemaFile.readAll();

    // Removed after the schema has been read, so a missing schema file leaves the old database in
    // place.
    QFile::remove(path);
    Database db(path);
    const std::vector<QByteArray> indexes = db.execScriptDeferringIndexes(schema);
    // One transaction for all the inserts; without it SQLite would commit each row by itself,
    // which is far slower.
    db.exec("BEGIN");

    db.exec("INSERT INTO EMPRESA (NOME, NumContr) VALUES ('Empresa de Ensaio, S.A.', '500100200')");
    db.exec(
        "INSERT INTO Carteira (Codigo, Descri, activo) VALUES (1, 'Fornecedores Nacionais', -1),"
        " (2, 'Fornecedores Estrangeiros', -1), (3, 'Imobilizado', -1), (4, 'Serviços', -1),"
        " (5, 'Outros', -1), (6, 'Antiga', 0)");
    {
        Statement group(db.prepare("INSERT INTO Grupos_Empresa (Codigo, Descricao) VALUES (?, ?)"));
        for (int g = 1; g <= 10; ++g) {
            char code[8], name[32];
            std::snprintf(code, sizeof code, "G%02d", g);
            std::snprintf(name, sizeof name, "Grupo %02d", g);
            bindText(group.stmt, 1, code);
            bindText(group.stmt, 2, name);
            db.step(group.stmt);
        }
    }

    Random random(options.seed);
    {
        Statement supplier(
            db.prepare("INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa) VALUES (?, ?, ?)"));
        for (int s = 1; s <= options.suppliers; ++s) {
            char code[16], name[96], group[8];
            std::snprintf(code, sizeof code, "F%06d", s);
            std::snprintf(name, sizeof name, "%s %s%s", Trades[random.between(0, 9)],
                          Names[random.between(0, 14)], Forms[random.between(0, 3)]);
            bindText(supplier.stmt, 1, code);
            bindText(supplier.stmt, 2, name);
            // Out of 100 draws, 0 to 4 leave the group null, 5 to 9 make it an empty text and the
            // rest give a real group, so queries meet all three forms.
            const int kind = int(random.between(0, 99));
            if (kind < 5) {
                sqlite3_bind_null(supplier.stmt, 3);
            } else if (kind < 10) {
                bindText(supplier.stmt, 3, "");
            } else {
                // Draws from the first eight of the ten groups, so G09 and G10 exist without a
                // supplier.
                std::snprintf(group, sizeof group, "G%02d", int(random.between(1, 8)));
                bindText(supplier.stmt, 3, group);
            }
            db.step(supplier.stmt);
        }
    }

    // Moves the date from Julian days to days counted from 1970-01-01, as formatDay() expects:
    // 2024-01-31 is 2460341, less 2440588 gives 19753.
    const qint64 reference = options.referenceDate.toJulianDay() - 2440588;
    Statement row(db.prepare(
        "INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc, "
        "DataVenc, VlPENESC, VLTIT, TpCNT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    qint64 written = 0;
    qint64 documentNumber = 0;
    while (written < options.rows) {
        char code[16], issued[32], due[32];
        std::snprintf(code, sizeof code, "F%06d", int(random.between(1, options.suppliers)));
        const bool invoice = random.percent(80);
        const int tpterc = random.percent(5) ? 2 : 1;
        const int portfolioDraw = int(random.between(0, 99));
        // Shares of 50, 20, 15, 10 and 5 in 100 for portfolios 1 to 5; portfolio 6, the inactive
        // one, gets no documents.
        const int portfolio = portfolioDraw < 50   ? 1
                              : portfolioDraw < 70 ? 2
                              : portfolioDraw < 85 ? 3
                              : portfolioDraw < 95 ? 4
                                                   : 5;
        const int instalments = random.percent(10) ? int(random.between(2, 3)) : 1;
        ++documentNumber;
        const auto& range = BucketDays[size_t(random.between(0, 9))];
        // The ten ranges are equally likely, however many days they span. The days are subtracted:
        // 10 overdue at 2024-01-31 is due on 2024-01-21, and -5 is due on 2024-02-05.
        const qint64 firstDue = reference - random.between(range[0], range[1]);
        formatDay(firstDue - random.between(30, 90), issued);
        // The second condition cuts a document's instalments short when the total is reached, so
        // exactly the requested number of rows is written.
        for (int k = 0; k < instalments && written < options.rows; ++k, ++written) {
            sqlite3_bind_text(row.stmt, 1, code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(row.stmt, 2, tpterc);
            sqlite3_bind_int(row.stmt, 3, invoice ? 2 : 1);
            sqlite3_bind_text(row.stmt, 4, invoice ? "FT" : "NC", -1, SQLITE_STATIC);
            sqlite3_bind_int(row.stmt, 5, int(2022 + documentNumber % 3));
            sqlite3_bind_int64(row.stmt, 6, documentNumber);
            sqlite3_bind_text(row.stmt, 7, issued, -1, SQLITE_TRANSIENT);
            if (random.percent(2)) {
                sqlite3_bind_null(row.stmt, 8);
            } else {
                // Later instalments fall due 30 days apart, so they can land in a less overdue
                // bucket than the one drawn for the first.
                formatDay(firstDue + 30 * k, due);
                sqlite3_bind_text(row.stmt, 8, due, -1, SQLITE_TRANSIENT);
            }
            // Cents from 1.00 to about 50 000.00, small amounts more frequent.
            const qint64 cents =
                random.percent(1) ? 0 : 100 + random.between(0, 4999) * random.between(1, 1000);
            // Multiplying two draws is what favours small amounts. The largest is 100 + 4999 *
            // 1000 = 4999100 cents, or 49991.00, and one row in a hundred or so is zero.
            sqlite3_bind_double(row.stmt, 9, double(cents) / 100.0);
            // About 3 rows in 100 carry the full amount here too; a query that asks for VLTIT = 0
            // leaves them out.
            sqlite3_bind_double(row.stmt, 10, random.percent(3) ? double(cents) / 100.0 : 0.0);
            sqlite3_bind_int(row.stmt, 11, portfolio);
            db.step(row.stmt);
        }
    }
    db.exec("COMMIT");
    // The index statements run in script order, now that the rows are committed, so each index is
    // built in one go over the full table.
    for (const QByteArray& index : indexes)
        db.exec(index.constData());
    // Comes last because it gathers the planner's statistics from the rows and indexes as they
    // then stand.
    db.exec("ANALYZE");

    // The time covers schema, rows, indexes and ANALYZE.
    return Result{written, options.suppliers, double(timer.nsecsElapsed()) / 1e9};
}

} // namespace DataGenerator
