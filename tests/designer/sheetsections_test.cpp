/*
 * Pins down the property sheet that the designer shows for a single field. A test fills a field
 * row with chosen type parameters, shows it through the fixture's sheet and compares the dumped
 * text line by line, so captions, order, values, bounds, option data and read-only marks are fixed
 * together. Shared constants hold the sections that several types have in common. The later tests
 * address items as (category, position), both counted from 1, and check descriptions and the
 * read-only rules that depend on stored values.
 */
#include "sheetfixture.h"

#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;
using tw::propgrid::ItemKind;
using tw::propgrid::PropertyItem;
using tw::templates::FieldRecord;

namespace {

// Builds one row that serves several types, because a sheet picks out what its type needs: lines
// and rectangles take style, thickness and colour from parameters 1 to 3, while the button takes
// its text from preset, its code from script and its tab order from tab. The four print values
// differ from each other, so a swapped column shows up in the dump.
FieldRecord shape(const QString &type)
{
    FieldRecord r = row("f", type, 10, 20, 300, 40);
    r.setParam(1, 2); // 虚线
    r.setParam(2, 3);
    r.setParam(3, 255);
    r.printLeft = 1.5;
    r.printTop = 2.5;
    r.printWidth = 30;
    r.printHeight = 4;
    r.preset = "确定";
    r.script = "MsgBox 1";
    r.tab = 4;
    return r;
}

// The upper bounds depend on the opposite measure and fit an area of 600 by 400: left 600 - 300 =
// 300, top 400 - 40 = 360, width 600 - 10 = 590, height 400 - 20 = 380. A test that reuses this
// list must therefore keep the geometry 10, 20, 300, 40.
const QStringList kSectionPosition = {"[位置]", "|  左边距| Number =10 [..300]", "|  顶边距| Number =20 [..360]",
                                      "|  宽度| Number =300 [..590]", "|  高度| Number =40 [..380]"};
// The order counts: the check box test cuts off the first three entries with mid(3) to put in its
// own background style, so a line added before the font must be matched there.
const QStringList kAppearanceHead = {
    "[外观]", "|  显示边框| Text check:1",
    "|  背景样式| Option =0 {全透明:0,不透明:1}",
    "|  字体| Font =Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9",
    "|  字体颜色| Colour =0", "|  边框颜色| Colour =14001492", "|  背景颜色| Colour =16777215"};
const QString kPrefixes = "{<无>,人民币,美元,港币,日元,欧元,英镑,US DOLLARS,HK DOLLARS}";

} // namespace

TEST(SheetSections, LinesRectanglesAndButtons)
{
    // The line reads the print fields as end points, left and top as X1 and Y1 (1.5, 2.5), width
    // and height as X2 and Y2 (30, 4), without upper bounds. The rectangle lists the same fields
    // as margins and sizes, top before left and height before width. Style 2 is not solid, so
    // thickness is read-only in both. The button has no print section.
    struct Case {
        QString type;
        QStringList sheet;
    } cases[] = {
        {"直线",
         {"[显示]", "|  名称| Text =f", "|  线型| Option =2 {实线:1,虚线:2,点线:3,点划线:4,双点划线:5}",
          "|  粗细| Number =3 [1..100] ro", "|  颜色| Colour =255", "[位置]", "|  X1| Number =10", "|  Y1| Number =20",
          "|  X2| Number =300", "|  Y2| Number =40", "[打印]", "|  是否打印| Text check:1", "|  打印X1| Decimal =1.5",
          "|  打印Y1| Decimal =2.5", "|  打印X2| Decimal =30", "|  打印Y2| Decimal =4", "[杂项]", "|  加锁| Text check:0",
          "|  可见| Text check:1"}},
        {"矩形",
         QStringList{"[显示]", "|  名称| Text =f", "|  线型| Option =2 {实线:1,虚线:2,点线:3,点划线:4,双点划线:5}",
                     "|  粗细| Number =3 [1..100] ro", "|  颜色| Colour =255"}
             + kSectionPosition
             + QStringList{"[打印]", "|  是否打印| Text check:1", "|  打印顶边距| Decimal =2.5 [..1000]",
                           "|  打印左边距| Decimal =1.5 [..1000]", "|  打印高度| Decimal =4 [..1000]",
                           "|  打印宽度| Decimal =30 [..1000]", "[杂项]", "|  加锁| Text check:0", "|  可见| Text check:1"}},
        {"按钮",
         QStringList{"[显示]", "|  名称| Text =f", "|  文本| Text =确定", "|  单击代码| Text =MsgBox 1 code"} + kSectionPosition
             + QStringList{"[杂项]", "|  加锁| Text check:0", "|  可见| Text check:1", "|  启用| Text check:1",
                           "|  TAB键顺序| Number =4 [-1..1000]"}},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        s.show({shape(c.type)});
        EXPECT_EQ(dump(s), c.sheet) << c.type.toStdString();
    }
}

