#pragma once

#include "platform/viewer/gridpagelayout.h"

#include <QString>

class QPagedPaintDevice;

// Paints pages [fromPage, toPage] (0-based, inclusive; -1 for the last) of the
// layout onto a paged device that is not yet painted on (QPdfWriter, QPrinter),
// one page at a time. The device's page layout should be the layout's own.
// An empty range paints nothing. Throws AppError when painting cannot start.
void paintPages(const GridPageLayout& layout, QPagedPaintDevice& device, int fromPage = 0,
                int toPage = -1);

// Writes every page of the layout to a PDF file. The file is replaced only when
// the whole document has been written, so a failed write keeps an older file.
// Throws AppError on failure.
void writePdf(const GridPageLayout& layout, const QString& path);

// The same for a grid: lays its pages out with settings and writes them.
void writeGridPdf(const GridContent& content, const GridPrintSettings& settings,
                  const QString& path);
