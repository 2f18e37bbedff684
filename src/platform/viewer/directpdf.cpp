/*
 * Writes a grid layout as a PDF 1.4 document, composing the objects and the pages' drawing
 * operators itself. create() embeds a font for each face, reserves the object numbers that pages
 * refer to and starts a queue; writePage() gives the queue a page, which a worker paints into a
 * ContentCanvas and compresses. Finished pages come back in order to the calling thread, the one
 * that writes to the device. The workers share the fonts and glyph tables, guarded by fontMutex
 * where they change. finish() must come last: fonts are cut down to the glyphs used, known only
 * when every page is made.
 */
#include "platform/viewer/directpdf.h"

#include "platform/viewer/truetypesubset.h"
#include "platform/dataaccess/workerthreads.h"

#include <QHash>
#include <QRawFont>
#include <QThread>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Content streams are written in hundredths of a twip, so that every
// coordinate is an integer and relative moves add up exactly.
constexpr double UnitsPerTwip = 100;
// Deflate level of the content streams. Measured on a detail of 8,339
// pages, one thread: level 1 37.0 MB in 3.0 s, 3 34.7 MB in 3.1 s, 6 30.9 MB
// in 4.0 s, 9 30.2 MB in 5.2 s (painted through Qt: 79 MB).
constexpr int DeflateLevel = 1;
// Pages built ahead of the one being written, per worker.
constexpr int PagesAheadPerWorker = 3;

using Face = PageCanvas::Face;

// Fills the buffer from its end backwards, since the digits come out lowest first. A qint64 needs
// at most 19 digits and a sign, so 24 bytes are enough.
void appendInt(QByteArray& out, qint64 value)
{
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* p = end;
    const bool negative = value < 0;
    quint64 v = negative ? quint64(-value) : quint64(value);
    // The loop runs at least once, so that 0 is written as "0" and not as nothing.
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (negative)
        *--p = '-';
    out.append(p, end - p);
}

// A real with at most three decimals.
void appendReal(QByteArray& out, double value)
{
    // Rounded to whole thousandths first, so the rest is integer work and no exponent can appear,
    // a form PDF does not read. 0.5 becomes 500 and is written "0.5"; 12 becomes 12000 and is
    // written "12".
    const qint64 thousandths = std::llround(value * 1000);
    if (thousandths % 1000 == 0) {
        appendInt(out, thousandths / 1000);
        return;
    }
    // The sign is written apart from the integer part, which would lose it: -0.25 has the integer
    // part 0.
    if (thousandths < 0)
        out.append('-');
    const quint64 a = quint64(std::llabs(thousandths));
    appendInt(out, qint64(a / 1000));
    out.append('.');
    char digits[3] = {char('0' + a / 100 % 10), char('0' + a / 10 % 10), char('0' + a % 10)};
    int n = 3;
    // Drops trailing zeros: 250 thousandths leave "25". A digit other than 0 remains, as whole
    // numbers have returned above.
    while (n > 0 && digits[n - 1] == '0')
        --n;
    out.append(digits, n);
}

// "N 0 R", a reference to object N.
QByteArray reference(int object)
{
    QByteArray out;
    appendInt(out, object);
    out.append(" 0 R");
    return out;
}

// Twips to the integers of the content streams: 1.5 twips are 150.
qint64 units(double twips)
{
    return std::llround(twips * UnitsPerTwip);
}

// Red, green and blue from 0 to 1, as the operators rg and RG take them. Transparency is not
// written.
QByteArray colorOperands(const QColor& color)
{
    QByteArray out;
    appendReal(out, color.redF());
    out.append(' ');
    appendReal(out, color.greenF());
    out.append(' ');
    appendReal(out, color.blueF());
    return out;
}

// A PDF name from any text: letters and digits only.
QByteArray pdfName(const QString& text)
{
    // Dropping everything else avoids the escapes a PDF name would need: "Sans 12" becomes
    // "Sans12". A name with nothing left becomes "Font", since it must not be empty.
    QByteArray out;
    for (const QChar c : text)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            out.append(char(c.unicode()));
    return out.isEmpty() ? QByteArray("Font") : out;
}

// A text string of the document's information, in UTF-16 with its mark.
QByteArray pdfTextString(const QString& text)
{
    QByteArray out = "<FEFF";
    // Bit 16 is set to keep the leading zeros and its digit is then cut off: "A" is 0x41, written
    // as 10041 and shortened to 0041.
    for (const QChar c : text)
        out.append(QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper());
    out.append('>');
    return out;
}

QByteArray deflate(const QByteArray& data)
{
    // qCompress's own first four bytes hold the length; what follows is a zlib stream.
    QByteArray compressed = qCompress(data, DeflateLevel);
    if (compressed.size() < 4)
        throw std::bad_alloc(); // zlib fails for want of memory alone
    compressed.remove(0, 4);
    return compressed;
}

// Makes the pages in worker threads, handing them back in the order given.
class PageQueue
{
public:
    using Make = std::function<QByteArray()>;
    using Done = std::function<void(const QByteArray&)>;

    // With one worker or fewer no thread is started, and add() makes each page on the spot.
    PageQueue(int workers, Done done) : m_done(std::move(done))
    {
        if (workers <= 1)
            return;
        for (int i = 0; i < workers; ++i) {
            m_threads.emplace_back(QThread::create([this] { work(); }));
            m_threads.back()->start();
        }
    }

    ~PageQueue() { stop(); }

