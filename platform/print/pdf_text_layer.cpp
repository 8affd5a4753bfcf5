#include "platform/print/pdf_text_layer.h"

#include "platform/font_text.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace tw::print {

namespace {

constexpr char32_t kRadicalsFirst = 0x2E80; // CJK radicals supplement, then Kangxi radicals
constexpr char32_t kRadicalsLast = 0x2FDF;

bool isScannedIdeograph(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

// The compatibility form of a radical when it is one other character.
char32_t compatibilityForm(char32_t radical)
{
    const QString n = QString(QChar(char16_t(radical))).normalized(QString::NormalizationForm_KC);
    return n.size() == 1 && n.at(0).unicode() != radical ? n.at(0).unicode() : radical;
}

// The faces whose glyphs are looked at, in order, each read when a radical
// first needs it (a CJK face is a large file). Under ideographOfRadical's
// lock; null for a face that cannot be had.
constexpr const char *kRadicalFaceNames[] = {"宋体", "黑体"};
constexpr int kRadicalFaceCount = int(std::size(kRadicalFaceNames));

const QRawFont *radicalFace(int i)
{
    static std::optional<QRawFont> faces[kRadicalFaceCount];
    if (!faces[i])
        faces[i] = QRawFont::fromFont(QFont(substituteFontFamily(QString::fromUtf8(kRadicalFaceNames[i]))));
    return faces[i]->isValid() ? &*faces[i] : nullptr;
}

quint32 glyphOf(const QRawFont &face, char32_t c)
{
    const QList<quint32> g = face.glyphIndexesForString(QString(QChar(char16_t(c))));
    return g.isEmpty() ? 0 : g.front();
}

// The character-to-glyph groups of a face's Unicode map for every plane
// (cmap format 12, platform 3 encoding 10), in the order of their
// characters; empty when the face has no such map.
struct CharGroup {
    quint32 first, last, glyph;
};

std::vector<CharGroup> unicodeGroups(const QRawFont &face)
{
    const QByteArray cmap = face.fontTable("cmap");
    const auto *bytes = reinterpret_cast<const uchar *>(cmap.constData());
    const qsizetype size = cmap.size();
    auto u16 = [&](qsizetype at) { return qFromBigEndian<quint16>(bytes + at); };
    auto u32 = [&](qsizetype at) { return qFromBigEndian<quint32>(bytes + at); };
    std::vector<CharGroup> groups;
    if (size < 4)
        return groups;
    const int tables = u16(2);
    for (int i = 0; i < tables && 4 + 8 * (i + 1) <= size; ++i) {
        const qsizetype record = 4 + 8 * i;
        if (u16(record) != 3 || u16(record + 2) != 10)
            continue;
        const qsizetype at = u32(record + 4);
        if (at + 16 > size || u16(at) != 12)
            continue;
        const quint32 count = u32(at + 12);
        if (count > quint32((size - at - 16) / 12))
            continue;
        groups.reserve(count);
        for (quint32 g = 0; g < count; ++g) {
            const qsizetype e = at + 16 + 12 * qsizetype(g);
            groups.push_back({u32(e), u32(e + 4), u32(e + 8)});
        }
        if (std::is_sorted(groups.begin(), groups.end(),
                           [](const CharGroup &a, const CharGroup &b) { return a.first < b.first; }))
            return groups;
        groups.clear();
    }
    return groups;
}

// The first character of `first`..`last` the face shows with each glyph
// of `byGlyph` not found yet (its value 0), in the order of the characters.
void findFirstCharacters(const QRawFont &face, const std::vector<CharGroup> &groups, char32_t first,
                         char32_t last, QHash<quint32, char32_t> &byGlyph)
{
    if (groups.empty()) {
        QString chars;
        for (char32_t u = first; u <= last; ++u)
            chars += QChar(char16_t(u));
        const QList<quint32> glyphs = face.glyphIndexesForString(chars);
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const auto it = byGlyph.find(glyphs[i]);
            if (it != byGlyph.end() && *it == 0)
                *it = first + char32_t(i);
        }
        return;
    }
    for (const CharGroup &g : groups) {
        const quint32 from = std::max<quint32>(g.first, first), to = std::min<quint32>(g.last, last);
        for (quint32 c = from; c <= to && from <= to; ++c) {
            const auto it = byGlyph.find(g.glyph + (c - g.first));
            if (it != byGlyph.end() && *it == 0)
                *it = c;
        }
    }
}

// The radicals face i draws like an ideograph, each with the first
// ideograph (the unified block, then extension A) the face shows with the
// radical's glyph; scanned when first asked for.
const QHash<char32_t, char32_t> &scannedIdeographs(int i)
{
    static std::optional<QHash<char32_t, char32_t>> tables[kRadicalFaceCount];
    if (tables[i])
        return *tables[i];
    QHash<char32_t, char32_t> t;
    if (const QRawFont *raw = radicalFace(i)) {
        QString radicals;
        for (char32_t r = kRadicalsFirst; r <= kRadicalsLast; ++r)
            radicals += QChar(char16_t(r));
        const QList<quint32> radicalGlyphs = raw->glyphIndexesForString(radicals);
        QHash<quint32, char32_t> byGlyph;
        for (const quint32 g : radicalGlyphs)
            if (g != 0)
                byGlyph.insert(g, 0);
        // The face's own map read once, rather than a look-up for each
        // of some 27,000 ideographs.
        const std::vector<CharGroup> groups = unicodeGroups(*raw);
        findFirstCharacters(*raw, groups, 0x4E00, 0x9FFF, byGlyph);
        findFirstCharacters(*raw, groups, 0x3400, 0x4DBF, byGlyph);
        for (qsizetype k = 0; k < radicalGlyphs.size(); ++k)
            if (const char32_t to = byGlyph.value(radicalGlyphs[k], 0); to != 0)
                t.insert(kRadicalsFirst + char32_t(k), to);
    }
    tables[i] = std::move(t);
    return *tables[i];
}

// A radical's ideograph as the faces' scans give it, the first face that
// has one winning; a radical no face draws like an ideograph takes its
// compatibility form.
char32_t scannedIdeograph(char32_t radical)
{
    for (int i = 0; i < kRadicalFaceCount; ++i) {
        const QHash<char32_t, char32_t> &t = scannedIdeographs(i);
        if (const auto it = t.constFind(radical); it != t.constEnd())
            return *it;
    }
    return compatibilityForm(radical);
}

// One radical's ideograph as the scan gives it. Most radicals share their
// glyph with their compatibility form (⽇ 日), which needs no scan; the
// others (the simplified forms, ⻚ 页) look the scanned table up.
char32_t lookUpRadical(char32_t radical)
{
    const char32_t compatible = compatibilityForm(radical);
    for (int i = 0; i < kRadicalFaceCount; ++i) {
        const QRawFont *face = radicalFace(i);
        if (!face)
            continue;
        const quint32 glyph = glyphOf(*face, radical);
        if (glyph == 0)
            continue;
        if (isScannedIdeograph(compatible) && glyphOf(*face, compatible) == glyph)
            return compatible;
        return scannedIdeograph(radical);
    }
    return compatible;
}

// ---- reading the end of the file ---------------------------------------------

struct Tail {
    qint64 xref = -1;            // where the last cross-reference table starts
    std::map<int, qint64> offsets; // object number -> offset
    QByteArray size, root, info; // of the trailer
};

QByteArray readAt(QFile &f, qint64 offset, qint64 length)
{
    if (!f.seek(offset))
        return {};
    return f.read(length);
}

std::optional<Tail> readTail(QFile &f)
{
    Tail tail;
    const qint64 size = f.size();
    const QByteArray end = readAt(f, std::max<qint64>(0, size - 1024), 1024);
    const qsizetype at = end.lastIndexOf("startxref");
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    tail.xref = end.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || tail.xref <= 0 || tail.xref >= size)
        return std::nullopt;
    // The table is read at once and its lines taken apart in memory: a long
    // document has several objects a page.
    const QByteArray table = readAt(f, tail.xref, size - tail.xref);
    const char *p = table.constData();
    const char *const stop = p + table.size();
    auto nextLine = [&]() {
        const char *from = p;
        while (p < stop && *p != '\n' && *p != '\r')
            ++p;
        const QByteArray line = QByteArray::fromRawData(from, p - from);
        if (p < stop && *p == '\r')
            ++p;
        if (p < stop && *p == '\n')
            ++p;
        return line;
    };
    if (nextLine().trimmed() != "xref")
        return std::nullopt;
    // Subsections "first count" and their entries, up to the trailer.
    qsizetype trailerAt = -1;
    while (p < stop) {
        const char *lineStart = p;
        const QByteArray line = nextLine().trimmed();
        if (line.startsWith("trailer")) {
            trailerAt = lineStart - table.constData();
            break;
        }
        const QList<QByteArray> head = line.split(' ');
        if (head.size() != 2)
            return std::nullopt;
        const int first = head[0].toInt(), count = head[1].toInt();
        for (int i = 0; i < count; ++i) {
            const QByteArray entry = nextLine();
            if (entry.size() < 18)
                return std::nullopt;
            if (entry.at(17) == 'n')
                tail.offsets[first + i] = QByteArray::fromRawData(entry.constData(), 10).toLongLong();
        }
    }
    if (trailerAt < 0)
        return std::nullopt;
    const QByteArray trailer = table.mid(trailerAt, 4096 + 8);
    auto entry = [&](const char *key) {
        const QRegularExpression re(QStringLiteral("/%1\\s+([0-9]+(?:\\s+[0-9]+\\s+R)?)").arg(QLatin1String(key)));
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(trailer));
        return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
    };
    tail.size = entry("Size");
    tail.root = entry("Root");
    tail.info = entry("Info");
    if (tail.size.isEmpty() || tail.root.isEmpty())
        return std::nullopt;
    return tail;
}

