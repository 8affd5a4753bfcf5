// Drop-downs fed from data tables: the list query, the lists on fixture
// tables, the pick through the data-table window and the group fills.
#include "datafixture.h"
#include "fields/scombobox.h"
#include "fillin/dropdowns.h"

using namespace tw;
using namespace tw::fillin;
using templates::FieldType;
using tw::test::fillin::linkedField;
using tw::test::fillin::makeDataTable;

// The full SQL string is compared, so the tests pin the column order (ID, the column, then the
// root) and the order of the clauses: the root's IS NOT NULL before the LIKE, and ORDER BY last. A
// change in spacing or quoting fails here as well.
TEST(DropDownQuery, FlatOrTreeWithFilterAndSortQuotesNamesAndPassesThePattern)
{
    struct Case {
        // An empty root asks for a flat list. A named one adds a third column to the SELECT and
        // leaves out the rows where that column is Null.
        const char *table, *column, *root;
        bool filter;
        const char *text;
        // 1 sorts ascending and 2 descending. 0 and 3 add no ORDER BY, so the rows come as the
        // database returns them.
        int sort;
        const char *sql;
        const char *pattern; // null: no parameter
    };
    // The text "ab" in the first row leaves no trace because the filter is off. With the filter
    // on, an empty text still gives the condition and binds "%%". In the last row the double quote
    // in x"y is doubled inside the quoted name, while ] and ' stay as they are; the text o'k"]
    // reaches the database only as a parameter, unescaped between the two percent signs.
    const Case cases[] = {
        {"商品", "名称", "", false, "ab", 0, "SELECT \"ID\", \"名称\" FROM \"资料表_商品\"", nullptr},
        {"商品", "名称", "", true, "ab", 1,
         "SELECT \"ID\", \"名称\" FROM \"资料表_商品\" WHERE \"名称\" LIKE ? ORDER BY \"名称\" COLLATE PINYIN ASC", "%ab%"},
        {"商品", "名称", "", true, "", 2,
         "SELECT \"ID\", \"名称\" FROM \"资料表_商品\" WHERE \"名称\" LIKE ? ORDER BY \"名称\" COLLATE PINYIN DESC", "%%"},
        {"商品", "名称", "类别", false, "", 2,
         "SELECT \"ID\", \"名称\", \"类别\" FROM \"资料表_商品\" WHERE \"类别\" IS NOT NULL ORDER BY \"名称\" COLLATE PINYIN DESC", nullptr},
        {"商品", "名称", "类别", true, "x", 3,
         "SELECT \"ID\", \"名称\", \"类别\" FROM \"资料表_商品\" WHERE \"类别\" IS NOT NULL AND \"名称\" LIKE ?", "%x%"},
        {"a]b", "x\"y", "r'[1]", true, "o'k\"]", 1,
         "SELECT \"ID\", \"x\"\"y\", \"r'[1]\" FROM \"资料表_a]b\" WHERE \"r'[1]\" IS NOT NULL AND \"x\"\"y\" LIKE ? "
         "ORDER BY \"x\"\"y\" COLLATE PINYIN ASC",
         "%o'k\"]%"},
    };
    for (const Case &c : cases) {
        const SqlQuery q = dropDownRowsQuery(QString::fromUtf8(c.table), QString::fromUtf8(c.column),
                                             QString::fromUtf8(c.root), c.filter, QString::fromUtf8(c.text), c.sort);
        EXPECT_EQ(q.sql, QString::fromUtf8(c.sql)) << c.sql;
        // Both branches check the parameters: a query without a pattern must bind nothing, because
        // a value without its placeholder would not match the SQL.
        if (c.pattern)
            EXPECT_EQ(q.params, QVariantList{QString::fromUtf8(c.pattern)}) << c.sql;
        else
            EXPECT_TRUE(q.params.isEmpty()) << c.sql;
    }
}

