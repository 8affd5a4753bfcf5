/*
 * Finds what lies under a canvas point: a resize handle, a line end, a date divider, a field body
 * or nothing. hitTest first tries the handles of the selected fields, then tests all entries from
 * the last to the first, with separate rules for lines, rectangles and selected dates. Each test
 * returns an Outcome whose match kind tells the loop whether entries further down may still take
 * over. The answer carries the mode, the pointers and the hit index that the next press works
 * with.
 */
#include "designer/hit_test.h"

#include "platform/num_text.h"

#include <cmath>
#include <cstdlib>

namespace tw::designer {

namespace {

// Stop ends the search at once. Soft ends it too, unless the entry's zOrder is 1; then an entry
// further down may replace the result.
enum class Match { None, Soft, Stop };

// The hit index of an outcome that leaves the hit index as it stands.
constexpr int kKeepHitIndex = -2;

struct Outcome {
    Match match = Match::None;
    HitResult result;
};

Outcome stopWith(const QString &m, int canvas, int frame, int hit)
{
    return {Match::Stop, {m, canvas, frame, hit}};
}

Outcome softWith(const QString &m, int canvas, int frame, int hit)
{
    return {Match::Soft, {m, canvas, frame, hit}};
}

bool inside(int x, int y, int left, int top, int right, int bottom)
{
    return left <= x && x <= right && top <= y && y <= bottom;
}

// For a line, width and height hold the second end point, not a size. The vertical body is tested
// before the ends: on a line from (10,10) to (10,50), y = 12 drags the line although it is within
// 3 pixels of the end, while y = 10 or y = 8 takes the first end.
Outcome lineTests(const LayoutEntry &e, int i, int x, int y)
{
    const int x1 = e.left, y1 = e.top, x2 = e.width, y2 = e.height;
    // The body of a vertical line, strictly between its ends.
    if (x == x1 && x == x2 && std::min(y1, y2) < y && y < std::max(y1, y2))
        return softWith(mode::Drag, pointer::Move, pointer::Move, i);
    if (std::abs(x - x1) <= 3 && std::abs(y - y1) <= 3)
        return stopWith(mode::Begin, pointer::Cross, pointer::Cross, i);
    if (std::abs(x - x2) <= 3 && std::abs(y - y2) <= 3)
        return stopWith(mode::End, pointer::Cross, pointer::Cross, i);
    // A sloped line: one sensitive pixel row per pixel column.
    if (!inside(x, y, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)))
        return {};
    const bool firstIsUpper = y1 <= y2;
    const double xb = firstIsUpper ? x1 : x2, yb = firstIsUpper ? y1 : y2;
    const double xo = firstIsUpper ? x2 : x1, yo = firstIsUpper ? y2 : y1;
    // A vertical line would divide by zero in the slope below.
    if (xb == xo)
        return {};
    // The row is interpolated from the upper end. On a line from (0,0) to (10,5), x = 4 gives 4 *
    // 5 / 10 = 2, so only y = 2 hits in that column.
    if (std::floor(yb + (x - xb) * (yo - yb) / (xo - xb)) == double(y))
        return softWith(mode::Drag, pointer::Move, pointer::Move, i);
    return {};
}

Outcome dateTest(const LayoutEntry &e, int i, int x, const DatePartsSource &dates)
{
    if (e.isLocked())
        return {Match::Stop, {mode::Locked, pointer::Arrow, pointer::Arrow, kKeepHitIndex}};
    const int left = e.left, right = e.left + e.width;
    const int labelWidth = dates.labelWidth(e.name);
    bool split = false;
    // Each part's width is followed by a label, and the inside of a label is the place to drag a
    // divider. With left 100, total width 200, labels of 15 and widths 40 and 30, the zones are
    // 143 to 156 and 188 to 201. A zero width moves nothing on, and positions in the last label
    // width before the right edge do not split.
    int o = 2;
    for (int w : splitWidths(dates.ctlSplit(e.name))) {
        o += w;
        if (left + o < x && x < left + o + labelWidth && x < right - labelWidth)
            split = true;
        if (w > 0)
            o += labelWidth;
    }
    if (split)
        return {Match::Soft, {mode::Split, pointer::SizeWE, pointer::Arrow, kKeepHitIndex}};
    return softWith(mode::Drag, pointer::Move, pointer::Arrow, i);
}

Outcome handleTest(const LayoutEntry &e, int i, int x, int y)
{
    const int left = e.left, top = e.top, right = e.left + e.width, bottom = e.top + e.height;
    // The bands lie outside the entry and are four pixels wide: with top at 100 they cover y from
    // 96 to 99. The edges themselves belong to the body.
    const bool aboveBand = top - 5 < y && y < top;
    const bool belowBand = bottom < y && y < bottom + 5;
    const bool leftBand = left - 5 < x && x < left;
    const bool rightBand = right < x && x < right + 5;
    const bool acrossX = left <= x && x <= right;
    const bool acrossY = top <= y && y <= bottom;
    struct Handle {
        bool hit;
        const QString &m;
        int cursor;
    };
    const Handle handles[] = {
        {rightBand && aboveBand, mode::SizeTopRight, pointer::SizeNESW},
        {leftBand && belowBand, mode::SizeBottomLeft, pointer::SizeNESW},
        {acrossX && aboveBand, mode::SizeTop, pointer::SizeNS},
        {acrossX && belowBand, mode::SizeBottom, pointer::SizeNS},
        {leftBand && aboveBand, mode::SizeTopLeft, pointer::SizeNWSE},
        {rightBand && belowBand, mode::SizeBottomRight, pointer::SizeNWSE},
        {leftBand && acrossY, mode::SizeLeft, pointer::SizeWE},
        {rightBand && acrossY, mode::SizeRight, pointer::SizeWE},
    };
    for (const Handle &h : handles)
        if (h.hit)
            return stopWith(h.m, h.cursor, h.cursor, i);
    return {};
}

Outcome testEntry(const LayoutEntry &e, int i, int x, int y, const DatePartsSource &dates)
{
    if (e.isLine())
        return lineTests(e, i, x, y);
    const int left = e.left, top = e.top, right = e.left + e.width, bottom = e.top + e.height;
    const bool in = inside(x, y, left, top, right, bottom);
    if (e.kind == kRectangleKind) {
        // Only the border of a rectangle can be grabbed, so fields drawn inside it stay reachable.
        // With left 100 and right 200, x from 100 to 105 or from 195 to 200 counts as border.
        if (in && (x >= right - 5 || y >= bottom - 5 || x <= left + 5 || y <= top + 5))
            return softWith(mode::Drag, pointer::Move, pointer::Arrow, i);
    } else if (e.kind == kDateKind && e.selected() && in) {
        return dateTest(e, i, x, dates);
    } else if (in) {
        return softWith(mode::Drag, pointer::Move, pointer::Arrow, i);
    }
    if (e.selected())
        return handleTest(e, i, x, y);
    return {};
}

} // namespace

