#include "platform/print/text_layout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <optional>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>

namespace tw::print {
namespace {

// A paint device that reports 1440 dots per inch: fonts resolved against it
// measure in twips.
const QImage &twipDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(56693); // 1440.0 dpi after rounding
        image.setDotsPerMeterY(56693);
        return image;
    }();
    return device;
}

// Long enough for any unwrapped line (layout units are twips).
constexpr double kUnwrappedWidth = 400000;

QString prepared(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    t.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return t;
}

struct LineMetrics {
    double ascent;
    double height;
};

// Ascent and descent per em of a Chinese face, from its typographic
// metrics: the Chinese faces templates are made with have a line one em
// high, and so do the typographic metrics of the installed faces standing
// in for them, while their other metrics give nearly one and a half.
std::optional<std::pair<double, double>> chineseEmMetrics(const QFont &font)
{
    static QHash<QString, std::optional<std::pair<double, double>>> cache;
    const QString key = font.family() + QLatin1Char('|') + QString::number(font.weight()) + QLatin1Char('|') +
                        QString::number(int(font.italic()));
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    std::optional<std::pair<double, double>> result;
    const QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid() && raw.supportedWritingSystems().contains(QFontDatabase::SimplifiedChinese)) {
        const QByteArray os2 = raw.fontTable("OS/2");
        const QByteArray head = raw.fontTable("head");
        if (os2.size() >= 74 && head.size() >= 20) {
            const int unitsPerEm = qFromBigEndian<quint16>(head.constData() + 18);
            const int ascender = qFromBigEndian<qint16>(os2.constData() + 68);
            const int descender = qFromBigEndian<qint16>(os2.constData() + 70);
            if (unitsPerEm > 0 && ascender > 0 && ascender - descender > 0)
                result = std::make_pair(double(ascender) / unitsPerEm, double(-descender) / unitsPerEm);
        }
    }
    cache.insert(key, result);
    return result;
}

LineMetrics metricsOf(const QFont &font)
{
    if (const auto em = chineseEmMetrics(font)) {
        const double size = font.pointSizeF() * 20; // one em in twips
        return {em->first * size, (em->first + em->second) * size};
    }
    const QFontMetricsF fm(font, &twipDevice());
    return {fm.ascent(), fm.ascent() + fm.descent()};
}

// A font as given and the same font resolved for the twip device, with its
// line metrics. Text laid out in the resolved font shares its font engines
// from one text to the next; a layout made with the font as given resolves
// it again for every text (a font engine looked up each time).
struct TwipFont {
    QFont given;
    QFont resolved;
    LineMetrics metrics;
};

// The entry of `font`, valid until the next call. A few fonts are kept, the
// most recently used first.
const TwipFont &twipFont(const QFont &font)
{
    constexpr std::size_t kKept = 8;
    thread_local std::vector<TwipFont> kept;
    auto it = std::find_if(kept.begin(), kept.end(), [&](const TwipFont &f) { return f.given == font; });
    if (it == kept.end()) {
        if (kept.size() == kKept)
            kept.pop_back();
        kept.insert(kept.begin(), TwipFont{font, QFont(font, &twipDevice()), metricsOf(font)});
    } else if (it != kept.begin()) {
        std::rotate(kept.begin(), it, it + 1);
    }
    return kept.front();
}

} // namespace

QFont layoutFont(const FontText &font, int characterExtra)
{
    QFont f = font.toQFont();
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    f.setKerning(true);
    // Qt counts absolute letter spacing in pixels of 96 dots per inch and
    // scales it to the layout device, so one unit comes out as 15 twips.
    if (characterExtra != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, double(characterExtra));
    return f;
}

TextAlignParts alignParts(int code)
{
    if (code < 0 || code > 8)
        return {0, 0};
    // Three codes to a row: top, then bottom, then middle.
    return {code % 3, code / 3};
}

double lineHeight(const QFont &font)
{
    return twipFont(font).metrics.height;
}

