/*
 * Checks the queries that read field names, links and keys out of stored templates, and the
 * renames that rewrite those links. Each test starts from a fresh template 票 of six fields, kept
 * both in the database and in the member fields, whose positions the tests use to get at a field's
 * key. The expected values fix the order of the results as well as their content, since the
 * queries do not all sort alike.
 */
#include "templatefixture.h"
#include "templates/field_queries.h"

using namespace tw;
using templates::FieldType;

namespace {

class FieldQueries : public test::TemplateFixture {
protected:
    // 甲 (a text box linked to 客户.名称 in 甲组), 乙 (a date), 丙 (a line),
    // 丁 (a text box linked to 客户.账号 in 甲组), 戊 (a picture linked to
    // 客户.照片 in 甲组), 己 (a text box linked to 银行 in 乙组).
    void SetUp() override
    {
        // An override replaces the fixture's own SetUp, so that one has to be called by hand,
        // before the fixture is used.
        TemplateFixture::SetUp();
        auto linked = [](FieldType type, const char *name, const char *table, const char *column, const char *group) {
            templates::FieldRecord f = field(type, QString::fromUtf8(name));
            f.linkTable = QString::fromUtf8(table);
            f.linkColumn = QString::fromUtf8(column);
            f.group = QString::fromUtf8(group);
            return f;
        };
        // The tests count on this order: fields[0] is 甲, fields[3] is 丁 and fields[5] is 己. A
        // field put in between would shift those indexes and the key order expected of fieldNames.
        fields = makeTemplate(QStringLiteral("票"), {linked(FieldType::TextBox, "甲", "客户", "名称", "甲组"),
                                                     field(FieldType::Date, QStringLiteral("乙")),
                                                     field(FieldType::Line, QStringLiteral("丙")),
                                                     linked(FieldType::TextBox, "丁", "客户", "账号", "甲组"),
                                                     linked(FieldType::Image, "戊", "客户", "照片", "甲组"),
                                                     linked(FieldType::TextBox, "己", "银行", "行名", "乙组")});
    }
    std::vector<templates::FieldRecord> fields;
};

} // namespace

TEST_F(FieldQueries, NamesAndLinksOfATemplatesFields)
{
    EXPECT_EQ(templates::fieldNames(*conn, "票"), QStringList({"甲", "乙", "丙", "丁", "戊", "己"})); // key order
    EXPECT_EQ(templates::fieldNames(*conn, "票", FieldType::Date), QStringList{"乙"});
    // Read as ding, ji, jia, yi; 丙 and 戊 drop out as the line and the picture.
    EXPECT_EQ(templates::fieldNamesExcept(*conn, "票", {FieldType::Line, FieldType::Image}),
              QStringList({"丁", "己", "甲", "乙"})); // by pinyin
    EXPECT_EQ(templates::fieldCount(*conn, "票"), 6);
    EXPECT_EQ(templates::fieldCount(*conn, "无此票"), 0);

    // Both table and group must match: 己 has another table and group, while 乙 and 丙 have no link
    // at all.
    std::vector<QString> names;
    for (const templates::FieldLink &f : templates::linkedFields(*conn, "票", "客户", "甲组"))
        names.push_back(f.name + "." + f.column);
    EXPECT_EQ(names, (std::vector<QString>{"甲.名称", "丁.账号", "戊.照片"}));
    using Pair = std::pair<QString, QString>;
    // 甲, 丁 and 戊 share one table and group, so the three fields give a single pair.
    EXPECT_EQ(templates::linkedTableGroups(*conn, "票"), (std::vector<Pair>{{"客户", "甲组"}, {"银行", "乙组"}}));

    const std::optional<templates::FieldKey> key = templates::findField(*conn, "票", "丁");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->id, fields[3].id);
    // The key carries the type as its stored caption, not as a FieldType.
    EXPECT_EQ(key->type, "编辑框");
    EXPECT_FALSE(templates::findField(*conn, "票", "无"));
}

