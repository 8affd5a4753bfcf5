#include "platform/barcode/barcode.h"

#include "platform/font_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <zint.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace tw::barcode {

namespace {

const std::vector<SymbologyInfo> kSymbologies = {
    {Symbology::QrCode, -1, "QR Code", BARCODE_QRCODE, true, true},
    {Symbology::MicroQr, -1, "Micro QR", BARCODE_MICROQR, true, true},
    {Symbology::UpcA, 0, "UPC-A", BARCODE_UPCA, false, false},
    {Symbology::UpcE, 1, "UPC-E", BARCODE_UPCE, false, false},
    {Symbology::Ean13, 2, "EAN-13", BARCODE_EANX, false, false},
    {Symbology::Ean8, 3, "EAN-8", BARCODE_EANX, false, false},
    {Symbology::Codabar, 5, "Codebar", BARCODE_CODABAR, false, false},
    {Symbology::Code39, 6, "Code-39", BARCODE_CODE39, false, false},
    {Symbology::Code128, 7, "Code-128", BARCODE_CODE128, false, false},
    {Symbology::Postnet, 8, "US Postnet", BARCODE_POSTNET, false, false},
};

// One vector unit per module: zint's vector output uses two units per module
// at scale 1.
constexpr float kUnitScale = 0.5f;
// Widest quiet zone taken for a matrix code, in modules.
constexpr int kMaxQuietZone = 100;

// One symbol kept for the next linear code: a new symbol is a 30 KB block
// cleared from end to end, and a batch draws a code on every bill. A kept
// symbol has its outputs cleared (ZBarcode_Clear) and gets the options of a
// new one back before it is used again.
struct SpareSymbol {
    zint_symbol *symbol = nullptr;
    zint_symbol *fresh = nullptr; // a new symbol's options, never encoded
    ~SpareSymbol()
    {
        for (zint_symbol *s : {symbol, fresh})
            if (s)
                ZBarcode_Delete(s);
    }
};

SpareSymbol &spareSymbol()
{
    thread_local SpareSymbol spare;
    return spare;
}

struct ZintDeleter {
    void operator()(zint_symbol *s) const
    {
        SpareSymbol &spare = spareSymbol();
        if (spare.symbol) {
            ZBarcode_Delete(s);
            return;
        }
        ZBarcode_Clear(s);
        spare.symbol = s;
    }
};
using ZintPtr = std::unique_ptr<zint_symbol, ZintDeleter>;

// A symbol with a new symbol's options: the spare one for a linear code
// when there is one.
zint_symbol *newSymbol(bool linear)
{
    SpareSymbol &spare = spareSymbol();
    if (!linear || !spare.symbol)
        return ZBarcode_Create();
    if (!spare.fresh && !(spare.fresh = ZBarcode_Create()))
        return ZBarcode_Create();
    zint_symbol *s = std::exchange(spare.symbol, nullptr);
    // The options come before the outputs; the colour pointers point into
    // the symbol itself.
    std::memcpy(static_cast<void *>(s), spare.fresh, offsetof(zint_symbol, text));
    s->fgcolor = s->fgcolour;
    s->bgcolor = s->bgcolour;
    return s;
}

// Encodes the code without laying it out. barHeight > 0 sets the bar
// height of a linear code in modules. Returns null (and the encoder's text
// in *error) when the value cannot be encoded.
ZintPtr encodeOnly(const Code &code, const SymbologyInfo &inf, double barHeight, QString *error)
{
    ZintPtr s(newSymbol(!inf.twoDimensional));
    if (!s) {
        if (error)
            *error = QStringLiteral("out of memory");
        return {};
    }
    s->symbology = inf.zintId;
    s->scale = kUnitScale;
    s->show_hrt = code.showText ? 1 : 0;
    if (inf.twoDimensional) {
        // The value as its UTF-8 bytes in byte mode, no ECI.
        s->input_mode = DATA_MODE;
        const int qz = std::clamp(code.quietZone, 0, kMaxQuietZone);
        s->whitespace_width = qz;
        s->whitespace_height = qz;
        s->output_options = BARCODE_NO_QUIET_ZONES;
    } else {
        // Text symbologies: zint takes UTF-8 and refuses what the
        // symbology's character set lacks.
        s->input_mode = UNICODE_MODE;
        s->output_options = BARCODE_QUIET_ZONES;
        if (barHeight > 0)
            s->height = static_cast<float>(barHeight);
    }
    if (inf.symbology == Symbology::Ean13 || inf.symbology == Symbology::Ean8) {
        // zint picks EAN-8 or EAN-13 by the length of the digits; keep each
        // to its own lengths (without or with the check digit, before any
        // "+" add-on) and have a given check digit verified.
        const qsizetype main = code.value.indexOf(QLatin1Char('+')) >= 0
                                   ? code.value.indexOf(QLatin1Char('+')) : code.value.size();
        const int withCheck = inf.symbology == Symbology::Ean13 ? 13 : 8;
        if (main != withCheck && main != withCheck - 1) {
            if (error)
                *error = QStringLiteral("Input wrong length for %1").arg(QLatin1String(inf.caption));
            return {};
        }
        if (main == withCheck)
            s->symbology = BARCODE_EANX_CHK;
    }
    const QByteArray data = encodeToBytes(code.value);
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                   static_cast<int>(data.size()));
    if (rc >= ZINT_ERROR) {
        if (error) {
            *error = QString::fromUtf8(s->errtxt);
            if (error->isEmpty())
                *error = QStringLiteral("nothing to draw");
        }
        return {};
    }
    return s;
}

