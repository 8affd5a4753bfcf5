/*
 * Checks which entries each field type puts on the property sheet, with what values, options,
 * bounds and read-only flags. A TypedSheet installs the sections of the types and creates the
 * field's real control before the sheet is built from the record's parameters. The longer tests
 * turn the whole sheet into one text line per item and compare it with a list pieced together from
 * shared fragments, so an extra, missing or moved item fails. The others look at single items by
 * category and position, both counted from 1.
 */
#include "sheetfixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;
using tw::propgrid::PropertyItem;
using tw::templates::FieldRecord;

namespace {

// Types that differ at the top of this category restate those lines and append the rest: mid(3)
// starts at the font, mid(2) at the background style.
const QStringList kAppearance = {
    "[外观]", "|  显示边框| Text check:1", "|  背景样式| Option =0 {全透明:0,不透明:1,标签透明:2}",
    "|  字体| Font =Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9",
    "|  字体颜色| Colour =0", "|  边框颜色| Colour =14001492", "|  背景颜色| Colour =16777215"};
// Fits the default 200 by 30 field at 0, 0 on the 600 by 400 canvas: left may reach 600 - 200 =
// 400 and top 400 - 30 = 370, while width and height may fill the canvas.
const QStringList kPosition = {"[位置]", "|  左边距| Number =0 [..400]", "|  顶边距| Number =0 [..370]",
                               "|  宽度| Number =200 [..600]", "|  高度| Number =30 [..400]"};
const QStringList kMiscAll = {"[杂项]", "|  加锁| Text check:0", "|  可见| Text check:1", "|  只读| Text check:0",
                              "|  启用| Text check:1", "|  必填| Text check:0", "|  回车转下一控件| Text check:0",
                              "|  新开票重置| Text check:1", "|  TAB键顺序| Number =0 [-1..1000]", "|  运行代码| Text = code"};
// Both lists share one scale, from 十亿 as 0 to 分 as 11. The highest digit cannot be 分 and the
// lowest cannot be 十亿, so the data of the second list starts at 1.
const QString kHighest = "{十亿:0,亿:1,千万:2,百万:3,十万:4,万:5,千:6,百:7,十:8,元:9,角:10}";
const QString kLowest = "{亿:1,千万:2,百万:3,十万:4,万:5,千:6,百:7,十:8,元:9,角:10,分:11}";

// The numbers are indexes into kMiscAll, whose entry 0 is the heading added here. For example, {1,
// 2, 7} gives the heading, 加锁, 可见 and 新开票重置.
QStringList misc(std::initializer_list<int> rows)
{
    QStringList m{"[杂项]"};
    for (int i : rows)
        m << kMiscAll[i];
    return m;
}

QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(SheetEntries, DateField)
{
    TypedSheet s;
    FieldRecord r = field("日期", {{1, "3"}, {2, "＿年＿月＿日"}, {3, "yyyy年MM月dd日"}, {4, "年月日"}, {5, "46,47,47"},
                                   {6, "1"}, {7, "20"}, {8, "1"}, {9, "0"}});
    // A date holds three print spacings in one text, so its 打印字符间隔 is a Text item where the other
    // types that have it use a single Decimal.
    r.printCharSpacing = "12.5,12,12";
    s.show({r});
    const QStringList expected =
        QStringList{"[显示]", "|  名称| Text =f", "|  预置数据| Text = ro",
                    "|  日期格式| Option =3 {贰零壹叁年零叁月零壹日:0,贰零壹叁年叁月零壹日:1,二○一三年三月一日:2,"
                    "2013年03月01日:3,12时00分00秒:4,自定义格式:5}",
                    "|  日期类型| Option =0 {＿年＿月＿日:0,＿日＿月＿年:1,＿年＿日＿月:2,＿年＿月:3,＿月＿日:4,＿月＿年:5,"
                    "＿日＿月:6,＿年:7}",
                    "|  自定义日期| Text =yyyy年MM月dd日 ro",
                    "|  标签格式| Text =年月日 {日期字符,时间字符,连字符(－),斜杠(/),冒号(：)} list",
                    "|  日期间隔| Text =46,47,47", "|  显示标签| Text check:1", "|  标签宽度| Text =20 [..66]",
                    "|  预置系统时间| Text check:1", "|  实时更新时间| Text check:0 ro"}
        + kAppearance + kPosition + kPrintHead + QStringList{"|  打印字符间隔| Text =12.5,12,12"} + kPrintTail
        + kDataSource + misc({1, 2, 3, 4, 6, 8, 9});
    EXPECT_EQ(dump(s), expected);
}

TEST(SheetEntries, DateTypeLookupAndBounds)
{
    // A stored date type is looked up among the option captions: ＿月＿年 becomes its data 5. An
    // unknown one such as ＿季 stays as text and is shown unchanged. The label may take a third of
    // the field's width, rounded down: 200 gives 66, 100 gives 33, and 2 gives a bound of 0, which
    // is still a set bound.
    struct Case {
        QString dateType;
        int width;
        QString value;
        QString shown;
        double bound;
    } cases[] = {
        {"＿月＿年", 200, "5", "＿月＿年", 66},
        {"＿季", 2, "＿季", "＿季", 0},
        {"＿年", 100, "7", "＿年", 33},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        FieldRecord r = field("日期", {{1, "3"}, {2, c.dateType}});
        r.width = c.width;
        s.show({r});
        EXPECT_EQ(s.item(1, 4)->value.toString(), c.value) << c.dateType.toStdString();
        EXPECT_EQ(s.item(1, 4)->displayText(), c.shown);
        EXPECT_EQ(*s.item(1, 9)->upper, c.bound);
    }
}

TEST(SheetEntries, DropDown)
{
    TypedSheet s;
    FieldRecord r = field("下拉框", {{1, "0"}, {2, "1"}, {3, "1"}, {4, "0"}, {5, "1"}, {6, "2"}, {7, "2"}, {8, "甲\n乙"},
                                     {9, "0"}, {10, "<无>"}});
    s.show({r});
    const QStringList expected =
        QStringList{"[显示]", "|  名称| Text =f", "|  预置数据| Text =", "|  分类| Option =0 {关联数据源:0,列表:1}",
                    "|  排序方式| Option =1 {不排序:0,升序:1,降序:2}", "|  自动筛选| Text check:0",
                    "|  文本控制| Option =2 {自动换行:0,缩小字体填充:1,换行并缩小字体:2,固定打印间隔:4}",
                    "|  列表项| MultiLine =甲\n乙 ro", "|  显示结构| Option =0 {列表结构:0,树型结构:1}",
                    "|  按钮图像| Picture =", "[外观]", "|  显示边框| Text check:1"}
        + kAppearance.mid(3)
        + QStringList{"|  焦点颜色| Colour =16777215", "|  垂直对齐| Option =1 {靠上:0,居中:2,靠下:1}",
                      "|  水平对齐| Option =2 {靠左:0,居中:2,靠右:1}"}
        + kPosition + kPrintHead + QStringList{"|  打印字符间隔| Decimal =0 [-100..1000] ro"} + kPrintTail + kDataSource
        + QStringList{"|  根目录| Option =1 {<无>:1} ro"} + kMiscAll;
    EXPECT_EQ(dump(s), expected);
    // The shown caption is found by the option's data, not by its place. The options run 靠上:0,
    // 居中:2, 靠下:1, so data 1 must show 靠下, although 居中 is second in the list.
    EXPECT_EQ(s.item(2, 7)->displayText(), "靠下");
    EXPECT_EQ(s.item(2, 8)->displayText(), "居中");
}

TEST(SheetEntries, DropDownReadOnlyBySourceAndStructure)
{
    // The two parameters act independently. Source 0, linked data, locks the list entries; source
    // 1 locks the structure and the first three data source items. Tree 1 locks the button
    // picture, and tree 0 locks the root item.
    struct Case {
        int source, tree;
        bool list, structure, picture, root, link;
    } cases[] = {
        {0, 0, true, false, false, true, false},
        {0, 1, true, false, true, false, false},
        {1, 0, false, true, false, true, true},
        {1, 1, false, true, true, false, true},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        s.show({field("下拉框", {{1, QString::number(c.source)}, {9, QString::number(c.tree)}})});
        const std::string what = std::to_string(c.source) + "/" + std::to_string(c.tree);
        EXPECT_EQ(s.item(1, 7)->readOnly, c.list) << what;
        EXPECT_EQ(s.item(1, 8)->readOnly, c.structure) << what;
        EXPECT_EQ(s.item(1, 9)->readOnly, c.picture) << what;
        EXPECT_EQ(s.item(5, 5)->readOnly, c.root) << what;
        for (int p : {1, 2, 3})
            EXPECT_EQ(s.item(5, p)->readOnly, c.link) << what;
    }
}

TEST(SheetEntries, ButtonPictureShowsFromMemory)
{
    const QString before = QDir::currentPath();
    TypedSheet s;
    FieldRecord r = field("下拉框", {{1, "0"}, {9, "0"}});
    r.image = pngBytes();
    s.show({r});
    EXPECT_EQ(s.item(1, 9)->value.toByteArray(), r.image);
    // Tmp is a relative path, so this holds only for the directory the test runs in. The next
    // check makes sure that showing the picture did not change that directory.
    EXPECT_FALSE(QFileInfo::exists("Tmp"));
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(SheetEntries, PictureAmountSpacedAndCode)
{
    // Option data need not match the position: bar code style 7 is Code-128, the seventh entry,
    // because no style carries 4. The 间隔框 row has type 2, a postal code, which locks the amount
    // items and the border but leaves the number of codes open.
    struct Case {
        FieldRecord row;
        QStringList sheet;
    } cases[] = {
        {field("图片", {{1, "嵌入图片"}, {2, "2"}, {3, "0"}, {4, "0"}, {5, "1"}, {6, "0"}, {7, "0"}}),
         QStringList{"[显示]", "|  名称| Text =f", "|  图片路径| Text =嵌入图片 code",
                     "|  图片格式| Option =2 {缩放:0,拉伸:1,原始尺寸:2}", "|  图片位置| Option =0 {居中:0,随机:1}",
                     "|  缩放比例| Number =0 [..1000] ro", "|  连接模式| Option =1 {路径连接:0,嵌入数据库:1}",
                     "|  参与票据查询| Text check:0", "|  查询实时显示| Text check:0 ro", "[外观]",
                     "|  显示边框| Text check:1", "|  背景样式| Option =0 {全透明:0,不透明:1}"}
             + kAppearance.mid(3) + kPosition + kPrintHead + kPrintTail + kDataSource + misc({1, 2, 7})},
        {field("金额明细", {{1, "USD"}, {2, "20"}, {3, "2"}, {4, "11"}, {5, "1"}, {6, "0"}, {7, ""}}),
         QStringList{"[显示]", "|  名称| Text =f", "|  预置数据| Text =",
                     "|  货币符号| Text =USD {<无>,￥,＄,￡,￠,USD} list", "|  金额栏高度| Number =20 [..3000]",
                     "|  最高位| Option =2 " + kHighest, "|  最低位| Option =11 " + kLowest,
                     "|  显示金额栏| Text check:1", "|  显示限额框| Text check:0", "|  支持零数值| Text check:0"}
             + kAppearance + kPosition + kPrintHead + QStringList{"|  打印字符间隔| Decimal =0 [..1000]"} + kPrintTail
             + kDataSource + misc({1, 2, 3, 4, 6, 7, 8, 9})},
        {field("间隔框", {{1, "2"}, {2, "6"}, {3, "0"}, {4, "11"}, {5, "×"}, {6, "1"}, {7, "5"}, {8, "0"}}),
         QStringList{"[显示]", "|  名称| Text =f", "|  预置数据| Text =",
                     "|  类型| Option =2 {金额间隔:0,身份证号码:1,邮政编码:2,自定义编码:3}",
                     "|  编码个数| Number =6 [1..100]", "|  最高位| Option =0 " + kHighest + " ro",
                     "|  最低位| Option =11 " + kLowest + " ro", "|  前缀| Text =× {<无>,×,零} list ro",
                     "|  全封口| Text check:1 ro", "|  标签宽度| Decimal =5 [..1000]", "|  显示标签| Text check:0 ro",
                     "[外观]", "|  显示边框| Text check:1 ro"}
             + kAppearance.mid(2) + kPosition + kPrintHead + QStringList{"|  打印字符间隔| Decimal =0 [..1000]"}
             + kPrintTail + kDataSource + misc({1, 2, 3, 4, 6, 7, 8, 9})},
        {field("条形码", {{1, "0"}, {2, "2"}, {3, "7"}, {4, "1"}, {5, "1"}, {6, "4"}}),
         QStringList{"[显示]", "|  名称| Text =f", "|  预置数据| Text =", "|  类型| Option =0 {二维码:0,条形码:1}",
                     "|  编码类型| Option =2 {Model1:1,Model2:2,MicroQR:3}",
                     "|  样式| Option =7 {UPC-A:0,UPC-E:1,EAN-13:2,EAN-8:3,Codebar:5,Code-39:6,Code-128:7,US Postnet:8} ro",
                     "|  显示数据| Text check:1 ro", "|  方向| Option =1 {无:0,90度:1,180度:2,270度:3}",
                     "|  边距| Number =4 [..100]", "[外观]", "|  显示边框| Text check:1"}
             + kAppearance.mid(3) + kPosition + kPrintHead + kPrintTail + kDataSource + misc({1, 2})},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        s.show({c.row});
        EXPECT_EQ(dump(s), c.sheet) << c.row.typeCaption.toStdString();
    }
}

TEST(SheetEntries, ReadOnlyRulesByStoredValues)
{
    // For dates, the custom text opens only with format 5, and the time format 4 locks the date
    // type but opens live updating. A picture's scale is open only when it is zoomed, and its
    // position closes only when it is stretched. In spaced boxes the amount type locks the number
    // of codes, and the identity type locks the amount and label items. Code type 0 locks style
    // and data display, type 1 locks coding and margin.
    struct Case {
        QString type;
        std::vector<std::pair<int, QString>> params;
        std::vector<std::pair<int, int>> readOnly, editable;
    } cases[] = {
        // dates: 日期类型 (1,4), 自定义日期 (1,5), 标签格式 (1,6), 日期间隔 (1,7), 显示标签 (1,8),
        // 实时更新时间 (1,11), 打印字符间隔 (4,4), 预置数据 (1,2)
        {"日期", {{1, "3"}, {8, "0"}}, {{1, 5}, {1, 11}}, {{1, 2}, {1, 4}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {4, 4}}},
        {"日期", {{1, "0"}, {8, "1"}}, {{1, 2}, {1, 5}, {1, 11}}, {{1, 4}}},
        {"日期", {{1, "4"}}, {{1, 4}, {1, 5}}, {{1, 6}, {1, 7}, {1, 8}, {1, 11}, {4, 4}}},
        {"日期", {{1, "5"}}, {{1, 4}, {1, 6}, {1, 7}, {1, 8}, {4, 4}}, {{1, 5}, {1, 11}, {1, 9}}},
        // pictures: 图片位置 (1,4), 缩放比例 (1,5), 查询实时显示 (1,8)
        {"图片", {{2, "0"}, {6, "0"}}, {{1, 8}}, {{1, 4}, {1, 5}}},
        {"图片", {{2, "1"}, {6, "1"}}, {{1, 4}, {1, 5}}, {{1, 8}}},
        {"图片", {{2, "2"}}, {{1, 5}}, {{1, 4}}},
        // spaced boxes: 编码个数 (1,4), amount items (1,5..8), 标签宽度 (1,9), 显示标签 (1,10), 显示边框 (2,1)
        {"间隔框", {{1, "0"}}, {{1, 4}}, {{1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10}, {2, 1}}},
        {"间隔框", {{1, "1"}}, {{1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10}}, {{1, 4}, {2, 1}}},
        {"间隔框", {{1, "3"}}, {{1, 5}, {1, 10}, {2, 1}}, {{1, 4}, {1, 9}}},
        // codes: 编码类型 (1,4), 样式 (1,5), 显示数据 (1,6), 方向 (1,7), 边距 (1,8)
        {"条形码", {{1, "0"}}, {{1, 5}, {1, 6}}, {{1, 4}, {1, 7}, {1, 8}}},
        {"条形码", {{1, "1"}}, {{1, 4}, {1, 8}}, {{1, 5}, {1, 6}, {1, 7}}},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        s.show({field(c.type, c.params)});
        const std::string what = c.type.toStdString() + " MT1=" + c.params.front().second.toStdString();
        for (const auto &[cat, pos] : c.readOnly)
            EXPECT_TRUE(s.item(cat, pos)->readOnly) << what << " (" << cat << "," << pos << ")";
        for (const auto &[cat, pos] : c.editable)
            EXPECT_FALSE(s.item(cat, pos)->readOnly) << what << " (" << cat << "," << pos << ")";
    }
    // An identity number box offers two background styles instead of the three that the postal
    // code box shows.
    TypedSheet identity;
    identity.show({field("间隔框", {{1, "1"}})});
    EXPECT_EQ(identity.item(2, 2)->options.size(), 2u);
}
