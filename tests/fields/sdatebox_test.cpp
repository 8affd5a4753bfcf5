/*
 * Drives SDateBox and its DateCalendar popup through an offscreen window, with clock, screen and
 * cursor replaced by fixed sources so that results do not depend on the machine. The fixture
 * builds a field in entry mode; the tests send mouse, key and focus events to its surface or to
 * the calendar's parts, call the timer ticks by hand, and read back value, text, rings and raised
 * signals. Two strings matter throughout: the stored value, and the text painted from it. Drawing
 * settings reach the text only through Refresh, while setValue repaints it directly.
 */
#include "fieldtesthelpers.h"

#include "fields/date_calendar.h"
#include "fields/field_color.h"
#include "fields/field_registry.h"
#include "fields/outside_press.h"
#include "fields/popup_placement.h"
#include "fields/sdatebox.h"
#include "platform/dates.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace tw::fields;
using tw::test::EventLog;
using tw::test::HostWindow;
using tw::test::mouse;
using tw::test::pressKey;
using tw::test::pump;

namespace {

// The "today" of the tests unless one sets its own clock. Expected strings such as 2013-6-1
// 10:00:00 and captions such as 06月 follow from it, so changing it breaks many of them.
const QDateTime kNow(QDate(2013, 6, 1), QTime(10, 0, 0));

// Holds one entry-mode field plus a line edit that serves as the place focus and presses go to.
// The replaced sources are global, so they are set before the first field exists and taken back
// after each test.
class DateFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tw::dates::setClockForTests(kNow);
        // Large enough that the calendar fits below and to the right of the field; the screen edge
        // test narrows it.
        setScreen(QRect(0, 0, 4000, 3000));
        field = makeField(1);
        other = new QLineEdit(&window);
        other->setGeometry(10, 200, 100, 24);
        other->show();
        pump();
    }
    void TearDown() override
    {
        tw::dates::setClockForTests(std::nullopt);
        setPopupScreenSource(nullptr);
        // The hover test installs a source that refers to a local of its own body. That local is
        // gone by now, while the window and its fields still exist until the fixture is destroyed,
        // so the source has to go first.
        FieldControl::setCursorSource(nullptr);
    }

    void setScreen(const QRect &r)
    {
        // The rectangle is captured by value, since the source is called long after setScreen has
        // returned. The point asked about is ignored: there is one screen.
        setPopupScreenSource([r](const QPoint &) { return r; });
    }

    // Status 0 gives layout mode, 1 entry mode. The closing Refresh runs a layout pass, so a test
    // starts from a drawn field; tests that need the state before that pass build their SDateBox
    // themselves. The window owns the result.
    SDateBox *makeField(int status)
    {
        auto *f = new SDateBox(&window);
        f->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 10));
        f->setGeometry(20, 20, 240, 24);
        f->setStatus(status);
        f->show();
        f->Refresh();
        return f;
    }

    // QRect::bottom() is top + height - 1, so the first pixel row below the field is bottom() + 1,
    // as the placement checks write it.
    QRect globalRect(QWidget *w) const { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

    void press(QWidget *w, QPoint pos = QPoint(5, 5)) { mouse(w, QEvent::MouseButtonPress, pos); }
    void release(QWidget *w, QPoint pos = QPoint(5, 5))
    {
        // In a release event the left button is the one that changed, and it no longer counts
        // among the buttons held.
        mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }
    void click(QWidget *w)
    {
        press(w);
        release(w);
    }

    // Stays usable after the popup closes: some tests read the model of a closed calendar.
    DateCalendar *cal() const { return field->calendar(); }

    // Parent of the widgets made here with new, which Qt deletes along with it; nothing in the
    // tests deletes them.
    HostWindow window;
    SDateBox *field = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(DateFieldTest, NewFieldInLayoutModeShowsTheCurrentDateAsSample)
{
    auto *f = makeField(0);
    // Month and day come without leading zeros here, while the text below pads them. Presets and
    // key steps write a padded value instead, so the exact string tells which path wrote it.
    EXPECT_EQ(f->value(), QStringLiteral("2013-6-1 10:00:00"));
    EXPECT_EQ(f->text(), QStringLiteral("2013年06月01日"));
    ASSERT_EQ(f->drawing().numbers.size(), 3);
    EXPECT_EQ(f->drawing().labels[2].text, QStringLiteral("日"));
    EXPECT_FALSE(f->clockRunning());
    EXPECT_EQ(f->backStyle(), 2);
    EXPECT_EQ(f->outerRing(), toQColor(kRingRest));
    EXPECT_EQ(f->innerRing(), toQColor(kDefaultBorderColor));
    // The surface leaves 2 pixels on each side for the two rings: 240 x 24 becomes 236 x 20.
    EXPECT_EQ(f->surface()->geometry(), QRect(2, 2, 236, 20));
}

TEST_F(DateFieldTest, DrawingSettingsWaitForRefreshWhileValueRepaintsAtOnce)
{
    QStringList changed;
    QObject::connect(field, &FieldControl::PropertyChanged, [&](const QString &n) { changed << n; });
    field->setValue(QStringLiteral("2013-05-01 08:00:00"));
    EXPECT_EQ(field->text(), QStringLiteral("2013年05月01日"));
    // These two setters announce the change but leave the drawing alone; the checks before Refresh
    // still see the old style and the old cell.
    field->setDateStyle(0);
    field->setCtlSplit(QStringLiteral("50,50,50"));
    EXPECT_EQ(field->text(), QStringLiteral("2013年05月01日"));
    EXPECT_EQ(field->drawing().numbers[1].cell.width(), 61);
    field->Refresh();
    EXPECT_EQ(field->text(), QStringLiteral("贰零壹叁年零伍月零壹日"));
    // A cell is one pixel wider than its CtlSplit entry: 60 gave 61 above, 50 gives 51.
    EXPECT_EQ(field->drawing().numbers[1].cell.width(), 51);
    EXPECT_TRUE(changed.contains("DateStyle"));
    EXPECT_TRUE(changed.contains("CtlSplit"));

    // Refresh builds the text from the value again, so text set by hand lasts only until the next
    // pass.
    field->setText(QStringLiteral("typed over"));
    field->Refresh();
    EXPECT_EQ(field->text(), QStringLiteral("贰零壹叁年零伍月零壹日"));

    field->setValue(QString());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->drawing().numbers.isEmpty());
    // An empty value takes away the numbers only; the three labels and the dot columns remain as
    // the blank form.
    EXPECT_EQ(field->drawing().labels.size(), 3);
    EXPECT_EQ(field->drawing().dotColumns.size(), 5);

    // a value the date reader refuses is kept as typed, draws no numbers
    field->setValue(QStringLiteral("2013-02-30 08:00:00"));
    EXPECT_EQ(field->value(), QStringLiteral("2013-02-30 08:00:00"));
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(DateFieldTest, ClockCountsOnFromTheFieldsOwnValue)
{
    field->setValue(QStringLiteral("2013-12-31 23:59:58"));
    field->setUpdateTime(true);
    EXPECT_FALSE(field->clockRunning()) << "the clock follows UpdateTime at the next layout pass";
    field->Refresh();
    ASSERT_TRUE(field->clockRunning());
    EXPECT_EQ(SDateBox::kClockInterval, 1000);
    // Ticks are called directly, so the test does not wait for the timer. Each adds one second to
    // the field's value, not to the test clock: 23:59:58, 23:59:59, then midnight, which carries
    // into the next year and repaints the text.
    field->clockTick();
    EXPECT_EQ(field->value(), QStringLiteral("2013-12-31 23:59:59"));
    field->clockTick();
    EXPECT_EQ(field->value(), QStringLiteral("2014-01-01 00:00:00"));
    EXPECT_EQ(field->text(), QStringLiteral("2014年01月01日"));

    field->setValue(QStringLiteral("later"));
    field->clockTick();
    EXPECT_EQ(field->value(), QStringLiteral("later")) << "ticks skip a value that is no date";

    // Stopping waits for the layout pass just as starting does.
    field->setUpdateTime(false);
    field->Refresh();
    EXPECT_FALSE(field->clockRunning());

}

TEST_F(DateFieldTest, SystemTimePresetsANewBillOnceAndNeverAStoredOne)
{
    // In entry mode the next layout pass presets the current time, once: a
    // date set afterwards stays through resizes and refreshes.
    field->setSystemTime(true);
    field->Refresh();
    EXPECT_EQ(field->value(), QStringLiteral("2013-06-01 10:00:00"));
    field->setValue(QStringLiteral("2013-05-26 09:00:00"));
    // The size change and the Refresh both give the preset a chance to run again; the value set by
    // hand has to survive them.
    field->resize(250, 24);
    field->Refresh();
    EXPECT_EQ(field->value(), QStringLiteral("2013-05-26 09:00:00"));

    // A stored bill shown before the field's first layout pass keeps its date.
    auto *stored = new SDateBox(&window);
    stored->setStatus(1);
    stored->setSystemTime(true);
    // Has to come after setSystemTime and before the first layout pass. With the preset still
    // pending, that pass would put 2013-06-01 in place of the stored 2013-05-26.
    stored->dropTimePreset();
    stored->setValue(QStringLiteral("2013-05-26 09:00:00"));
    stored->setGeometry(20, 60, 240, 24);
    stored->show();
    stored->Refresh();
    EXPECT_EQ(stored->value(), QStringLiteral("2013-05-26 09:00:00"));
    EXPECT_EQ(stored->text(), QStringLiteral("2013年05月26日"));

    // The designer's sample (layout mode) is the current time at every pass.
    auto *sample = makeField(0);
    sample->setSystemTime(true);
    sample->setValue(QStringLiteral("2013-05-26 09:00:00"));
    sample->Refresh();
    EXPECT_EQ(sample->value(), QStringLiteral("2013-06-01 10:00:00"));
}

TEST_F(DateFieldTest, DisabledFieldIsGreyAndOpensNoCalendar)
{
    field->setValue(QStringLiteral("2013-05-01 08:00:00"));
    field->setFieldEnabled(false);
    field->Refresh();
    EXPECT_FALSE(field->outerRing().has_value());
    // The outer ring is left out altogether, and the inner ring and the text share one grey.
    EXPECT_EQ(field->innerRing(), toQColor(kRingDisabled));
    EXPECT_EQ(field->surfaceTextColor(), toQColor(kRingDisabled));

    EventLog log(field);
    press(field->surface());
    release(field->surface());
    EXPECT_FALSE(field->calendarOpen());
    // Disabling stops the calendar, not the signals: the press and release are still raised.
    EXPECT_EQ(log.plain(), (QStringList{"MouseDown", "MouseUp"}));

    field->setFieldEnabled(true);
    field->Refresh();
    EXPECT_EQ(field->surfaceTextColor(), toQColor(field->foreColor()));

    // a field 3 pixels high is not laid out
    auto *flat = makeField(1);
    flat->setValue(QStringLiteral("2013-05-01"));
    // Taken while the field was 24 pixels high, so an equal rectangle after the Refresh at height
    // 3 shows that the pass left the surface alone.
    const QRect before = flat->surface()->geometry();
    flat->resize(240, 3);
    flat->setValue(QStringLiteral("2013-05-02"));
    flat->Refresh();
    EXPECT_EQ(flat->surface()->geometry(), before);
    EXPECT_FALSE(flat->clockRunning());
}

TEST_F(DateFieldTest, PressOpensTheCalendarBelowTheFieldBeforeMouseDown)
{
    field->setValue(QStringLiteral("2013-05-07 10:00:00"));
    EventLog log(field);
    bool openAtMouseDown = false;
    // Reads the state from inside the signal, which is the only way to tell that the calendar
    // opened before MouseDown was raised and not just after it.
    QObject::connect(field, &FieldControl::MouseDown, [&] { openAtMouseDown = field->calendarOpen(); });
    press(field->surface());
    EXPECT_TRUE(openAtMouseDown);
    EXPECT_TRUE(field->calendarOpen());
    EXPECT_TRUE(field->outsideWatcher()->active());
    EXPECT_TRUE(cal()->isWindow());
    const QRect f = globalRect(field);
    EXPECT_EQ(cal()->geometry().topLeft(), QPoint(f.left(), f.bottom() + 1));
    EXPECT_EQ(cal()->size(), QSize(226, 201));
    EXPECT_FALSE(field->placedAbove());
    EXPECT_EQ(cal()->model().monthCaption(), QStringLiteral("05月"));
    EXPECT_TRUE(cal()->model().day(7).highlighted);
    // The mark belongs to 1 June 2013, and the calendar shows May.
    EXPECT_FALSE(cal()->todayMark()->isVisible());
    release(field->surface());
    EXPECT_EQ(log.plain(), (QStringList{"MouseDown", "MouseUp"}));
    // day labels sit in their grid: 1 May 2013 under 三 in the first row
    EXPECT_EQ(cal()->dayLabel(1)->pos(), QPoint(8 + 3 * 32, 54));

    // layout mode: a press is only passed on
    auto *design = makeField(0);
    press(design->surface());
    EXPECT_FALSE(design->calendarOpen());
}

TEST_F(DateFieldTest, ArrowButtonsStepOnceAClickTwiceADoubleClickAndRepeatWhileHeld)
{
    field->setValue(QStringLiteral("2013-05-07 10:00:00"));
    field->OpenDate();
    // Year and month captions joined, so one comparison catches a step that changes the wrong one.
    auto month = [this] { return cal()->model().yearCaption() + cal()->model().monthCaption(); };

    // The step comes from the release; the held case below shows that a press alone moves nothing.
    click(cal()->nextButton());
    EXPECT_EQ(month(), QStringLiteral("2013年06月"));
    EXPECT_TRUE(cal()->todayMark()->isVisible());
    // The highlight belongs to the full date 7 May, not to day number 7, so it is gone in June and
    // returns with May.
    EXPECT_FALSE(cal()->model().day(7).highlighted);
    click(cal()->previousButton());
    EXPECT_EQ(month(), QStringLiteral("2013年05月"));
    EXPECT_TRUE(cal()->model().day(7).highlighted);

    // held: nothing at the press, one step per 150 ms tick, one at the release
    press(cal()->nextButton());
    EXPECT_TRUE(cal()->stepRepeating());
    EXPECT_EQ(month(), QStringLiteral("2013年05月"));
    // Two ticks lead from May to July, and the release adds its own step to August. Holding the
    // button thus gives the number of ticks plus one.
    cal()->stepTick();
    cal()->stepTick();
    EXPECT_EQ(month(), QStringLiteral("2013年07月"));
    release(cal()->nextButton());
    EXPECT_FALSE(cal()->stepRepeating());
    EXPECT_EQ(month(), QStringLiteral("2013年08月"));
    cal()->stepTick();
    EXPECT_EQ(month(), QStringLiteral("2013年08月")) << "no step once released";

    // a double click: press, release, double click, release
    QWidget *next = cal()->nextButton();
    press(next);
    release(next);
    // Qt sends a double-click event in place of the second press. The two releases make the two
    // steps, August to October.
    mouse(next, QEvent::MouseButtonDblClick, QPoint(5, 5));
    release(next);
    EXPECT_EQ(month(), QStringLiteral("2013年10月"));

    // the year caption switches to year stepping
    click(cal()->yearLabel());
    // In year stepping the same button goes from October 2013 to October 2012; a click on the
    // month caption brings month stepping back.
    click(cal()->previousButton());
    EXPECT_EQ(month(), QStringLiteral("2012年10月"));
    click(cal()->monthLabel());
    click(cal()->previousButton());
    EXPECT_EQ(month(), QStringLiteral("2012年09月"));

    // every press on the field opens on the picked month again
    press(field->surface());
    EXPECT_EQ(month(), QStringLiteral("2013年05月"));
    EXPECT_FALSE(cal()->model().yearStepping());
}

TEST_F(DateFieldTest, PickingADayWritesTheShortDateAndTheTime)
{
    // The written time comes from the clock, not from the old value, so it is set to something
    // other than the 10:00:00 already stored.
    tw::dates::setClockForTests(QDateTime(QDate(2013, 5, 20), QTime(14, 3, 22)));
    field->setValue(QStringLiteral("2013-05-07 10:00:00"));
    EventLog log(field);
    field->OpenDate();
    QWidget *day9 = cal()->dayLabel(9);
    // Moving over a day only rewrites the today line with that date and its weekday; nothing is
    // picked yet.
    mouse(day9, QEvent::MouseMove, QPoint(3, 3), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(cal()->model().todayLine(), QStringLiteral("2013年-05月-9 星期四"));
    press(day9);
    // Change is raised at the press, before the value is written. A handler that reads the value
    // at that point still gets 7 May.
    EXPECT_EQ(log.plain(), QStringList{"Change"});
    EXPECT_EQ(field->value(), QStringLiteral("2013-05-07 10:00:00")) << "the value is written at the release";
    EXPECT_TRUE(cal()->model().day(9).highlighted);
    release(day9);
    EXPECT_EQ(field->value(), QStringLiteral("2013-5-9 14:03:22"));
    EXPECT_EQ(field->text(), QStringLiteral("2013年05月09日"));
    EXPECT_FALSE(field->calendarOpen());
    EXPECT_FALSE(field->outsideWatcher()->active());
    EXPECT_EQ(log.plain(), QStringList{"Change"});

    // a greyed day takes no press
    field->setValue(QStringLiteral("2013-02-10 10:00:00"));
    field->OpenDate();
    // February 2013 has 28 days. Label 30 still exists as a widget but does not react, so the
    // calendar stays open.
    press(cal()->dayLabel(30));
    release(cal()->dayLabel(30));
    EXPECT_TRUE(field->calendarOpen());
    EXPECT_EQ(field->value(), QStringLiteral("2013-02-10 10:00:00"));
}

TEST_F(DateFieldTest, TodayLineAndClearButton)
{
    // A month other than the current one, so that picking today has to change year and month as
    // well as the day.
    field->setValue(QStringLiteral("2012-01-15 10:00:00"));
    EventLog log(field);
    field->OpenDate();
    QWidget *today = cal()->todayLabel();
    mouse(today, QEvent::MouseMove, QPoint(3, 3), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(cal()->model().todayLineHighlighted());
    EXPECT_EQ(cal()->model().todayLine(), QStringLiteral("今天:2013-06-01"));
    click(today);
    EXPECT_EQ(field->value(), QStringLiteral("2013-6-1 10:00:00"));
    EXPECT_FALSE(field->calendarOpen());
    // Closing resets the highlight; otherwise the line would still look hovered at the next
    // opening.
    EXPECT_FALSE(cal()->model().todayLineHighlighted());
    EXPECT_TRUE(log.plain().isEmpty()) << "picking today raises no Change";

    field->OpenDate();
    click(cal()->clearButton());
    EXPECT_TRUE(field->value().isEmpty());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(field->calendarOpen());
    // One Change for the button, whereas the Delete key raises two.
    EXPECT_EQ(log.plain(), QStringList{"Change"});
}

TEST_F(DateFieldTest, KeysOnTheSurfaceStepClearAndPassOn)
{
    field->setValue(QStringLiteral("2013-03-01 08:30:00"));
    EventLog log(field);
    QWidget *s = field->surface();
    pressKey(s, Qt::Key_Left);
    // One day back from 1 March in a year without a 29 February; the time of day is kept.
    EXPECT_EQ(field->value(), QStringLiteral("2013-02-28 08:30:00"));
    EXPECT_EQ(field->text(), QStringLiteral("2013年02月28日"));
    pressKey(s, Qt::Key_Right);
    pressKey(s, Qt::Key_Right);
    EXPECT_EQ(field->value(), QStringLiteral("2013-03-02 08:30:00"));
    // Stepping by arrow changes the value without raising Change.
    EXPECT_EQ(log.plain(), (QStringList{"KeyDown", "KeyUp", "KeyDown", "KeyUp", "KeyDown", "KeyUp"}));
    // KeyDown carries 37, the Windows virtual-key code of the left arrow, not the value of
    // Qt::Key_Left.
    EXPECT_EQ(log.names.first(), QStringLiteral("KeyDown(37)"));

    // Delete: the value is cleared, an open calendar closes, Change twice
    log.names.clear();
    field->OpenDate();
    pressKey(s, Qt::Key_Delete);
    EXPECT_TRUE(field->value().isEmpty());
    EXPECT_FALSE(field->calendarOpen());
    // Both Change signals fall between KeyDown and KeyUp, so the value is already cleared when the
    // key is let go.
    EXPECT_EQ(log.plain(), (QStringList{"KeyDown", "Change", "Change", "KeyUp"}));

    // an arrow on an empty value picks today and closes the calendar
    field->OpenDate();
    pressKey(s, Qt::Key_Left);
    // The arrow does not step from today: with no date to start from it writes today itself, in
    // the unpadded form that picking uses.
    EXPECT_EQ(field->value(), QStringLiteral("2013-6-1 10:00:00"));
    EXPECT_FALSE(field->calendarOpen());

    // typed characters pass on as KeyPress and change nothing
    log.names.clear();
    pressKey(s, Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(log.plain(), (QStringList{"KeyDown", "KeyPress", "KeyUp"}));
    EXPECT_EQ(field->value(), QStringLiteral("2013-6-1 10:00:00"));

    // the field keeps its keys from the window (a scrolled page), not others
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(s, &left);
    EXPECT_TRUE(left.isAccepted());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(s, &enter);
    EXPECT_FALSE(enter.isAccepted());

    // The Left sent by hand also did its work, one day back from 1 June; Return changed nothing.
    EXPECT_EQ(field->value(), QStringLiteral("2013-05-31 10:00:00"));

    // read-only: keys only pass on
    field->setReadOnly(true);
    pressKey(s, Qt::Key_Delete);
    pressKey(s, Qt::Key_Left);
    EXPECT_EQ(field->value(), QStringLiteral("2013-05-31 10:00:00"));
}

TEST_F(DateFieldTest, KeysWhileTheCalendarIsOpen)
{
    field->setValue(QStringLiteral("2013-03-31 08:30:00"));
    EventLog log(field);
    QWidget *s = field->surface();
    auto month = [this] { return cal()->model().yearCaption() + cal()->model().monthCaption(); };
    field->OpenDate();
    ASSERT_TRUE(cal()->model().day(31).highlighted);

    // the arrows step the date and the highlight follows it, into the next month
    pressKey(s, Qt::Key_Right);
    EXPECT_EQ(field->value(), QStringLiteral("2013-04-01 08:30:00"));
    EXPECT_TRUE(field->calendarOpen());
    EXPECT_EQ(month(), QStringLiteral("2013年04月"));
    EXPECT_TRUE(cal()->model().day(1).highlighted);
    EXPECT_FALSE(cal()->model().day(31).highlighted);
    pressKey(s, Qt::Key_Left);
    // Two steps from 1 April pass over 31 March and end on the 30th, so the 31st has to lose the
    // highlight it gained on the way.
    pressKey(s, Qt::Key_Left);
    EXPECT_EQ(month(), QStringLiteral("2013年03月"));
    EXPECT_TRUE(cal()->model().day(30).highlighted);
    EXPECT_FALSE(cal()->model().day(31).highlighted);

    // Escape closes it and changes nothing; the window does not get the key
    log.names.clear();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(s, &escape);
    EXPECT_FALSE(field->calendarOpen());
    EXPECT_FALSE(field->outsideWatcher()->active());
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_EQ(field->value(), QStringLiteral("2013-03-30 08:30:00"));
    // Only key signals may have been raised: closing by Escape does not count as a change.
    EXPECT_FALSE(log.plain().contains(QStringLiteral("Change")));
}

TEST_F(DateFieldTest, PressOutsideClosesThePressOnTheCalendarDoesNot)
{
    field->OpenDate();
    const QRect f = globalRect(field);
    // press() takes a global point and returns true when it closed the calendar. The popup is 201
    // pixels high and starts right below the field, so 150 down is on it and 260 down is past its
    // end.
    OutsidePressWatcher *w = field->outsideWatcher();
    EXPECT_FALSE(w->press(f.center()));
    EXPECT_FALSE(w->press(QPoint(f.left() + 220, f.bottom() + 150))) << "on the calendar, wider than the field";
    EXPECT_TRUE(field->calendarOpen());
    EXPECT_TRUE(w->press(QPoint(f.left() + 5, f.bottom() + 260)));
    EXPECT_FALSE(field->calendarOpen());
    EXPECT_FALSE(field->hoverRunning());

    // a real press on another widget closes it, then goes to that widget
    field->OpenDate();
    press(other);
    release(other);
    EXPECT_FALSE(field->calendarOpen());

    // a field that goes out of sight takes its calendar along
    field->OpenDate();
    field->hide();
    EXPECT_FALSE(field->calendarOpen());
    EXPECT_FALSE(field->outsideWatcher()->active());
}

TEST_F(DateFieldTest, CalendarNearTheScreensEdges)
{
    const QRect f = globalRect(field);
    // bottom: the calendar lies above, its bottom on the field's top
    setScreen(QRect(0, 0, 4000, f.bottom() + 100));
    field->OpenDate();
    EXPECT_TRUE(field->placedAbove());
    EXPECT_EQ(cal()->geometry().bottom() + 1, f.top());
    EXPECT_FALSE(field->outsideWatcher()->press(QPoint(f.left() + 50, f.top() - 100)));
    EXPECT_FALSE(field->outsideWatcher()->press(f.center()));
    // a press on a day of the upper calendar picks it
    press(cal()->dayLabel(1));
    release(cal()->dayLabel(1));
    // The field had no value, so the calendar opened on the current month and day 1 is 1 June.
    EXPECT_EQ(field->value(), QStringLiteral("2013-6-1 10:00:00"));
    EXPECT_FALSE(field->calendarOpen());

    // right edge: moved left, 540 twips clear of the edge
    setScreen(QRect(0, 0, f.left() + 120, 3000));
    field->OpenDate();
    EXPECT_FALSE(field->placedAbove());
    // At 15 twips to the pixel, 540 twips are 36 pixels. The calendar ends at f.left() + 84 and,
    // being 226 wide, starts 142 pixels left of the field, which gives the next check its point.
    EXPECT_EQ(cal()->geometry().right() + 1, f.left() + 120 - 36);
    // the part of the calendar left of the field is still the calendar
    const QPoint leftPart(cal()->geometry().left() + 10, cal()->geometry().top() + 100);
    ASSERT_LT(leftPart.x(), f.left());
    EXPECT_FALSE(field->outsideWatcher()->press(leftPart));
    EXPECT_TRUE(field->calendarOpen());
}

TEST_F(DateFieldTest, FocusEntryAndExit)
{
    EventLog log(field);
    field->setFocus(Qt::TabFocusReason);
    pump();
    ASSERT_TRUE(field->surface()->hasFocus());
    // Entry by keyboard raises a MouseMove ahead of CtlGotFocus and starts the hover timer,
    // although no pointer moved.
    EXPECT_EQ(log.names, (QStringList{"MouseMove(1,0,1,1)", "CtlGotFocus"}));
    EXPECT_TRUE(field->focusedFlag());
    EXPECT_TRUE(field->hoverRunning());

    field->OpenDate();
    // the offscreen platform activates every window it shows; a desktop
    // leaves the field's window active under the calendar
    window.activateWindow();
    pump();
    EXPECT_TRUE(field->focusedFlag()) << "the window's activation is no visit";
    other->setFocus(Qt::TabFocusReason);
    pump();
    EXPECT_EQ(log.plain().last(), QStringLiteral("CtlLostFocus"));
    EXPECT_FALSE(field->focusedFlag());
    EXPECT_TRUE(field->calendarOpen()) << "leaving by the keyboard keeps the calendar open";

    // read-only: the focus raises nothing, losing it still CtlLostFocus
    field->setReadOnly(true);
    log.names.clear();
    field->setFocus(Qt::TabFocusReason);
    pump();
    EXPECT_TRUE(log.names.isEmpty());
    other->setFocus(Qt::TabFocusReason);
    pump();
    // The two signals are not paired: a read-only field raises CtlLostFocus without a CtlGotFocus
    // before it, so a handler must not count on having seen both.
    EXPECT_EQ(log.names, QStringList{"CtlLostFocus"});
}

TEST_F(DateFieldTest, HoverRegionGrowsDownByTheOpenCalendar)
{
    const QRect f = globalRect(field);
    QPoint cursor = f.center();
    // Captured by reference, so assigning to cursor moves the pointer for the next hoverTick.
    FieldControl::setCursorSource([&cursor] { return cursor; });
    mouse(field->surface(), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(field->hoverRunning());
    field->hoverTick();
    EXPECT_EQ(field->outerRing(), toQColor(kRingHover));

    field->OpenDate();
    // Outside the field itself but within the 201 pixels of the open calendar, so the hover ring
    // stays.
    cursor = QPoint(f.left() + 10, f.bottom() + 150);
    field->hoverTick();
    EXPECT_TRUE(field->hoverRunning());
    EXPECT_EQ(field->outerRing(), toQColor(kRingHover));

    // a move over the calendar's background is a move over the field
    EventLog log(field);
    mouse(cal(), QEvent::MouseMove, QPoint(100, 160), Qt::NoButton, Qt::NoButton);
    // Positions are in twips from the calendar's own corner: 100 * 15 = 1500 and 160 * 15 = 2400.
    EXPECT_EQ(log.names, QStringList{"MouseMove(0,0,1500,2400)"});

    cursor = QPoint(f.left() + 10, f.bottom() + 260);
    field->hoverTick();
    EXPECT_FALSE(field->hoverRunning());
    EXPECT_EQ(field->outerRing(), toQColor(kRingRest));
}

TEST_F(DateFieldTest, StoredDesignRoundTrip)
{
    field->setValue(QStringLiteral("2013-05-01 08:30:00"));
    field->setDateType(QStringLiteral("＿月＿日"));
    field->setCtlSplit(QStringLiteral("40,40"));
    field->setLabelWidth(12);
    field->setShowLabel(false);
    field->setLabelStyle(kLabelDateChars);
    field->setDateStyle(2);
    field->setFormatStr(QStringLiteral("yyyy.mm.dd"));
    field->setSystemTime(true);
    field->setUpdateTime(true);
    field->setBackStyle(1);
    field->setBorderColor(255);
    field->setRequired(true);
    field->setPrtChrSpaceList(QStringLiteral("14,8"));
    field->setPrtLeft(12.5);
    field->setRunCode(QStringLiteral("x = 1"));
    // Set after the value, since setValue repaints the text, and with no Refresh before
    // writeDesign, which would replace it.
    field->setText(QStringLiteral("五,一"));
    const PropertyBag bag = field->writeDesign();
    // The order of the keys is compared too. The list given to setPrtChrSpaceList is stored under
    // the key PrtChrSpace.
    EXPECT_EQ(bag.keys(), (QStringList{"Value", "Text", "DateType", "CtlSplit", "LabelWidth", "ShowLabel",
                                       "LabelStyle", "DateStyle", "FormatStr", "SystemTime", "UpdateTime",
                                       "BackStyle", "BackColor", "ForeColor", "Font", "BorderStyle", "BorderColor",
                                       "Enabled", "ReadOnly", "Locked", "Required", "Status", "PrtLeft", "PrtTop",
                                       "PrtWidth", "PrtHeight", "PrtFont", "PrtFontColor", "PrtChrSpace",
                                       "RunCode"}));

    auto *copy = new SDateBox(&window);
    QStringList changed;
    // Connected before readDesign, so that a notification raised while reading would be caught.
    QObject::connect(copy, &FieldControl::PropertyChanged, [&](const QString &n) { changed << n; });
    copy->readDesign(bag);
    EXPECT_TRUE(changed.isEmpty()) << changed.join(' ').toStdString();
    for (const QString &key : bag.keys())
        EXPECT_EQ(copy->property(key.toLatin1().constData()), field->property(key.toLatin1().constData()))
            << key.toStdString();
    EXPECT_EQ(copy->text(), QStringLiteral("五,一")) << "Text is read as stored, not repainted";
    EXPECT_EQ(copy->prtChrSpaceList(), QStringLiteral("14,8"));

    // missing keys take the defaults
    auto *blank = new SDateBox(&window);
    blank->readDesign(PropertyBag());
    EXPECT_EQ(blank->dateType(), kDefaultDateType);
    EXPECT_EQ(blank->ctlSplit(), QStringLiteral("60,60,60"));
    EXPECT_EQ(blank->prtChrSpaceList(), QStringLiteral("60,60,60"));
    EXPECT_EQ(blank->labelWidth(), 20);
    EXPECT_TRUE(blank->showLabel());
    EXPECT_EQ(blank->dateStyle(), 3);
    EXPECT_EQ(blank->backStyle(), 2);
    EXPECT_EQ(blank->formatStr(), kDefaultDateFormatStr);
    EXPECT_EQ(blank->prtFont(), kDefaultPrtFont);
}

TEST_F(DateFieldTest, BadStoredValuesNeverFailTheCaller)
{
    PropertyBag bag;
    bag.write(QStringLiteral("Value"), QStringLiteral("2013-99-99 25:61:00"));
    bag.write(QStringLiteral("DateStyle"), QStringLiteral("abc"));
    bag.write(QStringLiteral("LabelWidth"), QStringLiteral("wide"));
    // A word, an empty entry, a negative width and a number too large for 32 bits, in one list.
    bag.write(QStringLiteral("CtlSplit"), QStringLiteral("a,,-30,99999999999"));
    bag.write(QStringLiteral("DateType"), QString());
    bag.write(QStringLiteral("Status"), 1);
    auto *f = new SDateBox(&window);
    f->readDesign(bag);
    EXPECT_EQ(f->dateStyle(), 3);
    EXPECT_EQ(f->labelWidth(), 20);
    f->setGeometry(20, 60, 240, 24);
    f->show();
    f->Refresh();
    EXPECT_TRUE(f->text().isEmpty());
    // Runs the drawing once per style with the bad split and the unreadable value. The text has to
    // stay empty in each of them.
    for (int style : {0, 1, 2, 4, 5, 6, -1}) {
        f->setDateStyle(style);
        f->Refresh();
    }
    EXPECT_EQ(f->text(), QString());
    // the calendar opens on today, the clock and the keys leave it alone
    f->OpenDate();
    EXPECT_EQ(f->calendar()->model().monthCaption(), QStringLiteral("06月"));
    f->setUpdateTime(true);
    f->Refresh();
    f->clockTick();
    EXPECT_EQ(f->value(), QStringLiteral("2013-99-99 25:61:00"));
    // The argument is a plain year, yet the result is empty as long as the field's value cannot be
    // read as a date.
    EXPECT_EQ(f->NumToYear(QStringLiteral("2013")), QString());
}

TEST_F(DateFieldTest, CreatedByClassIdentifierAndNeverRaisesClickOrResize)
{
    // Made without a parent, so the pointer owns it.
    std::unique_ptr<FieldControl> f(createFieldControl(QStringLiteral("CorvaneTallisk.SDateBox")));
    ASSERT_NE(qobject_cast<SDateBox *>(f.get()), nullptr);
    EXPECT_EQ(f->status(), 0);

    int clicks = 0;
    QObject::connect(field, &FieldControl::Click, [&] { ++clicks; });
    // Click and Resize share one counter, so a single zero at the end covers both.
    QObject::connect(field, &FieldControl::Resize, [&] { ++clicks; });
    click(field->surface());
    // Hits the field's own border instead of the surface, the other widget a click can land on.
    click(field);
    field->resize(250, 30);
    field->outsideWatcher()->press(QPoint(-100, -100));
    EXPECT_EQ(clicks, 0);

    field->setValue(QStringLiteral("2013-03-01 08:05:09"));
    field->setDateStyle(1);
    EXPECT_EQ(field->NumToMonth(QStringLiteral("3")), QStringLiteral("叁"));
    field->setDateStyle(4);
    // The 09 is the seconds of 08:05:09, not the argument 1: in style 4 the result is taken from
    // the time in the field's value.
    EXPECT_EQ(field->NumToDay(QStringLiteral("1")), QStringLiteral("09"));
    EXPECT_EQ(field->MoveDateCap(2013, 5, 9), QDate(2013, 5, 9));
    // Day 0 does not exist and gives a null QDate; it is not rolled back to 30 April.
    EXPECT_EQ(field->MoveDateCap(2013, 5, 0), QDate());
}

} // namespace
