/*
 * Drives the property sheet against a fake designer window and checks both what it shows and what
 * an edit changes. A Sheet loads field rows, the frame builds categories and items for the current
 * one, and edits then reach the row, the layout model, the name list and the recorded control
 * calls. The window's counters separate the ways out of an edit: the common exit raises modified,
 * a thrown error does not. Categories and items are addressed from 1. A plain Sheet installs no
 * type sections, so tests that need such items add them themselves.
 */
#include "designer/property_frame.h"
#include "sheetfixture.h"
#include "fields/field_color.h"
#include "platform/font_text.h"
#include "platform/messages.h"
#include "templates/register_tables.h"

#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;
using tw::propgrid::ItemKind;
using tw::propgrid::PropertyItem;
using tw::templates::FieldRecord;

namespace {

FieldRecord textBox()
{
    FieldRecord r = row("金额", QStringLiteral("编辑框"), 100, 50, 120, 24);
    r.font = QStringLiteral("Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=黑体,Size=10.5");
    r.defaultGroup = true;
    r.tab = 3;
    r.printWidth = 30;
    return r;
}

} // namespace

TEST(PropertyFrame, SharedCategoriesOfATextBox)
{
    Sheet s;
    // The current index counts from 1, because entry 0 of the name list stands for no field, so 2
    // means the text box. The line in front shows that the frame goes by the index and not by the
    // first row.
    s.show({row("other", kLine, 0, 0, 10, 10), textBox()}, 2);
    EXPECT_EQ(s.categories(), (QStringList{"显示", "外观", "位置", "打印", "关联数据源", "杂项"}));
    EXPECT_EQ(s.window.panelHidden, 1);
    ASSERT_EQ(s.window.marks.size(), 1u);
    EXPECT_EQ(s.window.marks[0].frameStyle, kAnchor);
    EXPECT_EQ(s.window.marks[0].left, 100);

    // Upper bounds keep the field on the 600 by 400 canvas: left may reach 600 - 120 = 480, top
    // 400 - 24 = 376, width 600 - 100 = 500 and height 400 - 50 = 350. An empty upper means the
    // item has no limit.
    struct Expect {
        int category, item;
        QString caption;
        ItemKind kind;
        QVariant value; // a check item: its icon
        bool readOnly;
        std::optional<double> upper;
    } expects[] = {
        {1, 1, "  名称", ItemKind::Text, "金额", false, {}},
        {2, 1, "  显示边框", ItemKind::Text, 1, false, {}},
        {2, 2, "  背景样式", ItemKind::Option, 0, false, {}},
        {2, 3, "  字体", ItemKind::Font,
         "Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=黑体,Size=10.5", false, {}},
        {2, 6, "  背景颜色", ItemKind::Colour, 16777215, false, {}},
        {3, 1, "  左边距", ItemKind::Number, 100, false, 480},
        {3, 2, "  顶边距", ItemKind::Number, 50, false, 376},
        {3, 3, "  宽度", ItemKind::Number, 120, false, 500},
        {3, 4, "  高度", ItemKind::Number, 24, false, 350},
        {4, 1, "  是否打印", ItemKind::Text, 1, false, {}},
        {4, 4, "  打印字符间隔", ItemKind::Decimal, "0", false, 1000},
        {4, 8, "  打印宽度", ItemKind::Decimal, 30.0, false, 1000},
        {5, 1, "  关联表名", ItemKind::Option, 1, false, {}},
        {5, 3, "  默认分组", ItemKind::Text, 1, false, {}},
        {5, 4, "  分组", ItemKind::Text, "<无>", true, {}},
        {6, 1, "  加锁", ItemKind::Text, 0, false, {}},
        {6, 8, "  TAB键顺序", ItemKind::Number, 3, false, 1000},
        {6, 9, "  运行代码", ItemKind::Text, "", false, {}},
    };
    for (const Expect &e : expects) {
        const PropertyItem *item = s.frame.itemAt(e.category, e.item);
        ASSERT_NE(item, nullptr) << e.caption.toStdString();
        EXPECT_EQ(item->caption, e.caption);
        EXPECT_EQ(item->kind(), e.kind) << e.caption.toStdString();
        EXPECT_EQ(item->readOnly, e.readOnly) << e.caption.toStdString();
        EXPECT_EQ(item->upper, e.upper) << e.caption.toStdString();
        // A check item leaves its value empty. Its state is the icon index of its first button, 1
        // for on and 0 for off.
        if (item->editFlags == tw::propgrid::kEditCheck) {
            EXPECT_EQ(item->value, QString()) << e.caption.toStdString();
            EXPECT_EQ(item->buttons.at(0).iconIndex, e.value.toInt()) << e.caption.toStdString();
        } else {
            EXPECT_EQ(item->value.toString(), e.value.toString()) << e.caption.toStdString();
        }
    }
    EXPECT_EQ(s.frame.itemAt(5, 1)->displayText(), "<无>");
    EXPECT_EQ(s.frame.itemAt(6, 8)->lower, -1);
    EXPECT_EQ(s.frame.itemAt(6, 9)->editFlags, tw::propgrid::kEditCode);
    EXPECT_EQ(s.captions(6), (QStringList{"  加锁", "  可见", "  只读", "  启用", "  必填", "  回车转下一控件", "  新开票重置",
                                          "  TAB键顺序", "  运行代码"}));
}

