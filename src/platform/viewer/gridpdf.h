#pragma once

#include "platform/dataaccess/outputfile.h"
#include "platform/viewer/gridpagelayout.h"

#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <memory>
#include <optional>

class DirectPdfWriter;
class QPagedPaintDevice;

// Paints pages [fromPage, toPage] (0-based, inclusive; -1 for the last) of the
// layout onto a paged device that is not yet painted on (QPdfWriter, QPrinter),
// one page at a time. The device's page layout should be the layout's own.
// An empty range paints nothing. Throws AppError when painting cannot start.
void paintPages(const GridPageLayout& layout, QPagedPaintDevice& device, int fromPage = 0,
                int toPage = -1);

// A PDF file of the layout's pages, written one page at a time in the order
// given, so that a layout whose rows arrive as they are read can write a page
// as soon as its rows are in. The file is replaced only by commit(); without
// it, an older file stays. Throws AppError on failure.
//
// Painted, the pages go through QPainter onto QPdfWriter, as a print does.
// Direct, their content is written by DirectPdfWriter, many times faster,
// when the layout's fonts allow it, and painted otherwise.
class PdfPageWriter
{
public:
    enum class Engine { Painted, Direct };
    // The variable that, set to "painted", makes every PDF a painted one.
    static constexpr char EngineVariable[] = "TOVALUNE_PDF_ENGINE";

    PdfPageWriter(const GridPageLayout& layout, const QString& path,
                  Engine engine = Engine::Painted);
    ~PdfPageWriter();
    // Whether the pages are written directly.
    bool isDirect() const { return m_direct != nullptr; }
    void paintPage(int page);
    void commit();

private:
    const GridPageLayout& m_layout;
    OutputFile m_file;
    std::unique_ptr<DirectPdfWriter> m_direct;
    std::optional<QPdfWriter> m_writer;
    QPainter m_painter;
    QRectF m_paper;
    bool m_painted = false;
};

// Writes every page of the layout to a PDF file. The file is replaced only when
// the whole document has been written, so a failed write keeps an older file.
// Throws AppError on failure.
void writePdf(const GridPageLayout& layout, const QString& path,
              PdfPageWriter::Engine engine = PdfPageWriter::Engine::Painted);

// The same for a grid: lays its pages out with settings and writes them.
void writeGridPdf(const GridContent& content, const GridPrintSettings& settings,
                  const QString& path);
