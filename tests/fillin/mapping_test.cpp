// The mapping of field-record columns to control members, type by type.
#include "fields/control_items.h"
#include "fields/field_control.h"
#include "fields/field_registry.h"
#include "fillin/field_builder.h"
#include "fillinfixture.h"
#include "platform/font_text.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QMetaProperty>
#include <QPixmap>

using namespace tw;
using namespace tw::fillin;
using templates::FieldColumn;
using templates::FieldRecord;
using templates::FieldType;

// Checks how the columns of a field record end up as properties of the control built for it. Each
// test saves records as a template in the scratch account set, reads them back through a record
// set and lets FieldBuilder put the controls on a bare QWidget, so storing and reading are covered
// along with the mapping. The controls are then found by object name, the field name followed by
// _Name, and read through Qt's property system. Changes made directly to the stored rows, such as
// setNull, must come after makeTemplate and before load.
class MappingTable : public test::fillin::FillInFixture {};

// One record per type with distinctive columns; the built control shows
// them where the mapping puts them, and leaves alone what the type does not
// take.
TEST_F(MappingTable, DistinctiveColumnsPerType)
{
    auto f = [](FieldType t, const char *name, std::initializer_list<std::pair<int, const char *>> p = {}) {
        return field(t, QString::fromUtf8(name), p);
    };
    FieldRecord line = f(FieldType::Line, "线", {{2, "3"}});
    line.width = 300; // the end point
    // Width and height are end coordinates for a line: it runs from (10, 10) to (300, 40), a box
    // 290 wide and 30 high, as the last check of this test expects.
    line.height = 40;
    // Parameters are stored as text; 255 has to arrive as a number in BorderColor.
    FieldRecord rect = f(FieldType::Rectangle, "框", {{3, "255"}});
    FieldRecord button = f(FieldType::Button, "按钮1");
    button.preset = QStringLiteral("计算");
    button.enabled = false;
    FieldRecord label = f(FieldType::Label, "大写", {{3, "人民币"}, {12, "90"}});
    label.preset = QStringLiteral("壹元");
    FieldRecord text = f(FieldType::TextBox, "收款人", {{1, "11"}});
    text.readOnly = true;
    text.required = true;
    text.focusColor = 12345;
    text.tab = 3;
    FieldRecord date = f(FieldType::Date, "日期", {{2, "＿年＿月"}, {8, "0"}});
    // Set only to show that it has no effect on a date; the text box above sets the same column
    // and does take it.
    date.required = true;
    // Parameter 8 holds the list entries in one text, separated by line breaks, and reaches
    // itemData unsplit.
    FieldRecord combo = f(FieldType::ComboBox, "用途", {{6, "1"}, {8, "甲\n乙"}});
    combo.linkTable = QStringLiteral("客户");
    combo.preset = QStringLiteral("货款");
    FieldRecord money = f(FieldType::Money, "金额", {{1, "$"}, {3, "2"}});
    FieldRecord space = f(FieldType::Space, "密码", {{2, "9"}, {6, "1"}});
    FieldRecord check = f(FieldType::CheckBox, "已核对", {{2, "g1"}, {3, "0"}});
    // Contradicts parameter 3, which is 0, so the resulting Value tells which of the two columns
    // was used.
    check.preset = QStringLiteral("1");
    FieldRecord code = f(FieldType::Code, "条码", {{3, "6"}, {6, "4"}});
    code.readOnly = true;
    code.enabled = true; // a code keeps its own Enabled (false)
    FieldRecord image = f(FieldType::Image, "图", {{1, "嵌入图片"}, {2, "1"}, {5, "1"}});
    image.image = test::fillin::pngBytes({8, 8}, Qt::red);
    // A fraction, so that rounding to a whole number anywhere between saving and building would
    // show.
    image.printLeft = 12.5;

    makeTemplate(QStringLiteral("映射"),
                 {line, rect, button, label, text, date, combo, money, space, check, code, image});
    db::RecordSet records;
    load(records, QStringLiteral("映射"));
    QWidget page;
    fields::ControlItems items;
    test::fillin::FakeLimitBox limit;
    // The other tests build without the items and the limit box; here both are passed, as the
    // table covers every field made above.
    FieldBuilder(&page, BuildOptions::fillIn(), &items, &limit).build(records);

    struct Expect {
        const char *control;
        const char *property;
        QVariant value;
    };
    // Rows name the control, the property and the expected value; a new mapping is covered by
    // setting a distinctive column above and adding a row here.
    const Expect expects[] = {
        {"线_Name", "X2", 300},
        {"线_Name", "Y2", 40},
        {"线_Name", "BorderWidth", 3},
        {"框_Name", "BorderColor", quint32(255)},
        {"按钮1_Name", "Caption", QStringLiteral("计算")},
        {"按钮1_Name", "Enabled", false},
        {"大写_Name", "ProFix", QStringLiteral("人民币")},
        {"大写_Name", "TextAngle", 90},
        {"大写_Name", "Value", QStringLiteral("壹元")},
        {"收款人_Name", "ReadOnly", true},
        {"收款人_Name", "Required", true},
        {"收款人_Name", "FocusColor", quint32(12345)},
        {"收款人_Name", "FormatType", 11},
        {"收款人_Name", "Status", 1},
        {"收款人_Name", "TabIndex", 3},
        {"日期_Name", "DateType", QStringLiteral("＿年＿月")},
        {"日期_Name", "Required", false}, // a date takes no M必填
        {"用途_Name", "TableName", QStringLiteral("客户")},
        {"用途_Name", "AlignHorizontal", 1},
        {"用途_Name", "itemData", QStringLiteral("甲\n乙")},
        {"金额_Name", "MoneySign", QStringLiteral("$")},
        {"金额_Name", "max", 2},
        {"密码_Name", "NumberCount", 9},
        {"密码_Name", "Seal", true},
        {"已核对_Name", "Value", QStringLiteral("0")}, // MT3, not M预置数据
        {"已核对_Name", "GroupString", QStringLiteral("g1")},
        {"条码_Name", "style", 6},
        {"条码_Name", "QuietZone", 4},
        {"条码_Name", "Enabled", false}, // a code takes no M启用
        {"条码_Name", "Status", 1},
        {"图_Name", "ScaleMethod", 1},
        {"图_Name", "Embed", 1},
        {"图_Name", "PrtLeft", 12.5},
    };
    for (const Expect &e : expects) {
        QWidget *w = page.findChild<QWidget *>(QString::fromUtf8(e.control));
        // Stops at a missing control, since the next line would use a null pointer.
        ASSERT_TRUE(w) << e.control;
        EXPECT_EQ(w->property(e.property), e.value) << e.control << "." << e.property;
    }
    // Looks at declared properties only: reading Status by name would just give an invalid value,
    // and a dynamic property would not be listed here.
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("大写_Name"))->metaObject()->indexOfProperty("Status"), -1);
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("图_Name"))->property("ImageStream").toByteArray(), image.image);
    // The position and size are those that field() gives to every record, taken over unchanged by
    // a text box.
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("收款人_Name"))->geometry(), QRect(10, 10, 100, 24));
    // A line is placed by its end points: its box holds both.
    EXPECT_TRUE(page.findChild<QWidget *>(QStringLiteral("线_Name"))->geometry().contains(QRect(10, 10, 290, 30)));
}