TEST(PropertyFrame, CategoriesAndMiscItemsByType)
{
    struct Case {
        QString type;
        QStringList categories;
        QStringList misc;
    } cases[] = {
        {"矩形", {"显示", "位置", "打印", "杂项"}, {"  加锁", "  可见"}},
        {"按钮", {"显示", "位置", "杂项"}, {"  加锁", "  可见", "  启用", "  TAB键顺序"}},
        {"日期", {"显示", "外观", "位置", "打印", "关联数据源", "杂项"},
         {"  加锁", "  可见", "  只读", "  启用", "  回车转下一控件", "  TAB键顺序", "  运行代码"}},
        {"检查框", {"显示", "外观", "位置", "打印", "关联数据源", "杂项"},
         {"  加锁", "  可见", "  只读", "  启用", "  新开票重置", "  TAB键顺序"}},
        {"图片", {"显示", "外观", "位置", "打印", "关联数据源", "杂项"}, {"  加锁", "  可见", "  新开票重置"}},
        {"条形码", {"显示", "外观", "位置", "打印", "关联数据源", "杂项"}, {"  加锁", "  可见"}},
        {"表格", {"显示"}, {}},
    };
    for (const Case &c : cases) {
        Sheet s;
        s.show({row("f", c.type, 0, 0, 10, 10)});
        EXPECT_EQ(s.categories(), c.categories) << c.type.toStdString();
        // No section is registered on this sheet, so the first category holds the name alone,
        // whatever the type.
        EXPECT_EQ(s.captions(1), QStringList{"  名称"}) << c.type.toStdString();
        // 杂项 comes last where it exists. A table has 显示 alone, and its last category would give
        // the name item, so an empty list skips the check.
        if (!c.misc.isEmpty())
            EXPECT_EQ(s.captions(s.sheet.categoryCount()), c.misc) << c.type.toStdString();
    }
    Sheet none;
    none.show({row("f", kText, 0, 0, 10, 10)}, 0);
    EXPECT_EQ(none.sheet.categoryCount(), 0);
}

TEST(PropertyFrame, CheckButtonsWidenOnlyWhenEveryRowFits)
{
    Sheet s;
    s.window.load({row("f", "矩形", 0, 0, 10, 10)}, 1);
    int rows = 0;
    s.frame.showFieldProperties();
    for (const auto &cat : s.sheet.categories())
        rows += 1 + cat->itemCount();
    ASSERT_EQ(rows, 4 + 1 + 4 + 8 + 2);
    const int exact = s.sheet.descriptionHeight() + 20 * rows; // rows take all the room: still fits
    // A 矩形 takes 4 headings and 1 + 4 + 8 + 2 items, 19 rows of 20 pixels, so the exact height is
    // 380 plus the description. Three pixels less still count as fitting and the buttons stay 122
    // wide; at four less they drop to 105.
    struct Case {
        int height;
        int width;
    } cases[] = {{exact, 122}, {exact - 3, 122}, {exact - 4, 105}};
    for (const Case &c : cases) {
        s.sheet.resize(250, c.height);
        s.frame.showFieldProperties();
        EXPECT_EQ(s.frame.itemAt(3, 1)->buttons.at(0).width, c.width) << c.height; // 是否打印
        EXPECT_EQ(s.frame.itemAt(4, 2)->buttons.at(0).width, c.width) << c.height; // 可见
    }
}

