/*
 * Works out the page's size in twips and pixels and its place below the command band.
 * layoutViewport cuts the band off the window's inner area and lets placePage centre the page or
 * pin it to the origin.
 */
#include "fillin/page.h"
#include "platform/units.h"
#include "templates/template_record.h"

#include <cmath>

namespace tw::fillin {

QSizeF pageSizeTwips(const templates::TemplateRecord &t)
{
    const double perPixel = units::TwipsPerPixel * t.zoom / 100.0;
    if (!t.blankPage)
        return {t.pixelWidth * perPixel, t.pixelHeight * perPixel};
    const double perMm = units::BlankPagePixelsPerMm * perPixel;
    return {t.pageWidth * perMm, t.pageHeight * perMm};
}

QSize pagePixels(QSizeF twips)
{
    auto px = [](double tw) {
        // Rounding first keeps a product such as 2999.9999 from losing a pixel in the division.
        const qint64 whole = qint64(std::llround(tw));
        return whole > 0 ? int(whole / units::TwipsPerPixel) : 0;
    };
    return {px(twips.width()), px(twips.height())};
}

QColor colorFromNumber(qint64 number)
{
    const quint32 n = quint32(number);
    // Red is the lowest byte: 255 gives pure red, 65280 pure green.
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

QPointF placePage(double W, double H, double PW, double PH)
{
    const double s = kScrollBarTwips;
    // Too small both ways even beside scroll bars, so the page starts at the origin.
    if (W - s < PW && H - s < PH)
        return {0, 0};
    if (W < PW && H - s >= PH)
        return {0, (H - PH) / 2};
    if (W - s >= PW && H < PH)
        return {(W - PW) / 2, 0};
    return {(W - PW) / 2, (H - PH) / 2};
}

std::optional<ViewportLayout> layoutViewport(double innerW, double innerH, QSizeF page)
{
    if (innerH <= kCommandBandTwips)
        return std::nullopt;
    ViewportLayout l;
    l.viewport = QRectF(0, kCommandBandTwips, innerW, innerH - kCommandBandTwips);
    l.page = placePage(l.viewport.width(), l.viewport.height(), page.width(), page.height());
    return l;
}

} // namespace tw::fillin
