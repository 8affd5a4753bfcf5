/*
 * Checks that one edit in the property sheet reaches everything that has to agree with it: the
 * field's row, the control, the model entry, the marks and the neighbouring items. A test fills a
 * TypedSheet with show(), edits through change() or frame.applyChange(), and then reads back
 * window.fieldRows, window.properties, window.model and window.marks. show() comes first, because
 * items and the control are looked up in what it builds. Items are addressed by category and
 * position, counted from 1, so the field type decides which item a pair reaches. The case loops
 * build a new sheet for each case, since recorded properties and counters add up over edits.
 */
#include "sheetfixture.h"

#include "fields/scheckbox.h"
#include "fields/sdatebox.h"
#include "fields/slabel.h"
#include "platform/font_text.h"

#include <QColor>
#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;
using tw::propgrid::PropertyItem;
using tw::templates::FieldRecord;

namespace {

using Properties = std::vector<std::pair<QString, QVariant>>;

// A 200 by 40 label at (10, 20). Param 7 = 3 is distributed text, the mode in which both spacings
// can be edited. Params 4 and 5 hold a vertical alignment of 2 and a horizontal one of 1, both
// non-zero so that a reset to 0 can be seen.
FieldRecord labelRow()
{
    FieldRecord r = row("标题", "标签", 10, 20, 200, 40);
    r.setParam(7, 3);
    r.setParam(4, 2);
    r.setParam(5, 1);
    return r;
}

} // namespace

