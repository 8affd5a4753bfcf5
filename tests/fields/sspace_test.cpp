/*
 * Checks a boxed field in two roles: style 0 shows an amount in Chinese capital digits, styles 1
 * to 3 hold a code with one character per box. The tests send focus, key and mouse events to the
 * field's surface and compare the boxes, the stored value, the events and some pixels. While an
 * amount is edited the boxes hold plain digits; when the focus leaves, they are committed to the
 * value and the capitals are derived from it again. Refusals are queued and read from the scripted
 * responder after the queue is drained.
 */
#include "boxfieldtesthelpers.h"
#include "fieldtesthelpers.h"

#include "fields/amount_text.h"
#include "fields/box_surface.h"
#include "fields/field_caret.h"
#include "fields/field_color.h"
#include "fields/field_registry.h"
#include "fields/sspace.h"
#include "fields/stextbox.h"
#include "platform/messages.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace tw::fields;
using tw::test::EventLog;
using tw::test::HostWindow;
using tw::test::pressKey;
using tw::test::pump;
using tw::test::typeText;

namespace {

// Starts with an amount field in layout mode, places 5 (万) to 11 (分). Tests that type call
// entryMode(), or codeStyle() for the code styles, before they move the focus.
class SpaceFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f = new SSpace(&window);
        f->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 10));
        // Amount style: a surface of 196 pixels, seven boxes of 2940 / 7 = 420 twips.
        f->setGeometry(10, 10, 200, 40);
        f->show();
        other = new QLineEdit(&window);
        other->setGeometry(10, 100, 100, 24);
        other->show();
        pump();
        // Without an active window the focus changes in enter() and leave() would not reach the
        // widgets.
        tw::test::waitActive(&window);
    }

    void entryMode()
    {
        f->setStatus(1);
        f->Refresh();
    }

    // Keeps the surface at 200 pixels in each code style, so that box widths can be compared.
    // Style 1 has 2 pixels of frame on each side, hence 204, and the others have 1, hence 202.
    void codeStyle(int style)
    {
        f->setCtlStyle(style);
        // Styles 2 and 3 sit 1 pixel in: a surface 200 pixels (3000 twips) wide.
        f->setGeometry(10, 10, style == 1 ? 204 : 202, 40);
        f->setStatus(1);
        f->Refresh();
    }

    void enter()
    {
        f->surface()->setFocus(Qt::TabFocusReason);
        pump();
    }

    // Ends the visit. An edited text reaches the value here and not while typing.
    void leave()
    {
        other->setFocus(Qt::TabFocusReason);
        pump();
    }

    // Sends a press without a release, which is enough to place the caret. The x is in surface
    // pixels, 15 twips each.
    void click(int px) { tw::test::mouse(f->surface(), QEvent::MouseButtonPress, QPoint(px, 10)); }

    // The window must stay below these two: it is destroyed before them and takes its child fields
    // with it while timers and responder are still there.
    tw::test::ManualTimers timers;
    tw::ui::ScopedResponder responder;
    HostWindow window;
    SSpace *f = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(SpaceFieldTest, SettingValueDerivesTheBoxesAndRepaints)
{
    int resizes = 0;
    QStringList changed;
    QObject::connect(f, &FieldControl::Resize, [&] { ++resizes; });
    QObject::connect(f, &FieldControl::PropertyChanged, [&](const QString &n) { changed << n; });
    // The boxes are derived in layout mode too. 34.50 has four digits for seven boxes, so three
    // seal marks fill the front.
    f->setValue(QStringLiteral("34.5"));
    EXPECT_EQ(f->value(), QStringLiteral("34.50"));
    EXPECT_EQ(f->text(), QStringLiteral("×××叁肆伍零"));
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(changed, QStringList{"Value"});
    EXPECT_EQ(f->boxWidth(), 420);

    // Seal and the label affect later derivations and painting, but these writes leave the present
    // boxes alone. A text written directly is kept as it is.
    f->setSeal(false);
    f->setShowLabel(false);
    f->setText(QStringLiteral("x"));
    EXPECT_EQ(resizes, 1) << "other writes do not repaint";
    EXPECT_EQ(f->text(), QStringLiteral("x"));
    // The write has no effect here: the height reads 0 afterwards.
    f->setFixHeight(30);
    EXPECT_EQ(f->fixHeight(), 0);
    // A refused value does not derive the boxes again either, so the x written above is still
    // there.
    f->setValue(QStringLiteral("not a number"));
    EXPECT_EQ(f->value(), QStringLiteral("34.50"));
    EXPECT_EQ(f->text(), QStringLiteral("x"));
}

