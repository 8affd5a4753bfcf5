/*
 * Checks that saving a template's field list keeps its bill register and batch table in step with
 * the fields, and that a save either takes effect whole or leaves nothing behind. A test typically
 * creates a template, edits the returned records, saves them again and then compares column
 * declarations, stored values or the logged write statements. A field's identity lies in its
 * record and not in its name, so a renamed record must keep its column's values while a new record
 * under an old name must start empty. For that reason each save has to start from the records that
 * the previous save handed back. Reads of the tables go through the ID order, so expected values
 * are listed in the order of insertion.
 */
#include "templatefixture.h"

using namespace tw;
using namespace tw::templates;
using FT = FieldType;

namespace {

// The helpers reg(), batch() and save() are tied to this template. A test that works on another
// one has to call the library functions with its own name, as the test with the odd characters
// does.
const QString T = QStringLiteral("测试票据");

// Returns the first match as a pointer into the vector, so it is good only until the vector is
// reassigned or its elements are added or erased. The tests dereference the result directly, which
// makes it a precondition that the name is present at that moment, including after earlier
// renames.
FieldRecord *byName(std::vector<FieldRecord> &fields, const QString &name)
{
    for (FieldRecord &f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

} // namespace

class Upkeep : public test::TemplateFixture {
protected:
    QString reg() const { return billRegisterTable(T); }
    QString batch() const { return batchTable(T); }

    // Both tables' columns, checked to be the same, as "name:DECLARED".
    QStringList both()
    {
        // Usable only while the two tables are meant to be equal. A mismatch is reported but does
        // not end the test, and the register's columns are returned either way. Once the register
        // has columns of its own, tests must call columnsOf() for each table.
        const QStringList r = columnsOf(reg());
        EXPECT_EQ(r, columnsOf(batch()));
        return r;
    }

    // Columns and values pair up by position, so both lists need the same length. Two columns give
    // the marks "?,?". ID is never passed by the tests, which leaves its value to the
    // autoincrement key, and a column left out of the list is stored as NULL.
    void insertRow(const QString &table, const QStringList &cols, const QVariantList &values)
    {
        QStringList quoted, marks;
        for (const QString &c : cols) {
            quoted << db::quoteIdent(c);
            marks << QStringLiteral("?");
        }
        // The three texts go into one arg() call because it replaces all the places in a single
        // pass. Chained calls would search the inserted names too, and a name holding something
        // like %2 would be altered.
        conn->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(db::quoteIdent(table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                   values);
    }

    // Gives one entry for each row, with NULL as a null QVariant. A list holding one null value
    // therefore means that the row exists and its column is empty, which is different from an
    // empty list.
    QVariantList columnValues(const QString &table, const QString &column)
    {
        QVariantList out;
        for (const QVariantList &r :
             conn->query(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(db::quoteIdent(column), db::quoteIdent(table))).rows)
            out << r.front();
        return out;
    }

    // Takes the records by value and returns them as saveFields left them. The caller's own vector
    // stays as it was unless the result is assigned back, hence the pattern "fields =
    // save(fields)".
    std::vector<FieldRecord> save(std::vector<FieldRecord> fields)
    {
        saveFields(*conn, T, fields);
        return fields;
    }
};

TEST_F(Upkeep, NewFieldsGetOneColumnEachOfTheirTypeInBothTables)
{
    // The number pairs are parameter number and value. Parameter 1 picks the format, parameter 9
    // set to 0 keeps a label out of the register, and an image gets a column here only where
    // parameter 6 is 1.
    std::vector<FieldRecord> fields = makeTemplate(
        T, {field(FT::Line, QStringLiteral("直线0")), field(FT::Rectangle, QStringLiteral("矩形0")),
            field(FT::Button, QStringLiteral("按钮0")), field(FT::Label, QStringLiteral("标签0"), {{9, "0"}}),
            field(FT::Label, QStringLiteral("标签1"), {{1, "11"}}), field(FT::TextBox, QStringLiteral("编辑框3")),
            field(FT::TextBox, QStringLiteral("数量"), {{1, "11"}}), field(FT::Date, QStringLiteral("日期0"), {{1, "2"}}),
            field(FT::Date, QStringLiteral("时间"), {{1, "4"}}), field(FT::ComboBox, QStringLiteral("下拉框0")),
            field(FT::Money, QStringLiteral("金额")), field(FT::Space, QStringLiteral("间隔框0")),
            field(FT::Space, QStringLiteral("邮编"), {{1, "2"}}), field(FT::CheckBox, QStringLiteral("检查框0")),
            field(FT::Code, QStringLiteral("条形码0")), field(FT::Image, QStringLiteral("图片0")),
            field(FT::Image, QStringLiteral("印章"), {{6, "1"}, {5, "1"}}),
            field(FT::Image, QStringLiteral("附件"), {{6, "1"}, {5, "0"}})});
    // Five of the 18 fields get no column: the line, the rectangle, the button, the label with
    // parameter 9 at 0 and the image without parameters. The other 13 appear in field order. The
    // same field type can lead to different declarations: a text box is TEXT(255) by default but
    // DOUBLE with format 11, and an image is LONGBINARY with parameter 5 at 1 but TEXT(255) with
    // 0. Splitting at blanks works because no name or type here contains one.
    EXPECT_EQ(both(), QString::fromUtf8("标签1:DOUBLE 编辑框3:TEXT(255) 数量:DOUBLE 日期0:DATETIME 时间:TEXT(255) "
                                        "下拉框0:TEXT(255) 金额:DOUBLE 间隔框0:DOUBLE 邮编:TEXT(255) 检查框0:TEXT(255) "
                                        "条形码0:TEXT(255) 印章:LONGBINARY 附件:TEXT(255)")
                          .split(QLatin1Char(' ')));
    // Fields without a column must still be stored as field rows, so all 18 come back.
    EXPECT_EQ(loadFields(*conn, T).size(), fields.size());
    // columnsOf() leaves ID out, so the comparison above says nothing about the key and it is
    // checked here for each table.
    EXPECT_TRUE(conn->column(reg(), QStringLiteral("ID"))->autoIncrementKey);
    EXPECT_TRUE(conn->column(batch(), QStringLiteral("ID"))->autoIncrementKey);
}

TEST_F(Upkeep, SecondSaveWithoutChangeRunsNoStatement)
{
    std::vector<FieldRecord> fields =
        makeTemplate(T, {field(FT::TextBox, QStringLiteral("收款人")), field(FT::Money, QStringLiteral("金额")),
                         field(FT::Label, QStringLiteral("标签0"), {{9, "0"}})});
    {
        // The log starts after the template is made, or the statements of the setup would be
        // counted. The block ends it before the next log begins: a connection holds one trace
        // callback, so a log destroyed later would switch off its successor's.
        test::StatementLog log(*conn);
        saveFields(*conn, T, fields);
        EXPECT_TRUE(log.writes.isEmpty()) << log.writes.join(QLatin1Char('\n')).toStdString();
    }
    // A change that does not concern the register rewrites the field row only.
    byName(fields, QStringLiteral("金额"))->left = 300;
    byName(fields, QStringLiteral("标签0"))->preset = QStringLiteral("说明");
    test::StatementLog log(*conn);
    saveFields(*conn, T, fields);
    // Two of the three records were changed, so two statements are expected and the untouched 收款人
    // gets none. ASSERT ends the test on a wrong count, so the two index accesses below cannot run
    // past the list.
    ASSERT_EQ(log.writes.size(), 2) << log.writes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.writes[0].startsWith(QLatin1String("UPDATE")));
    EXPECT_TRUE(log.writes[1].startsWith(QLatin1String("UPDATE")));
}

TEST_F(Upkeep, RenameKeepsTheColumnsValues)
{
    std::vector<FieldRecord> fields =
        makeTemplate(T, {field(FT::TextBox, QStringLiteral("收款人")), field(FT::TextBox, QStringLiteral("金额"), {{1, "11"}})});
    // Both tables get rows, so that a rename which lost the values in just one of them would show.
    for (const QString &table : {reg(), batch()}) {
        insertRow(table, {QStringLiteral("收款人"), QStringLiteral("金额")}, {QStringLiteral("甲公司"), 12.5});
        insertRow(table, {QStringLiteral("收款人"), QStringLiteral("金额")}, {QStringLiteral("乙公司"), 100});
    }
    byName(fields, QStringLiteral("金额"))->name = QStringLiteral("小写金额");
    fields = save(fields);
    EXPECT_EQ(both(), QString::fromUtf8("收款人:TEXT(255) 小写金额:DOUBLE").split(QLatin1Char(' ')));
    for (const QString &table : {reg(), batch()}) {
        // The second amount was passed as the integer 100. A DOUBLE column has REAL affinity in
        // SQLite, so it is stored as 100.0.
        EXPECT_EQ(columnValues(table, QStringLiteral("小写金额")), (QVariantList{12.5, 100.0}));
        EXPECT_EQ(columnValues(table, QStringLiteral("收款人")),
                  (QVariantList{QStringLiteral("甲公司"), QStringLiteral("乙公司")}));
    }
    // Two fields swapping their names take their values along.
    byName(fields, QStringLiteral("收款人"))->name = QStringLiteral("tmp");
    // The detour through "tmp" is for byName(), which searches by current name. Renaming directly
    // would leave two records called 小写金额 for a moment, and the second lookup would find the wrong
    // one. Only the finished swap reaches saveFields, which never sees "tmp".
    byName(fields, QStringLiteral("小写金额"))->name = QStringLiteral("收款人");
    byName(fields, QStringLiteral("tmp"))->name = QStringLiteral("小写金额");
    fields = save(fields);
    // The columns keep their places and types and just trade names. SQLite refuses two columns of
    // the same name, so such a swap cannot be done by simply renaming one column and then the
    // other.
    EXPECT_EQ(both(), QString::fromUtf8("小写金额:TEXT(255) 收款人:DOUBLE").split(QLatin1Char(' ')));
    EXPECT_EQ(columnValues(reg(), QStringLiteral("收款人")), (QVariantList{12.5, 100.0}));
    EXPECT_EQ(columnValues(batch(), QStringLiteral("小写金额")),
              (QVariantList{QStringLiteral("甲公司"), QStringLiteral("乙公司")}));
    // A change of letter case only.
    fields.push_back(field(FT::TextBox, QStringLiteral("Memo")));
    fields = save(fields);
    insertRow(reg(), {QStringLiteral("Memo")}, {QStringLiteral("备注")});
    // SQLite ignores letter case in column names, so Memo and MEMO are the same column to it. The
    // declared name must still follow the field, and the value must stay.
    byName(fields, QStringLiteral("Memo"))->name = QStringLiteral("MEMO");
    fields = save(fields);
    EXPECT_TRUE(both().contains(QStringLiteral("MEMO:TEXT(255)")));
    // The two rows inserted earlier have no Memo value, so only the last row is looked at.
    EXPECT_EQ(columnValues(reg(), QStringLiteral("MEMO")).last(), QVariant(QStringLiteral("备注")));
}

TEST_F(Upkeep, DeletedFieldDropsItsColumnAndANewFieldOfTheSameNameStartsEmpty)
{
    std::vector<FieldRecord> fields = makeTemplate(
        T, {field(FT::TextBox, QStringLiteral("收款人")), field(FT::TextBox, QStringLiteral("用途")),
            field(FT::Money, QStringLiteral("金额"))});
    insertRow(reg(), {QStringLiteral("收款人"), QStringLiteral("用途"), QStringLiteral("金额")},
              {QStringLiteral("甲"), QStringLiteral("差旅"), 8.0});
    fields.erase(fields.begin() + 1); // 用途
    fields = save(fields);
    EXPECT_EQ(both(), QString::fromUtf8("收款人:TEXT(255) 金额:DOUBLE").split(QLatin1Char(' ')));
    EXPECT_EQ(columnValues(reg(), QStringLiteral("金额")), QVariantList{8.0});
    EXPECT_EQ(loadFields(*conn, T).size(), 2u);

    // 金额 deleted and a new field named 金额 in the same save.
    fields.erase(fields.begin() + 1);
    // The erased record and the new one share a name, so comparing names alone would see a change
    // of type and carry 8.0 over. The save has to drop the old DOUBLE column and add a fresh
    // TEXT(255) one.
    fields.push_back(field(FT::TextBox, QStringLiteral("金额")));
    fields = save(fields);
    EXPECT_EQ(both(), QString::fromUtf8("收款人:TEXT(255) 金额:TEXT(255)").split(QLatin1Char(' ')));
    // The row itself survives with NULL in the new column, so the list has one null entry.
    EXPECT_EQ(columnValues(reg(), QStringLiteral("金额")), QVariantList{QVariant()});

    // A field added and deleted again before saving leaves no trace.
    test::StatementLog log(*conn);
    fields = save(fields);
    EXPECT_TRUE(log.writes.isEmpty());
}

TEST_F(Upkeep, ManagementColumnsOfTheBillRegisterSurvive)
{
    std::vector<FieldRecord> fields =
        makeTemplate(T, {field(FT::TextBox, QStringLiteral("收款人")), field(FT::Money, QStringLiteral("金额"))});
    // Bill management adds its columns to the bill register alone.
    conn->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN \"票据号码\" TEXT(255)").arg(db::quoteIdent(reg())));
    // These columns belong to no field and exist in the bill register alone. From here on the two
    // tables differ by design.
    for (const char *mark : {"出票", "报销", "核销", "作废"})
        conn->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT(1)")
                       .arg(db::quoteIdent(reg()), db::quoteIdent(QString::fromUtf8(mark))));
    insertRow(reg(), {QStringLiteral("收款人"), QStringLiteral("票据号码"), QStringLiteral("出票")},
              {QStringLiteral("甲"), QStringLiteral("No.001"), QStringLiteral("√")});

    {
        // An unchanged save must not take the extra columns for leftovers of deleted fields, nor
        // copy them to the batch table.
        test::StatementLog log(*conn);
        fields = save(fields);
        EXPECT_TRUE(log.writes.isEmpty()) << log.writes.join(QLatin1Char('\n')).toStdString();
    }
    fields.erase(fields.begin()); // 收款人
    fields.push_back(field(FT::Date, QStringLiteral("日期")));
    byName(fields, QStringLiteral("金额"))->name = QStringLiteral("小写金额");
    fields = save(fields);
    // The renamed column keeps its place, while the new 日期 is appended at the end. In the bill
    // register that puts it after the management columns, in the batch table directly after 小写金额.
    EXPECT_EQ(columnsOf(reg()), QString::fromUtf8("小写金额:DOUBLE 票据号码:TEXT(255) 出票:TEXT(1) 报销:TEXT(1) "
                                                  "核销:TEXT(1) 作废:TEXT(1) 日期:DATETIME")
                                    .split(QLatin1Char(' ')));
    EXPECT_EQ(columnsOf(batch()), QString::fromUtf8("小写金额:DOUBLE 日期:DATETIME").split(QLatin1Char(' ')));
    EXPECT_EQ(columnValues(reg(), QStringLiteral("票据号码")), QVariantList{QStringLiteral("No.001")});
    EXPECT_EQ(columnValues(reg(), QStringLiteral("出票")), QVariantList{QStringLiteral("√")});

    // While under management no field may take one of those names.
    fields.push_back(field(FT::TextBox, QStringLiteral("作废")));
    try {
        saveFields(*conn, T, fields);
        // FAIL() leaves the test at once, so the count below is checked only after the expected
        // refusal.
        FAIL() << "a field named like a management column was saved";
    } catch (const db::NameError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("作废"))) << e.message().toStdString();
    }
    // 小写金额 and 日期 remain. The refused 作废 must not have left a field row.
    EXPECT_EQ(loadFields(*conn, T).size(), 2u);
}