// Runs one edit per case and compares the column as text, then the properties sent to the control.
// Pressing a check item flips it, so the expected text is the opposite of what row() starts with:
// 0 for 可见, 1 for 只读.
TEST(SheetLayout, ItemsWriteTheirColumnAndControl)
{
    struct Case {
        QString type;
        int category, position;
        QString caption;
        QVariant input; // ignored for a check item: its button is pressed
        // Gives one loop access to columns of different types: numeric ones pass through
        // QString::number, while print and printCharSpacing are already text. It is a plain
        // function pointer, so the lambdas in the table cannot capture anything.
        QString (*column)(const FieldRecord &);
        // Numbers beyond an item's limit are cut to it, not refused: 150 for 粗细 is written as 100,
        // 1200 for 打印高度 as 1000. Colours are stored with red in the lowest byte, so QColor(0, 0,
        // 255) becomes 255 * 65536 = 16711680 and pure red is 255.
        QString written;
        // Empty means that the control must receive nothing at all, which is a requirement and not
        // a skipped check.
        QString properties; // set on the control, in order
    } cases[] = {
        // appearance of a label (a real SLabel takes the properties)
        {"标签", 2, 1, "显示边框", {}, [](const FieldRecord &r) { return QString::number(r.showBorder); }, "0",
         "BorderStyle=0"},
        {"标签", 2, 2, "背景样式", "不透明", [](const FieldRecord &r) { return QString::number(r.backStyle); }, "1",
         "BackStyle=1"},
        {"标签", 2, 4, "字体颜色", QColor(255, 0, 0), [](const FieldRecord &r) { return QString::number(r.foreColor); },
         "255", "ForeColor=255"},
        {"标签", 2, 5, "边框颜色", qint64(0xff0000), [](const FieldRecord &r) { return QString::number(r.borderColor); },
         "16711680", "BorderColor=16711680"},
        {"标签", 2, 6, "背景颜色", QColor(0, 255, 0), [](const FieldRecord &r) { return QString::number(r.backColor); },
         "65280", "BackColor=65280"},
        {"编辑框", 2, 6, "焦点颜色", qint64(123), [](const FieldRecord &r) { return QString::number(r.focusColor); }, "123",
         ""},
        // line items
        {"直线", 1, 3, "粗细", "150", [](const FieldRecord &r) { return r.param(2); }, "100", "BorderWidth=100"},
        {"矩形", 1, 4, "颜色", QColor(0, 0, 255), [](const FieldRecord &r) { return r.param(3); }, "16711680",
         "BorderColor=16711680"},
        // print items: columns only, no conversion from or to pixels
        {"标签", 4, 1, "是否打印", {}, [](const FieldRecord &r) { return r.print; }, "0", ""},
        {"标签", 4, 3, "打印字体颜色", qint64(99), [](const FieldRecord &r) { return QString::number(r.printFontColor); },
         "99", ""},
        {"标签", 4, 4, "打印字符间隔", "-1.5", [](const FieldRecord &r) { return r.printCharSpacing; }, "-1.5", ""},
        {"标签", 4, 5, "打印顶边距", "12.25", [](const FieldRecord &r) { return QString::number(r.printTop); }, "12.25", ""},
        {"标签", 4, 6, "打印左边距", "3", [](const FieldRecord &r) { return QString::number(r.printLeft); }, "3", ""},
        {"标签", 4, 7, "打印高度", "1200", [](const FieldRecord &r) { return QString::number(r.printHeight); }, "1000", ""},
        {"标签", 4, 8, "打印宽度", "40.5", [](const FieldRecord &r) { return QString::number(r.printWidth); }, "40.5", ""},
        {"直线", 3, 2, "打印X1", "5", [](const FieldRecord &r) { return QString::number(r.printLeft); }, "5", ""},
        {"直线", 3, 3, "打印Y1", "6", [](const FieldRecord &r) { return QString::number(r.printTop); }, "6", ""},
        {"直线", 3, 4, "打印X2", "7", [](const FieldRecord &r) { return QString::number(r.printWidth); }, "7", ""},
        {"直线", 3, 5, "打印Y2", "8", [](const FieldRecord &r) { return QString::number(r.printHeight); }, "8", ""},
        // behaviour: the control is not changed
        {"编辑框", 6, 2, "可见", {}, [](const FieldRecord &r) { return QString::number(r.visible); }, "0", ""},
        {"编辑框", 6, 3, "只读", {}, [](const FieldRecord &r) { return QString::number(r.readOnly); }, "1", ""},
        {"编辑框", 6, 4, "启用", {}, [](const FieldRecord &r) { return QString::number(r.enabled); }, "0", ""},
        {"编辑框", 6, 5, "必填", {}, [](const FieldRecord &r) { return QString::number(r.required); }, "1", ""},
        {"编辑框", 6, 6, "回车转下一控件", {}, [](const FieldRecord &r) { return QString::number(r.enterMovesOn); }, "1",
         ""},
        {"编辑框", 6, 7, "新开票重置", {}, [](const FieldRecord &r) { return QString::number(r.resetOnNew); }, "0", ""},
        {"编辑框", 6, 8, "TAB键顺序", "-1", [](const FieldRecord &r) { return QString::number(r.tab); }, "-1", ""},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        FieldRecord r = row("f", c.type, 0, 0, 50, 20);
        // For 直线 and 矩形, 1 is the solid line style. With the dashed style 粗细 is read-only, so the
        // thickness case depends on this value.
        r.setParam(1, 1);
        s.show({r});
        const std::string what = (c.type + " " + c.caption).toStdString();
        // Makes sure the pair still names the intended item before it is edited. If an item is
        // inserted into a category, the positions after it shift and this stops the test instead
        // of letting the edit land on a neighbour.
        ASSERT_EQ(s.item(c.category, c.position)->caption, padded(c.caption)) << what;
        change(s, c.category, c.position, c.input);
        EXPECT_EQ(c.column(s.window.fieldRows[0]), c.written) << what;
        EXPECT_EQ(texts(s.window.properties), c.properties) << what;
        EXPECT_TRUE(s.messages.script.texts().isEmpty()) << what;
        // A lower bound only: a button press can count as a modification of its own besides the
        // change it causes.
        EXPECT_GE(s.window.modified, 1) << what;
        EXPECT_GE(s.window.refreshed, 1) << what;
        // Where there is a control, each recorded value is also read back from it by name, so a
        // value that the control altered or dropped shows up even though it was sent correctly.
        if (s.window.control)
            for (const auto &[name, value] : s.window.properties)
                EXPECT_TRUE(sameValue(s.window.control->property(name.toUtf8().constData()), value)) << what;
    }
}

