/*
 * Turns a finished page's operations into compressed bytes and back, and keeps the recorded pages
 * in that form. packOps writes a font table followed by tagged entries; unpackOps reads the same
 * fields in the same order and lays the texts out again. In PageStore, begin packs the page
 * before, and page hands out either the stored page or one remembered unpacked copy. Two caches,
 * that copy and the list of all pages, are filled from const methods, so even reading calls must
 * not run at the same time. Whatever changes the pages drops the caches it could make stale.
 */
#include "platform/print/page_store.h"

#include "platform/print/text_layout.h"

#include <QFont>
#include <cstring>
#include <type_traits>

namespace tw::print {

namespace {

// Zero is no tag: a read past the end yields 0 and so matches no entry.
enum Tag : quint8 { TagLine = 1, TagRect, TagText, TagKept };

// Appends values to one byte array with no padding and no field names. The bytes have the
// machine's own order, and only the order of the calls gives them meaning, so every change here
// needs its twin in Reader.
class Writer {
public:
    template <typename T> void put(T v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        out_.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    // The length goes first, in UTF-16 units rather than bytes: "ab" takes 4 bytes of length
    // holding 2, then 4 bytes of text.
    void put(const QString &s)
    {
        put(quint32(s.size()));
        out_.append(reinterpret_cast<const char *>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    }
    void put(const QPointF &p) { put(p.x()), put(p.y()); }
    void put(const QRectF &r) { put(r.x()), put(r.y()), put(r.width()), put(r.height()); }
    void put(const QColor &c) { put(quint32(c.rgba())); }
    void put(const PenDef &p) { put(p.color), put(qint8(p.style)), put(p.width); }
    QByteArray &bytes() { return out_; }

private:
    QByteArray out_;
};

class Reader {
public:
    // Keeps a reference, so the byte array must outlive the reader.
    explicit Reader(const QByteArray &in) : in_(in) {}
    bool atEnd() const { return at_ >= in_.size(); }
    template <typename T> T get()
    {
        // A value that would run past the end comes back as zero, yet the position still advances,
        // so atEnd turns true and the loop in unpackOps ends. The copy goes through memcpy because
        // a field may start at any offset, such as a double right after a one-byte tag.
        T v{};
        if (at_ + qsizetype(sizeof v) <= in_.size())
            std::memcpy(&v, in_.constData() + at_, sizeof v);
        at_ += qsizetype(sizeof v);
        return v;
    }
    QString string()
    {
        const qsizetype n = qsizetype(get<quint32>());
        const qsizetype bytes = n * qsizetype(sizeof(QChar));
        // A length the remaining bytes cannot hold gives an empty string and moves to the end, so
        // nothing after it is read as data.
        if (n < 0 || at_ + bytes > in_.size()) {
            at_ = in_.size();
            return {};
        }
        QString s(reinterpret_cast<const QChar *>(in_.constData() + at_), n);
        at_ += bytes;
        return s;
    }
    QPointF point()
    {
        const double x = get<double>();
        return {x, get<double>()};
    }
    QRectF rect()
    {
        const double x = get<double>(), y = get<double>(), w = get<double>();
        return {x, y, w, get<double>()};
    }
    QColor color() { return QColor::fromRgba(get<quint32>()); }
    PenDef pen()
    {
        PenDef p;
        p.color = color();
        p.style = get<qint8>();
        p.width = get<double>();
        return p;
    }

private:
    const QByteArray &in_;
    qsizetype at_ = 0;
};

void putFont(Writer &w, const FontText &f)
{
    w.put(f.name);
    w.put(f.size);
    // One bit for each style, matched by the masks in getFont: bold and underlined gives 1 | 4 =
    // 5.
    w.put(quint8((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strikethrough ? 8 : 0)));
}

FontText getFont(Reader &r)
{
    FontText f;
    f.name = r.string();
    f.size = r.get<double>();
    const quint8 flags = r.get<quint8>();
    f.bold = flags & 1;
    f.italic = flags & 2;
    f.underline = flags & 4;
    f.strikethrough = flags & 8;
    return f;
}

// A font of a packed page with the character extra its texts were laid out with.
struct FontKey {
    FontText font;
    int extra = 0;
    bool operator==(const FontKey &) const = default;
};

} // namespace

QByteArray packOps(const std::vector<Op> &ops, std::vector<Op> &kept)
{
    std::vector<FontKey> fonts;
    // Gives the table position of a font and character extra, adding the pair at its first use.
    // The same font with another extra is a separate entry, as the extra goes into the layout
    // font.
    auto fontIndex = [&](const FontText &f, int extra) {
        const FontKey k{f, extra};
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == k)
                return quint16(i);
        fonts.push_back(k);
        return quint16(fonts.size() - 1);
    };
    // The entries are written first because the font table is complete only after the last text;
    // the table still goes in front, since unpackOps needs the fonts before it meets a text.
    Writer body;
    for (const Op &op : ops) {
        if (const auto *line = std::get_if<LineOp>(&op)) {
            body.put(quint8(TagLine));
            body.put(line->from), body.put(line->to), body.put(line->pen);
        } else if (const auto *rect = std::get_if<RectOp>(&op)) {
            body.put(quint8(TagRect));
            body.put(rect->rect), body.put(rect->pen), body.put(rect->brush.color), body.put(qint8(rect->brush.style));
        } else if (const auto *text = std::get_if<TextOp>(&op)) {
            body.put(quint8(TagText));
            body.put(text->text);
            body.put(text->box);
            body.put(qint8(text->align));
            body.put(quint8((text->wordWrap ? 1 : 0) | (text->fitsClip ? 2 : 0)));
            body.put(fontIndex(text->font, text->characterExtra));
            body.put(text->color);
            body.put(qint32(text->angle));
            body.put(text->clip);
        } else {
            body.put(quint8(TagKept));
            // The position in `kept` is taken before the push, so it is the one the operation will
            // get: with two already there, 2 is written.
            body.put(quint32(kept.size()));
            kept.push_back(op);
        }
    }
    Writer head;
    head.put(quint16(fonts.size()));
    for (const FontKey &k : fonts) {
        putFont(head, k.font);
        head.put(qint32(k.extra));
    }
    head.bytes().append(body.bytes());
    // Level 1 is zlib's fastest setting, trading some size for speed.
    return qCompress(head.bytes(), 1);
}

std::vector<Op> unpackOps(const QByteArray &bytes, const std::vector<Op> &kept)
{
    // Bytes that cannot be uncompressed give an empty array; the font count then reads as 0 and
    // the result is an empty list.
    const QByteArray data = qUncompress(bytes);
    Reader r(data);
    struct Font {
        FontKey key;
        QFont qfont;
    };
    std::vector<Font> fonts(r.get<quint16>());
    for (Font &f : fonts) {
        f.key.font = getFont(r);
        f.key.extra = r.get<qint32>();
        // The layout font is made once for each table entry and shared by all the texts that use
        // it.
        f.qfont = layoutFont(f.key.font, f.key.extra);
    }
    std::vector<Op> ops;
    while (!r.atEnd()) {
        switch (r.get<quint8>()) {
        case TagLine: {
            LineOp line;
            line.from = r.point();
            line.to = r.point();
            line.pen = r.pen();
            ops.emplace_back(std::move(line));
            break;
        }
        case TagRect: {
            RectOp rect;
            rect.rect = r.rect();
            rect.pen = r.pen();
            rect.brush.color = r.color();
            rect.brush.style = r.get<qint8>();
            ops.emplace_back(std::move(rect));
            break;
        }
        case TagText: {
            TextOp text;
            text.text = r.string();
            text.box = r.rect();
            text.align = r.get<qint8>();
            const quint8 flags = r.get<quint8>();
            text.wordWrap = flags & 1;
            text.fitsClip = flags & 2;
            const quint16 font = r.get<quint16>();
            text.color = r.color();
            text.angle = r.get<qint32>();
            text.clip = r.rect();
            // Checked only after every field has been read, so the reader stands at the next entry
            // either way. A text whose index is outside the table is kept, but without font,
            // height or glyphs.
            if (font < fonts.size()) {
                text.font = fonts[font].key.font;
                text.characterExtra = fonts[font].key.extra;
                TextBlock block =
                    layoutTextOnce(text.text, fonts[font].qfont, text.box.size(), text.align, text.wordWrap);
                text.textHeight = block.height;
                text.glyphs = std::move(block.glyphs);
            }
            ops.emplace_back(std::move(text));
            break;
        }
        case TagKept: {
            // Copied rather than moved out, as the same page may be unpacked again later.
            const quint32 i = r.get<quint32>();
            if (i < kept.size())
                ops.push_back(kept[i]);
            break;
        }
        // Without a known tag the entry's length is unknown, so reading stops and what was read so
        // far is returned.
        default: return ops; // not written by packOps
        }
    }
    return ops;
}

// ---- the store ----------------------------------------------------------------

void PageStore::clear()
{
    pages_.clear();
    changed();
}

void PageStore::changed() const
{
    forgetUnpacked();
    if (allValid_) {
        allValid_ = false;
        // Assigning an empty list, rather than clearing, also gives back its memory.
        all_ = PrintPages();
    }
}

void PageStore::forgetUnpacked() const
{
    if (unpackedIndex_) {
        unpackedIndex_.reset();
        unpacked_ = PrintPage();
    }
}

void PageStore::pack(Stored &s)
{
    // Packing twice would lose the page: its operations are already cleared, so an empty list
    // would replace the packed bytes.
    if (s.isPacked)
        return;
    s.packed = packOps(s.page.ops, s.kept);
    s.packed.squeeze(); // the compressor's buffer is as long as the unpacked bytes
    s.page.ops.clear();
    s.page.ops.shrink_to_fit();
    s.isPacked = true;
}

// Packs before adding, while the previous page is still the last. A page left unpacked here stays
// so, since later calls look only at the page just before the new one. Adding may move the pages
// in memory, so references from last() and overlay() end here.
void PageStore::begin(const PrintPage &head, bool packPrevious)
{
    if (packPrevious && !pages_.empty())
        pack(pages_.back());
    Stored s;
    s.page.size = head.size;
    s.page.orientation = head.orientation;
    s.page.paperSize = head.paperSize;
    s.page.margins = head.margins;
    pages_.push_back(std::move(s));
    changed();
}

// Needs a page in the store. The list of all pages is dropped at this call, not when something is
// drawn, so call it again after unpackedPages() instead of drawing through an older reference.
PrintPage &PageStore::last()
{
    if (allValid_) { // drawn on
        allValid_ = false;
        all_ = PrintPages();
    }
    return pages_.back().page;
}

const PrintPage &PageStore::last() const { return pages_.back().page; }

void PageStore::dropLast()
{
    pages_.pop_back();
    changed();
}

const PrintPage &PageStore::page(int index) const
{
    // An index out of range throws, a negative one too, since it becomes a huge unsigned number.
    const Stored &s = pages_.at(std::size_t(index));
    if (!s.isPacked)
        return s.page;
    // With nothing remembered the comparison is also unequal, so the page is unpacked. Another
    // packed page overwrites the same copy.
    if (unpackedIndex_ != index) {
        unpacked_ = PrintPage();
        unpacked_.size = s.page.size;
        unpacked_.orientation = s.page.orientation;
        unpacked_.paperSize = s.page.paperSize;
        unpacked_.margins = s.page.margins;
        unpacked_.ops = unpackOps(s.packed, s.kept);
        unpacked_.overlay = s.page.overlay;
        unpackedIndex_ = index;
    }
    return unpacked_;
}

QSizeF PageStore::pageSize(int index) const { return pages_.at(std::size_t(index)).page.size; }

// Drops the caches first because both hold copies of the overlay. Finish drawing before the next
// page() or unpackedPages(), which copy it again.
std::vector<Op> &PageStore::overlay(int index)
{
    changed();
    return pages_.at(std::size_t(index)).page.overlay;
}

const PrintPages &PageStore::unpackedPages() const
{
    if (!allValid_) {
        all_.clear();
        all_.reserve(pages_.size());
        // Each page is copied into the list, as the next call may overwrite the shared unpacked
        // copy.
        for (int i = 0; i < size(); ++i)
            all_.push_back(page(i));
        allValid_ = true;
    }
    return all_;
}

// Unpacked pages count as 0, and the pictures and codes in `kept` are not included.
qint64 PageStore::packedBytes() const
{
    qint64 n = 0;
    for (const Stored &s : pages_)
        n += s.packed.size();
    return n;
}

} // namespace tw::print
