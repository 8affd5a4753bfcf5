/*
 * Pins the arithmetic of the tile surface and of the section bar beside it, using sizes whose
 * results can be worked out by hand. Lengths in twips convert at 15 to the pixel, and a tile's
 * pitch is a quarter of the surface width. A Geometry built from that width gives boxes, hit tests
 * and the number of rows that fit, and the tile layout turns that number into a scroll range. The
 * picture test also touches the disk and two process-wide folders, which it sets back at the end.
 */
#include "app/section_bar.h"
#include "app/tile_geometry.h"
#include "platform/paths.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::app;
using tiles::Cell;
using tiles::Edges;
using tiles::FrameTwips;
using tiles::Geometry;

TEST(TileGeometry, BoxesOfATile)
{
    // A surface 600 pixels wide: W = 9000 twips, pitch 2250 twips = 150 pixels.
    const Geometry g(9000);
    EXPECT_EQ(g.pitchTwips(), 2250);
    struct Case {
        int col, row;
        // Edges are left, top, right and bottom, not width and height. Inside a cell, inner leaves
        // 5 pixels at the left and top and 10 at the right and bottom, picture leaves 5 all round,
        // and mark is a 16 pixel square in the picture's corner.
        Edges cell, inner, picture, mark, name;
        // Left, top and size in twips. Cell (3, 0) starts at 3 * 2250 = 6750; the selection frame
        // is set in by 15, giving 6765 and a size of 2250 - 30 = 2220. The hover frame starts on
        // the cell's edge with 2250 - 15 = 2235.
        FrameTwips selection, hover;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 150, 150}, {5, 5, 140, 140}, {5, 5, 145, 145}, {5, 5, 21, 21}, {15, 5, 130, 140},
         {15, 15, 2220}, {0, 0, 2235}},
        {3, 0, {450, 0, 600, 150}, {455, 5, 590, 140}, {455, 5, 595, 145}, {455, 5, 471, 21}, {465, 5, 580, 140},
         {6765, 15, 2220}, {6750, 0, 2235}},
        {1, 2, {150, 300, 300, 450}, {155, 305, 290, 440}, {155, 305, 295, 445}, {155, 305, 171, 321},
         {165, 305, 280, 440}, {2265, 4515, 2220}, {2250, 4500, 2235}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(g.cell(c.col, c.row), c.cell) << c.col << "," << c.row;
        EXPECT_EQ(g.inner(c.col, c.row), c.inner) << c.col << "," << c.row;
        EXPECT_EQ(g.pictureBox(c.col, c.row), c.picture) << c.col << "," << c.row;
        EXPECT_EQ(g.markBox(c.col, c.row), c.mark) << c.col << "," << c.row;
        EXPECT_EQ(g.nameBand(c.col, c.row), c.name) << c.col << "," << c.row;
        EXPECT_EQ(g.selectionFrame(c.col, c.row), c.selection) << c.col << "," << c.row;
        EXPECT_EQ(g.hoverFrame(c.col, c.row), c.hover) << c.col << "," << c.row;
    }
    // A width that is no multiple of 60: whole-number division per edge.
    const Geometry odd(9001); // pitch 2250, cells by W*c\60
    EXPECT_EQ(odd.cell(1, 1), (Edges{150, 150, 300, 300}));
    EXPECT_EQ(odd.cell(3, 0), (Edges{450, 0, 600, 150}));
    const Geometry w(8999); // pitch 2249
    EXPECT_EQ(w.cell(1, 0), (Edges{149, 0, 299, 149}));
    EXPECT_EQ(w.pictureBox(0, 0), (Edges{5, 5, 144, 144}));
    EXPECT_EQ(w.selectionFrame(1, 1), (FrameTwips{2264, 2264, 2219}));
}