TextBlock layoutText(const QString &text, const QFont &font, const QSizeF &size, int align, bool wordWrap,
                     bool withGlyphs)
{
    TextBlock block;
    if (text.isEmpty())
        return block;
    const TwipFont &twip = twipFont(font);
    const LineMetrics m = twip.metrics;
    const bool wrap = wordWrap && size.width() > 0;
    const double lineWidth = wrap ? size.width() : kUnwrappedWidth;

    QTextLayout layout(prepared(text), twip.resolved, &twipDevice());
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(withGlyphs);

    struct Placed { QTextLine line; double width; };
    std::vector<Placed> lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        const double w = line.naturalTextWidth();
        lines.push_back({line, w});
        block.width = std::max(block.width, w);
    }
    layout.endLayout();

    block.lines = int(lines.size());
    block.height = block.lines * m.height;
    const TextAlignParts parts = alignParts(align);
    double top = 0;
    if (parts.vertical == 1)
        top = size.height() - block.height;
    else if (parts.vertical == 2)
        top = (size.height() - block.height) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QTextLine &line = lines[i].line;
        double x = 0;
        if (parts.horizontal == 1)
            x = (size.width() - lines[i].width) / 2;
        else if (parts.horizontal == 2)
            x = size.width() - lines[i].width;
        const double baseline = top + double(i) * m.height + m.ascent;
        line.setPosition(QPointF(x, baseline - line.ascent()));
    }
    if (withGlyphs) {
        const QList<QGlyphRun> runs = layout.glyphRuns();
        block.glyphs.assign(runs.begin(), runs.end());
    }
    return block;
}

namespace {

struct LayoutKey {
    QString text;
    double width, height;
    int align;
    bool wrap;
    bool operator==(const LayoutKey &o) const
    {
        return width == o.width && height == o.height && align == o.align && wrap == o.wrap && text == o.text;
    }
};

size_t qHash(const LayoutKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.width, k.height, k.align, k.wrap);
}

struct FontLayouts {
    QFont font;
    QHash<LayoutKey, TextBlock> blocks;
};

constexpr std::size_t kFontsKept = 8;
constexpr qsizetype kBlocksKept = 2048; // in all fonts together

} // namespace

TextBlock layoutTextOnce(const QString &text, const QFont &font, const QSizeF &size, int align, bool wordWrap)
{
    // The most recently used font first.
    thread_local std::vector<FontLayouts> fonts;
    thread_local qsizetype kept = 0;
    auto it = std::find_if(fonts.begin(), fonts.end(), [&](const FontLayouts &f) { return f.font == font; });
    if (it == fonts.end()) {
        if (fonts.size() == kFontsKept) {
            kept -= fonts.back().blocks.size();
            fonts.pop_back();
        }
        fonts.insert(fonts.begin(), FontLayouts{font, {}});
        it = fonts.begin();
    } else if (it != fonts.begin()) {
        std::rotate(fonts.begin(), it, it + 1);
        it = fonts.begin();
    }
    LayoutKey key{text, size.width(), size.height(), align, wordWrap};
    const auto found = it->blocks.constFind(key);
    if (found != it->blocks.constEnd())
        return *found;
    TextBlock block = layoutText(text, font, size, align, wordWrap, true);
    if (kept >= kBlocksKept) {
        for (FontLayouts &f : fonts)
            f.blocks.clear();
        kept = 0;
    }
    it->blocks.insert(std::move(key), block);
    ++kept;
    return block;
}

double textWidth(const QString &text, const QFont &font)
{
    return layoutText(text, font, QSizeF(0, 0), 0, false, false).width;
}

double textHeight(const QString &text, const QFont &font)
{
    return layoutText(text, font, QSizeF(0, 0), 0, false, false).height;
}

QString elidedLine(const QString &text, const QFont &font, double width)
{
    QString line = text;
    for (QChar &c : line)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    if (textWidth(line, font) <= width)
        return line;
    const QChar ellipsis(0x2026);
    // The longest start that fits with the ellipsis after it.
    qsizetype fits = 0, over = line.size();
    while (over - fits > 1) {
        const qsizetype mid = (fits + over) / 2;
        if (textWidth(line.left(mid) + ellipsis, font) <= width)
            fits = mid;
        else
            over = mid;
    }
    if (fits > 0 && line.at(fits - 1).isHighSurrogate())
        --fits;
    return fits > 0 ? line.left(fits) + ellipsis : QString();
}

} // namespace tw::print
