/*
 * Checks a chart path and paints the chart into a PNG or SVG file. write runs checkWritable,
 * paints through paintInto into an SVG generator or an image, and commits the output file last, so
 * an exception on the way never reaches the commit. Without TOVALUNE_HAVE_SVG only PNG is offered.
 */
#include "report/output/chartfile.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/outputfile.h"
#include "platform/dataaccess/plainfile.h"
#include "report/chart/ageingchart.h"
#include "report/chart/ageingchartpainter.h"
#include "report/model/reporttitle.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#ifdef TOVALUNE_HAVE_SVG
#include <QSvgGenerator>
#endif

namespace ChartFile {

namespace {

const QString Png = QStringLiteral(".png");
const QString Svg = QStringLiteral(".svg");

const QString WriteAction = QStringLiteral("Não foi possível gravar o gráfico");

AppError failure(const QString& path, const QString& reason)
{
    return MessageText::fileError(WriteAction, path, {MessageText::Reason::Other, reason});
}

// Why the path cannot be written, or an empty text when nothing stands in
// the way that can be seen beforehand.
QString obstacle(const QString& path)
{
    const QFileInfo target(path);
    if (target.isDir())
        return QStringLiteral("é uma pasta");
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("a pasta %1 não existe")
            .arg(MessageText::quoted(QDir::toNativeSeparators(folder.filePath())));
    // A write-protected file is refused even though it would be replaced by a rename rather than
    // opened.
    if (target.exists() && !target.isWritable())
        return QStringLiteral("sem permissão para alterar o ficheiro");
    // Needed for an existing target too, because the new file is first created in this folder.
    if (!folder.isWritable())
        return QStringLiteral("sem permissão para escrever na pasta %1")
            .arg(MessageText::quoted(QDir::toNativeSeparators(folder.filePath())));
    return QString();
}

void paintInto(QPaintDevice& device, const Ageing::AgeingChartData& data)
{
    // The painter ends when this function returns, so the drawing is finished before the caller
    // saves the image or commits the file.
    QPainter painter(&device);
    AgeingChartPainter::paint(painter, QRectF(QPointF(0, 0), QSizeF(PictureSize)), data);
}

} // namespace

QStringList extensions()
{
#ifdef TOVALUNE_HAVE_SVG
    return {Png, Svg};
#else
    return {Png};
#endif
}

bool isChartPath(const QString& path)
{
    // A path that is nothing but the extension, such as ".png", is refused; "a.PNG" passes.
    for (const QString& extension : extensions())
        if (path.endsWith(extension, Qt::CaseInsensitive) && path.size() > extension.size())
            return true;
    return false;
}

void checkWritable(const QString& path)
{
    PlainFile::requireOutput(path, WriteAction);
    const QString reason = obstacle(path);
    if (!reason.isEmpty())
        throw failure(path, reason);
}

void write(const Ageing::AgeingChartData& data, const QString& path)
{
    checkWritable(path);
    // The new file is written beside the old one and renamed over it on commit.
    OutputFile file(path);
    file.open();
#ifdef TOVALUNE_HAVE_SVG
    // The extension alone picks the format; a path that does not end in .svg is written as PNG.
    if (path.endsWith(Svg, Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(PictureSize);
        svg.setViewBox(QRect(QPoint(0, 0), PictureSize));
        const QStringList lines = ReportPrint::titleLines(data.title());
        // The title takes the first line only, and the description takes all of them, with plain
        // newlines in place of CR LF.
        svg.setTitle(lines.value(0));
        svg.setDescription(lines.join(u'\n'));
        paintInto(svg, data);
    } else
#endif
    {
        QImage image(PictureSize, QImage::Format_RGB32);
        // A new QImage has uninitialised pixels, so it is filled before anything is painted.
        image.fill(Qt::white);
        paintInto(image, data);
        // The file's own error is preferred; the last system reason serves when the file reports
        // no failure.
        if (!image.save(&file, "PNG")) {
            throw file.failed()
                ? file.writeError()
                : MessageText::fileError(WriteAction, path, MessageText::lastSystemReason());
        }
    }
    file.commit();
}

} // namespace ChartFile
