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

// The program braces every connection value; this driver keeps the braces as
// part of the file name: database "name" is the file "{name}" in the working
// folder.
inline QString fileOf(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(u'{' + name + u'}');
}

// A "sqlserver" connection text naming database name, as the program's
// configuration gives it.
inline QString connectionString(const QString& name)
{
    StringLigacao s;
    s.setProvider(QStringLiteral("MSDataShape"));
    s.setNumericOption(1);
    s.setPart(1, QStringLiteral("sqlserver"));
    s.setPart(2, QStringLiteral("(local)"));
    s.setPart(3, name);
    s.setPart(4, QString());
    return s.connectionString();
}

// Connects bd to a new database in folder holding table t with one row (a = 7),
// made the working folder.
inline void connect(BaseDados& bd, const QString& folder)
{
    QDir::setCurrent(folder);
    EmbeddedDatabase::runScript(fileOf(folder, QStringLiteral("odbc.sqlite")),
                                "CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (7);");
    if (qEnvironmentVariableIsEmpty("TOVALUNE_ODBC_DRIVER"))
        qputenv("TOVALUNE_ODBC_DRIVER", "SQLite3");
    bd.Ligar(connectionString(QStringLiteral("odbc.sqlite")));
}

// Registers the driver of streamingsqliteodbc.cpp in an odbcinst.ini of
// folder's, beside the system's drivers, for this process and the ones it
// starts; before the first connection, as the driver manager reads its
// configuration once. Returns the driver's name for TOVALUNE_ODBC_DRIVER;
// empty where it is not built (Windows, no SQLite ODBC driver).
inline QString registerStreamingDriver(const QString& folder)
{
#ifdef TOVALUNE_STREAMING_ODBC_DRIVER
    const QString name = QStringLiteral("SQLite3 streamed");
    QFile system(QStringLiteral("/etc/odbcinst.ini"));
    QFile own(QDir(folder).filePath(QStringLiteral("odbcinst.ini")));
    if (!system.open(QIODevice::ReadOnly) || !own.open(QIODevice::WriteOnly))
        return QString();
    const QByteArray text =
        system.readAll() + "\n[" + name.toUtf8() + "]\nDriver=" TOVALUNE_STREAMING_ODBC_DRIVER "\n";
    if (own.write(text) != text.size() || !own.flush())
        return QString();
    qputenv("ODBCSYSINI", QFile::encodeName(folder));
    return name;
#else
    Q_UNUSED(folder);
    return QString();
#endif
}

// Minutes of work for the engine before its one row.
inline const SqlText SlowStatement(QStringLiteral(
    "with recursive n(i) as (select 0 union all select i + 1 from n where i < 2000000000) "
    "select count(*) from n"));

} // namespace SqliteOdbc
