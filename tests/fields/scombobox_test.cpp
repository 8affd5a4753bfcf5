/*
 * Drives a drop-down field in a host window with mouse, key and focus events, and checks its
 * events, list window, button and stored design. The usual path is: a button press, key or typed
 * text raises DropDownOpen, a host handler refills the items, the list window shows them, and a
 * pick writes Value and Text and ends with DropDownClose. The fixture supplies the field, a second
 * text field to move the focus to, and hosts that fill the list. Screen and cursor are replaced by
 * functions the tests supply, so placement and hover do not depend on the machine. Event
 * coordinates are in twips, 15 to a pixel.
 */
#include "fieldtesthelpers.h"

#include "fields/control_items.h"
#include "fields/dropdown_button.h"
#include "fields/dropdown_list.h"
#include "fields/field_color.h"
#include "fields/field_edit.h"
#include "fields/field_registry.h"
#include "fields/outside_press.h"
#include "fields/popup_placement.h"
#include "fields/scombobox.h"
#include "fields/stextbox.h"
#include "platform/paths.h"
#include "testsupport.h"

#include <QBuffer>
#include <QScrollBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace tw::fields;
using tw::test::HostWindow;
using tw::test::mouse;
using tw::test::pressKey;
using tw::test::pump;
using tw::test::typeText;

namespace {

// The field's events by name, in order, with the drop-down field's own.
class ComboLog : public tw::test::EventLog {
public:
    // Adds the drop-down events to the same names list that the base class fills, so the order
    // between common and drop-down events can be checked. The handlers write through this log, so
    // it has to live as long as the events a test raises. DropDownClose keeps its id in the name.
    explicit ComboLog(SComboBox *f) : EventLog(f)
    {
        QObject::connect(f, &SComboBox::SelectedIndexChanged, [this] { names << "SelectedIndexChanged"; });
        QObject::connect(f, &SComboBox::TextChanged, [this] { names << "TextChanged"; });
        QObject::connect(f, &SComboBox::DropDownPicClick, [this] { names << "DropDownPicClick"; });
        QObject::connect(f, &SComboBox::DropDownOpen, [this] { names << "DropDownOpen"; });
        QObject::connect(f, &SComboBox::DropDownClose, [this](int id) { names << QStringLiteral("DropDownClose(%1)").arg(id); });
        QObject::connect(f, &FieldControl::Resize, [this] { names << "Resize"; });
    }
    void clear() { names.clear(); }
};

// Encodes a 16 by 16 picture of one colour in memory. PNG loses nothing, so a test can compare a
// pixel of the decoded picture with the exact colour.
QByteArray pngBytes(const QColor &color)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Holds the field under test and a second field that takes the focus when a test leaves the first
// one. Both are in entry mode (Status 1) and belong to the window, which deletes them.
class ComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.move(0, 0);
        f = makeField(10);
        other = new STextBox(&window);
        other->setGeometry(10, 200, 160, 25);
        other->setStatus(1);
        other->show();
        other->Refresh();
        pump();
    }

    // Both sources are shared beyond one test, and the functions set by tests may refer to their
    // local variables, so they are removed after each test.
    void TearDown() override
    {
        setPopupScreenSource(nullptr);
        FieldControl::setCursorSource(nullptr);
    }

    // The size of 200 by 25 and the default item height of 18 are what the expected rectangles in
    // the tests are worked out from.
    SComboBox *makeField(int top)
    {
        auto *c = new SComboBox(&window);
        c->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 9));
        c->setGeometry(10, top, 200, 25);
        c->setStatus(1);
        c->show();
        c->Refresh();
        return c;
    }

    // A host that refills the list on opening, as the fill-in window does.
    void fillOnOpen(SComboBox *c, QList<DropDownItem> items)
    {
        // The items are captured by value because the caller's list is gone by the time the event
        // comes. Clear() comes first, or each opening would add the rows once more.
        QObject::connect(c, &SComboBox::DropDownOpen, c, [c, items] {
            c->Clear();
            for (const DropDownItem &i : items)
                c->AddItem(i.text, i.id, i.parentText);
        });
    }

    // The fill-in window's fixed-list host: the lines that hold the text.
    void filterFixedListOnOpen(SComboBox *c)
    {
        // Rebuilds the rows from ItemData each time the list opens. With AutoFilter on and a text
        // in the field, a line stays only if it contains that text, case included: "ap" keeps
        // "apple" and "apricot" and drops "banana". An empty text keeps every line.
        QObject::connect(c, &SComboBox::DropDownOpen, c, [c] {
            c->Clear();
            for (const QString &line : c->itemData().split(QStringLiteral("\r\n")))
                if (!c->autoFilter() || c->text().isEmpty() || line.contains(c->text()))
                    c->AddItem(line, 0, QString());
            c->ReSort();
        });
    }

    void enter(QWidget *w)
    {
        w->setFocus(Qt::MouseFocusReason);
        pump();
    }

    // Presses at (5, 5) of the button, which an enabled button reports as 5 * 15 = 75 twips each
    // way. The release goes to the button as well, even if the press has opened the list.
    void pressButton(SComboBox *c, Qt::MouseButton b = Qt::LeftButton)
    {
        mouse(c->button(), QEvent::MouseButtonPress, QPoint(5, 5), b, b);
        mouse(c->button(), QEvent::MouseButtonRelease, QPoint(5, 5), b, Qt::NoButton);
    }

    // Middle of a row in list window coordinates: 2 pixels of frame, 18 per row and 9 to the
    // middle, so row 1 gives y = 2 + 18 + 9 = 29. The row is counted from the first one shown, not
    // from the first item, and the sum holds for the default item height.
    QPoint rowPoint(int row) const { return QPoint(20, 2 + row * 18 + 9); }

    // Sends no release because the pick is made on the press, which also closes the list.
    void pressRow(SComboBox *c, int row, Qt::MouseButton b = Qt::LeftButton)
    {
        mouse(c->listWindow(), QEvent::MouseButtonPress, rowPoint(row), b, b);
    }

    // The field in screen coordinates, as the list window's geometry and the outside-press check
    // use them. QRect's bottom() is the last row inside, so a list directly below starts at
    // bottom() + 1.
    QRect fieldRect(SComboBox *c) const { return QRect(c->mapToGlobal(QPoint(0, 0)), c->size()); }

    tw::ui::ScopedResponder responder;
    HostWindow window;
    SComboBox *f = nullptr;
    STextBox *other = nullptr;
};

// ---- new field, persistence -------------------------------------------------

