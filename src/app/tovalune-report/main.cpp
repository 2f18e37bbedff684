#include "reporttool.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
