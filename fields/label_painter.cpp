/*
 * Lays out and paints the text of a label. Layout comes first and paints nothing: layoutLabel
 * picks a mode from the angle and text style, measures through LabelMetrics and collects
 * positioned runs, which drawLabelLayout then draws. The metrics object is shared state between
 * the two steps, since the shrinking modes leave the chosen font size in it and drawing takes its
 * font from there. paintLabel fills the background and runs both steps in that order;
 * applyLabelMask works separately on an image and makes one colour transparent.
 */
#include "fields/label_painter.h"
#include "fields/pixel_outline.h"
#include "fields/text_fit.h"

#include "platform/num_text.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace tw::fields {

// ---- metrics ---------------------------------------------------------------

FontLabelMetrics::FontLabelMetrics(const QFont &font, const QPaintDevice *device) : font_(font), device_(device) {}

void FontLabelMetrics::setPointSize(double points)
{
    // A size of zero or less is ignored and the previous size stays in force.
    if (points > 0)
        font_.setPointSizeF(points);
}

double FontLabelMetrics::pointSize() const
{
    return font_.pointSizeF();
}

int FontLabelMetrics::textWidth(const QString &text) const
{
    // Measured for the given device, because a point size covers a different number of pixels at
    // another resolution.
    return QFontMetrics(font_, device_).horizontalAdvance(text);
}

int FontLabelMetrics::lineHeight() const
{
    return QFontMetrics(font_, device_).height();
}

// ---- line breaking ---------------------------------------------------------