    // Queues a page and may wait: the caller is held back while too many pages are pending.
    // Finished pages, and exceptions thrown while making them, come out here or in drain(), in the
    // thread that calls them.
    void add(Make make)
    {
        if (m_threads.empty()) {
            m_done(make());
            return;
        }
        auto job = std::make_unique<Job>();
        job->make = std::move(make);
        {
            std::unique_lock lock(m_mutex);
            m_todo.push_back(job.get());
        }
        // A worker may already have the job by now. It holds the job's address, which does not
        // change when the owning pointer moves.
        m_order.push_back(std::move(job));
        m_work.notify_one();
        // Bounds the memory held by pages waiting their turn: with 4 workers, a thirteenth pending
        // page makes the caller wait for the oldest.
        while (m_order.size() > m_threads.size() * PagesAheadPerWorker)
            handOverFirst();
    }

    // Hands over every page added.
    void drain()
    {
        while (!m_order.empty())
            handOverFirst();
    }

private:
    struct Job
    {
        Make make;
        QByteArray page;
        std::exception_ptr error;
        bool done = false;
    };

    void handOverFirst()
    {
        // Taken out of the list before waiting, so that the job is freed on leaving, also when its
        // error is thrown or m_done throws.
        const std::unique_ptr<Job> first = std::move(m_order.front());
        m_order.pop_front();
        {
            // The worker sets the results and done under this mutex, so once done is seen here,
            // page and error can be read without it.
            std::unique_lock lock(m_mutex);
            m_finished.wait(lock, [&] { return first->done; });
        }
        if (first->error)
            std::rethrow_exception(first->error);
        m_done(first->page);
    }

    void work()
    {
        for (;;) {
            // The main thread holds the job until it is done, and frees what
            // it allocated itself: a worker freeing the rows' strings would
            // contend for the allocator's lock with the thread making them.
            Job* job = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_work.wait(lock, [&] { return m_stop || !m_todo.empty(); });
                // Awake with nothing to do means the queue is stopping; otherwise the wait would
                // have gone on.
                if (m_todo.empty())
                    return;
                job = m_todo.front();
                m_todo.pop_front();
            }
            // The page is made into locals outside the lock, so that the workers run side by side;
            // the lock is held just to store the result.
            QByteArray page;
            std::exception_ptr error;
            try {
                page = job->make();
            } catch (...) {
                error = std::current_exception(); // thrown again in the main thread
            }
            {
                std::unique_lock lock(m_mutex);
                job->page = std::move(page);
                job->error = error;
                job->done = true;
            }
            // One thread at most waits here, so waking one is enough. If it waits for another
            // page, its condition sends it back to sleep. The job is not touched any more, as its
            // owner may have freed it.
            m_finished.notify_one();
        }
    }

    // Drops the pages not yet begun and waits for those being made. The jobs themselves stay in
    // m_order until the threads have ended, so a running worker keeps a valid job.
    void stop()
    {
        {
            std::unique_lock lock(m_mutex);
            m_stop = true;
            m_todo.clear();
        }
        m_work.notify_all();
        for (const auto& thread : m_threads)
            thread->wait();
        m_threads.clear();
    }

    Done m_done;
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_work;     // a page to make, or the end
    std::condition_variable m_finished; // a page made
    // Jobs no worker has taken yet, guarded by m_mutex; m_order owns them.
    std::deque<Job*> m_todo;
    std::deque<std::unique_ptr<Job>> m_order; // the main thread's alone
    bool m_stop = false;
};

// A font embedded in the document, shared by the faces drawn in it.
struct EmbeddedFont
{
    QRawFont raw;
    TrueTypeFont file;
    QByteArray baseName;
    // By glyph number, like text. Guarded by fontMutex while pages are being made.
    std::vector<bool> used;
    std::vector<char32_t> text; // the character each used glyph stands for
    int object = 0;             // the first of its objects
    QByteArray resource;        // "/F1"

    // Its objects, numbered on from object in this order.
    enum Part
    {
        Type0,
        CidFont,
        Descriptor,
        FontFile,
        ToUnicode,
        PartCount
    };
    // The first font starts at object 5, after the four fixed ones, so its ToUnicode map is object
    // 9.
    int objectOf(Part part) const { return object + part; }

    // Marks the glyph used; the first character met for it is its text.
    void use(quint16 id, char32_t c)
    {
        if (!used[id]) {
            used[id] = true;
            text[id] = c;
        }
    }
};

// A glyph of an embedded font and how far it moves the pen. The defaults are glyph 0, which stands
// for a missing character, and no advance.
struct Glyph
{
    quint16 id = 0;
    double advance = 0; // twips
};

// A face of the page: a font at a size.
struct FaceFont
{
    int font = 0;
    QByteArray select; // "/F1 1400 Tf"
    // Filled before the first page and unchanged after, so the workers read it without a lock.
    std::array<Glyph, 256> latin1;
    // The characters from U+0100 on, added as pages meet them, under fontMutex.
    QHash<char32_t, Glyph> others;
};

// The font's name in the document: its family, and its style if any.
QByteArray fontBaseName(const QRawFont& raw)
{
    QByteArray name = pdfName(raw.familyName());
    // Windows' fonts name no style: it is told from the weight and slant.
    QString style = raw.styleName();
    if (style.isEmpty())
        style = QLatin1String(raw.weight() >= QFont::DemiBold ? "Bold" : "") +
                QLatin1String(raw.style() != QFont::StyleNormal ? "Italic" : "");
    if (!style.isEmpty())
        name.append('-').append(pdfName(style));
    return name;
}