TEST(SheetSections, Label)
{
    TypedSheet s;
    FieldRecord r = row("f", "标签", 10, 20, 300, 40);
    r.preset = "12.5";
    // Kind 12 is the custom format, which leaves 格式 editable and makes 前缀 read-only.
    r.setParam(1, 12);
    r.setParam(2, "#,##0.00");
    r.setParam(3, "<无>");
    // Vertical and horizontal alignment get different values, 2 and 1, so exchanging parameters 4
    // and 5 would change the dump. The text box test uses them the other way round.
    r.setParam(4, 2);
    r.setParam(5, 1);
    // Distributed text (3) leaves both character spacings editable but locks 打印字符间隔, hence the ro
    // after its -2.5.
    r.setParam(7, 3);
    r.setParam(8, 1);
    r.setParam(9, 0);
    r.setParam(10, 4);
    r.setParam(11, 0);
    r.setParam(12, 0);
    r.printCharSpacing = "-2.5";
    s.show({r});
    const QStringList expected =
        QStringList{"[显示]", "|  名称| Text =f", "|  预置数据| Text =12.5",
                    "|  分类| Option =12 {文本:0,数字:11,中文大写一:1,中文大写二:2,中文大写三:3,中文大写四:4,中文大写五:5,"
                    "英文大写:9,自定义格式:12}",
                    "|  格式| Text =#,##0.00", "|  前缀| Text =<无> " + kPrefixes + " list ro",
                    "|  文本控制| Option =3 {自动换行:0,缩小字体填充:1,换行并缩小字体:2,文本分散:3,固定打印间隔:4}",
                    "|  数值为零时清空| Text check:1", "|  参与票据查询| Text check:0", "|  字符间距| Number =4 [..1000]",
                    "|  字符行距| Number =0 [..1000]", "|  文字方向| Number =0 {0,90,180,270} list"}
        + kAppearanceHead
        + QStringList{"|  垂直对齐| Option =2 {靠上:0,居中:2,靠下:1}", "|  水平对齐| Option =1 {靠左:0,居中:2,靠右:1}"}
        + kSectionPosition + kPrintHead + QStringList{"|  打印字符间隔| Decimal =-2.5 [-100..1000] ro"} + kPrintTail + kDataSource
        + QStringList{"[杂项]", "|  加锁| Text check:0", "|  可见| Text check:1"};
    EXPECT_EQ(dump(s), expected);
    // 前缀 and 文字方向 offer a list, but a value outside the list may be entered too; the dump does not
    // show this, so it is checked apart.
    EXPECT_TRUE(s.item(1, 5)->acceptsOtherValues);
    EXPECT_TRUE(s.item(1, 11)->acceptsOtherValues);
}

TEST(SheetSections, TextBox)
{
    TypedSheet s;
    FieldRecord r = row("f", "编辑框", 10, 20, 300, 40);
    // Automatic numbering (10) is a kind the label's list does not have. It locks both 前缀 and
    // 数值为零时清空 and leaves the format open.
    r.setParam(1, 10);
    r.setParam(2, "NO.0000");
    r.setParam(3, "美元");
    r.setParam(4, 1);
    r.setParam(5, 2);
    // Fixed print spacing (4) opens 打印字符间隔, so that row carries no ro here, unlike the label's.
    r.setParam(7, 4);
    r.setParam(8, 0);
    r.focusColor = 65535;
    r.tab = 7;
    s.show({r});
    const QStringList expected =
        QStringList{"[显示]", "|  名称| Text =f", "|  预置数据| Text =",
                    "|  分类| Option =10 {文本:0,数字:11,中文大写一:1,中文大写二:2,中文大写三:3,中文大写四:4,中文大写五:5,"
                    "英文大写:9,自动编号:10,自定义格式:12}",
                    "|  格式| Text =NO.0000", "|  前缀| Text =美元 " + kPrefixes + " list ro",
                    "|  文本控制| Option =4 {自动换行:0,缩小字体填充:1,换行并缩小字体:2,固定打印间隔:4}",
                    "|  数值为零时清空| Text check:0 ro",
                    "[外观]", "|  显示边框| Text check:1",
                    "|  字体| Font =Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9",
                    "|  字体颜色| Colour =0", "|  边框颜色| Colour =14001492", "|  背景颜色| Colour =16777215",
                    "|  焦点颜色| Colour =65535", "|  垂直对齐| Option =1 {靠上:0,居中:2,靠下:1}",
                    "|  水平对齐| Option =2 {靠左:0,居中:2,靠右:1}"}
        + kSectionPosition + kPrintHead + QStringList{"|  打印字符间隔| Decimal =0 [-100..1000]"} + kPrintTail + kDataSource
        + QStringList{"[杂项]", "|  加锁| Text check:0", "|  可见| Text check:1", "|  只读| Text check:0",
                      "|  启用| Text check:1", "|  必填| Text check:0", "|  回车转下一控件| Text check:0",
                      "|  新开票重置| Text check:1", "|  TAB键顺序| Number =7 [-1..1000]", "|  运行代码| Text = code"};
    EXPECT_EQ(dump(s), expected);
}

