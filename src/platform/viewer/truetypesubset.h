#pragma once

#include <QByteArray>
#include <QRawFont>
#include <optional>
#include <vector>

// A TrueType font (glyf outlines) as a PDF embeds it: its metrics, and a
// copy cut down to the glyphs used with every glyph keeping its id, so that a
// document's text can name glyphs by the font's own ids.
class TrueTypeFont
{
public:
    // None when the font has no TrueType outlines (a CFF font, say) or its
    // tables are not well formed.
    static std::optional<TrueTypeFont> fromRawFont(const QRawFont& font);

    int unitsPerEm() const { return m_unitsPerEm; }
    int glyphCount() const { return m_glyphCount; }
    // In font units.
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    // xMin, yMin, xMax, yMax in font units.
    const int* boundingBox() const { return m_bbox; }

    // The font file with the outlines of the glyphs marked in used (indexed
    // by glyph id), of the glyphs they are built of and of glyph 0; the
    // others are empty.
    QByteArray subset(const std::vector<bool>& used) const;

private:
    TrueTypeFont() = default;
    struct Table
    {
        const char* tag;
        const QByteArray* data;
    };

    // Offset and length of glyph's outline in glyf.
    bool glyphRange(int glyph, quint32& offset, quint32& length) const;
    // Those used, glyph 0, and the glyphs composites are built of.
    std::vector<bool> keptGlyphs(const std::vector<bool>& used) const;
    // The glyphs a composite glyph is built of; none for a simple glyph.
    void appendComponents(int glyph, std::vector<int>& components) const;
    // The outlines of the glyphs kept, each glyph keeping its id; loca with
    // long offsets.
    void cutOutlines(const std::vector<bool>& keep, QByteArray& glyf, QByteArray& loca) const;
    // The font file of tables in tag order: the table directory with the
    // tables' checksums, the tables, and head's checkSumAdjustment.
    static QByteArray assemble(const std::vector<Table>& tables);

    QByteArray m_glyf, m_loca, m_head, m_hhea, m_hmtx, m_maxp, m_cvt, m_fpgm, m_prep;
    int m_unitsPerEm = 0;
    int m_glyphCount = 0;
    bool m_longLoca = false;
    int m_ascent = 0;
    int m_descent = 0;
    int m_bbox[4] = {0, 0, 0, 0};
};
