/*
 * Checks the items that are set by picking: tables and columns from the data catalogue, the source
 * and structure of a drop-down, and the file dialogs and code editor behind buttons. A test puts
 * the catalogue and the scripted answers into a TypedSheet, acts through pressButton(), userEdit()
 * or openEditor(), and compares rows, options, locks and messages. Answers must be in place before
 * the press that asks for them, and catalogue lists are opened before a choice, because opening
 * fills them. Table, column, group and root depend on each other, so one choice may have to reset
 * or lock the rest.
 */
#include "sheetfixture.h"

#include "platform/paths.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;
using tw::propgrid::PropertyItem;
using tw::templates::DataCatalogue;
using tw::templates::FieldRecord;

namespace {

// Table and column pairs, deliberately interleaved: the lists must name each table once, in order
// of first appearance, and gather its columns from separate places. The ID columns are expected to
// be left out of the column lists.
const DataCatalogue kTwoTables({{"客户", "ID"}, {"银行", "ID"}, {"客户", "名称"}, {"银行", "开户行"}, {"客户", "账号"}});

// Joins caption and number, so a comparison covers the order, the text and the stored value of
// each option. In the catalogue lists the numbers run from 1, with "<无>" as 1.
QStringList options(const PropertyItem *item)
{
    QStringList o;
    for (const auto &opt : item->options)
        o << opt.caption + ":" + opt.data.toString();
    return o;
}

// Param 1 = 0 is the linked source, which a drop-down needs for its table and column items to be
// editable. Param 10 holds the root column. The params are set for other types too, which lets a
// test show that they are ignored there.
FieldRecord linked(const QString &type, const QString &table, const QString &column, const QString &root = "<无>")
{
    FieldRecord r = row("金额", type, 0, 0, 100, 20);
    r.linkTable = table;
    r.linkColumn = column;
    r.setParam(1, 0);
    r.setParam(9, 1); // a tree, so 根目录 can be edited
    r.setParam(10, root);
    return r;
}

// Presses a list item's button as opening its list does.
bool openList(TypedSheet &s, int category, int position)
{
    return s.sheet.pressButton(s.item(category, position), tw::propgrid::kListButtonId);
}

} // namespace

TEST(SheetPickers, DataTableListsFromTheCatalogue)
{
    struct Case {
        QString table, column;
        int position; // in 关联数据源
        QStringList list;
        // Whether opening the list alone counts as a modification. It does when the list was
        // filled from the catalogue, and does not when a table or column is still lacking and only
        // "<无>" can be offered. The root list needs both. It also offers the linked column itself,
        // so that clash is caught on choosing and not by filtering.
        bool marked;
    } cases[] = {
        {"<无>", "<无>", 1, {"<无>:1", "客户:2", "银行:3"}, true},
        {"<无>", "<无>", 2, {"<无>:1"}, false},
        {"客户", "<无>", 2, {"<无>:1", "名称:2", "账号:3"}, true},
        {"客户", "<无>", 5, {"<无>:1"}, false},
        {"银行", "开户行", 5, {"<无>:1", "开户行:2"}, true},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        s.window.catalogue = kTwoTables;
        s.show({linked("下拉框", c.table, c.column)});
        ASSERT_TRUE(openList(s, 5, c.position));
        const std::string what = (c.table + "/" + c.column).toStdString() + " " + std::to_string(c.position);
        EXPECT_EQ(options(s.item(5, c.position)), c.list) << what;
        EXPECT_EQ(s.window.modified, c.marked ? 1 : 0) << what;
    }
    // No catalogue in the account set: "<无>" alone, and no error.
    TypedSheet empty;
    empty.show({linked("编辑框", "<无>", "<无>")});
    ASSERT_TRUE(openList(empty, 5, 1));
    EXPECT_EQ(options(empty.item(5, 1)), QStringList{"<无>:1"});
    EXPECT_TRUE(empty.messages.script.texts().isEmpty());
}

TEST(SheetPickers, OpeningTheListFillsItFirst)
{
    TypedSheet s;
    s.window.catalogue = kTwoTables;
    s.show({linked("编辑框", "<无>", "<无>")});
    s.sheet.openEditor(s.item(5, 1));
    // Opening the editor must fill the list by itself, with a single read of the catalogue. The
    // three options are "<无>" and the two tables.
    EXPECT_EQ(s.window.catalogueReads, 1);
    EXPECT_EQ(options(s.item(5, 1)).size(), 3);
}

