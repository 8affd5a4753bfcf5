/*
 * Checks the check box field at two levels: first the pure functions that turn a value and a glyph
 * string into the glyph shown and the next state, then a live SCheckBox on a host window driven by
 * synthetic mouse events. The fixture's clicks go to the glyph surface returned by picSource(),
 * and results are read back as value, text, event log and pixels. A new field is in layout mode,
 * where clicks do not cycle it, so tests that cycle states switch to entry mode first. Several
 * settings show only after Refresh(), which is why writes are often followed by that call.
 */
#include "fieldtesthelpers.h"

#include "fields/check_glyph.h"
#include "fields/field_color.h"
#include "fields/field_registry.h"
#include "fields/field_surface.h"
#include "fields/scheckbox.h"
#include "fields/seal_mark.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace tw::fields;
using tw::test::EventLog;
using tw::test::HostWindow;
using tw::test::pump;

// ---- the state model ---------------------------------------------------------

TEST(CheckGlyph, GlyphOfAState)
{
    // The value plus one is a position in the glyph string, counted from 1 and rounded half to
    // even: "0.5" gives 1.5, so position 2 and "√". The character 空 stands for a blank. Two kinds
    // of result without a glyph are kept apart: an empty QString means the position lies past the
    // end and nothing is shown, while std::nullopt (position 0 or lower, or not a number) means
    // the glyph on show is left alone.
    struct Case {
        const char *value;
        const char *glyphs;
        std::optional<QString> glyph;
    } cases[] = {
        {"0", "空√", QStringLiteral(" ")},
        {"1", "空√", QStringLiteral("√")},
        {"0", "×√", QStringLiteral("×")},
        {"2", "空√■", QStringLiteral("■")},
        {"2", "空√", QString()},                // past the end: no glyph
        {"99999999999999", "空√", QString()},
        {"0.5", "空√", QStringLiteral("√")},    // 1.5 to even: 2
        {"1.5", "空√■", QStringLiteral("√")},   // 2.5 to even: 2
        {"-0.4", "空√", QStringLiteral(" ")},   // 0.6: 1
        {"1e0", "空√", QStringLiteral("√")},
        {"-0.5", "空√", std::nullopt},          // position 0
        {"-3", "空√", std::nullopt},
        {"abc", "空√", std::nullopt},           // not a number: the glyph shown stays
        {"1", "", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkBoxGlyph(QString::fromUtf8(c.value), QString::fromUtf8(c.glyphs)), c.glyph)
            << c.value << " in " << c.glyphs;
}

TEST(CheckGlyph, NextState)
{
    // Empty and "0" go to "1"; "1" goes to "0" with exactly two glyphs and to "2" with the other
    // lengths tried here; "2" goes to "0". The match is on the text, not the number, so "1.0"
    // comes back unchanged although it equals 1, and so does a state outside the cycle such as
    // "3".
    struct Case {
        const char *value;
        const char *glyphs;
        const char *next;
    } cases[] = {
        {"", "空√", "1"}, {"0", "空√", "1"}, {"1", "空√", "0"}, {"2", "空√", "0"},
        {"1", "空√■", "2"}, {"2", "空√■", "0"},
        {"1", "空√■▲", "2"}, {"2", "空√■▲", "0"}, // the fourth glyph is never reached
        {"1", "√", "2"},                           // only exactly two glyphs toggle
        {"3", "空√", "3"}, {"abc", "空√", "abc"}, {"1.0", "空√", "1.0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nextCheckBoxState(QString::fromUtf8(c.value), QString::fromUtf8(c.glyphs)),
                  QString::fromUtf8(c.next))
            << c.value << " in " << c.glyphs;
}

// ---- the field -------------------------------------------------------------------

class CheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is the parent and deletes the box, so the fixture has no clean-up of its own.
        // The geometry and pixel tests count on the 40 by 30 size.
        box = new SCheckBox(&window);
        box->setGeometry(20, 20, 40, 30);
        box->show();
        pump();
    }

    // A click on the glyph surface.
    void click(QPoint at = QPoint(10, 10))
    {
        // The point is in the glyph surface's own coordinates: (10, 10) is (12, 12) of a bordered
        // field. The release names the left button as the one that changed and no button as still
        // held, as Qt reports a real release.
        tw::test::mouse(box->picSource(), QEvent::MouseButtonPress, at);
        tw::test::mouse(box->picSource(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    void entryMode()
    {
        box->setStatus(1);
        box->Refresh();
    }
    QStringList cycle(int clicks)
    {
        // Each entry is read after its click as value:text, so a step that moves the value without
        // its glyph, or the glyph without its value, shows up in the comparison.
        QStringList states;
        for (int i = 0; i < clicks; ++i) {
            click();
            states << box->value() + ":" + box->text();
        }
        return states;
    }
    // Pixels of the glyph surface's picture that are drawn (not transparent)
    // and not the back colour.
    int inkPixels() const
    {
        // Counts on an ARGB copy so that each pixel has an alpha to test. The limit of 128 leaves
        // out the faint edge pixels of a smoothed glyph on a transparent background; the colour
        // test leaves out the background of an opaque one.
        const QImage img = box->picSource()->picture().convertToFormat(QImage::Format_ARGB32);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 128 && img.pixel(x, y) != toQColor(box->backColor()).rgb())
                    ++n;
        return n;
    }

    HostWindow window;
    SCheckBox *box = nullptr;
};

TEST_F(CheckBoxTest, ClickCycles)
{
    struct Case {
        const char *glyphs;
        QStringList states;
    } cases[] = {
        {"空√", {"1:√", "0: ", "1:√", "0: "}},
        {"×√", {"1:√", "0:×", "1:√"}},
        {"空√■", {"1:√", "2:■", "0: ", "1:√"}},
        {"空√■▲", {"1:√", "2:■", "0: ", "1:√"}},
    };
    for (const Case &c : cases) {
        box->setCtlStyle(QString::fromUtf8(c.glyphs));
        // One box serves all rows, so value and text are both emptied: an empty value alone would
        // keep the last glyph of the row before. From empty, the first click gives "1"; "空√■▲"
        // then runs 2, 0, 1 without reaching ▲.
        box->setValue(QString());
        box->setText(QString());
        entryMode();
        EXPECT_EQ(cycle(int(c.states.size())), c.states) << c.glyphs;
    }
}

TEST_F(CheckBoxTest, ClickRaisesItsEventsInOrder)
{
    entryMode();
    EventLog log(box);
    click();
    EXPECT_EQ(log.plain(), (QStringList{"MouseDown", "MouseUp", "Click", "CtlClick", "Change"}));

    // a value outside the states: the events come, the value stays
    box->setValue("7");
    log.names.clear();
    click();
    // Change follows the click even when the step leaves the value as it was. "7" is in no cycle,
    // so it stays, and its position 8 in the two-glyph string gives an empty text.
    EXPECT_EQ(log.plain(), (QStringList{"MouseDown", "MouseUp", "Click", "CtlClick", "Change"}));
    EXPECT_EQ(box->value(), "7");
    EXPECT_EQ(box->text(), "") << "past the end of the glyph string";

    // writing Value raises nothing
    log.names.clear();
    box->setValue("1");
    EXPECT_TRUE(log.names.isEmpty());
}

TEST_F(CheckBoxTest, NoCycleInLayoutModeReadOnlyDisabledOrOnTheBorder)
{
    // Each obstacle is lifted before the next is set, so that each click is stopped by one cause
    // alone. The four presses counted at the end are layout mode, read-only, disabled and border.
    EventLog log(box);
    click(); // layout mode
    entryMode();
    box->setReadOnly(true);
    click();
    box->setReadOnly(false);
    box->setFieldEnabled(false);
    click();
    box->setFieldEnabled(true);
    // the border strip outside the glyph surface
    tw::test::mouse(box, QEvent::MouseButtonPress, QPoint(1, 1));
    tw::test::mouse(box, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(box->value(), "");
    EXPECT_EQ(log.plain().count("Click"), 0);
    EXPECT_EQ(log.plain().count("Change"), 0);
    EXPECT_EQ(log.plain().count("MouseDown"), 4) << "pointer events in every mode";
}

TEST_F(CheckBoxTest, DoubleClickStepsOnce)
{
    entryMode();
    EventLog log(box);
    click();
    // Qt delivers the second press of a double click as MouseButtonDblClick, followed by its own
    // release. If that release stepped as well, the value would go on from "1" to "0" and Change
    // would count 2.
    tw::test::mouse(box->picSource(), QEvent::MouseButtonDblClick, QPoint(10, 10));
    tw::test::mouse(box->picSource(), QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(box->value(), "1");
    EXPECT_EQ(log.plain().count("Change"), 1);
    EXPECT_EQ(log.plain().count("DblClick"), 0);
}

TEST_F(CheckBoxTest, WritingValueAndGlyphString)
{
    box->setValue("1");
    EXPECT_EQ(box->text(), "√");
    box->setValue(QString());
    EXPECT_EQ(box->text(), "√") << "an empty value keeps the glyph";
    box->setValue("0");
    EXPECT_EQ(box->text(), " ");
    box->setCtlStyle("×√");
    EXPECT_EQ(box->text(), " ") << "the glyph string alone changes no glyph";
    // Writing the same value again looks the glyph up anew, and this is what brings the new glyph
    // string into view.
    box->setValue("0");
    EXPECT_EQ(box->text(), "×");

    // a value that is not a number keeps the glyph and is stored
    box->setValue("1");
    box->setValue("yes");
    EXPECT_EQ(box->value(), "yes");
    EXPECT_EQ(box->text(), "√");
    box->setValue("-1");
    // "-1" leads to position 0, for which the lookup gives no glyph, so the √ of the earlier "1"
    // remains.
    EXPECT_EQ(box->text(), "√");
}

TEST_F(CheckBoxTest, GlyphIsCentredInsideTheBorder)
{
    // with a border the glyph surface starts 2 pixels in; the text rectangle
    // runs from (2, 2) to (W - 3, H - 3) of the surface
    EXPECT_EQ(box->picSource()->geometry(), QRect(2, 2, 36, 26));
    // The far edges are the field size less 3: 2 + 35 = 40 - 3 and 2 + 25 = 30 - 3. They come from
    // the field and not from the surface, so the rectangle is the same with and without a border.
    EXPECT_EQ(box->glyphRect(), QRect(2, 2, 35, 25));
    box->setBorderStyle(0);
    box->Refresh();
    EXPECT_EQ(box->picSource()->geometry(), QRect(0, 0, 40, 30));
    EXPECT_EQ(box->glyphRect(), QRect(2, 2, 35, 25));

    // a field below 4 pixels keeps what it showed
    box->setBorderStyle(1);
    box->resize(3, 30);
    // The width of 3 stops the layout, so the surface keeps its borderless place even though
    // BorderStyle is already 1 again.
    EXPECT_EQ(box->picSource()->geometry(), QRect(0, 0, 40, 30));
}

TEST_F(CheckBoxTest, DisabledLookAndBackground)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(16);
    box->setFieldFont(f);
    box->setForeColor(rgb(200, 0, 0));
    box->setValue("1");
    EXPECT_GT(inkPixels(), 0);
    EXPECT_EQ(box->outerRing(), toQColor(kRingRest));
    EXPECT_EQ(box->innerRing(), toQColor(kDefaultBorderColor));

    // layout mode, disabled: grey inner line, no ring, glyph keeps its colour
    box->setFieldEnabled(false);
    box->Refresh();
    EXPECT_FALSE(box->outerRing());
    EXPECT_EQ(box->innerRing(), toQColor(kRingDisabled));
    EXPECT_EQ(box->glyphColor(), rgb(200, 0, 0));

    // entry mode, disabled: grey glyph, which stays when enabled again
    box->setStatus(1);
    // Grey is put on the glyph only when a disabled field is refreshed in entry mode. Enabling
    // does not bring the earlier colour back; a write of ForeColor does.
    box->Refresh();
    EXPECT_EQ(box->glyphColor(), kRingDisabled);
    box->setFieldEnabled(true);
    box->Refresh();
    EXPECT_EQ(box->glyphColor(), kRingDisabled);
    box->setForeColor(rgb(0, 0, 200));
    EXPECT_EQ(box->glyphColor(), rgb(0, 0, 200));

    // transparent by default, opaque with BackStyle 1
    const QImage &pic = box->picSource()->picture();
    // Pixel (0, 0) lies outside the glyph rectangle, which starts at (2, 2), so it shows the
    // background alone.
    EXPECT_EQ(qAlpha(pic.pixel(0, 0)), 0);
    box->setBackStyle(1);
    box->setBackColor(rgb(255, 255, 0));
    box->Refresh();
    EXPECT_EQ(box->picSource()->picture().pixel(0, 0), QColor(255, 255, 0).rgb());
}

TEST_F(CheckBoxTest, SealGlyphOfTheSymbolFontIsAVectorMark)
{
    QFont f(QStringLiteral("Wingdings 2"));
    f.setPixelSize(20);
    box->resize(40, 40);
    box->setFieldFont(f);
    box->setForeColor(0);
    // An opaque background is needed for the measurements below: qGray ignores alpha, so a
    // transparent pixel with zero colour would read as black where a blank is expected.
    box->setBackStyle(1);
    box->setCtlStyle("空U");
    box->setValue("1");
    EXPECT_EQ(box->text(), "U");
    const QImage img = box->picSource()->picture().convertToFormat(QImage::Format_ARGB32);
    // Gives the lowest grey level in the area, both edges included. A small area with one dark
    // pixel is enough to prove a stroke, which allows for smoothing and rounding; a blank area
    // must be light throughout.
    auto darkest = [&img](const QRect &area) {
        int g = 255;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                g = std::min(g, qGray(img.pixel(x, y)));
        return g;
    };
    // glyph rectangle (2, 2, 35, 35): centre (19.5, 19.5); em 20 px, ring
    // radius 7 px, the cross meeting in the middle
    EXPECT_LT(darkest(QRect(18, 18, 3, 3)), 100) << "the cross";
    // With the centre at 19.5 and a radius of 7 the ring crosses this row at 26.5 and 12.5, inside
    // the areas x 25 to 27 and 12 to 14. Column 23 lies inside the ring and columns 30 to 32
    // outside.
    EXPECT_LT(darkest(QRect(25, 19, 3, 2)), 100) << "the ring";
    EXPECT_LT(darkest(QRect(12, 19, 3, 2)), 100) << "the ring";
    EXPECT_GT(darkest(QRect(23, 19, 1, 2)), 200) << "inside the ring: blank";
    EXPECT_GT(darkest(QRect(30, 19, 3, 2)), 200) << "outside the ring: blank";

    // the same mark by the shared function
    QImage ref(40, 40, QImage::Format_ARGB32);
    ref.fill(Qt::white);
    QPainter p(&ref);
    drawSealMark(p, QRectF(10, 10, 20, 20), Qt::black);
    p.end();
    EXPECT_LT(qGray(ref.pixel(20, 20)), 128);
    // The font name is matched without regard to case, and both the character and the font have to
    // fit.
    EXPECT_TRUE(isSealGlyph("U", "wingdings 2"));
    EXPECT_FALSE(isSealGlyph("U", "DejaVu Sans"));
    EXPECT_FALSE(isSealGlyph("√", "Wingdings 2"));
}

TEST_F(CheckBoxTest, FocusAndHoverEvents)
{
    entryMode();
    EventLog log(box);
    box->picSource()->setFocus(Qt::TabFocusReason);
    window.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(log.plain(), (QStringList{"CtlGotFocus", "CtlLostFocus"}));

    QPoint cursor = box->mapToGlobal(QPoint(20, 15));
    // The source is static and the lambda refers to a local variable, so it has to be taken out
    // again before this test returns. Changing cursor then moves the pointer for the next tick.
    FieldControl::setCursorSource([&cursor] { return cursor; });
    log.names.clear();
    tw::test::mouse(box->picSource(), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    // Ticks are called by hand so that the test does not wait for a timer. The first finds the
    // pointer inside and lights the ring; the second finds x = 100, beyond the 40 pixel width,
    // raises MouseLeave and ends the hover.
    box->hoverTick();
    EXPECT_EQ(box->outerRing(), toQColor(kRingHover));
    cursor = box->mapToGlobal(QPoint(100, 15));
    box->hoverTick();
    EXPECT_EQ(log.plain(), (QStringList{"MouseMove", "MouseEnter", "MouseLeave"}));
    EXPECT_FALSE(box->hoverRunning());

    // no hover frame while read-only
    box->setReadOnly(true);
    tw::test::mouse(box->picSource(), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(box->hoverRunning());
    FieldControl::setCursorSource(nullptr);
}

TEST_F(CheckBoxTest, StoredDesign)
{
    box->setBackStyle(1);
    box->setStatus(1);
    box->setCtlStyle("空√■");
    box->setGroupString("付款方式");
    box->setValue("2");
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPointSize(14);
    box->setFieldFont(f);
    box->setForeColor(rgb(1, 2, 3));
    const PropertyBag bag = box->writeDesign();
    EXPECT_EQ(bag.keys(), (QStringList{"BackStyle", "BackColor", "BorderStyle", "BorderColor", "Font", "ForeColor",
                                       "Status", "Locked", "Enabled", "ReadOnly", "Text", "Value", "CtlStyle",
                                       "GroupString", "PrtLeft", "PrtTop", "PrtWidth", "PrtHeight", "PrtFont",
                                       "PrtFontColor", "RunCode"}));

    SCheckBox loaded(&window);
    // The bag is changed in a copy: Value "2" would give "■", so the "X" read back proves that
    // Text is taken from the bag and not worked out from Value.
    PropertyBag edited = bag;
    edited.write("Text", QStringLiteral("X")); // stored as it is, not derived from Value
    loaded.readDesign(edited);
    EXPECT_EQ(loaded.value(), "2");
    EXPECT_EQ(loaded.text(), "X");
    EXPECT_EQ(loaded.ctlStyle(), "空√■");
    EXPECT_EQ(loaded.groupString(), "付款方式");
    EXPECT_EQ(loaded.status(), 1);
    EXPECT_EQ(loaded.foreColor(), rgb(1, 2, 3));
    EXPECT_EQ(loaded.fieldFont().family(), "DejaVu Serif");
    // the glyph surface keeps its own font and colour until a host writes them
    EXPECT_EQ(loaded.glyphColor(), kSysWindowText);
    EXPECT_NE(loaded.glyphFont().family(), "DejaVu Serif");

    SCheckBox fresh(&window);
    // An empty bag makes each property fall back to its stored default.
    fresh.readDesign(PropertyBag());
    EXPECT_EQ(fresh.ctlStyle(), "空√");
    EXPECT_TRUE(fresh.fieldEnabled());
    EXPECT_EQ(fresh.borderColor(), 14001492u);
    EXPECT_EQ(fresh.foreColor(), kSysButtonText);
    EXPECT_EQ(QString(createFieldControl("CorvaneTallisk.SCheckBox", &window)->metaObject()->className()),
              "tw::fields::SCheckBox");
}
