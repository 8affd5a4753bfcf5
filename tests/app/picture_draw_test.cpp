/*
 * Checks the drawing of pictures at two levels: first the rectangle that pictureDestination
 * computes from picture size, box, fit mode, percentage and source, then the pixels that
 * DrawImageFromBytes and DrawImageFromFile leave on a canvas. Random placement is made repeatable
 * by passing in a source of fractions. The drawing test reuses one white canvas, so it is filled
 * again before each new check; otherwise colour from an earlier picture could pass for a result.
 */
#include "app/picture_draw.h"
#include "mainwin_fixture.h"
#include "testsupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::app;
using tw::test::mainwin::pictureBytes;

namespace {

struct PlacementCase {
    const char *what;
    QSize picture;
    PictureBox box;
    // A plain int rather than a named mode, so that the table can also pass 3, which has no mode
    // and gives the natural size at the origin.
    int fit;
    bool random;
    // 0 fits the picture to the box in zoom mode; a positive value scales the picture's own size
    // instead, so 150 turns 40 x 20 into 60 x 30 whatever the box measures.
    int percent;
    // Matters for FitShrink: 50 x 50 in the box at (10, 20) lands centred at (35, 45) as bytes,
    // but at (0, 0) as a file.
    PictureSource source;
    QRect expected;
};

std::ostream &operator<<(std::ostream &os, const QRect &r)
{
    return os << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}

} // namespace

TEST(PictureDraw, PlacementByFitModeAndPosition)
{
    using S = PictureSource;
    // Zoom without a percentage takes the smaller ratio: 200 x 100 in 100 x 100 gives 0.5, so 100
    // x 50, and y is 20 + (100 - 50) / 2 = 45. Halves go to the even neighbour: 400 x 100 shrinks
    // to 100 x 25 with 37.5 above it, which becomes 38, while 2.5 becomes 2 and 3.5 becomes 4.
    // Stretch takes only the box's width and height and starts at (0, 0); natural size also
    // ignores left and top when it centres. A side longer than the box starts at 0, not at a
    // negative offset.
    const PlacementCase cases[] = {
        {"zoom shrinks wide picture, centred", {200, 100}, {10, 20, 100, 100}, FitZoom, false, 0, S::Bytes, {10, 45, 100, 50}},
        {"zoom enlarges small picture", {50, 50}, {10, 20, 100, 100}, FitZoom, false, 0, S::File, {10, 20, 100, 100}},
        {"shrink never enlarges", {50, 50}, {10, 20, 100, 100}, FitShrink, false, 0, S::Bytes, {35, 45, 50, 50}},
        {"shrink of a large picture keeps proportions", {400, 100}, {0, 0, 100, 100}, FitShrink, false, 0, S::Bytes, {0, 38, 100, 25}},
        {"zoom 50 percent ignores the box's proportions", {200, 100}, {0, 0, 100, 100}, FitZoom, false, 50, S::Bytes, {0, 25, 100, 50}},
        {"zoom 150 percent is larger than the box", {40, 20}, {0, 0, 100, 100}, FitZoom, false, 150, S::Bytes, {20, 35, 60, 30}},
        {"stretch from the origin", {40, 20}, {30, 30, 120, 80}, FitStretch, false, 0, S::File, {0, 0, 120, 80}},
        {"natural size centred, box left/top unused", {30, 30}, {77, 99, 100, 100}, FitNatural, false, 0, S::File, {35, 35, 30, 30}},
        {"natural size larger than the box at origin", {300, 20}, {5, 5, 100, 100}, FitNatural, false, 0, S::Bytes, {0, 40, 300, 20}},
        {"odd centring 2.5 -> 2", {95, 95}, {0, 0, 100, 100}, FitNatural, false, 0, S::Bytes, {2, 2, 95, 95}},
        {"odd centring 3.5 -> 4", {93, 93}, {0, 0, 100, 100}, FitNatural, false, 0, S::Bytes, {4, 4, 93, 93}},
        {"odd centring in zoom with L = 0", {95, 100}, {0, 0, 100, 100}, FitZoom, false, 100, S::Bytes, {2, 0, 95, 100}},
        {"shrink for a file is unknown: natural at origin", {50, 50}, {10, 20, 100, 100}, FitShrink, false, 0, S::File, {0, 0, 50, 50}},
        {"unknown mode 3", {50, 40}, {10, 20, 100, 100}, 3, false, 0, S::Bytes, {0, 0, 50, 40}},
        {"shrink ignores random and percent", {50, 50}, {0, 0, 100, 100}, FitShrink, true, 300, S::Bytes, {25, 25, 50, 50}},
    };
    for (const PlacementCase &c : cases)
        EXPECT_EQ(pictureDestination(c.picture, c.box, c.fit, c.random, c.percent, c.source), c.expected) << c.what;
}

