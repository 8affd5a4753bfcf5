/*
 * Derives the tile grid from a single number, the surface width W in twips. Pixel boxes for
 * painting build on cell() and inner(), while frames, hit tests and scrolling stay in twips.
 * layoutTiles assigns the cells in reading order and works out the scroll range from the rows that
 * fit; the remaining functions choose a tile's picture and mark and test the pointer.
 */
#include "app/tile_geometry.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <algorithm>

namespace tw::app::tiles {

Geometry::Geometry(int drawWidthTwips) : w_(std::max(0, drawWidthTwips)) {}

Edges Geometry::cell(int c, int r) const
{
    const qint64 w = w_;
    // 60 is four columns times 15 twips. Multiplying before dividing makes neighbours share an
    // edge: with W = 1000, column 1 spans 16 to 33 and column 2 starts at 33.
    return {int(w * c / 60), int(w * r / 60), int(w * (c + 1) / 60), int(w * (r + 1) / 60)};
}

Edges Geometry::inner(int c, int r) const
{
    const Edges e = cell(c, r);
    return {e.left + 5, e.top + 5, e.right - 10, e.bottom - 10};
}

Edges Geometry::pictureBox(int c, int r) const
{
    const Edges in = inner(c, r);
    // Taken from W and not from the cell, whose width can vary by a pixel through rounding, so all
    // pictures are the same size.
    const int side = w_ / 60 - 10;
    return {in.left, in.top, in.left + side, in.top + side};
}

Edges Geometry::markBox(int c, int r) const
{
    const Edges in = inner(c, r);
    return {in.left, in.top, in.left + 16, in.top + 16};
}

Edges Geometry::nameBand(int c, int r) const
{
    const Edges in = inner(c, r);
    return {in.left + 10, in.top, in.right - 10, in.bottom};
}

FrameTwips Geometry::selectionFrame(int c, int r) const
{
    const qint64 w = w_;
    // One pixel inside the tile on each side: with W = 6000, column 1 runs from 1515 to 2985
    // within 1500 to 3000.
    return {int(c * w / 4) + 15, int(r * w / 4) + 15, pitchTwips() - 30};
}

FrameTwips Geometry::hoverFrame(int c, int r) const
{
    const qint64 w = w_;
    return {int(c * w / 4), int(r * w / 4), pitchTwips() - 15};
}

int Geometry::rowsThatFit(int areaHeightTwips) const
{
    const int pitch = pitchTwips();
    if (pitch <= 0 || areaHeightTwips <= 0)
        return 0;
    return areaHeightTwips / pitch;
}

double Geometry::surfaceTopTwips(int scrollPosition) const { return -double(scrollPosition) * w_ / 4.0; }

std::optional<Cell> Geometry::hitTest(int x, int y, int tileCount) const
{
    const int pitch = pitchTwips();
    if (pitch <= 0 || x < 0 || y < 0)
        return std::nullopt;
    const int c = x / pitch;
    const int r = y / pitch;
    // Rounding can leave a strip right of the last column: with W = 6002 the pitch is 1500, and x
    // = 6000 gives column 4.
    if (c > kColumns - 1)
        return std::nullopt;
    if (qint64(kColumns) * r + c >= tileCount)
        return std::nullopt;
    return Cell{c, r};
}

Layout layoutTiles(int count, const Geometry &g, int rowsFit)
{
    Layout out;
    out.cells.reserve(std::max(0, count));
    int c = 0;
    int r = 0;
    for (int i = 0; i < count; ++i) {
        // Wrapping just before a tile is placed keeps a full last row from opening an empty one.
        // Nine tiles with two rows fitting and W = 6000 give scrollMax 1 and height 4500.
        if (c == kColumns) {
            ++r;
            c = 0;
            if (r >= rowsFit) {
                ++out.scrollMax;
                out.scrollVisible = true;
                out.surfaceHeightTwips = int(qint64(g.W()) * (r + 1) / 4);
            }
        }
        out.cells.push_back({c, r});
        ++c;
    }
    return out;
}

std::optional<int> scrollForRow(int row, int scrollMax)
{
    if (row < 1)
        return std::nullopt;
    // The inner max keeps the upper bound from falling below 0, which std::clamp doesn't allow.
    return std::clamp(row - 1, 0, std::max(0, scrollMax));
}

Picture choosePicture(bool blankPage, bool iconPresent, bool embedded, bool fileExists)
{
    if (blankPage)
        return iconPresent ? Picture::Icon : Picture::None;
    if (embedded)
        return Picture::Embedded;
    if (fileExists)
        return Picture::File;
    return Picture::None;
}

QString clipMarkFile(const QString &clipMark, const QString &templateName)
{
    if (clipMark.isEmpty() || clipMark.mid(3) != templateName)
        return {};
    const QString file = paths::binFile(clipMark.left(2) + QStringLiteral(".ico"));
    return QFileInfo(file).isFile() ? file : QString();
}

AreaTest testPointer(int x, int y, const Edges &a)
{
    AreaTest t;
    t.outside = x <= a.left || x >= a.right || y <= a.top || y >= a.bottom;
    t.overScrollStrip = !t.outside && x > a.right - kScrollStripPixels;
    return t;
}

} // namespace tw::app::tiles
