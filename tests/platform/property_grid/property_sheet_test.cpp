/*
 * Drives a property sheet as a designer's user would and checks what reaches the items behind it.
 * A test adds items to a category, sets their edit flags, options or bounds, and usually refreshes
 * the sheet before it edits, presses a button or opens a cell's editor. Results are read back from
 * the item's value or shown text and from the signals collected on the way, so a change that is
 * stored but not announced, or announced twice, fails. One fixture calls the sheet's own entry
 * points; the other places it in an active window and sends mouse and key events, because leaving
 * a cell depends on clicks and focus. Two tests look at pictures and column widths instead.
 */
#include "platform/property_grid/property_sheet.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>

using namespace tw::propgrid;

namespace {

// The signals a sheet raised.
struct Recorder {
    // One entry per valueChanged, in the order raised; repeats are kept, so a doubled signal shows
    // up in the count.
    std::vector<PropertyItem *> items;
    std::vector<std::pair<PropertyItem *, int>> presses;
    // Converted to int so that tests can compare it with plain int literals without mixing signed
    // and unsigned.
    int count() const { return int(items.size()); }
    // Forgets the value changes alone; recorded presses stay.
    void clear() { items.clear(); }
};

// The order of the members matters: cat is made by calling into sheet, and pressed refers into
// changed, so sheet and changed have to be declared before them. The connections capture this,
// which ties the recorder to this very object.
struct Fixture {
    PropertySheet sheet;
    PropertyCategory *cat = sheet.addCategory(QStringLiteral("显示"));
    Recorder changed;
    // Another name for changed.presses, not a second list.
    std::vector<std::pair<PropertyItem *, int>> &pressed = changed.presses;

    Fixture()
    {
        // A fixed size, so that the layout does not depend on the platform's default.
        sheet.resize(250, 400);
        QObject::connect(&sheet, &PropertySheet::valueChanged, [this](PropertyItem *i) { changed.items.push_back(i); });
        QObject::connect(&sheet, &PropertySheet::buttonPressed,
                         [this](PropertyItem *i, int id) { changed.presses.emplace_back(i, id); });
    }
};

// Sends a press and a release straight to the widget. sendEvent returns after the event is
// handled, so callers can check the result on the next line, and neither focus nor an active
// window is needed. The widget must still exist after the press, since the release goes to the
// same pointer.
void keyClick(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(w, &release);
}

} // namespace

TEST(PropertySheet, EditsByKindWithOneSignalPerChange)
{
    Fixture f;
    PropertyItem *option = f.cat->addItem(ItemKind::Option, "背景样式", 1);
    // An option pairs the caption shown with the value stored. The item was added with value 1,
    // hence the caption 不透明 expected after the refresh.
    option->options = {{"全透明", 0}, {"不透明", 1}, {"标签透明", 2}};
    PropertyItem *list = f.cat->addItem(ItemKind::Text, "标签格式", "年月日");
    list->editFlags = kEditList;
    // Both options carry the value 0 because a Text item stores the caption itself: picking 斜杠(/)
    // below leaves that text in the item, not 0.
    list->options = {{"日期字符", 0}, {"斜杠(/)", 0}};
    PropertyItem *text = f.cat->addItem(ItemKind::Text, "名称", "a");
    f.sheet.refresh();
    EXPECT_EQ(option->displayText(), "不透明");

    struct Case {
        PropertyItem *item;
        QVariant input;
        bool accepted;
        QVariant value;
        // Number of valueChanged signals this one edit may raise: 0 or 1.
        int notified;
    } cases[] = {
        {option, "标签透明", true, 2, 1},
        {option, "标签透明", true, 2, 0}, // no change, no signal
        {option, "半透明", false, 2, 0},   // no such option
        {list, "斜杠(/)", true, "斜杠(/)", 1},
        {list, "年-月", true, "年-月", 1}, // typed, not among the options
        {text, "b", true, "b", 1},
    };
    // The rows build on one another and must stay in order. The first stores 2 in option, so the
    // second finds nothing to change, and the refused 半透明 is checked against that same 2.
    for (const Case &c : cases) {
        f.changed.clear();
        // Accepted does not mean changed: entering the present value again returns true although
        // no signal follows.
        EXPECT_EQ(f.sheet.userEdit(c.item, c.input), c.accepted) << c.input.toString().toStdString();
        EXPECT_EQ(c.item->value, c.value) << c.input.toString().toStdString();
        EXPECT_EQ(f.changed.count(), c.notified) << c.input.toString().toStdString();
    }
}