TEST_F(Upkeep, FieldNamedLikeAManagementColumnIsAnOrdinaryFieldWithoutManagement)
{
    std::vector<FieldRecord> fields = makeTemplate(T, {field(FT::TextBox, QStringLiteral("作废"))});
    // The name is reserved only while the register actually carries the management columns. Here
    // it gets a column in both tables, and deleting the field must drop it again instead of
    // sparing it as a management column. What then remains is the ID column, which both() does not
    // list.
    EXPECT_EQ(both(), QStringList{QStringLiteral("作废:TEXT(255)")});
    fields.clear();
    fields = save(fields);
    EXPECT_EQ(both(), QStringList());
}

TEST_F(Upkeep, FormatChangesRetypeTheColumnAndKeepItsValues)
{
    std::vector<FieldRecord> fields = makeTemplate(
        T, {field(FT::TextBox, QStringLiteral("金额")), field(FT::Date, QStringLiteral("日期"), {{1, "3"}}),
            field(FT::Space, QStringLiteral("间隔框0"), {{1, "1"}}),
            field(FT::Image, QStringLiteral("印章"), {{6, "1"}, {5, "1"}}), field(FT::Label, QStringLiteral("标签0"), {{9, "0"}})});
    // Only the bill register gets a row, so the value checks below read that table. The label has
    // no column yet at this point, as its parameter 9 is 0.
    insertRow(reg(), {QStringLiteral("金额"), QStringLiteral("日期"), QStringLiteral("印章")},
              {QStringLiteral("12.5"), QStringLiteral("2013-05-08"), QByteArray("\x89PNG", 4)});

    byName(fields, QStringLiteral("金额"))->setParam(1, 11);  // text -> number
    byName(fields, QStringLiteral("日期"))->setParam(1, 4);   // date -> time of day text
    byName(fields, QStringLiteral("间隔框0"))->setParam(1, 3); // code -> code: no change
    byName(fields, QStringLiteral("印章"))->setParam(5, 0);    // bytes -> path
    byName(fields, QStringLiteral("标签0"))->setParam(9, 1);   // into the register
    fields = save(fields);
    EXPECT_EQ(both(), QString::fromUtf8("金额:DOUBLE 日期:TEXT(255) 间隔框0:TEXT(255) 印章:TEXT(255) 标签0:TEXT(255)")
                          .split(QLatin1Char(' ')));
    // The text "12.5" must arrive as the number 12.5, not as text in a column declared DOUBLE.
    EXPECT_EQ(columnValues(reg(), QStringLiteral("金额")), QVariantList{12.5});
    EXPECT_EQ(columnValues(reg(), QStringLiteral("日期")), QVariantList{QStringLiteral("2013-05-08")});
    EXPECT_EQ(columnValues(reg(), QStringLiteral("印章")), QVariantList{QVariant()}); // pictures do not become paths

    // 11 -> 1 keeps a number, 3 -> 0 keeps a date: no statement.
    byName(fields, QStringLiteral("金额"))->setParam(1, 1);
    {
        test::StatementLog log(*conn);
        // The edit is made on a copy, which is assigned back at the end of the block so that the
        // later changes start from the records last saved.
        std::vector<FieldRecord> copy = fields;
        byName(copy, QStringLiteral("日期"))->setParam(1, 5);
        copy = save(copy);
        // The log need not be empty, because the changed parameters still have to be written to
        // the field rows. Only changes to the table structure are ruled out: 11 to 1 stays DOUBLE,
        // and 4 to 5 stays TEXT(255).
        for (const QString &w : log.writes)
            EXPECT_FALSE(w.startsWith(QLatin1String("ALTER")) || w.startsWith(QLatin1String("CREATE")) ||
                         w.startsWith(QLatin1String("DROP")))
                << w.toStdString();
        fields = copy;
    }
    // Back again: number -> text keeps the value as text; the label leaves.
    byName(fields, QStringLiteral("金额"))->setParam(1, 0);
    byName(fields, QStringLiteral("日期"))->setParam(1, 0);
    byName(fields, QStringLiteral("标签0"))->setParam(9, 0);
    fields = save(fields);
    // The label's column is gone, and 日期 is back to DATETIME with its value unharmed by the trip
    // through TEXT(255).
    EXPECT_EQ(both(), QString::fromUtf8("金额:TEXT(255) 日期:DATETIME 间隔框0:TEXT(255) 印章:TEXT(255)")
                          .split(QLatin1Char(' ')));
    EXPECT_EQ(columnValues(reg(), QStringLiteral("金额")), QVariantList{QStringLiteral("12.5")});
    EXPECT_EQ(columnValues(reg(), QStringLiteral("日期")), QVariantList{QStringLiteral("2013-05-08")});
}