// Lays an encoded symbol out as vectors; false (and the encoder's text in
// *error) when there is nothing to draw.
bool layOut(zint_symbol &s, QString *error)
{
    const int rc = ZBarcode_Buffer_Vector(&s, 0);
    if (rc >= ZINT_ERROR || !s.vector || s.vector->width <= 0 || s.vector->height <= 0) {
        if (error) {
            *error = QString::fromUtf8(s.errtxt);
            if (error->isEmpty())
                *error = QStringLiteral("nothing to draw");
        }
        return false;
    }
    if (error)
        error->clear();
    return true;
}

// Encodes the code and lays it out as vectors (see encodeOnly).
ZintPtr encodeSymbol(const Code &code, const SymbologyInfo &inf, double barHeight, QString *error)
{
    ZintPtr s = encodeOnly(code, inf, barHeight, error);
    if (!s || !layOut(*s, error))
        return {};
    return s;
}

// Logical units of the painter per device pixel along its axes, or 0 when
// the painter's transform is not a plain scale (with quarter turns).
double unitsPerDevicePixel(const QPainter &painter)
{
    const QTransform t = painter.deviceTransform();
    const double a = std::hypot(t.m11(), t.m12());
    const double b = std::hypot(t.m21(), t.m22());
    if (a <= 0 || std::abs(a - b) > 1e-6 * a || std::abs(t.m11() * t.m12()) > 1e-9 * a * a
        || std::abs(t.m21() * t.m22()) > 1e-9 * b * b)
        return 0;
    return 1.0 / a;
}

// A point in the painter's coordinates moved onto the nearest device pixel
// corner.
QPointF snapToDevice(const QPainter &painter, const QPointF &p)
{
    const QTransform t = painter.deviceTransform();
    bool invertible = false;
    const QTransform inv = t.inverted(&invertible);
    if (!invertible)
        return p;
    const QPointF d = t.map(p);
    return inv.map(QPointF(std::round(d.x()), std::round(d.y())));
}

// The scale for a module size: whole device pixels per module when the fit
// asks for it and at least one pixel fits, else the exact scale.
double moduleScale(double exact, Fit fit, double unitPx)
{
    if (fit != Fit::DevicePixels || unitPx <= 0)
        return exact;
    const double pixels = std::floor(exact / unitPx + 1e-9);
    return pixels >= 1 ? pixels * unitPx : exact;
}

