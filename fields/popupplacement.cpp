/*
 * Places a pop-up beside its field and finds the screen it belongs to. The placement converts
 * pixels to twips, decides there and converts back at the end, while the screen lookup prefers a
 * source set by setScreenSource over the real screens.
 */
#include "fields/popupplacement.h"

#include "fields/fieldinput.h"

#include <QGuiApplication>
#include <QScreen>

namespace tw::fields {

namespace {

std::function<QRect(const QPoint &)> &screenSource()
{
    static std::function<QRect(const QPoint &)> source;
    return source;
}

constexpr int kBottomMarginTwips = 24;
constexpr int kRightGapTwips = 540;

} // namespace

PopupPlacement placePopup(const QRect &field, const QSize &popup, const QRect &screen)
{
    // 64-bit sums keep the multiplication by 15 from overflowing int.
    const qint64 t = kTwipsPerPixel;
    qint64 left = qint64(field.left()) * t;
    qint64 top = (qint64(field.top()) + field.height()) * t;
    const qint64 width = qint64(popup.width()) * t;
    const qint64 height = qint64(popup.height()) * t;
    const qint64 screenRight = (qint64(screen.left()) + screen.width()) * t;
    const qint64 screenBottom = (qint64(screen.top()) + screen.height()) * t;

    PopupPlacement p;
    if (top + height > screenBottom - kBottomMarginTwips) {
        top = top - height - qint64(field.height()) * t;
        p.above = true;
    }
    // The old left cancels out: the result is screenRight - width - 540, however far the pop-up
    // overshot.
    if (left + width > screenRight)
        left = left - kRightGapTwips - (left + width - screenRight);
    // Every term is a multiple of 15, 540 included, so the division loses nothing.
    p.topLeft = QPoint(int(left / t), int(top / t));
    return p;
}

QRect screenRectAt(const QPoint &globalPos)
{
    if (screenSource())
        return screenSource()(globalPos);
    QScreen *screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The fixed size serves only when there is no screen at all.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void setScreenSource(std::function<QRect(const QPoint &)> source)
{
    screenSource() = std::move(source);
}

} // namespace tw::fields
