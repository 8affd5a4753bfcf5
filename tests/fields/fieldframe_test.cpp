/*
 * Drives the frame shared by the field controls on a real window, then checks the text fitting,
 * text filtering and outside-press helpers on their own. Hovering is stepped by hand: a mouse move
 * or focus starts it, the test sets the cursor position, and a call to hoverTick makes the control
 * react. The cursor source is static state of FieldControl, so the fixture installs it for each
 * test and takes it away afterwards. Ring colours are read after a Refresh or a tick, and raised
 * events are collected in an EventLog.
 */
#include "fieldtesthelpers.h"

#include "fields/field_color.h"
#include "fields/field_edit.h"
#include "fields/outside_press.h"
#include "fields/stextbox.h"
#include "fields/text_filter.h"
#include "fields/text_fit.h"

#include <gtest/gtest.h>

using namespace tw::fields;
using tw::test::EventLog;
using tw::test::HostWindow;
using tw::test::pump;

namespace {

// A minimal field control of the frame: the hover events of the amount and
// spaced-box fields, no inner editor.
class FrameField : public FieldControl {
public:
    using FieldControl::FieldControl;
    QList<PersistedKey> persistedKeys() const override { return {}; }
    // Public so that a test can switch it between ticks; hoverBusy passes it on to the frame.
    bool busy = false;

protected:
    bool hoverRaisesEnterLeave() const override { return true; }
    bool hoverBusy() const override { return busy; }
};

// Scoped override of the cursor position that the controls read. The source is shared by all of
// them, so the destructor has to reset it or later tests would call into a dead fixture.
class CursorAt {
public:
    // Captures the pointer, not the point, so a later assignment to the variable moves the cursor.
    // The point must outlive this object.
    explicit CursorAt(QPoint *p) { FieldControl::setCursorSource([p] { return *p; }); }
    ~CursorAt() { FieldControl::setCursorSource(nullptr); }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is the Qt parent and deletes the field, so the fixture holds a plain pointer.
        field = new FrameField(&window);
        field->setGeometry(20, 20, 100, 40);
        field->show();
        pump();
    }

    // Sends the event only. The position that a tick looks at is the cursor member, which a test
    // sets separately.
    void moveOver() { tw::test::mouse(field, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton); }
    QPoint inside() const { return field->mapToGlobal(QPoint(50, 20)); }
    // x 0 is the field's own left column: QRect::contains would accept it by default, but the
    // strict hover test does not.
    QPoint onEdge() const { return field->mapToGlobal(QPoint(0, 20)); }
    QPoint outside() const { return field->mapToGlobal(QPoint(150, 20)); }

    HostWindow window;
    FrameField *field = nullptr;
    QPoint cursor;
    // Must stay after cursor: members are destroyed in reverse order, so the source is reset
    // before the point it reads is gone.
    CursorAt cursorAt{&cursor};
};

TEST_F(FrameTest, HoverFrameInEntryMode)
{
    field->setStatus(1);
    field->Refresh();
    EXPECT_EQ(field->outerRing(), toQColor(kRingRest));
    EXPECT_EQ(field->innerRing(), toQColor(kDefaultBorderColor));
    EventLog log(field);
    moveOver();
    EXPECT_TRUE(field->hoverRunning());
    // The rectangle is in global coordinates, like the cursor positions it is compared with.
    EXPECT_EQ(field->hoverRect(), QRect(field->mapToGlobal(QPoint(0, 0)), field->size()));

    cursor = inside();
    field->hoverTick();
    field->hoverTick();
    EXPECT_EQ(field->outerRing(), toQColor(kRingHover));
    EXPECT_EQ(log.plain(), (QStringList{"MouseMove", "MouseEnter", "MouseEnter"})) << "MouseEnter on every tick";

    cursor = onEdge(); // the inside test is strict
    field->hoverTick();
    EXPECT_EQ(field->outerRing(), toQColor(kRingRest));
    EXPECT_EQ(log.plain().count("MouseLeave"), 1);
    EXPECT_FALSE(field->hoverRunning());
    // The hover has ended, so one more tick with the cursor still off the field must not raise a
    // second MouseLeave.
    field->hoverTick();
    EXPECT_EQ(log.plain().count("MouseLeave"), 1);
}

TEST_F(FrameTest, BusyControlKeepsTheFrame)
{
    field->setStatus(1);
    moveOver();
    field->busy = true;
    cursor = outside();
    field->hoverTick();
    // The cursor is outside, which would end the hover; the busy flag alone keeps it running, and
    // the first tick after it is cleared ends it.
    EXPECT_TRUE(field->hoverRunning());
    field->busy = false;
    field->hoverTick();
    EXPECT_FALSE(field->hoverRunning());
}