TEST_F(SpaceFieldTest, AmountVisitTypesDigitsAndCommitsCapitals)
{
    entryMode();
    f->setValue(QString());
    EventLog log(f);
    enter();
    // The focus entry clicks the 元 box: x = 4.5 boxes.
    EXPECT_EQ(tw::test::noHover(log.names), (QStringList{"MouseMove(1,0,1890,1)", "MouseDown(1,0,1890,1)", "CtlGotFocus"})) << " events: " << log.names.join(QLatin1Char('|')).toStdString();
    // The caret holds a place number, not a box index: 元 is place 9, the fifth box when the first
    // is place 5.
    EXPECT_EQ(f->model().caret, 9);
    EXPECT_EQ(f->caret()->positionTwips(), QPointF(4.5 * 420 - 20 * 15, 40 * 15 - 210));
    EXPECT_TRUE(f->caret()->running());

    log.names.clear();
    // A digit overwrites its box, fills the places to its right with 0 and moves the caret one box
    // on. The next digits go into 角 and 分.
    typeText(f->surface(), QStringLiteral("5"));
    EXPECT_EQ(f->text(), QStringLiteral("    500"));
    EXPECT_EQ(f->model().caret, 10);
    // One box further on, so half a box past the fifth: 5.5 * 420 - 300 = 2010 twips.
    EXPECT_EQ(f->caret()->positionTwips().x(), 5.5 * 420 - 300);
    typeText(f->surface(), QStringLiteral("27"));
    EXPECT_EQ(f->text(), QStringLiteral("    527"));
    EXPECT_EQ(f->model().caret, 11);
    // Three digits with two Change events each, one for key down and one for key press.
    EXPECT_EQ(log.plain().count("Change"), 6) << " events: " << log.plain().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->value(), QString()) << "the value waits for the end of the visit";

    leave();
    EXPECT_EQ(tw::test::noHover(log.plain()).last(), QStringLiteral("CtlLostFocus")) << " events: " << log.plain().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->value(), QStringLiteral("5.27"));
    EXPECT_EQ(f->text(), QStringLiteral("××××伍贰柒"));
    EXPECT_FALSE(f->caret()->running());
    EXPECT_FALSE(f->caret()->isVisible());
    EXPECT_FALSE(f->hoverRunning());
    EXPECT_FALSE(f->model().placed);
}

TEST_F(SpaceFieldTest, ANewFieldTypesLikeAnEmptiedOne)
{
    // A field whose host never wrote Value, and one whose host wrote "".
    for (bool hostWroteEmpty : {false, true}) {
        SCOPED_TRACE(hostWroteEmpty);
        // Deleting a child widget also removes it from its parent, so the window will not delete
        // it again. The line edit is kept because leave() needs it.
        delete f;
        f = new SSpace(&window);
        f->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 10));
        f->setGeometry(10, 10, 200, 40);
        f->show();
        pump();
        entryMode();
        if (hostWroteEmpty)
            f->setValue(QString());
        enter();
        typeText(f->surface(), QStringLiteral("5"));
        EXPECT_EQ(f->text(), QStringLiteral("    500"));
        typeText(f->surface(), QStringLiteral("27"));
        EXPECT_EQ(f->text(), QStringLiteral("    527"));
        leave();
        EXPECT_EQ(f->value(), QStringLiteral("5.27"));
    }
    // the model alone: the 分 box of a new field takes a digit like an emptied one
    SpaceModel fresh;
    SpaceModel emptied;
    emptied.writeValue(QString());
    // The order matters: beginEdit() prepares the boxes, placeCaret() picks one, and only then
    // does a key have a place to go. The huge x is clamped to the last box.
    for (SpaceModel *m : {&fresh, &emptied}) {
        m->beginEdit();
        m->placeCaret(1e9, 420, 0); // the last box
        m->keyPress(QLatin1Char('3'));
    }
    EXPECT_EQ(fresh.text, emptied.text);
    EXPECT_EQ(fresh.finishEdit(), emptied.finishEdit());
}

