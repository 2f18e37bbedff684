#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// pdftotext is a Linux program, which a Windows test (run under Wine) cannot
// start: there the rest of a case runs and only its read-back is skipped.
#ifdef Q_OS_WIN
#define SKIP_PDF_READBACK_ON_WINDOWS()                                                             \
    QSKIP("reads the PDF back with pdftotext, which a Windows program cannot start")
#else
#define SKIP_PDF_READBACK_ON_WINDOWS() (void)0
#endif

// Pages of a PDF file as poppler's pdftotext reads them, one string a page.
inline QStringList pdfPages(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                   QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The lines of a page that have any text, trimmed.
inline QStringList textLines(const QString& page)
{
    QStringList lines;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines;
}

// What independent readers find wrong with a PDF file: qpdf's check of its
// structure, and poppler's complaints while it draws every page. Empty when
// nothing.
inline QString pdfProblems(const QString& path)
{
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (!check.waitForFinished(60000))
        return QStringLiteral("qpdf did not run: ") + check.errorString();
    if (check.exitCode() != 0)
        return QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    QTemporaryDir dir;
    QProcess draw;
    draw.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("20"), path, dir.filePath(QStringLiteral("p"))});
    if (!draw.waitForFinished(60000) || draw.exitCode() != 0)
        return QStringLiteral("pdftoppm failed: ") + QString::fromUtf8(draw.readAllStandardError());
    return QString::fromUtf8(draw.readAllStandardError());
}
