/*
 * Checks how a template field becomes a register cell. cellSpecFor turns a field record into a
 * CellSpec, numberCellText prints a number by such a spec, and CheckCellDelegate reads a stored
 * text back as a check state. The spec links the three, so a change in cellSpecFor also reaches
 * the printed numbers and the check states. The field records are built in memory, without a
 * database.
 */
#include "register_fixture.h"
#include "registers/cell_delegates.h"
#include "registers/cell_types.h"

namespace tw::test::registers {

using namespace tw::registers;

TEST(RegisterCellTypes, EachFieldKindGetsItsCell)
{
    // A field record is a type, a name and numbered options. The expected cell depends on type and
    // options together: a Space field with option 1 at "0" is a number, at "1" it is multi-line
    // text.
    struct Case {
        FieldRecord field;
        CellKind kind;
        Qt::Alignment horizontal;
        // Option 2 sets the decimals where it holds a format: "#,##0" gives 0 even for an amount
        // in words, which has 2 without one. A Money field keeps 2 although its option 2 reads
        // "0.0000".
        int decimals;
        // One value covers both ends of the range, because the minimum is checked as its negative.
        // Cells without a number range expect 0, and -0.0 compares equal to 0.0, so the same check
        // holds for them.
        double maximum;
        bool separator;
    } cases[] = {
        {field(FieldType::Label, QStringLiteral("a"), {{1, "11"}, {2, "###,##0.00"}}), CellKind::Number, Qt::AlignRight, 2, 999999999999.99, true},
        {field(FieldType::Label, QStringLiteral("b"), {{1, "0"}}), CellKind::MultiLineText, Qt::AlignLeft, 0, 0, false},
        // Amounts in words (中文大写一 to 五, 英文大写) keep their cents without a format.
        {field(FieldType::Label, QStringLiteral("c"), {{1, "3"}, {2, ""}}), CellKind::Number, Qt::AlignRight, 2, 999999999999.99, true},
        {field(FieldType::TextBox, QStringLiteral("c1"), {{1, "1"}, {2, ""}}), CellKind::Number, Qt::AlignRight, 2, 999999999999.99, true},
        {field(FieldType::TextBox, QStringLiteral("c5"), {{1, "5"}, {2, " "}}), CellKind::Number, Qt::AlignRight, 2, 999999999999.99, true},
        {field(FieldType::Label, QStringLiteral("c9"), {{1, "9"}, {2, ""}}), CellKind::Number, Qt::AlignRight, 2, 999999999999.99, true},
        {field(FieldType::TextBox, QStringLiteral("c0"), {{1, "2"}, {2, "#,##0"}}), CellKind::Number, Qt::AlignRight, 0, 999999999999.99, true},
        {field(FieldType::TextBox, QStringLiteral("d"), {{1, "11"}, {2, ""}}), CellKind::Number, Qt::AlignRight, 0, 999999999999.99, true},
        {field(FieldType::TextBox, QStringLiteral("e"), {{1, "12"}, {2, "#,##0"}}), CellKind::Number, Qt::AlignRight, 0, 999999999999.99, true},
        {field(FieldType::TextBox, QStringLiteral("f"), {{1, "10"}}), CellKind::Number, Qt::AlignRight, 0, 99999999999999.0, false},
        {field(FieldType::TextBox, QStringLiteral("g"), {{1, "0"}}), CellKind::MultiLineText, Qt::AlignLeft, 0, 0, false},
        {field(FieldType::Money, QStringLiteral("h"), {{2, "0.0000"}}), CellKind::Number, Qt::AlignRight, 2, 999999999999.99, true},
        {field(FieldType::Space, QStringLiteral("i"), {{1, "0"}}), CellKind::Number, Qt::AlignRight, 2, 999999999999.99, true},
        {field(FieldType::Space, QStringLiteral("j"), {{1, "1"}}), CellKind::MultiLineText, Qt::AlignLeft, 0, 0, false},
        {field(FieldType::CheckBox, QStringLiteral("k"), {{1, "空√■"}}), CellKind::CheckBox, Qt::AlignHCenter, 0, 0, false},
        {field(FieldType::Date, QStringLiteral("l"), {{1, "0"}}), CellKind::Date, Qt::AlignHCenter, 0, 0, false},
        {field(FieldType::Date, QStringLiteral("m"), {{1, "3"}}), CellKind::Date, Qt::AlignHCenter, 0, 0, false},
        {field(FieldType::Date, QStringLiteral("n"), {{1, "4"}}), CellKind::Text, Qt::AlignHCenter, 0, 0, false},
        {field(FieldType::Date, QStringLiteral("o"), {{1, "5"}}), CellKind::MultiLineText, Qt::AlignLeft, 0, 0, false},
        {field(FieldType::Image, QStringLiteral("p"), {{5, "1"}, {6, "1"}}), CellKind::Picture, Qt::AlignHCenter, 0, 0, false},
        {field(FieldType::Image, QStringLiteral("q"), {{5, "0"}, {6, "1"}}), CellKind::MultiLineText, Qt::AlignLeft, 0, 0, false},
        {field(FieldType::ComboBox, QStringLiteral("r")), CellKind::MultiLineText, Qt::AlignLeft, 0, 0, false},
        {field(FieldType::Code, QStringLiteral("s")), CellKind::MultiLineText, Qt::AlignLeft, 0, 0, false},
    };
    for (const Case &c : cases) {
        const CellSpec s = cellSpecFor(c.field);
        SCOPED_TRACE(c.field.name.toStdString());
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.horizontal, c.horizontal);
        EXPECT_EQ(s.decimals, c.decimals);
        EXPECT_EQ(s.maximum, c.maximum);
        EXPECT_EQ(s.minimum, -c.maximum);
        EXPECT_EQ(s.groupSeparator, c.separator);
    }
    // The number of states is the number of glyphs in option 1: three for "空√■", two for "空√".
    EXPECT_EQ(cellSpecFor(field(FieldType::CheckBox, QStringLiteral("t"), {{1, "空√■"}})).checkStates(), 3);
    EXPECT_EQ(cellSpecFor(field(FieldType::CheckBox, QStringLiteral("u"), {{1, "空√"}})).checkStates(), 2);
}

