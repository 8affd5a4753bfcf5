/*
 * Drives an eleven-place money field through focus, key and mouse events in a host window and
 * compares its boxes, value, events, messages and pixels. A visit runs in a fixed order: entry
 * mode, focus entry, typing into the boxes, then focus to a neighbouring line edit, which commits
 * the boxes to the value. Place numbers grow to the right, 1 for 亿, 9 for 元, 10 for 角 and 11 for
 * 分, so Max, the leftmost place, must not exceed Min, the rightmost. Refusal messages are queued,
 * so the tests drain the queue before reading them.
 */
#include "boxfieldtesthelpers.h"
#include "fieldtesthelpers.h"

#include "fields/amount_text.h"
#include "fields/box_geometry.h"
#include "fields/box_surface.h"
#include "fields/field_caret.h"
#include "fields/field_color.h"
#include "fields/field_registry.h"
#include "fields/smoney.h"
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

// Leaves the field in layout mode (Status 0). A test that needs typing calls entryMode() first,
// because focus and keys have no effect on the boxes before that.
class MoneyFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f = new SMoney(&window);
        f->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 10));
        // A surface of 221 pixels: boxes of (3315 - 15) / 11 = 300 twips.
        f->setGeometry(10, 10, 225, 50);
        f->show();
        other = new QLineEdit(&window);
        other->setGeometry(10, 100, 100, 24);
        other->show();
        pump();
        // Focus events reach a widget only in an active window, so enter() and leave() depend on
        // this wait.
        tw::test::waitActive(&window);
    }

    void entryMode()
    {
        f->setStatus(1);
        f->Refresh();
    }

    void enter()
    {
        f->surface()->setFocus(Qt::TabFocusReason);
        pump();
    }

    // Moving the focus to the line edit ends the visit. This is the step that commits the boxes,
    // so checks of a typed value come after it.
    void leave()
    {
        other->setFocus(Qt::TabFocusReason);
        pump();
    }

    void type(const QString &keys) { typeText(f->surface(), keys); }

    QString boxes() const { return f->text(); }

    // Members are destroyed in reverse order: the window goes first and deletes its child widgets
    // while the timers and the responder still exist. Keep both declared above it.
    tw::test::ManualTimers timers;
    tw::ui::ScopedResponder responder;
    HostWindow window;
    SMoney *f = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(MoneyFieldTest, ValueWriteByFieldMode)
{
    // Resize is counted as the sign of a repaint, PropertyChanged as the sign of a stored write.
    // The two are separate: the Status write below notifies without adding to the count.
    int resizes = 0;
    QStringList changed;
    QObject::connect(f, &FieldControl::Resize, [&] { ++resizes; });
    QObject::connect(f, &FieldControl::PropertyChanged, [&](const QString &n) { changed << n; });

    // Layout mode: stored as written, the boxes stay, no repaint.
    f->setValue(QStringLiteral("12.3"));
    EXPECT_EQ(f->value(), QStringLiteral("12.3"));
    EXPECT_EQ(boxes(), QString(12, QLatin1Char(' ')));
    EXPECT_EQ(resizes, 0);

    // Entry mode: the amount in the boxes, and a repaint.
    f->setStatus(1);
    // The value is padded to two decimals, and its digits without the point fill the boxes from
    // the right: 123450 takes boxes 6 to 11 and the sign goes into box 5, just left of them.
    f->setValue(QStringLiteral("1234.5"));
    EXPECT_EQ(f->value(), QStringLiteral("1234.50"));
    EXPECT_EQ(boxes(), QStringLiteral("    ￥123450"));
    EXPECT_FALSE(f->negative());
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(changed, (QStringList{"Value", "Status", "Value"}));

    f->setValue(QStringLiteral("-12.3"));
    EXPECT_TRUE(f->negative());
    EXPECT_EQ(f->digitColor(), QColor(255, 0, 0)) << "negative digits are red in entry mode";
    // Text that is no number is dropped without a message, and the amount before it stays.
    f->setValue(QStringLiteral("abc"));
    EXPECT_EQ(f->value(), QStringLiteral("-12.30"));
    EXPECT_TRUE(responder.script.texts().isEmpty());

    // Other writes store and notify without a repaint.
    resizes = 0;
    f->setMaxPlace(3);
    f->setFixRow(false);
    f->setMoneySign(QStringLiteral("$"));
    EXPECT_EQ(resizes, 0);
}

