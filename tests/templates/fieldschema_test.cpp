// The field schema against the controls it configures, and the one builder
// in both of its ways.
#include "fields/fieldcontrol.h"
#include "fields/shapecontrols.h"
#include "templates/fieldcontrols.h"
#include "templates/fieldschema.h"

#include <QMetaProperty>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace tw::templates;

// A misspelt property or a column past the table would be dropped without a
// word when a control is built.
TEST(FieldSchema, EveryRowNamesARealPropertyAndColumn)
{
    // Going by index covers a newly added type without a change here, as long as the enumerators
    // run from 0 to kFieldTypeCount - 1.
    for (int i = 0; i < kFieldTypeCount; ++i) {
        const auto type = FieldType(i);
        const std::string caption = fieldTypeCaption(type).toStdString();
        std::unique_ptr<QWidget> control(newControlOf(type));
        ASSERT_TRUE(control) << caption;
        // Holds whether the row just before was the placement; it starts anew for each type.
        bool placed = false;
        for (const SchemaRow &row : fieldSchema(type)) {
            EXPECT_NE(row.modes, 0u) << caption;
            EXPECT_FALSE(placed) << caption << ": the placement comes last";
            placed = row.kind == ValueKind::Place;
            if (row.kind == ValueKind::Property || row.kind == ValueKind::PropertyIfSet) {
                // Ends the test on a null name, which the lookups below could not take.
                ASSERT_TRUE(row.property) << caption;
                EXPECT_GE(control->metaObject()->indexOfProperty(row.property), 0) << caption << "." << row.property;
                // A column must lie from 0 to kFieldColumnCount - 1, so that fieldColumn has a
                // name for it.
                EXPECT_GE(int(row.column), 0) << caption << "." << row.property;
                EXPECT_LT(int(row.column), kFieldColumnCount) << caption << "." << row.property;
                EXPECT_FALSE(fieldColumn(row.column).isEmpty());
                // A type parameter is edited under a caption of the sheet.
                EXPECT_EQ(row.param() != 0, !row.sheetCaption.isEmpty()) << caption << "." << row.property;
            }
            // Rows of these kinds are tied to one property by their kind, so its name is given
            // here; for the rest the null pointer skips the lookup.
            const char *needed = row.kind == ValueKind::Font          ? "Font"
                                 : row.kind == ValueKind::EntryMode   ? "Status"
                                 : row.kind == ValueKind::DropDownPic ? "DropDownPic"
                                 : row.kind == ValueKind::ImageBytes  ? "ImageStream"
                                                                      : nullptr;
            if (needed)
                EXPECT_GE(control->metaObject()->indexOfProperty(needed), 0) << caption << "." << needed;
        }
        // The flag now tells of the last row: true for a type that ends with its placement, false
        // for a line, which has none.
        EXPECT_EQ(placed, type != FieldType::Line) << caption;
    }
    // paramOf goes from a type and property to the number of the type parameter; nullopt means the
    // property is not kept in one.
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
    // The result is compared as a variant, so a value that can't be converted has to come out
    // invalid. Were "abc" turned into false or 0, the builder could not tell it from a stored
    // value and would overwrite what the control starts with.
    for (const Case &c : cases)
        EXPECT_EQ(propertyValue(c.stored, c.target), c.expected) << c.stored.toString().toStdString();
}

// The same record built both ways: layout shows every field, in its layout
// mode, with the look only; entry takes the flags and the entry mode.
TEST(FieldSchema, LayoutAndEntryBuildsOfOneRecord)
{
    // The fourth argument, 3, is what the entry build must return as tabIndex.
    FieldRecord text = newField(FieldType::TextBox, QStringLiteral("T"), QStringLiteral("收款人"), 3, 0);
    // These settings differ from what a layout build shows, so each expectation below can tell the
    // two modes apart.
    text.visible = false;
    text.readOnly = true;
    text.preset = QStringLiteral("张三");
    text.left = 30, text.top = 40, text.width = 120, text.height = 24;
    FieldRecord line = newField(FieldType::Line, QStringLiteral("T"), QStringLiteral("线"), 0, 0);
    // Stored as text and expected as a border width of 2 in either mode, since 2.5 goes to the
    // even neighbour.
    line.setParam(2, QStringLiteral("2.5"));

    // Declared outside the loop as the parent of both builds; it stays hidden throughout.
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
        // Asked relative to the page, since on a hidden page isVisible would be false for a shown
        // field too.
        EXPECT_EQ(t.control->isVisibleTo(&page), !entry);
        EXPECT_EQ(t.control->property("Status").toInt(), entry ? 1 : 0);
        EXPECT_EQ(t.control->property("ReadOnly").toBool(), entry);
        // The preset belongs to entry; in layout the value must stay empty even though the record
        // has one.
        EXPECT_EQ(t.control->property("Value").toString(), entry ? text.preset : QString());
        EXPECT_EQ(t.tabIndex, entry ? std::optional<int>(3) : std::nullopt);

        const BuiltControl l = buildFieldControl(FieldType::Line, columnsOf(line), &page, how);
        // Null unless the control is a LineShape, so this also checks which class a line record
        // builds.
        auto *shape = qobject_cast<tw::fields::LineShape *>(l.control);
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->borderWidth(), 2);
        // Freed in each round, so that the next mode's controls do not join these on the page; a
        // deleted child also leaves its parent's list and is not freed twice.
        delete t.control;
        delete l.control;
    }
}