EmbeddedFont embeddedFont(const QRawFont& raw, TrueTypeFont file, const QByteArray& resource)
{
    EmbeddedFont embedded{raw, std::move(file), {}, {}, {}, 0, {}};
    embedded.used.assign(size_t(embedded.file.glyphCount()), false);
    embedded.text.assign(size_t(embedded.file.glyphCount()), 0);
    // Glyph 0 is kept in the subset for characters the font lacks. Being marked already, it gets
    // no text in EmbeddedFont::use(), so those characters leave no entry in the ToUnicode map.
    embedded.used[0] = true;
    embedded.baseName = fontBaseName(raw);
    embedded.resource = resource;
    return embedded;
}

// The size counts too: the widths embedded with a font are those measured at its size, so two
// sizes of one family are two fonts here.
bool sameFont(const QRawFont& a, const QRawFont& b)
{
    return a.familyName() == b.familyName() && a.styleName() == b.styleName() &&
           a.weight() == b.weight() && a.style() == b.style() && a.pixelSize() == b.pixelSize();
}

// The glyphs of the Latin-1 characters, those the font lacks as glyph 0.
std::array<Glyph, 256> latin1Glyphs(const QRawFont& raw, int glyphCount)
{
    QString latin1(256, QChar(0));
    for (int c = 0; c < 256; ++c)
        latin1[c] = QChar(c);
    QList<quint32> ids = raw.glyphIndexesForString(latin1);
    // Makes sure that each character has an entry; a missing one becomes glyph 0. Numbers beyond
    // the font file's glyphs are set to 0 as well, as they would index past the used flags.
    ids.resize(256);
    for (quint32& id : ids)
        if (id >= quint32(glyphCount))
            id = 0;
    // The advances the layout's metrics add up, in the font engine's own rounding.
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(ids, QRawFont::UseDesignMetrics);
    std::array<Glyph, 256> glyphs;
    for (int c = 0; c < 256 && c < advances.size(); ++c)
        glyphs[size_t(c)] = {quint16(ids[c]), advances[c].x()};
    return glyphs;
}

// What every page's content starts with: the page's twips, y downwards, in
// points from the bottom.
QByteArray pageContentStart(const GridPageLayout& layout)
{
    // One unit is 1/2000 point, so the scale is 0.0005, negative for y. On paper 16840 twips high,
    // y = 0 falls at 842 points, the top edge, and y = 1684000 at 0, the foot. The q is closed by
    // the Q in ContentCanvas::content().
    const QByteArray scale = QByteArray::number(1 / (20 * UnitsPerTwip), 'g', 12);
    QByteArray start = "q\n" + scale + " 0 0 -" + scale + " 0 ";
    appendReal(start, layout.paperSize().height() / 20);
    // Square line caps reach half the pen's width past the ends, so that rules meeting at a corner
    // leave no notch.
    start.append(" cm\n2 J 2 j\n");
    return start;
}

// A subset's name starts with a tag of six capitals of its own.
QByteArray subsetName(const EmbeddedFont& font)
{
    QByteArray tag(6, 'A');
    // Unlike the other subsets' of the document: the resource's name
    // tells apart the same font embedded at two sizes.
    quint32 h = quint32(qHash(font.baseName + font.resource)) ^
                quint32(std::count(font.used.begin(), font.used.end(), true));
    for (char& c : tag) {
        // Reads the hash as digits in base 26, lowest first: 27 gives "BBAAAA".
        c = char('A' + h % 26);
        h /= 26;
    }
    return '/' + tag + '+' + font.baseName;
}

// The widths of the glyphs used, for the CIDFont's W array.
QByteArray glyphWidths(const EmbeddedFont& font)
{
    QList<quint32> used;
    for (size_t g = 0; g < font.used.size(); ++g)
        if (font.used[g])
            used.append(quint32(g));
    // Rounded as the font engine rounds them at the faces' size, so that the
    // glyphs fall where the painted page puts them.
    const QList<QPointF> advances =
        font.raw.advancesForGlyphIndexes(used, QRawFont::UseDesignMetrics);
    QByteArray widths;
    for (qsizetype i = 0; i < used.size() && i < advances.size(); ++i) {
        appendInt(widths, used[i]);
        widths.append(" [");
        // PDF wants thousandths of the font size: an advance of 7 at size 14 is 500. Each glyph is
        // written as its number and a list of one width, such as "36 [500]".
        appendReal(widths, advances[i].x() * 1000 / font.raw.pixelSize());
        widths.append("] ");
    }
    return widths;
}

// Which text each glyph stands for, for copying and searching.
QByteArray toUnicodeCMap(const EmbeddedFont& font)
{
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<quint16, char32_t>> mapped;
    // Glyphs without a text are left out: glyph 0, and the one that stands for U+0000.
    for (size_t g = 0; g < font.used.size(); ++g)
        if (font.used[g] && font.text[g] != 0)
            mapped.emplace_back(quint16(g), font.text[g]);
    auto hex = [](uint value, int digits) {
        return QByteArray::number(value, 16).rightJustified(digits, '0').toUpper();
    };
    // A bfchar section may hold at most 100 entries, so 250 glyphs make sections of 100, 100 and
    // 50.
    for (size_t i = 0; i < mapped.size(); i += 100) {
        const size_t n = std::min<size_t>(100, mapped.size() - i);
        appendInt(cmap, qint64(n));
        cmap.append(" beginbfchar\n");
        for (size_t k = i; k < i + n; ++k) {
            cmap.append('<').append(hex(mapped[k].first, 4)).append("> <");
            const char32_t c = mapped[k].second;
            if (c > 0xFFFF) {
                // The map's texts are UTF-16, so a character above U+FFFF takes two units: U+1F600
                // is written D83DDE00.
                const char16_t pair[2] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
                cmap.append(hex(pair[0], 4)).append(hex(pair[1], 4));
            } else {
                cmap.append(hex(uint(c), 4));
            }
            cmap.append(">\n");
        }
        cmap.append("endbfchar\n");
    }
    cmap.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return cmap;
}

} // namespace

