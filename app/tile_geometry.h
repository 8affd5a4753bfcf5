#pragma once
#include "platform/units.h"
#include <QString>
#include <optional>
#include <vector>

// Geometry of the template tile grid of the main window: four tiles to a
// row on the drawing surface, all derived from the surface's width W in
// twips (15 twips to the pixel, "\" whole-number division).
namespace tw::app::tiles {

inline constexpr int kColumns = 4;
inline constexpr int kTwipsPerPixel = units::TwipsPerPixel;
// The last pixels of the tile area belong to the scroll bar strip.
inline constexpr int kScrollStripPixels = 18;

// A rectangle by its edges (right and bottom are edges, not last pixels).
struct Edges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Edges &o) const = default;
};

// A square frame in twips on the drawing surface.
struct FrameTwips {
    int left = 0;
    int top = 0;
    int size = 0;
    bool operator==(const FrameTwips &o) const = default;
};

struct Cell {
    int col = 0;
    int row = 0;
    bool operator==(const Cell &o) const = default;
};

class Geometry {
public:
    // W: width of the drawing surface in twips (negative counts as 0).
    explicit Geometry(int drawWidthTwips);
    static Geometry fromPixels(int drawWidthPixels) { return Geometry(drawWidthPixels * kTwipsPerPixel); }

    int W() const { return w_; }
    // The tile pitch in twips, W \ 4 (0 on a surface narrower than 4 twips).
    int pitchTwips() const { return w_ / kColumns; }

    // In pixels.
    Edges cell(int col, int row) const;
    Edges inner(int col, int row) const;       // cell less 5 at left/top, 10 at right/bottom
    Edges pictureBox(int col, int row) const;  // W \ 60 - 10 square at the inner box's corner
    Edges markBox(int col, int row) const;     // 16 x 16 at the inner box's corner
    // The band the name is centred in: inner left + 10 to inner right - 10,
    // its last line ending on the inner bottom (top is the inner top).
    Edges nameBand(int col, int row) const;

    // In twips on the drawing surface.
    FrameTwips selectionFrame(int col, int row) const;
    FrameTwips hoverFrame(int col, int row) const;

    // Rows that fit into a tile area of the given height in twips.
    int rowsThatFit(int areaHeightTwips) const;
    // The surface's top in twips for a scroll position (whole rows).
    double surfaceTopTwips(int scrollPosition) const;

    // The tile under a point in twips on the surface, when it is one of the
    // first tileCount tiles; never divides by zero.
    std::optional<Cell> hitTest(int xTwips, int yTwips, int tileCount) const;

private:
    int w_ = 0;
};

// Where the tiles of a folder go and what the scroll bar becomes.
struct Layout {
    std::vector<Cell> cells;       // per template, in drawing order
    int scrollMax = 0;             // rows lying at or below the rows that fit
    bool scrollVisible = false;
    std::optional<int> surfaceHeightTwips; // set when the surface grows past the area
};
// count templates on a surface of width W twips with F rows fitting.
Layout layoutTiles(int count, const Geometry &geometry, int rowsFit);

// The scroll position that brings a selected row into view: the row above
// it, limited to the scroll bar's range; nullopt (row 0 or none) leaves the
// position as it is.
std::optional<int> scrollForRow(int row, int scrollMax);

// What picture a tile shows.
enum class Picture { None, Icon, Embedded, File };
Picture choosePicture(bool blankPage, bool iconPresent, bool embedded, bool fileExists);

// The mark file for a template: "<program>/Bin/" + 复制 or 剪切 + ".ico" when
// clipMark ("复制|name" or "剪切|name") names this template and the file
// exists; empty otherwise.
QString clipMarkFile(const QString &clipMark, const QString &templateName);

// Whether a screen point lies outside the recorded tile area (pixels), and
// whether it lies over the scroll bar strip at its right.
struct AreaTest {
    bool outside = false;
    bool overScrollStrip = false;
};
AreaTest testPointer(int x, int y, const Edges &areaOnScreen);

} // namespace tw::app::tiles
