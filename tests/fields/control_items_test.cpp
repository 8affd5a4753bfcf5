/*
 * Checks the router that gathers the events of many controls for their window. An item wraps
 * either a field control or a command button; an event goes from the control to its item and
 * leaves ControlItems as one shared signal with that item as the first argument. RouterLog listens
 * to the shared signals and turns what arrives into text lines, so the tests emit, click or notify
 * and then compare the lines in order. DropField has Q_OBJECT inside a source file, so the moc
 * output must be included at the end.
 */
#include "fieldtesthelpers.h"

#include "fields/control_items.h"
#include "fields/field_control.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace tw::fields;
using tw::test::HostWindow;

namespace {

// A field control with the drop-down field's extra events, as the
// drop-down field declares them.
class DropField : public FieldControl {
    Q_OBJECT
public:
    using FieldControl::FieldControl;
    // No test here stores properties, so the control offers no keys.
    QList<PersistedKey> persistedKeys() const override { return {}; }

signals:
    // DropField is local to this source, so a router compiled elsewhere can find these signals
    // just by name through the meta-object. Their spelling and argument types matter.
    void SelectedIndexChanged();
    void TextChanged();
    void DropDownPicClick();
    void DropDownOpen();
    void DropDownClose(int ID);
};

// Every event of the router as text, the item's control name first.
class RouterLog {
public:
    // The lambdas capture this and append to lines, so a log must stay where it was built: events
    // would go on to the first object, not to a copy. Connections are direct, so a line is there
    // as soon as emit returns.
    explicit RouterLog(ControlItems *items)
    {
        // The name is read when the event arrives, not when the item is added. An item whose
        // control is gone gives "?" instead of a null access.
        auto name = [](ControlItem *item) {
            QWidget *w = item->isCtl() ? item->Ctrl() : static_cast<QWidget *>(item->CmdObject());
            return w ? w->objectName() : QStringLiteral("?");
        };
        // Builds one slot per event name. The text pointer is captured as it is, so it must point
        // to something lasting such as a string literal.
        auto mouse = [this, name](const char *ev) {
            return [this, name, ev](ControlItem *item, int b, int s, float x, float y, bool isCtl) {
                // The bool is written as 1 or 0, so the last number of a mouse line tells a field
                // (1) from a command button (0).
                lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                             .arg(QLatin1String(ev), name(item)).arg(b).arg(s).arg(x).arg(y).arg(isCtl);
            };
        };
        QObject::connect(items, &ControlItems::MouseDown, mouse("MouseDown"));
        QObject::connect(items, &ControlItems::MouseMove, mouse("MouseMove"));
        QObject::connect(items, &ControlItems::MouseUp, mouse("MouseUp"));
        auto plain = [this, name](const char *ev) {
            return [this, name, ev](ControlItem *item) { lines << QStringLiteral("%1 %2").arg(QLatin1String(ev), name(item)); };
        };
        QObject::connect(items, &ControlItems::DropDownOpen, plain("DropDownOpen"));
        QObject::connect(items, &ControlItems::DropDownPicClick, plain("DropDownPicClick"));
        QObject::connect(items, &ControlItems::CtlGotFocus, plain("CtlGotFocus"));
        QObject::connect(items, &ControlItems::CtlLostFocus, plain("CtlLostFocus"));
        QObject::connect(items, &ControlItems::DblClick, plain("DblClick"));
        QObject::connect(items, &ControlItems::Change, plain("Change"));
        QObject::connect(items, &ControlItems::DropDownClose, [this, name](ControlItem *item, int id) {
            lines << QStringLiteral("DropDownClose %1 %2").arg(name(item)).arg(id);
        });
        QObject::connect(items, &ControlItems::CtlClick, [this, name](ControlItem *item, bool isCtl) {
            lines << QStringLiteral("CtlClick %1 %2").arg(name(item)).arg(isCtl);
        });
    }
    QStringList lines;
};

class RouterTest : public ::testing::Test {
protected:
    // The controls are children of the window, which deletes those still alive at its end. The
    // tests must not delete them again.
    void SetUp() override
    {
        field = new DropField(&window);
        field->setObjectName(QStringLiteral("金额_Name"));
        field->setGeometry(10, 10, 100, 30);
        other = new DropField(&window);
        other->setObjectName(QStringLiteral("日期_Name"));
        button = new QPushButton(QStringLiteral("按钮"), &window);
        button->setObjectName(QStringLiteral("按钮1_Name"));
        button->setGeometry(10, 100, 80, 30);
        button->show();
        fieldItem = items.Add(field, true);
        otherItem = items.Add(other, true);
        buttonItem = items.Add(button, false);
    }