// The state of one document. The layout and the device are held by reference and must outlive the
// writer. Apart from what fontMutex guards, the workers only read it; numbering and writing
// objects stay in the thread that calls the writer.
struct DirectPdfWriter::Private
{
    const GridPageLayout& layout;
    QIODevice& out;
    // Bytes given to write() so far, flushed or not: the offset at which the next object starts,
    // counted from the "%PDF" header.
    qint64 written = 0;
    QByteArray buffer;
    std::vector<EmbeddedFont> fonts;
    std::array<FaceFont, PageCanvas::FaceCount> faces;
    // The entry for object 0 is there from the start, so that an object's number is its index.
    std::vector<qint64> offsets{0}; // by object number
    std::vector<int> pageObjects;
    QByteArray pageStart;
    // The mutex and the cache declared below are destroyed before this member, while its threads
    // may still use them; that is why the writer's destructor resets it first.
    std::unique_ptr<PageQueue> queue;
    // The layout's fonts and metrics, and what follows, are used by one
    // page's thread at a time: QFont and QRawFont are not thread-safe.
    std::mutex fontMutex;
    QHash<QString, QString> elided[PageCanvas::FaceCount]; // by width and text

    // These numbers are written into pages as constants and must match the first four that
    // numberObjects() hands out.
    static constexpr int CatalogObject = 1;
    static constexpr int PagesObject = 2;
    static constexpr int ResourcesObject = 3;
    static constexpr int InfoObject = 4;

    Private(const GridPageLayout& l, QIODevice& o) : layout(l), out(o) {}

    void write(const QByteArray& data)
    {
        buffer.append(data);
        written += data.size();
        // Small pieces are gathered to 64 KiB before they go to the device.
        if (buffer.size() >= 1 << 16)
            flush();
    }
    void flush()
    {
        if (!buffer.isEmpty())
            out.write(buffer);
        buffer.clear();
    }
    // Reserves a number, so that other objects can refer to it before it is written. beginObject()
    // fills in the offset; a number left without one would put a wrong entry in the
    // cross-reference table.
    int newObject()
    {
        offsets.push_back(0);
        return int(offsets.size() - 1);
    }
    // Notes the offset, so the object's bytes must follow at once. The caller writes the closing
    // "endobj".
    void beginObject(int object)
    {
        offsets[size_t(object)] = written;
        QByteArray head;
        appendInt(head, object);
        head.append(" 0 obj\n");
        write(head);
    }
    // Writes a stream whose data is ready. The length counts the data alone, not the line break
    // before "endstream". Additions to the dictionary must begin with a space.
    void writeStreamObject(int object, const QByteArray& dictExtra, const QByteArray& data)
    {
        beginObject(object);
        QByteArray head = "<< /Length ";
        appendInt(head, data.size());
        head.append(dictExtra).append(" >>\nstream\n");
        write(head);
        write(data);
        write("\nendstream\nendobj\n");
    }

    bool setUpFace(int face);
    int fontFor(const QRawFont& raw);
    void numberObjects();
    Glyph glyph(int face, char32_t c);
    void writePageContent(const QByteArray& compressed);
    void writeFont(const EmbeddedFont& font);
    void writeCidFont(const EmbeddedFont& font, const QByteArray& name);
    void writeFontDescriptor(const EmbeddedFont& font, const QByteArray& name);
    void writeFontFile(const EmbeddedFont& font);
    void writeResources();
    void writePageTree();
    void writeInformation();
    void writeCrossReference();
};

// Gives the face its embedded font, its font selection and its Latin-1
// glyphs; false when its font cannot be embedded.
bool DirectPdfWriter::Private::setUpFace(int f)
{
    const QFont font = layout.font(Face(f));
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    const int index = fontFor(raw);
    if (index < 0)
        return false;
    // Holds as long as no font is added to the vector, which happens in fontFor() alone.
    const EmbeddedFont& embedded = fonts[size_t(index)];
    FaceFont& face = faces[size_t(f)];
    face.font = index;
    // Font pixels are twips in this layout, and the streams count hundredths of them, so a pixel
    // size of 180 selects 18000.
    const int pixels = font.pixelSize();
    face.select = embedded.resource + ' ' + QByteArray::number(qint64(pixels) * 100) + " Tf";
    face.latin1 = latin1Glyphs(raw, embedded.file.glyphCount());
    return true;
}

// The index of the embedded font for raw, embedded first if new; -1 when it
// has no TrueType outlines.
int DirectPdfWriter::Private::fontFor(const QRawFont& raw)
{
    // Faces in the same font at the same size share one embedded font,
    // whose widths are the advances the layout measured at that size.
    for (size_t i = 0; i < fonts.size(); ++i)
        if (sameFont(fonts[i].raw, raw))
            return int(i);
    std::optional<TrueTypeFont> file = TrueTypeFont::fromRawFont(raw);
    if (!file)
        return -1;
    const QByteArray resource = "/F" + QByteArray::number(fonts.size() + 1);
    fonts.push_back(embeddedFont(raw, std::move(*file), resource));
    return int(fonts.size() - 1);
}

