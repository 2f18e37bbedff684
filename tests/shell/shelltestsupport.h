#pragma once

#include "platform/dataaccess/embeddeddatabase.h"
#include "support/userfolders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

// A private home for one test run: settings, per-user data and the settings
// folder all live under a temporary folder, never in the real user's.
class TestHome
{
public:
    TestHome()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", m_dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_dir.path() + "/data").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (m_dir.path() + "/cache").toLocal8Bit());
    }
    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

inline QByteArray readSourceFile(const QString& relative)
{
    QFile f(QStringLiteral(TOVALUNE_SOURCE_DIR) + u'/' + relative);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    return f.readAll();
}

// An SQLite database of the ERP schema with the given rows.
inline QString makeDatabase(const QString& path, const QByteArray& rows)
{
    QFile::remove(path);
    EmbeddedDatabase::runScript(path, readSourceFile(QStringLiteral("data/Catalogos/schema.sql")) +
                                          '\n' + rows);
    return path;
}

inline void writeTextFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(text);
}

inline QByteArray readTextFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