    // The order of these members matters. The log needs items when it is initialised, and as
    // destruction runs backwards, the window and its controls go after the router and the log.
    HostWindow window;
    ControlItems items;
    RouterLog log{&items};
    DropField *field = nullptr;
    DropField *other = nullptr;
    QPushButton *button = nullptr;
    ControlItem *fieldItem = nullptr;
    ControlItem *otherItem = nullptr;
    ControlItem *buttonItem = nullptr;
};

// An item answers through one of its two pointers and gives null from the other, so callers have
// to ask isCtl first.
TEST_F(RouterTest, ItemsWrapTheirControl)
{
    EXPECT_EQ(fieldItem->Ctrl(), field);
    EXPECT_EQ(fieldItem->CmdObject(), nullptr);
    EXPECT_TRUE(fieldItem->isCtl());
    EXPECT_EQ(buttonItem->CmdObject(), button);
    EXPECT_EQ(buttonItem->Ctrl(), nullptr);
    EXPECT_FALSE(buttonItem->isCtl());
    EXPECT_EQ(fieldItem->parentItems(), &items);
}

// Signals are emitted directly, without real input, so arguments must come through unchanged:
// 150.5 keeps its fraction and the ID 7 arrives as sent. CtlClick gains the isCtl flag, which the
// field's own signal does not have.
TEST_F(RouterTest, PassesEachRoutedEventWithTheItemFirst)
{
    emit field->MouseDown(1, 0, 30, 45);
    emit field->MouseMove(1, 2, 150.5f, 30);
    emit field->MouseUp(2, 1, 0, 0);
    emit field->DropDownOpen();
    emit field->DropDownPicClick();
    emit field->CtlGotFocus();
    emit field->CtlLostFocus();
    emit field->DropDownClose(7);
    emit field->CtlClick();
    emit field->DblClick();
    emit field->Change();
    EXPECT_EQ(log.lines, (QStringList{
                             "MouseDown 金额_Name 1 0 30 45 1",
                             "MouseMove 金额_Name 1 2 150.5 30 1",
                             "MouseUp 金额_Name 2 1 0 0 1",
                             "DropDownOpen 金额_Name",
                             "DropDownPicClick 金额_Name",
                             "CtlGotFocus 金额_Name",
                             "CtlLostFocus 金额_Name",
                             "DropDownClose 金额_Name 7",
                             "CtlClick 金额_Name 1",
                             "DblClick 金额_Name",
                             "Change 金额_Name",
                         }));
}

// Click is not CtlClick: a field may emit both, and only the second is routed. The signals that
// DropField adds are not all routed either, as SelectedIndexChanged and TextChanged show.
TEST_F(RouterTest, OtherEventsNeverReachTheWindow)
{
    int code = 13, shift = 0, ascii = 65;
    emit field->Click();
    emit field->KeyDown(code, shift);
    emit field->KeyPress(ascii);
    emit field->KeyUp(code, shift);
    emit field->MouseEnter(1, 2);
    emit field->MouseLeave(1, 2);
    emit field->Resize();
    emit field->SelectedIndexChanged();
    emit field->TextChanged();
    emit field->PropertyChanged(QStringLiteral("Value"));
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('|').toStdString();
}

TEST_F(RouterTest, GenericNotificationsAreMatchedExactly)
{
    // The name differs from a routed one by case alone and is dropped without an error, just like
    // the unrouted Click.
    fieldItem->notify(QStringLiteral("mousedown"), {1, 0, 1.0, 1.0});
    fieldItem->notify(QStringLiteral("Click"));
    EXPECT_TRUE(log.lines.isEmpty());
    // Arguments are converted to the signal's types. The button keeps its low 16 bits, so 65537
    // (65536 + 1) arrives as 1.
    fieldItem->notify(QStringLiteral("MouseDown"), {65537, 2, 12.25, 3});
    // Text that holds a number is accepted for the ID, and Change below ignores arguments it has
    // no use for.
    fieldItem->notify(QStringLiteral("DropDownClose"), {QStringLiteral("42")});
    fieldItem->notify(QStringLiteral("Change"), {1, 2, 3});
    EXPECT_EQ(log.lines, (QStringList{"MouseDown 金额_Name 1 2 12.25 3 1", "DropDownClose 金额_Name 42",
                                      "Change 金额_Name"}));
}

TEST_F(RouterTest, CommandButtonClickArrivesAsCtlClick)
{
    // click() sends no mouse events, so it adds exactly one line and the mouse lines start at
    // index 1.
    button->click();
    // Positions arrive in twips, 15 to a pixel: (4, 6) becomes 60 and 90, and the move to (5, 6)
    // gives 75 and 90.
    tw::test::mouse(button, QEvent::MouseButtonPress, QPoint(4, 6));
    tw::test::mouse(button, QEvent::MouseMove, QPoint(5, 6));
    tw::test::mouse(button, QEvent::MouseButtonRelease, QPoint(5, 6), Qt::LeftButton, Qt::NoButton);
    // The lines below are read by index, so the test has to stop here if there are too few.
    ASSERT_GE(log.lines.size(), 4);
    EXPECT_EQ(log.lines[0], QStringLiteral("CtlClick 按钮1_Name 0"));
    EXPECT_EQ(log.lines[1], QStringLiteral("MouseDown 按钮1_Name 1 0 60 90 0"));
    EXPECT_EQ(log.lines[2], QStringLiteral("MouseMove 按钮1_Name 1 0 75 90 0"));
    EXPECT_EQ(log.lines[3], QStringLiteral("MouseUp 按钮1_Name 1 0 75 90 0"));
    // the release completes a click: once more CtlClick with isCtl false
    EXPECT_EQ(log.lines.mid(4), QStringList{"CtlClick 按钮1_Name 0"});
}

TEST_F(RouterTest, RealPointerEventsOfAFieldReachTheWindow)
{
    field->show();
    // The same conversion holds for a field: 10 * 15 = 150 and 2 * 15 = 30. The list is compared
    // whole, so showing the field must not log anything.
    tw::test::mouse(field, QEvent::MouseButtonPress, QPoint(10, 2));
    EXPECT_EQ(log.lines, QStringList{"MouseDown 金额_Name 1 0 150 30 1"});
}

TEST_F(RouterTest, ARemovedControlLeavesItsItemAndTheOthersGoOn)
{
    // The item outlives its control and its pointer turns null. Deleting a child also takes it out
    // of the window's list, so the window does not delete it a second time.
    delete field;
    field = nullptr;
    EXPECT_EQ(fieldItem->Ctrl(), nullptr);
    emit other->Change();
    EXPECT_EQ(log.lines, QStringList{"Change 日期_Name"});
    // Items are not looked up by object name: a new control with the old name gets an item of its
    // own, and the emptied one is not used again.
    auto *again = new DropField(&window);
    again->setObjectName(QStringLiteral("金额_Name"));
    ControlItem *newItem = items.Add(again, true);
    EXPECT_NE(newItem, fieldItem);
    emit again->CtlGotFocus();
    EXPECT_EQ(log.lines.last(), QStringLiteral("CtlGotFocus 金额_Name"));
}

} // namespace

#include "control_items_test.moc"