// A font is chosen, stored and passed on as one text. The row must keep that text unchanged, while
// the label must end up with the parsed font: 10.5 points and bold.
TEST(SheetLayout, FontsAsFontTexts)
{
    TypedSheet s;
    s.show({labelRow()});
    const QString chosen = "Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=10.5";
    change(s, 2, 3, chosen);
    EXPECT_EQ(s.window.fieldRows[0].font, chosen);
    const QFont font = s.control<tw::fields::SLabel>()->fieldFont();
    EXPECT_EQ(font.pointSizeF(), 10.5);
    EXPECT_TRUE(font.bold());
    // The control may use a replacement family, so the expected name goes through the same
    // substitution. The row keeps 宋体 as chosen.
    EXPECT_EQ(font.family(), tw::substituteFontFamily("宋体"));

    // The print font goes to p字体 only.
    s.window.properties.clear();
    // window.properties still held the label font from the first edit until it was cleared above.
    // Without that, the check for an empty list could not tell whether the print font had reached
    // the control.
    change(s, 4, 2, chosen);
    EXPECT_EQ(s.window.fieldRows[0].printFont, chosen);
    EXPECT_TRUE(s.window.properties.empty());
}

// The same two items write to different params depending on the field type: 4 and 5 for labels and
// edit boxes, 5 and 6 for a drop-down. Only the label cases also expect a property on the control.
TEST(SheetLayout, AlignmentsByFieldType)
{
    struct Case {
        QString type;
        int position; // in 外观
        QString pick;
        // Params 4, 5 and 6 after the edit. row() leaves them empty, so an empty text here proves
        // that the edit did not spill into a param belonging to the other alignment.
        QString mt4, mt5, mt6;
        QString properties;
    } cases[] = {
        {"标签", 7, "靠下", "1", "", "", "AlignVertical=1"},
        {"标签", 8, "居中", "", "2", "", "AlignHorizontal=2"},
        {"编辑框", 7, "居中", "2", "", "", ""},
        {"编辑框", 8, "靠右", "", "1", "", ""},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        s.show({row("f", c.type, 0, 0, 50, 20)});
        change(s, 2, c.position, c.pick);
        const FieldRecord &r = s.window.fieldRows[0];
        const std::string what = (c.type + " " + c.pick).toStdString();
        EXPECT_EQ(r.param(4), c.mt4) << what;
        EXPECT_EQ(r.param(5), c.mt5) << what;
        EXPECT_EQ(r.param(6), c.mt6) << what;
        EXPECT_EQ(texts(s.window.properties), c.properties) << what;
    }

    // A drop-down keeps them in MT5 and MT6; its sheet is built elsewhere,
    // so the items are put where a drop-down's stand.
    TypedSheet d;
    d.show({row("d", "下拉框", 0, 0, 50, 20)});
    auto *vertical = d.sheet.category(2)->addItem(tw::propgrid::ItemKind::Option, padded("垂直对齐"), 0);
    // This item was added without options, so its value is the stored number itself and not a
    // caption to look up. applyChange() then has to write vertical 2 to param 5 and horizontal 1
    // to param 6.
    vertical->value = 2;
    d.frame.applyChange(vertical);
    auto *horizontal = d.sheet.category(2)->addItem(tw::propgrid::ItemKind::Option, padded("水平对齐"), 0);
    horizontal->value = 1;
    d.frame.applyChange(horizontal);
    EXPECT_EQ(d.window.fieldRows[0].param(5), "2");
    EXPECT_EQ(d.window.fieldRows[0].param(6), "1");
    // Param 4 is where a label keeps its vertical alignment; for a drop-down it must stay
    // untouched.
    EXPECT_EQ(d.window.fieldRows[0].param(4), "");
}