TEST_F(FrameTest, NoHoverFrameInLayoutModeOrWhenDisabledOrReadOnly)
{
    EventLog log(field);
    // The status has not been set yet, so the field is still in layout mode here.
    moveOver();
    EXPECT_FALSE(field->hoverRunning());
    EXPECT_EQ(log.plain(), QStringList{"MouseMove"}) << "layout mode still raises pointer events";

    field->setStatus(1);
    field->setFieldEnabled(false);
    field->Refresh();
    moveOver();
    EXPECT_FALSE(field->hoverRunning());
    // Being disabled removes the outer ring and recolours the inner one, rather than hiding both.
    EXPECT_FALSE(field->outerRing().has_value());
    EXPECT_EQ(field->innerRing(), toQColor(kRingDisabled));

    // Enabled again first, so that read-only is the one remaining reason for the hover not to
    // start.
    field->setFieldEnabled(true);
    field->setReadOnly(true);
    moveOver();
    EXPECT_FALSE(field->hoverRunning());
}

TEST_F(FrameTest, BorderStyleZeroDrawsNoRingButHovers)
{
    field->setStatus(1);
    field->setBorderStyle(0);
    field->Refresh();
    // Both rings are optional values, and empty means nothing is drawn. The hover logic does not
    // depend on them, so the tick below still raises MouseEnter.
    EXPECT_FALSE(field->outerRing().has_value());
    EXPECT_FALSE(field->innerRing().has_value());
    EventLog log(field);
    moveOver();
    cursor = inside();
    field->hoverTick();
    EXPECT_FALSE(field->outerRing().has_value());
    EXPECT_TRUE(log.plain().contains("MouseEnter"));
}

TEST_F(FrameTest, PointerEventsCarryVbValues)
{
    EventLog log(field);
    tw::test::mouse(field, QEvent::MouseButtonPress, QPoint(3, 4), Qt::RightButton, Qt::RightButton,
                    Qt::ShiftModifier | Qt::ControlModifier);
    tw::test::mouse(field, QEvent::MouseButtonRelease, QPoint(3, 4), Qt::RightButton, Qt::NoButton);
    // The arguments are button, shift mask, x and y. Right is button 2, Shift 1 plus Ctrl 2 makes
    // 3, and pixels become twips at 15 each: (3,4) gives 45,60. The release was sent without
    // modifiers, hence 0.
    EXPECT_EQ(log.names, (QStringList{"MouseDown(2,3,45,60)", "MouseUp(2,0,45,60)"}));
}