// Fixed items come from a text with one item per line, not from SQL, so their filter follows other
// rules than the LIKE of the query above: "ab" keeps 甲ab but not 乙AB.
TEST(DropDownQuery, FixedItemsFilterCaseSensitivelyOnlyWithAText)
{
    const QString items = QStringLiteral("甲ab\r\n乙AB\r\n丙");
    struct Case {
        bool filter;
        const char *text;
        QStringList kept;
    };
    // With the filter on, an empty text keeps every line, and a text found in none gives an empty
    // list. With the filter off the text is ignored.
    const Case cases[] = {
        {true, "ab", {QStringLiteral("甲ab")}},
        {true, "AB", {QStringLiteral("乙AB")}},
        {true, "", {QStringLiteral("甲ab"), QStringLiteral("乙AB"), QStringLiteral("丙")}},
        {false, "ab", {QStringLiteral("甲ab"), QStringLiteral("乙AB"), QStringLiteral("丙")}},
        {true, "丁", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fixedItems(items, c.filter, QString::fromUtf8(c.text)), c.kept) << c.text;
}

// Opens one fill-in window on a small data table. The tests change the link properties of the
// combo box 品名, then emit its signals or call the handlers directly, and read the result from the
// list, the other fields and the responder's recorded messages.
class DropDowns : public test::fillin::DataFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the connection and the session used below belong to it.
        // After that the table and the template must exist before the window is opened on them.
        DataFixture::SetUp();
        // The rows carry the edge cases: 2 has a Null 规格, 3 a Null 名称, 4 a Null 类别, 5 begins with
        // "Ab" to show how case is treated, and 40000 does not fit a signed 16-bit number.
        makeDataTable(*conn, QStringLiteral("商品"), {QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("类别")},
                      {{1, QStringLiteral("苹果ab"), QStringLiteral("大"), QStringLiteral("水果")},
                       {2, QStringLiteral("香蕉"), QVariant(), QStringLiteral("水果")},
                       {3, QVariant(), QStringLiteral("小"), QStringLiteral("水果")},
                       {4, QStringLiteral("白菜ab"), QStringLiteral("中"), QVariant()},
                       {5, QStringLiteral("Ab大写"), QStringLiteral("小"), QStringLiteral("蔬菜")},
                       {40000, QStringLiteral("西瓜"), QStringLiteral("特大"), QStringLiteral("水果")}});
        // The tree cases below get their parents from 类别 without calling setRootName, so the root
        // column is the one given here in the field's parameters.
        auto name = field(FieldType::ComboBox, QStringLiteral("品名"), {{1, "0"}, {4, "0"}, {9, "0"}, {10, "类别"}});
        // Each handler appends one letter to 记录, C for a closed list and P for the picture button.
        // Reading that field shows which scripts ran and how often.
        name.script = QStringLiteral("Sub DropDownClose\r\n  My.Controls(\"记录_Name\").Value = My.Controls(\"记录_Name\").Value & \"C\"\r\nEnd Sub\r\n"
                                     "Sub DropDownPicClick\r\n  My.Controls(\"记录_Name\").Value = My.Controls(\"记录_Name\").Value & \"P\"\r\nEnd Sub");
        // The links differ so that the group fill has something to leave out: 备注 names a column
        // the table lacks, 产地 names an existing column but belongs to group 乙, and 记录 has no link
        // at all, so only the scripts write to it.
        makeTemplate(QStringLiteral("发货单"),
                     {linkedField(name, "商品", "名称"),
                      linkedField(field(FieldType::TextBox, QStringLiteral("规格")), "商品", "规格"),
                      linkedField(field(FieldType::ComboBox, QStringLiteral("类别")), "商品", "类别"),
                      linkedField(field(FieldType::TextBox, QStringLiteral("备注")), "商品", "备注"),
                      linkedField(field(FieldType::TextBox, QStringLiteral("产地")), "商品", "规格", "乙"),
                      linkedField(field(FieldType::Image, QStringLiteral("图样")), "商品", "名称"),
                      field(FieldType::TextBox, QStringLiteral("记录"))});
        w = FillInWindow::open(session, QStringLiteral("发货单"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use w and
        // box without checking them again.
        ASSERT_TRUE(w);
        box = qobject_cast<fields::SComboBox *>(w->fieldControl(QStringLiteral("品名")));
        ASSERT_TRUE(box);
    }

    // Flattens the list to strings so that text, ID and parent are compared in one step. Row 2
    // reads "香蕉#2" in a flat list and "香蕉#2@水果" in a tree; row 3, whose name is Null, reads "#3".
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < box->items().count(); ++i) {
            const fields::DropDownItem &it = box->items().at(i);
            out << it.text + QLatin1Char('#') + QString::number(it.id) +
                       (it.parentText.isEmpty() ? QString() : QLatin1Char('@') + it.parentText);
        }
        return out;
    }

    FillInWindow *w = nullptr;
    fields::SComboBox *box = nullptr;
};