// A line spacing other than 0 forces both alignments to 0 and locks them. Items, columns and
// control are all checked, because a reset that missed one of them would leave the sheet showing
// something other than what is stored or drawn.
TEST(SheetLayout, LineSpacingLocksTheAlignmentsEverywhere)
{
    TypedSheet s;
    s.show({labelRow()});
    auto *label = s.control<tw::fields::SLabel>();
    // Gives the control the same non-zero alignments as the row, so that the zeros read from it
    // later must come from the spacing edit and not from its initial state.
    label->setAlignVertical(2);
    label->setAlignHorizontal(1);
    change(s, 1, 9, "7"); // distributed text: both spacings are editable
    EXPECT_EQ(s.window.fieldRows[0].param(10), "7");
    EXPECT_EQ(label->chrSpace(), 7);

    change(s, 1, 10, "5");
    const FieldRecord &r = s.window.fieldRows[0];
    EXPECT_EQ(r.param(11), "5");
    EXPECT_EQ(label->lineSpace(), 5);
    for (int p : {7, 8}) {
        EXPECT_TRUE(s.item(2, p)->readOnly);
        EXPECT_EQ(s.item(2, p)->value.toInt(), 0);
    }
    EXPECT_EQ(s.item(2, 7)->displayText(), "靠上");
    EXPECT_EQ(s.item(2, 8)->displayText(), "靠左");
    EXPECT_EQ(r.param(4), "0");
    EXPECT_EQ(r.param(5), "0");
    EXPECT_EQ(label->alignVertical(), 0);
    EXPECT_EQ(label->alignHorizontal(), 0);

    // Back to 0: editable again, the values stay.
    change(s, 1, 10, "0");
    for (int p : {7, 8}) {
        EXPECT_FALSE(s.item(2, p)->readOnly);
        EXPECT_EQ(s.item(2, p)->value.toInt(), 0);
    }
    // Once unlocked, an edit has to reach the control again: 居中 arrives as 2.
    change(s, 2, 7, "居中");
    EXPECT_EQ(label->alignVertical(), 2);
}

// Turning the text to 90 degrees cuts the text control down to three choices, sets it to 自动换行 and
// locks it. The value goes from 3 to 0 in the item, in param 7 and on the label.
TEST(SheetLayout, TextDirectionNarrowsTheTextControl)
{
    TypedSheet s;
    FieldRecord r = labelRow(); // 文本分散
    // Param 11 is the line spacing; 0 keeps the alignment lock out of this test.
    r.setParam(11, 0);
    s.show({r});
    auto *label = s.control<tw::fields::SLabel>();
    // Matches the label to the row's param 7, so that the textStyle() of 0 checked below is a real
    // change.
    label->setTextStyle(3);

    change(s, 1, 11, "90");
    const FieldRecord &row = s.window.fieldRows[0];
    PropertyItem *control = s.item(1, 6);
    QStringList options;
    for (const auto &o : control->options)
        options << o.caption + ":" + o.data.toString();
    // Caption and stored number are compared together, since a right caption with a wrong number
    // would save another mode than the one shown.
    EXPECT_EQ(options, (QStringList{"自动换行:0", "缩小字体填充:1", "换行并缩小字体:2"}));
    EXPECT_EQ(control->displayText(), "自动换行");
    EXPECT_TRUE(control->readOnly);
    EXPECT_EQ(row.param(12), "90");
    EXPECT_EQ(row.param(7), "0");
    EXPECT_EQ(label->textAngle(), 90);
    EXPECT_EQ(label->textStyle(), 0);
    // The rows that follow the text control agree with 自动换行.
    EXPECT_TRUE(s.item(1, 9)->readOnly);
    EXPECT_TRUE(s.item(1, 10)->readOnly);
    // The print character spacing stays editable although its counterpart on the form, (1, 9), has
    // just been locked.
    EXPECT_FALSE(s.item(4, 4)->readOnly);

    change(s, 1, 11, "0");
    // Going back to 0 degrees unlocks the item but leaves the list at three choices, with numbers
    // 0 to 2. Style 3, the distributed text the row began with, is not offered again by this edit.
    EXPECT_FALSE(control->readOnly);
    EXPECT_EQ(control->options.size(), 3u);
    EXPECT_EQ(label->textAngle(), 0);
}

