#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

// Where a field's pop-up (drop-down list, calendar) floats: below the
// field with the left edges aligned; above it when it would pass the
// screen's bottom less 24 twips (its bottom then meets the field's top);
// moved left to end 540 twips (36 pixels) from the screen's right edge
// when it would pass that edge. All rectangles in screen pixels.
namespace tw::fields {

struct PopupPlacement {
    QRect rect;
    bool above = false;
    bool operator==(const PopupPlacement &) const = default;
};

PopupPlacement placePopup(const QRect &field, const QSize &popup, const QRect &screen);

// The screen a pop-up opens on: the geometry of the screen that holds the
// point (the primary screen when none does). Tests inject their own.
QRect popupScreenAt(const QPoint &point);
void setPopupScreenSource(std::function<QRect(const QPoint &)> source);

// The inside test of an open pop-up while the left button goes down: over
// the field, or over the pop-up that lies openHeight pixels above
// (above) or below it, each strictly inside; also anywhere strictly inside
// the pop-up's own rectangle, which may lie further left than the field.
bool insideFieldOrPopup(const QPoint &cursor, const QRect &field, int openHeight, bool above,
                        const QRect &popup = {});

} // namespace tw::fields