TEST_F(DropDowns, ListsTheRowsFlatOrAsATreeFilteredAndSorted)
{
    struct Case {
        int view, sort;
        bool filter;
        const char *text;
        QStringList items;
    };
    // The database filter ignores case for Latin letters: "ab" also finds Ab大写, unlike the fixed
    // items. Chinese names follow their pinyin, so 白菜 comes before 苹果 and, descending, 香蕉 before
    // 西瓜. The tree's items are sorted by the column alone and not gathered by parent, which is why
    // the one under 蔬菜 stands between two under 水果. 白菜ab matches the filter in the last case but
    // has no root.
    const Case cases[] = {
        {0, 0, false, "", {"苹果ab#1", "香蕉#2", "#3", "白菜ab#4", "Ab大写#5", "西瓜#40000"}},
        // Filtering an empty text leaves out the rows whose column is Null.
        {0, 0, true, "", {"苹果ab#1", "香蕉#2", "白菜ab#4", "Ab大写#5", "西瓜#40000"}},
        {0, 1, true, "ab", {"Ab大写#5", "白菜ab#4", "苹果ab#1"}},
        // A tree leaves out the rows without a root and orders by the column.
        {1, 2, false, "", {"香蕉#2@水果", "西瓜#40000@水果", "苹果ab#1@水果", "Ab大写#5@蔬菜", "#3@水果"}},
        {1, 1, true, "ab", {"Ab大写#5@蔬菜", "苹果ab#1@水果"}},
    };
    for (const Case &c : cases) {
        box->setViewStyle(c.view);
        box->setSortMode(c.sort);
        box->setAutoFilter(c.filter);
        // The box's own text is what the filter searches for, so it has to be set before the list
        // opens.
        box->setText(QString::fromUtf8(c.text));
        // The signal also tests the connection made by the window. The box is the same for all
        // cases, so each opening must replace the items of the one before.
        emit box->DropDownOpen();
        EXPECT_EQ(items(), c.items) << c.view << c.sort << c.filter << c.text;
    }
    EXPECT_TRUE(responder.script.calls().empty());

    // A fixed list: the lines kept by the filter, sorted by the control.
    box->setDataStyle(1);
    // "ab" drops xAB, since fixed items are matched by case, and the other two change places
    // through the sort. They carry ID 0 because no row stands behind them.
    box->setAutoFilter(true);
    box->setItemData(QStringLiteral("xab2\r\nxAB\r\nxab1"));
    box->setText(QStringLiteral("ab"));
    box->setSortMode(1);
    dropDownOpen(*w, *box);
    EXPECT_EQ(items(), QStringList({"xab1#0", "xab2#0"}));
}

