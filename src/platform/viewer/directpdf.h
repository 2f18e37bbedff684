#pragma once

#include "platform/viewer/gridpagelayout.h"

#include <QAnyStringView>
#include <QIODevice>
#include <QList>
#include <QSet>
#include <bitset>
#include <memory>

// The distinct characters of a set of texts, as they are met.
class TextCharacters
{
public:
    void add(QAnyStringView text);
    // Each character once: the Latin-1 ones in order, then the others.
    QList<char32_t> list() const;

private:
    void add(char32_t c);

    std::bitset<256> m_latin1;
    QSet<char32_t> m_others;
};

// A PDF of a layout's pages written directly: each page's content stream is
// built from what the layout paints (text as glyph ids of the fonts the
// layout measures with, rules as path operators), deflated in worker
// threads and written out in page order, a few pages ahead at most, so that
// memory stays small. The fonts are embedded as subsets of their TrueType
// files, with the widths and the text of every glyph, so that a reader
// extracts the same text as from the painted pages.
class DirectPdfWriter
{
public:
    // How many threads deflate the pages (1 to 8); without it, as many as
    // the cores available, at most 8.
    static constexpr char WorkersVariable[] = "TOVALUNE_PDF_WORKERS";
    static int defaultWorkers();

    // Whether every font of the layout has a glyph for each of characters
    // (the texts of its rows; its own titles and headings are in Latin-1).
    static bool drawsAll(const GridPageLayout& layout, const TextCharacters& characters);

    // None when a font of the layout cannot be embedded this way (it has no
    // TrueType outlines): the pages are then painted through QPdfWriter.
    // Writes to out, which must outlive the writer; workers 0: defaultWorkers().
    static std::unique_ptr<DirectPdfWriter> create(const GridPageLayout& layout, QIODevice& out,
                                                   int workers = 0);
    ~DirectPdfWriter();

    void writePage(int page);
    // Writes what follows the pages: the fonts, the page tree, the index.
    void finish();

    struct Private; // the writer's state, shared with its page canvas

private:
    explicit DirectPdfWriter(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
