#pragma once

// File permissions that hold even for root: the suite runs as root in CI,
// and root reads and writes whatever the permission bits say. Without the
// two capabilities that override them, the bits apply to root as well.

#include <QProcess>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace AccessChecks {

#ifdef Q_OS_LINUX
inline bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

constexpr unsigned OverrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
#endif

// While alive, permission bits apply to this thread even when it runs as
// root. active() is false where that cannot be arranged.
class Enforced
{
public:
    Enforced()
    {
#ifdef Q_OS_LINUX
        if (geteuid() != 0) {
            m_active = true; // nothing overrides them
            return;
        }
        __user_cap_data_struct data[2] = {};
        if (!capabilities(data, false))
            return;
        m_saved = data[0].effective;
        data[0].effective &= ~OverrideBits;
        m_active = m_dropped = capabilities(data, true);
#endif
    }
    ~Enforced()
    {
#ifdef Q_OS_LINUX
        __user_cap_data_struct data[2] = {};
        if (m_dropped && capabilities(data, false)) {
            data[0].effective = m_saved;
            capabilities(data, true);
        }
#endif
    }
    Enforced(const Enforced&) = delete;
    Enforced& operator=(const Enforced&) = delete;

    bool active() const
    {
        return m_active;
    }

private:
    bool m_active = false;
    bool m_dropped = false;
    unsigned m_saved = 0;
};

// Has a started program run with the permission bits applying to it: for root
// the two capabilities leave the bounding set, so the program never gets them.
inline void enforceIn(QProcess& process)
{
#ifdef Q_OS_LINUX
    process.setChildProcessModifier([] {
        if (geteuid() == 0) {
            prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        }
    });
#else
    Q_UNUSED(process);
#endif
}

} // namespace AccessChecks