TEST_F(MoneyFieldTest, AVisitTypesAnAmountCalculatorLike)
{
    // Digits typed on 元 push the whole digits to the left and the caret stays there, so 5 gives
    // 5.00 and a following 3 gives 53.00.
    entryMode();
    f->setValue(QString());
    EventLog log(f);
    // 元 is the ninth of eleven boxes, so its centre is 8.5 * 300 = 2550 twips, the x reported by
    // both mouse events.
    enter();
    // The focus entry clicks the 元 box itself: x = 8.5 boxes.
    EXPECT_EQ(tw::test::noHover(log.names), (QStringList{"MouseMove(1,0,2550,1)", "MouseDown(1,0,2550,1)", "CtlGotFocus"})) << " events: " << log.names.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->model().caret, 9);
    EXPECT_TRUE(f->caret()->running());
    EXPECT_TRUE(f->caret()->shown());
    EXPECT_EQ(f->caret()->positionTwips(), QPointF(8.5 * 300 - 120, 50 * 15 - 210));
    // The same point in pixels at 15 twips each: (2550 - 120) / 15 = 162 and (750 - 210) / 15 =
    // 36.
    EXPECT_EQ(f->caret()->pos(), QPoint(162, 36));

    log.names.clear();
    type(QStringLiteral("5"));
    EXPECT_EQ(boxes(), QStringLiteral("        500"));
    type(QStringLiteral("3"));
    EXPECT_EQ(boxes(), QStringLiteral("       5300"));
    // Each key reports Change twice, so two digits give four.
    EXPECT_EQ(tw::test::noHover(log.plain()), (QStringList{"Change", "Change", "Change", "Change"})) << "key down and key press" << " events: " << log.plain().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->value(), QString()) << "the value changes only when the visit ends";

    leave();
    EXPECT_EQ(tw::test::noHover(log.plain()).last(), QStringLiteral("CtlLostFocus")) << " events: " << log.plain().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->value(), QStringLiteral("53.00"));
    // The currency sign is absent while editing and comes back when the committed value is laid
    // out again.
    EXPECT_EQ(boxes(), QStringLiteral("      ￥5300"));
    EXPECT_EQ(f->model().caret, 0);
    EXPECT_FALSE(f->caret()->running());
    EXPECT_FALSE(f->caret()->isVisible());
    EXPECT_FALSE(f->hoverRunning());
    EXPECT_EQ(f->outerRing(), toQColor(kRingRest));
}

TEST_F(MoneyFieldTest, PointThenDigitsAndDelete)
{
    entryMode();
    f->setValue(QString());
    enter();
    // The point moves the caret from 元 to 角, so the 5 lands in box 10 and 分 is filled with 0. No 0
    // is put in front: the value reads .50.
    typeText(f->surface(), QStringLiteral(".5"));
    EXPECT_EQ(boxes(), QStringLiteral("         50"));
    leave();
    EXPECT_EQ(f->value(), QStringLiteral(".50"));

    enter();
    EXPECT_EQ(f->model().caret, 9);
    pressKey(f->surface(), Qt::Key_Right);
    pressKey(f->surface(), Qt::Key_Delete); // on 角: 分 moves into 角
    EXPECT_EQ(boxes(), QStringLiteral("         00"));
    // Zeros left in 角 and 分 still count as an amount, so the commit gives .00 and not an empty
    // value.
    leave();
    EXPECT_EQ(f->value(), QStringLiteral(".00"));
}

TEST_F(MoneyFieldTest, AClickPlacesTheCaretOnTheBoxHit)
{
    entryMode();
    f->setValue(QStringLiteral("123.45"));
    // Box 3 lies at pixels 2 + 40 .. 2 + 60 of the control.
    tw::test::mouse(f->surface(), QEvent::MouseButtonPress, QPoint(45, 30));
    tw::test::mouse(f->surface(), QEvent::MouseButtonRelease, QPoint(45, 30), Qt::LeftButton, Qt::NoButton);
    pump();
    EXPECT_EQ(f->model().caret, 6) << "left of the amount: the empty box just left of it";
    // 165 pixels are 2475 twips, 8.25 boxes, so the ninth box is hit. It holds a digit, and the
    // caret stays where the click fell.
    tw::test::mouse(f->surface(), QEvent::MouseButtonPress, QPoint(165, 30));
    EXPECT_EQ(f->model().caret, 9);
    EXPECT_EQ(boxes(), QStringLiteral("      12345"));
}

