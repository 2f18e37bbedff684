#include "platform/viewer/gridpdf.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/messagetext.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include "platform/dataaccess/outputfile.h"

namespace {

// Where the paper lies in the painter's coordinates: the origin of a device is
// the corner of its paint rectangle, which on a printer may sit inside margins.
QRectF paperOnDevice(const QPagedPaintDevice& device)
{
    const QPageLayout pageLayout = device.pageLayout();
    const QRectF full = pageLayout.fullRect(QPageLayout::Point);
    const QRectF paint = pageLayout.paintRect(QPageLayout::Point);
    const double sx = device.logicalDpiX() / 72.0;
    const double sy = device.logicalDpiY() / 72.0;
    return QRectF(-(paint.left() - full.left()) * sx, -(paint.top() - full.top()) * sy,
                  full.width() * sx, full.height() * sy);
}

} // namespace

void paintPages(const GridPageLayout& layout, QPagedPaintDevice& device, int fromPage, int toPage)
{
    const int last = layout.pageCount() - 1;
    if (toPage < 0 || toPage > last)
        toPage = last;
    fromPage = std::max(0, fromPage);
    if (fromPage > toPage)
        return;  // nothing in the range: no blank page either
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(AppError::FileError,
                       QStringLiteral("Não foi possível iniciar a impressão."));
    const QRectF paper = paperOnDevice(device);
    for (int page = fromPage; page <= toPage; ++page) {
        if (page > fromPage)
            device.newPage();
        layout.paintPage(painter, page, paper);
    }
    painter.end();
}

void writePdf(const GridPageLayout& layout, const QString& path)
{
    OutputFile file(path);
    file.open();
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(layout.settings().pageLayout());
        writer.setCreator(QStringLiteral("Tovalune"));
        const QStringList title = layout.headerLines();
        if (!title.isEmpty())
            writer.setTitle(title.first().trimmed());
        paintPages(layout, writer);
    }
    file.commit();
}

void writeGridPdf(const GridContent& content, const GridPrintSettings& settings,
                  const QString& path)
{
    const GridPageLayout layout(content, settings);
    writePdf(layout, path);
}
