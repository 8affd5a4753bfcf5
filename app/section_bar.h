#pragma once
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

// The main window's layout and its section bar: four sections (bill
// printing, bill management, cashier, system) chosen on a picture bar at
// the left, each a frame right of the bar and below the banner.
namespace tw::app::section {

enum Section : int { BillPrinting = 0, BillManagement = 1, Cashier = 2, System = 3 };
inline constexpr int kSectionCount = 4;

// The bar: 161 x 356 at (0, 205), four bands 89 pixels high.
inline constexpr int kBarLeft = 0;
inline constexpr int kBarTop = 205;
inline constexpr int kBarWidth = 161;
inline constexpr int kBarHeight = 356;
inline constexpr int kBandHeight = 89;
// The hover mark: 161 x 65 over the heading under the pointer.
inline constexpr int kMarkWidth = 161;
inline constexpr int kMarkHeight = 65;
// A task panel: 2800 twips wide at the right edge of its section.
inline constexpr int kTaskPanelTwips = 2800;

// The band of the bar (y relative to the bar) that holds y: band k runs
// from 89k to 89(k + 1), both ends included, the first match winning;
// -1 outside the bar.
int bandAt(int y);
// The top of the hover mark in the window for band k (222, 308, 397, 483).
int markTopForBand(int band);
// The section a hover mark at this top opens; -1 for any other top.
int sectionForMarkTop(int top);

// The section bar's reaction to the pointer at (x, y) relative to the bar.
struct Hover {
    bool show = false;          // false: hide the mark
    std::optional<int> top;     // a new place for the mark (in the window)
    int picture = 0;            // its hover picture, 1 to 4 (when top is set)
};
Hover hoverAt(int x, int y, int openSection);

// Pixels from twips for placing controls.
int twipsToPx(int twips);

// Where everything goes for a main window of inner width W and height H.
struct Layout {
    bool apply = false;                // false: the window is too small
    QRect frame[kSectionCount];        // in the window
    QRect tabs;                        // folder tabs, in frame 0
    QRect taskPanel[3];                // in frames 0, 1, 2
    QRect grid;                        // the overview grid, in frame 1
    QRect tileArea;                    // BackPic, in the tabs
    QRect drawSurface;                 // DrawPic, in the tile area (its top is the scroll's)
    QRect scrollBar;                   // VScroll1, in the tile area
};
Layout layoutFor(int W, int H);

// The section links: labels with an icon of the same index beside them.
struct Link {
    int index;
    QString caption;
    int section;
    int leftTwips;
    int topTwips;
    int widthTwips;  // 855, or 1065 for the five-character captions
    int heightTwips; // 210
};
const std::vector<Link> &links();
const Link *linkByIndex(int index);

} // namespace tw::app::section
