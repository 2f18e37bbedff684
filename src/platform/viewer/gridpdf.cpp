#include "platform/viewer/gridpdf.h"

#include "platform/dataaccess/apperror.h"
#include "platform/viewer/directpdf.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Where the paper lies in the painter's coordinates: the origin of a device is
// the corner of its paint rectangle, which on a printer may sit inside margins.
QRectF paperOnDevice(const QPagedPaintDevice& device)
{
    // In millimetres: the rectangles in points are rounded to whole points,
    // which would stretch the page by up to half a point.
    const QPageLayout pageLayout = device.pageLayout();
    const QRectF full = pageLayout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = pageLayout.paintRect(QPageLayout::Millimeter);
    const double sx = device.logicalDpiX() / 25.4;
    const double sy = device.logicalDpiY() / 25.4;
    return QRectF(-(paint.left() - full.left()) * sx, -(paint.top() - full.top()) * sy,
                  full.width() * sx, full.height() * sy);
}

// Begins painting on device; returns the paper's rectangle in the painter's
// coordinates.
QRectF beginPages(QPainter& painter, QPagedPaintDevice& device)
{
    if (!painter.begin(&device))
        throw AppError(AppError::FileError,
                       QStringLiteral("Não foi possível iniciar a impressão."));
    return paperOnDevice(device);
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
    const QRectF paper = beginPages(painter, device);
    for (int page = fromPage; page <= toPage; ++page) {
        if (page > fromPage)
            device.newPage();
        layout.paintPage(painter, page, paper);
    }
    painter.end();
}

PdfPageWriter::PdfPageWriter(const GridPageLayout& layout, const QString& path, Engine engine)
    : m_layout(layout), m_file(path)
{
    m_file.open();
    if (engine == Engine::Direct &&
        qEnvironmentVariable(EngineVariable).compare(u"painted", Qt::CaseInsensitive) != 0)
        m_direct = DirectPdfWriter::create(layout, m_file);
    if (m_direct)
        return;
    m_writer.emplace(&m_file);
    m_writer->setPageLayout(layout.settings().pageLayout());
    m_writer->setCreator(QStringLiteral("Tovalune"));
    const QStringList title = layout.headerLines();
    if (!title.isEmpty())
        m_writer->setTitle(title.first().trimmed());
    m_paper = beginPages(m_painter, *m_writer);
}

PdfPageWriter::~PdfPageWriter() = default;

void PdfPageWriter::paintPage(int page)
{
    if (m_direct) {
        m_direct->writePage(page);
        return;
    }
    if (m_painted)
        m_writer->newPage();
    m_layout.paintPage(m_painter, page, m_paper);
    m_painted = true;
}

void PdfPageWriter::commit()
{
    if (m_direct) {
        m_direct->finish();
        m_direct.reset();
        m_file.commit();
        return;
    }
    const bool painted = m_painter.end();
    m_writer.reset();
    if (!painted && !m_file.failed())
        throw AppError(AppError::FileError, QStringLiteral("Não foi possível terminar o PDF."));
    m_file.commit();
}

void writePdf(const GridPageLayout& layout, const QString& path, PdfPageWriter::Engine engine)
{
    PdfPageWriter writer(layout, path, engine);
    for (int page = 0; page < layout.pageCount(); ++page)
        writer.paintPage(page);
    writer.commit();
}

void writeGridPdf(const GridContent& content, const GridPrintSettings& settings,
                  const QString& path)
{
    const GridPageLayout layout(content, settings);
    writePdf(layout, path);
}
