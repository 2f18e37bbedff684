#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// tovalune-report run as a program, as a scheduled job runs it: no display,
// its configuration and data folders (XDG_CONFIG_HOME, XDG_DATA_HOME) and its
// working directory in a folder of the test's own.
namespace ReportTool {

struct Run
{
    int status = -1; // -1: it crashed or did not end within a minute
    QByteArray out;
    QByteArray err;
};

QString program();

// Runs the tool in `folder` (configuration under folder/config unless
// `configHome` names another, data under folder/data).
Run run(const QString& folder, const QStringList& arguments, const QString& configHome = QString());

// Builds the fixture database (support/testfixture.h) in `folder` and a
// configuration file fixture.qor there that points at it; returns its path.
QString fixtureConfig(const QString& folder);

} // namespace ReportTool