TEST_F(SpaceFieldTest, NegativeAmountsAreRefused)
{
    // The boxes have no place for a sign: -12.5 would print as 12.50.
    entryMode();
    f->setValue(QStringLiteral("12.5"));
    // Refused as a whole: value and boxes stay at 12.50, and the sign is not silently dropped.
    f->setValue(QStringLiteral("-12.5"));
    EXPECT_EQ(f->value(), QStringLiteral("12.50"));
    EXPECT_EQ(f->text(), QStringLiteral("×××壹贰伍零"));
    FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgAmountNegative});
    enter();
    EXPECT_EQ(f->text(), QStringLiteral("   1250"));
    // Delete empties all the boxes, not just the one under the caret, so leaving commits an empty
    // value.
    pressKey(f->surface(), Qt::Key_Delete);
    EXPECT_EQ(f->text(), QStringLiteral("       "));
    leave();
    EXPECT_EQ(f->value(), QString());
}

TEST_F(SpaceFieldTest, RefusedAmountsKeepTheOldValue)
{
    entryMode();
    f->setValue(QStringLiteral("12.5"));
    // Nine digits for seven boxes.
    f->setValue(QStringLiteral("1234567.89")); // needs the 百万 box
    EXPECT_EQ(f->value(), QStringLiteral("12.50"));
    EXPECT_EQ(f->text(), QStringLiteral("×××壹贰伍零"));
    FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgAmountTooLong});

    // Boxes given a text that does not read as an amount.
    enter();
    // Written during the visit, so it counts as an edit and leaving tries to commit it. The commit
    // fails, a message is queued, and the boxes are derived again from the old value.
    f->setText(QStringLiteral("30-1250"));
    leave();
    FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.texts().last(), kMsgEnterNumber);
    EXPECT_EQ(f->value(), QStringLiteral("12.50"));
    EXPECT_EQ(f->text(), QStringLiteral("×××壹贰伍零"));
}

TEST_F(SpaceFieldTest, AReversedRangeWarnsOnce)
{
    // Place 11 as the left end and 10 as the right end: reversed, since place numbers grow to the
    // right.
    f->setMaxPlace(11);
    f->setMinPlace(10);
    f->Refresh();
    f->setValue(QStringLiteral("3"));
    f->surface()->grab();
    FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgPlaceRange});
    EXPECT_FALSE(f->drawsBoxes());
    // The range has not changed since the first message, so another Refresh adds none.
    f->Refresh();
    FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.texts().size(), 1);
}

TEST_F(SpaceFieldTest, PlacesThatDoNotExistWarnLikeAReversedRange)
{
    struct Case {
        // One end of each range lies outside the places 1 to 11: the right end in the first case,
        // the left end in the second.
        int max, min;
    } cases[] = {{5, 12}, {-1, 9}};
    for (const Case &c : cases) {
        SSpace g(&window);
        g.setGeometry(10, 60, 200, 40);
        g.setMaxPlace(c.max);
        g.setMinPlace(c.min);
        g.setStatus(1);
        g.Refresh();
        g.Refresh();
        EXPECT_FALSE(g.drawsBoxes()) << c.max << ".." << c.min;
        EXPECT_EQ(g.model().boxCount(), 0);
        g.setValue(QStringLiteral("3"));
        g.surface()->grab();
        // The queue is drained while the field of this case still exists. Two refreshes, a write
        // and a paint must have left a single message in it.
        FieldControl::processPendingRefusals();
    }
    EXPECT_EQ(responder.script.texts(), (QStringList{kMsgPlaceRange, kMsgPlaceRange})) << "one warning each";
}

