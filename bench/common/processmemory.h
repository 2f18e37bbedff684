#pragma once

#include <QByteArray>
#include <QFile>

// Resident memory of this process, for the benchmarks' peak figures (Linux).
namespace ProcessMemory {

// A "/proc/self/status" value in kB ("VmRSS:", "VmHWM:"), -1 when unknown.
inline qint64 statusKb(const char* key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Resets the peak resident set to the current one (Linux 4.0 and later).
inline void resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

} // namespace ProcessMemory