TEST(RegisterCellTypes, NumberCellsShowFixedDecimalsAndSeparators)
{
    CellSpec two = totalCell();
    EXPECT_EQ(numberCellText(1234567.5, two), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(numberCellText(-1234.005, two), QStringLiteral("-1,234.01")); // halves away from zero
    // 0.125 is exact in binary and so a true tie. Rounding half to even would print 0.12 here.
    EXPECT_EQ(numberCellText(0.125, two), QStringLiteral("0.13"));
    EXPECT_EQ(numberCellText(999, two), QStringLiteral("999.00"));
    CellSpec plain = cellSpecFor(field(FieldType::TextBox, QStringLiteral("n"), {{1, "10"}}));
    EXPECT_EQ(numberCellText(12345678, plain), QStringLiteral("12345678"));
    EXPECT_EQ(numberCellText(12345678, countCell()), QStringLiteral("12,345,678"));
}

TEST(RegisterCellTypes, CheckCellsReadTheirGlyphs)
{
    // Declared before the delegates that receive its address, so it is destroyed after them.
    grid::GridView view;
    CheckCellDelegate three(cellSpecFor(field(FieldType::CheckBox, QStringLiteral("k"), {{1, "空√■"}})), &view);
    struct Case {
        const char *text;
        // A glyph's state is its position in the option text, counted from 0: in "空√■" the mark ■
        // is 2. An empty text reads as 0, and "True" and plain digits are understood too.
        int state;
    } cases[] = {{"", 0}, {"空", 0}, {"√", 1}, {"■", 2}, {"True", 1}, {"0", 0}, {"2", 2}};
    for (const Case &c : cases)
        EXPECT_EQ(three.stateOf(QString::fromUtf8(c.text)), c.state) << c.text;
    CheckCellDelegate two(cellSpecFor(field(FieldType::CheckBox, QStringLiteral("k"), {{1, "×○"}})), &view);
    EXPECT_EQ(two.stateOf(QStringLiteral("○")), 1);
    // With two glyphs the highest state is 1, so a stored "2" reads as 1, while the three-state
    // cell above reads it as 2.
    EXPECT_EQ(two.stateOf(QStringLiteral("2")), 1);
}

} // namespace tw::test::registers