// The stream of an object with a direct length and no filter.
std::optional<QByteArray> readStream(QFile &f, qint64 offset)
{
    const QByteArray head = readAt(f, offset, 512);
    const qsizetype streamAt = head.indexOf("stream");
    if (streamAt < 0 || (head.indexOf("/Filter") >= 0 && head.indexOf("/Filter") < streamAt))
        return std::nullopt;
    static const QRegularExpression length(QStringLiteral("/Length\\s+([0-9]+)\\s*(?:>>|/)"));
    const QRegularExpressionMatch m = length.match(QString::fromLatin1(head.left(streamAt)));
    if (!m.hasMatch())
        return std::nullopt;
    qsizetype data = streamAt + 6;
    if (head.mid(data, 2) == "\r\n")
        data += 2;
    else if (head.mid(data, 1) == "\n")
        data += 1;
    return readAt(f, offset + data, m.captured(1).toLongLong());
}

// ---- the text map of a font ----------------------------------------------------

QString unitsOf(const QByteArray &hex)
{
    QString s;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        s += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return s;
}

// CID -> text, from the bfrange and bfchar sections of a ToUnicode map.
std::optional<std::map<uint, QString>> parseMap(const QByteArray &cmap)
{
    std::vector<QByteArray> tokens;
    for (qsizetype i = 0; i < cmap.size();) {
        const char c = cmap.at(i);
        if (c == '<') {
            const qsizetype close = cmap.indexOf('>', i);
            if (close < 0)
                return std::nullopt;
            tokens.push_back(cmap.mid(i, close - i + 1));
            i = close + 1;
        } else if (c == '[' || c == ']') {
            tokens.push_back(QByteArray(1, c));
            ++i;
        } else if (QChar::isSpace(uchar(c))) {
            ++i;
        } else {
            qsizetype end = i;
            while (end < cmap.size() && !QChar::isSpace(uchar(cmap.at(end))) && cmap.at(end) != '<' &&
                   cmap.at(end) != '[')
                ++end;
            tokens.push_back(cmap.mid(i, end - i));
            i = end;
        }
    }
    auto hex = [](const QByteArray &t) { return t.mid(1, t.size() - 2); };
    auto isHex = [](const QByteArray &t) { return t.startsWith('<') && !t.startsWith("<<"); };
    std::map<uint, QString> map;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "beginbfchar") {
            for (++i; i + 1 < tokens.size() && tokens[i] != "endbfchar"; i += 2) {
                if (!isHex(tokens[i]) || !isHex(tokens[i + 1]))
                    return std::nullopt;
                map[hex(tokens[i]).toUInt(nullptr, 16)] = unitsOf(hex(tokens[i + 1]));
            }
        } else if (tokens[i] == "beginbfrange") {
            for (++i; i < tokens.size() && tokens[i] != "endbfrange";) {
                if (i + 2 >= tokens.size() || !isHex(tokens[i]) || !isHex(tokens[i + 1]))
                    return std::nullopt;
                const uint lo = hex(tokens[i]).toUInt(nullptr, 16), hi = hex(tokens[i + 1]).toUInt(nullptr, 16);
                i += 2;
                if (tokens[i] == "[") {
                    uint cid = lo;
                    for (++i; i < tokens.size() && tokens[i] != "]"; ++i)
                        map[cid++] = unitsOf(hex(tokens[i]));
                    ++i;
                } else if (isHex(tokens[i])) {
                    const QString first = unitsOf(hex(tokens[i]));
                    for (uint cid = lo; cid <= hi && !first.isEmpty(); ++cid) {
                        QString s = first;
                        s[s.size() - 1] = QChar(char16_t(first.back().unicode() + (cid - lo)));
                        map[cid] = s;
                    }
                    ++i;
                } else {
                    return std::nullopt;
                }
            }
        }
    }
    return map;
}

