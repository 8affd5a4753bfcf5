/*
 * Pins the rules that turn a template's fields into columns of its register table, without opening
 * a database. A field's type and parameters decide whether it gets a column and of which type, the
 * name checks decide whether a field list can be used, and planRegisterTable compares existing
 * columns with wanted ones and returns a plan. The plan only describes the change, so the tests
 * can inspect it directly.
 */
#include "templates/register_tables.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace tw::templates;
using db::ColumnType;

namespace {

// Starts from a new field's defaults and overrides only the listed parameters, so an empty list
// tests the type as it is first drawn.
FieldRecord make(FieldType type, std::initializer_list<std::pair<int, const char *>> params)
{
    FieldRecord f = newField(type, QStringLiteral("T"), QStringLiteral("f"), 0, 0);
    for (const auto &[n, v] : params)
        f.setParam(n, QString::fromUtf8(v));
    return f;
}

const char *typeName(std::optional<ColumnType> t)
{
    // No type means no column. This has to be tested before the switch reads the value.
    if (!t)
        return "none";
    switch (*t) {
    case ColumnType::Text: return "TEXT";
    case ColumnType::Double: return "DOUBLE";
    case ColumnType::DateTime: return "TIME";
    case ColumnType::Binary: return "OLEOBJECT";
    // Matches no entry in the tables, so a type outside the four fails the test with a readable
    // word.
    default: return "other";
    }
}

} // namespace

TEST(RegisterRule, ColumnTypeByFieldTypeAndParameters)
{
    struct Case {
        FieldType type;
        std::initializer_list<std::pair<int, const char *>> params;
        const char *column;
    };
    // MT1 decides for text boxes: 0 or empty gives text, 1 and 10 to 12 give a number. Labels
    // follow MT1 too, but only when MT9 is 1. Dates are stored as time up to MT1 = 3 and as text
    // for 4 and 5. For images MT6 decides whether there is a column at all, and MT5 whether it
    // holds the picture or text.
    const Case cases[] = {
        {FieldType::Line, {}, "none"},
        {FieldType::Rectangle, {}, "none"},
        {FieldType::Button, {}, "none"},
        {FieldType::Label, {{9, "0"}}, "none"},
        {FieldType::Label, {{9, ""}}, "none"},
        {FieldType::Label, {{9, "1"}, {1, "0"}}, "TEXT"},
        {FieldType::Label, {{9, "1"}, {1, "11"}}, "DOUBLE"},
        {FieldType::Label, {{9, "1"}, {1, "1"}}, "DOUBLE"},
        {FieldType::TextBox, {{1, "0"}}, "TEXT"},
        {FieldType::TextBox, {{1, ""}}, "TEXT"},
        {FieldType::TextBox, {{1, "11"}}, "DOUBLE"},
        {FieldType::TextBox, {{1, "10"}}, "DOUBLE"}, // auto number
        {FieldType::TextBox, {{1, "12"}}, "DOUBLE"},
        {FieldType::Date, {{1, "0"}}, "TIME"},
        {FieldType::Date, {{1, "2"}}, "TIME"},
        {FieldType::Date, {{1, "3"}}, "TIME"},
        {FieldType::Date, {{1, "4"}}, "TEXT"},
        {FieldType::Date, {{1, "5"}}, "TEXT"},
        {FieldType::ComboBox, {{1, "1"}}, "TEXT"},
        {FieldType::CheckBox, {}, "TEXT"},
        {FieldType::Code, {{1, "1"}}, "TEXT"},
        {FieldType::Money, {}, "DOUBLE"},
        {FieldType::Space, {{1, "0"}}, "DOUBLE"},
        {FieldType::Space, {{1, "1"}}, "TEXT"},
        {FieldType::Space, {{1, "3"}}, "TEXT"},
        {FieldType::Image, {{6, "0"}, {5, "1"}}, "none"},
        {FieldType::Image, {{6, "1"}, {5, "1"}}, "OLEOBJECT"},
        {FieldType::Image, {{6, "1"}, {5, "0"}}, "TEXT"},
    };
    for (const Case &c : cases) {
        const FieldRecord f = make(c.type, c.params);
        QString params;
        for (const auto &[n, v] : c.params)
            params += QStringLiteral(" MT%1=%2").arg(n).arg(QString::fromUtf8(v));
        EXPECT_STREQ(typeName(registerColumnType(f)), c.column) << fieldTypeCaption(c.type).toStdString()
                                                                << params.toStdString();
        // The two functions must agree, or a field could count as registered without having a
        // column. The std::string is needed because comparing two char pointers would compare
        // addresses.
        EXPECT_EQ(isRegisterField(f), std::string(c.column) != "none");
    }
    // The caption decides the type. This record is otherwise a plain text box, which would give a
    // text column; with an unknown caption it gives none.
    FieldRecord unknown = make(FieldType::TextBox, {});
    unknown.typeCaption = QStringLiteral("文本框");
    EXPECT_FALSE(registerColumnType(unknown));
}

