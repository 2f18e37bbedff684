/*
 * Cuts a TrueType font down to the glyphs a document uses and writes it out as a font file.
 * fromRawFont copies the tables and checks the sizes that the later reads rely on, so the other
 * methods work on a font that passed. subset then runs the steps in order: keptGlyphs follows
 * composites to their parts, cutOutlines writes new glyf and loca tables, and assemble adds the
 * directory and checksums. Glyph ids stay as they were, which lets hmtx, hhea and maxp be copied
 * whole.
 */
#include "platform/viewer/truetypesubset.h"

#include <QtEndian>
#include <algorithm>

namespace {

// Reads big-endian as TrueType stores it, without a bounds check: the caller must know that the
// bytes are there.
quint16 u16(const QByteArray& table, qsizetype at)
{
    return qFromBigEndian<quint16>(table.constData() + at);
}

qint16 s16(const QByteArray& table, qsizetype at)
{
    return qFromBigEndian<qint16>(table.constData() + at);
}

quint32 u32(const QByteArray& table, qsizetype at)
{
    return qFromBigEndian<quint32>(table.constData() + at);
}

void put16(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8)).append(char(v & 0xff));
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, quint16(v >> 16));
    put16(out, quint16(v & 0xffff));
}

// Sums the table as big-endian 32-bit words, wrapping on overflow, with a short last word filled
// up with zeros. The bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001. The padding written by
// assemble is zero too, so it does not alter a table's sum.
quint32 checksum(const QByteArray& data)
{
    quint32 sum = 0;
    const qsizetype words = (data.size() + 3) / 4;
    for (qsizetype i = 0; i < words; ++i) {
        quint32 word = 0;
        for (int b = 0; b < 4; ++b) {
            const qsizetype at = i * 4 + b;
            word = (word << 8) | (at < data.size() ? quint8(data[at]) : 0);
        }
        sum += word;
    }
    return sum;
}

// Composite glyph flags.
constexpr quint16 ArgsAreWords = 0x0001;
constexpr quint16 HaveScale = 0x0008;
constexpr quint16 MoreComponents = 0x0020;
constexpr quint16 HaveXYScale = 0x0040;
constexpr quint16 HaveTwoByTwo = 0x0080;

} // namespace

std::optional<TrueTypeFont> TrueTypeFont::fromRawFont(const QRawFont& font)
{
    if (!font.isValid())
        return std::nullopt;
    TrueTypeFont f;
    f.m_glyf = font.fontTable("glyf");
    f.m_loca = font.fontTable("loca");
    f.m_head = font.fontTable("head");
    f.m_hhea = font.fontTable("hhea");
    f.m_hmtx = font.fontTable("hmtx");
    f.m_maxp = font.fontTable("maxp");
    // The blank belongs to the tag, which has four characters. This table, fpgm and prep may be
    // missing; subset leaves out empty ones.
    f.m_cvt = font.fontTable("cvt ");
    f.m_fpgm = font.fontTable("fpgm");
    f.m_prep = font.fontTable("prep");
    // The sizes cover the fixed offsets read below: head up to byte 52, hhea up to 36 and maxp up
    // to 6.
    if (f.m_glyf.isEmpty() || f.m_loca.isEmpty() || f.m_head.size() < 54 ||
        f.m_hhea.size() < 36 || f.m_maxp.size() < 6 || f.m_hmtx.isEmpty())
        return std::nullopt;
    f.m_unitsPerEm = u16(f.m_head, 18);
    f.m_longLoca = s16(f.m_head, 50) == 1;
    f.m_glyphCount = u16(f.m_maxp, 4);
    const int metricCount = u16(f.m_hhea, 34);
    f.m_ascent = s16(f.m_hhea, 4);
    f.m_descent = s16(f.m_hhea, 6);
    for (int i = 0; i < 4; ++i)
        f.m_bbox[i] = s16(f.m_head, 36 + 2 * i);
    // loca has one entry more than there are glyphs, because a glyph ends where the next begins.
    // 100 glyphs with short offsets need 202 bytes.
    const qsizetype locaNeeded = qsizetype(f.m_glyphCount + 1) * (f.m_longLoca ? 4 : 2);
    if (f.m_unitsPerEm <= 0 || f.m_glyphCount <= 0 || metricCount <= 0 ||
        f.m_loca.size() < locaNeeded || f.m_hmtx.size() < qsizetype(metricCount) * 4)
        return std::nullopt;
    return f;
}

bool TrueTypeFont::glyphRange(int glyph, quint32& offset, quint32& length) const
{
    if (glyph < 0 || glyph >= m_glyphCount)
        return false;
    quint32 start, end;
    if (m_longLoca) {
        start = u32(m_loca, qsizetype(glyph) * 4);
        end = u32(m_loca, qsizetype(glyph + 1) * 4);
    } else {
        // Short offsets are stored halved: entries 50 and 80 mean offset 100 and length 60.
        start = quint32(u16(m_loca, qsizetype(glyph) * 2)) * 2;
        end = quint32(u16(m_loca, qsizetype(glyph + 1) * 2)) * 2;
    }
    // Equal ends are fine and mean a glyph without an outline, such as a space. On failure the
    // output arguments are left unset.
    if (end < start || end > quint32(m_glyf.size()))
        return false;
    offset = start;
    length = end - start;
    return true;
}