// The objects known before the pages: the document's own, then the fonts'.
void DirectPdfWriter::Private::numberObjects()
{
    // Must be the first numbers taken, or the fixed constants would not match: with the entry for
    // object 0 in place, newObject() starts at 1. The faces must be set up before, as each font
    // takes five numbers.
    for (int i = 0; i < 4; ++i)
        newObject(); // catalog, pages, resources, information
    for (EmbeddedFont& font : fonts) {
        font.object = newObject();
        for (int i = 1; i < EmbeddedFont::PartCount; ++i)
            newObject();
    }
}

// Looks up a character's glyph and remembers it for the face. For characters from U+0100 on the
// caller holds fontMutex, since this changes the table and the font's used glyphs.
Glyph DirectPdfWriter::Private::glyph(int face, char32_t c)
{
    FaceFont& f = faces[size_t(face)];
    if (c < 256)
        return f.latin1[c];
    const auto known = f.others.constFind(c);
    if (known != f.others.cend())
        return *known;
    EmbeddedFont& font = fonts[size_t(f.font)];
    const QList<quint32> ids = font.raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
    Glyph g;
    // Anything but one glyph within the file's range leaves glyph 0 without an advance. That
    // answer is remembered too, so the font is not asked again.
    if (ids.size() == 1 && ids[0] < quint32(font.file.glyphCount())) {
        g.id = quint16(ids[0]);
        const QList<QPointF> advances =
            font.raw.advancesForGlyphIndexes({ids[0]}, QRawFont::UseDesignMetrics);
        g.advance = advances.isEmpty() ? 0 : advances[0].x();
        font.use(g.id, c);
    }
    f.others.insert(c, g);
    return g;
}

namespace {

// One page's content stream: rules and fills in the order painted, then the text.
class ContentCanvas final : public PageCanvas
{
public:
    // One canvas serves one page in one thread, so its own members need no lock; what it shares
    // with other pages is reached through m_d.
    explicit ContentCanvas(DirectPdfWriter::Private& d) : m_d(d)
    {
        m_graphics.reserve(64 * 1024);
        m_text.reserve(512 * 1024);
    }

    // Marks the Latin-1 glyphs the page used in their fonts.
    void noteGlyphsUsed()
    {
        // While painting, the page notes its Latin-1 characters in bits of its own, and takes the
        // lock once here instead of for each character. To be called after painting; other
        // characters were already marked by Private::glyph().
        std::unique_lock lock(m_d.fontMutex);
        for (int f = 0; f < PageCanvas::FaceCount; ++f) {
            if (m_latin1Used[size_t(f)].none())
                continue;
            const FaceFont& face = m_d.faces[size_t(f)];
            EmbeddedFont& font = m_d.fonts[size_t(face.font)];
            for (int c = 0; c < 256; ++c) {
                if (!m_latin1Used[size_t(f)][size_t(c)])
                    continue;
                font.use(face.latin1[size_t(c)].id, char32_t(c));
            }
        }
    }

    QByteArray content()
    {
        QByteArray page = m_d.pageStart;
        page.append(m_graphics);
        if (!m_text.isEmpty())
            page.append("0 g\nBT\n").append(m_text).append("ET\n"); // black text
        page.append("Q\n");
        return page;
    }

    void fillRect(const QRectF& rect, const QColor& color) override
    {
        // The operator is written only when the colour changes. Black is the colour a PDF page
        // starts with, so black fills before any other need none.
        if (m_fill != color) {
            m_graphics.append(colorOperands(color)).append(" rg\n");
            m_fill = color;
        }
        rectangle(rect);
        m_graphics.append("f\n");
    }

    void drawLine(const QPointF& from, const QPointF& to, const QColor& color,
                  double width) override
    {
        pen(color, width);
        point(from);
        m_graphics.append("m ");
        point(to);
        m_graphics.append("l S\n");
    }

    void drawRect(const QRectF& rect, const QColor& color, double width) override
    {
        pen(color, width);
        rectangle(rect);
        m_graphics.append("S\n");
    }

    void drawText(Face face, const QPointF& origin, const QString& text, double xScale) override
    {
        // Returns before any operator is written, so an empty text leaves face, scale and position
        // as they were.
        if (text.isEmpty())
            return;
        const int f = int(face);
        if (f != m_face) {
            m_text.append(m_d.faces[size_t(f)].select).append('\n');
            m_face = f;
        }
        // The scale in hundredths of a percent, rounded so that equal scales compare equal: 0.85
        // becomes 8500 and is written "85 Tz". It stays in force for later texts, until another is
        // set.
        const qint64 tz = std::llround(xScale * 10000);
        if (tz != m_tz) {
            appendReal(m_text, tz / 100.0);
            m_text.append(" Tz\n");
            m_tz = tz;
        }
        const qint64 x = units(origin.x());
        const qint64 y = units(origin.y());
        // The first text sets a matrix that turns the glyphs upright again, as the page's y runs
        // downwards. Later ones move from the start of the previous text, not from its end: going
        // from y 1000 to 1300 writes -300, which the matrix turns into 300 down the page.
        if (!m_placed) {
            m_text.append("1 0 0 -1 ");
            appendInt(m_text, x);
            m_text.append(' ');
            appendInt(m_text, y);
            m_text.append(" Tm(");
            m_placed = true;
        } else {
            // Text space is upside down against the page's twips.
            appendInt(m_text, x - m_x);
            m_text.append(' ');
            appendInt(m_text, m_y - y);
            m_text.append(" Td(");
        }
        m_x = x;
        m_y = y;
        const QChar* chars = text.constData();
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            char32_t c = chars[i].unicode();
            // Joins a surrogate pair into one character. A surrogate without its partner is looked
            // up by itself.
            if (QChar::isHighSurrogate(c) && i + 1 < size && chars[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(chars[i], chars[i + 1]);
                ++i;
            }
            const quint16 id = glyphOf(f, c).id;
            // Identity-H reads two bytes a character, high byte first, as the glyph's number.
            // Either byte may be one that needs escaping: glyph 0x0128 ends in 0x28, a
            // parenthesis.
            appendByte(char(id >> 8));
            appendByte(char(id & 0xff));
        }
        m_text.append(")Tj\n");
    }

