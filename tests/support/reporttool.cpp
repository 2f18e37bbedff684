/*
 * Starts the report program as a child process with a private environment, waits for it and
 * collects its status and output. Calls share no state except the files in the folder they are
 * given.
 */
#include "reporttool.h"

#include "testfixture.h"

#include <QDir>
#include <QProcess>

namespace ReportTool {

QString program()
{
    return QStringLiteral(TOVALUNE_BINARY_DIR "/bin/tovalune-report" TOVALUNE_EXE_SUFFIX);
}

Run run(const QString& folder, const QStringList& arguments, const QString& configHome)
{
    const QDir dir(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool needs no display of its own
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"),
               configHome.isEmpty() ? dir.filePath(QStringLiteral("config")) : configHome);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program(), arguments);
    // Also reached when the program cannot be started: the status stays -1 and both outputs are
    // empty. A process still running is killed when p is destroyed.
    if (!p.waitForFinished(60000))
        return {};
    // The exit code means nothing after a crash, so -1 replaces it; output written before the
    // crash is kept.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QString fixtureConfig(const QString& folder)
{
    const QString database = TestFixture::create(folder);
    const QString config = QDir(folder).filePath(QStringLiteral("fixture.qor"));
    TestFixture::writeConfig(config, database);
    return config;
}

} // namespace ReportTool