TEST(TileGeometry, HitTest)
{
    const Geometry g(9000); // pitch 2250 twips
    struct Case {
        int x, y, count;
        std::optional<Cell> expected;
    };
    // A cell is hit only if row * 4 + column is below the count. With 11 tiles, (4500, 4500) is
    // tile 10 and hits, while (6750, 4500) would be tile 11 and misses. Negative points need a
    // check of their own, since -15 / 2250 truncates to 0 and would land in column 0.
    const Case cases[] = {
        {0, 0, 1, Cell{0, 0}},
        {2249, 2249, 1, Cell{0, 0}},
        {2250, 0, 1, std::nullopt},        // second tile of a one-tile folder
        {2250, 0, 2, Cell{1, 0}},
        {8999, 0, 4, Cell{3, 0}},
        {9000, 0, 8, std::nullopt},        // column 4 is right of the grid
        {20000, 100, 50, std::nullopt},
        {0, 2250, 4, std::nullopt},        // exactly 4 tiles fill one row
        {0, 2250, 5, Cell{0, 1}},          // the fifth starts row 1
        {6750, 4500, 11, std::nullopt},    // empty cells after the last tile
        {4500, 4500, 11, Cell{2, 2}},
        {0, 0, 0, std::nullopt},           // empty folder
        {-15, 0, 4, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(g.hitTest(c.x, c.y, c.count), c.expected) << c.x << "," << c.y << " of " << c.count;

    // A surface narrower than four twips has no tile pitch: nothing is hit,
    // no row fits, and nothing divides by zero.
    for (int w : {-30, 0, 1, 3}) {
        const Geometry narrow(w);
        EXPECT_EQ(narrow.pitchTwips(), 0);
        EXPECT_EQ(narrow.hitTest(0, 0, 10), std::nullopt);
        EXPECT_EQ(narrow.hitTest(100, 100, 10), std::nullopt);
        EXPECT_EQ(narrow.rowsThatFit(5000), 0);
        // Cells are columns and rows, which need no pitch, so all nine tiles are still placed.
        const tiles::Layout l = tiles::layoutTiles(9, narrow, narrow.rowsThatFit(5000));
        EXPECT_EQ(l.cells.size(), 9u);
    }
    // Four twips is the smallest width with a pitch, one twip per column.
    EXPECT_EQ(Geometry(4).pitchTwips(), 1);
    EXPECT_EQ(Geometry(4).hitTest(3, 0, 4), (Cell{3, 0}));
}

TEST(TileGeometry, RowsScrollAndSurfaceHeight)
{
    const Geometry g(9000); // 2250 twips a row
    EXPECT_EQ(g.rowsThatFit(2249), 0);
    EXPECT_EQ(g.rowsThatFit(6750), 3);
    EXPECT_EQ(g.rowsThatFit(7000), 3);
    EXPECT_DOUBLE_EQ(g.surfaceTopTwips(2), -4500.0);
    // The offset uses the exact quarter, 9002 / 4 = 2250.5, and not the whole-number pitch of
    // 2250.
    EXPECT_DOUBLE_EQ(Geometry(9002).surfaceTopTwips(1), -2250.5);

    struct Case {
        int count, fit;
        int lastCol, lastRow;
        int scrollMax;
        // Set only when the bar shows, and then the number of rows times the pitch: 22 tiles fill
        // 6 rows, 6 * 2250 = 13500.
        std::optional<int> height;
    };
    // The scroll range counts the rows from row F on: with 22 tiles the last row is 5, so 5 - 3 +
    // 1 = 3. With F = 0 the same sum would give 2 for five tiles, but row 0 is left out and 1
    // remains.
    const Case cases[] = {
        {1, 3, 0, 0, 0, std::nullopt},
        {8, 3, 3, 1, 0, std::nullopt},      // 4n fill n rows
        {9, 3, 0, 2, 0, std::nullopt},      // 4n + 1 starts row n
        {12, 3, 3, 2, 0, std::nullopt},
        {13, 3, 0, 3, 1, 9000},             // a tile in row F shows the bar
        {22, 3, 1, 5, 3, 13500},            // rows 3, 4, 5 lie at or below F
        {5, 0, 0, 1, 1, 4500},              // row 0 itself never counts
    };
    for (const Case &c : cases) {
        const tiles::Layout l = tiles::layoutTiles(c.count, g, c.fit);
        ASSERT_EQ(int(l.cells.size()), c.count);
        EXPECT_EQ(l.cells.back(), (Cell{c.lastCol, c.lastRow})) << c.count;
        EXPECT_EQ(l.scrollMax, c.scrollMax) << c.count;
        EXPECT_EQ(l.scrollVisible, c.scrollMax > 0) << c.count;
        EXPECT_EQ(l.surfaceHeightTwips, c.height) << c.count;
    }
    EXPECT_TRUE(tiles::layoutTiles(0, g, 3).cells.empty());

    // The first argument is the row, the second the scroll maximum. Row 0 gives no value; other
    // rows give the row less one, capped at the maximum, so (4, 5) gives 3 and (9, 2) gives 2.
    EXPECT_EQ(tiles::scrollForRow(0, 5), std::nullopt);
    EXPECT_EQ(tiles::scrollForRow(1, 5), 0);
    EXPECT_EQ(tiles::scrollForRow(4, 5), 3);
    EXPECT_EQ(tiles::scrollForRow(9, 2), 2);
    EXPECT_EQ(tiles::scrollForRow(3, 0), 0);
}

TEST(TileGeometry, PictureChoiceMarkAndPointer)
{
    using tiles::Picture;
    struct Case {
        bool blank, icon, embedded, file;
        Picture expected;
    };
    // For a blank template only the icon counts, even when other pictures exist. For the others
    // the icon is ignored, as the third row shows.
    const Case cases[] = {
        {true, true, true, true, Picture::Icon},
        {true, false, true, true, Picture::None},
        {false, true, true, false, Picture::Embedded},
        {false, false, false, true, Picture::File},
        {false, false, false, false, Picture::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tiles::choosePicture(c.blank, c.icon, c.embedded, c.file), c.expected);

    // The marks lie in Bin of the program's folder, whatever the working folder.
    tw::test::Scratch scratch;
    const QString program = scratch.path(QStringLiteral("prog"));
    QDir().mkpath(program + QStringLiteral("/Bin"));
    QDir().mkpath(scratch.path(QStringLiteral("elsewhere/Bin")));
    QFile(program + QStringLiteral("/Bin/复制.ico")).open(QIODevice::WriteOnly);
    // A decoy: this folder becomes the working folder below, so a lookup relative to it would
    // wrongly find the file.
    QFile(scratch.path(QStringLiteral("elsewhere/Bin/剪切.ico"))).open(QIODevice::WriteOnly);
    paths::setProgramDir(program);
    // The working folder and the program folder belong to the whole process, so both are put back
    // before later tests run and before scratch is removed.
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(scratch.path(QStringLiteral("elsewhere")));
    // The clip text is an operation and a template name split by a bar. The operation names the
    // icon file, and the name must match in full, so 支票2 gets no mark.
    EXPECT_EQ(tiles::clipMarkFile(QStringLiteral("复制|支票"), QStringLiteral("支票")),
              program + QStringLiteral("/Bin/复制.ico"));
    EXPECT_EQ(tiles::clipMarkFile(QStringLiteral("复制|支票"), QStringLiteral("支票2")), QString());
    EXPECT_EQ(tiles::clipMarkFile(QStringLiteral("剪切|支票"), QStringLiteral("支票")), QString()); // only in the cwd
    EXPECT_EQ(tiles::clipMarkFile(QString(), QString()), QString());
    QDir::setCurrent(oldCwd);
    paths::setProgramDir(QString());

    const Edges area{100, 200, 700, 600};
    struct P {
        int x, y;
        bool outside, strip;
    };
    // Points on the edges themselves count as outside. The strip begins after 700 - 18 = 682, so
    // 683 is in it and 682 is not; an outside point never reports the strip.
    const P points[] = {
        {100, 300, true, false}, {101, 201, false, false}, {699, 300, false, true},
        {682, 300, false, false}, {683, 300, false, true}, {700, 300, true, false}, {300, 600, true, false},
    };
    for (const P &p : points) {
        const tiles::AreaTest t = tiles::testPointer(p.x, p.y, area);
        EXPECT_EQ(t.outside, p.outside) << p.x << "," << p.y;
        EXPECT_EQ(t.overScrollStrip, p.strip) << p.x << "," << p.y;
    }
}

TEST(SectionBar, BandsHoverAndMarkTops)
{
    using namespace section;
    struct B {
        int y, band;
    };
    // The first band is 90 pixels high (0 to 89) and the other three 89, so dividing by one fixed
    // height would misplace the borders.
    for (const B &b : {B{-1, -1}, B{0, 0}, B{89, 0}, B{90, 1}, B{178, 1}, B{179, 2}, B{267, 2}, B{268, 3}, B{356, 3},
                       B{357, -1}})
        EXPECT_EQ(bandAt(b.y), b.band) << b.y;
    // The steps between the tops are 86, 89 and 86, so they follow neither the band heights nor
    // one constant step.
    EXPECT_EQ(markTopForBand(0), 222);
    EXPECT_EQ(markTopForBand(1), 308);
    EXPECT_EQ(markTopForBand(2), 397);
    EXPECT_EQ(markTopForBand(3), 483);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(sectionForMarkTop(markTopForBand(k)), k);
    // Only the four exact tops map back to a section; one pixel off gives -1.
    EXPECT_EQ(sectionForMarkTop(223), -1);

    // over the open section's heading: hidden; elsewhere: shown at the band's top
    Hover h = hoverAt(50, 40, BillPrinting);
    EXPECT_FALSE(h.show);
    h = hoverAt(50, 100, BillPrinting);
    EXPECT_TRUE(h.show);
    EXPECT_EQ(h.top, 308);
    // Pictures count from 1 and bands from 0: y = 100 lies in band 1, hence picture 2.
    EXPECT_EQ(h.picture, 2);
    h = hoverAt(50, 40, System);
    EXPECT_EQ(h.top, 222);
    EXPECT_EQ(h.picture, 1);
    h = hoverAt(170, 40, System); // outside the width: the mark keeps its place
    EXPECT_TRUE(h.show);
    EXPECT_EQ(h.top, std::nullopt);
}

TEST(SectionBar, LayoutOfTheWindow)
{
    using namespace section;
    // The limits match the frame's origin: a window has to be wider than 161 and higher than 168
    // pixels to leave room for a frame.
    EXPECT_FALSE(layoutFor(161, 800).apply);
    EXPECT_FALSE(layoutFor(1000, 168).apply);
    EXPECT_TRUE(layoutFor(162, 169).apply);

    const Layout l = layoutFor(1024, 700);
    ASSERT_TRUE(l.apply);
    // The frame takes what is left of the window: 1024 - 161 = 863 wide and 700 - 168 = 532 high.
    // Frame 2 starts 6 pixels higher and is 538 high.
    EXPECT_EQ(l.frame[0], QRect(161, 168, 863, 532));
    EXPECT_EQ(l.frame[1], QRect(161, 168, 863, 532));
    EXPECT_EQ(l.frame[2], QRect(161, 162, 863, 538));
    EXPECT_EQ(l.frame[3], QRect(161, 168, 863, 532));
    // 863 px = 12945 twips; tabs 12945 - 2800 = 10145 twips = 676 px (676.33)
    EXPECT_EQ(l.tabs, QRect(0, 0, 676, 532));
    EXPECT_EQ(l.taskPanel[0], QRect(676, 0, 187, 532)); // 2800 twips = 186.67 px
    // tile area: (30, 30) twips, 10140 - 60 wide, 7980 - 630 high
    EXPECT_EQ(l.tileArea, QRect(2, 2, 672, 490));
    // Placed relative to the tile area, whose 672 pixels split into 654 for drawing and 18 for the
    // bar.
    EXPECT_EQ(l.drawSurface, QRect(0, 0, 654, 490));
    EXPECT_EQ(l.scrollBar, QRect(654, 0, 18, 490));
    EXPECT_EQ(l.grid, QRect(0, 0, 676, 532));
    EXPECT_EQ(l.taskPanel[1], QRect(676, 0, 187, 532));
    // The 6 pixels make up for the higher start of frame 2, so this panel lines up with the others
    // in the window.
    EXPECT_EQ(l.taskPanel[2], QRect(676, 6, 187, 532));

    // A window barely larger than the minimum never gives negative sizes.
    const Layout small = layoutFor(170, 180);
    ASSERT_TRUE(small.apply);
    // The frame is 170 - 161 = 9 pixels wide here, or 135 twips. Taking the task panel's 2800 from
    // that would go below zero, hence the check.
    EXPECT_GE(small.drawSurface.width(), 0);
    EXPECT_GE(small.tileArea.height(), 0);

    EXPECT_EQ(links().size(), 15u);
    EXPECT_EQ(linkByIndex(8)->caption, QStringLiteral("Kestrun"));
    EXPECT_EQ(linkByIndex(9)->widthTwips, 1065);
    EXPECT_EQ(linkByIndex(12)->widthTwips, 855);
    EXPECT_EQ(linkByIndex(14)->section, Cashier);
    EXPECT_EQ(linkByIndex(0)->section, System);
}