bool isResizeMode(const QString &m)
{
    return m == mode::SizeTop || m == mode::SizeBottom || m == mode::SizeLeft || m == mode::SizeRight
           || m == mode::SizeTopLeft || m == mode::SizeTopRight || m == mode::SizeBottomLeft
           || m == mode::SizeBottomRight;
}

std::vector<int> splitWidths(const QString &ctlSplit)
{
    std::vector<int> widths;
    // Splitting an empty text would give one empty part, and so one width instead of none.
    if (ctlSplit.isEmpty())
        return widths;
    for (const QString &part : ctlSplit.split(QLatin1Char(',')))
        widths.push_back(wholePixels(num::val(part)));
    return widths;
}

QString joinWidths(const std::vector<int> &widths)
{
    QStringList parts;
    for (int w : widths)
        parts << QString::number(w);
    return parts.join(QLatin1Char(','));
}

HitResult hitTest(const LayoutModel &model, const QString &currentMode, int currentHitIndex, int x, int y,
                  const DatePartsSource &dates)
{
    if (currentMode == mode::Cross)
        return {mode::Cross, pointer::Cross, std::nullopt, -1};
    // The handles of the selected fields come first: a handle on an edge
    // that touches another field resizes the selected field, never moves
    // the other one.
    for (int i = model.entryCount() - 1; i >= 0; --i) {
        const LayoutEntry &e = model.entry(i);
        // Lines have no resize handles; their ends are found in the second pass.
        if (!e.selected() || e.isLine())
            continue;
        if (const Outcome o = handleTest(e, i, x, y); o.match != Match::None)
            return o.result;
    }
    std::optional<HitResult> found;
    for (int i = model.entryCount() - 1; i >= 0; --i) {
        const LayoutEntry &e = model.entry(i);
        Outcome o = testEntry(e, i, x, y, dates);
        if (o.match == Match::None)
            continue;
        // "Locked" and "MouseSplit" leave the hit index as it stands.
        if (o.result.hitIndex == kKeepHitIndex)
            o.result.hitIndex = found ? found->hitIndex : currentHitIndex;
        found = o.result;
        // If entry 5 has zOrder 1 and entry 2 has another zOrder, and both match softly, entry 2
        // wins; entry 5 is kept only when nothing below it matches.
        if (o.match == Match::Stop || e.zOrder != 1)
            break;
    }
    // Gestures::move stores this answer, so a press on empty canvas starts a selection band.
    if (!found)
        return {mode::Arrow, pointer::Arrow, pointer::Arrow, -1};
    return *found;
}

} // namespace tw::designer