TEST_F(DropDowns, LinksThatCannotBeListedLeaveTheListEmpty)
{
    struct Case {
        const char *table, *column, *root;
        int view;
        const char *message; // null: none
        ui::Icon icon;
    };
    // The text <无> means that no link was chosen and is passed over in silence. A name that was
    // chosen but does not exist gives a warning, and a tree without a root column gives an
    // information message, although its table and column are valid.
    const Case cases[] = {
        {"<无>", "名称", "<无>", 0, nullptr, ui::Icon::None},
        {"商品", "<无>", "<无>", 0, nullptr, ui::Icon::None},
        {"商品", "产地", "<无>", 0, "关联数据表名或列名不存在,请检查！", ui::Icon::Warning},
        {"库存", "名称", "<无>", 0, "关联数据表名或列名不存在,请检查！", ui::Icon::Warning},
        {"商品", "名称", "<无>", 1, "下拉框为树型结构,请设置根目录关联列名！", ui::Icon::Information},
    };
    for (const Case &c : cases) {
        // Without an old item the count of 0 below would prove nothing: the list has to be emptied
        // even when no query can be made.
        box->AddItem(QStringLiteral("旧"), 9);
        box->setTableName(QString::fromUtf8(c.table));
        box->setFieldName(QString::fromUtf8(c.column));
        box->setRootName(QString::fromUtf8(c.root));
        box->setViewStyle(c.view);
        // The responder keeps its calls from case to case, so the message check needs an empty
        // record.
        responder.script.clear();
        dropDownOpen(*w, *box);
        EXPECT_EQ(box->items().count(), 0) << c.table << c.column;
        if (c.message) {
            EXPECT_EQ(responder.script.texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(responder.script.calls().back().icon, c.icon);
        } else {
            EXPECT_TRUE(responder.script.calls().empty()) << c.table << c.column;
        }
    }
    // An account set without the catalogue lists no data table.
    box->setTableName(QStringLiteral("商品"));
    box->setFieldName(QStringLiteral("名称"));
    // The last case left the tree style without a root. Going back to a flat list makes the
    // dropped catalogue the one remaining reason for a message.
    box->setViewStyle(0);
    // Only the catalogue goes; the data table itself is still there. The link must be reported as
    // missing all the same, since names are looked up in the catalogue.
    conn->exec(QStringLiteral("DROP TABLE 资料总表"));
    responder.script.clear();
    dropDownOpen(*w, *box);
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgLinkMissing});
}

TEST_F(DropDowns, NamesWithBracketsAndQuotesAreListed)
{
    // The names contain the characters that would end a quoted name or a string if they were put
    // into the SQL unquoted. The second row has a Null root, so the tree shows just the first.
    makeDataTable(*conn, QStringLiteral("a]b\"c"), {QStringLiteral("x'y]"), QStringLiteral("r\"t")},
                  {{1, QStringLiteral("一"), QStringLiteral("根")}, {2, QStringLiteral("二"), QVariant()}});
    box->setTableName(QStringLiteral("a]b\"c"));
    box->setFieldName(QStringLiteral("x'y]"));
    box->setRootName(QStringLiteral("r\"t"));
    box->setViewStyle(1);
    box->setAutoFilter(false);
    dropDownOpen(*w, *box);
    EXPECT_EQ(items(), QStringList{"一#1@根"});
}

TEST_F(DropDowns, ChoosingARowFillsTheRestOfItsGroup)
{
    // Values that differ from those of row 1 are put in first, so that a field left alone can be
    // told from a field that was filled.
    setValue(w, "品名", QStringLiteral("手写"));
    setValue(w, "规格", QStringLiteral("旧"));
    setValue(w, "备注", QStringLiteral("旧"));
    setValue(w, "产地", QStringLiteral("旧"));
    // Carries the ID of the chosen row. The other fields of the group are read from that row, and
    // the box's script runs afterwards or before; the test fixes only the results.
    emit box->DropDownClose(1);
    EXPECT_EQ(value(w, "品名"), QStringLiteral("手写")); // the drop-down itself is left out
    EXPECT_EQ(value(w, "规格"), QStringLiteral("大"));
    EXPECT_EQ(value(w, "类别"), QStringLiteral("水果"));
    // A drop-down filled as part of the group also takes over the row's ID, as if the row had been
    // chosen in it.
    EXPECT_EQ(w->fieldControl(QStringLiteral("类别"))->property("ID_Click"), QStringLiteral("1"));
    EXPECT_EQ(value(w, "备注"), QStringLiteral("旧")); // its column is not in the catalogue
    EXPECT_EQ(value(w, "产地"), QStringLiteral("旧")); // another group
    EXPECT_EQ(value(w, "记录"), QStringLiteral("C"));

    // A Null column empties its field; a drop-down given Null keeps its ID.
    dropDownClose(*w, *box, 4);
    EXPECT_EQ(value(w, "规格"), QStringLiteral("中"));
    EXPECT_EQ(value(w, "类别"), QString());
    EXPECT_EQ(w->fieldControl(QStringLiteral("类别"))->property("ID_Click"), QStringLiteral("1"));
    // A fixed item (ID 0) fills nothing and runs no script; a row gone
    // meanwhile fills nothing.
    dropDownClose(*w, *box, 0);
    dropDownClose(*w, *box, 999);
    EXPECT_EQ(value(w, "规格"), QStringLiteral("中"));
    // One C each for the rows 1, 4 and 999. The missing row still runs the script, while ID 0 does
    // not.
    EXPECT_EQ(value(w, "记录"), QStringLiteral("CCC"));
    EXPECT_TRUE(responder.script.calls().empty());
}