QColor paletteColour(int index, const Code &code)
{
    switch (index) {
    case 1: return QColor(0, 255, 255);
    case 2: return QColor(0, 0, 255);
    case 3: return QColor(255, 0, 255);
    case 4: return QColor(255, 0, 0);
    case 5: return QColor(255, 255, 0);
    case 6: return QColor(0, 255, 0);
    case 7: return QColor(0, 0, 0);
    case 8: return QColor(255, 255, 255);
    default: return code.foreColor;
    }
}

QFont textFont()
{
    QFont font(substituteFontFamily(QStringLiteral("Arial")));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(100);
    return font;
}

// Draws zint's vector layout with its origin at `origin`, sx and sy painter
// units per vector unit. It leaves the painter's transform, pen, brush and
// hints changed: paint() restores them once.
void drawVector(QPainter &painter, const zint_vector &v, const QPointF &origin, double sx, double sy,
                const Code &code)
{
    painter.translate(origin);
    painter.scale(sx, sy);
    painter.setPen(Qt::NoPen);

    // The bars of one colour in one call: on a PDF or a printer one filled
    // rectangle each would carry its own graphics state.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QList<QRectF> bars;
    int barColour = 0;
    auto flushBars = [&] {
        if (bars.isEmpty())
            return;
        painter.setBrush(paletteColour(barColour, code));
        painter.drawRects(bars.constData(), int(bars.size()));
        bars.clear();
    };
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next) {
        if (r->colour != barColour)
            flushBars();
        barColour = r->colour;
        bars.append(QRectF(r->x, r->y, r->width, r->height));
    }
    flushBars();

    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const zint_vector_hexagon *h = v.hexagons; h; h = h->next) {
        QPolygonF poly;
        const double radius = h->diameter / 2.0;
        for (int i = 0; i < 6; ++i) {
            const double angle = (60.0 * i + h->rotation) * M_PI / 180.0;
            poly << QPointF(h->x + radius * std::sin(angle), h->y - radius * std::cos(angle));
        }
        painter.setBrush(code.foreColor);
        painter.drawPolygon(poly);
    }
    for (const zint_vector_circle *c = v.circles; c; c = c->next) {
        const QColor colour = c->colour ? code.backColor : code.foreColor;
        const double radius = c->diameter / 2.0;
        if (c->width > 0) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(colour, c->width));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
        }
        painter.drawEllipse(QPointF(c->x, c->y), radius, radius);
    }

    // Text: glyph outlines, so that it scales like the bars on any device.
    if (!v.strings)
        return;
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    painter.setPen(Qt::NoPen);
    painter.setBrush(code.foreColor);
    for (const zint_vector_string *s = v.strings; s; s = s->next) {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s->text));
        if (text.isEmpty() || s->fsize <= 0)
            continue;
        const double k = s->fsize / 100.0;
        double width = metrics.horizontalAdvance(text) * k;
        double squeeze = 1.0;
        if (s->width > 0 && width > s->width) {
            squeeze = s->width / width;
            width = s->width;
        }
        double left = s->x - width / 2;  // centred
        if (s->halign == 1)
            left = s->x;
        else if (s->halign == 2)
            left = s->x - width;
        QPainterPath path;
        path.addText(QPointF(0, 0), font, text);
        QTransform t;
        t.translate(s->x, s->y);
        t.rotate(s->rotation);
        t.translate(left - s->x, 0);
        t.scale(k * squeeze, k);
        painter.drawPath(t.map(path));
    }
}

// What laying a linear symbol out at zint's own bar height tells about its
// shape: its width and the height of all but the bars (text, guards,
// margins), in vector units. Neither depends on the bar height, nor on the
// value beyond what the encoded symbol shows of it (its symbology and
// options, its width in modules, its rows, the length of its text).
struct Measure {
    double width = 0;
    double nonBar = 0;
};

struct ShapeKey {
    int symbology, options, showText, whitespace, modules, rows, textLength;
    bool operator==(const ShapeKey &) const = default;
};

