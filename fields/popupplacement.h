#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

// Where a field's pop-up (a drop-down list, a calendar) opens: below the
// field with their left edges aligned; above it when it would pass the
// screen's bottom less 24 twips (its bottom then meets the field's top);
// moved left to end 540 twips from the screen's right edge when it would
// pass that edge. Positions and sizes in screen pixels; the rule is taken
// in twips, 15 to the pixel.
namespace tw::fields {

struct PopupPlacement {
    QPoint topLeft;
    bool above = false;
};

PopupPlacement placePopup(const QRect &field, const QSize &popup, const QRect &screen);

// The geometry of the screen that holds a point (screen pixels). Tests set
// their own source; nullptr restores the real screens.
QRect screenRectAt(const QPoint &globalPos);
void setScreenSource(std::function<QRect(const QPoint &)> source);

} // namespace tw::fields