TEST(SheetSections, CheckBox)
{
    TypedSheet s;
    FieldRecord r = row("f", "检查框", 10, 20, 300, 40);
    // The glyph type is stored as its text although the options carry the numbers 0 to 4, so the
    // sheet shows ×○ and not 3.
    r.setParam(1, "×○");
    r.setParam(2, "性别");
    r.setParam(3, 1);
    r.backStyle = 1;
    s.show({r});
    const QStringList expected =
        QStringList{"[显示]", "|  名称| Text =f", "|  类型| Text =×○ {空√:0,×√:1,空○:2,×○:3,空√■:4} list",
                    "|  控件分组| Text =性别", "|  默认状态| Text check:1", "[外观]", "|  显示边框| Text check:1",
                    "|  背景样式| Option =1 {全透明:0,不透明:1}"}
        + kAppearanceHead.mid(3) + kSectionPosition + kPrintHead + kPrintTail + kDataSource
        + QStringList{"[杂项]", "|  加锁| Text check:0", "|  可见| Text check:1", "|  只读| Text check:0",
                      "|  启用| Text check:1", "|  新开票重置| Text check:1", "|  TAB键顺序| Number =0 [-1..1000]"};
    EXPECT_EQ(dump(s), expected);
    // Picking a glyph string keeps its text, not the option's data.
    ASSERT_TRUE(s.sheet.userEdit(s.item(1, 2), "空○"));
    EXPECT_EQ(s.window.fieldRows[0].param(1), "空○");
}

TEST(SheetSections, EveryItemIsDescribed)
{
    // One row feeds all six types, and a parameter that is a line style for one is something
    // unrelated for another. Only descriptions and heights are therefore checked, not values.
    for (const QString type : {"直线", "矩形", "按钮", "标签", "编辑框", "检查框"}) {
        TypedSheet s;
        s.show({shape(type)});
        for (const auto &cat : s.sheet.categories())
            for (const auto &item : cat->items()) {
                EXPECT_FALSE(item->description.isEmpty()) << (type + item->caption).toStdString();
                EXPECT_EQ(item->height, 20);
            }
    }
    TypedSheet line;
    line.show({shape("直线")});
    // A line has no 外观 section, so its print rows are category 3 rather than 4; position 4 comes
    // after 是否打印, X1 and Y1.
    EXPECT_EQ(line.item(3, 4)->description, "设置打印线条控件在X轴线方向上的终止点。"); // 打印X2 names no unit
    EXPECT_EQ(line.item(3, 5)->description, "设置打印线条控件在Y轴线方向上的终止点(以毫米为单位)。");
}