TEST(PictureDraw, RandomPlacementUsesTheInjectedSource)
{
    // Fractions in order: x, then y.
    auto source = [](std::vector<double> values) {
        // The position lives behind a shared pointer, so copies of the function continue one
        // sequence, and the lambda can advance it without being mutable. The values start over
        // when they run out.
        auto it = std::make_shared<size_t>(0);
        return RandomFraction([values, it] { return values[(*it)++ % values.size()]; });
    };
    // Left and top are not zero on purpose: were they added, each expected position below would be
    // off by 40 and 50. The first case gives x = 0.5 x 80 = 40 and y = 0.99 x 70 = 69.3, cut to
    // 69.
    const PictureBox box{40, 50, 100, 80};
    // zoom 50 % of 40 x 20 -> 20 x 10; free room 80 x 70; L and T unused.
    EXPECT_EQ(pictureDestination({40, 20}, box, FitZoom, true, 50, PictureSource::Bytes, source({0.5, 0.99})),
              QRect(40, 69, 20, 10));
    EXPECT_EQ(pictureDestination({40, 20}, box, FitZoom, true, 50, PictureSource::Bytes, source({0.0, 0.0})),
              QRect(0, 0, 20, 10));
    // natural size: the whole part of fraction x room.
    EXPECT_EQ(pictureDestination({30, 30}, box, FitNatural, true, 0, PictureSource::File, source({0.25, 0.999})),
              QRect(17, 49, 30, 30));
    // wider than the box: x = 0 without drawing a fraction; y takes the first.
    EXPECT_EQ(pictureDestination({300, 30}, box, FitNatural, true, 0, PictureSource::File, source({0.7, 0.5})),
              QRect(0, 35, 300, 30));
    // an injected source outside [0, 1) still keeps the picture in the box
    const QRect r = pictureDestination({30, 30}, box, FitNatural, true, 0, PictureSource::File, source({1.0, -3.0}));
    // The free room is 70 x 50. A fraction of 1.0 would give x = 70 but is held at 69, the largest
    // value a fraction below 1 can reach; -3.0 is held at 0.
    EXPECT_EQ(r, QRect(69, 0, 30, 30));
    // the default source stays inside the box
    for (int i = 0; i < 20; ++i) {
        // The positions differ from run to run, so only the limits are checked. QRect::right() is
        // x + width - 1, which makes 99 the last column of a box 100 wide and 79 the last row of
        // one 80 high.
        const QRect d = pictureDestination({30, 30}, box, FitNatural, true, 0, PictureSource::File);
        EXPECT_GE(d.x(), 0);
        EXPECT_LE(d.right(), 99);
        EXPECT_GE(d.y(), 0);
        EXPECT_LE(d.bottom(), 79);
    }
}

