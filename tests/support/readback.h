#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// The reader is Debian's python, which a Windows test (run under Wine) cannot
// start: there the rest of a case runs and only its read-back is skipped.
#ifdef Q_OS_WIN
#define SKIP_READBACK_ON_WINDOWS()                                                                 \
    QSKIP("reads the workbook back with /usr/bin/python3, which a Windows program cannot start")
#else
#define SKIP_READBACK_ON_WINDOWS() (void)0
#endif

// Runs readback.py (Debian's python with xlrd and openpyxl) on a file and
// gives its output lines; on failure the lines hold the reader's error.
inline QStringList readBack(const QString& path, const QStringList& extra = {})
{
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral(TOVALUNE_SOURCE_DIR "/tests/support/readback.py"), path} +
            extra);
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0)
        return {QStringLiteral("reader failed: ") +
                QString::fromUtf8(python.readAllStandardError())};
    QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