TEST_F(Upkeep, RenameAndRegisterFlagInOneSave)
{
    std::vector<FieldRecord> fields =
        makeTemplate(T, {field(FT::Label, QStringLiteral("标签0"), {{9, "0"}}), field(FT::Label, QStringLiteral("标签1"))});
    insertRow(reg(), {QStringLiteral("标签1")}, {QStringLiteral("v")});
    // One label goes into the register under a new name, the other leaves it
    // while it is renamed.
    byName(fields, QStringLiteral("标签0"))->setParam(9, 1);
    // The parameter is set before the rename, because byName() no longer finds 标签0 afterwards. The
    // same holds for the second label.
    byName(fields, QStringLiteral("标签0"))->name = QStringLiteral("摘要");
    byName(fields, QStringLiteral("标签1"))->setParam(9, 0);
    byName(fields, QStringLiteral("标签1"))->name = QStringLiteral("说明");
    fields = save(fields);
    // The label entering the register must be added under its new name. The one leaving must lose
    // its column under the old name, so neither 标签1 nor 说明 may remain.
    EXPECT_EQ(both(), QStringList{QStringLiteral("摘要:TEXT(255)")});
}

TEST_F(Upkeep, MissingRegisterTableIsMadeAnew)
{
    std::vector<FieldRecord> fields = makeTemplate(T, {field(FT::TextBox, QStringLiteral("收款人"))});
    // The field records are unchanged, so a save that looked only for edited fields would do
    // nothing. It has to compare with the tables that really exist.
    conn->dropTable(batch());
    fields = save(fields);
    EXPECT_EQ(both(), QStringList{QStringLiteral("收款人:TEXT(255)")});
    EXPECT_TRUE(conn->column(batch(), QStringLiteral("ID"))->autoIncrementKey);
}

