// The field schema against the controls it configures, and the one builder
// in both of its ways.
#include "fields/field_control.h"
#include "fields/shape_controls.h"
#include "templates/field_controls.h"
#include "templates/field_schema.h"

#include <QMetaProperty>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace tw::templates;

// A misspelt property or a column past the table would be dropped without a
// word when a control is built.
TEST(FieldSchema, EveryRowNamesARealPropertyAndColumn)
{
    // The cast from the index relies on the field types being numbered from 0 without gaps up to
    // kFieldTypeCount.
    for (int i = 0; i < kFieldTypeCount; ++i) {
        const auto type = FieldType(i);
        const std::string caption = fieldTypeCaption(type).toStdString();
        // The control has no parent here, so the unique_ptr is its owner and frees it at the end
        // of each round.
        std::unique_ptr<QWidget> control(newControlOf(type));
        ASSERT_TRUE(control) << caption;
        bool placed = false;
        for (const SchemaRow &row : fieldSchema(type)) {
            EXPECT_NE(row.modes, 0u) << caption;
            // Read before it is set for this row, the flag still tells of the rows before. A Place
            // row followed by any other row therefore fails on that next row, and a second Place
            // row fails as well.
            EXPECT_FALSE(placed) << caption << ": the placement comes last";
            placed = row.kind == ValueKind::Place;
            if (row.kind == ValueKind::Property || row.kind == ValueKind::PropertyIfSet) {
                // An assertion that ends the test, because the lines below hand the pointer to
                // indexOfProperty and print it.
                ASSERT_TRUE(row.property) << caption;
                EXPECT_GE(control->metaObject()->indexOfProperty(row.property), 0) << caption << "." << row.property;
                EXPECT_GE(int(row.column), 0) << caption << "." << row.property;
                EXPECT_LT(int(row.column), kFieldColumnCount) << caption << "." << row.property;
                EXPECT_FALSE(fieldColumn(row.column).isEmpty());
                // A type parameter is edited under a caption of the sheet.
                EXPECT_EQ(row.param() != 0, !row.sheetCaption.isEmpty()) << caption << "." << row.property;
            }
            // For these kinds the property to look for follows from the kind and not from
            // row.property. Other kinds leave the pointer null and skip the check.
            const char *needed = row.kind == ValueKind::Font          ? "Font"
                                 : row.kind == ValueKind::EntryMode   ? "Status"
                                 : row.kind == ValueKind::DropDownPic ? "DropDownPic"
                                 : row.kind == ValueKind::ImageBytes  ? "ImageStream"
                                                                      : nullptr;
            if (needed)
                EXPECT_GE(control->metaObject()->indexOfProperty(needed), 0) << caption << "." << needed;
        }
        // With the check above, this means that each type but Line has exactly one Place row, at
        // its end; a line must have none.
        EXPECT_EQ(placed, type != FieldType::Line) << caption;
    }
    // The number is that of the MT column: 12 for TextAngle is the column ParametersByCaption
    // expects for 文字方向. A property that is not kept in a type parameter, such as the text box's
    // Value, gives nullopt.
    EXPECT_EQ(paramOf(FieldType::Label, "TextAngle"), 12);
    EXPECT_EQ(paramOf(FieldType::ComboBox, "AlignVertical"), 5);
    EXPECT_EQ(paramOf(FieldType::TextBox, "Value"), std::nullopt);
}

TEST(FieldSchema, StoredValuesTakeThePropertysType)
{
    const QMetaType Int(QMetaType::Int), Bool(QMetaType::Bool), Text(QMetaType::QString);
    struct Case {
        QVariant stored;
        QMetaType target;
        QVariant expected; // invalid: the control keeps its own value
    } const cases[] = {
        {QStringLiteral("2.5"), Int, 2}, // halves to the even neighbour, in both ways of building
        {QStringLiteral("3.5"), Int, 4},
        {-2.5, Int, -2},
        {QStringLiteral("1"), Bool, true},
        {QStringLiteral("0"), Bool, false},
        {QStringLiteral("True"), Bool, true},
        {QStringLiteral("abc"), Bool, QVariant()},
        {qint64(16777215), QMetaType(QMetaType::UInt), quint32(16777215)},
        {7, Text, QStringLiteral("7")},
        {QString(), Int, QVariant()},
        {QStringLiteral("abc"), Int, QVariant()},
        {QVariant(), Text, QVariant()},
    };
    // An invalid variant as the result tells the builder to leave the property alone. Text that is
    // no number and an empty string for an int must end there, and not as 0, which would overwrite
    // the control's own value.
    for (const Case &c : cases)
        EXPECT_EQ(propertyValue(c.stored, c.target), c.expected) << c.stored.toString().toStdString();
}