QByteArray hex4(uint v) { return QByteArray::number(v, 16).rightJustified(4, '0').toUpper(); }

QByteArray writeMap(const std::map<uint, QString> &map)
{
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<uint, QString>> entries(map.begin(), map.end());
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        out += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            QByteArray dst;
            for (QChar c : entries[k].second)
                dst += hex4(c.unicode());
            out += '<' + hex4(entries[k].first) + "> <" + dst + ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// True when some text of the map was a radical standing for an ideograph.
bool mendMap(std::map<uint, QString> &map)
{
    bool changed = false;
    for (auto &[cid, text] : map)
        if (text.size() == 1) {
            const char32_t c = text.at(0).unicode();
            const char32_t to = ideographOfRadical(c);
            if (to != c) {
                text = QString(QChar(char16_t(to)));
                changed = true;
            }
        }
    return changed;
}

} // namespace

char32_t ideographOfRadical(char32_t codePoint)
{
    if (codePoint < kRadicalsFirst || codePoint > kRadicalsLast)
        return codePoint;
    static std::mutex lock;
    static QHash<char32_t, char32_t> known;
    const std::lock_guard<std::mutex> guard(lock);
    const auto it = known.constFind(codePoint);
    if (it != known.constEnd())
        return *it;
    const char32_t to = lookUpRadical(codePoint);
    known.insert(codePoint, to);
    return to;
}