// A dashed line locks the thickness and a solid one releases it, for lines and rectangles alike.
// The row stores 2 for 虚线 and 1 for 实线.
TEST(SheetLayout, LineStyleDecidesTheThickness)
{
    for (const QString type : {"直线", "矩形"}) {
        TypedSheet s;
        FieldRecord r = row("f", type, 0, 0, 50, 20);
        r.setParam(1, 1);
        s.show({r});
        change(s, 1, 2, "虚线");
        EXPECT_TRUE(s.item(1, 3)->readOnly) << type.toStdString();
        EXPECT_EQ(s.window.fieldRows[0].param(1), "2");
        change(s, 1, 2, "实线");
        EXPECT_FALSE(s.item(1, 3)->readOnly) << type.toStdString();
        // Both edits are in the record, so this checks their order as well as their values.
        EXPECT_EQ(texts(s.window.properties), "BorderStyle=2 BorderStyle=1") << type.toStdString();
    }
}

// Moving or resizing a field must keep row, model entry, control position and mark in step, and
// must also adjust the limit of the opposite item on the same axis.
TEST(SheetLayout, PositionMovesEntryMarksAndPartnerBound)
{
    struct Case {
        int position; // in 位置
        int value;
        int partner;  // the item whose upper bound follows
        // The limits follow from an area of 600 by 400. Left = 100 leaves 600 - 100 = 500 for the
        // width, and Height = 60 leaves 400 - 60 = 340 for the top, so the field cannot be pushed
        // over the edge by editing its partner.
        int bound;
        std::vector<int> geometry; // row, entry and control afterwards
        QString property;
    } cases[] = {
        {1, 100, 3, 500, {100, 20, 200, 40}, "Left=100"},
        {2, 100, 4, 300, {10, 100, 200, 40}, "Top=100"},
        {3, 150, 1, 450, {10, 20, 150, 40}, "Width=150"},
        {4, 60, 2, 340, {10, 20, 200, 60}, "Height=60"},
    };
    for (const Case &c : cases) {
        TypedSheet s;
        FieldRecord r = labelRow();
        // Set beforehand so that print geometry recomputed from the new pixel position would be
        // noticed.
        r.printTop = 7.5;
        // The edited field is the second one: show() counts fields from 1, while rows, entries and
        // marks are indexed from 0. The small first field makes an index that is off by one
        // visible.
        s.show({row("other", "标签", 0, 0, 5, 5), r}, 2);
        change(s, 3, c.position, QString::number(c.value));
        const std::string what = std::to_string(c.position);
        EXPECT_EQ(geo(s.window.fieldRows[1]), c.geometry) << what;
        EXPECT_EQ(geo(s.window.model.entry(1)), c.geometry) << what;
        const QRect placed = s.window.model.controlPixels(1);
        EXPECT_EQ((std::vector<int>{placed.left(), placed.top(), placed.width(), placed.height()}), c.geometry) << what;
        EXPECT_EQ(*s.item(3, c.partner)->upper, c.bound) << what;
        EXPECT_EQ(s.window.marksDrawn, 1) << what;
        ASSERT_EQ(s.window.marks.size(), 2u);
        EXPECT_EQ(s.window.marks[1].left, c.geometry[0]) << what;
        EXPECT_EQ(s.window.marks[1].top, c.geometry[1]) << what;
        EXPECT_EQ(texts(s.window.properties), c.property) << what;
        EXPECT_EQ(s.window.fieldRows[1].printTop, 7.5) << what; // print geometry untouched
        const QRect control = s.window.control->geometry();
        // Positions 1 to 4 are left, top, width and height, so position - 1 picks the edited side.
        // The other sides are not compared here, because the control was sent this one property
        // alone.
        EXPECT_EQ((std::vector<int>{control.left(), control.top(), control.width(), control.height()})[size_t(c.position - 1)],
                  c.value)
            << what;
    }
}