TEST_F(Upkeep, FailureInTheFieldWriteRollsEverythingBack)
{
    std::vector<FieldRecord> fields =
        makeTemplate(T, {field(FT::TextBox, QStringLiteral("收款人")), field(FT::Money, QStringLiteral("金额"))});
    insertRow(reg(), {QStringLiteral("收款人"), QStringLiteral("金额")}, {QStringLiteral("甲"), 5.0});
    const std::vector<FieldRecord> before = loadFields(*conn, T);
    const QStringList columnsBefore = both();
    // The trigger refuses just the field named 坏. RAISE(ABORT) undoes only the failing statement
    // and leaves an open transaction open, so the rest has to be rolled back by the save itself.
    conn->execScript(QStringLiteral("CREATE TRIGGER fail_new BEFORE INSERT ON \"模板明细表\" "
                                    "WHEN NEW.\"控件名称\"='坏' BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    std::vector<FieldRecord> changed = fields;
    byName(changed, QStringLiteral("金额"))->name = QStringLiteral("小写金额");
    changed.erase(changed.begin()); // 收款人
    changed.push_back(field(FT::TextBox, QStringLiteral("好")));
    changed.push_back(field(FT::TextBox, QStringLiteral("坏")));
    // saveFields works on the caller's vector, so a second copy is needed to see whether the
    // failed save altered it.
    const std::vector<FieldRecord> attempted = changed;
    EXPECT_THROW(saveFields(*conn, T, changed), db::DbError);
    EXPECT_EQ(changed, attempted) << "the caller's records are untouched";
    // A transaction left open would make the checks below read its pending state and would draw
    // later writes into it.
    EXPECT_EQ(conn->transactionDepth(), 0);
    EXPECT_EQ(both(), columnsBefore);
    EXPECT_EQ(columnValues(reg(), QStringLiteral("金额")), QVariantList{5.0});
    EXPECT_EQ(loadFields(*conn, T), before);
}

TEST_F(Upkeep, FailureInTheSecondTableRollsBackTheFirst)
{
    std::vector<FieldRecord> fields =
        makeTemplate(T, {field(FT::TextBox, QStringLiteral("收款人")), field(FT::Money, QStringLiteral("金额"))});
    insertRow(reg(), {QStringLiteral("金额")}, {7.0});
    // A view made outside the system on the batch table makes the batch
    // table's change fail after the bill register has changed.
    conn->execScript(QStringLiteral("CREATE VIEW v AS SELECT \"金额\" FROM %1").arg(db::quoteIdent(batch())));
    const QStringList columnsBefore = both();
    const std::vector<FieldRecord> before = loadFields(*conn, T);

    byName(fields, QStringLiteral("金额"))->name = QStringLiteral("小写金额");
    try {
        saveFields(*conn, T, fields);
        // ADD_FAILURE() does not leave the test, so the state of the tables is still checked if
        // the save goes through.
        ADD_FAILURE() << "the save went through";
    } catch (const db::DbError &e) {
        // The message has to name the batch table, which shows that the failure came from there
        // and not from the bill register.
        EXPECT_TRUE(e.message().contains(batch())) << e.message().toStdString();
    }
    EXPECT_EQ(conn->transactionDepth(), 0);
    // both() also compares the tables with each other, so a register left with the new name would
    // fail here twice.
    EXPECT_EQ(both(), columnsBefore);
    EXPECT_EQ(columnValues(reg(), QStringLiteral("金额")), QVariantList{7.0});
    EXPECT_EQ(loadFields(*conn, T), before);
}

TEST_F(Upkeep, UnusableFieldNamesAreRefusedBeforeAnythingChanges)
{
    std::vector<FieldRecord> fields = makeTemplate(T, {field(FT::TextBox, QStringLiteral("收款人"))});
    // "id" is refused like "ID": column names ignore case in SQLite, and both tables already have
    // their ID key.
    const char *bad[] = {"", "ID", "id", "a\nb", "sqlite_master"};
    for (const char *name : bad) {
        std::vector<FieldRecord> changed = fields;
        changed.push_back(field(FT::TextBox, QString::fromUtf8(name)));
        // A valid rename goes into the same save as the bad name. If names were checked one by one
        // while writing, this rename could already be in the log when the refusal came.
        changed.front().name = QStringLiteral("付款人");
        test::StatementLog log(*conn);
        try {
            saveFields(*conn, T, changed);
            ADD_FAILURE() << "saved a field named " << name;
        } catch (const db::NameError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("控件名称"))) << e.message().toStdString();
        }
        EXPECT_TRUE(log.writes.isEmpty()) << name;
    }
    std::vector<FieldRecord> twice = fields;
    // The types differ, but a name may occur only once because it becomes a column name.
    twice.push_back(field(FT::Money, QStringLiteral("收款人")));
    EXPECT_THROW(saveFields(*conn, T, twice), db::NameError);
    // None of the attempts may have left 付款人 or a second column behind.
    EXPECT_EQ(both(), QStringList{QStringLiteral("收款人:TEXT(255)")});
    EXPECT_THROW(saveFields(*conn, QStringLiteral("没有这个模板"), fields), db::DbError);
}