TEST_F(SpaceFieldTest, CodeStylesInsertOrOverwrite)
{
    struct Case {
        int style;
        const char *typed;
        const char *boxes;
        const char *value;
    };
    // With 123456 and the caret on box 3, style 1 inserts the 9 and drops the 6 off the end, while
    // style 2 replaces the 3. Style 3 replaces too and also takes letters. Style 2 ignores the Z,
    // so the code stays unchanged.
    const Case cases[] = {
        {1, "9", "129345", "129345"},
        {2, "9", "129456", "129456"},
        {3, "9Z", "129Z56", "129Z56"},
        {2, "Z", "123456", "123456"},
    };
    EventLog log(f);
    for (const Case &c : cases) {
        codeStyle(c.style);
        f->setValue(QStringLiteral("123456"));
        log.names.clear();
        enter();
        // The entry clicks at x = 1 twip, just inside the first box, so a code is typed from its
        // start. An amount starts on 元 instead.
        EXPECT_EQ(tw::test::noHover(log.names), (QStringList{"MouseMove(1,0,1,1)", "MouseDown(1,0,1,1)", "CtlGotFocus"})) << c.style << " events: " << log.names.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f->model().caret, 1);
        // Two steps from box 1 reach box 3, the position the expected texts assume.
        pressKey(f->surface(), Qt::Key_Right);
        pressKey(f->surface(), Qt::Key_Right);
        EXPECT_EQ(f->model().caret, 3);
        typeText(f->surface(), QString::fromUtf8(c.typed));
        EXPECT_EQ(f->text(), QString::fromUtf8(c.boxes)) << c.style << c.typed;
        leave();
        EXPECT_EQ(f->value(), QString::fromUtf8(c.value)) << c.style;
        EXPECT_EQ(tw::test::noHover(log.plain()).last(), QStringLiteral("CtlLostFocus")) << " events: " << log.plain().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(SpaceFieldTest, SeparateBoxesGeometryAndCaret)
{
    codeStyle(2);
    EXPECT_EQ(f->surface()->geometry(), QRect(1, 1, 200, 38));
    // Six boxes and five gaps of 547 - 247 = 300 twips take 6 * 247 + 5 * 300 = 2982 of the 3000
    // twips.
    EXPECT_EQ(f->boxWidth(), 247);
    EXPECT_EQ(f->pitch(), 547);
    EXPECT_EQ(f->outerRing(), toQColor(kRingRest));
    EXPECT_FALSE(f->innerRing().has_value()) << "separate boxes have no border";
    enter();
    // Box 2 covers 547 to 794 twips, so 600 falls inside it.
    click(40); // 600 twips: box 2
    EXPECT_EQ(f->model().caret, 2);
    EXPECT_EQ(f->caret()->positionTwips().x(), 550);
    pressKey(f->surface(), Qt::Key_Right);
    // One step moves the caret by the pitch, box and gap together, and not by the box width alone.
    EXPECT_EQ(f->caret()->positionTwips().x(), 550 + 547);
    // 199 * 15 = 2985 twips, past the end of box 6 at 2982. The caret is held on the last box.
    click(199); // in the leftover twips right of the last box
    EXPECT_EQ(f->model().caret, 6);

    codeStyle(1);
    EXPECT_EQ(f->surface()->geometry(), QRect(2, 2, 200, 36));
    EXPECT_EQ(f->innerRing(), toQColor(kDefaultBorderColor));
    // In style 1 the boxes adjoin without gaps: 3000 / 6 = 500 twips.
    EXPECT_EQ(f->boxWidth(), 500);
}

TEST_F(SpaceFieldTest, CodesLongerThanTheBoxesSurviveAVisit)
{
    codeStyle(2);
    f->setValue(QStringLiteral("1234567"));
    EXPECT_EQ(f->text(), QStringLiteral("123456"));
    // A visit without an edit commits nothing. If it wrote back the six visible characters, the 7
    // would be lost.
    enter();
    leave();
    EXPECT_EQ(f->value(), QStringLiteral("1234567"));
    EXPECT_EQ(f->text(), QStringLiteral("123456"));
}

TEST_F(SpaceFieldTest, FieldsThatTakeNoInput)
{
    EventLog log(f);
    for (int mode = 0; mode < 3; ++mode) {
        f->setStatus(mode == 0 ? 0 : 1);
        f->setReadOnly(mode == 1);
        f->setFieldEnabled(mode != 2);
        // A write from the host works in all three modes, layout, read-only and disabled. Only
        // input by the user is blocked, so the 8 stays in the boxes.
        f->setValue(QStringLiteral("8"));
        f->Refresh();
        log.names.clear();
        enter();
        typeText(f->surface(), QStringLiteral("5"));
        click(50);
        leave();
        // The click itself is still reported. The focus entry and exit raise no events, because no
        // visit begins.
        EXPECT_EQ(tw::test::noHover(log.plain()), QStringList{"MouseDown"}) << mode << " events: " << log.plain().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f->text(), QStringLiteral("××××捌零零")) << mode;
        EXPECT_FALSE(f->caret()->running()) << mode;
    }
    EXPECT_EQ(f->lineColor(), toQColor(kRingDisabled));
    EXPECT_EQ(f->textColor(), toQColor(kRingDisabled));
    EXPECT_FALSE(f->outerRing().has_value());
}

