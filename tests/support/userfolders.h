#pragma once

#include <QTest>

// Windows finds the per-user folders itself (known folders), not through
// HOME and XDG_*: a case that needs them redirected for a program it starts,
// or that checks where they lead, cannot run there.
#ifdef Q_OS_WIN
#define SKIP_FOLDER_REDIRECTION_ON_WINDOWS()                                                       \
    QSKIP("needs the per-user folders redirected with XDG_* variables, which Windows does not "    \
          "read")
#else
#define SKIP_FOLDER_REDIRECTION_ON_WINDOWS() (void)0
#endif