TEST(PropertySheet, SpinBoundsApplyToTypedValuesOnly)
{
    Fixture f;
    PropertyItem *tab = f.cat->addItem(ItemKind::Number, "TAB键顺序", 5);
    // Typed numbers are pulled to the nearer bound rather than refused: 1500 becomes 1000 and -7
    // becomes -1.
    tab->lower = -1;
    tab->upper = 1000;
    PropertyItem *left = f.cat->addItem(ItemKind::Number, "左边距", 500);
    // Set below the 500 already stored, so the bound and the stored value disagree before anything
    // is typed.
    left->upper = 100;
    PropertyItem *mm = f.cat->addItem(ItemKind::Decimal, "打印宽度", 12.5);
    mm->upper = 1000;
    f.sheet.refresh();
    EXPECT_EQ(left->displayText(), "500"); // a stored value beyond its bound is shown as it is

    // Order counts here too: 12.5 typed into a Number item is cut to 12, and the refused "abc"
    // after it is expected to leave that 12 in place.
    struct Case {
        PropertyItem *item;
        QString typed;
        bool accepted;
        double value;
    } cases[] = {
        {tab, "1500", true, 1000}, {tab, "-7", true, -1},   {tab, "12.5", true, 12},
        {tab, "abc", false, 12},   {left, "99", true, 99},   {left, "101", true, 100},
        {mm, "1000.5", true, 1000}, {mm, "3.25", true, 3.25},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(f.sheet.userEdit(c.item, c.typed), c.accepted) << c.typed.toStdString();
        // Compared as doubles so that one column of expected values serves both whole-number and
        // decimal items.
        EXPECT_DOUBLE_EQ(c.item->value.toDouble(), c.value) << c.typed.toStdString();
    }
}

TEST(PropertySheet, ReadOnlyItemsKeepTheirSlotAndTakeNoInput)
{
    Fixture f;
    f.cat->addItem(ItemKind::Text, "a", "1");
    PropertyItem *b = f.cat->addItem(ItemKind::Text, "b", "2");
    // A button that is shown at all times, to prove that being visible does not make it pressable
    // on a read-only item.
    b->addButton(1).showAlways = true;
    f.cat->addItem(ItemKind::Text, "c", "3");
    b->readOnly = true;
    f.sheet.refresh();
    // Items are counted from 1: of a, b and c, b is number 2. Turning it read-only does not move
    // it.
    EXPECT_EQ(f.cat->item(2), b);
    EXPECT_FALSE(f.sheet.userEdit(b, "x"));
    EXPECT_FALSE(f.sheet.pressButton(b, 1));
    // A read-only item gives no editor at all, so callers of openEditor must be ready for a null
    // pointer.
    EXPECT_EQ(f.sheet.openEditor(b), nullptr);
    // The sum is 0 just when both lists are empty, so neither a change nor a press was announced
    // by the refused calls.
    EXPECT_EQ(f.changed.count() + int(f.pressed.size()), 0);

    // Items and options by position.
    PropertyItem *inserted = f.cat->insertItem(2, ItemKind::Text, "new", "");
    // insertItem(2, ...) puts the new item behind number 2, so it becomes number 3 and c moves
    // from 3 to 4.
    EXPECT_EQ(f.cat->item(3), inserted);
    EXPECT_EQ(f.cat->item(4)->caption, "c");
    f.cat->removeItem(1);
    // With a gone the rest move up by one, and b, known by its pointer, is now number 1.
    EXPECT_EQ(f.cat->item(1), b);
    inserted->options = {{"x", 1}, {"y", 2}, {"z", 3}};
    // removeOption counts from 1 as well, so this drops y. The options vector itself counts from
    // 0, which is why z is then found at index 1.
    inserted->removeOption(2);
    // An assertion that ends the test, since the next line indexes the vector.
    ASSERT_EQ(inserted->options.size(), 2u);
    EXPECT_EQ(inserted->options[1].caption, "z");
}