// The same record built both ways: layout shows every field, in its layout
// mode, with the look only; entry takes the flags and the entry mode.
TEST(FieldSchema, LayoutAndEntryBuildsOfOneRecord)
{
    // The 3 comes back below as the tab index of the entry build.
    FieldRecord text = newField(FieldType::TextBox, QStringLiteral("T"), QStringLiteral("收款人"), 3, 0);
    // Hidden, read-only and with a preset: each of these must show in the entry build and be
    // ignored in the layout build, so a mix-up of the modes fails on several lines.
    text.visible = false;
    text.readOnly = true;
    text.preset = QStringLiteral("张三");
    text.left = 30, text.top = 40, text.width = 120, text.height = 24;
    FieldRecord line = newField(FieldType::Line, QStringLiteral("T"), QStringLiteral("线"), 0, 0);
    // Type parameters are kept as text. As the border width this one becomes 2 in both modes, by
    // the same rounding to the even neighbour as in the test above.
    line.setParam(2, QStringLiteral("2.5"));

    QWidget page;
    for (ControlMode mode : {ControlMode::Layout, ControlMode::Entry}) {
        SCOPED_TRACE(mode == ControlMode::Layout ? "layout" : "entry");
        const bool entry = mode == ControlMode::Entry;
        ControlBuild how;
        how.mode = mode;
        const BuiltControl t = buildFieldControl(FieldType::TextBox, columnsOf(text), &page, how);
        ASSERT_TRUE(t.control);
        EXPECT_EQ(t.control->objectName(), QStringLiteral("收款人_Name"));
        EXPECT_EQ(t.control->geometry(), QRect(30, 40, 120, 24));
        // The page itself is not shown, so isVisible would be false in both modes; isVisibleTo
        // asks whether the control would appear if the page did.
        EXPECT_EQ(t.control->isVisibleTo(&page), !entry);
        EXPECT_EQ(t.control->property("Status").toInt(), entry ? 1 : 0);
        EXPECT_EQ(t.control->property("ReadOnly").toBool(), entry);
        EXPECT_EQ(t.control->property("Value").toString(), entry ? text.preset : QString());
        // A layout build reports no tab index, rather than 0, which could be a real position.
        EXPECT_EQ(t.tabIndex, entry ? std::optional<int>(3) : std::nullopt);

        const BuiltControl l = buildFieldControl(FieldType::Line, columnsOf(line), &page, how);
        // The cast gives null for any other class, so the assertion also proves that a line record
        // builds a LineShape.
        auto *shape = qobject_cast<tw::fields::LineShape *>(l.control);
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->borderWidth(), 2);
        // Deleting a child takes it off the page, so the page's destructor does not free it again
        // and the second mode starts with an empty page.
        delete t.control;
        delete l.control;
    }
}

// Code outside the property sheet reads and writes type parameters by their
// captions: each caption it uses stays on the column the stored templates
// keep it in, and a caption the type does not show is a fault, not a
// silent write to another column.
TEST(FieldSchema, ParametersByCaption)
{
    // The number is the n of column MTn. A caption has no column of its own across types: 参与票据查询
    // is 9 on a label but 6 on a picture, so the type must be part of each lookup.
    const struct {
        FieldType type;
        const char *caption;
        int column;
    } cases[] = {
        {FieldType::Label, "文本控制", 7},    {FieldType::Label, "字符间距", 10},    {FieldType::Label, "字符行距", 11},
        {FieldType::Label, "文字方向", 12},   {FieldType::Label, "参与票据查询", 9}, {FieldType::Date, "日期间隔", 5},
        {FieldType::Date, "预置系统时间", 8}, {FieldType::CheckBox, "默认状态", 3},  {FieldType::Space, "类型", 1},
        {FieldType::Space, "编码个数", 2},    {FieldType::Space, "最高位", 3},       {FieldType::Space, "最低位", 4},
        {FieldType::Space, "标签宽度", 7},    {FieldType::Money, "最高位", 3},       {FieldType::Money, "最低位", 4},
        {FieldType::ComboBox, "根目录", 10},  {FieldType::Line, "线型", 1},          {FieldType::Rectangle, "颜色", 3},
        {FieldType::Label, "分类", 1},        {FieldType::TextBox, "分类", 1},       {FieldType::TextBox, "格式", 2},
        {FieldType::Date, "日期格式", 1},     {FieldType::Image, "连接模式", 5},     {FieldType::Image, "参与票据查询", 6},
        {FieldType::CheckBox, "类型", 1},     {FieldType::CheckBox, "控件分组", 2},  {FieldType::Money, "显示限额框", 6},
    };
    for (const auto &c : cases) {
        const QString caption = QString::fromUtf8(c.caption);
        SCOPED_TRACE(caption.toStdString());
        // A new record for each case keeps a value written for one caption from passing the check
        // of another.
        FieldRecord r = newField(c.type, QStringLiteral("T"), QStringLiteral("F"), 0, 0);
        // captionedParam finds the type through the record, paramColumn is given it; both must
        // lead to the same place, such as 7 and MT7 for 文本控制 on a label.
        EXPECT_EQ(captionedParam(r, caption), c.column);
        EXPECT_EQ(fieldColumn(paramColumn(c.type, caption)), QStringLiteral("MT%1").arg(c.column));
        setParam(r, caption, 42);
        EXPECT_EQ(r.param(c.column), QStringLiteral("42"));
        EXPECT_EQ(paramText(r, caption), QStringLiteral("42"));
        // For text that is not a plain whole number, the test only asks that reading by caption
        // and by column agree.
        r.setParam(c.column, QStringLiteral("7x"));
        EXPECT_EQ(paramInt(r, caption), r.paramInt(c.column));
    }
    FieldRecord label = newField(FieldType::Label, QStringLiteral("T"), QStringLiteral("F"), 0, 0);
    // The copy is taken before the failing write, to prove below that the throw left all type
    // parameters as they were.
    const FieldRecord before = label;
    // 编码个数 is a caption of Space, kept in column 2. On a label it must throw, as writing to column
    // 2 would change some other setting.
    EXPECT_THROW(setParam(label, QStringLiteral("编码个数"), 3), std::logic_error);
    EXPECT_THROW(paramColumn(FieldType::Button, QStringLiteral("类型")), std::logic_error);
    EXPECT_TRUE(label.mt == before.mt);
    // With an unknown type on the record, even a caption that labels do have can't be resolved and
    // must throw.
    label.typeCaption = QStringLiteral("无此类型");
    EXPECT_THROW(paramInt(label, QStringLiteral("文本控制")), std::logic_error);
}