// A new table makes the old column meaningless, so the column returns to "<无>" and its list is
// refilled at once. The group follows the table only while defaultGroup is set; a group of the
// user's own, 旧组, is kept.
TEST(SheetPickers, ChoosingATableResetsTheColumn)
{
    for (bool grouped : {true, false}) {
        TypedSheet s;
        s.window.catalogue = kTwoTables;
        FieldRecord r = linked("下拉框", "银行", "开户行");
        r.defaultGroup = grouped;
        r.group = "旧组";
        s.show({r});
        openList(s, 5, 1);
        ASSERT_TRUE(s.sheet.userEdit(s.item(5, 1), "客户"));
        const FieldRecord &after = s.window.fieldRows[0];
        EXPECT_EQ(after.linkTable, "客户");
        EXPECT_EQ(after.linkColumn, "<无>"); // as the sheet shows it
        EXPECT_EQ(options(s.item(5, 2)), (QStringList{"<无>:1", "名称:2", "账号:3"}));
        EXPECT_EQ(s.item(5, 2)->displayText(), "<无>");
        EXPECT_EQ(after.group, grouped ? "客户" : "旧组");
        EXPECT_EQ(after.param(10), "<无>"); // the root stays

        // "<无>" as the table: the column follows, and the change counts.
        const int before = s.window.modified;
        ASSERT_TRUE(s.sheet.userEdit(s.item(5, 1), "<无>"));
        EXPECT_EQ(s.window.fieldRows[0].linkTable, "<无>");
        EXPECT_EQ(s.window.fieldRows[0].linkColumn, "<无>");
        EXPECT_EQ(s.window.modified, before + 1);
    }
}

TEST(SheetPickers, ColumnAndRootMayNotBeOneColumn)
{
    // 关联列名 equal to the root of a drop-down.
    TypedSheet s;
    s.window.catalogue = kTwoTables;
    s.show({linked("下拉框", "客户", "账号", "名称")});
    openList(s, 5, 2);
    // userEdit() returns true even for a refused choice, so the refusal has to be read from the
    // message, the unchanged row and the restored item text.
    ASSERT_TRUE(s.sheet.userEdit(s.item(5, 2), "名称"));
    EXPECT_EQ(s.messages.script.texts(), QStringList{"关联列名和根目录不能同一列！"});
    EXPECT_EQ(s.messages.script.calls().at(0).icon, tw::ui::Icon::Warning);
    EXPECT_EQ(s.window.fieldRows[0].linkColumn, "账号");
    EXPECT_EQ(s.item(5, 2)->displayText(), "账号");
    EXPECT_EQ(s.window.modified, 1); // the list was opened; the refused change adds nothing

    // The root equal to the column.
    openList(s, 5, 5);
    ASSERT_TRUE(s.sheet.userEdit(s.item(5, 5), "账号"));
    EXPECT_EQ(s.messages.script.texts().size(), 2);
    EXPECT_EQ(s.window.fieldRows[0].param(10), "名称");
    EXPECT_EQ(s.item(5, 5)->displayText(), "名称");

    // Any other column is taken; a field that is no drop-down has no root.
    ASSERT_TRUE(s.sheet.userEdit(s.item(5, 5), "<无>"));
    EXPECT_EQ(s.window.fieldRows[0].param(10), "<无>");
    TypedSheet box;
    box.window.catalogue = kTwoTables;
    FieldRecord r = linked("编辑框", "客户", "账号");
    // The root param equals the column chosen below. For an edit box this is no clash, and the
    // choice must go through without a message.
    r.setParam(10, "名称");
    box.show({r});
    openList(box, 5, 2);
    ASSERT_TRUE(box.sheet.userEdit(box.item(5, 2), "名称"));
    EXPECT_EQ(box.window.fieldRows[0].linkColumn, "名称");
    EXPECT_TRUE(box.messages.script.texts().isEmpty());
}

