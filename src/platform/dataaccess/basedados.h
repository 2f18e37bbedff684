#pragma once

#include "platform/dataaccess/recordset.h"
#include "platform/dataaccess/sqltext.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// Where the password of a SQL Server login comes from (the credential store or
// a prompt); nullopt when the user gives none. The password is handed to the
// driver only and never becomes part of a connection string or message.
using PasswordProvider = std::function<std::optional<QString>(
    const QString& server, const QString& database, const QString& user)>;

// The program's one database connection. Statements return fully fetched,
// in-memory recordsets; the connection only ever reads.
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

    void setPasswordProvider(PasswordProvider provider) { m_passwordProvider = std::move(provider); }
    void setLoginTimeoutSeconds(int seconds) { m_loginTimeout = seconds; }

    // Opens the connection described by a StringLigacao text; throws AppError
    // with the driver's message when it cannot.
    void Ligar(const QString& connectionString);
    // Runs a statement; the result is positioned on its first row.
    Recordset Executar(const SqlText& sql);
    Recordset AbrirRecordset(const SqlText& sql);
    QSqlDatabase ObterLigacao() const;
    void Fechar();

    bool isOpen() const;
    QString engine() const { return m_engine; }
    const SqlDialect& dialect() const;

    // Default ODBC driver name; TOVALUNE_ODBC_DRIVER overrides it.
    static QString odbcDriverName();
    // ODBC connection text for a SQL Server (no password in it).
    static QString odbcConnectionText(const QString& server, const QString& database,
                                      const QString& user);

private:
    Recordset run(const SqlText& sql);
    void registerSqliteFunctions();

    QString m_connectionName;
    QString m_engine;
    PasswordProvider m_passwordProvider;
    int m_loginTimeout = 10;
};
