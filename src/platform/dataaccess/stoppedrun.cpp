#include "platform/dataaccess/stoppedrun.h"

#include <QFile>
#include <atomic>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace StoppedRun {

namespace {

// Slots the handler reads without locks: a path is in place before its slot
// is published, and taken out of the slot before it is freed.
constexpr int SlotCount = 32;
std::atomic<char*> g_paths[SlotCount];

#ifdef Q_OS_UNIX
void stop(int signal)
{
    for (std::atomic<char*>& slot : g_paths)
        if (char* path = slot.exchange(nullptr))
            ::unlink(path);
    ::_exit(128 + signal);
}
#endif

} // namespace

void install()
{
#ifdef Q_OS_UNIX
    struct sigaction action = {};
    action.sa_handler = &stop;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
#endif
}

Temporary::Temporary(const QString& path)
{
    char* copy = ::strdup(QFile::encodeName(path).constData());
    if (!copy)
        return;
    for (int i = 0; i < SlotCount; ++i) {
        char* expected = nullptr;
        if (g_paths[i].compare_exchange_strong(expected, copy)) {
            m_slot = i;
            return;
        }
    }
    std::free(copy);
}

Temporary::~Temporary()
{
    if (m_slot >= 0)
        std::free(g_paths[m_slot].exchange(nullptr));
}

} // namespace StoppedRun