    // Adds up the advances of the face's table, which needs no lock. A character outside Latin-1
    // sends the whole text to the layout's metrics, as does a sum close to the room: for a room of
    // 1000, a sum of 960 is returned as it is and one of 980 is measured again.
    double advance(Face face, const QString& text, double room) override
    {
        const int f = int(face);
        double width = 0;
        const QChar* chars = text.constData();
        for (qsizetype i = 0, size = text.size(); i < size; ++i) {
            const char16_t c = chars[i].unicode();
            if (c >= 256)
                return exactAdvance(face, text);
            width += m_d.faces[size_t(f)].latin1[c].advance;
        }
        // Near the room, where cutting or narrowing is decided, the measure
        // the preview uses, ligatures and all.
        if (width > room * 0.97)
            return exactAdvance(face, text);
        return width;
    }

    // The key holds the width in 17 digits, enough to tell two different doubles apart, and then
    // the text. The lock covers the cutting as well as the cache, since the layout's metrics are
    // shared by the workers.
    QString elidedText(Face face, const QString& text, double width) override
    {
        // The headings are the same on every page: each is cut once.
        const QString key = QString::number(width, 'g', 17) + QLatin1Char('\n') + text;
        std::unique_lock lock(m_d.fontMutex);
        QHash<QString, QString>& known = m_d.elided[int(face)];
        const auto found = known.constFind(key);
        if (found != known.cend())
            return *found;
        const QString shown = m_d.layout.metrics(face).elidedText(text, Qt::ElideRight, width);
        // Bounds the cache for each face; once it is full, further texts are cut each time they
        // are drawn, with the same result.
        if (known.size() < 4096)
            known.insert(key, shown);
        return shown;
    }

private:
    // Takes fontMutex, which is not recursive, so the caller must not hold it.
    double exactAdvance(Face face, const QString& text)
    {
        std::unique_lock lock(m_d.fontMutex);
        return m_d.layout.metrics(face).horizontalAdvance(text);
    }

    Glyph glyphOf(int face, char32_t c)
    {
        if (c < 256) {
            m_latin1Used[size_t(face)].set(c);
            return m_d.faces[size_t(face)].latin1[c];
        }
        std::unique_lock lock(m_d.fontMutex);
        return m_d.glyph(face, c);
    }

    // A parenthesis or backslash would end or change the string. A bare carriage return would be
    // read back as a line feed, which is another glyph number.
    void appendByte(char b)
    {
        switch (b) {
        case '(':
        case ')':
        case '\\':
            m_text.append('\\').append(b);
            break;
        case '\r':
            m_text.append("\\r");
            break;
        case '\n':
            m_text.append("\\n");
            break;
        default:
            m_text.append(b);
        }
    }

    void point(const QPointF& p)
    {
        appendInt(m_graphics, units(p.x()));
        m_graphics.append(' ');
        appendInt(m_graphics, units(p.y()));
        m_graphics.append(' ');
    }

    // Appends the path alone; the caller adds the operator that fills or strokes it.
    void rectangle(const QRectF& r)
    {
        point(r.topLeft());
        appendInt(m_graphics, units(r.width()));
        m_graphics.append(' ');
        appendInt(m_graphics, units(r.height()));
        m_graphics.append(" re ");
    }

    // Writes the stroke's colour and width when they differ from the last ones. Until the first
    // call m_stroking is false, so both are written then, whatever the members start with.
    void pen(const QColor& color, double width)
    {
        if (!m_stroking || m_stroke != color) {
            m_graphics.append(colorOperands(color)).append(" RG\n");
            m_stroke = color;
        }
        if (!m_stroking || m_width != width) {
            appendInt(m_graphics, units(width));
            m_graphics.append(" w\n");
            m_width = width;
        }
        m_stroking = true;
    }

    DirectPdfWriter::Private& m_d;
    std::array<std::bitset<256>, PageCanvas::FaceCount> m_latin1Used;
    QByteArray m_graphics;
    QByteArray m_text;
    QColor m_fill = Qt::black;
    QColor m_stroke = Qt::black;
    double m_width = 0;
    bool m_stroking = false;
    // No face selected yet, so the first text writes its font.
    int m_face = -1;
    // 100 percent, the scale a PDF page starts with.
    qint64 m_tz = 10000;
    bool m_placed = false;
    // Where the last text began, in units; the next one is placed relative to it.
    qint64 m_x = 0;
    qint64 m_y = 0;
};

} // namespace

void TextCharacters::add(char32_t c)
{
    if (c < 256)
        m_latin1.set(c);
    else
        m_others.insert(c);
}

void TextCharacters::add(QAnyStringView text)
{
    // Each encoding has its own way in. Latin-1 bytes are the characters themselves. UTF-8 is
    // marked byte by byte up to the first byte that is not ASCII, and then decoded from the start;
    // marking a character twice changes nothing. UTF-16 is taken by whole characters, surrogate
    // pairs joined.
    text.visit([this](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView>) {
            for (char c : view)
                m_latin1.set(uchar(c));
        } else if constexpr (std::is_same_v<View, QUtf8StringView>) {
            bool ascii = true;
            for (char c : view) {
                if (uchar(c) >= 0x80) {
                    ascii = false;
                    break;
                }
                m_latin1.set(uchar(c));
            }
            if (!ascii)
                add(QString::fromUtf8(view.data(), view.size()));
        } else {
            for (const char32_t c : QStringView(view).toUcs4())
                add(c);
        }
    });
}