TEST(PropertyFrame, NameRefusals)
{
    FieldRecord reg = row("b", QStringLiteral("编辑框"), 0, 0, 10, 10);
    // The last two messages come from the template checks themselves, so the sheet has to report
    // the same text as they do. B is refused although the row is called b: names that differ in
    // case alone clash.
    struct Case {
        QString name;
        QString message;
    } cases[] = {
        {"", "名称不能为空！"},
        {"<无>", "名称\"<无>\"已被使用！"},
        {"b", "名称\"b\"已被使用！"},
        {"1abc", "名称\"1abc\"不合法，请重设！"},
        {" ab", "名称\" ab\"不合法，请重设！"},
        {"@x", "名称\"@x\"不合法，请重设！"}, // code unit 64, the last one refused
        {"a b", "名称\"a b\"含有空格不合法，请重设！"},
        {"ID", tw::templates::fieldNameProblem("ID")},
        {"B", tw::templates::fieldsProblem({row("B", QStringLiteral("编辑框"), 0, 0, 1, 1), reg})},
    };
    for (const Case &c : cases) {
        ASSERT_FALSE(c.message.isEmpty());
        Sheet s;
        s.show({row("a", QStringLiteral("编辑框"), 0, 0, 10, 10), reg});
        s.edit(1, 1, c.name);
        EXPECT_EQ(s.messages.script.texts(), QStringList{c.message}) << c.name.toStdString();
        EXPECT_EQ(s.messages.script.calls().at(0).icon, tw::ui::Icon::Warning);
        EXPECT_EQ(s.frame.itemAt(1, 1)->value, "a") << c.name.toStdString();
        EXPECT_EQ(s.sheet.selectedItem(), s.frame.itemAt(1, 1));
        EXPECT_EQ(s.window.fieldRows[0].name, "a");
        EXPECT_TRUE(s.window.recreated.empty());
        EXPECT_EQ(s.window.modified, 1); // a refusal still ends at the common exit
        EXPECT_EQ(s.window.refreshed, 1);
    }
}

TEST(PropertyFrame, RenameMovesEntryListRowAndControl)
{
    Sheet s;
    s.show({row("x", kText, 0, 0, 10, 10), row("a", kText, 5, 5, 10, 10)}, 2);
    // The layout model now says 5.5 where the row says 5. A rename that rebuilt the entry from the
    // row would lose the half, and the check on left would fail.
    s.window.model.setControl(1, {5.5, 5, 10, 10});
    s.edit(1, 1, QStringLiteral("合计"));
    EXPECT_TRUE(s.messages.script.texts().isEmpty());
    EXPECT_EQ(s.window.fieldRows[1].name, "合计");
    EXPECT_EQ(s.window.list, (QStringList{kNoField, "x", "合计"}));
    EXPECT_EQ(s.window.model.entry(1).name, "合计_Name");
    EXPECT_EQ(s.window.model.control(1).left, 5.5);
    // The fake window reads the row's name at the moment of the call. The row must therefore carry
    // the new name by then, while the old control is still passed as a_Name.
    EXPECT_EQ(s.window.recreated, (std::vector<std::pair<QString, QString>>{{"合计", "a_Name"}}));
    EXPECT_EQ(s.window.silentTexts, QStringList{"合计"});
    // The fake looks the new text up in the list to find the index. If the list entry were not
    // renamed first, this would be -1 instead of 2.
    EXPECT_EQ(s.window.index, 2);
    EXPECT_EQ(s.window.modified, 1);

    // The same name again recreates the control.
    s.edit(1, 1, QStringLiteral("合计"));
    // A field's own name does not count as taken, so the edit passes the duplicate check and runs
    // the whole rename again.
    EXPECT_EQ(s.window.recreated.size(), 2u);
    EXPECT_EQ(s.window.modified, 2);
}