TEST_F(MoneyFieldTest, TheCaretBlinksOnItsTimer)
{
    entryMode();
    enter();
    // The caret's timer is the first one the field creates, which is why front() finds it.
    // Creating another timer earlier in the field would break this lookup.
    ManualFieldTimer *blink = timers.made.front();
    EXPECT_EQ(blink->interval(), 500);
    EXPECT_TRUE(blink->isActive());
    EXPECT_TRUE(f->caret()->shown());
    blink->fire();
    EXPECT_FALSE(f->caret()->shown());
    blink->fire();
    EXPECT_TRUE(f->caret()->shown());
    EXPECT_TRUE(f->caret()->isVisible());
    leave();
    EXPECT_FALSE(blink->isActive());
    // A tick that arrives after the visit has ended must not bring the caret back.
    blink->fire();
    EXPECT_FALSE(f->caret()->shown());
}

TEST_F(MoneyFieldTest, HostWritesWhileEditingAreIgnored)
{
    entryMode();
    f->setValue(QStringLiteral("7"));
    enter();
    // The visit owns the boxes, so the 100 is neither stored nor kept for later. The 2 then
    // extends the 7 that was there on entry to 72.
    f->setValue(QStringLiteral("100"));
    EXPECT_EQ(f->value(), QStringLiteral("7.00"));
    type(QStringLiteral("2"));
    leave();
    EXPECT_EQ(f->value(), QStringLiteral("72.00"));
}

TEST_F(MoneyFieldTest, AnAmountTooLongIsRefusedWithAWarning)
{
    f->setMaxPlace(5); // boxes 万 .. 分
    entryMode();
    f->setValue(QStringLiteral("99"));
    // Places 5 to 11 give seven boxes, while 123456.78 has eight digits.
    f->setValue(QStringLiteral("123456.78"));
    EXPECT_EQ(f->value(), QStringLiteral("99.00")) << "the old value stays";
    EXPECT_EQ(boxes(), QStringLiteral("  ￥9900"));
    FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgAmountTooLong});
    EXPECT_EQ(responder.script.calls().back().icon, tw::ui::Icon::Warning);

    // While a host loads a bill the field stays quiet and still refuses.
    {
        // The scope covers only the write. The refusal inside it queues nothing, so draining
        // afterwards still finds the one earlier message.
        LoadingScope loading;
        f->setValue(QStringLiteral("777777"));
    }
    FieldControl::processPendingRefusals();
    EXPECT_EQ(f->value(), QStringLiteral("99.00"));
    EXPECT_EQ(responder.script.texts().size(), 1);

    // Typing that would push the highest digit out of the boxes.
    f->setValue(QStringLiteral("12345"));
    enter();
    type(QStringLiteral("6"));
    EXPECT_EQ(boxes(), QStringLiteral("1234500"));
    FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.texts().size(), 2);
    leave();
    EXPECT_EQ(f->value(), QStringLiteral("12345.00"));
}

TEST_F(MoneyFieldTest, PlacesThatDoNotExistWarnLikeAReversedRange)
{
    struct Case {
        // Place numbers run from 1 to 11, so 12 and -1 each put one end outside while the other
        // end is valid.
        int max, min;
    } cases[] = {{5, 12}, {-1, 9}};
    for (const Case &c : cases) {
        // A new field for each case, because a field remembers the range it has already warned
        // about. The second Refresh, the write and the painting must not add a message.
        SMoney g(&window);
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
        FieldControl::processPendingRefusals();
    }
    EXPECT_EQ(responder.script.texts(), (QStringList{kMsgPlaceRange, kMsgPlaceRange})) << "one warning each";
}

TEST_F(MoneyFieldTest, AReversedRangeWarnsOnceAndDrawsNoBoxes)
{
    entryMode();
    f->setMaxPlace(10);
    // Max 10 is 角 and Min 9 is 元, so the left end lies to the right of the right end.
    f->setMinPlace(9);
    f->Refresh();
    f->Refresh();
    EXPECT_FALSE(f->drawsBoxes());
    EXPECT_EQ(f->boxWidth(), 0);
    f->setValue(QStringLiteral("12")); // no boxes: nothing is divided by their count
    f->surface()->grab();              // painting shows nothing
    FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgPlaceRange});

    enter();
    type(QStringLiteral("5"));
    leave();
    f->surface()->grab();
    FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.texts().size(), 1) << "no new message without a new range";

    // 11 to 9 is still reversed, but it differs from 10 to 9, so it earns a message of its own.
    // Max 1 then makes the range valid and the boxes return.
    f->setMaxPlace(11);
    f->Refresh();
    FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.texts().size(), 2);
    f->setMaxPlace(1);
    f->Refresh();
    EXPECT_TRUE(f->drawsBoxes());
}