QByteArray TrueTypeFont::subset(const std::vector<bool>& used) const
{
    QByteArray glyf;
    QByteArray loca;
    cutOutlines(keptGlyphs(used), glyf, loca);
    QByteArray head = m_head;
    // Must be zero while the checksums are taken, both the table's own and the whole file's.
    head[8] = head[9] = head[10] = head[11] = '\0'; // checkSumAdjustment, set by assemble
    head[50] = '\0';
    head[51] = '\1'; // long offsets in loca
    // In tag order, as the table directory wants them.
    const Table all[] = {{"cvt ", &m_cvt}, {"fpgm", &m_fpgm}, {"glyf", &glyf}, {"head", &head},
                         {"hhea", &m_hhea}, {"hmtx", &m_hmtx}, {"loca", &loca},
                         {"maxp", &m_maxp}, {"prep", &m_prep}};
    // Holds pointers to the tables, among them the local arrays above, which live until assemble
    // returns.
    std::vector<Table> tables;
    for (const Table& t : all)
        if (!t.data->isEmpty())
            tables.push_back(t);
    return assemble(tables);
}

std::vector<bool> TrueTypeFont::keptGlyphs(const std::vector<bool>& used) const
{
    std::vector<bool> keep(size_t(m_glyphCount), false);
    std::vector<int> pending{0};
    for (size_t g = 0; g < used.size() && g < keep.size(); ++g)
        if (used[g])
            pending.push_back(int(g));
    // Each glyph taken off the list adds its parts, so composites of composites are followed too.
    // If glyph 40 is built of 12 and 90, using 40 keeps 0, 12, 40 and 90. Skipping glyphs already
    // kept also ends the loop for composites that refer to each other.
    while (!pending.empty()) {
        const int glyph = pending.back();
        pending.pop_back();
        if (glyph >= m_glyphCount || keep[size_t(glyph)])
            continue;
        keep[size_t(glyph)] = true;
        appendComponents(glyph, pending);
    }
    return keep;
}

void TrueTypeFont::appendComponents(int glyph, std::vector<int>& components) const
{
    quint32 offset, length;
    // The outline header is 10 bytes and starts with the contour count, negative for a composite.
    if (!glyphRange(glyph, offset, length) || length < 10 || s16(m_glyf, offset) >= 0)
        return; // not a composite
    qsizetype at = offset + 10;
    const qsizetype end = offset + length;
    for (;;) {
        if (at + 4 > end)
            break;
        const quint16 flags = u16(m_glyf, at);
        components.push_back(u16(m_glyf, at + 2));
        // A record is flags and glyph id, 4 bytes, then two arguments as words or bytes, then an
        // optional scale. Word arguments with an XY scale make 4 + 4 + 4 = 12 bytes.
        at += 4 + ((flags & ArgsAreWords) ? 4 : 2);
        if (flags & HaveScale)
            at += 2;
        else if (flags & HaveXYScale)
            at += 4;
        else if (flags & HaveTwoByTwo)
            at += 8;
        if (!(flags & MoreComponents))
            break;
    }
}

void TrueTypeFont::cutOutlines(const std::vector<bool>& keep, QByteArray& glyf,
                               QByteArray& loca) const
{
    loca.reserve((m_glyphCount + 1) * 4);
    for (int glyph = 0; glyph < m_glyphCount; ++glyph) {
        // A dropped glyph gets the same offset as the one after it, hence length 0. Keeping glyph
        // 0 (30 bytes, padded to 32) and glyph 2 (20 bytes) but not 1 gives loca 0, 32, 32, 52.
        put32(loca, quint32(glyf.size()));
        quint32 offset, length;
        if (keep[size_t(glyph)] && glyphRange(glyph, offset, length)) {
            glyf.append(m_glyf.constData() + offset, length);
            while (glyf.size() % 4)
                glyf.append('\0');
        }
    }
    put32(loca, quint32(glyf.size()));
}

QByteArray TrueTypeFont::assemble(const std::vector<Table>& tables)
{
    const quint16 count = quint16(tables.size());
    // Search fields of the directory, from the largest power of two not above count: 9 tables give
    // 8 and 3, so 128, 3 and 9 * 16 - 128 = 16.
    quint16 power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, count);
    put16(out, quint16(power * 16));
    put16(out, log2);
    put16(out, quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * count;
    qsizetype headOffset = 0;
    for (const Table& t : tables) {
        out.append(t.tag, 4);
        put32(out, checksum(*t.data));
        put32(out, offset);
        // The true length is stored, while the next offset is rounded up to 4: a head of 54 bytes
        // takes up 56.
        put32(out, quint32(t.data->size()));
        if (qstrncmp(t.tag, "head", 4) == 0)
            headOffset = offset;
        offset += quint32((t.data->size() + 3) & ~3);
    }
    for (const Table& t : tables) {
        out.append(*t.data);
        while (out.size() % 4)
            out.append('\0');
    }
    // Makes the words of the finished file sum to the constant the format asks for. It has to come
    // last, when everything else is in place; tables must include head, whose offset was noted
    // above.
    const quint32 adjustment = 0xB1B0AFBA - checksum(out);
    qToBigEndian<quint32>(adjustment, out.data() + headOffset + 8);
    return out;
}