TEST(PropertySheet, ButtonsReportTheirItemAndId)
{
    Fixture f;
    PropertyItem *check = f.cat->addItem(ItemKind::Text, "加锁", "");
    check->editFlags = kEditCheck;
    check->addButton(1).showAlways = true;
    // No button is added to this item; the kEditCode flag alone gives it one, with the id
    // kCodeButtonId.
    PropertyItem *code = f.cat->addItem(ItemKind::Text, "运行代码", "MsgBox 1");
    code->editFlags = kEditCode;
    f.sheet.refresh();
    EXPECT_FALSE(f.sheet.userEdit(check, "1")); // check and code items are not typed into
    EXPECT_FALSE(f.sheet.userEdit(code, "End"));
    EXPECT_TRUE(f.sheet.pressButton(check, 1));
    // An id the item has no button for is refused, and the list compared below shows that it
    // raises no signal either.
    EXPECT_FALSE(f.sheet.pressButton(check, 2));
    EXPECT_TRUE(f.sheet.pressButton(code, kCodeButtonId));
    // Compares the whole list, so order, items and ids must match and no further press may be
    // present.
    EXPECT_EQ(f.pressed, (std::vector<std::pair<PropertyItem *, int>>{{check, 1}, {code, kCodeButtonId}}));
}

TEST(PropertySheet, OpenEditorsCommitLikeTheUser)
{
    Fixture f;
    PropertyItem *text = f.cat->addItem(ItemKind::Text, "名称", "a");
    PropertyItem *lines = f.cat->addItem(ItemKind::MultiLine, "列表项", "x");
    PropertyItem *option = f.cat->addItem(ItemKind::Option, "分类", 0);
    option->options = {{"关联数据源", 0}, {"列表", 1}};
    // Shown before any editor is opened, as the editors are widgets living inside the sheet.
    f.sheet.show();
    f.sheet.refresh();

    // The cast doubles as a check of the editor's class: a one-line text gets a QLineEdit, and any
    // other widget would give null here.
    auto *line = qobject_cast<QLineEdit *>(f.sheet.openEditor(text));
    ASSERT_NE(line, nullptr);
    line->setText("field1");
    // Return commits a one-line editor at once, with one signal.
    keyClick(line, Qt::Key_Return);
    EXPECT_EQ(text->value, "field1");
    EXPECT_EQ(f.changed.count(), 1);

    auto *edit = qobject_cast<QPlainTextEdit *>(f.sheet.openEditor(lines));
    ASSERT_NE(edit, nullptr);
    edit->setPlainText("x\ny");
    keyClick(edit, Qt::Key_Return); // a new line, not a commit
    EXPECT_EQ(f.changed.count(), 1);
    // The text is set again because the plain Return has just put a line break into it; without
    // this the value compared below would have one line too many.
    edit->setPlainText("x\ny");
    // Ctrl+Return is what commits here, since Return alone belongs to the text.
    keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(lines->value, "x\ny");
    EXPECT_EQ(f.changed.count(), 2);

    auto *box = qobject_cast<QComboBox *>(f.sheet.openEditor(option));
    ASSERT_NE(box, nullptr);
    // Index 1 is the second option, 列表. What must be stored is that option's value, 1, rather than
    // its caption.
    box->setCurrentIndex(1);
    // Commits whatever the open editor holds without a key press; the count then has to rise by
    // exactly one, from 2 to 3.
    f.sheet.commitEditor();
    EXPECT_EQ(option->value, 1);
    EXPECT_EQ(f.changed.count(), 3);
}