// Choosing 列表 as the source drops the whole binding: table, column, root and group. The list
// entries open for editing while the display structure and the link items are locked; going back
// to the linked source swaps the locks again.
TEST(SheetPickers, DropDownSourceClearsTheBinding)
{
    TypedSheet s;
    FieldRecord r = linked("下拉框", "客户", "名称", "账号");
    r.setParam(9, 0);
    // A group of the user's own, with defaultGroup off. It is cleared here as well, unlike after a
    // mere change of table.
    r.group = "甲";
    r.defaultGroup = false;
    s.show({r});
    ASSERT_TRUE(s.sheet.userEdit(s.item(1, 3), "列表"));
    const FieldRecord &after = s.window.fieldRows[0];
    EXPECT_EQ(after.param(1), "1");
    EXPECT_EQ(after.linkTable, "<无>");
    EXPECT_EQ(after.linkColumn, "<无>");
    EXPECT_EQ(after.param(10), "<无>");
    EXPECT_EQ(after.group, "");
    EXPECT_FALSE(after.defaultGroup);
    EXPECT_FALSE(s.item(1, 7)->readOnly); // 列表项
    EXPECT_TRUE(s.item(1, 8)->readOnly);  // 显示结构
    for (int p : {1, 2, 3})
        EXPECT_TRUE(s.item(5, p)->readOnly) << p;
    EXPECT_EQ(s.item(5, 1)->displayText(), "<无>");
    ASSERT_TRUE(s.sheet.userEdit(s.item(1, 3), "关联数据源"));
    EXPECT_TRUE(s.item(1, 7)->readOnly);
    EXPECT_FALSE(s.item(5, 1)->readOnly);
}

// The root belongs to the tree and the button picture to the list, so exactly one of the two items
// is editable at a time. Leaving the tree stores 0 in param 9 and resets the root to "<无>".
TEST(SheetPickers, DisplayStructureSwitchesRootAndPicture)
{
    TypedSheet s;
    s.show({linked("下拉框", "客户", "名称", "账号")}); // a tree
    EXPECT_FALSE(s.item(5, 5)->readOnly);
    EXPECT_TRUE(s.item(1, 9)->readOnly);
    ASSERT_TRUE(s.sheet.userEdit(s.item(1, 8), "列表结构"));
    EXPECT_EQ(s.window.fieldRows[0].param(9), "0");
    EXPECT_EQ(s.window.fieldRows[0].param(10), "<无>");
    EXPECT_TRUE(s.item(5, 5)->readOnly);
    EXPECT_FALSE(s.item(1, 9)->readOnly);
    ASSERT_TRUE(s.sheet.userEdit(s.item(1, 8), "树型结构"));
    // Returning to the tree unlocks the root but does not bring 账号 back; its list holds "<无>"
    // alone until it is opened.
    EXPECT_FALSE(s.item(5, 5)->readOnly);
    EXPECT_EQ(options(s.item(5, 5)), QStringList{"<无>:1"});
    EXPECT_EQ(s.item(5, 5)->displayText(), "<无>");
}

// Turning the default group on replaces 甲 with the table name 客户 and locks the group item. Turning
// it off again lets the user type a group.
TEST(SheetPickers, DefaultGroupTakesTheTableName)
{
    TypedSheet s;
    FieldRecord r = linked("编辑框", "客户", "名称");
    r.defaultGroup = false;
    r.group = "甲";
    s.show({r});
    EXPECT_FALSE(s.item(5, 4)->readOnly);
    ASSERT_TRUE(s.sheet.pressButton(s.item(5, 3), 1));
    EXPECT_TRUE(s.window.fieldRows[0].defaultGroup);
    EXPECT_EQ(s.window.fieldRows[0].group, "客户");
    EXPECT_TRUE(s.item(5, 4)->readOnly);
    ASSERT_TRUE(s.sheet.pressButton(s.item(5, 3), 1));
    EXPECT_EQ(s.window.fieldRows[0].group, "客户"); // turning it off keeps the group
    ASSERT_TRUE(s.sheet.userEdit(s.item(5, 4), "乙"));
    EXPECT_EQ(s.window.fieldRows[0].group, "乙");
}