TEST_F(ComboTest, NewFieldStartsWithItsOwnValues)
{
    // Created without a parent, so the unique_ptr has to delete it.
    std::unique_ptr<FieldControl> created(createFieldControl(QStringLiteral("CorvaneTallisk.SComboBox")));
    auto *c = qobject_cast<SComboBox *>(created.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->status(), 0);
    // A new field has ListIndex 0 although its list is empty, so the index alone does not prove
    // that there is an item. Tests that want no selection set -1 themselves.
    EXPECT_EQ(c->listIndex(), 0);
    EXPECT_EQ(c->idClick(), QStringLiteral("-1"));
    EXPECT_EQ(c->itemData(), QStringLiteral("0"));
    EXPECT_EQ(c->listCount(), 0);
    EXPECT_TRUE(c->autoFilter());
    EXPECT_EQ(c->itemHeight(), 18);
    EXPECT_EQ(c->maxDropDownItems(), 8);
    EXPECT_EQ(c->alignVertical(), 2);
    EXPECT_FALSE(c->hasDropDownPic());
    EXPECT_EQ(c->buttonImageSource(), SComboBox::ButtonImage::Arrow);
    // Qt property names are case-sensitive, and property() returns an invalid QVariant for a name
    // it does not know.
    EXPECT_EQ(c->property("ItemData"), QVariant()) << "the property is itemData, stored as ItemData";
    EXPECT_EQ(c->property("itemData").toString(), QStringLiteral("0"));
}

TEST_F(ComboTest, StoredDesignRoundTripWithoutSideEffects)
{
    f->setDataStyle(1);
    f->setSortMode(1);
    f->setItemData(QStringLiteral("b\r\na"));
    f->setViewStyle(1);
    f->setTableName(QStringLiteral("客户"));
    f->setFieldName(QStringLiteral("名称"));
    f->setRootName(QStringLiteral("地区"));
    f->setGroup(QStringLiteral("g1"));
    f->setAutoFilter(false);
    f->setItemHeight(20);
    f->setMaxDropDownItems(5);
    f->setDropDownStyle(1);
    f->setMatch(true);
    f->setListField(3);
    f->setIdClick(QStringLiteral("42"));
    f->setValue(QStringLiteral("v"));
    f->setMaxLength(9);
    f->setBackColor(rgb(1, 2, 3));
    f->setDropDownPic(QPixmap::fromImage(QImage::fromData(pngBytes(Qt::red))));
    const PropertyBag bag = f->writeDesign();
    EXPECT_EQ(bag.read(QStringLiteral("ItemData")).toString(), QStringLiteral("b\r\na"));
    EXPECT_EQ(bag.read(QStringLiteral("BackColor")).value<quint32>(), rgb(1, 2, 3));

    SComboBox c(&window);
    // The log and the change list are connected before the design is read, so any event or
    // notification raised during reading would be caught.
    ComboLog log(&c);
    QStringList changed;
    QObject::connect(&c, &FieldControl::PropertyChanged, [&changed](const QString &n) { changed << n; });
    c.readDesign(bag);
    EXPECT_TRUE(changed.isEmpty()) << changed.join(' ').toStdString();
    EXPECT_TRUE(log.names.isEmpty()) << log.names.join(' ').toStdString();
    // In the source field, DataStyle 1 made setItemData load two items. Reading a design only
    // stores the text, so filling the list is left to a later call.
    EXPECT_EQ(c.listCount(), 0) << "reading ItemData does not fill the list";
    EXPECT_EQ(c.itemData(), QStringLiteral("b\r\na"));
    EXPECT_EQ(c.dataStyle(), 1);
    EXPECT_EQ(c.sortMode(), 1);
    EXPECT_EQ(c.viewStyle(), 1);
    EXPECT_EQ(c.tableName(), QStringLiteral("客户"));
    EXPECT_EQ(c.rootName(), QStringLiteral("地区"));
    EXPECT_FALSE(c.autoFilter());
    EXPECT_EQ(c.itemHeight(), 20);
    EXPECT_EQ(c.maxDropDownItems(), 5);
    EXPECT_EQ(c.idClick(), QStringLiteral("42"));
    EXPECT_EQ(c.value(), QStringLiteral("v"));
    EXPECT_EQ(c.text(), QStringLiteral("v"));
    EXPECT_EQ(c.maxLength(), 9);
    EXPECT_EQ(c.status(), 1);
    EXPECT_TRUE(c.hasDropDownPic());
    EXPECT_EQ(c.buttonImageSource(), SComboBox::ButtonImage::Custom);
    EXPECT_EQ(c.buttonBackColor(), rgb(1, 2, 3));
}

TEST_F(ComboTest, StoredDesignEdgeCases)
{
    PropertyBag bag;
    bag.write(QStringLiteral("Text"), QStringLiteral("shown"));
    // SelText is a key the field does not act on; the text read back must be the stored Text and
    // nothing of this.
    bag.write(QStringLiteral("SelText"), QStringLiteral("stray"));
    bag.write(QStringLiteral("DropDownPic"), pngBytes(Qt::blue)); // bytes, decoded in memory
    SComboBox c(&window);
    c.readDesign(bag);
    EXPECT_EQ(c.text(), QStringLiteral("shown")) << "SelText leaves no trace";
    EXPECT_EQ(c.backColor(), kWhite);
    // The button has a back colour of its own that reading a bag without BackColor leaves alone,
    // so field and button differ until the next layout pass.
    EXPECT_EQ(c.buttonBackColor(), 0xFFFFFEu) << "missing BackColor: the button's own default";
    EXPECT_EQ(c.buttonImageSource(), SComboBox::ButtonImage::Custom);
    c.resize(100, 25);
    c.Refresh();
    EXPECT_EQ(c.buttonBackColor(), kWhite) << "the next layout pass gives the button BackColor";

    SComboBox plain(&window);
    // The picture is set before reading to show that a bag without DropDownPic takes an existing
    // picture away.
    plain.setDropDownPicData(pngBytes(Qt::red));
    plain.readDesign(PropertyBag());
    EXPECT_FALSE(plain.hasDropDownPic());
    EXPECT_EQ(plain.buttonImageSource(), SComboBox::ButtonImage::Arrow) << "no picture: the arrow, no file read";
    EXPECT_EQ(plain.listIndex(), 0);
}

// ---- item list through the field ----------------------------------------------

TEST_F(ComboTest, FixedItemListReloadsOnEverySet)
{
    f->setItemData(QStringLiteral("b\r\na"));
    EXPECT_EQ(f->listCount(), 0) << "DataStyle 0 leaves the list alone";
    f->setDataStyle(1);
    // The same text as before is written again on purpose: it loads the list now that DataStyle is
    // 1, so the load does not depend on the text being different.
    f->setItemData(QStringLiteral("b\r\na"));
    EXPECT_EQ(f->List(0), QStringLiteral("b"));
    f->setSortMode(1);
    EXPECT_EQ(f->List(0), QStringLiteral("a"));
    f->AddItem(QStringLiteral("x"), 7);
    f->setSortMode(1);
    EXPECT_EQ(f->listCount(), 2) << "the same value reloads too";
    f->AddItem(QStringLiteral("Z"), 7);
    // ReSort() rebuilds the list in order: "Z" comes after "b", not before "a" as a plain
    // comparison of character codes would have it. The item's id of 7 does not survive and becomes
    // 0, the id of fixed-list items.
    f->ReSort();
    EXPECT_EQ(f->List(2), QStringLiteral("Z"));
    EXPECT_EQ(f->items().at(2).id, 0);
    f->setItemData(QString());
    EXPECT_EQ(f->listCount(), 3) << "an empty list text loads nothing";
    f->setDataStyle(0);
    // With DataStyle 0 the sort leaves the items as they are.
    f->ReSort();
    EXPECT_EQ(f->items().at(2).text, QStringLiteral("Z"));
}