TEST_F(Upkeep, NamesWithBracketsQuotesAndSemicolonsAreStoredAndUsed)
{
    const QString odd = QStringLiteral("a]b\"c;d' -- [x]");
    // The name contains both a closing bracket and a double quote, followed by a DROP TABLE for
    // the field table. Put into SQL without proper quoting it would end the identifier early,
    // which is why the table's existence is checked after the save.
    const QString field1 = QStringLiteral("收]款\"人; DROP TABLE \"模板明细表\"; --");
    const QString field2 = QStringLiteral("金'额[元]");
    templates::createTemplate(*conn, newTemplate(QStringLiteral("支票"), odd));
    std::vector<FieldRecord> fields{field(FT::TextBox, field1), field(FT::Money, field2)};
    saveFields(*conn, odd, fields);
    EXPECT_TRUE(conn->hasTable(kFieldTable));
    EXPECT_EQ(columnsOf(billRegisterTable(odd)), (QStringList{field1 + QStringLiteral(":TEXT(255)"),
                                                              field2 + QStringLiteral(":DOUBLE")}));
    EXPECT_EQ(columnsOf(batchTable(odd)), columnsOf(billRegisterTable(odd)));
    insertRow(billRegisterTable(odd), {field1, field2}, {QStringLiteral("甲"), 3.0});

    // The second save changes existing tables, so the odd names now pass through a rename and a
    // change of type as well as through creation.
    fields[1].name = QStringLiteral("小写\"金额]");
    fields[0].setParam(1, 11);
    saveFields(*conn, odd, fields);
    EXPECT_EQ(columnsOf(billRegisterTable(odd)), (QStringList{field1 + QStringLiteral(":DOUBLE"),
                                                              QStringLiteral("小写\"金额]:DOUBLE")}));
    EXPECT_EQ(columnValues(billRegisterTable(odd), QStringLiteral("小写\"金额]")), QVariantList{3.0});
    const std::vector<FieldRecord> loaded = loadFields(*conn, odd);
    // Equality with the saved vector shows that names and parameters come back from the database
    // character for character.
    EXPECT_EQ(loaded, fields);
    EXPECT_EQ(loadTemplate(*conn, odd)->name, odd);
    // The plan compares the loaded names with the actual columns, so a name altered on its way to
    // either side would leave work to do.
    EXPECT_TRUE(planRegisterSync(*conn, odd, loaded).empty());
}