// Keys are looked up in slices; a key given twice or with no field is no
// fault.
TEST_F(FieldQueries, FieldLinksByKeyAcrossSlices)
{
    // fields[0] stands here twice and 999999 belongs to no field, so these four keys can give two
    // entries at most.
    std::vector<qint64> keys{fields[0].id, fields[5].id, fields[0].id, 999999};
    // Keys below zero match no field; they only lengthen the list, to 1204 keys, so that it takes
    // more than one slice.
    for (qint64 k = 1; k <= 1200; ++k)
        keys.push_back(-k);
    const QHash<qint64, templates::FieldLink> found = templates::fieldLinksByKey(*conn, keys);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.value(fields[0].id).name, "甲");
    EXPECT_EQ(found.value(fields[5].id).table, "银行");
    EXPECT_TRUE(templates::fieldLinksByKey(*conn, {}).isEmpty());
}

// Another table that keeps fields by key reads their names through the
// subquery: a gone field, or with the template asked one of another
// template, gives Null.
TEST_F(FieldQueries, FieldNamesByKeyInAnotherTablesQuery)
{
    conn->exec("CREATE TABLE 引用 (ID INTEGER PRIMARY KEY, 模板 TEXT, 键 INTEGER)");
    const struct {
        const char *templ;
        qint64 key;
        const char *name, *nameInTemplate; // nullptr: Null
    } cases[] = {
        {"票", fields[1].id, "乙", "乙"},
        {"别票", fields[1].id, "乙", nullptr},
        {"票", 999999, nullptr, nullptr},
    };
    for (const auto &c : cases)
        conn->exec("INSERT INTO 引用 (模板, 键) VALUES (?, ?)", {QString::fromUtf8(c.templ), c.key});
    // A row without a key at all comes last, as row 3 of the result, behind the three cases.
    conn->exec("INSERT INTO 引用 (模板, 键) VALUES ('票', NULL)");
    // The alias r matters: the subqueries name r.键 and r.模板 of the outer row. Passing both texts
    // to one arg call fills %1 and %2 in a single pass.
    const db::ResultSet rs = conn->query(QStringLiteral("SELECT %1, %2 FROM 引用 r ORDER BY ID")
                                             .arg(templates::fieldNameSubquery("r.键"),
                                                  templates::fieldNameSubquery("r.键", "r.模板")));
    ASSERT_EQ(rs.size(), 4);
    // A Null variant turns into an empty string by toString, so it gets a mark of its own to be
    // told from an empty name.
    const auto text = [](const QVariant &v) { return v.isNull() ? QStringLiteral("<Null>") : v.toString(); };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(text(rs.value(i, 0)), cases[i].name ? QString::fromUtf8(cases[i].name) : "<Null>") << i;
        EXPECT_EQ(text(rs.value(i, 1)), cases[i].nameInTemplate ? QString::fromUtf8(cases[i].nameInTemplate) : "<Null>")
            << i;
    }
    EXPECT_TRUE(rs.value(3, 0).isNull());
    EXPECT_TRUE(rs.value(3, 1).isNull());
}

TEST_F(FieldQueries, RenamedDataTablesAndColumnsCarryTheirLinks)
{
    // The column goes first, while its table is still called 客户; after the table's rename this
    // call would look for links under a name no longer stored.
    templates::renameLinkColumn(*conn, "客户", "名称", "户名");
    templates::renameLinkTable(*conn, "客户", "往来单位");
    const std::vector<templates::FieldRecord> stored = templates::loadFields(*conn, "票");
    EXPECT_EQ(stored[0].linkTable + "." + stored[0].linkColumn, "往来单位.户名");
    EXPECT_EQ(stored[3].linkTable + "." + stored[3].linkColumn, "往来单位.账号");
    // The link to 银行 must come through both renames untouched.
    EXPECT_EQ(stored[5].linkTable + "." + stored[5].linkColumn, "银行.行名");

    // A rename has to pass quietly where there is no table of fields to update.
    conn->exec("DROP TABLE 模板明细表");
    EXPECT_NO_THROW(templates::renameLinkTable(*conn, "银行", "开户行"));
}