TEST_F(ComboTest, ListIndexSelectsWritesValueAndRefusesBadIndexes)
{
    f->AddItem(QStringLiteral("A"), 1);
    f->AddItem(QStringLiteral("B"), 2);
    ComboLog log(f);
    EXPECT_TRUE(f->setListIndex(1));
    EXPECT_EQ(f->value(), QStringLiteral("B"));
    EXPECT_EQ(f->text(), QStringLiteral("B"));
    EXPECT_TRUE(log.plain().contains("TextChanged"));
    // The picking mark keeps the text change of a pick from opening the list again. It must be off
    // once the index is set, or later typing would not filter.
    EXPECT_FALSE(f->pickingMark()) << "a set from code does not block the filter afterwards";

    log.clear();
    // -1 is a valid index that means no selection. It leaves Value and Text alone and raises
    // nothing, unlike an index that names an item.
    EXPECT_TRUE(f->setListIndex(-1));
    EXPECT_EQ(f->listIndex(), -1);
    EXPECT_EQ(f->value(), QStringLiteral("B"));
    EXPECT_TRUE(log.names.isEmpty());

    // With two items the valid range is -1 to 1. A refused index returns false and leaves the
    // earlier index, here -1, in place.
    for (int bad : {2, 5, -2}) {
        EXPECT_FALSE(f->setListIndex(bad)) << bad;
        EXPECT_EQ(f->listIndex(), -1);
    }
    EXPECT_FALSE(f->RemoveItem(2));
    EXPECT_FALSE(f->RemoveItem(-1));
    EXPECT_EQ(f->listCount(), 2) << "no item is dropped";
    EXPECT_EQ(f->List(9), QString());
    EXPECT_FALSE(f->setList(9, QStringLiteral("x")));
    EXPECT_TRUE(f->setList(0, QStringLiteral("Aa")));
    EXPECT_EQ(f->List(0), QStringLiteral("Aa"));

    // a stale index after a refill names whatever stands there now
    f->setListIndex(1);
    f->Clear();
    // Clear() resets neither the index nor the value, so 1 stays although the list is empty. A
    // host that refills the list has to set the index anew if its rows have moved.
    EXPECT_EQ(f->listIndex(), 1);
    EXPECT_EQ(f->value(), QStringLiteral("B"));
    EXPECT_EQ(f->FindItem(0, QStringLiteral("B"), true), -1);
}

TEST_F(ComboTest, ValueRunsTheTextChangeHandlingOnceOrTwice)
{
    f->setValue(QStringLiteral("x"));
    ComboLog log(f);
    f->setValue(QStringLiteral("y"));
    // A write of Value raises TextChanged once in any case and once more if the shown text
    // changes: "x" to "y" gives 2, "y" to "y" gives 1.
    EXPECT_EQ(log.plain().count("TextChanged"), 2);
    log.clear();
    f->setValue(QStringLiteral("y"));
    EXPECT_EQ(log.plain().count("TextChanged"), 1);
    log.clear();
    f->setText(QStringLiteral("z"));
    EXPECT_EQ(log.plain(), QStringList{"TextChanged"});
    EXPECT_EQ(f->value(), QStringLiteral("y")) << "Text alone leaves Value";
}

// ---- opening, picking, closing -------------------------------------------------