TEST(SheetPickers, PictureFileFromTheProgramFolder)
{
    TypedSheet s;
    s.show({row("p", "图片", 0, 0, 50, 50)});
    s.messages.script.answerText(std::nullopt); // cancelled
    ASSERT_TRUE(s.sheet.pressButton(s.item(1, 2), tw::propgrid::kCodeButtonId));
    ASSERT_EQ(s.messages.script.calls().size(), 1u);
    const tw::ui::Call &call = s.messages.script.calls().at(0);
    EXPECT_EQ(call.kind, tw::ui::Call::Kind::OpenFile);
    EXPECT_EQ(call.file.directory, tw::paths::programDir());
    EXPECT_EQ(call.file.filter, "图像文件(*.bmp;*.ico;*.jpg;*.png;*.gif)|*.bmp;*.ico;*.jpg;*.png;*.gif");
    // A cancelled dialog must leave no trace: even the press is not counted, although it is once a
    // path has been chosen.
    EXPECT_EQ(s.window.modified, 0);
    EXPECT_EQ(s.item(1, 2)->value, "");

    // A chosen file that is not there: its path shows, nothing is written.
    s.messages.script.answerText(QString("/没有/图.png"));
    ASSERT_TRUE(s.sheet.pressButton(s.item(1, 2), tw::propgrid::kCodeButtonId));
    EXPECT_EQ(s.item(1, 2)->value, "/没有/图.png");
    EXPECT_EQ(s.window.fieldRows[0].param(1), "");
    EXPECT_EQ(s.window.modified, 2); // the change and the press
}

TEST(SheetPickers, ScriptsThroughTheFormulaEditor)
{
    struct Case {
        QString type;
        int category, position;
        // No value means that the editor was closed without OK; the row then keeps the script it
        // had, "MsgBox 1".
        std::optional<QString> answer;
        QString caption;
        QString stored;
    } cases[] = {
        {"编辑框", 6, 9, QString("Sub X\nEnd Sub"), "运行代码 - 金额", "Sub X\nEnd Sub"},
        {"编辑框", 6, 9, std::nullopt, "运行代码 - 金额", "MsgBox 1"},
        {"按钮", 1, 3, QString("Beep"), "单击代码 - 金额", "Beep"},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        FieldRecord r = row("金额", c.type, 0, 0, 50, 20);
        r.script = "MsgBox 1";
        s.show({r});
        s.window.editorAnswer = c.answer;
        ASSERT_TRUE(s.sheet.pressButton(s.item(c.category, c.position), tw::propgrid::kCodeButtonId));
        ASSERT_EQ(s.window.editorCalls.size(), 1u);
        // The title is made of the item's caption and the field name, so the button's 单击代码 and the
        // edit box's 运行代码 differ although both edit the same script column.
        EXPECT_EQ(s.window.editorCalls[0].first, c.caption);
        EXPECT_EQ(s.window.editorFields[0], "金额");
        EXPECT_EQ(s.window.editorCalls[0].second, "MsgBox 1");
        EXPECT_EQ(s.window.fieldRows[0].script, c.stored);
        EXPECT_GE(s.window.modified, 1); // also when the editor was closed without OK
    }
}

TEST(SheetPickers, ButtonPictureChosenByClickingIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("箭头.png");
    QImage arrow(6, 6, QImage::Format_ARGB32);
    arrow.fill(Qt::green);
    ASSERT_TRUE(arrow.save(path, "PNG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw file content is the reference: the row must store the picture's bytes exactly as
    // they are on disk, not a newly encoded image.
    const QByteArray bytes = file.readAll();

    TypedSheet s;
    FieldRecord r = row("d", "下拉框", 0, 0, 80, 20);
    // List structure, because the picture item at (1, 9) is locked while the drop-down shows a
    // tree.
    r.setParam(9, 0);
    s.show({r});
    // Queued before openEditor(), which asks for the file as soon as the item is clicked.
    s.messages.script.answerText(path);
    EXPECT_EQ(s.sheet.openEditor(s.item(1, 9)), nullptr); // no editor: the file dialog instead
    EXPECT_EQ(s.messages.script.calls().at(0).kind, tw::ui::Call::Kind::OpenFile);
    EXPECT_EQ(s.window.fieldRows[0].image, bytes);
    EXPECT_EQ(s.window.properties.at(0).first, "DropDownPic");
    EXPECT_GE(s.window.modified, 1);
}