// A change of width goes entirely to the last part that the date type shows. From 180 to 200 is
// +20, so year-month-day turns 60,60,60 into 60,60,80 and year-month into 60,80,60. From 180 to
// 170 a lone year shrinks to 50.
TEST(SheetLayout, DateWidthGoesToTheLastPart)
{
    struct Case {
        QString dateType;
        QString split;
        int from, to;
        QString expected;
    } cases[] = {
        {"＿年＿月＿日", "60,60,60", 180, 200, "60,60,80"},
        {"＿年＿月", "60,60,60", 180, 200, "60,80,60"},
        {"＿年", "60,60,60", 180, 170, "50,60,60"},
        {"＿年＿月＿日", "60,60", 180, 200, "60,60"}, // fewer widths than parts: none changes
    };
    for (const Case &c : cases) {
        // The section has to be registered before show(), which builds the items from it.
        TypedSheet s;
        // The date's own rows stand before 日期间隔 at (1, 7).
        s.frame.registerSection(kDate, [](PropertyFrame &f, const FieldRecord &row) {
            // Five filler items, needed only so that 日期间隔 lands on (1, 7), where the width change
            // looks for it.
            for (const char *caption : {"预置数据", "日期格式", "日期类型", "自定义日期", "标签格式"})
                f.addItem(tw::propgrid::ItemKind::Text, caption, QString(), "-");
            f.addItem(tw::propgrid::ItemKind::Text, "日期间隔", row.param(5), "-");
            // Hands over to the shared section last, so whatever that adds stands after the items
            // above.
            return sharedSection(kDate)(f, row);
        });
        FieldRecord r = row("d", kDate, 0, 0, c.from, 30);
        r.setParam(5, c.split);
        s.show({r});
        auto *date = s.control<tw::fields::SDateBox>();
        ASSERT_NE(date, nullptr);
        // The date type is given to the control alone and not to the row, so the number of parts
        // has to come from the control.
        date->setDateType(c.dateType);
        date->setCtlSplit(c.split);
        change(s, 3, 3, QString::number(c.to));
        const std::string what = (c.dateType + " " + c.split).toStdString();
        EXPECT_EQ(date->ctlSplit(), c.expected) << what;
        EXPECT_EQ(s.item(1, 7)->value, c.expected) << what;
        EXPECT_EQ(s.window.fieldRows[0].param(5), c.expected) << what; // stays on reopening
        EXPECT_EQ(s.window.fieldRows[0].width, c.to) << what;
    }
}

// For a line the four geometry columns hold its two ends, not a position and a size. X2 = 120 is
// therefore stored in width as 120, and not as the distance 120 - 15 = 105.
TEST(SheetLayout, LineEndsMoveTheEntryToo)
{
    TypedSheet s;
    s.show({row("l", kLine, 10, 20, 110, 20)});
    const char *properties[] = {"X1", "Y1", "X2", "Y2"};
    const int values[] = {15, 25, 120, 30};
    for (int i = 0; i < 4; ++i)
        change(s, 2, i + 1, QString::number(values[i]));
    const std::vector<int> ends{15, 25, 120, 30};
    EXPECT_EQ(geo(s.window.fieldRows[0]), ends);
    EXPECT_EQ(geo(s.window.model.entry(0)), ends);
    const ControlGeometry g = s.window.model.control(0);
    EXPECT_EQ((std::vector<double>{g.left, g.top, g.width, g.height}), (std::vector<double>{15, 25, 120, 30}));
    ASSERT_EQ(s.window.marks.size(), 1u);
    EXPECT_EQ(s.window.marks[0].width, 120);
    // One redraw for each of the four edits.
    EXPECT_EQ(s.window.marksDrawn, 4);
    EXPECT_EQ(texts(s.window.properties), "X1=15 Y1=25 X2=120 Y2=30");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.window.properties[size_t(i)].first, properties[i]);
}