TEST_F(ComboTest, OpenPickCloseSequence)
{
    // A fixed screen with plenty of room below the field makes the list open downwards on any
    // machine.
    setPopupScreenSource([](const QPoint &) { return QRect(0, 0, 1024, 768); });
    fillOnOpen(f, {{"Alpha", 11, {}}, {"Beta", 12, {}}, {"Gamma", 13, {}}});
    // Without this the new field's index of 0 would have a row highlighted at opening, and the
    // check for no highlighted row would fail.
    f->setListIndex(-1);
    ComboLog log(f);
    pressButton(f);
    // DropDownOpen comes before the MouseDown of the same press, so the host has filled the list
    // before it hears of the button.
    EXPECT_EQ(log.names.mid(0, 2), (QStringList{"DropDownOpen", "MouseDown(1,0,75,75)"}));
    ASSERT_TRUE(f->listShown());
    const QRect field = fieldRect(f);
    // Three rows of 18 and a 4 pixel frame give a height of 58, placed directly below the field
    // and as wide as it. forWard() is 0 for a list below and 1 for a list above.
    EXPECT_EQ(f->listWindow()->geometry(), QRect(field.left(), field.bottom() + 1, 200, 3 * 18 + 4));
    EXPECT_EQ(f->openFormHeight(), 58);
    EXPECT_EQ(f->forWard(), 0);
    EXPECT_EQ(f->listWindow()->rowTexts(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(f->listWindow()->highlightedRow(), -1);
    EXPECT_EQ(f->button()->look(), DropDownButton::Look::Pressed);
    EXPECT_TRUE(f->outsidePressWatcher()->active());

    log.clear();
    pressRow(f, 1);
    // Change comes first, then the two TextChanged of a Value write that alters the text, then
    // SelectedIndexChanged. DropDownClose comes last and carries the picked item's id, so a host
    // reading the field there finds value, text and index already set.
    EXPECT_EQ(log.plain(), (QStringList{"Change", "TextChanged", "TextChanged", "SelectedIndexChanged", "DropDownClose"}));
    EXPECT_EQ(log.names.last(), QStringLiteral("DropDownClose(12)"));
    EXPECT_FALSE(f->listShown());
    EXPECT_EQ(f->value(), QStringLiteral("Beta"));
    EXPECT_EQ(f->text(), QStringLiteral("Beta"));
    EXPECT_EQ(f->listIndex(), 1);
    EXPECT_EQ(f->idClick(), QStringLiteral("12"));
    EXPECT_FALSE(f->pickingMark());

    // the same row again, with the right button: no Change
    pressButton(f);
    log.clear();
    pressRow(f, 1, Qt::RightButton);
    // Value stays "Beta", so Change and one TextChanged fall away while the two closing events
    // still come. The right button picks like the left one.
    EXPECT_EQ(log.plain(), (QStringList{"TextChanged", "SelectedIndexChanged", "DropDownClose"}));
}

TEST_F(ComboTest, ListOpensAboveNearTheBottomAndMovesLeftNearTheRightEdge)
{
    fillOnOpen(f, {{"a", 1, {}}, {"b", 2, {}}});
    const QRect field = fieldRect(f);
    // the screen ends just below the field and 50 pixels short of its right
    setPopupScreenSource([field](const QPoint &) { return QRect(0, 0, field.right() + 1 - 50, field.bottom() + 40); });
    f->OpenCombo();
    EXPECT_EQ(f->forWard(), 1);
    // Two rows need 2 * 18 + 4 = 40 pixels, but the screen has only 39 rows of pixels left below
    // the field, so the list goes above. To the left it moves by the 50 pixels the screen is short
    // and a further 540 / 15 = 36.
    EXPECT_EQ(f->listWindow()->geometry(), QRect(field.left() - 36 - 50, field.top() - 40, 200, 40))
        << "bottom on the field's top; 540 twips from the right edge";
    // pressing above the field, over the list, does not close it
    EXPECT_FALSE(f->outsidePressWatcher()->press(QPoint(field.left() + 5, field.top() - 10)));
    // The area that counts as inside follows the side the list opened on: a press above the field
    // is on the list here, and a press below is outside. press() returns true when it closes the
    // list.
    EXPECT_TRUE(f->listShown());
    // pressing where the list would lie below it does
    EXPECT_TRUE(f->outsidePressWatcher()->press(QPoint(field.left() + 5, field.bottom() + 10)));
    EXPECT_FALSE(f->listShown());
}

TEST_F(ComboTest, EmptyListShowsNothingButStartsTheTimers)
{
    ComboLog log(f);
    f->OpenCombo();
    EXPECT_EQ(log.plain().first(), QStringLiteral("DropDownOpen"));
    // No host fills the list in this test, so opening ends without a window. Hover tracking and
    // the outside-press watcher run all the same, so they cannot be used as a sign that a list is
    // visible.
    EXPECT_FALSE(f->listShown());
    EXPECT_EQ(f->openFormHeight(), 0);
    EXPECT_TRUE(f->hoverRunning());
    EXPECT_TRUE(f->outsidePressWatcher()->active());
}

TEST_F(ComboTest, LongListScrollsToTheSelectionAndByArrowKeys)
{
    QList<DropDownItem> items;
    for (int i = 0; i < 20; ++i)
        items << DropDownItem{QStringLiteral("item %1").arg(i), i + 100, {}};
    fillOnOpen(f, items);
    // Twenty-one placeholder items make 15 a valid index before the list opens. The host then
    // replaces them, and the index, which a refill does not reset, selects "item 15" of the new
    // rows.
    f->AddItem(QString());
    for (int i = 0; i < 20; ++i)
        f->AddItem(QStringLiteral("x"));
    f->setListIndex(15);
    enter(f->editor());
    f->OpenCombo();
    // Of 20 items 8 are shown, so the last scroll position is 20 - 8 = 12. Item 15 cannot stand at
    // the top and appears in row 15 - 12 = 3.
    EXPECT_EQ(f->scrollPosition(), 12);
    EXPECT_TRUE(f->listWindow()->scrollBar()->isVisible());
    EXPECT_EQ(f->listWindow()->highlightedRow(), 3);
    EXPECT_EQ(f->listWindow()->rowTexts().first(), QStringLiteral("item 12"));
    EXPECT_EQ(f->listWindow()->toolTip(), QStringLiteral("item 15"));

    // the pointer over the list gives the focus holder the keys
    ComboLog log(f);
    mouse(f->listWindow(), QEvent::MouseMove, rowPoint(2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(QApplication::focusWidget(), f->focusHolder());
    EXPECT_EQ(f->listWindow()->highlightedRow(), 2);
    EXPECT_FALSE(log.plain().contains("CtlLostFocus")) << "the focus stays in the field";
    pressKey(f->focusHolder(), Qt::Key_Up);
    // After the pointer has chosen a row, the arrow keys scroll the list under it by one line: 12
    // goes to 11, and row 2 stays highlighted with another item in it.
    EXPECT_EQ(f->scrollPosition(), 11);
    EXPECT_EQ(f->listWindow()->rowTexts().first(), QStringLiteral("item 11"));
    EXPECT_EQ(f->listWindow()->highlightedRow(), 2) << "the hover row stays highlighted";
    EXPECT_TRUE(log.names.contains("KeyDown(38)"));
    pressKey(f->focusHolder(), Qt::Key_Down);
    pressKey(f->focusHolder(), Qt::Key_Down);
    EXPECT_EQ(f->scrollPosition(), 12) << "not beyond the end";

    // a press picks the item under the pointer, scroll position included
    log.clear();
    pressRow(f, 0);
    EXPECT_EQ(f->value(), QStringLiteral("item 12"));
    // Row 0 at scroll position 12 is item 12, whose id is 12 + 100.
    EXPECT_EQ(log.names.last(), QStringLiteral("DropDownClose(112)"));

    // moving over the editor gives it the focus back
    mouse(f->editor()->viewport(), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(QApplication::focusWidget(), f->editor());
}

TEST_F(ComboTest, ArrowKeysOnAShortListDoNothing)
{
    fillOnOpen(f, {{"a", 1, {}}, {"b", 2, {}}});
    enter(f->editor());
    f->OpenCombo();
    mouse(f->listWindow(), QEvent::MouseMove, rowPoint(0), Qt::NoButton, Qt::NoButton);
    // The log starts after the pointer move, so it holds what the keys cause. With everything in
    // view an arrow key has nothing to scroll, and not even KeyDown is raised.
    ComboLog log(f);
    pressKey(f->focusHolder(), Qt::Key_Down);
    EXPECT_TRUE(log.names.isEmpty()) << log.names.join(' ').toStdString();
    EXPECT_EQ(f->scrollPosition(), 0);
    // Tab still leaves the field
    pressKey(f->focusHolder(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other->editor());
    EXPECT_TRUE(log.plain().contains("CtlLostFocus"));
}

TEST_F(ComboTest, TheListByKeyboardOpensMovesPicksAndCloses)
{
    setPopupScreenSource([](const QPoint &) { return QRect(0, 0, 1024, 768); });
    QList<DropDownItem> items;
    for (int i = 0; i < 10; ++i)
        items << DropDownItem{QStringLiteral("item %1").arg(i), i + 100, {}};
    fillOnOpen(f, items);
    // Four rows shown out of ten items make the highlight reach both ends of the visible rows
    // within a few keys.
    f->setMaxDropDownItems(4);
    f->setListIndex(-1);
    enter(f->editor());
    QWidget *ed = f->editor();
    ComboLog log(f);

    // Down alone opens nothing; F4 and Alt+Down do, and close again.
    pressKey(ed, Qt::Key_Down);
    EXPECT_FALSE(f->listShown());
    pressKey(ed, Qt::Key_F4);
    ASSERT_TRUE(f->listShown());
    EXPECT_TRUE(log.plain().contains("DropDownOpen"));
    pressKey(ed, Qt::Key_F4);
    EXPECT_FALSE(f->listShown());
    pressKey(ed, Qt::Key_Down, {}, Qt::AltModifier);
    ASSERT_TRUE(f->listShown());
    // Opening by keyboard puts the highlight on the first row even with no selection, so Enter or
    // an arrow key has a row to start from. Opening with the button leaves it at -1.
    EXPECT_EQ(f->listWindow()->highlightedRow(), 0);

    // Up and Down move the highlight, scrolling at the ends of the rows shown.
    for (int i = 0; i < 5; ++i)
        pressKey(ed, Qt::Key_Down);
    // Five steps from item 0 reach item 5, which is the last visible row 3 when the scroll
    // position is 2.
    EXPECT_EQ(f->scrollPosition(), 2);
    EXPECT_EQ(f->listWindow()->highlightedRow(), 3);
    EXPECT_EQ(f->listWindow()->rowTexts().at(3), QStringLiteral("item 5"));
    for (int i = 0; i < 4; ++i)
        pressKey(ed, Qt::Key_Up);
    // From item 5, three steps up bring the highlight to row 0 and the fourth scrolls from 2 to 1,
    // so item 1 is highlighted.
    EXPECT_EQ(f->scrollPosition(), 1);
    EXPECT_EQ(f->listWindow()->highlightedRow(), 0);
    EXPECT_EQ(f->text(), QString()) << "moving picks nothing";

    // Escape closes without a pick; Enter picks as a press on the row does.
    log.clear();
    pressKey(ed, Qt::Key_Escape);
    EXPECT_FALSE(f->listShown());
    // Closing with Escape has to stop the outside-press watcher too.
    EXPECT_FALSE(f->outsidePressWatcher()->active());
    EXPECT_EQ(f->value(), QString());
    pressKey(ed, Qt::Key_F4);
    pressKey(ed, Qt::Key_Down);
    // The row text is read before Enter because the pick closes the list. It also tells the
    // expected results: the number after the five characters of "item " is the index, and 100 more
    // is the id.
    const QString highlighted = f->listWindow()->rowTexts().at(f->listWindow()->highlightedRow());
    log.clear();
    pressKey(ed, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(f->listShown());
    EXPECT_EQ(f->value(), highlighted);
    EXPECT_EQ(f->text(), highlighted);
    EXPECT_EQ(f->listIndex(), highlighted.mid(5).toInt());
    EXPECT_TRUE(log.names.contains(QStringLiteral("DropDownClose(%1)").arg(100 + highlighted.mid(5).toInt())))
        << log.names.join(' ').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), ed) << "the keyboard stays in the field";

    // A read-only field opens nothing.
    f->setReadOnly(true);
    pressKey(ed, Qt::Key_F4);
    EXPECT_FALSE(f->listShown());
}

TEST_F(ComboTest, TreeGroupsByParentAndPicksLeaves)
{
    // ViewStyle 1 shows the items as a tree with one top node for each different parent text.
    f->setViewStyle(1);
    fillOnOpen(f, {{"A", 1, "x"}, {"B", 2, "y"}, {"C", 25, "x"}});
    f->setListIndex(-1);
    f->OpenCombo();
    QTreeWidget *tree = f->listWindow()->tree();
    ASSERT_TRUE(tree->isVisible());
    // The groups stand in the order in which their parents first appear. "C" joins "x" although
    // "y" came in between.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("x"));
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("C"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("y"));
    // The tree window has the height of 8 rows, 8 * 18 + 4 = 148, and does not shrink to its few
    // items as the flat list does.
    EXPECT_EQ(f->listWindow()->height(), 8 * 18 + 4);

    // Clicks the middle of a node in the coordinates of the tree's viewport. The node must be
    // visible to have a rectangle there, so a group has to be clicked open before one of its
    // leaves.
    auto click = [tree](QTreeWidgetItem *node) {
        const QPoint p = tree->visualItemRect(node).center();
        mouse(tree->viewport(), QEvent::MouseButtonPress, p);
        mouse(tree->viewport(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    };
    ComboLog log(f);
    click(tree->topLevelItem(0));
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(log.names.isEmpty()) << "a group only expands";
    click(tree->topLevelItem(0)->child(1));
    EXPECT_EQ(log.plain(), (QStringList{"Change", "TextChanged", "TextChanged", "SelectedIndexChanged", "DropDownClose"}));
    EXPECT_EQ(log.names.last(), QStringLiteral("DropDownClose(25)"));
    EXPECT_EQ(f->idClick(), QStringLiteral("25"));
    EXPECT_EQ(f->value(), QStringLiteral("C"));
    // A host that needs to know which leaf was taken has to use IdClick or the id in
    // DropDownClose, because ListIndex does not tell.
    EXPECT_EQ(f->listIndex(), -1) << "a tree pick leaves ListIndex";
    EXPECT_FALSE(f->listShown());
}

TEST_F(ComboTest, TreeOfAFixedListWithSharedIds)
{
    f->setViewStyle(1);
    f->setDataStyle(1);
    f->setItemData(QStringLiteral("one\r\ntwo\r\nthree"));
    f->OpenCombo();
    QTreeWidget *tree = f->listWindow()->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // Items of a fixed list share the id 0 and have no parent, so they come under a single top
    // node. Leaves told apart by id would collapse into one.
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 3) << "every item keeps its own leaf";
    EXPECT_EQ(tree->topLevelItem(0)->child(2)->text(0), QStringLiteral("three"));
}

// ---- typing under AutoFilter ----------------------------------------------------

TEST_F(ComboTest, TypingFiltersAFixedList)
{
    f->setDataStyle(1);
    f->setItemData(QStringLiteral("apple\r\nbanana\r\napricot"));
    filterFixedListOnOpen(f);
    enter(f->editor());
    ComboLog log(f);
    typeText(f->editor(), QStringLiteral("a"));
    // The list opens between KeyPress and TextChanged, and the host's filter already sees the new
    // character through text(). All three lines contain an "a", so none is dropped yet.
    EXPECT_EQ(log.plain(), (QStringList{"KeyDown", "KeyPress", "DropDownOpen", "TextChanged", "KeyUp"}));
    EXPECT_TRUE(f->listShown());
    EXPECT_EQ(f->listWindow()->rowTexts(), (QStringList{"apple", "banana", "apricot"}));
    typeText(f->editor(), QStringLiteral("p"));
    EXPECT_EQ(f->listWindow()->rowTexts(), (QStringList{"apple", "apricot"}));
    EXPECT_EQ(QApplication::focusWidget(), f->editor()) << "typing keeps the focus in the editor";

    // erasing: the list is open, so the empty text opens it again
    log.clear();
    pressKey(f->editor(), Qt::Key_Backspace);
    pressKey(f->editor(), Qt::Key_Backspace);
    // One opening for each key: first with "a" left, then with nothing left. The second comes only
    // because the list is still open, as the last part of this test shows.
    EXPECT_EQ(log.plain().count("DropDownOpen"), 2);
    EXPECT_EQ(f->listWindow()->rowTexts().size(), 3);

    // a pick does not reopen it
    log.clear();
    pressRow(f, 1);
    EXPECT_FALSE(log.plain().contains("DropDownOpen"));
    EXPECT_EQ(f->text(), QStringLiteral("banana"));
    EXPECT_FALSE(f->listShown());

    // with the list closed, erasing everything does not open it
    f->editor()->setFocus();
    pump();
    f->editor()->selectAll();
    log.clear();
    pressKey(f->editor(), Qt::Key_Backspace);
    EXPECT_EQ(f->text(), QString());
    EXPECT_FALSE(log.plain().contains("DropDownOpen"));
}

TEST_F(ComboTest, NoFilteringWithAButtonPictureOnALinkedTable)
{
    f->setDropDownPicData(pngBytes(Qt::green));
    ComboLog log(f);
    enter(f->editor());
    typeText(f->editor(), QStringLiteral("ab"));
    EXPECT_FALSE(log.plain().contains("DropDownOpen"));
    // The three typings separate the conditions: a picture with DataStyle 0 does not filter, a
    // fixed list with AutoFilter off does not either, and a fixed list with AutoFilter on does.
    f->setAutoFilter(false);
    f->setDataStyle(1);
    typeText(f->editor(), QStringLiteral("c"));
    EXPECT_FALSE(log.plain().contains("DropDownOpen"));
    f->setAutoFilter(true);
    typeText(f->editor(), QStringLiteral("d"));
    EXPECT_TRUE(log.plain().contains("DropDownOpen")) << "a fixed list filters even with a picture";
}

TEST_F(ComboTest, KeyPressMayDropOrReplaceTheCharacter)
{
    // The handler receives the character code by reference: 0 drops the character and another code
    // replaces it. "xab" loses the "x", turns "a" into "A" and lets "b" through.
    QObject::connect(f, &FieldControl::KeyPress, f, [](int &ascii) {
        if (ascii == 'x')
            ascii = 0;
        else if (ascii == 'a')
            ascii = 'A';
    });
    f->setAutoFilter(false);
    enter(f->editor());
    typeText(f->editor(), QStringLiteral("xab"));
    EXPECT_EQ(f->text(), QStringLiteral("Ab"));
}

TEST_F(ComboTest, MaxLengthLimitsTyping)
{
    f->setAutoFilter(false);
    f->setMaxLength(3);
    enter(f->editor());
    typeText(f->editor(), QStringLiteral("abcd"));
    EXPECT_EQ(f->text(), QStringLiteral("abc"));
}

// ---- focus -------------------------------------------------------------------------

TEST_F(ComboTest, EnteringAndLeavingRaiseTheirEventsInOrder)
{
    f->setFocusColor(rgb(255, 255, 0));
    // With AutoFilter on, a text in the field would open the list on leaving and add DropDownOpen
    // to the events compared below.
    f->setAutoFilter(false);
    f->setValue(QStringLiteral("old"));
    ComboLog log(f);
    QColor backAtGotFocus;
    // The colour has to be noted inside the handler, because by the time enter() returns the focus
    // colour is already in place.
    QObject::connect(f, &FieldControl::CtlGotFocus, f,
                     [&] { backAtGotFocus = f->editor()->palette().color(QPalette::Base); });
    enter(f->editor());
    EXPECT_EQ(log.withoutHover(), (QStringList{"MouseMove(1,0,1,1)", "MouseDown(1,0,1,1)", "CtlGotFocus"}));
    EXPECT_EQ(backAtGotFocus, QColor(Qt::white)) << "the focus colour comes after CtlGotFocus";
    EXPECT_EQ(f->editor()->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_TRUE(f->focusedFlag());

    typeText(f->editor(), QStringLiteral("!"));
    log.clear();
    enter(other->editor());
    // Typing alone does not write Value; leaving does. The edit from "old" to "old!" therefore
    // brings Change and an extra TextChanged, while the second visit, without an edit, ends with
    // one TextChanged and CtlLostFocus.
    EXPECT_EQ(log.plainWithoutHover(), (QStringList{"TextChanged", "Change", "TextChanged", "CtlLostFocus"}));
    EXPECT_EQ(f->value(), QStringLiteral("old!"));
    EXPECT_FALSE(f->focusedFlag());
    EXPECT_EQ(f->editor()->palette().color(QPalette::Base), QColor(Qt::white));

    enter(f->editor());
    log.clear();
    enter(other->editor());
    EXPECT_EQ(log.plainWithoutHover(), (QStringList{"TextChanged", "CtlLostFocus"}));
}

TEST_F(ComboTest, LeavingWithAFilteringTextOpensTheListFirst)
{
    f->setDataStyle(1);
    f->setItemData(QStringLiteral("abc\r\nxyz"));
    filterFixedListOnOpen(f);
    enter(f->editor());
    // "b" matches "abc", and the text stays uncommitted. Leaving runs the filter once more before
    // Value is written, which puts DropDownOpen ahead of Change.
    typeText(f->editor(), QStringLiteral("b"));
    ComboLog log(f);
    enter(other->editor());
    EXPECT_EQ(log.plain(), (QStringList{"DropDownOpen", "TextChanged", "Change", "TextChanged", "CtlLostFocus"}));
    EXPECT_TRUE(f->listShown()) << "the list opens as the focus leaves; an outside press closes it";
}

TEST_F(ComboTest, ListOnlyStyleOpensOnAClick)
{
    fillOnOpen(f, {{"a", 1, {}}});
    // With DropDownStyle 1 the text cannot be typed, so a click anywhere on the editor has to open
    // the list as the button does.
    f->setDropDownStyle(1);
    enter(f->editor());
    EXPECT_EQ(f->editor()->cursorWidth(), 0) << "no caret";
    ComboLog log(f);
    mouse(f->editor()->viewport(), QEvent::MouseButtonPress, QPoint(5, 5));
    mouse(f->editor()->viewport(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(log.plain().contains("DropDownOpen"));
    EXPECT_TRUE(f->listShown());

    // a read-only list-only field does not open: its value cannot change
    f->listWindow()->hide();
    f->setReadOnly(true);
    log.clear();
    mouse(f->editor()->viewport(), QEvent::MouseButtonPress, QPoint(5, 5));
    mouse(f->editor()->viewport(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(log.plain().contains("DropDownOpen"));
}

// ---- read-only, disabled, layout mode, button picture ----------------------------------

TEST_F(ComboTest, ReadOnlyFieldRaisesNoVisitAndItsButtonOpensNothing)
{
    fillOnOpen(f, {{"a", 1, {}}});
    f->setReadOnly(true);
    ComboLog log(f);
    enter(f->editor());
    // Neither entering nor leaving a read-only field is reported to the host, and the focus colour
    // is not shown, even though the editor does get the focus.
    EXPECT_TRUE(log.names.isEmpty()) << log.names.join(' ').toStdString();
    EXPECT_EQ(f->editor()->palette().color(QPalette::Base), QColor(Qt::white));
    pressButton(f);
    EXPECT_EQ(log.plain(), (QStringList{"MouseDown", "MouseUp"}));
    EXPECT_FALSE(f->listShown());
    enter(other->editor());
    EXPECT_FALSE(log.plain().contains("CtlLostFocus"));
}

TEST_F(ComboTest, ButtonPictureRaisesDropDownPicClickInEveryMode)
{
    // the login's account-set box: read-only, with a browse picture
    f->setReadOnly(true);
    ASSERT_TRUE(f->setDropDownPicData(pngBytes(Qt::darkYellow)));
    ComboLog log(f);
    pressButton(f);
    // With a picture on the button, DropDownPicClick takes the place of MouseDown and no list
    // opens. Read-only does not block it, so the host can offer its own way to choose a value.
    EXPECT_EQ(log.plain(), (QStringList{"DropDownPicClick", "MouseUp"}));
    EXPECT_FALSE(f->listShown());
    // No list is open that would keep the button pressed, so it is at rest again straight after
    // the click.
    EXPECT_EQ(f->button()->look(), DropDownButton::Look::Rest);

    f->setStatus(0);
    f->Refresh();
    log.clear();
    pressButton(f);
    EXPECT_EQ(log.plain().first(), QStringLiteral("DropDownPicClick"));

    // moving over the button in entry mode shows the hand and raises nothing
    f->setStatus(1);
    log.clear();
    mouse(f->button(), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(log.names.isEmpty());
    EXPECT_EQ(f->cursor().hotSpot(), QPoint(kHandHotX, kHandHotY));
}

TEST_F(ComboTest, DisabledFieldCannotBeBrowsedOnceRefreshed)
{
    f->setDropDownPicData(pngBytes(Qt::darkYellow));
    f->setFieldEnabled(false);
    ComboLog log(f);
    pressButton(f);
    EXPECT_EQ(log.plain().first(), QStringLiteral("DropDownPicClick")) << "setting Enabled alone repaints nothing";

    // This call carries the disabled state to the button and the rings; until then the button
    // still takes clicks.
    f->Refresh();
    EXPECT_FALSE(f->button()->isEnabled());
    EXPECT_EQ(f->innerRing(), toQColor(kRingDisabled));
    EXPECT_FALSE(f->outerRing().has_value());
    log.clear();
    pressButton(f);
    EXPECT_FALSE(log.plain().contains("DropDownPicClick"));
    ASSERT_FALSE(log.names.isEmpty());
    // the press reaches the field with the field's own coordinates
    const int x = (f->button()->x() + 5) * 15;
    const int y = (f->button()->y() + 5) * 15;
    // Qt hands a mouse event of a disabled child to its parent with the position mapped. The
    // button stands at (178, 2), so pixel (5, 5) of it arrives as (183, 7), which is 2745 and 105
    // twips.
    EXPECT_EQ(log.names.first(), QStringLiteral("MouseDown(1,0,%1,%2)").arg(x).arg(y));

    f->setFieldEnabled(true);
    f->Refresh();
    EXPECT_TRUE(f->button()->isEnabled());
}

TEST_F(ComboTest, ButtonPictureFromBytesAndNone)
{
    // Empty or undecodable bytes are refused with false, and the button keeps its arrow. That
    // differs from setDropDownPic with an empty pixmap below, which goes looking for the icon
    // file.
    EXPECT_FALSE(f->setDropDownPicData(QByteArray()));
    EXPECT_FALSE(f->setDropDownPicData(QByteArray("not a picture")));
    EXPECT_FALSE(f->hasDropDownPic());
    EXPECT_EQ(f->buttonImageSource(), SComboBox::ButtonImage::Arrow);

    // The directory listing is compared before and after to show that the bytes are decoded in
    // memory.
    const QStringList before = QDir::current().entryList(QDir::Files);
    ASSERT_TRUE(f->setDropDownPicData(pngBytes(Qt::red)));
    EXPECT_EQ(QDir::current().entryList(QDir::Files), before) << "no scratch file";
    EXPECT_EQ(f->buttonImageSource(), SComboBox::ButtonImage::Custom);
    EXPECT_EQ(f->button()->image().toImage().pixelColor(8, 8), QColor(Qt::red));

    // none: the icon file beside the program, not the arrow
    struct ProgramDir {
        // Sets the program directory for one block and resets it in the destructor, so that the
        // change does not reach later checks even if an ASSERT leaves the test early.
        explicit ProgramDir(const QString &dir) { tw::paths::setProgramDir(dir); }
        ~ProgramDir() { tw::paths::setProgramDir(QString()); }
    };
    {
        ProgramDir program(tw::test::programDir());
        // Without this file the button would fall back to the arrow, so its presence is a
        // condition of the check that follows.
        ASSERT_TRUE(QFile::exists(tw::paths::binFile(QStringLiteral("DropDown.Ico"))));
        f->setDropDownPic(QPixmap());
        EXPECT_FALSE(f->hasDropDownPic());
        EXPECT_EQ(f->buttonImageSource(), SComboBox::ButtonImage::IconFile);
    }
    // without the file the arrow stands in and the field works on
    {
        tw::test::Scratch scratch;
        ProgramDir program(scratch.path(QString()));
        f->setDropDownPic(QPixmap());
    }
    // The icon file is looked up when the picture is set, inside the block above. The result
    // therefore still holds here, where the program directory has been reset.
    EXPECT_EQ(f->buttonImageSource(), SComboBox::ButtonImage::Arrow);
    fillOnOpen(f, {{"a", 1, {}}});
    pressButton(f);
    EXPECT_TRUE(f->listShown());
}

TEST_F(ComboTest, LayoutModeOnlyRaisesMouseEvents)
{
    fillOnOpen(f, {{"a", 1, {}}});
    f->setStatus(0);
    f->Refresh();
    // With the editor hidden, the pointer is over the field itself, so the test sends its mouse
    // move there.
    EXPECT_FALSE(f->editor()->isVisible());
    ComboLog log(f);
    mouse(f, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(log.plain(), QStringList{"MouseMove"});
    EXPECT_FALSE(f->hoverRunning());
    log.clear();
    pressButton(f);
    EXPECT_EQ(log.plain(), (QStringList{"MouseDown", "MouseUp"}));
    EXPECT_FALSE(f->listShown());
}

TEST_F(ComboTest, LayoutPassPlacesEditorAndButton)
{
    ComboLog log(f);
    // A height of 3 is below the smallest size that gets a layout pass, yet Resize is still
    // raised. The next resize brings the pass whose rectangles are checked.
    f->resize(200, 3);
    EXPECT_EQ(log.plain(), QStringList{"Resize"});
    f->resize(200, 25);
    // The button is 20 wide inside a 2 pixel border: x = 200 - 20 - 2 = 178, height 25 - 4 = 21.
    // The editor takes the remaining 176. Without a border the button moves to 180 and has the
    // full height.
    EXPECT_EQ(f->button()->geometry(), QRect(200 - 20 - 2, 2, 20, 21));
    EXPECT_EQ(f->editor()->geometry(), QRect(2, 2, 200 - 20 - 4, 21));
    f->setBorderStyle(0);
    f->Refresh();
    EXPECT_EQ(f->button()->geometry(), QRect(180, 0, 20, 25));
    EXPECT_FALSE(f->innerRing().has_value());
}

// ---- hover and closing ----------------------------------------------------------------

TEST_F(ComboTest, HoverEntersEveryTickAndLeavesOnlyWithTheListClosed)
{
    fillOnOpen(f, {{"a", 1, {}}, {"b", 2, {}}});
    const QRect field = fieldRect(f);
    QPoint cursor = field.center();
    FieldControl::setCursorSource([&cursor] { return cursor; });
    ComboLog log(f);
    mouse(f, QEvent::MouseMove, QPoint(50, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(f->hoverRunning());
    EXPECT_EQ(f->button()->look(), DropDownButton::Look::Hover);
    f->hoverTick();
    f->hoverTick();
    // MouseEnter is raised on each tick while the pointer is inside, not just on the first, so two
    // ticks give two. A host must not treat it as a single arrival.
    EXPECT_EQ(log.plain().count("MouseEnter"), 2);
    EXPECT_EQ(f->outerRing(), toQColor(kRingHover));

    pressButton(f);
    ASSERT_TRUE(f->listShown());
    // The pointer is now outside both field and list, but the hover goes on while the list is
    // open. MouseLeave waits until the list has closed.
    cursor = QPoint(field.right() + 300, field.bottom() + 300);
    log.clear();
    f->hoverTick();
    EXPECT_TRUE(log.names.isEmpty()) << "no MouseLeave while the list is open";
    EXPECT_TRUE(f->hoverRunning());

    // a press outside closes the list: the button rests, then MouseLeave
    DropDownButton::Look lookAtLeave = DropDownButton::Look::Pressed;
    QObject::connect(f, &FieldControl::MouseLeave, f, [&](int, int) { lookAtLeave = f->button()->look(); });
    // The look is noted inside the MouseLeave handler and starts as Pressed, so the check for Rest
    // fails if the event never comes or comes before the button is redrawn.
    EXPECT_TRUE(f->outsidePressWatcher()->press(cursor));
    EXPECT_FALSE(f->listShown());
    EXPECT_EQ(log.plain(), QStringList{"MouseLeave"});
    EXPECT_EQ(lookAtLeave, DropDownButton::Look::Rest);
    EXPECT_FALSE(f->hoverRunning());
    EXPECT_EQ(f->outerRing(), toQColor(kRingRest));
}

TEST_F(ComboTest, PressesOnTheFieldOrTheListKeepItOpen)
{
    fillOnOpen(f, {{"a", 1, {}}, {"b", 2, {}}});
    f->OpenCombo();
    const QRect field = fieldRect(f);
    const QRect list = f->listWindow()->geometry();
    EXPECT_FALSE(f->outsidePressWatcher()->press(field.center()));
    EXPECT_FALSE(f->outsidePressWatcher()->press(list.center()));
    EXPECT_TRUE(f->listShown());
    // a real press elsewhere in the window goes through the application filter
    mouse(other, QEvent::MouseButtonPress, QPoint(5, 5));
    // The earlier checks call press() directly; this one sends a mouse event to another widget and
    // so proves that the watcher sees presses outside the field.
    EXPECT_FALSE(f->listShown());
}

// ---- hosts ------------------------------------------------------------------------------

TEST_F(ComboTest, RouterReceivesTheDropDownEvents)
{
    ControlItems items;
    // The collection passes the field's events on together with the item they belong to, so one
    // handler can serve many fields. Ctrl() leads back to the field and is cast to reach its list
    // methods.
    ControlItem *item = items.Add(f, true);
    QStringList got;
    QObject::connect(&items, &ControlItems::DropDownOpen, [&](ControlItem *i) {
        got << "DropDownOpen";
        auto *c = qobject_cast<SComboBox *>(i->Ctrl());
        c->Clear();
        c->AddItem(QStringLiteral("row"), 77);
    });
    QObject::connect(&items, &ControlItems::DropDownClose, [&](ControlItem *, int id) { got << QStringLiteral("DropDownClose(%1)").arg(id); });
    QObject::connect(&items, &ControlItems::DropDownPicClick, [&](ControlItem *) { got << "DropDownPicClick"; });
    QObject::connect(&items, &ControlItems::Change, [&](ControlItem *) { got << "Change"; });
    ASSERT_EQ(item->Ctrl(), f);
    f->setListIndex(-1);
    pressButton(f);
    pressRow(f, 0);
    f->setDropDownPicData(pngBytes(Qt::black));
    pressButton(f);
    // The picture set after the first pick turns the second button press into DropDownPicClick, so
    // no second DropDownOpen appears.
    EXPECT_EQ(got, (QStringList{"DropDownOpen", "Change", "DropDownClose(77)", "DropDownPicClick"}));
}

TEST_F(ComboTest, LoginUserBox)
{
    QStringList texts;
    QObject::connect(f, &SComboBox::TextChanged, f, [&] { texts << f->text(); });
    f->Clear();
    for (const char *name : {"系统管理员", "出纳"})
        f->AddItem(QString::fromUtf8(name));
    ASSERT_EQ(f->listCount(), 2);
    // ListIndex is already 0 in a new field. Writing 0 again still shows the first item, so a host
    // can select it without going through -1.
    f->setListIndex(0);
    EXPECT_EQ(f->text(), QStringLiteral("系统管理员"));
    EXPECT_EQ(texts.last(), QStringLiteral("系统管理员"));
    f->OpenCombo();
    pressRow(f, 1);
    EXPECT_EQ(f->text(), QStringLiteral("出纳"));
    // Items added without an id get 0, so here a pick has to be told by its text or index and not
    // by the id.
    EXPECT_EQ(f->items().at(1).id, 0);
}

} // namespace

// A drop-down field in layout mode builds its editor only when it is needed:
// what was set on the field before must reach the editor when it is built,
// as it reaches an editor that was there from the start.
TEST(LateComboEditor, TakesWhatWasSetBeforeItWasBuilt)
{
    tw::ui::ScopedResponder responder;
    HostWindow window;
    // The settings differ from those of a new field, and the text is too long for the box, so that
    // a setting not handed on shows as a difference in font, tool tip, colours or state.
    const auto setUp = [](SComboBox *f, int top) {
        f->setGeometry(10, top, 200, 25);
        f->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 14));
        f->setAlignHorizontal(2);
        f->setReadOnly(true);
        f->setFieldEnabled(false);
        f->setBackColor(0x00FFFF);
        f->setForeColor(0x0000FF);
        f->setValue(QStringLiteral("a text longer than the box shows"));
    };
    auto *early = new SComboBox(&window);
    // Asking for the editor is enough to build it, so this field has one before any setting is
    // written.
    early->editor();
    setUp(early, 10);
    auto *late = new SComboBox(&window);
    setUp(late, 60);
    // Has to be checked before late->editor() is called, because that call would build the editor.
    // The text can be read without one, so the field keeps it itself.
    EXPECT_FALSE(late->hasEditor()) << "a field in layout mode has no editor yet";
    EXPECT_EQ(late->text(), early->text());
    for (SComboBox *f : {early, late}) {
        f->setStatus(1);
        f->show();
        f->Refresh();
    }
    pump();
    ASSERT_TRUE(late->hasEditor()) << "entry mode builds it";
    FieldTextEdit *e = early->editor();
    FieldTextEdit *l = late->editor();
    EXPECT_EQ(l->toPlainText(), e->toPlainText());
    EXPECT_EQ(l->toolTip(), e->toolTip());
    EXPECT_EQ(l->font(), e->font()) << "the field's font, fitted to the box";
    EXPECT_EQ(l->alignment(), e->alignment());
    EXPECT_TRUE(l->isReadOnly());
    EXPECT_FALSE(l->isEnabled());
    EXPECT_EQ(l->palette().color(QPalette::Base), e->palette().color(QPalette::Base));
    EXPECT_EQ(l->palette().color(QPalette::Text), e->palette().color(QPalette::Text));
    // The two fields stand at different heights in the window, but an editor's geometry is
    // relative to its field, so the rectangles must be equal.
    EXPECT_EQ(l->geometry(), e->geometry());
    // The focus proxy has to be set when the editor is built late as well; without it, focus given
    // to the field would not reach the editor.
    EXPECT_EQ(late->focusProxy(), l);
    EXPECT_TRUE(late->focusHolder()->isVisible());
}
