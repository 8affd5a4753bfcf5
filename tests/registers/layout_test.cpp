/*
 * Checks planRegisterColumns, which turns a LayoutInput (mode, template fields, table columns,
 * widths and colours) into a LayoutPlan the grid can follow. Most tests fill the input by hand,
 * change one setting and compare the plan, so they need no database. The last test covers the step
 * before it, readLayoutInput, which collects the same input from the database. Widths and heights
 * go in as stored units and come out as twips, 15 to the unit.
 */
#include "register_fixture.h"
#include "registers/register_layout.h"

namespace tw::test::registers {

using namespace tw::registers;

namespace {

// The record is taken by value, so the caller's field stays as it was and the changed copy is
// returned.
FieldRecord sized(FieldRecord f, double width, bool shown = true)
{
    f.columnWidth = width;
    f.shown = shown;
    return f;
}

// A compact view of a plan: "header[h]" per column, h for hidden.
QStringList headers(const LayoutPlan &p)
{
    QStringList out;
    for (const ColumnPlan &c : p.columns)
        out << c.header + (c.hidden ? QStringLiteral("[h]") : QString());
    return out;
}

// Returns the first column with that header, or null when the plan has none. The pointer refers
// into p.columns, so the plan must outlive it and must not be changed while it is in use.
const ColumnPlan *column(const LayoutPlan &p, const QString &header)
{
    for (const ColumnPlan &c : p.columns)
        if (c.header == header)
            return &c;
    return nullptr;
}

LayoutInput tableInput(RegisterMode mode)
{
    LayoutInput in;
    in.mode = mode;
    // The fields run A, B, C while the table below runs C, A, B, so a plan that followed the
    // table's order instead of the fields' would differ. B is the field not shown and has three
    // decimals.
    in.fields = {sized(field(FieldType::TextBox, QStringLiteral("A")), 80),
                 sized(field(FieldType::TextBox, QStringLiteral("B"), {{1, "11"}, {2, "0.000"}}), 60, false),
                 sized(field(FieldType::TextBox, QStringLiteral("C")), 100),
                 sized(field(FieldType::Line, QStringLiteral("L")), 100)};
    in.registerColumns = {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")};
    in.columns = in.registerColumns;
    if (mode == RegisterMode::Management)
        in.columns = QStringList{QStringLiteral("ID"), QStringLiteral("票据号码"), QStringLiteral("出票"), QStringLiteral("报销"),
                                 QStringLiteral("核销"), QStringLiteral("作废"), QStringLiteral("A"), QStringLiteral("B"),
                                 QStringLiteral("C")};
    // One width for each management column, in their order: 120 for 票据号码, then 40 to 43 for 出票,
    // 报销, 核销 and 作废. The different values reveal a width that lands on the wrong column.
    in.managementWidths = {120, 40, 41, 42, 43};
    // Colours are stored as one number with red in the lowest byte. 16445930 is 250 * 65536 + 241
    // * 256 + 234, which is red 234, green 241, blue 250.
    in.statusColours = {16777215, 16445930, 14352383, 13103070, 13752282, 12307451};
    return in;
}

} // namespace

TEST(RegisterLayout, TableModesBindFieldsInRegisterOrderHideIdAndHiddenFields)
{
    for (RegisterMode mode : {RegisterMode::Query, RegisterMode::Batch}) {
        const LayoutPlan p = planRegisterColumns(tableInput(mode));
        EXPECT_EQ(headers(p), (QStringList{QStringLiteral("ID[h]"), QStringLiteral("A"), QStringLiteral("B[h]"), QStringLiteral("C")}));
        EXPECT_EQ(column(p, QStringLiteral("A"))->widthTwips, 80 * 15);
        EXPECT_EQ(column(p, QStringLiteral("B"))->widthTwips, 60 * 15);
        EXPECT_EQ(column(p, QStringLiteral("B"))->cell->decimals, 3);
        // The source is a position in the table's columns, not in the plan: B is third in the plan
        // but at index 3 in ID, C, A, B.
        EXPECT_EQ(column(p, QStringLiteral("B"))->source, 3); // bound to its own column wherever the table has it
        // tableInput sets no row height, so this is the height used without one: 20 units, 300
        // twips.
        EXPECT_EQ(p.rowHeightTwips, 20 * 15);
        EXPECT_FALSE(column(p, QStringLiteral("L"))); // a line has no register column
    }
    const LayoutPlan m = planRegisterColumns(tableInput(RegisterMode::Management));
    EXPECT_EQ(headers(m), (QStringList{QStringLiteral("ID[h]"), QStringLiteral("票据号码"), QStringLiteral("出票"),
                                       QStringLiteral("报销"), QStringLiteral("核销"), QStringLiteral("作废"),
                                       QStringLiteral("A"), QStringLiteral("B[h]"), QStringLiteral("C")}));
    EXPECT_EQ(column(m, QStringLiteral("票据号码"))->widthTwips, 120 * 15);
    EXPECT_EQ(column(m, QStringLiteral("作废"))->widthTwips, 43 * 15);
    EXPECT_EQ(column(m, QStringLiteral("票据号码"))->alignment, Qt::AlignVCenter);
    EXPECT_EQ(column(m, QStringLiteral("出票"))->alignment, Qt::AlignCenter);
    // An ASSERT, because the lines after it index into the vector.
    ASSERT_EQ(m.statusColours.size(), 6u);
    EXPECT_EQ(m.statusColours[1], QColor(234, 241, 250));
    EXPECT_EQ(m.statusColours[2], QColor(255, 255, 218));
    EXPECT_TRUE(m.statusView);
}

TEST(RegisterLayout, AColumnWithoutFieldIsHiddenAtTheEnd)
{
    LayoutInput in = tableInput(RegisterMode::Query);
    // The column is added to the shown columns and to the register's columns alike, so the missing
    // field is the one thing that sets it apart.
    in.columns << QStringLiteral("旧列");
    in.registerColumns << QStringLiteral("旧列");
    const LayoutPlan p = planRegisterColumns(in);
    EXPECT_EQ(headers(p).last(), QStringLiteral("旧列[h]"));
}

// The stored number counts field columns alone. The plan adds 1 for ID, and in 票据管理 another 5 for
// the management columns, so a stored 2 becomes 3 or 8.
TEST(RegisterLayout, FrozenColumnsCountIdAndTheManagementColumns)
{
    struct Case {
        RegisterMode mode;
        int stored;
        int frozen;
    } cases[] = {{RegisterMode::Query, 0, 1},      {RegisterMode::Query, 2, 3},
                 {RegisterMode::Batch, 0, 1},      {RegisterMode::Batch, 2, 3},
                 {RegisterMode::Management, 0, 6}, {RegisterMode::Management, 2, 8}};
    for (const Case &c : cases) {
        LayoutInput in = tableInput(c.mode);
        in.templ.frozenColumns = c.stored;
        EXPECT_EQ(planRegisterColumns(in).frozen, c.frozen) << int(c.mode) << " " << c.stored;
    }
}

TEST(RegisterLayout, FormulaLinesLockByTheExactLineStart)
{
    const QStringList h{QStringLiteral("ID"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额")};
    struct Case {
        const char *formula;
        // Positions in h, in the order of the formula's lines and without repeats: 金额 is 3 and 数量
        // is 2, so a formula naming them in that order gives {3, 2}. Blanks before the first line
        // are ignored, a blank before the equals sign prevents the lock, and a name that is no
        // header locks nothing.
        std::vector<int> locked;
    } cases[] = {
        {"[金额]=[单价]*[数量]", {3}},
        {"   [金额]=[单价]*[数量]", {3}},
        {"[金额] =[单价]*[数量]", {}},
        {"x=[金额]", {}},
        {"[金额]=1\r\n[数量]=2\r\n", {3, 2}},
        {"[金额]=1\n[金额]=2", {3}},
        {"[总额]=1", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formulaLockedColumns(QString::fromUtf8(c.formula), h), c.locked) << c.formula;
}

TEST(RegisterLayout, OnlyTheBatchModeKeepsAndLocksTheFormula)
{
    for (RegisterMode mode : {RegisterMode::Query, RegisterMode::Batch, RegisterMode::Management}) {
        LayoutInput in = tableInput(mode);
        // C and B are assigned and so locked in batch mode. A is only read on the right-hand side
        // and stays editable.
        in.templ.formula = QStringLiteral("[C]=[A]\n[B]=1");
        const LayoutPlan p = planRegisterColumns(in);
        const bool batch = mode == RegisterMode::Batch;
        EXPECT_EQ(column(p, QStringLiteral("C"))->locked, batch);
        EXPECT_EQ(column(p, QStringLiteral("B"))->locked, batch);
        EXPECT_FALSE(column(p, QStringLiteral("A"))->locked);
        EXPECT_EQ(p.formula.has_value(), batch);
    }
}

TEST(RegisterLayout, SingleSummaryTakesTheTotalledFieldsWidthAndTypedCells)
{
    LayoutInput in;
    in.mode = RegisterMode::SingleSummary;
    in.fields = {sized(field(FieldType::ComboBox, QStringLiteral("客户")), 90),
                 sized(field(FieldType::Money, QStringLiteral("金额")), 70),
                 sized(field(FieldType::TextBox, QStringLiteral("备注")), 50)};
    // A summary column is a field name with an ending. The field before _合计 or _统计 supplies the
    // width, and the ending decides the cell when the field itself is text. 其他 matches no field
    // and is left without a width, but visible.
    in.columns = {QStringLiteral("客户"), QStringLiteral("金额_合计"), QStringLiteral("备注_统计"), QStringLiteral("备注_合计"),
                  QStringLiteral("其他")};
    in.lockFirstColumn = true;
    const LayoutPlan p = planRegisterColumns(in);
    EXPECT_EQ(p.columns[0].widthTwips, 90 * 15);
    EXPECT_TRUE(p.columns[0].locked);
    EXPECT_EQ(p.columns[1].widthTwips, 70 * 15);
    EXPECT_EQ(p.columns[1].cell, cellSpecFor(in.fields[1]));
    EXPECT_EQ(p.columns[2].cell, countCell()); // a count of a text field is a whole number
    EXPECT_EQ(p.columns[2].widthTwips, 50 * 15);
    EXPECT_EQ(p.columns[3].cell, totalCell()); // a total of a text field is a number
    EXPECT_FALSE(p.columns[4].widthTwips);
    EXPECT_FALSE(p.columns[4].hidden);
    EXPECT_FALSE(p.frozen);
    EXPECT_FALSE(p.rowHeightTwips);
    // The lock on the first column comes from this flag alone; the fields and columns are the same
    // as before.
    in.lockFirstColumn = false;
    EXPECT_FALSE(planRegisterColumns(in).columns[0].locked);
}

TEST(RegisterLayout, LinkedQueryLaysOutByTheFirstRowsTemplateOnlyWithRows)
{
    LayoutInput in;
    in.mode = RegisterMode::Linked;
    in.columns = {QStringLiteral("票据模板名称"), QStringLiteral("金额"), QStringLiteral("别的")};
    in.linkedFields = {sized(field(FieldType::Money, QStringLiteral("金额")), 66)};
    in.linkedTempl = TemplateLayout{0, 30, {}};
    in.lockFirstColumn = true;
    // The linked fields and row height are already filled in, but rowCount is still 0, so the plan
    // ignores them. The first column's lock does not depend on rows.
    const LayoutPlan empty = planRegisterColumns(in);
    EXPECT_FALSE(empty.columns[0].widthTwips);
    EXPECT_FALSE(empty.rowHeightTwips);
    EXPECT_TRUE(empty.columns[0].locked);
    in.rowCount = 2;
    const LayoutPlan p = planRegisterColumns(in);
    // 票据模板名称 has no field behind it and gets a fixed 3000 twips, while 金额 takes 66 * 15 = 990 from
    // its field.
    EXPECT_EQ(p.columns[0].widthTwips, 3000);
    EXPECT_EQ(p.columns[1].widthTwips, 66 * 15);
    EXPECT_EQ(p.columns[1].cell->kind, CellKind::Number);
    EXPECT_FALSE(p.columns[2].widthTwips);
    EXPECT_EQ(p.rowHeightTwips, 30 * 15);
    EXPECT_TRUE(p.columns[0].locked);
}

class RegisterLayoutReads : public RegisterFixture {};

TEST_F(RegisterLayoutReads, ManagementWidthsAndStatusColoursComeFromTheSuppliedRows)
{
    // The last two arguments are the frozen columns and the row height, which the checks below
    // read back as 1 and 25.
    makeTemplate(QStringLiteral("票"), {field(FieldType::TextBox, QStringLiteral("甲"))}, 1, 25);
    const LayoutInput in = readLayoutInput(*conn, RegisterMode::Management, QStringLiteral("票"),
                                           {QStringLiteral("ID"), QStringLiteral("甲")}, 0, {}, false);
    // The test stores no widths or colours itself, so these values come from rows already present
    // in the fixture's database.
    EXPECT_EQ(in.managementWidths, (std::vector<double>{120, 40, 40, 40, 40}));
    EXPECT_EQ(in.statusColours,
              (std::vector<qint64>{16777215, 16445930, 14352383, 13103070, 13752282, 12307451}));
    EXPECT_EQ(in.registerColumns, (QStringList{QStringLiteral("ID"), QStringLiteral("甲")}));
    EXPECT_EQ(in.templ.frozenColumns, 1);
    EXPECT_EQ(in.templ.rowHeight, 25);
    ASSERT_EQ(in.fields.size(), 1u);
}

} // namespace tw::test::registers