// A lock belongs to the design and not to the control: row, entry and mark of the selected field
// change, the other field stays free, and the control gets no property.
TEST(SheetLayout, LockingMarksTheEntryNotTheControl)
{
    TypedSheet s;
    s.show({row("a", "编辑框", 0, 0, 50, 20), row("b", "编辑框", 60, 0, 50, 20)}, 2);
    change(s, 6, 1, {});
    EXPECT_TRUE(s.window.fieldRows[1].locked);
    EXPECT_TRUE(s.window.model.entry(1).isLocked());
    EXPECT_FALSE(s.window.model.entry(0).isLocked());
    // The mark keeps the lock as -1, where the row and the entry report true.
    EXPECT_EQ(s.window.marks.at(1).locked, -1);
    EXPECT_TRUE(s.window.properties.empty());
    EXPECT_FALSE(s.window.control->locked());
    // A second press releases the lock, and each press redraws the marks once, which makes two.
    change(s, 6, 1, {});
    EXPECT_FALSE(s.window.model.entry(1).isLocked());
    EXPECT_EQ(s.window.marksDrawn, 2);
}

// Giving the second field a number already in use leaves both at 3. The first must not be shifted
// to make room.
TEST(SheetLayout, TabOrderIsNotRenumbered)
{
    TypedSheet s;
    FieldRecord a = row("a", "编辑框", 0, 0, 50, 20);
    a.tab = 3;
    FieldRecord b = row("b", "编辑框", 60, 0, 50, 20);
    b.tab = 5;
    s.show({a, b}, 2);
    change(s, 6, 8, "3");
    EXPECT_EQ(s.window.fieldRows[0].tab, 3);
    EXPECT_EQ(s.window.fieldRows[1].tab, 3);
}

TEST(SheetLayout, ScriptsGoToTheScriptColumn)
{
    // The script item of a button stands in category 1 at position 3. Position 0 marks the edit
    // box, whose script is at (6, 9).
    for (const auto &[type, position] : {std::pair{QString("按钮"), 3}, std::pair{QString("编辑框"), 0}}) {
        TypedSheet s;
        s.show({row("f", type, 0, 0, 50, 20)});
        PropertyItem *item = position ? s.item(1, position) : s.item(6, 9);
        EXPECT_EQ(item->editFlags, tw::propgrid::kEditCode);
        // The value is set and applied directly, without pressing the button that opens the
        // editor, so exactly one modification is expected below.
        item->value = "MsgBox \"好\"";
        s.frame.applyChange(item);
        EXPECT_EQ(s.window.fieldRows[0].script, "MsgBox \"好\"") << type.toStdString();
        EXPECT_TRUE(s.window.properties.empty());
        EXPECT_EQ(s.window.modified, 1);
    }
}

// Only the number of characters decides: "AB" passes although it holds no check marks, while one
// character, four characters or an empty text are refused. A refusal leaves row and control at 空√
// and shows a warning.
TEST(SheetLayout, CheckBoxTypeTakesTwoOrThreeGlyphs)
{
    struct Case {
        QString typed;
        bool accepted;
    } cases[] = {{"空", false}, {"空√■×", false}, {"", false}, {"×○", true}, {"空√■", true}, {"AB", true}};
    for (const Case &c : cases) {
        TypedSheet s;
        FieldRecord r = row("c", "检查框", 0, 0, 50, 20);
        r.setParam(1, "空√");
        s.show({r});
        auto *box = s.control<tw::fields::SCheckBox>();
        box->setCtlStyle("空√");
        change(s, 1, 2, c.typed);
        const std::string what = c.typed.toStdString();
        const QString stored = c.accepted ? c.typed : QString("空√");
        EXPECT_EQ(s.window.fieldRows[0].param(1), stored) << what;
        EXPECT_EQ(box->ctlStyle(), stored) << what;
        EXPECT_EQ(s.item(1, 2)->value, c.typed) << what; // a refused text stays for mending
        EXPECT_EQ(s.messages.script.texts(),
                  c.accepted ? QStringList{} : QStringList{"类型只能必须为两个或三个字符！"})
            << what;
        if (!c.accepted) {
            EXPECT_EQ(s.messages.script.calls().at(0).icon, tw::ui::Icon::Warning);
            // After a refusal the selection has to be on the faulty item, where its text can be
            // corrected.
            EXPECT_EQ(s.sheet.selectedItem(), s.item(1, 2));
        }
        EXPECT_EQ(s.window.modified, 1) << what; // the common exit either way
    }
}