TEST(PropertySheet, CheckPicturesFromAStripWithMagentaSeeThrough)
{
    QTemporaryDir dir;
    // Two pictures of 13 by 13 side by side, 26 pixels wide in all. The format has no alpha
    // channel, so anything see-through later must come from the magenta key colour.
    QImage strip(26, 13, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    // One black pixel inside the first picture, as a sample that must stay opaque.
    strip.setPixel(3, 3, qRgb(0, 0, 0));
    const QString path = dir.filePath("CheckImage.bmp");
    ASSERT_TRUE(strip.save(path, "BMP"));

    PropertySheet sheet;
    // A missing file is reported by false, and the sheet still has a picture to show afterwards.
    EXPECT_FALSE(sheet.loadImages(dir.filePath("missing.bmp"), 0, QColor(255, 0, 255)));
    EXPECT_FALSE(sheet.image(1).isNull()); // a drawn box stands in
    ASSERT_TRUE(sheet.loadImages(path, 0, QColor(255, 0, 255)));
    // Converted to a format with alpha so that qAlpha can read single pixels: 0 for the magenta
    // corner, 255 for the black dot.
    const QImage unticked = sheet.image(0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(unticked.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(unticked.pixel(3, 3)), 255);
    // The second picture exists and is as wide as it is high, which shows that the strip was cut
    // at 13.
    EXPECT_EQ(sheet.image(1).size(), QSize(13, 13));
}

namespace {

TEST(PropertySheet, CaptionsStayWholeInANarrowSheet)
{
    PropertySheet sheet;
    sheet.resize(232, 400); // the designer's sheet less its scroll bar
    sheet.show();
    PropertyCategory *cat = sheet.addCategory(QStringLiteral("显示"));
    cat->addItem(ItemKind::Text, QStringLiteral("  名称"), QStringLiteral("收款人"));
    cat->addItem(ItemKind::Text, QStringLiteral("  数值为零时清空"), QString());
    cat->addItem(ItemKind::Text, QStringLiteral("  回车转下一控件"), QString());
    sheet.refresh();
    // Lets pending layout and resize events run; the column widths measured below are settled by
    // then.
    QCoreApplication::processEvents();
    auto *tree = sheet.findChild<QTreeWidget *>();
    ASSERT_TRUE(tree);
    for (int i = 0; i < cat->itemCount(); ++i) {
        // The category is the top-level row and its items are that row's children, counted from 0
        // and in the order they were added.
        QTreeWidgetItem *row = tree->topLevelItem(0)->child(i);
        const QRect cell = tree->visualItemRect(row);
        // The cell's left edge already includes the tree's indent, so adding the width of the text
        // gives the place where the caption ends. It must not lie beyond column 0, or the caption
        // would be cut.
        const int textEnd = cell.left() + tree->fontMetrics().horizontalAdvance(row->text(0));
        EXPECT_LE(textEnd, tree->columnWidth(0)) << row->text(0).toStdString();
    }
    // The other side of the bargain: the first column may grow for its captions but must leave a
    // third of the width. With a viewport of 232 pixels that is at least 77 for the values.
    EXPECT_GE(tree->viewport()->width() - tree->columnWidth(0), tree->viewport()->width() / 3) << "room for the values";

    // A wide sheet keeps its own split.
    sheet.resize(600, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->columnWidth(0), tree->viewport()->width() / 2);
}

} // namespace

namespace {

// The sheet beside a canvas that takes no focus and a box that does, in one
// active window, driven by mouse and keys as the window system delivers them.
struct LeavingFixture {
    // Parent of the widgets below and so their owner; they are not deleted by hand. It comes first
    // because their initialisers need it.
    QWidget window;
    PropertySheet *sheet = new PropertySheet(&window);
    // A plain QWidget accepts no focus by default, so a click on it takes no focus away from an
    // open editor. That case has to be noticed by other means than a focus change.
    QWidget *canvas = new QWidget(&window);
    QLineEdit *elsewhere = new QLineEdit(&window);
    PropertyCategory *cat = sheet->addCategory(QStringLiteral("显示"));
    PropertyItem *name = cat->addItem(ItemKind::Text, "名称", "a");
    PropertyItem *lines = cat->addItem(ItemKind::MultiLine, "列表项", "x");
    PropertyItem *format = cat->addItem(ItemKind::Text, "标签格式", "年月日");
    // The bottom row of the category, so that no item row follows it when Tab leaves it.
    PropertyItem *last = cat->addItem(ItemKind::Text, "备注", "");
    std::vector<PropertyItem *> changed;

    LeavingFixture()
    {
        format->editFlags = kEditList;
        format->options = {{"日期字符", 0}, {"斜杠(/)", 0}};
        window.resize(600, 400);
        // The three widgets do not overlap, so a click in the middle of one cannot land on
        // another.
        sheet->setGeometry(0, 0, 300, 400);
        canvas->setGeometry(300, 0, 300, 300);
        elsewhere->setGeometry(300, 320, 200, 24);
        QObject::connect(sheet, &PropertySheet::valueChanged, [this](PropertyItem *i) { changed.push_back(i); });
        sheet->refresh();
        window.show();
        window.activateWindow();
        // Keyboard focus follows the active window, so the tests must not start before the window
        // has it. EXPECT is used because the ASSERT macros return from their function and cannot
        // be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // A click in the value column of an item's row.
    void clickRow(PropertyItem *item)
    {
        auto *tree = sheet->findChild<QTreeWidget *>();
        // Looks the row up by its caption, so captions within the category must differ for the
        // click to reach the item meant.
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) {
            QTreeWidgetItem *row = tree->topLevelItem(0)->child(i);
            if (row->text(0) == item->caption) {
                // The rectangle is in viewport coordinates, which is why the click goes to the
                // tree's viewport and not to the tree itself.
                const QRect cell = tree->visualItemRect(row);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(tree->columnWidth(0) / 2, cell.center().y()));
                return;
            }
        }
        // A row that is not found fails the test, instead of a click that silently never happened.
        ADD_FAILURE() << "no row " << item->caption.toStdString();
    }
};

} // namespace

TEST(PropertySheet, LeavingACellCommitsItAsEnterDoesAndEscapeCancels)
{
    LeavingFixture f;
    struct Case {
        const char *what;
        PropertyItem *item;
        QString typed;
        // Run after the text is in the editor; it is the one step that differs between committing
        // and cancelling.
        std::function<void()> leave;
        QString expected; // empty: the stored value stays
    } cases[] = {
        {"three lines, then another row", f.lines, "甲\n乙\n丙", [&] { f.clickRow(f.name); }, "甲\n乙\n丙"},
        {"a text, then the canvas", f.name, "收款人", [&] { QTest::mouseClick(f.canvas, Qt::LeftButton); }, "收款人"},
        {"a typed list value, then another box", f.format, "年月", [&] { QTest::mouseClick(f.elsewhere, Qt::LeftButton); }, "年月"},
        {"a text, then Tab", f.last, "备", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }, "备"},
        {"Escape", f.name, "丢弃", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        f.changed.clear();
        // Taken afresh for each case, as earlier ones leave their values behind: when Escape is
        // tried on name it holds 收款人 from the second case, not the a it began with.
        const QVariant before = c.item->value;
        QWidget *editor = f.sheet->openEditor(c.item);
        ASSERT_NE(editor, nullptr);
        // Gives the editor the chance to appear and take the focus; the Tab and Escape cases send
        // their key to whichever widget has it.
        QCoreApplication::processEvents();
        // The three editor classes take their text through different calls: several lines, a list
        // one can type into, and a single line.
        if (auto *text = qobject_cast<QPlainTextEdit *>(editor))
            text->setPlainText(c.typed);
        else if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setEditText(c.typed);
        else
            qobject_cast<QLineEdit *>(editor)->setText(c.typed);
        c.leave();
        QCoreApplication::processEvents();
        // The editor must be gone after a cancel just as after a commit.
        EXPECT_EQ(f.sheet->editor(), nullptr);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(c.item->value, before);
            // A cancelled edit must not announce a change either.
            EXPECT_TRUE(f.changed.empty());
        } else {
            EXPECT_EQ(c.item->value, c.expected);
            // Exactly one entry: committing both on the click and again on the loss of focus would
            // give two if both were announced.
            EXPECT_EQ(f.changed, std::vector<PropertyItem *>{c.item});
        }
    }
}