TEST(PictureDraw, DrawsBytesAndFilesAndSkipsWhatCannotBeDecoded)
{
    tw::test::Scratch scratch;
    QImage canvas(120, 120, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    const QColor red(220, 20, 20);
    {
        // The painter lives only in this block, so painting has ended before the pixels are read.
        QPainter p(&canvas);
        // zoom a 200 x 100 picture into a 100 x 100 box at (10, 20): 100 x 50 at (10, 45)
        EXPECT_TRUE(DrawImageFromBytes(p, pictureBytes({200, 100}, red), 10, 20, 100, 100, FitZoom));
    }
    // The picture covers x 10 to 109 and y 45 to 94. The first three points are its middle and two
    // opposite corners, one pixel in; the two white ones lie inside the box but above and below
    // the picture, where a stretched picture would show.
    EXPECT_EQ(canvas.pixelColor(60, 70), red);
    EXPECT_EQ(canvas.pixelColor(11, 46), red);
    EXPECT_EQ(canvas.pixelColor(108, 93), red);
    EXPECT_EQ(canvas.pixelColor(60, 40), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(60, 100), QColor(Qt::white));

    // files in several formats, decided by content (a PNG named .jpg too)
    const QColor blue(20, 20, 220);
    const QString bmp = scratch.path(QStringLiteral("pic.bmp"));
    const QString ico = scratch.path(QStringLiteral("mark.ico"));
    const QString misnamed = scratch.path(QStringLiteral("png.jpg"));
    // An ASSERT leaves only this lambda, not the test, and needs it to return void. After a failed
    // write the test goes on, and the drawing check for that file fails too.
    auto write = [](const QString &file, const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_FALSE(bytes.isEmpty());
        f.write(bytes);
    };
    write(bmp, pictureBytes({10, 10}, blue, "BMP"));
    write(ico, pictureBytes({16, 16}, blue, "ICO"));
    write(misnamed, pictureBytes({16, 16}, blue, "PNG"));
    for (const QString &file : {bmp, ico, misnamed}) {
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        EXPECT_TRUE(DrawImageFromFile(p, file, 0, 0, 40, 40, FitStretch)) << file.toStdString();
        // Ends painting before the pixel is read and before the next round fills the canvas again.
        p.end();
        EXPECT_EQ(canvas.pixelColor(20, 20), blue) << file.toStdString();
    }

    // nothing drawn, no crash
    const QString garbage = scratch.path(QStringLiteral("garbage.png"));
    {
        // The block closes the file, so its bytes are on disk before the drawing function opens
        // it.
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG not really");
    }
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    EXPECT_FALSE(DrawImageFromBytes(p, QByteArray(), 0, 0, 100, 100, FitZoom));
    // The length is given because the data starts with a zero byte; without it QByteArray would
    // stop there and repeat the empty case above.
    EXPECT_FALSE(DrawImageFromBytes(p, QByteArray("\x00\x01\x02", 3), 0, 0, 100, 100, FitZoom));
    // The first 30 bytes keep a genuine PNG signature but break off inside the header chunk, so
    // the format is recognised and decoding must still fail.
    EXPECT_FALSE(DrawImageFromBytes(p, pictureBytes({20, 20}, red).left(30), 0, 0, 100, 100, FitShrink));
    EXPECT_FALSE(DrawImageFromFile(p, garbage, 0, 0, 100, 100, FitZoom));
    EXPECT_FALSE(DrawImageFromFile(p, scratch.path(QStringLiteral("missing.png")), 0, 0, 100, 100, FitZoom));
    EXPECT_FALSE(DrawImageFromFile(p, QString(), 0, 0, 100, 100, FitZoom));
    // an empty box draws nothing either
    EXPECT_FALSE(DrawImageFromBytes(p, pictureBytes({20, 20}, red), 0, 0, 0, 100, FitZoom));
    p.end();
    // One look at the canvas covers all the refused calls above, since they share it. Every
    // seventh pixel in both directions is enough to notice a drawn area, and ASSERT stops at the
    // first one that is not white.
    for (int y = 0; y < canvas.height(); y += 7)
        for (int x = 0; x < canvas.width(); x += 7)
            ASSERT_EQ(canvas.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}
