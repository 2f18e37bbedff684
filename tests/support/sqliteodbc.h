#pragma once

#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/embeddeddatabase.h"

#include <QDir>
#include <QFile>

// A "sqlserver" connection through the SQLite ODBC driver (Debian's
// libsqliteodbc) to a database file: no SQL Server is at hand, and this is the
// same driver manager, statement handle and fetch loop.
namespace SqliteOdbc {

inline bool haveDriver()
{
    QFile ini(QStringLiteral("/etc/odbcinst.ini"));
    return ini.open(QIODevice::ReadOnly) && ini.readAll().contains("[SQLite3]");
}

// Connects bd to a new database in folder holding table t with one row (a = 7).
// The program braces every connection value; this driver keeps the braces as
// part of the file name, which is therefore "{odbc.sqlite}" in the working
// folder, made folder.
inline void connect(BaseDados& bd, const QString& folder)
{
    QDir::setCurrent(folder);
    EmbeddedDatabase::runScript(QDir(folder).filePath(QStringLiteral("{odbc.sqlite}")),
                                "CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (7);");
    qputenv("TOVALUNE_ODBC_DRIVER", "SQLite3");
    StringLigacao s;
    s.setProvider(QStringLiteral("MSDataShape"));
    s.setNumericOption(1);
    s.setPart(1, QStringLiteral("sqlserver"));
    s.setPart(2, QStringLiteral("(local)"));
    s.setPart(3, QStringLiteral("odbc.sqlite"));
    s.setPart(4, QString());
    bd.Ligar(s.connectionString());
}

// Minutes of work for the engine before its one row.
inline const SqlText SlowStatement(QStringLiteral(
    "with recursive n(i) as (select 0 union all select i + 1 from n where i < 2000000000) "
    "select count(*) from n"));

} // namespace SqliteOdbc
