/*
 * Chooses a pop-up's rectangle beside its field and tests whether the cursor is over either of
 * them. The rectangle depends on the screen geometry passed in, which popupScreenAt can supply,
 * and the above flag it sets means the same as the one insideFieldOrPopup takes.
 */
#include "fields/popup_placement.h"

#include "fields/field_input.h"

#include <QGuiApplication>
#include <QScreen>

namespace tw::fields {

namespace {

constexpr int kBottomMarginTwips = 24;
constexpr int kRightMarginPixels = 540 / kTwipsPerPixel;

std::function<QRect(const QPoint &)> &screenSource()
{
    // Setter and lookup share this one object through the returned reference; an empty function
    // means the real screens.
    static std::function<QRect(const QPoint &)> source;
    return source;
}

bool strictlyInside(const QPoint &p, int left, int top, int right, int bottom)
{
    // Edge pixels do not count: left 10 and right 110 accept x from 11 to 109.
    return left < p.x() && p.x() < right && top < p.y() && p.y() < bottom;
}

} // namespace

PopupPlacement placePopup(const QRect &field, const QSize &popup, const QRect &screen)
{
    // Right and bottom edges exclusive, as window rectangles count them.
    const int fieldBottom = field.y() + field.height();
    const int screenBottom = screen.y() + screen.height();
    const int screenRight = screen.x() + screen.width();

    PopupPlacement p;
    int left = field.x();
    int top = fieldBottom;
    // With the screen's bottom at 768 the limit is 11520 - 24 = 11496 twips: a pop-up ending at
    // 766 (11490) stays below, one ending at 767 (11505) goes above.
    if ((top + popup.height()) * kTwipsPerPixel > screenBottom * kTwipsPerPixel - kBottomMarginTwips) {
        top = top - popup.height() - field.height();
        p.above = true;
    }
    // Left 900 and width 200 on a screen ending at 1024 overshoot by 76, so left becomes 900 - 36
    // - 76 = 788 and the right edge 988.
    if (left + popup.width() > screenRight)
        left = left - kRightMarginPixels - (left + popup.width() - screenRight);
    p.rect = QRect(QPoint(left, top), popup);
    return p;
}

QRect popupScreenAt(const QPoint &point)
{
    if (screenSource())
        return screenSource()(point);
    if (QScreen *s = QGuiApplication::screenAt(point))
        return s->geometry();
    if (QScreen *s = QGuiApplication::primaryScreen())
        return s->geometry();
    return QRect(0, 0, 1024, 768);
}

void setPopupScreenSource(std::function<QRect(const QPoint &)> source)
{
    screenSource() = std::move(source);
}

bool insideFieldOrPopup(const QPoint &cursor, const QRect &field, int openHeight, bool above, const QRect &popup)
{
    const int left = field.x();
    const int right = field.x() + field.width();
    const int top = field.y() - (above ? openHeight : 0);
    const int bottom = field.y() + field.height() + (above ? 0 : openHeight);
    if (strictlyInside(cursor, left, top, right, bottom))
        return true;
    // The default rectangle is invalid, so callers that pass none get only the test above.
    if (popup.isValid() && openHeight > 0)
        return strictlyInside(cursor, popup.x(), popup.y(), popup.x() + popup.width(), popup.y() + popup.height());
    return false;
}

} // namespace tw::fields