TEST_F(DropDowns, PickThroughTheDataTableWindowFillsTheGroupAndTheDropDown)
{
    test::fillin::FakeDataTables tables(session);
    // A marker that must survive: a pick through the window fills the text of 类别 but leaves its
    // ID_Click alone, whereas closing the list above replaced it.
    w->fieldControl(QStringLiteral("类别"))->setProperty("ID_Click", QStringLiteral("7"));
    tables.pick = 40000; // beyond 16 bits
    emit box->DropDownPicClick();
    // Has to be fatal, because the next lines index the first request.
    ASSERT_EQ(tables.requests.size(), 1u);
    EXPECT_TRUE(tables.requests[0].modal);
    EXPECT_EQ(tables.requests[0].members.at(core::windows::kSelTab), QStringLiteral("商品"));
    EXPECT_EQ(tables.requests[0].members.at(core::windows::kRowNoEdit), QStringLiteral("-1"));
    // Unlike the closing of the list, a pick writes to the drop-down itself, both its text and its
    // ID.
    EXPECT_EQ(value(w, "品名"), QStringLiteral("西瓜"));
    EXPECT_EQ(box->idClick(), QStringLiteral("40000"));
    EXPECT_EQ(value(w, "规格"), QStringLiteral("特大"));
    EXPECT_EQ(value(w, "类别"), QStringLiteral("水果"));
    EXPECT_EQ(w->fieldControl(QStringLiteral("类别"))->property("ID_Click"), QStringLiteral("7"));
    // Just the P: the pick does not run the DropDownClose script on top.
    EXPECT_EQ(value(w, "记录"), QStringLiteral("P"));

    // Closed without a pick: the text stays, the ID is cleared, the script runs.
    tables.pick = 0;
    dropDownPicClick(*w, *box);
    EXPECT_EQ(value(w, "品名"), QStringLiteral("西瓜"));
    EXPECT_EQ(box->idClick(), QString());
    EXPECT_EQ(value(w, "记录"), QStringLiteral("PP"));

    // The right refused: no pick, the script still runs.
    conn->exec(QStringLiteral("INSERT INTO 系统登录表 (用户名称, 用户密码) VALUES ('出纳', '')"));
    // The right is a column of the user's row. It is taken away before the session changes to that
    // user.
    conn->exec(QStringLiteral("UPDATE 系统登录表 SET 资料表=0 WHERE 用户名称='出纳'"));
    session.setUser(QStringLiteral("出纳"));
    tables.pick = 1;
    dropDownPicClick(*w, *box);
    // Two requests come from the two picks above. The refusal happens before the window is asked
    // for, so there is no third.
    EXPECT_EQ(tables.requests.size(), 2u);
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("用户\"出纳\"没有\"资料表\"权限！"));
    EXPECT_EQ(value(w, "记录"), QStringLiteral("PPP"));

    // A fixed list's button does nothing at all; an unlisted column warns.
    session.setUser(QStringLiteral("系统管理员"));
    // Removes the refusal message, so that the last check sees only what the next two clicks
    // report.
    responder.script.clear();
    box->setDataStyle(1);
    dropDownPicClick(*w, *box);
    box->setDataStyle(0);
    box->setFieldName(QStringLiteral("产地"));
    dropDownPicClick(*w, *box);
    EXPECT_EQ(tables.requests.size(), 2u);
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgLinkMissing});
    // Neither click added a P. A fixed list and a missing link both end before the script, unlike
    // the refused right.
    EXPECT_EQ(value(w, "记录"), QStringLiteral("PPP"));
}