bool isEastAsianWide(char32_t c)
{
    // Characters in these ranges may be separated from their neighbours at a line end. Half-width
    // forms from U+FF61 on are outside them and wrap like the letters of a word.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

namespace {

QString codePointText(uint c)
{
    if (QChar::requiresSurrogates(c))
        return QString(QChar(QChar::highSurrogate(c))) + QChar(QChar::lowSurrogate(c));
    return QString(QChar(char16_t(c)));
}

bool isBlank(char32_t c)
{
    // The ideographic space U+3000 is not a blank here; it falls in the wide ranges and counts as
    // a character of its own.
    return c == U' ';
}

QString fromCodePoints(const QList<uint> &cps, qsizetype from, qsizetype to)
{
    QString s;
    for (qsizetype i = from; i < to; ++i)
        s += codePointText(cps[i]);
    return s;
}

QString trimTrailingBlanks(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// Breaks one paragraph (no line breaks inside) into lines.
void wrapParagraph(const QString &paragraph, int width, const LabelMetrics &m, QStringList &lines)
{
    // Working on code points keeps the two halves of a surrogate pair from landing on different
    // lines.
    const QList<uint> cps = paragraph.toUcs4();
    const qsizetype n = cps.size();
    if (n == 0) {
        lines << QString();
        return;
    }
    // Blanks at the end are left out of the measurement, so a space after the last word never
    // pushes that word to the next line.
    auto fits = [&](const QString &s) { return m.textWidth(trimTrailingBlanks(s)) <= width; };

    QString line;
    qsizetype i = 0;
    while (i < n) {
        // The next unit: a run of blanks (only at the start of a paragraph),
        // one East Asian character, or a word; each with the blanks after it.
        qsizetype end = i;
        if (isBlank(cps[end])) {
            while (end < n && isBlank(cps[end]))
                ++end;
        } else if (isEastAsianWide(cps[end])) {
            ++end;
        } else {
            while (end < n && !isBlank(cps[end]) && !isEastAsianWide(cps[end]))
                ++end;
        }
        const qsizetype wordEnd = end;
        while (end < n && isBlank(cps[end]))
            ++end;
        const QString unit = fromCodePoints(cps, i, end);

        if (fits(line + unit)) {
            line += unit;
            i = end;
            continue;
        }
        // The unit is not consumed here: i stays put, and the next pass tries the same unit
        // against an empty line.
        if (!line.isEmpty()) {
            lines << trimTrailingBlanks(line);
            line.clear();
            continue; // the unit starts the next line
        }
        // A word wider than the line: as many characters as fit (at least
        // one) make a line of their own.
        qsizetype take = i + 1;
        // With 10 pixels per character and a width of 50, "abcdefgh" stops at take = 5: "abcde"
        // becomes a line and "fgh" is handled as a new unit.
        while (take < wordEnd && fits(fromCodePoints(cps, i, take + 1)))
            ++take;
        // A single character wider than the line also ends here, since take starts at i + 1, which
        // is already wordEnd. It is accepted despite its width, so the loop moves forward even for
        // a very narrow label.
        if (take >= wordEnd) {
            // the word itself fits once its blanks are left out
            line = unit;
            i = end;
            continue;
        }
        lines << fromCodePoints(cps, i, take);
        i = take;
    }
    // The last unit is still held in line at this point. A paragraph of nothing but blanks yields
    // one empty line.
    lines << trimTrailingBlanks(line);
}

} // namespace

QStringList wrapLabelText(const QString &text, int width, const LabelMetrics &metrics)
{
    QString t = text;
    // CR LF has to be replaced before the lone CR, otherwise each pair would count as two line
    // breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList paragraphs = t.split(QLatin1Char('\n'));
    // One final line break adds no line: "a\n" gives one line and "a\n\n" gives two. Empty text
    // still gives one empty line, because a single paragraph is kept.
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    QStringList lines;
    for (const QString &p : paragraphs)
        wrapParagraph(p, width, metrics, lines);
    return lines;
}

// ---- layout ----------------------------------------------------------------

namespace {

int nearest(double v)
{
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    return int(tw::num::roundHalfEven(v, 0));
}

// Label width, label height and the border style number, which serves directly as the inset in
// pixels.
struct Geometry {
    int W, H, B;
};

// The wrapped height of the text in the measuring rectangle.
int measureHeight(const QString &text, const Geometry &g, const LabelMetrics &m)
{
    // One inset on the left and two on the right: 100 wide with inset 1 leaves 97. drawWrapped
    // arrives at the same width from its edges (98 - 1), and the two must stay equal so that the
    // measured lines are the lines drawn.
    const int width = (g.W - 2 * g.B) - g.B;
    return int(qint16(wrapLabelText(text, width, m).size() * m.lineHeight()));
}

// The final draw of the wrap modes: the drawing rectangle placed by the
// measured height, lines aligned in it; the first line is always drawn,
// a later one only when it lies wholly above the rectangle's bottom.
void drawWrapped(LabelLayout &out, const LabelPaintInput &in, const Geometry &g, const LabelMetrics &m, int h)
{
    const int left = g.B;
    const int right = g.W - 2 * g.B;
    const int bottom = g.H - 2 * g.B;
    int top = 0;
    // With H 40, inset 1 and a text height of 24, bottom is 38 and top becomes 1, 14 or 7. Text
    // taller than the label gets a negative top under 1 and 2, so its beginning lies above the
    // label.
    switch (in.alignVertical) {
    case 0: top = g.B; break;
    case 1: top = bottom - h; break;
    case 2: top = nearest((bottom - h) / 2.0); break;
    default: top = 0; break;
    }
    out.measuredHeight = h;
    // The measured height is already recorded, but an unknown horizontal alignment produces no
    // text.
    if (in.alignHorizontal < 0 || in.alignHorizontal > 2)
        return;
    const QRect rect(left, top, right - left, bottom - top);
    const int lh = m.lineHeight();
    const QStringList lines = wrapLabelText(in.text, right - left, m);
    for (int i = 0; i < lines.size(); ++i) {
        const int y = top + i * lh;
        // With top 1, line height 12 and bottom 38, the lines at 1, 13 and 25 are kept (25 + 12 =
        // 37), and a fourth at 37 would end at 49 and is dropped.
        if (i > 0 && y + lh > bottom)
            break;
        const int w = m.textWidth(lines[i]);
        int x = left;
        if (in.alignHorizontal == 1)
            x = right - w;
        else if (in.alignHorizontal == 2)
            x = (left + right - w) / 2;
        out.runs << LabelTextRun{LabelTextRun::Line, lines[i], {x, y}, w, 0, 0, rect};
    }
}

// The shrinking fits: the size by the shared text fit, measured in the
// label's own font; a text that fits at no size draws nothing.
void shrinkAndDraw(LabelLayout &out, const LabelPaintInput &in, const Geometry &g, LabelMetrics &m, int style)
{
    const int width = (g.W - 2 * g.B) - g.B;
    // Each trial changes the size inside m, so the wrapping and line height reported to the fit
    // belong to that size.
    const FitResult fit = fitText(style, in.text, in.baseFontSize, g.H - 2 * g.B, [&](double size) {
        m.setPointSize(size);
        return FitMeasure{int(wrapLabelText(in.text, width, m).size()), double(m.lineHeight())};
    });
    // The last size tried need not be the chosen one, so it is set again before measuring and
    // drawing. layoutLabel also reads the final size from m.
    m.setPointSize(fit.size);
    if (fit.fits)
        drawWrapped(out, in, g, m, measureHeight(in.text, g, m));
}

void layoutDistributed(LabelLayout &out, const LabelPaintInput &in, const Geometry &g, const LabelMetrics &m)
{
    const QList<uint> cps = in.text.toUcs4();
    // Without line spacing the text is one run on one line; otherwise each character becomes a
    // cell and the rows wrap.
    if (in.lineSpace == 0) {
        const int hH = m.lineHeight();
        // The extra space is counted after the last character too: four characters 48 wide with
        // spacing 2 take 56.
        const int extent = m.textWidth(in.text) + in.chrSpace * int(cps.size());
        int top = 0;
        switch (in.alignVertical) {
        case 0: top = g.B; break;
        case 1: top = (g.H - 2 * g.B) - hH; break; // bottom reference
        case 2: top = nearest((g.H - 2 * g.B - hH) / 2.0); break;
        default: top = 0; break;
        }
        int left = 0;
        switch (in.alignHorizontal) {
        case 0: left = g.B; break;
        case 1: left = (g.W - 2 * g.B) - extent; break; // right reference
        // For W 100, inset 1 and extent 56 this is 49 - 28 = 21.
        case 2: left = nearest((g.W - 2 * g.B) / 2.0) - extent / 2; break; // centre reference
        default: left = 0; break;
        }
        out.runs << LabelTextRun{LabelTextRun::Single, in.text, {left, top}, extent, in.chrSpace, 0, {}};
        return;
    }
    int x = g.B;
    int y = g.B;
    for (uint c : cps) {
        const QString ch = codePointText(c);
        const int w = m.textWidth(ch);
        const int h = m.lineHeight();
        // The limit is the full label width, not the inset one. With W 50, inset 1, characters 12
        // wide and spacing 2, cells start at 1, 15 and 29; the next would end at 43 + 12 = 55 and
        // moves to a new row. Rows are not checked against the height.
        if (x + w >= g.W) {
            x = g.B;
            y = y + h + in.lineSpace;
        }
        out.runs << LabelTextRun{LabelTextRun::Cell, ch, {x, y}, w, 0, 0, {}};
        x = x + w + in.chrSpace;
    }
}

void layoutTurned(LabelLayout &out, const LabelPaintInput &in, const Geometry &g, const LabelMetrics &m)
{
    // The run's origin is the point the text is later rotated around, so each angle needs its own
    // corner of the text box, found from the unrotated width and height.
    const int Tw = m.textWidth(in.text);
    const int Th = m.lineHeight();
    const int W = g.W;
    const int H = g.H;
    auto pick = [](int align, int a0, int a1, int a2) {
        switch (align) {
        case 0: return a0;
        case 1: return a1;
        case 2: return a2;
        default: return 0;
        }
    };
    int x = 0;
    int y = 0;
    // The angle is compared as given: 450 takes the default position in the middle, although it is
    // then drawn at 90 degrees.
    switch (in.textAngle) {
    case 90:
        // At 90 degrees the text runs upwards from its origin. With H 100 and a text width of 40,
        // y is 40, 100 or 70, which covers 0 to 40, 60 to 100 or 30 to 70.
        y = pick(in.alignVertical, Tw, H, (H + Tw) / 2);
        x = pick(in.alignHorizontal, 0, W - Th, (W - Th) / 2);
        break;
    case 180:
        y = pick(in.alignVertical, Th, H, (H + Th) / 2);
        x = pick(in.alignHorizontal, Tw, W, (W + Tw) / 2);
        break;
    case 270:
        // At 270 degrees the text runs downwards, so y is its upper end, while x is its right
        // edge.
        y = pick(in.alignVertical, 0, H - Tw, (H - Tw) / 2);
        x = pick(in.alignHorizontal, Th, W, (W + Th) / 2);
        break;
    default:
        // the middle of the label
        y = H / 2;
        x = W / 2;
        break;
    }
    // Angles beyond a full turn draw as the same angle within one turn.
    out.runs << LabelTextRun{LabelTextRun::Turned, in.text, {x, y}, Tw, 0, in.textAngle % 360, {}};
}

} // namespace

LabelLayout layoutLabel(const LabelPaintInput &in, LabelMetrics &m)
{
    LabelLayout out;
    const Geometry g{in.size.width(), in.size.height(), in.borderStyle};
    // Resets the size on every call, so a size left by an earlier shrinking layout does not carry
    // over.
    m.setPointSize(in.baseFontSize);
    out.border = in.borderStyle == 1;
    // A blanked zero is decided by the value, not the text, and still leaves the border in the
    // layout.
    if (!(in.value == QLatin1String("0") && in.zeroStyle)) {
        // A positive angle overrides the text style, so turned text is neither wrapped nor shrunk.
        if (in.textAngle > 0) {
            layoutTurned(out, in, g, m);
        } else {
            switch (in.textStyle) {
            case LabelWrap:
            case LabelPrintSpacing:
                drawWrapped(out, in, g, m, measureHeight(in.text, g, m));
                break;
            case LabelShrinkToLine:
                shrinkAndDraw(out, in, g, m, FitShrinkToLine);
                break;
            case LabelWrapThenShrink:
                shrinkAndDraw(out, in, g, m, FitWrapThenShrink);
                break;
            case LabelDistributed:
                layoutDistributed(out, in, g, m);
                break;
            default:
                break;
            }
        }
    }
    // Read at the end, after a shrinking mode may have changed it.
    out.pointSize = m.pointSize();
    return out;
}

// ---- drawing ---------------------------------------------------------------

void drawLabelLayout(QPainter &p, const LabelPaintInput &in, const LabelLayout &layout,
                     const FontLabelMetrics &metrics)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (layout.border)
        drawPixelOutline(p, QRect(0, 0, in.size.width() - 1, in.size.height() - 1), in.borderColor);
    // Carries the size the layout settled on, so this must be the metrics object that layoutLabel
    // was given.
    QFont font = metrics.font();
    // Smoothed glyph edges mix text and background colours. applyLabelMask clears exact matches of
    // one colour, so mixed pixels would stay behind as a fringe.
    if (in.backStyle == 0)
        font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(in.foreColor);
    const QFontMetrics fm(font, p.device());
    for (const LabelTextRun &run : layout.runs) {
        switch (run.kind) {
        case LabelTextRun::Line:
            p.save();
            if (!run.clip.isNull())
                p.setClipRect(run.clip, Qt::IntersectClip);
            // Run origins are the top of the text, while drawText expects the baseline; the ascent
            // makes up the difference.
            p.drawText(QPointF(run.origin.x(), run.origin.y() + fm.ascent()), run.text);
            p.restore();
            break;
        case LabelTextRun::Single:
            if (run.charExtra == 0) {
                p.drawText(QPointF(run.origin.x(), run.origin.y() + fm.ascent()), run.text);
            } else {
                // Characters are placed one by one, each advancing by its own width plus the extra
                // space.
                qreal x = run.origin.x();
                for (uint c : run.text.toUcs4()) {
                    const QString ch = codePointText(c);
                    p.drawText(QPointF(x, run.origin.y() + fm.ascent()), ch);
                    x += fm.horizontalAdvance(ch) + run.charExtra;
                }
            }
            break;
        case LabelTextRun::Cell:
            // The cell is exactly as wide as the measured character; turning clipping off keeps
            // strokes that reach past it.
            p.drawText(QRect(run.origin, QSize(run.width, fm.height())),
                       Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, run.text);
            break;
        case LabelTextRun::Turned:
            p.save();
            // Moving before rotating makes the origin the pivot. Qt turns clockwise for positive
            // angles, so the sign is reversed to turn the text counter-clockwise.
            p.translate(run.origin);
            p.rotate(-run.angle);
            p.drawText(QPointF(0, fm.ascent()), run.text);
            p.restore();
            break;
        }
    }
    p.restore();
}

LabelLayout paintLabel(QPainter &painter, const LabelPaintInput &in, const QFont &font)
{
    painter.save();
    // Source mode replaces the pixels, alpha included, so a translucent back colour does not blend
    // with what was there. The restore puts the previous mode back before the text is drawn.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), in.size), in.backColor);
    painter.restore();
    // The metrics hold their own copy of the font, so shrinking does not alter the caller's.
    FontLabelMetrics metrics(font, painter.device());
    const LabelLayout layout = layoutLabel(in, metrics);
    drawLabelLayout(painter, in, layout, metrics);
    return layout;
}

void applyLabelMask(QImage &image, const QColor &seeThrough)
{
    // The loop reads each pixel as a 32-bit QRgb with unmultiplied colour, which this format
    // guarantees.
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    // The alpha of the given colour is ignored; just its red, green and blue are compared.
    const QRgb key = seeThrough.rgb() & 0x00FFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Fully opaque pixels of exactly this colour become transparent. For white, 0xFFFFFFFF is
        // cleared and 0xFFFEFEFE stays; text or border pixels in the same colour are cleared as
        // well.
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) == 255 && (line[x] & 0x00FFFFFFu) == key)
                line[x] = 0;
    }
}

} // namespace tw::fields