TEST_F(MoneyFieldTest, QuotaShowsOnlyTheSignAndTakesNoInput)
{
    entryMode();
    f->setValue(QStringLiteral("12"));
    // Setting a quota empties the value at once and lays the boxes out again: the sign, in box 7
    // for 12.00, now stands in box 5 with blanks around it.
    f->setQuota(5);
    EXPECT_EQ(f->value(), QString());
    EXPECT_EQ(boxes(), QStringLiteral("    ￥      "));
    EventLog log(f);
    enter();
    type(QStringLiteral("5"));
    pressKey(f->surface(), Qt::Key_Delete);
    tw::test::mouse(f->surface(), QEvent::MouseButtonPress, QPoint(100, 30));
    EXPECT_EQ(f->model().caret, 0);
    EXPECT_FALSE(f->caret()->running());
    // With a quota the text is stored as written, without the two decimals, and the boxes do not
    // follow it.
    f->setValue(QStringLiteral("300"));
    EXPECT_EQ(f->value(), QStringLiteral("300"));
    EXPECT_EQ(boxes(), QStringLiteral("    ￥      "));
    leave();
    // The first three events come from the focus entry and the last from the click. No caret was
    // placed, so there is no visit to end.
    EXPECT_EQ(tw::test::noHover(log.plain()), (QStringList{"MouseMove", "MouseDown", "CtlGotFocus", "MouseDown"}))
        << "no Change and no CtlLostFocus" << " events: " << log.plain().join(QLatin1Char('|')).toStdString();
}

TEST_F(MoneyFieldTest, FieldsThatTakeNoInput)
{
    EventLog log(f);
    // Mode 0 is layout, mode 1 read-only and mode 2 disabled. Disabled comes last because the
    // colours checked after the loop are those of that state.
    for (int mode = 0; mode < 3; ++mode) {
        f->setStatus(mode == 0 ? 0 : 1);
        f->setReadOnly(mode == 1);
        f->setFieldEnabled(mode != 2);
        f->Refresh();
        log.names.clear();
        enter();
        type(QStringLiteral("5"));
        tw::test::mouse(f->surface(), QEvent::MouseButtonPress, QPoint(100, 30));
        leave();
        // The one MouseDown is from the explicit click. Focus entry adds no click of its own here,
        // unlike in a field that takes input.
        EXPECT_EQ(tw::test::noHover(log.plain()), QStringList{"MouseDown"}) << mode << " events: " << log.plain().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f->model().caret, 0) << mode;
        EXPECT_FALSE(f->caret()->running()) << mode;
    }
    EXPECT_EQ(f->lineColor(), toQColor(kRingDisabled));
    EXPECT_EQ(f->digitColor(), toQColor(kRingDisabled));
    EXPECT_EQ(f->innerRing(), toQColor(kRingDisabled));
}

TEST_F(MoneyFieldTest, TheFrameStaysOnWhileTheCaretIsPlaced)
{
    QPoint cursor;
    // The source is shared by all fields and captures a local by reference, so it must be reset
    // before the test returns. The checks in between are EXPECT, which do not leave the function
    // early.
    FieldControl::setCursorSource([&] { return cursor; });
    entryMode();
    EventLog log(f);
    enter();
    EXPECT_TRUE(f->hoverRunning());
    // Far outside the 225 by 50 control. The tick would normally end the hover, but a placed caret
    // holds it until the focus leaves.
    cursor = f->mapToGlobal(QPoint(400, 400));
    f->hoverTick();
    EXPECT_EQ(f->outerRing(), toQColor(kRingHover));
    EXPECT_TRUE(log.plain().contains("MouseEnter"));
    leave();
    EXPECT_FALSE(f->hoverRunning());
    EXPECT_EQ(f->outerRing(), toQColor(kRingRest));
    EXPECT_EQ(log.plain().count("MouseLeave"), 0) << " events: " << log.plain().join(QLatin1Char('|')).toStdString();
    FieldControl::setCursorSource(nullptr);
}