TEST(PropertySheet, AFontCellNamesItsStyles)
{
    PropertySheet sheet;
    PropertyCategory *cat = sheet.addCategory(QStringLiteral("外观"));
    // The shown text is name, size, then the styles that are True, in the order bold, italic,
    // underline, strikethrough. The stored text lists Italic after Strikethrough, so the order
    // shown does not simply follow it. A size such as 10.5 keeps its fraction.
    const struct {
        const char *text, *shown;
    } cases[] = {
        {"Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9", "宋体, 9"},
        {"Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=黑体,Size=10.5", "黑体, 10.5, 粗体"},
        {"Bold=True,Underline=True,Strikethrough=True,Italic=True,Name=宋体,Size=14", "宋体, 14, 粗体, 斜体, 下划线, 删除线"},
    };
    for (const auto &c : cases) {
        PropertyItem *font = cat->addItem(ItemKind::Font, "字体", QString::fromUtf8(c.text));
        // Asked of the item directly; neither a refresh nor a visible sheet is needed for the
        // text.
        EXPECT_EQ(font->displayText(), QString::fromUtf8(c.shown));
    }
}

TEST(PropertySheet, AnOpenCodeCellShowsWhatItsButtonChose)
{
    Fixture f;
    PropertyItem *path = f.cat->addItem(ItemKind::Text, "图片路径", "");
    // The same flag that makes userEdit refuse the item; its editor is a container with a line
    // edit and a button.
    path->editFlags = kEditCode;
    f.sheet.show();
    f.sheet.refresh();
    // Writes the value straight into the item, past userEdit, in the way a handler would after
    // letting the user choose a file.
    QObject::connect(&f.sheet, &PropertySheet::buttonPressed, [](PropertyItem *i, int) { i->value = "/图/票.png"; });
    QWidget *editor = f.sheet.openEditor(path);
    ASSERT_NE(editor, nullptr);
    auto *line = editor->findChild<QLineEdit *>();
    auto *dots = editor->findChild<QToolButton *>();
    ASSERT_TRUE(line && dots);
    EXPECT_EQ(line->text(), "");
    // The handler runs inside click(), so the open line must already show the new path when the
    // call returns, without being reopened.
    dots->click();
    EXPECT_EQ(line->text(), "/图/票.png");
}