TEST_F(FrameTest, ADoubleClickRaisesNoSecondMouseDown)
{
    EventLog log(field);
    tw::test::mouse(field, QEvent::MouseButtonPress, QPoint(1, 1));
    tw::test::mouse(field, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
    // Qt delivers the second press of a double click as this event type, and QWidget's default
    // handler forwards it to mousePressEvent, which would raise MouseDown twice. Both releases
    // still count, hence two MouseUp.
    tw::test::mouse(field, QEvent::MouseButtonDblClick, QPoint(1, 1));
    tw::test::mouse(field, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.plain(), (QStringList{"MouseDown", "MouseUp", "MouseUp"}));
}

TEST_F(FrameTest, SettersNotifyWithThePropertyName)
{
    QStringList changed;
    QObject::connect(field, &FieldControl::PropertyChanged, [&](const QString &n) { changed << n; });
    field->setStatus(1);
    field->setBorderColor(1);
    field->setLocked(true);
    field->setRequired(true);
    field->setPrtTop(3);
    field->setPrtFontColor(255);
    field->setRunCode(QStringLiteral("x"));
    // One notice for each setter, in call order; the exact list also fails if a setter notifies
    // twice or under another name.
    EXPECT_EQ(changed, (QStringList{"Status", "BorderColor", "Locked", "Required", "PrtTop", "PrtFontColor", "RunCode"}));
    EXPECT_FALSE(field->hoverRunning());
}

TEST_F(FrameTest, TextFieldRingFollowsFocusColorAndFocus)
{
    auto *t = new STextBox(&window);
    t->setGeometry(20, 100, 120, 30);
    t->setStatus(1);
    t->show();
    t->Refresh();
    EXPECT_EQ(t->outerRing(), toQColor(kRingRest));
    // The focus goes to the inner editor, not to the field itself, and the field has to notice it
    // from there.
    t->editor()->setFocus(Qt::MouseFocusReason);
    pump();
    EXPECT_TRUE(t->hoverRunning()) << "the focus entry starts the hover frame";
    // Far outside the 120 by 30 field, so the ring and the hover can be kept by the focus alone.
    cursor = t->mapToGlobal(QPoint(300, 300));
    t->hoverTick();
    EXPECT_EQ(t->outerRing(), toQColor(kRingHover)) << "kept on while the field has the focus";
    EXPECT_TRUE(t->hoverRunning());

    t->setFocusColor(rgb(255, 255, 200));
    t->Refresh();
    EXPECT_FALSE(t->outerRing().has_value()) << "a focus colour other than white has no outer ring";
    // The hover is still running, so a later tick must not bring the outer ring back.
    t->hoverTick();
    EXPECT_FALSE(t->outerRing().has_value());
}

// Worked through with the made-up font: at 6 points the text takes one line but is 120 high, so a
// box of 100 needs size 5. Wrapping first, 7.4 gives 2 * 148 = 296 within 300, while 7.6 gives
// 304. The 1e-9 in the measure keeps a size that rounding left a hair above 6 from counting as two
// lines.
TEST(TextFit, OneRuleOfSizeAndLinesForEveryMeasure)
{
    // Measures of a made-up font: a line is s * 20 high; the text wraps into
    // ceil(s / 6) lines at the box width.
    const auto measure = [](double s) { return FitMeasure{int(std::ceil(s / 6.0 - 1e-9)), s * 20.0}; };
    struct Case {
        int style;
        const char *text;
        double start, boxHeight;
        double size;
        int lines;
        bool fits;
    };
    const Case cases[] = {
        {FitWrap, "a", 12, 10, 12, 2, true},                    // wrapping keeps the size, whatever the height
        {FitShrinkToLine, "a", 12, 1000, 6, 1, true},           // no line wraps from 6 points down
        {FitShrinkToLine, "a", 12, 100, 5, 1, true},            // and the line fits 100 high from 5
        {FitShrinkToLine, "a\r\nb", 12, 1000, 12, 2, true},    // a text of two lines of its own
        {FitWrapThenShrink, "a", 12, 300, 7.4, 2, true},        // 2 lines of 148 fit 300; 7.6 would not
        {FitWrapThenShrink, "a", 12, 10, 1, 1, false},          // none fits: the smallest size tried
        {FitShrinkToLine, "a", 0.8, 100, 0.8, 1, true},         // a start below 1 point is only tried
        {FitShrinkToLine, "a", 0.8, 10, 0.8, 1, false},
    };
    for (const Case &c : cases) {
        const FitResult r = fitText(c.style, QString::fromUtf8(c.text), c.start, c.boxHeight, measure);
        // Sizes such as 7.4 have no exact binary form, so they are compared with a tolerance.
        EXPECT_NEAR(r.size, c.size, 1e-9) << c.style << " " << c.boxHeight;
        EXPECT_EQ(r.lines, c.lines) << c.style << " " << c.boxHeight;
        EXPECT_EQ(r.fits, c.fits) << c.style << " " << c.boxHeight;
    }
    // CR LF, LF and CR are one break each: three breaks, four lines.
    EXPECT_EQ(ownLineCount(QStringLiteral("a\r\nb\nc\rd")), 4);
    // Halves go to the even number: 10.5 becomes 10 and 11.5 becomes 12. Ordinary rounding would
    // give 11 for the first.
    EXPECT_EQ(designFontSizeOf(10.5), 10);
    EXPECT_EQ(designFontSizeOf(11.5), 12);
}

TEST(TextFit, VerticalPlacement)
{
    // editor 300 twips high at top 30, left 30, width 1500; lines of 200 twips
    EXPECT_EQ(placeLines(0, 1, 200, 300, 30, 30, 1500, 9), (FormatRect{2, 2, 101, 20}));
    // Alignment 1 puts the line at the bottom: the 100 twips left over are 6.67 pixels, and the
    // fraction is dropped.
    EXPECT_EQ(placeLines(1, 1, 200, 300, 30, 30, 1500, 9).top, 6);
    EXPECT_EQ(placeLines(2, 1, 200, 300, 30, 30, 1500, 9).top, 3);  // 100 / 30 = 3.33
    // An alignment other than 0, 1 or 2 hands back the last argument, 9, as the top.
    EXPECT_EQ(placeLines(7, 1, 200, 300, 30, 30, 1500, 9).top, 9);
    // taller than the editor: the whole lines that fit are centred, whatever the alignment
    EXPECT_EQ(placeLines(0, 3, 200, 300, -600, 30, 1500, 9).top, 3);
    // Three lines need 600 twips but the editor has 300, so one whole line fits and the remaining
    // 100 are halved: 100 / 30 gives 3, not the 6 of bottom alignment.
    EXPECT_EQ(placeLines(1, 3, 200, 300, 30, 30, 1500, 9).top, 3);
    EXPECT_EQ(placeLines(2, 2, 200, 300, 30, 30, 1500, 9).top, 3);
    // not one whole line fits: the line starts at the top, not half way down
    EXPECT_EQ(placeLines(1, 1, 400, 300, 30, 30, 1500, 9).top, 0);
}

TEST(TextFit, WrappedLineCount)
{
    const QFont font(QStringLiteral("Liberation Sans"), 10);
    // Empty text still takes one line, and a break at the end opens another, so "a\nb\n" counts 3.
    EXPECT_EQ(wrappedLineCount(QString(), font, 100), 1);
    EXPECT_EQ(wrappedLineCount(QStringLiteral("a\nb\n"), font, 100), 3);
    EXPECT_EQ(wrappedLineCount(QStringLiteral("word"), font, 1000), 1);
    // Exact counts depend on the installed font, so this asks only that a word too wide for 40
    // pixels is split.
    EXPECT_GT(wrappedLineCount(QStringLiteral("averyveryverylongwordwithoutbreaks"), font, 40), 1);
}

TEST(TextFilter, InsertedTextIsAllOrNothing)
{
    // The pattern is 14 characters long, which is also the length limit passed below.
    const QString pattern = QStringLiteral("-9999999999.99");
    EXPECT_TRUE(acceptsInsertedText(0, pattern, QString(), 0, 0, QStringLiteral("-12.5"), 14));
    EXPECT_FALSE(acceptsInsertedText(0, pattern, QString(), 0, 0, QStringLiteral("12-5"), 14));
    // Judged as the whole result: "1.555" has three decimals where the pattern allows two, so the
    // insertion is refused entirely, not cut to ".55".
    EXPECT_FALSE(acceptsInsertedText(0, pattern, QStringLiteral("1"), 1, 1, QStringLiteral(".555"), 14));
    // the pasted text replaces the selection
    EXPECT_TRUE(acceptsInsertedText(1, {}, QStringLiteral("1.5"), 0, 3, QStringLiteral("2.25"), 0));
    // Nothing is selected here, so the old point stays and "1.5.2" would have two. Above, the
    // selection covers the old point, and the limit of 0 does not restrict the length.
    EXPECT_FALSE(acceptsInsertedText(1, {}, QStringLiteral("1.5"), 3, 3, QStringLiteral(".2"), 0));
    // the length limit
    EXPECT_FALSE(acceptsInsertedText(0, {}, QStringLiteral("abc"), 3, 3, QStringLiteral("de"), 4));
    // The two numbers are the start and end of the selection: replacing "bc" gives "ade", 3
    // characters within the limit of 4.
    EXPECT_TRUE(acceptsInsertedText(0, {}, QStringLiteral("abc"), 1, 3, QStringLiteral("de"), 4));
    // Backspace always passes
    EXPECT_TRUE(acceptsTypedChar(0, QStringLiteral("###"), QStringLiteral("1"), 1, kBackspace));
    EXPECT_TRUE(acceptsTypedChar(1, {}, QStringLiteral("1"), 1, kBackspace));
}

TEST(OutsidePress, ReportsAPressOutsideTheFieldAndPopup)
{
    HostWindow window;
    auto *fieldArea = new QWidget(&window);
    fieldArea->setGeometry(10, 10, 100, 30);
    fieldArea->show();
    auto *other = new QWidget(&window);
    other->setGeometry(10, 200, 100, 30);
    other->show();
    pump();
    // In global coordinates, because the watcher reports and tests global points. The extra 120
    // pixels stand for the list; no widget lies there.
    const QRect area(fieldArea->mapToGlobal(QPoint(0, 0)), QSize(100, 30 + 120)); // field and a list below it

    OutsidePressWatcher watcher;
    QList<QPoint> reported;
    QObject::connect(&watcher, &OutsidePressWatcher::pressedOutside, [&](const QPoint &p) { reported << p; });
    // What counts as inside is decided by this function, so the watcher needs no knowledge of the
    // field or its list.
    watcher.start([area](const QPoint &p) { return area.contains(p); });

    tw::test::mouse(fieldArea, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_TRUE(reported.isEmpty());
    // Called directly, since no widget covers that point; false means the press was not taken as
    // outside.
    EXPECT_FALSE(watcher.press(area.topLeft() + QPoint(5, 140))) << "over the list";
    tw::test::mouse(other, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(reported.isEmpty()) << "only the left button closes";
    tw::test::mouse(other, QEvent::MouseButtonPress, QPoint(5, 5));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0], other->mapToGlobal(QPoint(5, 5)));
    // The first report also stops the watcher, so the same press repeated below adds nothing.
    EXPECT_FALSE(watcher.active());
    tw::test::mouse(other, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(reported.size(), 1);
}

} // namespace
