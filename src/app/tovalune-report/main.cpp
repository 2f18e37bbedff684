#include "app/tovalune-report/reporttool.h"
#include "platform/dataaccess/stoppedrun.h"
#include "platform/locale/programlocale.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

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
        // It never shows a window, so it needs no display.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    ProgramLocale::apply(*app);
    QCoreApplication::setOrganizationName(QStringLiteral("Tovalune"));
    QCoreApplication::setApplicationName(QStringLiteral("Tovalune"));
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly))
        return ReportTool::Failure;
    const int status = ReportTool::run(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return status;
}
