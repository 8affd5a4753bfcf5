/*
 * Draws generated pictures in an SImage field and judges the result by its pixels. The pictures
 * are plain colours encoded as PNG in memory, so the bounding box of a colour tells where and how
 * large the field drew it. Each test gets a new field from the fixture, sets properties, calls
 * Refresh and reads the picture of the inner picture area, because most writes do not redraw by
 * themselves. A scripted source of fractions makes random placement repeatable.
 */
#include "fieldtesthelpers.h"
#include "testsupport.h"

#include "fields/field_color.h"
#include "fields/field_registry.h"
#include "fields/field_surface.h"
#include "fields/simage.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tw::fields;
using tw::test::EventLog;
using tw::test::HostWindow;
using tw::test::pump;

namespace {

const QColor kRed(220, 20, 20);
const QColor kBlue(20, 20, 220);

// A picture file's bytes: a solid colour, or red on the left half and blue
// on the right.
QByteArray pictureBytes(QSize size, const QColor &colour, bool halves = false)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    if (halves) {
        QPainter p(&image);
        // The right part takes the rest of the width, so an odd width leaves no gap: 5 pixels give
        // 2 red and 3 blue.
        p.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), kBlue);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The bounding box of the pixels of a colour.
QRect boundsOf(const QImage &img, const QColor &colour)
{
    const QImage im = img.convertToFormat(QImage::Format_ARGB32);
    // Uniting with a null rectangle gives the other one, so the first match starts the box; with
    // no match the result stays null. colour.rgb() has full alpha, so partly transparent pixels
    // never match.
    QRect r;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            if (im.pixel(x, y) == colour.rgb())
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

std::function<double()> fractions(std::vector<double> values)
{
    // The position is shared, so copies of the returned function go on from the same place. The
    // list wraps around at its end and must not be empty, since its size is the divisor.
    auto next = std::make_shared<size_t>(0);
    return [values, next] { return values[(*next)++ % values.size()]; };
}

} // namespace

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        img = new SImage(&window);
        img->setGeometry(10, 10, 104, 84); // picture area 100 x 80 at (2, 2)
        img->show();
        pump();
    }

    // Coordinates in this picture count from the corner of the picture area, not of the field:
    // field pixel (12, 12) is (10, 10) here.
    QImage shown() const { return img->picSource()->picture(); }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = scratch.path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    tw::test::Scratch scratch;
    HostWindow window;
    SImage *img = nullptr;
};

TEST_F(ImageTest, PlacementByFitModeAndPosition)
{
    struct Case {
        const char *what;
        QSize picture;
        // local 0 centres the picture, and both 1 and 7 place it at random; rate 0 in zoom mode
        // fits the picture to the area.
        int method, local, rate;
        // Used for x first, then y, each times the free room: 40 x 20 leaves 60 x 60, so 0.5 and
        // 0.25 give (30, 15), and 0.99 gives 59.4, cut to 59.
        std::vector<double> random;
        // The visible part only: a picture 300 wide shows 100. To fit, 200 x 100 is scaled by the
        // smaller of 100/200 and 80/100 to 100 x 50, with (80 - 50) / 2 = 15 above it.
        QRect placed; // in the 100 x 80 picture area
    } cases[] = {
        {"zoom fits, keeping proportions", {200, 100}, 0, 0, 0, {}, {0, 15, 100, 50}},
        {"zoom enlarges a small picture", {20, 20}, 0, 0, 0, {}, {10, 0, 80, 80}},
        {"zoom 100 percent: natural size, centred", {40, 20}, 0, 0, 100, {}, {30, 30, 40, 20}},
        {"zoom 50 percent", {200, 100}, 0, 0, 50, {}, {0, 15, 100, 50}},
        {"stretch fills the area", {40, 20}, 1, 0, 0, {}, {0, 0, 100, 80}},
        {"stretch ignores position and percent", {40, 20}, 1, 1, 300, {0.5}, {0, 0, 100, 80}},
        {"natural size, centred", {40, 20}, 2, 0, 0, {}, {30, 30, 40, 20}},
        {"natural size ignores the percent", {40, 20}, 2, 0, 300, {}, {30, 30, 40, 20}},
        {"natural size wider than the area starts at the edge", {300, 20}, 2, 0, 0, {}, {0, 30, 100, 20}},
        {"natural size, random place", {40, 20}, 2, 1, 0, {0.5, 0.25}, {30, 15, 40, 20}},
        {"zoom 100 percent, random place", {40, 20}, 0, 7, 100, {0.0, 0.99}, {0, 59, 40, 20}},
        {"zoom fit, random: no room across", {200, 100}, 0, 1, 0, {0.5}, {0, 15, 100, 50}},
    };
    for (const Case &c : cases) {
        img->setImageStream(pictureBytes(c.picture, kRed));
        img->setScaleMethod(c.method);
        img->setScaleLocal(c.local);
        img->setScaleRate(c.rate);
        img->setRandomSource(c.random.empty() ? tw::picture::RandomFraction() : fractions(c.random));
        img->Refresh();
        EXPECT_EQ(boundsOf(shown(), kRed), c.placed) << c.what;
    }
}