// The Latin-1 characters come in ascending order, the others in the order of their set.
QList<char32_t> TextCharacters::list() const
{
    QList<char32_t> characters;
    for (char32_t c = 0; c < 256; ++c)
        if (m_latin1.test(c))
            characters.append(c);
    for (const char32_t c : m_others)
        characters.append(c);
    return characters;
}

bool DirectPdfWriter::drawsAll(const GridPageLayout& layout, const TextCharacters& characters)
{
    const QList<char32_t> wanted = characters.list();
    // One character missing in one face is enough for false, even if that face would not draw it:
    // the characters are not kept by face.
    for (int f = 0; f < PageCanvas::FaceCount; ++f) {
        const QRawFont raw = QRawFont::fromFont(layout.font(PageCanvas::Face(f)));
        for (const char32_t c : wanted)
            // Control characters show as nothing either way.
            if (c >= 0x20 && (c < 0x7F || c >= 0xA0) && !raw.supportsCharacter(c))
                return false;
    }
    return true;
}

int DirectPdfWriter::defaultWorkers()
{
    return workerThreads(WorkersVariable);
}

std::unique_ptr<DirectPdfWriter> DirectPdfWriter::create(const GridPageLayout& layout,
                                                         QIODevice& out, int workers)
{
    auto d = std::make_unique<Private>(layout, out);
    // A face whose font cannot be embedded ends the attempt before a byte has reached the device,
    // so the caller can still write the document another way.
    for (int f = 0; f < PageCanvas::FaceCount; ++f)
        if (!d->setUpFace(f))
            return nullptr;
    d->numberObjects();
    d->pageStart = pageContentStart(layout);

    auto writer = std::unique_ptr<DirectPdfWriter>(new DirectPdfWriter(std::move(d)));
    // The writer's private part stays at one address when the writer's pointer is moved, so the
    // queue and its jobs may refer to it.
    Private& p = *writer->d;
    // The second line's bytes above 127 tell programs that move the file that it is binary, not
    // text.
    p.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    p.queue = std::make_unique<PageQueue>(
        workers > 0 ? workers : defaultWorkers(),
        [&p](const QByteArray& compressed) { p.writePageContent(compressed); });

    return writer;
}

DirectPdfWriter::DirectPdfWriter(std::unique_ptr<Private> p) : d(std::move(p)) {}

DirectPdfWriter::~DirectPdfWriter()
{
    // The threads first: their pages use the rest.
    if (d)
        d->queue.reset();
}

void DirectPdfWriter::writePage(int page)
{
    Private& p = *d;
    // The rows are fetched here, in the calling thread, and travel with the job; painting and
    // compressing happen in the worker. An exception from the worker comes out of a later
    // writePage() or of finish().
    p.queue->add([&p, page, rows = p.layout.pageRows(page)] {
        ContentCanvas canvas(p);
        p.layout.paintPage(canvas, page, rows);
        // Done before the page counts as finished, so that once the queue is drained the fonts
        // know all their glyphs.
        canvas.noteGlyphsUsed();
        return deflate(canvas.content());
    });
}

// Called by the queue in the thread that adds or drains pages, in page order, so numbering and
// writing need no lock.
void DirectPdfWriter::Private::writePageContent(const QByteArray& compressed)
{
    const int content = newObject();
    writeStreamObject(content, " /Filter /FlateDecode", compressed);
    const int page = newObject();
    pageObjects.push_back(page);
    beginObject(page);
    QByteArray dict = "<< /Type /Page /Parent " + reference(PagesObject) + " /Resources " +
                      reference(ResourcesObject) + " /MediaBox [0 0 ";
    // In points: paper 11900 twips wide gives 595.
    appendReal(dict, layout.paperSize().width() / 20);
    dict.append(' ');
    appendReal(dict, layout.paperSize().height() / 20);
    dict.append("] /Contents ");
    appendInt(dict, content);
    dict.append(" 0 R >>\nendobj\n");
    write(dict);
}