TEST_F(MappingTable, NullsAndEmptyTextsKeepTheControlsOwnValues)
{
    // Three cases of the same parameter: a value, an empty text, and a Null written below.
    FieldRecord money = field(FieldType::Money, "甲", {{7, "1"}});
    FieldRecord moneyEmpty = field(FieldType::Money, "乙", {{7, ""}});
    FieldRecord moneyNull = field(FieldType::Money, "丙");
    FieldRecord text = field(FieldType::TextBox, "丁");
    FieldRecord image = field(FieldType::Image, "戊", {{1, "嵌入图片"}, {5, "1"}});
    FieldRecord combo = field(FieldType::ComboBox, "己");
    // Bytes that cannot be decoded as an image, so the column is filled but gives no picture.
    combo.image = QByteArray("no picture at all");
    makeTemplate(QStringLiteral("空值"), {money, moneyEmpty, moneyNull, text, image, combo});
    // Null is set in the stored row because the record's own members are plain values that setNull
    // does not go through.
    setNull(QStringLiteral("空值"), QStringLiteral("丙"), FieldColumn::MT7);
    setNull(QStringLiteral("空值"), QStringLiteral("丁"), FieldColumn::Font);
    setNull(QStringLiteral("空值"), QStringLiteral("丁"), FieldColumn::ForeColor);

    // Controls straight from the factory, never touched by the builder, supply the reference
    // values, so the test does not fix what a control's defaults are. They have no parent, hence
    // the unique_ptr.
    std::unique_ptr<QWidget> plainMoney(fields::createFieldControl(templates::fieldClassIdOf(FieldType::Money)));
    std::unique_ptr<QWidget> plainText(fields::createFieldControl(templates::fieldClassIdOf(FieldType::TextBox)));
    std::unique_ptr<QWidget> plainCombo(fields::createFieldControl(templates::fieldClassIdOf(FieldType::ComboBox)));
    const bool ownZero = plainMoney->property("ZeroStyle").toBool();

    db::RecordSet records;
    load(records, QStringLiteral("空值"));
    QWidget page;
    FieldBuilder(&page, BuildOptions::fillIn()).build(records);
    // Returns null for an unknown name, and the checks below use the result directly.
    auto control = [&](const char *name) { return page.findChild<QWidget *>(tw::templates::controlName(QString::fromUtf8(name))); };

    // 甲 shows that a value gets through; 乙 and 丙 must match the untouched control, so an empty
    // text is not read as false.
    EXPECT_TRUE(control("甲")->property("ZeroStyle").toBool());
    EXPECT_EQ(control("乙")->property("ZeroStyle").toBool(), ownZero);
    EXPECT_EQ(control("丙")->property("ZeroStyle").toBool(), ownZero);
    // A Null font text gives the default font, a Null colour the control's own.
    const QFont font = control("丁")->property("Font").value<QFont>();
    // The default font is 9 points and not bold, whatever font the control started with.
    EXPECT_EQ(font.pointSizeF(), 9.0);
    EXPECT_FALSE(font.bold());
    EXPECT_EQ(control("丁")->property("ForeColor"), plainText->property("ForeColor"));
    // No MImage: no bytes; bytes that are no picture keep the own button.
    EXPECT_TRUE(control("戊")->property("ImageStream").toByteArray().isEmpty());
    // Compared with the untouched combo box, so the check holds whether or not that control has a
    // picture of its own.
    EXPECT_EQ(control("己")->property("DropDownPic").value<QPixmap>().isNull(),
              plainCombo->property("DropDownPic").value<QPixmap>().isNull());
}

TEST_F(MappingTable, FontTextWithBoldItalicAndAFractionalSize)
{
    FieldRecord label = field(FieldType::Label, "标题");
    // Two styles are on and two off, so a swapped or ignored key shows up, and the size has a
    // fraction that reading it as a whole number would lose.
    label.font = QStringLiteral("Bold=True,Underline=False,Strikethrough=False,Italic=True,Name=黑体,Size=10.5");
    makeTemplate(QStringLiteral("字体"), {label});
    db::RecordSet records;
    load(records, QStringLiteral("字体"));
    QWidget page;
    FieldBuilder(&page, BuildOptions::fillIn()).build(records);
    const QFont font = page.findChild<QWidget *>(QStringLiteral("标题_Name"))->property("Font").value<QFont>();
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.underline());
    EXPECT_FALSE(font.strikeOut());
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 10.5);
    // The expected family goes through substituteFontFamily too, since the control's font may
    // carry a replacement name instead of 黑体.
    EXPECT_EQ(font.family(), tw::substituteFontFamily(QStringLiteral("黑体")));
}