TEST_F(ImageTest, ZoomLargerThanTheAreaIsCutEquallyOnBothSides)
{
    img->setImageStream(pictureBytes({200, 100}, kRed, true)); // red left half, blue right half
    img->setScaleRate(100);
    img->Refresh();
    // At 100 percent the picture loses 50 columns on each side and 10 rows above and below, so its
    // colour change at column 100 lands at 50.
    EXPECT_EQ(boundsOf(shown(), kRed), QRect(0, 0, 50, 80));
    EXPECT_EQ(boundsOf(shown(), kBlue), QRect(50, 0, 50, 80));
}

TEST_F(ImageTest, RandomPlacementMovesOnEveryRedraw)
{
    img->setImageStream(pictureBytes({20, 20}, kRed));
    img->setScaleMethod(2);
    img->setScaleLocal(1);
    // Each redraw uses up one pair. The free room is 80 x 60, so 0.1 gives (8, 6) and 0.9 gives
    // (72, 54); an extra draw before the first Refresh would shift the pairs and fail the test.
    img->setRandomSource(fractions({0.1, 0.1, 0.9, 0.9}));
    img->Refresh();
    EXPECT_EQ(boundsOf(shown(), kRed).topLeft(), QPoint(8, 6));
    img->Refresh();
    EXPECT_EQ(boundsOf(shown(), kRed).topLeft(), QPoint(72, 54));
}

TEST_F(ImageTest, FileOrEmbeddedBytes)
{
    const QString blueFile = writeFile("blue.png", pictureBytes({10, 10}, kBlue));
    // Begins like a PNG file but cannot be decoded, which separates an unreadable file from a
    // missing one.
    const QString garbageFile = writeFile("garbage.png", QByteArray("\x89PNG not a picture"));
    const QString missing = scratch.path(QStringLiteral("missing.png"));
    const QByteArray red = pictureBytes({10, 10}, kRed);
    img->setScaleMethod(1); // stretch: a drawn picture fills the area
    struct Case {
        const char *what;
        QString path;
        QVariant bytes;
        int backStyle;
        QColor at; // the colour at the area's middle; invalid: transparent
    } cases[] = {
        {"an existing file wins over the bytes", blueFile, red, 0, kBlue},
        {"a missing file falls back to the bytes", missing, red, 0, kRed},
        {"the marker uses the bytes", kEmbeddedPicture, red, 0, kRed},
        {"the marker without bytes keeps what lies under", kEmbeddedPicture, QVariant(), 0, QColor()},
        {"the marker without bytes, opaque", kEmbeddedPicture, QVariant(), 1, Qt::white},
        {"no path, no bytes: the back colour, also transparent", QString(), QVariant(), 0, Qt::white},
        {"a missing file without bytes keeps what lies under", missing, QVariant(), 0, QColor()},
        {"an unreadable file draws nothing, no fallback", garbageFile, red, 0, QColor()},
        {"undecodable bytes draw nothing", kEmbeddedPicture, QByteArray("\x00\x01\x02", 3), 0, QColor()},
        {"empty bytes draw nothing", kEmbeddedPicture, QByteArray(""), 1, Qt::white},
    };
    for (const Case &c : cases) {
        img->setFilePath(c.path);
        img->setImageStream(c.bytes);
        img->setBackStyle(c.backStyle);
        img->Refresh();
        const QImage pic = shown();
        ASSERT_EQ(pic.size(), QSize(100, 80));
        if (c.at.isValid())
            EXPECT_EQ(pic.pixelColor(50, 40), c.at) << c.what;
        else
            EXPECT_EQ(qAlpha(pic.pixel(50, 40)), 0) << c.what;
    }
}