// Ties the rule to the defaults of newField. A label starts with MT9 = 1 and MT1 = 0 and so brings
// text; a date starts with MT1 = 3 and brings a time; an image starts with MT6 = 0 and brings
// nothing.
TEST(RegisterRule, NewFieldsOfEachTypeAsDrawn)
{
    // What a freshly drawn field of each type brings to the register.
    const std::pair<FieldType, const char *> cases[] = {
        {FieldType::Line, "none"},     {FieldType::Rectangle, "none"}, {FieldType::Button, "none"},
        {FieldType::Label, "TEXT"},    {FieldType::TextBox, "TEXT"},   {FieldType::Date, "TIME"},
        {FieldType::ComboBox, "TEXT"}, {FieldType::Money, "DOUBLE"},   {FieldType::Space, "DOUBLE"},
        {FieldType::CheckBox, "TEXT"}, {FieldType::Code, "TEXT"},      {FieldType::Image, "none"},
    };
    for (const auto &[type, column] : cases)
        EXPECT_STREQ(typeName(registerColumnType(newField(type, QString(), QStringLiteral("x"), 0, 0))), column)
            << fieldTypeCaption(type).toStdString();
}

TEST(RegisterRule, FieldNamesThatCannotBeColumns)
{
    // ID is refused in any letter case because the register has its own key of that name, and
    // SQLite reserves the sqlite_ prefix. Quotes, brackets and semicolons are allowed, so SQL
    // built with field names must quote them as identifiers.
    const std::pair<const char *, bool> names[] = {
        {"", false},        {"   ", false},    {"ID", false},       {"id", false},        {"Id", false},
        {"a\tb", false},    {"sqlite_x", false}, {"金额", true},    {"IDs", true},        {"a]b", true},
        {"a\"b", true},     {"x;DROP TABLE t", true}, {"'", true},  {" 前后空格 ", true},
    };
    for (const auto &[name, ok] : names) {
        const QString problem = fieldNameProblem(QString::fromUtf8(name));
        EXPECT_EQ(problem.isEmpty(), ok) << name << " -> " << problem.toStdString();
        // The message has to name its subject, since it is shown as it stands.
        if (!ok)
            EXPECT_TRUE(problem.startsWith(QStringLiteral("控件名称"))) << problem.toStdString();
    }
    EXPECT_FALSE(fieldNameProblem(QString(300, QLatin1Char('x'))).isEmpty());
}

TEST(RegisterRule, FieldListProblems)
{
    auto f = [](FieldType t, const char *name) { return newField(t, QString(), QString::fromUtf8(name), 0, 0); };
    EXPECT_EQ(fieldsProblem({f(FieldType::TextBox, "a"), f(FieldType::TextBox, "b")}), QString());
    // An exact repeat is refused even though the line has no column.
    EXPECT_EQ(fieldsProblem({f(FieldType::TextBox, "a"), f(FieldType::Line, "a")}), QStringLiteral("控件名称“a”重复！"));
    // Letter case: two columns would be one; harmless for fields without one.
    EXPECT_FALSE(fieldsProblem({f(FieldType::TextBox, "Amount"), f(FieldType::Money, "amount")}).isEmpty());
    // Only the text box has a column here, so the differing case does no harm.
    EXPECT_EQ(fieldsProblem({f(FieldType::TextBox, "Amount"), f(FieldType::Line, "amount")}), QString());
    // The rule for single names holds for every field, with or without a column.
    EXPECT_FALSE(fieldsProblem({f(FieldType::Line, "ID")}).isEmpty());
}

// Two fields have exchanged names, and the stored values must follow their fields. Renaming one
// column at a time would run into the name still in use, so the plan asks for a rebuild that
// copies each column from its source.
TEST(RegisterPlanDiff, SwappedNamesSwapTheirColumnsAndValues)
{
    std::vector<db::ColumnInfo> actual(3);
    actual[0].name = QStringLiteral("ID");
    actual[0].autoIncrementKey = true;
    actual[0].type = ColumnType::Integer;
    // The types of these two stay at the ColumnInfo default, which has to count as text for the
    // unchanged case below to give an empty plan.
    actual[1].name = QStringLiteral("甲");
    actual[2].name = QStringLiteral("乙");
    // Each entry gives the new name, the type and the column that now holds the values: 乙 is to be
    // filled from 甲, and 甲 from 乙.
    const std::vector<WantedColumn> wanted{{QStringLiteral("乙"), ColumnType::Text, QStringLiteral("甲")},
                                           {QStringLiteral("甲"), ColumnType::Text, QStringLiteral("乙")}};
    const RegisterTablePlan p =
        planRegisterTable(QStringLiteral("t"), actual, wanted, {QStringLiteral("甲"), QStringLiteral("乙")}, {});
    ASSERT_TRUE(p.rebuild);
    // The key stays at index 0, so the wanted columns start at 1; sourceOf runs parallel to
    // columns.
    ASSERT_EQ(p.columns.size(), 3u);
    EXPECT_EQ(p.columns[1].name, QStringLiteral("乙"));
    EXPECT_EQ(p.sourceOf[1], QStringLiteral("甲"));
    EXPECT_EQ(p.columns[2].name, QStringLiteral("甲"));
    EXPECT_EQ(p.sourceOf[2], QStringLiteral("乙"));
    // Both old names still serve as sources, so no values are lost.
    EXPECT_TRUE(p.dropped.isEmpty());

    // The same columns wanted as they are: nothing to do.
    const std::vector<WantedColumn> same{{QStringLiteral("甲"), ColumnType::Text, QStringLiteral("甲")},
                                         {QStringLiteral("乙"), ColumnType::Text, QStringLiteral("乙")}};
    EXPECT_TRUE(planRegisterTable(QStringLiteral("t"), actual, same, {}, {}).empty());
    // A missing table is created with every wanted column.
    const RegisterTablePlan created = planRegisterTable(QStringLiteral("t"), std::nullopt, same, {}, {});
    EXPECT_TRUE(created.create);
    // Two columns are wanted and the third is the ID key.
    EXPECT_EQ(created.columns.size(), 3u);
}