TEST_F(SpaceFieldTest, HoverTickChecksTheModeAlone)
{
    QPoint cursor;
    // The test moves a local variable instead of the real pointer. The source is shared by all
    // fields and refers to that local, so it is reset at the end.
    FieldControl::setCursorSource([&] { return cursor; });
    entryMode();
    EventLog log(f);
    // A move without a button starts the hover, with no focus and no caret involved.
    tw::test::mouse(f, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(f->hoverRunning());
    // Read-only is set while the hover runs. The tick still lights the ring, because it looks at
    // the Status and not at whether the field takes input.
    f->setReadOnly(true);
    cursor = f->mapToGlobal(QPoint(20, 20));
    f->hoverTick();
    EXPECT_EQ(f->outerRing(), toQColor(kRingHover));
    // Right of the 200-pixel control. No caret is placed that could hold the hover, so this tick
    // ends it and reports MouseLeave.
    cursor = f->mapToGlobal(QPoint(500, 20));
    f->hoverTick();
    EXPECT_EQ(f->outerRing(), toQColor(kRingRest));
    EXPECT_EQ(log.plain(), (QStringList{"MouseMove", "MouseEnter", "MouseLeave"})) << " events: " << log.plain().join(QLatin1Char('|')).toStdString();
    FieldControl::setCursorSource(nullptr);
}

TEST_F(SpaceFieldTest, TheSealMarkIsDrawnOnlyForTheCross)
{
    // Boxes of 28 pixels with 8-pixel label strips: writing areas 20 pixels wide.
    f->setLabelWidth(8);
    f->setBackStyle(1);
    f->setShowLabel(false);
    f->setValue(QStringLiteral("5"));
    ASSERT_EQ(f->text(), QStringLiteral("××××伍零零"));
    auto inkAboveCentre = [this] {
        // The circle passes 6 pixels above the centre (10, 18) of box 1's writing area.
        const QImage img = f->surface()->grab().toImage();
        // Starts at white and keeps the darkest of three rows around y = 12, so a circle that is
        // smoothed or off by one row is still found. Below 200 counts as ink.
        int darkest = 255;
        for (int y = 11; y <= 13; ++y)
            darkest = std::min(darkest, qGray(img.pixel(10, y)));
        return darkest < 200;
    };
    EXPECT_TRUE(inkAboveCentre());
    // The boxes are not derived again. The circle depends on the current mark setting, not on the
    // character in the box, so the same text is now painted without it.
    f->setProFix(QStringLiteral("X")); // the boxes still hold "×", now drawn as a character
    EXPECT_FALSE(inkAboveCentre());
}

TEST_F(SpaceFieldTest, StoredDesign)
{
    const PropertyBag bag = f->writeDesign();
    EXPECT_EQ(bag.keys(), (QStringList{"BackStyle", "BackColor", "BorderStyle", "BorderColor", "Font", "ForeColor",
                                       "Status", "Locked", "Enabled", "ReadOnly", "Required", "Text", "Value", "Max",
                                       "Min", "Negative", "LabelWidth", "CtlStyle", "NumberCount", "ProFix", "Seal",
                                       "ShowLabel", "PrtLeft", "PrtTop", "PrtWidth", "PrtHeight", "PrtFont",
                                       "PrtFontColor", "PrtChrSpace", "RunCode"}));
    SSpace loaded(&window);
    // Set away from the defaults on purpose: the bag below lacks both keys, and the load must
    // bring back true and 6.
    loaded.setSeal(false);
    loaded.setNumberCount(9);
    PropertyBag saved;
    saved.write(QStringLiteral("Value"), QStringLiteral("12"));
    saved.write(QStringLiteral("Text"), QStringLiteral("abc"));
    saved.write(QStringLiteral("Status"), 1);
    // Through the setter 12 would become 12.00 and fill the boxes with capitals. The load stores
    // each text as it finds it.
    loaded.readDesign(saved);
    EXPECT_TRUE(loaded.seal());
    EXPECT_TRUE(loaded.showLabel());
    EXPECT_EQ(loaded.numberCount(), 6);
    EXPECT_EQ(loaded.maxPlace(), 5);
    EXPECT_EQ(loaded.minPlace(), 11);
    EXPECT_EQ(loaded.labelWidth(), 20);
    EXPECT_EQ(loaded.proFix(), QStringLiteral("×"));
    EXPECT_EQ(loaded.backStyle(), 2);
    EXPECT_EQ(loaded.borderColor(), 14001492u);
    EXPECT_EQ(loaded.value(), QStringLiteral("12")) << "loading derives nothing";
    EXPECT_EQ(loaded.text(), QStringLiteral("abc"));

    auto *made = createFieldControl(QStringLiteral("CorvaneTallisk.SSpace"), &window);
    EXPECT_NE(qobject_cast<SSpace *>(made), nullptr);
    // A field made by the registry starts in the amount style, with 分 as its last place.
    EXPECT_EQ(made->property("CtlStyle").toInt(), 0);
    EXPECT_EQ(made->property("min").toInt(), 11);
}

} // namespace