ShapeKey shapeKey(const zint_symbol &s)
{
    return {s.symbology, s.output_options, s.show_hrt, s.whitespace_width, s.width, s.rows,
            int(::strnlen(reinterpret_cast<const char *>(s.text), sizeof s.text))};
}

// A linear code drawn before into a box of the same size on a like device:
// the shape it had, its measure and the bar height it got. A code of the
// same shape gets the same bar height there, so a column of numbers printed
// bill after bill is encoded once per bill instead of twice.
struct LastLinear {
    Symbology symbology = Symbology::None;
    bool showText = false;
    double w = 0, h = 0, unitPx = 0;
    Fit fit = Fit::Exact;
    ShapeKey key{};
    Measure measure;
    double barHeight = 0;
};

constexpr int kLastLinear = 4;

struct LastLinears {
    std::array<LastLinear, kLastLinear> entries{};
    int next = 0;
};

LastLinears &lastLinears()
{
    thread_local LastLinears last;
    return last;
}

// The bar height that fills a box (w, h) for a symbol of this measure.
double barHeightFor(const Measure &m, double w, double h, Fit fit, double unitPx, double *sx)
{
    *sx = moduleScale(w / m.width, fit, unitPx);
    return std::max(h / *sx - m.nonBar, 1.0);
}

// A linear code across the box (0, 0, w, h): bars fill the width and the
// height left over by the text; the text keeps its proportions while the
// box is tall enough for a bar of at least one module.
bool drawLinear(QPainter &painter, double w, double h, const Code &code, const SymbologyInfo &inf, Fit fit)
{
    const double unitPx = unitsPerDevicePixel(painter);
    LastLinears &lasts = lastLinears();
    LastLinear *last = nullptr;
    for (LastLinear &l : lasts.entries)
        if (l.symbology == inf.symbology && l.showText == code.showText && l.w == w && l.h == h
            && l.unitPx == unitPx && l.fit == fit)
            last = &l;

    ZintPtr s;
    Measure m;
    double sx = 0;
    if (last) {
        // Laid out at the bar height the last code got: right when this
        // code has the same shape.
        ZintPtr guess = encodeOnly(code, inf, last->barHeight, nullptr);
        if (guess && shapeKey(*guess) == last->key && layOut(*guess, nullptr)) {
            s = std::move(guess);
            m = last->measure;
            barHeightFor(m, w, h, fit, unitPx, &sx);
        }
    }
    if (!s) {
        // The symbol at zint's own bar height gives its measure; then it is
        // laid out again with the bars the box leaves room for.
        s = encodeSymbol(code, inf, 0, nullptr);
        if (!s)
            return false;
        m = Measure{s->vector->width, s->vector->height - s->height};
        const ShapeKey key = shapeKey(*s);
        const double bar = barHeightFor(m, w, h, fit, unitPx, &sx);
        if (ZintPtr again = encodeSymbol(code, inf, bar, nullptr)) {
            s = std::move(again);
            if (!last) {
                last = &lasts.entries[size_t(lasts.next)];
                lasts.next = (lasts.next + 1) % kLastLinear;
            }
            *last = {inf.symbology, code.showText, w, h, unitPx, fit, key, m, bar};
        }
    }
    const double sy = h / s->vector->height;
    QPointF origin((w - m.width * sx) / 2, 0);
    if (fit == Fit::DevicePixels)
        origin = snapToDevice(painter, origin);
    drawVector(painter, *s->vector, origin, sx, sy, code);
    return true;
}

// A matrix code as the largest square centred in the box (0, 0, w, h).
bool drawMatrix(QPainter &painter, double w, double h, const Code &code, const SymbologyInfo &inf, Fit fit)
{
    ZintPtr s = encodeSymbol(code, inf, 0, nullptr);
    if (!s)
        return false;
    const double vw = s->vector->width;
    const double vh = s->vector->height;
    const double k = moduleScale(std::min(w / vw, h / vh), fit, unitsPerDevicePixel(painter));
    QPointF origin((w - vw * k) / 2, (h - vh * k) / 2);
    if (fit == Fit::DevicePixels)
        origin = snapToDevice(painter, origin);
    drawVector(painter, *s->vector, origin, k, k, code);
    return true;
}

} // namespace

