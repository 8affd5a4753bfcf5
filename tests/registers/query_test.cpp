/*
 * Checks the SQL text behind each register mode. modeTextOf first splits the work mode into a
 * RegisterMode and a template name, and buildRegisterQuery then makes the base query for that
 * pair. The base text stays free of filter and sorting; ordered() adds both, with the filter's
 * parameters, when the query reads a register table. The later tests use the fixture's database
 * because the column list and the stored sort keys are read from it.
 */
#include "register_fixture.h"
#include "registers/register_query.h"

namespace tw::test::registers {

using namespace tw::registers;

TEST(RegisterMode, ModeAndTemplateComeFromTheWorkMode)
{
    struct Case {
        const char *mode;
        // The template name is passed through unchanged, so "A - B" keeps its dash and is not
        // split again.
        const char *templ;
        RegisterMode expected;
    } cases[] = {
        {"票据查询", "支票", RegisterMode::Query},
        {"批量套打", "A - B", RegisterMode::Batch},
        {"票据管理", "发票", RegisterMode::Management},
        {"单票汇总", "发票", RegisterMode::SingleSummary},
        {"多票汇总", "", RegisterMode::MultiSummary},
        {"多票联查", "", RegisterMode::Linked},
        {"资料表", "客户", RegisterMode::Other},
        {"票据查询 - 支票", "", RegisterMode::Other}, // a caption is no mode
    };
    for (const Case &c : cases) {
        const ModeText m = modeTextOf({QString::fromUtf8(c.mode), QString::fromUtf8(c.templ)});
        EXPECT_EQ(m.mode, c.expected) << c.mode;
        EXPECT_EQ(m.templateName, QString::fromUtf8(c.templ)) << c.mode;
    }
}

class RegisterQueries : public RegisterFixture {};

TEST_F(RegisterQueries, EachModeBuildsItsRowsTextAndTheOrderedForm)
{
    makeTemplate(QStringLiteral("发票"), {field(FieldType::TextBox, QStringLiteral("客户")),
                                        field(FieldType::TextBox, QStringLiteral("金额"), {{1, "11"}}),
                                        field(FieldType::Line, QStringLiteral("线"))});
    const RegisterFilter filter{QStringLiteral(" WHERE \"客户\" LIKE ?"), {QStringLiteral("%甲%")}};
    // A fixed order that ignores the connection and the template, so the expected text does not
    // depend on stored sort keys.
    const SortSource twoKeys = [](db::Connection &, const QString &) {
        return datatables::SortOrder{{{QStringLiteral("金额"), false}, {QStringLiteral("客户"), true}}};
    };
    struct Case {
        RegisterMode mode;
        QString mySum;
        // Tells whether the mode yields a query here. Linked without a statement does not, and
        // Other does not even when it is given one.
        bool bound;
        QString rows;
        // The table the rows come from. 票据管理 reads the 票据查询 table with named columns, leaving out
        // the line field. A summary has no table, and its statement is used as it stands.
        QString table;
        QString ordered;
    } cases[] = {
        {RegisterMode::Query, {}, true, QStringLiteral("SELECT * FROM \"票据查询_发票\""), QStringLiteral("票据查询_发票"),
         QStringLiteral("SELECT * FROM \"票据查询_发票\" WHERE \"客户\" LIKE ? ORDER BY \"金额\" COLLATE PINYIN DESC, \"客户\" COLLATE PINYIN ASC")},
        {RegisterMode::Batch, {}, true, QStringLiteral("SELECT * FROM \"批量套打_发票\""), QStringLiteral("批量套打_发票"),
         QStringLiteral("SELECT * FROM \"批量套打_发票\" WHERE \"客户\" LIKE ? ORDER BY \"金额\" COLLATE PINYIN DESC, \"客户\" COLLATE PINYIN ASC")},
        {RegisterMode::Management, {}, true,
         QStringLiteral("SELECT ID,\"票据号码\",\"出票\",\"报销\",\"核销\",\"作废\",\"客户\",\"金额\" FROM \"票据查询_发票\""),
         QStringLiteral("票据查询_发票"),
         QStringLiteral("SELECT ID,\"票据号码\",\"出票\",\"报销\",\"核销\",\"作废\",\"客户\",\"金额\" FROM \"票据查询_发票\" "
                        "WHERE \"客户\" LIKE ? ORDER BY \"金额\" COLLATE PINYIN DESC, \"客户\" COLLATE PINYIN ASC")},
        {RegisterMode::SingleSummary, QStringLiteral("SELECT 1 AS x"), true, QStringLiteral("SELECT 1 AS x"), {},
         QStringLiteral("SELECT 1 AS x")},
        {RegisterMode::Linked, QString(), false, {}, {}, {}},
        {RegisterMode::Other, QStringLiteral("SELECT 1"), false, {}, {}, {}},
    };
    for (const Case &c : cases) {
        const RegisterQuery q = buildRegisterQuery(*conn, c.mode, QStringLiteral("发票"), c.mySum, filter, twoKeys);
        SCOPED_TRACE(int(c.mode));
        EXPECT_EQ(q.bound, c.bound);
        EXPECT_EQ(q.rows.text, c.rows);
        // The base text has no placeholder, so it must carry no parameters either. The filter's
        // value appears in ordered() together with its question mark.
        EXPECT_TRUE(q.rows.params.isEmpty());
        EXPECT_EQ(q.table, c.table);
        EXPECT_EQ(q.ordered().text, c.ordered);
        EXPECT_EQ(q.ordered().params, c.table.isEmpty() ? QVariantList() : QVariantList{QStringLiteral("%甲%")});
    }
}

TEST_F(RegisterQueries, ManagementListsOnlyFieldsTheBatchTableHasInRegisterOrder)
{
    FieldRecord b = field(FieldType::TextBox, QStringLiteral("乙"));
    FieldRecord a = field(FieldType::TextBox, QStringLiteral("甲"));
    makeTemplate(QStringLiteral("票"), {b, a, field(FieldType::Label, QStringLiteral("标题"), {{9, "0"}})}); // no column
    // Puts 甲 before 乙, the reverse of how they were created, and gives 标题 the lowest number. If
    // the label were not skipped it would lead the field columns.
    conn->exec(QStringLiteral("UPDATE 模板明细表 SET 排序 = CASE 控件名称 WHEN '甲' THEN 1 WHEN '乙' THEN 2 ELSE 0 END"));
    const RegisterQuery q = buildRegisterQuery(*conn, RegisterMode::Management, QStringLiteral("票"), {}, {}, {});
    EXPECT_EQ(q.rows.text, QStringLiteral("SELECT ID,\"票据号码\",\"出票\",\"报销\",\"核销\",\"作废\",\"甲\",\"乙\" FROM \"票据查询_票\"")) << q.rows.text.toStdString();
    // Without a sort source the rows fall back to the order of ID.
    EXPECT_EQ(q.ordered().text, q.rows.text + QStringLiteral(" ORDER BY ID ASC"));
}

TEST_F(RegisterQueries, StoredSortKeysKeepTheirOrderAndSkipAFieldThatIsGone)
{
    makeTemplate(QStringLiteral("发票"), {field(FieldType::TextBox, QStringLiteral("客户")),
                                        field(FieldType::TextBox, QStringLiteral("金额"), {{1, "11"}})});
    // Builds the query anew on each call, so sort keys stored between two calls take effect.
    const auto query = [this] {
        return buildRegisterQuery(*conn, RegisterMode::Query, QStringLiteral("发票"), {}, {}, readTemplateSort).ordered().text;
    };
    EXPECT_EQ(query(), QStringLiteral("SELECT * FROM \"票据查询_发票\" ORDER BY ID ASC"));
    addSortKey(QStringLiteral("发票"), QStringLiteral("金额"), QStringLiteral("DESC"));
    addSortKey(QStringLiteral("发票"), QStringLiteral("已删"), QStringLiteral("ASC")); // dangling
    addSortKey(QStringLiteral("发票"), QStringLiteral("客户"), QStringLiteral("ASC"));
    // A key of another template, which must not show up in the order of 发票.
    addSortKey(QStringLiteral("别的"), QStringLiteral("客户"), QStringLiteral("ASC"));
    EXPECT_EQ(query(), QStringLiteral("SELECT * FROM \"票据查询_发票\" ORDER BY \"金额\" COLLATE PINYIN DESC, \"客户\" COLLATE PINYIN ASC"));
}

} // namespace tw::test::registers
