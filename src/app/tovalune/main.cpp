/*
 * Starts the desktop program: it answers a lone --version or stops on a missing display before any
 * QApplication exists, then sets locale, identity and icon, and returns what runProgram returns as
 * the exit code.
 */
#include "app/tovalune/reportwindow.h"
#include "platform/locale/programlocale.h"
#include "shell/core/mod_main.h"
#include "shell/ui/startup.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // Asked before anything needs a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tovalune %s\n", TOVALUNE_VERSION);
        return 0;
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without a display the toolkit would abort: say so plainly instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        // Reached only when all three variables are unset or empty, so QT_QPA_PLATFORM=offscreen
        // gets past without a display.
        const QString text =
            QStringLiteral("tovalune: não há ecrã disponível (DISPLAY ou WAYLAND_DISPLAY). %1\n")
                .arg(withoutDisplayAdvice());
        std::fputs(text.toLocal8Bit().constData(), stderr);
        return 1;
    }
#endif
    ProgramLocale::prepareEnvironment();
    QApplication app(argc, argv);
    ProgramLocale::apply(app);
    // Qt builds its default settings and data paths from these names, so changing them moves where
    // such files are looked for.
    QApplication::setOrganizationName(QStringLiteral("Tovalune"));
    QApplication::setApplicationName(QStringLiteral("Tovalune"));
    QApplication::setApplicationVersion(QStringLiteral(TOVALUNE_VERSION));
    makeUserSettingsFolder();
#ifdef Q_OS_WIN
    QIcon icon;
    // Size 16 loads :/icons/tovalune-16.png; with several sizes Qt can pick a near match instead
    // of scaling one image.
    for (int size : {16, 24, 32, 48, 64, 256})
        icon.addFile(QStringLiteral(":/icons/tovalune-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
#else
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tovalune.svg")));
#endif
    return runProgram(app, [](frmMain& window) {
        window.setReportWindowOpener(openReportWindow);
    });
}
