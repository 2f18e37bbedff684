/*
 * Settles a job's thread count: a setting of 12 gives 8, while 0, text or none uses the cores.
 */
#include "platform/dataaccess/workerthreads.h"

#include <QThread>
#include <QtGlobal>
#include <algorithm>

int workerThreads(const char* variable)
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue(variable, &ok);
    if (ok && set >= 1)
        return std::min(set, MostWorkerThreads);
    return std::clamp(QThread::idealThreadCount(), 1, MostWorkerThreads);
}