TEST(SheetSections, ReadOnlyRulesByStoredValues)
{
    // Rows of 显示 are (1, n), 外观 (2, n), 打印 (4, n).
    struct Case {
        QString type;
        // Parameters a case does not name keep what row() gives them. A rule that needs two
        // parameters is tried with a counterexample: MT11 = 5 locks the alignments together with
        // MT7 = 3, but not with MT7 = 0.
        std::vector<std::pair<int, int>> params; // MTn = value
        // An item in neither list is not checked. Label and text box differ for the same kind:
        // plain text (0) locks 格式 on a label but not in a text box, and a number (11) leaves 前缀
        // open only on the label.
        std::vector<std::pair<int, int>> readOnly, editable;
    } cases[] = {
        // line thickness: only a solid line
        {"直线", {{1, 1}}, {}, {{1, 3}}},
        {"矩形", {{1, 5}}, {{1, 3}}, {}},
        {"直线", {{1, 0}}, {{1, 3}}, {}},
        // label formats: 格式 (1, 4), 前缀 (1, 5)
        {"标签", {{1, 0}}, {{1, 4}, {1, 5}}, {}},
        {"标签", {{1, 12}}, {{1, 5}}, {{1, 4}}},
        {"标签", {{1, 1}}, {{1, 4}}, {{1, 5}}},
        {"标签", {{1, 11}}, {{1, 4}}, {{1, 5}}},
        {"标签", {{1, 9}}, {{1, 4}}, {{1, 5}}},
        // label text control: 字符间距 (1, 9), 字符行距 (1, 10), alignments
        // (2, 7) (2, 8), 打印字符间隔 (4, 4), 文本控制 (1, 6)
        {"标签", {{7, 0}}, {{1, 9}, {1, 10}}, {{2, 7}, {2, 8}, {4, 4}, {1, 6}}},
        {"标签", {{7, 1}}, {{1, 9}, {1, 10}, {4, 4}}, {{2, 7}, {2, 8}}},
        {"标签", {{7, 2}}, {{1, 9}, {1, 10}, {4, 4}}, {{2, 7}, {2, 8}}},
        {"标签", {{7, 3}, {11, 0}}, {{4, 4}}, {{1, 9}, {1, 10}, {2, 7}, {2, 8}}},
        {"标签", {{7, 3}, {11, 5}}, {{4, 4}, {2, 7}, {2, 8}}, {{1, 9}, {1, 10}}},
        {"标签", {{7, 4}}, {{1, 9}, {1, 10}}, {{4, 4}}},
        {"标签", {{7, 0}, {11, 5}}, {}, {{2, 7}, {2, 8}}}, // the line spacing locks only distributed text
        {"标签", {{12, 90}}, {{1, 6}}, {}},
        {"标签", {{12, 90}, {7, 3}}, {{1, 6}}, {{1, 9}}},
        // text box formats: 格式 (1, 4), 前缀 (1, 5), 数值为零时清空 (1, 7)
        {"编辑框", {{1, 0}}, {{1, 5}}, {{1, 4}, {1, 7}}},
        {"编辑框", {{1, 10}}, {{1, 5}, {1, 7}}, {{1, 4}}},
        {"编辑框", {{1, 11}}, {{1, 4}, {1, 5}}, {{1, 7}}},
        {"编辑框", {{1, 12}}, {{1, 5}}, {{1, 4}, {1, 7}}},
        {"编辑框", {{1, 3}}, {{1, 4}}, {{1, 5}, {1, 7}}},
        {"编辑框", {{1, 9}}, {{1, 4}}, {{1, 5}, {1, 7}}},
        // text box print spacing, alignments never read-only
        {"编辑框", {{7, 1}}, {{4, 4}}, {{2, 7}, {2, 8}}},
        {"编辑框", {{7, 2}}, {{4, 4}}, {}},
        {"编辑框", {{7, 4}}, {}, {{4, 4}}},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        FieldRecord r = row("f", c.type, 0, 0, 50, 20);
        for (const auto &[n, v] : c.params)
            r.setParam(n, v);
        s.show({r});
        // Names the case in failure output, for example 标签 MT7=3 MT11=5.
        const std::string what = c.type.toStdString() + " " + [&] {
            QStringList p;
            for (const auto &[n, v] : c.params)
                p << QString("MT%1=%2").arg(n).arg(v);
            return p.join(" ").toStdString();
        }();
        for (const auto &[cat, pos] : c.readOnly) {
            // Ends the test before a null item is dereferenced, should a sheet have fewer rows
            // than the case expects; the remaining cases then do not run.
            ASSERT_NE(s.item(cat, pos), nullptr) << what;
            EXPECT_TRUE(s.item(cat, pos)->readOnly) << what << " (" << cat << "," << pos << ")";
        }
        for (const auto &[cat, pos] : c.editable) {
            ASSERT_NE(s.item(cat, pos), nullptr) << what;
            EXPECT_FALSE(s.item(cat, pos)->readOnly) << what << " (" << cat << "," << pos << ")";
        }
    }
}

TEST(SheetSections, GroupFollowsDefaultGrouping)
{
    TypedSheet s;
    FieldRecord r = row("f", "检查框", 0, 0, 50, 20);
    // With default grouping off, the row's own group counts: item 4 of the fifth category is
    // editable and shows that group.
    r.defaultGroup = false;
    r.group = "甲";
    s.show({r});
    EXPECT_FALSE(s.item(5, 4)->readOnly);
    EXPECT_EQ(s.item(5, 4)->value, "甲");
}