TEST_F(MoneyFieldTest, PaintsTheLinesOfThePlaces)
{
    entryMode();
    f->setBackStyle(1);
    f->setFixRow(false);
    f->setValue(QStringLiteral("8"));
    f->Refresh();
    // Coordinates are those of the surface, not of the control, which is 2 pixels larger on each
    // side.
    const QImage img = f->surface()->grab().toImage();
    // Right-hand lines at (i * 300) \ 15 = 20 * i pixels.
    EXPECT_EQ(img.pixelColor(180, 30), QColor(255, 0, 0)) << "元 | 角";
    EXPECT_EQ(img.pixelColor(120, 30), QColor(0, 255, 0)) << "千 | 百";
    EXPECT_EQ(img.pixelColor(60, 31), QColor(0, 255, 0)) << "百万 | 十万";
    EXPECT_EQ(img.pixelColor(20, 30), QColor(0, 255, 0)) << "亿 | 千万";
    EXPECT_EQ(img.pixelColor(40, 30), toQColor(kDefaultBorderColor)) << "dotted";
    EXPECT_EQ(img.pixelColor(40, 31), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(220, 30), QColor(Qt::white)) << "no line after the last box";
    EXPECT_EQ(img.pixelColor(10, 15), toQColor(kDefaultBorderColor)) << "under the header row";
    EXPECT_EQ(img.pixelColor(11, 15), QColor(Qt::white));
}

TEST_F(MoneyFieldTest, StoredDesign)
{
    // The keys are compared as a list, so their order is part of the check as well as their names.
    const PropertyBag bag = f->writeDesign();
    EXPECT_EQ(bag.keys(), (QStringList{"BackStyle", "BackColor", "BorderStyle", "BorderColor", "Font", "ForeColor",
                                       "Status", "Locked", "Enabled", "ReadOnly", "Required", "Text", "Value",
                                       "FixHeight", "Max", "Min", "Negative", "MoneySign", "Quota", "FixRow",
                                       "PrtLeft", "PrtTop", "PrtWidth", "PrtHeight", "PrtFont", "PrtFontColor",
                                       "PrtChrSpace", "RunCode", "ZeroStyle"}));
    SMoney loaded(&window);
    loaded.setMaxPlace(4);
    loaded.setBorderColor(1);
    // An empty bag resets to the defaults: Max 4 and border colour 1, set just above, must not
    // survive the load.
    loaded.readDesign(PropertyBag());
    EXPECT_EQ(loaded.maxPlace(), 1);
    EXPECT_EQ(loaded.minPlace(), 11);
    EXPECT_EQ(loaded.borderColor(), 14001492u);
    EXPECT_EQ(loaded.backStyle(), 2);
    EXPECT_EQ(loaded.backColor(), 16777215u);
    EXPECT_EQ(loaded.foreColor(), 0x80000012u);
    EXPECT_EQ(loaded.fixHeight(), 15);
    EXPECT_TRUE(loaded.fixRow());
    EXPECT_EQ(loaded.moneySign(), QStringLiteral("￥"));
    EXPECT_EQ(loaded.text(), QString(12, QLatin1Char(' ')));

    // Loading takes the stored values as they are: no boxes from the value.
    PropertyBag saved;
    saved.write(QStringLiteral("Status"), 1);
    saved.write(QStringLiteral("Value"), QStringLiteral("5"));
    saved.write(QStringLiteral("Text"), QStringLiteral("abc"));
    saved.write(QStringLiteral("Max"), 7);
    // Status 1 with Value 5 would give 5.00 and filled boxes through the setters. Loading bypasses
    // that, so both texts stay as stored.
    loaded.readDesign(saved);
    EXPECT_EQ(loaded.value(), QStringLiteral("5"));
    EXPECT_EQ(loaded.text(), QStringLiteral("abc"));
    EXPECT_EQ(loaded.maxPlace(), 7);

    auto *made = createFieldControl(QStringLiteral("CorvaneTallisk.SMoney"), &window);
    EXPECT_NE(qobject_cast<SMoney *>(made), nullptr);
    // Qt property names are case-sensitive: this one is max, while the stored key is Max. An
    // unknown name would read as 0, so the 1 also shows that the property exists.
    EXPECT_EQ(made->property("max").toInt(), 1);
    EXPECT_EQ(made->status(), 0);
}

} // namespace
