#pragma once
#include <QColor>
#include <QRect>
#include <QSizeF>
#include <optional>

namespace tw::templates {
struct TemplateRecord;
}

// The page of the fill-in window, as pure functions: its size in twips
// from the template record, the size the background picture is drawn at,
// its colour, and where the page sits in the viewport.
namespace tw::fillin {

// The height of the band above the viewport (menu bar and toolbar), twips.
inline constexpr int kCommandBandTwips = 1060;
// The room kept for a scroll bar when the page is placed, twips.
inline constexpr int kScrollBarTwips = 210;

// The page's size in twips, not rounded: a picture page is its picture's
// pixel size at 15 twips the pixel scaled by the zoom; a blank page is its
// size in millimetres at 4 pixels the millimetre, scaled by the zoom.
QSizeF pageSizeTwips(const templates::TemplateRecord &t);

// The pixel size a page of that many twips is drawn at: each side rounded
// to whole twips, then divided by 15 with the remainder dropped.
QSize pagePixels(QSizeF twips);

// A stored colour number (red in the low byte, then green, then blue).
QColor colorFromNumber(qint64 number);

// Where the page's top-left corner goes inside a viewport of W × H, for a
// page of PW × PH (all in twips): by the first test that holds, the page
// sits at the corner, at the top centred across, at the left centred down,
// or centred both ways.
QPointF placePage(double W, double H, double PW, double PH);

struct ViewportLayout {
    QRectF viewport; // twips, in the window's inner area
    QPointF page;    // the page's corner inside the viewport, twips
};
// The viewport below the command band and the page inside it for a window
// whose inner area is innerW × innerH twips; nullopt when the inner height
// does not exceed the band (the window then leaves both where they were).
std::optional<ViewportLayout> layoutViewport(double innerW, double innerH, QSizeF page);

} // namespace tw::fillin