TEST(PropertyFrame, AFailedRenameKeepsTheOldNameAndControl)
{
    Sheet s;
    s.show({row("a", kText, 0, 0, 10, 10)});
    // Makes recreateControl throw at a point where the row already has the new name, so the row
    // has to be put back for the checks below to hold.
    s.window.failRecreate = true;
    s.edit(1, 1, QStringLiteral("b"));
    EXPECT_EQ(s.messages.script.texts(), QStringList{"控件无法创建"});
    EXPECT_EQ(s.messages.script.calls().at(0).icon, tw::ui::Icon::None);
    EXPECT_EQ(s.window.fieldRows[0].name, "a");
    EXPECT_EQ(s.window.list, (QStringList{kNoField, "a"}));
    EXPECT_EQ(s.window.model.entry(0).name, "a_Name");
    EXPECT_EQ(s.window.modified, 0); // a run-time error skips the common exit
}

TEST(PropertyFrame, PresetValueByType)
{
    const QString number = "预置数据必须为数字格式！";
    const QString date = "预置数据必须为日期格式！";
    // Which texts pass depends on the type and, for some types, on the first parameter: a label
    // takes abc with 0 but needs a number with 1, while an amount field needs one even with the
    // parameter empty. Empty text passes for the numeric label and for the date.
    struct Case {
        QString type;
        QString mt1;
        QString typed;
        QString message; // empty: accepted
        QString control; // the control property set, if any
    } cases[] = {
        {"标签", "0", "abc", "", "Value"},
        {"标签", "1", "abc", number, "Value"},
        {"标签", "1", "", "", "Value"},
        {"标签", "1", "-12.5", "", "Value"},
        {"编辑框", "11", "1,234.5", "", ""},
        {"编辑框", "11", "x1", number, ""},
        {"间隔框", "0", "ABC", "", ""},
        {"间隔框", "2", "ABC", number, ""},
        {"金额明细", "", "abc", number, ""},
        {"日期", "", "2013-03-01", "", ""},
        {"日期", "", "三月", date, ""},
        {"日期", "", "", "", ""},
        {"按钮", "", "确定", "", "Caption"},
        {"条形码", "", "ABC-1", "", "Value"},
        {"下拉框", "", "anything", "", ""},
    };
    for (const Case &c : cases) {
        Sheet s;
        FieldRecord r = row("f", c.type, 0, 0, 10, 10);
        r.setParam(1, c.mt1);
        r.preset = "7";
        s.show({r});
        // The item 预置数据 (文本 on a button) is built by the type's own
        // section; the test adds it in its place.
        PropertyItem *item = s.sheet.category(1)->insertItem(1, ItemKind::Text,
                                                             padded(c.type == "按钮" ? "文本" : "预置数据"), c.typed);
        s.frame.applyChange(item);
        const std::string what = (c.type + " " + c.typed).toStdString();
        // Take a label with parameter 1 and abc typed: the message appears, row and item both read
        // 7 again, and the control is given Value 7 too, so the property is set even after a
        // refusal.
        const QString stored = c.message.isEmpty() ? c.typed : QStringLiteral("7");
        EXPECT_EQ(s.messages.script.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << what;
        EXPECT_EQ(s.window.fieldRows[0].preset, stored) << what;
        EXPECT_EQ(item->value.toString(), stored) << what;
        if (c.control.isEmpty())
            EXPECT_TRUE(s.window.properties.empty()) << what;
        else
            EXPECT_EQ(s.window.properties, (std::vector<std::pair<QString, QVariant>>{{c.control, stored}})) << what;
        EXPECT_EQ(s.window.modified, 1) << what;
    }
}

TEST(PropertyFrame, CheckToggleFlipsAndApplies)
{
    Sheet s;
    s.show({row("f", kText, 0, 0, 10, 10)});
    std::vector<int> applied;
    // Handlers are found by the caption without its leading blanks. This one runs after the press
    // has flipped the icon, so it can copy the icon's state straight into the row.
    s.frame.registerHandler("加锁", [&](PropertyFrame &, ChangeCall &c) {
        applied.push_back(c.item->button(1)->iconIndex);
        c.row.locked = c.item->button(1)->iconIndex == 1;
        return true;
    });
    PropertyItem *lock = s.frame.itemAt(6, 1);
    ASSERT_EQ(lock->caption, "  加锁");
    EXPECT_TRUE(s.sheet.pressButton(lock, 1));
    EXPECT_TRUE(s.sheet.pressButton(lock, 1));
    EXPECT_EQ(applied, (std::vector<int>{1, 0}));
    EXPECT_FALSE(s.window.fieldRows[0].locked);
    EXPECT_EQ(s.window.modified, 4); // the common exit and the press each set it
}

TEST(PropertyFrame, DeleteOnTheButtonPictureAsksFirst)
{
    Sheet s;
    // Sections run while the sheet is built, so this one must be registered before show. Its item
    // follows the name, which puts it at position 2 of the first category.
    s.frame.registerSection("下拉框", [](PropertyFrame &f, const FieldRecord &) {
        f.addItem(ItemKind::Picture, "按钮图像", QString(), "下拉按钮的图像。");
        return MiscFlags{};
    });
    FieldRecord r = row("d", QStringLiteral("下拉框"), 0, 0, 10, 10);
    r.image = QByteArray("PNG");
    s.show({r});
    PropertyItem *picture = s.frame.itemAt(1, 2);
    ASSERT_EQ(picture->caption, "  按钮图像");

    s.sheet.select(s.frame.itemAt(1, 1));
    s.sheet.pressKey(Qt::Key_Delete); // another item: nothing
    s.sheet.select(picture);
    s.sheet.pressKey(Qt::Key_Backspace); // another key: nothing
    EXPECT_TRUE(s.messages.script.calls().empty());

    s.messages.script.answer(tw::ui::Answer::Cancel);
    s.sheet.pressKey(Qt::Key_Delete);
    EXPECT_EQ(s.messages.script.texts(), QStringList{"确定删除按钮图像吗?"});
    EXPECT_EQ(s.messages.script.calls().at(0).buttons, tw::ui::Buttons::OKCancel);
    EXPECT_EQ(s.messages.script.calls().at(0).icon, tw::ui::Icon::Question);
    EXPECT_FALSE(s.window.fieldRows[0].image.isNull());

    s.messages.script.answer(tw::ui::Answer::OK);
    s.sheet.pressKey(Qt::Key_Delete);
    EXPECT_TRUE(s.window.fieldRows[0].image.isNull());
    EXPECT_EQ(s.window.properties, (std::vector<std::pair<QString, QVariant>>{{"DropDownPic", QVariant()}}));
    EXPECT_EQ(s.window.modified, 1);
    EXPECT_EQ(s.window.panelHidden, 2); // the sheet was built again
}

TEST(PropertyFrame, UnknownCaptionsAndRunTimeErrors)
{
    Sheet s;
    s.show({row("f", kText, 0, 0, 10, 10)});
    // 背景样式, picked as the user would: no handler here, the common exit only.
    EXPECT_TRUE(s.sheet.userEdit(s.frame.itemAt(2, 2), QStringLiteral("不透明")));
    EXPECT_EQ(s.window.refreshed, 1);
    EXPECT_EQ(s.window.modified, 1);
    // A handler can be added after the sheet is built. When it throws, its text becomes the
    // message and userEdit still returns true, but modified stays at 1 because the common exit is
    // skipped.
    s.frame.registerHandler("背景样式", [](PropertyFrame &, ChangeCall &) -> bool {
        throw std::runtime_error("写入失败");
    });
    EXPECT_TRUE(s.sheet.userEdit(s.frame.itemAt(2, 2), QStringLiteral("标签透明")));
    EXPECT_EQ(s.messages.script.texts(), QStringList{"写入失败"});
    EXPECT_EQ(s.window.modified, 1);
    EXPECT_EQ(sheetCaption("  文  本"), "文本");
}

TEST(PropertyFrame, PartialFontTextsAndSystemColoursShow)
{
    Sheet s;
    FieldRecord r = row("f", QStringLiteral("标签"), 0, 0, 10, 10);
    // A font text that gives only a name is shown with its other parts filled in, and an empty one
    // as the complete default font.
    r.font = QStringLiteral("Name=黑体");
    r.printFont = QString();
    r.foreColor = 0x80000012; // the system's button text
    s.show({r});
    EXPECT_EQ(s.frame.itemAt(2, 3)->value, tw::FontText::parse("Name=黑体").toString());
    EXPECT_EQ(s.frame.itemAt(4, 2)->value, tw::FontText().toString());
    // 0x80000012 is 2147483666, above the largest 32-bit int, so the item's value is read as a
    // 64-bit number before the sheet turns it into a real colour.
    EXPECT_EQ(s.sheet.colour(s.frame.itemAt(2, 4)->value.toLongLong()), tw::fields::toQColor(0x80000012u));
}