TEST_F(ImageTest, WritesWaitForARedrawAndSmallFieldsKeepTheirPicture)
{
    img->setImageStream(pictureBytes({10, 10}, kRed));
    img->setScaleMethod(1);
    img->Refresh();
    ASSERT_EQ(shown().pixelColor(50, 40), kRed);
    img->setImageStream(pictureBytes({10, 10}, kBlue));
    img->setScaleMethod(2);
    EXPECT_EQ(shown().pixelColor(50, 40), kRed) << "no redraw on writes";
    img->resize(3, 84);
    EXPECT_EQ(shown().pixelColor(50, 40), kRed) << "a field below 4 pixels ignores the resize";
    EXPECT_EQ(img->picSource()->size(), QSize(100, 80));
    img->resize(104, 84);
    // This resize draws with the waiting values: the 10 x 10 picture in natural size, centred at
    // (100 - 10) / 2 = 45 and (80 - 10) / 2 = 35.
    EXPECT_EQ(boundsOf(shown(), kBlue), QRect(45, 35, 10, 10));

    // BorderStyle 0: the area fills the field
    img->setBorderStyle(0);
    img->Refresh();
    EXPECT_EQ(img->picSource()->geometry(), QRect(0, 0, 104, 84));
    EXPECT_FALSE(img->outerRing());

    // a new back colour clears the area at once
    img->setBackColor(rgb(0, 200, 0));
    // The middle is now (52, 42), as the area has grown to 104 x 84. The clear removes the picture
    // until the next Refresh, as Cls does further down.
    EXPECT_EQ(shown().pixelColor(52, 42), QColor(0, 200, 0));
    img->Refresh();
    EXPECT_EQ(shown().pixelColor(52, 42), kBlue);
    img->Cls();
    EXPECT_EQ(shown().pixelColor(52, 42), QColor(0, 200, 0));
}

TEST_F(ImageTest, PrintPicture)
{
    img->setImageStream(pictureBytes({200, 100}, kRed));
    img->setBackStyle(0);
    // zoom: one pixel per twip of the picture area
    QImage print = img->image();
    // A pixel counts as 15 twips, so 100 x 80 becomes 1500 x 1200; the fitted picture is 1500 x
    // 750 with (1200 - 750) / 2 = 225 above it.
    EXPECT_EQ(print.size(), QSize(1500, 1200));
    EXPECT_EQ(boundsOf(print, kRed), QRect(0, 225, 1500, 750));
    EXPECT_EQ(print.pixelColor(10, 10), QColor(Qt::white)) << "back colour also when transparent on screen";
    EXPECT_EQ(boundsOf(shown(), kRed), QRect(0, 15, 100, 50)) << "the screen picture is drawn again";

    // zoom with a percent: the percent times 15
    img->setScaleRate(10);
    // image() works from the current properties, so no Refresh is needed before it.
    print = img->image();
    // 200 x 100 at 10 percent times 15 is 300 x 150, centred at (1500 - 300) / 2 = 600 and (1200 -
    // 150) / 2 = 525.
    EXPECT_EQ(boundsOf(print, kRed), QRect(600, 525, 300, 150));

    // stretch and natural size: the area's own size
    img->setScaleMethod(1);
    EXPECT_EQ(img->image().size(), QSize(100, 80));
    img->setScaleMethod(2);
    print = img->image();
    EXPECT_EQ(print.size(), QSize(100, 80));
    EXPECT_EQ(boundsOf(print, kRed), QRect(0, 0, 100, 80)) << "200 x 100 from the edge, cut";

    // a field without a picture prints nothing: no path, a missing file, or
    // the embedded marker without bytes
    img->setImageStream(QVariant());
    img->setScaleMethod(0);
    for (const QString &path : {QString(), QStringLiteral("/nowhere/gone.jpg"), kEmbeddedPicture}) {
        img->setFilePath(path);
        EXPECT_FALSE(img->holdsPicture()) << path.toStdString();
        EXPECT_TRUE(img->image().isNull()) << path.toStdString();
    }
}