const std::vector<SymbologyInfo> &symbologies()
{
    return kSymbologies;
}

std::vector<SymbologyInfo> linearStyles()
{
    std::vector<SymbologyInfo> out;
    for (const SymbologyInfo &i : kSymbologies)
        if (i.style >= 0)
            out.push_back(i);
    return out;
}

const SymbologyInfo *info(Symbology symbology)
{
    for (const SymbologyInfo &i : kSymbologies)
        if (i.symbology == symbology)
            return &i;
    return nullptr;
}

Symbology symbologyForStyle(int style)
{
    for (const SymbologyInfo &i : kSymbologies)
        if (i.style >= 0 && i.style == style)
            return i.symbology;
    return Symbology::None;
}

Symbology symbologyForQrModel(int modelNo)
{
    return modelNo == 3 ? Symbology::MicroQr : Symbology::QrCode;
}

Symbology symbologyFor(int codeType, int style, int modelNo)
{
    return codeType == 1 ? symbologyForStyle(style) : symbologyForQrModel(modelNo);
}

QByteArray encodeToBytes(const QString &text)
{
    return text.toUtf8();
}

QString sampleForCodeType(int codeType)
{
    return codeType == 1 ? QStringLiteral("4901234567894") : QStringLiteral("CorvaneTallisk2013");
}

QString sampleValue(Symbology symbology)
{
    switch (symbology) {
    case Symbology::QrCode: return sampleForCodeType(0);
    case Symbology::MicroQr: return QStringLiteral("Tallisk2013");
    case Symbology::UpcA: return QStringLiteral("012345678905");
    case Symbology::UpcE: return QStringLiteral("01234565");
    case Symbology::Ean13: return sampleForCodeType(1);
    case Symbology::Ean8: return QStringLiteral("49012347");
    case Symbology::Codabar: return QStringLiteral("A40156B");
    case Symbology::Code39: return QStringLiteral("TALLISK-2013");
    case Symbology::Code128: return QStringLiteral("Tallisk2013");
    case Symbology::Postnet: return QStringLiteral("123456789");
    case Symbology::None: break;
    }
    return {};
}

QString encodeError(const Code &code)
{
    const SymbologyInfo *inf = info(code.symbology);
    if (!inf)
        return QStringLiteral("no symbology");
    QString error;
    encodeSymbol(code, *inf, 0, &error);
    return error;
}

bool paint(QPainter &painter, const QRectF &box, const Code &code, Fit fit)
{
    if (!(box.width() > 0 && box.height() > 0))
        return false;
    painter.save();
    painter.fillRect(box, code.backColor);
    bool drawn = false;
    if (const SymbologyInfo *inf = info(code.symbology)) {
        const int direction = code.direction >= 0 && code.direction <= 3 ? code.direction : 0;
        const bool across = direction == 1 || direction == 3;
        const double w = across ? box.height() : box.width();
        const double h = across ? box.width() : box.height();
        // The symbol's own frame (0, 0, w, h), turned clockwise into the box.
        switch (direction) {
        case 1: painter.translate(box.right(), box.top()); break;
        case 2: painter.translate(box.right(), box.bottom()); break;
        case 3: painter.translate(box.left(), box.bottom()); break;
        default: painter.translate(box.left(), box.top()); break;
        }
        painter.rotate(90.0 * direction);
        drawn = inf->twoDimensional ? drawMatrix(painter, w, h, code, *inf, fit)
                                    : drawLinear(painter, w, h, code, *inf, fit);
    }
    painter.restore();
    return drawn;
}

void forgetMeasuredShapes()
{
    lastLinears() = LastLinears();
    if (zint_symbol *kept = std::exchange(spareSymbol().symbol, nullptr))
        ZBarcode_Delete(kept);
}

QImage renderImage(const Code &code, const QSize &size)
{
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(code.backColor);
    QPainter painter(&image);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), code, Fit::DevicePixels);
    return image;
}

} // namespace tw::barcode
