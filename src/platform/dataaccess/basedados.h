#pragma once

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/recordset.h"
#include "platform/dataaccess/sqltext.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <optional>

// Where the password of a SQL Server login comes from (the credential store or
// a prompt); nullopt when the user gives none. The password is handed to the
// driver only and never becomes part of a connection string or message.
using PasswordProvider = std::function<std::optional<QString>(
    const QString& server, const QString& database, const QString& user)>;

// Watches the statements of a connection while they run: told how many rows
// have been read, often (every few hundred rows, and from inside the SQLite
// engine while it works between rows), and asked whether to go on.
class QueryMonitor
{
public:
    virtual ~QueryMonitor() = default;
    // False stops the statement: it ends with AppError Cancelled.
    virtual bool progress(qint64 rowsRead) = 0;
};

// The program's one database connection. Statements return fully fetched,
// in-memory recordsets, or hand them over in batches as they are fetched
// (stream); the connection only ever reads.
//
// Engines: "sqlite" (a file opened read-only) and "sqlserver" (ODBC, with a
// login timeout so that a silent server fails instead of hanging).
class BaseDados
{
public:
    BaseDados();
    ~BaseDados();
    BaseDados(const BaseDados&) = delete;
    BaseDados& operator=(const BaseDados&) = delete;

    void setPasswordProvider(PasswordProvider provider)
    {
        m_passwordProvider = std::move(provider);
    }
    void setLoginTimeoutSeconds(int seconds) { m_loginTimeout = seconds; }

    // Opens the connection described by a StringLigacao text; throws AppError
    // with the driver's message when it cannot.
    void Ligar(const QString& connectionString);
    // Runs a statement; the result is positioned on its first row.
    Recordset Executar(const SqlText& sql);
    Recordset AbrirRecordset(const SqlText& sql);
    // Runs a statement and hands its rows over as they are fetched, forward
    // only, in recordsets of batchRows rows (the last one may hold fewer;
    // none when there is no row), each positioned on its first row, so that
    // memory does not grow with the result. batchRows 0: one recordset of
    // every row, even when empty. A batch returning false stops the
    // statement there, without error. Returns the number of rows fetched.
    qint64 stream(const SqlText& sql, qsizetype batchRows,
                  const std::function<bool(Recordset&)>& batch);
    QSqlDatabase ObterLigacao() const;
    // The SQLite file of the connection; empty for SQL Server or when closed.
    QString databaseFile() const;
    void Fechar();

    // The monitor of the statements that follow (null: none). The connection
    // does not own it.
    void setQueryMonitor(QueryMonitor* monitor);
    QueryMonitor* queryMonitor() const { return m_monitor; }
    // For readers of their own (SqliteQuery): rows read so far by the
    // statement being read. Throws AppError Cancelled when the monitor stops it.
    void reportRowsRead(qint64 rows);
    // "Consulta cancelada pelo utilizador." (AppError Cancelled).
    static AppError cancelledError();

    bool isOpen() const;
    QString engine() const { return m_engine; }
    const SqlDialect& dialect() const;

    // Default ODBC driver name; TOVALUNE_ODBC_DRIVER overrides it.
    static QString odbcDriverName();
    // ODBC connection text for a SQL Server (no password in it). encrypt and
    // trustServerCertificate ("yes", "no", "strict"; empty: the driver's
    // default) go to Microsoft's driver as they are; FreeTDS gets its own
    // Encryption keyword and has no certificate switch.
    static QString odbcConnectionText(const QString& server, const QString& database,
                                      const QString& user, const QString& encrypt = QString(),
                                      const QString& trustServerCertificate = QString());

    // The SQLite connection handle (sqlite3*), null on another engine.
    void* sqliteHandle() const;

private:
    friend class SqliteQuery;
    Recordset run(const SqlText& sql);
    // Runs the statement. On ODBC with a monitor it executes on a thread of its
    // own while this one goes on asking the monitor, so that a statement the
    // server has not answered yet is stopped by its cancel call (Cancelled).
    bool execute(QSqlQuery& query, const QString& text);
    void stopFetch(QSqlQuery& query);
    // stream's fetch on ODBC with a monitor: on a thread of its own, the
    // monitor asked meanwhile; a stop cancels the statement, and so does a
    // batch answered false (without an error).
    qint64 fetchWatched(QSqlQuery& query, qsizetype batchRows,
                        const std::function<bool(Recordset&)>& batch,
                        const std::function<Recordset()>& empty);
    [[noreturn]] void cancelFetch(QSqlQuery& query);
    void openSqlite(const QString& database);
    void openSqlServer(const QString& server, const QString& database, const QString& user,
                       const QString& encrypt, const QString& trustServerCertificate);
    void registerSqliteFunctions();
    void installProgressHandler();
    static int onSqliteProgress(void* self);
    // After a statement failed: the error, or Cancelled when the monitor stopped it.
    [[noreturn]] void throwStatementError(const AppError& error);

    QString m_connectionName;
    QString m_engine;
    PasswordProvider m_passwordProvider;
    int m_loginTimeout = 10;
    QueryMonitor* m_monitor = nullptr;
    qint64 m_rowsRead = 0;
    bool m_stopped = false; // the monitor said stop during the current statement
};
