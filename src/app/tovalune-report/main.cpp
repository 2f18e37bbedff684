#include "app/tovalune-report/reporttool.h"
#include "platform/dataaccess/stoppedrun.h"
#include "platform/locale/programlocale.h"
#include "shell/core/mod_main.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Printed pages and the chart need fonts, and fonts a GUI application; other
// outputs do not.
bool writesPages(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.toLower().endsWith(".pdf") || argument == "--grafico" ||
            argument.startsWith("--grafico="))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    StoppedRun::install();
    std::unique_ptr<QCoreApplication> app;
    if (writesPages(argc, argv)) {
        // It never shows a window, so it needs no display. On Windows the
        // offscreen platform has no fonts (pages would come out as empty
        // boxes): the minimal one there reads the system's fonts.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
#ifdef Q_OS_WIN
            qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
#else
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
#ifdef Q_OS_WIN
    // The C runtime's text mode would turn the CSV's line ends into CR CR LF
    // and the bytes would differ from those of a file.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    ProgramLocale::apply(*app);
    QCoreApplication::setOrganizationName(QStringLiteral("Tovalune"));
    QCoreApplication::setApplicationName(QStringLiteral("Tovalune"));
    makeUserSettingsFolder();
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly))
        return ReportTool::Failure;
    const int status = ReportTool::run(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return status;
}