TEST_F(ImageTest, EventsAndHover)
{
    EventLog log(img);
    // Sent to the inner area, which starts 2 pixels inside the field. The reported place is the
    // inner one in twips, 3 * 15 = 45 and 4 * 15 = 60, with no offset added for the border.
    tw::test::mouse(img->picSource(), QEvent::MouseButtonPress, QPoint(3, 4));
    tw::test::mouse(img->picSource(), QEvent::MouseButtonRelease, QPoint(3, 4), Qt::LeftButton, Qt::NoButton);
    tw::test::mouse(img->picSource(), QEvent::MouseButtonDblClick, QPoint(3, 4));
    tw::test::mouse(img, QEvent::MouseButtonDblClick, QPoint(1, 1));
    EXPECT_EQ(log.names, (QStringList{"MouseDown(1,0,45,60)", "MouseUp(1,0,45,60)", "DblClick", "DblClick"}));

    // hover in entry mode, though Enabled is False by default
    ASSERT_FALSE(img->fieldEnabled());
    QPoint cursor = img->mapToGlobal(QPoint(50, 40));
    // The source is set for the class, not for one field, and reads the local cursor by reference.
    // Assigning cursor moves the pointer, and the source must be taken away before this test
    // returns.
    FieldControl::setCursorSource([&cursor] { return cursor; });
    log.names.clear();
    tw::test::mouse(img, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(img->hoverRunning()) << "layout mode";
    img->setStatus(1);
    tw::test::mouse(img, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    // Called by hand, so the test does not depend on time passing.
    img->hoverTick();
    EXPECT_EQ(img->outerRing(), toQColor(kRingHover));
    cursor = img->mapToGlobal(QPoint(200, 40));
    img->hoverTick();
    EXPECT_EQ(img->outerRing(), toQColor(kRingRest));
    EXPECT_EQ(log.plain(), (QStringList{"MouseMove", "MouseMove", "MouseEnter", "MouseLeave"}));
    FieldControl::setCursorSource(nullptr);
}

TEST_F(ImageTest, StoredDesign)
{
    SImage fresh(&window);
    EXPECT_FALSE(fresh.fieldEnabled());
    EXPECT_EQ(fresh.foreColor(), 0u);
    EXPECT_EQ(fresh.backColor(), 16777215u);
    EXPECT_FALSE(fresh.hasImageStream());
    EXPECT_EQ(fresh.borderColor(), 14001492u);

    const QByteArray bytes = pictureBytes({10, 10}, kRed);
    img->setFilePath(kEmbeddedPicture);
    img->setImageStream(bytes);
    img->setEmbed(1);
    img->setScaleMethod(2);
    img->setScaleLocal(1);
    img->setScaleRate(150);
    img->setBackStyle(1);
    img->setPrtWidth(30);
    SImage loaded(&window);
    // A second field reads the design, so its values come from the bag and not from img.
    loaded.readDesign(img->writeDesign());
    EXPECT_EQ(loaded.filePath(), kEmbeddedPicture);
    EXPECT_EQ(loaded.imageStream().toByteArray(), bytes);
    EXPECT_EQ(loaded.embed(), 1);
    EXPECT_EQ(loaded.scaleMethod(), 2);
    EXPECT_EQ(loaded.scaleLocal(), 1);
    EXPECT_EQ(loaded.scaleRate(), 150);
    EXPECT_EQ(loaded.backStyle(), 1);
    EXPECT_DOUBLE_EQ(loaded.prtWidth(), 30);

    SImage empty(&window);
    empty.readDesign(PropertyBag());
    EXPECT_FALSE(empty.hasImageStream());
    EXPECT_FALSE(empty.fieldEnabled());
    EXPECT_EQ(QString(createFieldControl("CorvaneTallisk.SImage", &window)->metaObject()->className()),
              "tw::fields::SImage");
}