// Writes the font's five objects. Name, widths, subset and text map all depend on the glyphs used,
// so no page may be made after this.
void DirectPdfWriter::Private::writeFont(const EmbeddedFont& font)
{
    const QByteArray name = subsetName(font);
    beginObject(font.objectOf(EmbeddedFont::Type0));
    QByteArray dict = "<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                      " /Encoding /Identity-H /DescendantFonts [";
    appendInt(dict, font.objectOf(EmbeddedFont::CidFont));
    dict.append(" 0 R] /ToUnicode ");
    appendInt(dict, font.objectOf(EmbeddedFont::ToUnicode));
    dict.append(" 0 R >>\nendobj\n");
    write(dict);

    writeCidFont(font, name);
    writeFontDescriptor(font, name);
    writeFontFile(font);
    writeStreamObject(font.objectOf(EmbeddedFont::ToUnicode), " /Filter /FlateDecode",
                      deflate(toUnicodeCMap(font)));
}

void DirectPdfWriter::Private::writeCidFont(const EmbeddedFont& font, const QByteArray& name)
{
    beginObject(font.objectOf(EmbeddedFont::CidFont));
    QByteArray dict = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                      " /FontDescriptor ";
    appendInt(dict, font.objectOf(EmbeddedFont::Descriptor));
    // With the identity map a character code is the glyph's number in the embedded file, so the
    // subset must keep the font's original numbering.
    dict.append(" 0 R /CIDToGIDMap /Identity /W [");
    dict.append(glyphWidths(font));
    dict.append("] >>\nendobj\n");
    write(dict);
}

void DirectPdfWriter::Private::writeFontDescriptor(const EmbeddedFont& font, const QByteArray& name)
{
    // The descriptor counts in thousandths of the em: at 2048 units per em, an ascent of 1854 is
    // 905.273.
    const double perMille = 1000.0 / font.file.unitsPerEm();
    beginObject(font.objectOf(EmbeddedFont::Descriptor));
    QByteArray dict = "<< /Type /FontDescriptor /FontName " + name + " /Flags 4 /FontBBox [";
    for (int i = 0; i < 4; ++i) {
        appendReal(dict, font.file.boundingBox()[i] * perMille);
        dict.append(i < 3 ? " " : "");
    }
    dict.append("] /ItalicAngle 0 /Ascent ");
    appendReal(dict, font.file.ascent() * perMille);
    dict.append(" /Descent ");
    appendReal(dict, font.file.descent() * perMille);
    dict.append(" /CapHeight ");
    appendReal(dict, font.file.ascent() * perMille);
    dict.append(" /StemV 80 /FontFile2 ");
    appendInt(dict, font.objectOf(EmbeddedFont::FontFile));
    dict.append(" 0 R >>\nendobj\n");
    write(dict);
}

void DirectPdfWriter::Private::writeFontFile(const EmbeddedFont& font)
{
    const QByteArray file = font.file.subset(font.used);
    // Length1 is the size of the font file before compression; the compressed size goes into
    // Length.
    QByteArray extra = " /Filter /FlateDecode /Length1 ";
    appendInt(extra, file.size());
    writeStreamObject(font.objectOf(EmbeddedFont::FontFile), extra, deflate(file));
}

// One dictionary shared by all pages. Its names are those the faces select with Tf.
void DirectPdfWriter::Private::writeResources()
{
    beginObject(ResourcesObject);
    QByteArray dict = "<< /ProcSet [/PDF /Text] /Font <<";
    for (const EmbeddedFont& font : fonts) {
        dict.append(' ').append(font.resource).append(' ');
        appendInt(dict, font.object);
        dict.append(" 0 R");
    }
    dict.append(" >> >>\nendobj\n");
    write(dict);
}

void DirectPdfWriter::Private::writePageTree()
{
    beginObject(PagesObject);
    write("<< /Type /Pages /Kids [");
    QByteArray dict;
    for (const int page : pageObjects) {
        appendInt(dict, page);
        dict.append(" 0 R ");
        // The list of pages goes out in pieces of about 4 KiB, so a long document does not build
        // it whole in memory.
        if (dict.size() > 4096) {
            write(dict);
            dict.clear();
        }
    }
    dict.append("] /Count ");
    appendInt(dict, qint64(pageObjects.size()));
    dict.append(" >>\nendobj\n");
    write(dict);
}

void DirectPdfWriter::Private::writeInformation()
{
    beginObject(InfoObject);
    QByteArray dict = "<< /Creator " + pdfTextString(QStringLiteral("Tovalune")) + " /Producer " +
                      pdfTextString(QStringLiteral("Tovalune"));
    const QStringList title = layout.headerLines();
    // The title is the first heading line; without headings the entry is left out.
    if (!title.isEmpty())
        dict.append(" /Title ").append(pdfTextString(title.first().trimmed()));
    dict.append(" >>\nendobj\n");
    write(dict);
}

// The objects' offsets and the trailer.
void DirectPdfWriter::Private::writeCrossReference()
{
    // The table's own offset, taken before the table is written, for the startxref entry at the
    // end.
    const qint64 xref = written;
    QByteArray table = "xref\n0 ";
    appendInt(table, qint64(offsets.size()));
    // Object 0 heads the list of free objects, with the generation 65535 the format asks for.
    table.append("\n0000000000 65535 f \n");
    for (size_t object = 1; object < offsets.size(); ++object) {
        // Readers find an entry by its position, so each must take exactly 20 bytes: ten digits of
        // offset and ten more with the line's end. Offset 1234 is written 0000001234.
        table.append(QByteArray::number(offsets[object]).rightJustified(10, '0'));
        table.append(" 00000 n \n");
        if (table.size() > 1 << 16) {
            write(table);
            table.clear();
        }
    }
    table.append("trailer\n<< /Size ");
    // One more than the highest object number, which is the size of the list because it counts
    // object 0.
    appendInt(table, qint64(offsets.size()));
    table.append(" /Root ").append(reference(CatalogObject));
    table.append(" /Info ").append(reference(InfoObject)).append(" >>\nstartxref\n");
    appendInt(table, xref);
    table.append("\n%%EOF\n");
    write(table);
}

void DirectPdfWriter::finish()
{
    Private& p = *d;
    // Waits for the last pages; until then glyphs may still be marked, and pages are missing from
    // the page tree.
    p.queue->drain();
    for (const EmbeddedFont& font : p.fonts)
        p.writeFont(font);
    p.writeResources();
    p.writePageTree();
    p.beginObject(Private::CatalogObject);
    p.write("<< /Type /Catalog /Pages " + reference(Private::PagesObject) + " >>\nendobj\n");
    p.writeInformation();
    // Comes after every object, as it lists their offsets.
    p.writeCrossReference();
    // Sends what is left in the buffer, which write() empties only at 64 KiB.
    p.flush();
}