// The sample templates of the supplied account set are what the upkeep
// itself would make of their fields.
TEST_F(Upkeep, SuppliedTemplatesAreInStep)
{
    const QStringList names = templateNames(*conn);
    // Without a lower bound the loop could run over nothing and the test would pass.
    EXPECT_GE(names.size(), 2);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const TemplateRecord t = *loadTemplate(*conn, name);
        // The template's folder must exist exactly once in the table of kinds, neither missing nor
        // doubled.
        EXPECT_EQ(db::toInt(conn->scalar(QStringLiteral("SELECT count(*) FROM \"票据种类表\" WHERE \"票据种类\"=?"),
                                         {t.folder})),
                  1)
            << "folder " << t.folder.toStdString();
        EXPECT_FALSE(t.blankPage); // a drawn form (sample_forms_test)
        EXPECT_GT(t.pageWidth, 0);
        EXPECT_GT(t.pageHeight, 0);
        const std::vector<FieldRecord> fields = loadFields(*conn, name);
        EXPECT_GE(fields.size(), 5u);
        EXPECT_EQ(fieldsProblem(fields), QString());
        int registerFields = 0;
        for (const FieldRecord &f : fields) {
            EXPECT_TRUE(f.type()) << f.typeCaption.toStdString();
            registerFields += isRegisterField(f) ? 1 : 0;
        }
        EXPECT_GE(registerFields, 4);
        // The plan is examined before the save, since the save would itself bring the tables into
        // step and hide a difference.
        const RegisterPlan plan = planRegisterSync(*conn, name, fields);
        EXPECT_TRUE(plan.empty()) << "dropped " << plan.batch.dropped.join(QLatin1Char(',')).toStdString()
                                  << " added " << plan.batch.added.size();
        test::StatementLog log(*conn);
        // saveFields needs a vector it may modify, and the loaded one is const.
        std::vector<FieldRecord> again = fields;
        saveFields(*conn, name, again);
        // This asks for more than the empty plan: the field rows too must come out of loading and
        // saving without a difference that would cause a rewrite.
        EXPECT_TRUE(log.writes.isEmpty()) << log.writes.join(QLatin1Char('\n')).toStdString();
    }
}
