#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Our connection-string syntax: "Key=Value;Key=Value". A value holding ';',
// '{' or '}' or leading/trailing blanks is written in braces with '}' doubled,
// as ODBC does. Keys compare without regard to case.
class ConnectionString
{
public:
    void set(const QString& key, const QString& value);
    QString value(const QString& key) const;
    QString toString() const;
    static ConnectionString parse(const QString& text);  // throws AppError on bad syntax

    // Connection-string keys.
    static inline const QString Provider = QStringLiteral("Provider");
    static inline const QString Engine = QStringLiteral("Engine");
    static inline const QString Server = QStringLiteral("Server");
    static inline const QString Database = QStringLiteral("Database");
    static inline const QString User = QStringLiteral("User");
    static inline const QString NumericOption = QStringLiteral("NumericOption");
    // A SQL Server connection's optional security settings, passed to its driver.
    static inline const QString Encrypt = QStringLiteral("Encrypt");
    static inline const QString TrustServerCertificate = QStringLiteral("TrustServerCertificate");

private:
    QList<QPair<QString, QString>> m_items;
};

// Builds the connection string from the provider, a numeric option and the
// four connection settings (engine, server, database, login). A password is
// never part of it.
class StringLigacao
{
public:
    void setProvider(const QString& provider) { m_provider = provider; }
    void setNumericOption(int option) { m_numericOption = option; }
    void setPart(int part, const QString& value);  // part 1..4
    // Encrypt and TrustServerCertificate of a SQL Server; empty: the driver's default.
    void setSecurity(const QString& encrypt, const QString& trustServerCertificate)
    {
        m_encrypt = encrypt;
        m_trustServerCertificate = trustServerCertificate;
    }
    QString connectionString() const;

    // The connection string of an SQLite file, as start-up builds it from
    // the settings sqlite / (local) / path / "".
    static QString forSqliteFile(const QString& path);

private:
    QString m_provider;
    int m_numericOption = 0;
    QString m_parts[4];
    QString m_encrypt;
    QString m_trustServerCertificate;
};