bool mendTextLayer(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const std::optional<Tail> tail = readTail(f);
    if (!tail)
        return false;
    // The fonts come after the last page: their objects are read from the
    // end of the file back to the last page.
    std::vector<std::pair<qint64, int>> byOffset;
    for (const auto &[object, offset] : tail->offsets)
        byOffset.emplace_back(offset, object);
    std::sort(byOffset.rbegin(), byOffset.rend());
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode\\s+([0-9]+)\\s+0\\s+R"));
    std::set<int> maps;
    for (const auto &[offset, object] : byOffset) {
        QByteArray head = readAt(f, offset, 1024);
        if (const qsizetype end = head.indexOf("endobj"); end >= 0)
            head.truncate(end); // this object's own text only
        const qsizetype page = head.indexOf("/Type /Page");
        if (page >= 0 && head.mid(page, 12) != "/Type /Pages")
            break;
        for (auto it = toUnicode.globalMatch(QString::fromLatin1(head)); it.hasNext();)
            maps.insert(it.next().captured(1).toInt());
    }
    std::vector<std::pair<int, QByteArray>> mended;
    for (int object : maps) {
        const auto offset = tail->offsets.find(object);
        if (offset == tail->offsets.end())
            continue;
        const std::optional<QByteArray> stream = readStream(f, offset->second);
        if (!stream)
            continue;
        std::optional<std::map<uint, QString>> map = parseMap(*stream);
        if (map && mendMap(*map))
            mended.emplace_back(object, writeMap(*map));
    }
    if (mended.empty())
        return true;

    // An update appended to the file: the new maps, their cross-reference
    // section and a trailer that points back to the last one.
    std::sort(mended.begin(), mended.end());
    if (!f.seek(f.size()))
        return false;
    QByteArray update = "\n";
    qint64 at = f.size() + 1;
    std::vector<std::pair<int, qint64>> written;
    for (const auto &[object, content] : mended) {
        written.emplace_back(object, at);
        const QByteArray obj = QByteArray::number(object) + " 0 obj\n<< /Length " +
                               QByteArray::number(content.size()) + " >>\nstream\n" + content +
                               "\nendstream\nendobj\n";
        update += obj;
        at += obj.size();
    }
    const qint64 xref = at;
    update += "xref\n";
    for (const auto &[object, offset] : written)
        update += QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') +
                  " 00000 n \n";
    update += "trailer\n<< /Size " + tail->size + " /Root " + tail->root;
    if (!tail->info.isEmpty())
        update += " /Info " + tail->info;
    update += " /Prev " + QByteArray::number(tail->xref) + " >>\nstartxref\n" + QByteArray::number(xref) +
              "\n%%EOF\n";
    return f.write(update) == update.size() && f.flush();
}

} // namespace tw::print
