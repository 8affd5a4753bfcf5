/*
 * Runs the folder and template operations against a writable copy of an account set and checks
 * what they return, which dialogs they raise and what they leave in the database. Answers are
 * queued in r.script before the call that asks for them; the call works on connection c, and the
 * test then reads the recorded dialogs and queries the tables. A template is spread over its own
 * row, its field rows, a register table and a batch table named after it, bill accounts and link
 * plans, so the tests look at those places together. Refused and failed operations are mostly
 * proved by comparing snapshot() from before and after.
 */
#include "app/folder_ops.h"
#include "app/frame_window.h"
#include "core/session.h"
#include "app/template_ops.h"
#include "app/user_management.h"
#include "core/window_registry.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/field_record.h"
#include "templates/template_properties_dialog.h"
#include "templates/template_record.h"
#include "testsupport.h"
#include "supplied_names.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::app;
using namespace tw::core;

namespace {

using tw::test::messages;

using namespace tw::test::supplied;
const QString kSlip = QStringLiteral("银行进账单");

// A copy of the supplied account set: folders 支票, 进账单, 汇款单, 其他;
// templates 现金支票 and 转账支票 in 支票, 银行进账单 in 进账单. 现金支票
// gets two register rows and one batch row, and a bill account.
struct OpsFixture : ::testing::Test {
    // Declared before c and therefore destroyed after it, so the copied file outlives the
    // connection to it.
    test::Scratch scratch;
    QString path;
    db::Connection c;
    // Plays the user: r.script hands out the queued answers in order and records the dialogs in
    // calls(). Without a clear(), the records of earlier calls in the same test stay and are
    // counted too.
    ui::ScopedResponder r;

    void SetUp() override
    {
        path = scratch.copyAccountSet();
        c = db::Connection(path);
        // Known row counts, two here and one in the batch table, let later tests tell a table that
        // kept its rows from one that was created anew.
        c.exec(QStringLiteral("INSERT INTO \"票据查询_现金支票\" (收款人, 金额) VALUES ('甲', 10), ('乙', 20)"));
        c.exec(QStringLiteral("INSERT INTO \"批量套打_现金支票\" (收款人, 金额) VALUES ('丙', 30)"));
        c.exec(QStringLiteral("INSERT INTO 票据账户 (票据模板名称) VALUES (?)"), {kCash});
        // Counted from the supplied data, so the tests do not depend on a fixed number of fields.
        // Zero would let "all fields kept" and "no fields left" look the same, hence the
        // assertion.
        kCashFields = fieldCount(kCash);
        ASSERT_GT(kCashFields, 0);
    }
    // Not a constant despite its prefix: SetUp fills it in for each test.
    qint64 kCashFields = 0;

    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return db::toInt(c.scalar(sql, params));
    }
    // Membership is stored as the folder's name in the template's row, which is why renaming a
    // folder has to touch the template table as well.
    QString folderOf(const QString &name)
    {
        return db::toText(c.scalar(QStringLiteral("SELECT 票据种类 FROM 票据模板表 WHERE 票据模板名称=?"), {name}));
    }
    qint64 fieldCount(const QString &name)
    {
        return count(QStringLiteral("SELECT count(*) FROM 模板明细表 WHERE 票据模板名称=?"), {name});
    }
    // A table name cannot be bound as a parameter, so it is quoted as an identifier. Names of
    // copies such as 现金支票(2) contain parentheses and would break the statement unquoted.
    qint64 rows(const QString &table) { return count(QStringLiteral("SELECT count(*) FROM ") + db::quoteIdent(table)); }
    qint64 billAccounts(const QString &name)
    {
        return count(QStringLiteral("SELECT count(*) FROM 票据账户 WHERE 票据模板名称=?"), {name});
    }
    // Gives one text per column, in table order: a column ID declared INTEGER that is the
    // autoincrement key becomes "ID:INTEGER*". Comparing two such lists compares names, types,
    // order and key at once.
    QStringList columnsOf(const QString &table)
    {
        QStringList out;
        for (const db::ColumnInfo &col : c.columns(table))
            out << col.name + QLatin1Char(':') + col.declaredType + (col.autoIncrementKey ? QStringLiteral("*") : QString());
        return out;
    }
    // Everything the operations may touch, as one text, to prove that a
    // failed operation left it all as it was.
    QString snapshot()
    {
        // Holds the structure of the tables, the folders with their order, the folder of each
        // template and row counts for fields, the 现金支票 register and its bill accounts. Those last
        // three are counts, not contents.
        QStringList out;
        for (const QString &t : c.tables()) {
            if (t.startsWith(QLatin1String("sqlite_")))
                continue;
            // A table added, dropped, renamed or given other columns changes this line, so
            // half-finished work on the register tables shows up.
            out << t + QLatin1Char('=') + columnsOf(t).join(QLatin1Char(','));
        }
        // Sorted here so the order in which tables() lists them does not matter; the lines added
        // below are ordered by their own queries.
        out.sort();
        const db::ResultSet folders = c.query(QStringLiteral("SELECT 票据种类, 排序 FROM 票据种类表 ORDER BY 票据种类"));
        // Each kind of line has its own separator, # for order, @ for folder and % for field
        // count, so 现金支票@支票 cannot be mistaken for a line of another kind.
        for (const auto &row : folders.rows)
            out << db::toText(row[0]) + QLatin1Char('#') + db::toText(row[1]);
        const db::ResultSet templates =
            c.query(QStringLiteral("SELECT 票据模板名称, 票据种类 FROM 票据模板表 ORDER BY 票据模板名称"));
        for (const auto &row : templates.rows)
            out << db::toText(row[0]) + QLatin1Char('@') + db::toText(row[1]);
        const db::ResultSet fields = c.query(
            QStringLiteral("SELECT 票据模板名称, count(*) FROM 模板明细表 GROUP BY 票据模板名称 ORDER BY 1"));
        for (const auto &row : fields.rows)
            out << db::toText(row[0]) + QLatin1Char('%') + db::toText(row[1]);
        // Reads this register by its fixed name, so snapshot() is meant for states in which 现金支票
        // still has its table.
        out << QString::number(rows(QStringLiteral("票据查询_现金支票")));
        out << QString::number(billAccounts(kCash));
        return out.join(QLatin1Char('\n'));
    }
};

// ---- folders ---------------------------------------------------------------------

TEST_F(OpsFixture, NewFolderAsksAndAppendsWithTheNextOrder)
{
    r.script.answerText(QStringLiteral("工资单"));
    EXPECT_EQ(NewFolder(c), QStringLiteral("工资单"));
    // One call means the name was asked for and no message followed. It is asserted because
    // front() needs an element.
    ASSERT_EQ(r.script.calls().size(), 1u);
    const ui::Call &ask = r.script.calls().front();
    EXPECT_EQ(ask.kind, ui::Call::Kind::Input);
    EXPECT_EQ(ask.title, QStringLiteral("新建票夹"));
    EXPECT_EQ(ask.text, QStringLiteral("新增票夹名称："));
    EXPECT_EQ(ask.defaultValue, QString());
    // readFolders returns the folders in their stored order, so the new one must come last.
    EXPECT_EQ(tw::core::folders::readFolders(c),
              (QStringList{kCheques, kSlips, QStringLiteral("汇款单"), kOther, QStringLiteral("工资单")}));
    // Four supplied folders come before it, so the next order number is 5.
    EXPECT_EQ(count(QStringLiteral("SELECT 排序 FROM 票据种类表 WHERE 票据种类='工资单'")), 5);
}

TEST_F(OpsFixture, NewFolderRefusalsWriteNothing)
{
    // Gives the letter case check an existing folder in Latin letters, since 支票 has no case to
    // vary.
    c.exec(QStringLiteral("INSERT INTO 票据种类表 (票据种类, 排序) VALUES ('Bank', 9)"));
    const QString before = snapshot();
    // nullopt answers the prompt with no text at all, as distinct from an empty text; both must
    // end without a message.
    struct Case {
        std::optional<QString> answer;
        QString message; // empty: ends without a message
    };
    // The text of 51 letters is one over the limit of 50. The case with a NUL between a and b
    // shows that the check looks at the whole text and does not stop at the NUL.
    const Case cases[] = {
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral("  "), {}},
        {kCheques, QStringLiteral("票夹名称\"支票\"已存在，请重新命名！")},
        // the key compares without letter case, so the check does too
        {QStringLiteral("BANK"), QStringLiteral("票夹名称\"BANK\"已存在，请重新命名！")},
        {QString(51, QLatin1Char('x')), QStringLiteral("票夹名称不能超过50个字符！")},
        {QStringLiteral("a\nb"), QStringLiteral("票夹名称不能含有换行、制表符等控制字符！")},
        {QStringLiteral("a\tb"), QStringLiteral("票夹名称不能含有换行、制表符等控制字符！")},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("票夹名称不能含有换行、制表符等控制字符！")},
        // trimmed first: the name of an existing folder with blanks around it
        {QStringLiteral(" 支票 "), QStringLiteral("票夹名称\"支票\"已存在，请重新命名！")},
    };
    for (const Case &k : cases) {
        // Drops the records of the previous case, so messages() below holds this case's message
        // alone.
        r.script.clear();
        r.script.answerText(k.answer);
        EXPECT_EQ(NewFolder(c), std::nullopt) << k.message.toStdString();
        if (k.message.isEmpty()) {
            EXPECT_TRUE(messages(r.script).isEmpty());
        } else {
            EXPECT_EQ(messages(r.script), QStringList{k.message});
            // The prompt is recorded first and the refusal after it, so the warning is the last
            // call.
            EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Warning);
        }
    }
    // One comparison after the loop is enough: a row written by any of the cases would still be
    // there.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OpsFixture, FirstFolderGetsOneAndAfterAReorderTheLargestPlusOne)
{
    // With no folder left there is no largest order to add to, and numbering has to start at 1.
    c.exec(QStringLiteral("DELETE FROM 票据种类表"));
    tw::core::folders::insertFolder(c, QStringLiteral("甲"));
    EXPECT_EQ(count(QStringLiteral("SELECT 排序 FROM 票据种类表 WHERE 票据种类='甲'")), 1);
    tw::core::folders::insertFolder(c, QStringLiteral("乙"));
    tw::core::folders::insertFolder(c, QStringLiteral("丙"));
    // The three folders hold 1, 2 and 3 at this point, and saving the order renumbers them.
    tw::core::folders::saveFolderOrder(c, {QStringLiteral("丙"), QStringLiteral("甲"), QStringLiteral("乙")});
    EXPECT_EQ(tw::core::folders::readFolders(c), (QStringList{QStringLiteral("丙"), QStringLiteral("甲"), QStringLiteral("乙")}));
    tw::core::folders::insertFolder(c, QStringLiteral("丁"));
    // Saving numbers from 0, so 丙, 甲, 乙 hold 0, 1, 2 and the largest plus one is 3. Counting the
    // rows and adding one would give 4.
    EXPECT_EQ(count(QStringLiteral("SELECT 排序 FROM 票据种类表 WHERE 票据种类='丁'")), 3);
}

TEST_F(OpsFixture, RenameFolderCarriesItsTemplatesAndKeepsTheirRegisters)
{
    r.script.answerText(QStringLiteral("支票夹"));
    EXPECT_EQ(RenameFolder(c, kCheques), QStringLiteral("支票夹"));
    const ui::Call &ask = r.script.calls().front();
    EXPECT_EQ(ask.title, QStringLiteral("重命名票夹"));
    EXPECT_EQ(ask.text, QStringLiteral("票夹名称："));
    // The old name is offered as the default, so confirming it unchanged is a likely answer; the
    // next test covers that.
    EXPECT_EQ(ask.defaultValue, kCheques);
    EXPECT_EQ(tw::core::folders::readFolders(c).front(), QStringLiteral("支票夹"));
    // Both templates of the folder must follow. One left with the old name would belong to a
    // folder that no longer exists.
    EXPECT_EQ(folderOf(kCash), QStringLiteral("支票夹"));
    EXPECT_EQ(folderOf(kTransfer), QStringLiteral("支票夹"));
    EXPECT_EQ(folderOf(kSlip), kSlips);
    // Register tables are named after the template and not the folder, so a folder rename has no
    // reason to touch them.
    EXPECT_EQ(rows(QStringLiteral("票据查询_现金支票")), 2);
    EXPECT_EQ(fieldCount(kCash), kCashFields);
}

TEST_F(OpsFixture, RenameFolderEndsQuietlyOrRefusesATakenName)
{
    const QString before = snapshot();
    r.script.answerText(kCheques); // unchanged
    EXPECT_EQ(RenameFolder(c, kCheques), std::nullopt);
    r.script.answerText(QString()); // empty
    EXPECT_EQ(RenameFolder(c, kCheques), std::nullopt);
    // Checked before the taken name is tried, so it speaks for both quiet endings above.
    EXPECT_TRUE(messages(r.script).isEmpty());
    r.script.answerText(kSlips);
    EXPECT_EQ(RenameFolder(c, kCheques), std::nullopt);
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("票夹名称\"进账单\"已存在，请重新命名！")});
    EXPECT_EQ(snapshot(), before);

    // a folder may change the letter case of its own name
    tw::core::folders::insertFolder(c, QStringLiteral("misc"));
    // The check for taken names ignores letter case and would find misc itself, so the folder
    // being renamed must not count as a clash.
    r.script.answerText(QStringLiteral("MISC"));
    EXPECT_EQ(RenameFolder(c, QStringLiteral("misc")), QStringLiteral("MISC"));
    EXPECT_TRUE(tw::core::folders::readFolders(c).contains(QStringLiteral("MISC")));
}

TEST_F(OpsFixture, DeleteFolderAsksThenRemovesItsTemplatesWithEverythingTheyOwn)
{
    r.script.answer(ui::Answer::Cancel);
    // Taken after the answer is queued but before the call, so it shows the state that cancelling
    // must preserve.
    const QString before = snapshot();
    EXPECT_FALSE(DeleteFolder(c, kCheques));
    EXPECT_EQ(messages(r.script),
              QStringList{QStringLiteral("确定删除票夹\"支票\"及所含票据吗？确定删除后将不能再恢复！")});
    EXPECT_EQ(r.script.calls().front().buttons, ui::Buttons::OKCancel);
    EXPECT_EQ(r.script.calls().front().icon, ui::Icon::Question);
    EXPECT_EQ(snapshot(), before);

    r.script.answer(ui::Answer::OK);
    EXPECT_TRUE(DeleteFolder(c, kCheques));
    EXPECT_FALSE(tw::core::folders::readFolders(c).contains(kCheques));
    // For both templates of the folder the row, the field rows, the register table and the batch
    // table must be gone. A table left behind would get in the way of a later template of that
    // name.
    for (const QString &t : {kCash, kTransfer}) {
        EXPECT_FALSE(templates::templateExists(c, t));
        EXPECT_EQ(fieldCount(t), 0);
        EXPECT_FALSE(c.hasTable(templates::billRegisterTable(t)));
        EXPECT_FALSE(c.hasTable(templates::batchTable(t)));
    }
    EXPECT_EQ(billAccounts(kCash), 0);
    // A template in another folder keeps its row and its register, so the deletion is limited to
    // the chosen folder.
    EXPECT_TRUE(templates::templateExists(c, kSlip));
    EXPECT_TRUE(c.hasTable(templates::billRegisterTable(kSlip)));

    // an empty folder only loses its row; a missing register table is passed over
    c.dropTable(templates::batchTable(kSlip));
    // Two answers are queued for the two deletions below, one confirmation each.
    r.script.answer(ui::Answer::OK).answer(ui::Answer::OK);
    EXPECT_TRUE(DeleteFolder(c, kOther));
    EXPECT_TRUE(DeleteFolder(c, kSlips));
    // 支票, 其他 and 进账单 have been deleted by now, which leaves one of the four supplied folders.
    EXPECT_EQ(tw::core::folders::readFolders(c), QStringList{QStringLiteral("汇款单")});
    EXPECT_FALSE(c.hasTable(templates::billRegisterTable(kSlip)));
}

TEST_F(OpsFixture, AFolderDeletionThatFailsLeavesEverythingAsItWas)
{
    // Makes the delete of the folder row fail inside the database. Templates or tables removed up
    // to that point must come back, which works because SQLite undoes DROP TABLE along with the
    // rest of a transaction.
    c.exec(QStringLiteral("CREATE TRIGGER keep_folders BEFORE DELETE ON 票据种类表 BEGIN SELECT RAISE(ABORT, '不许删除'); END"));
    const QString before = snapshot();
    r.script.answer(ui::Answer::OK);
    EXPECT_FALSE(DeleteFolder(c, kCheques));
    // The confirmation and the error, in that order; the second one is checked for its icon.
    ASSERT_EQ(messages(r.script).size(), 2);
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Critical);
    EXPECT_EQ(snapshot(), before);
    // A transaction left open would swallow later work on the same connection.
    EXPECT_EQ(c.transactionDepth(), 0);
}

// ---- templates -------------------------------------------------------------------

TEST_F(OpsFixture, ClipMarkTexts)
{
    // A mark is the kind, a bar and the template name in one string, so it can be kept as plain
    // text between cutting and pasting.
    EXPECT_EQ(CutTemplate(kCash), QStringLiteral("剪切|现金支票"));
    EXPECT_EQ(CopyTemplate(kCash), QStringLiteral("复制|现金支票"));
    EXPECT_EQ(clipKindOf(QStringLiteral("剪切|a|b")), ClipKind::Cut);
    // Split at the first bar only: 剪切|a|b gives the kind Cut and the name a|b, so a name may
    // contain a bar itself.
    EXPECT_EQ(clipNameOf(QStringLiteral("剪切|a|b")), QStringLiteral("a|b"));
    EXPECT_EQ(clipKindOf(QStringLiteral("移动|a")), ClipKind::None);
    EXPECT_EQ(clipKindOf(QString()), ClipKind::None);
}

TEST_F(OpsFixture, PasteOfACutTemplateMovesItWithItsRegisters)
{
    // Moving changes the folder stored in the template's row and nothing else. The name stays, so
    // the tables and rows that hang on it need no change.
    const PasteOutcome out = PasteTemplate(c, CutTemplate(kCash), kOther);
    // clearMark tells the caller that the mark is spent, and select names the template to
    // highlight.
    EXPECT_TRUE(out.clearMark);
    EXPECT_EQ(out.select, kCash);
    EXPECT_EQ(folderOf(kCash), kOther);
    EXPECT_EQ(fieldCount(kCash), kCashFields);
    EXPECT_EQ(rows(QStringLiteral("票据查询_现金支票")), 2);
    EXPECT_EQ(rows(QStringLiteral("批量套打_现金支票")), 1);
    EXPECT_EQ(billAccounts(kCash), 1);

    // into the folder it already lies in: stays, mark used up
    const PasteOutcome again = PasteTemplate(c, CutTemplate(kCash), kOther);
    // A cut pasted in place must not be treated as a copy: no second template, no message, and the
    // mark is used up as after a real move.
    EXPECT_TRUE(again.clearMark);
    EXPECT_EQ(folderOf(kCash), kOther);
    EXPECT_TRUE(messages(r.script).isEmpty());
}

TEST_F(OpsFixture, PasteOfACopyMakesANewTemplateWithAnEmptyRegister)
{
    const PasteOutcome out = PasteTemplate(c, CopyTemplate(kCash), kOther);
    EXPECT_TRUE(out.clearMark);
    // The original name is taken, so the copy gets the first free number, starting at 2.
    EXPECT_EQ(out.select, QStringLiteral("现金支票(2)"));
    const QString copy = out.select;

    std::optional<templates::TemplateRecord> a = templates::loadTemplate(c, kCash);
    std::optional<templates::TemplateRecord> b = templates::loadTemplate(c, copy);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->folder, kOther);
    // Folder and name are the two columns that must differ. Once they are levelled, comparing
    // whole records covers the remaining ones without listing them.
    b->folder = a->folder;
    b->name = a->name;
    EXPECT_EQ(*b, *a); // every other column copied

    std::vector<templates::FieldRecord> fa = templates::loadFields(c, kCash);
    std::vector<templates::FieldRecord> fb = templates::loadFields(c, copy);
    // Asserted because the loop indexes both lists with the same i.
    ASSERT_EQ(fa.size(), fb.size());
    for (size_t i = 0; i < fa.size(); ++i) {
        // Copied fields are rows of their own. With a shared id, an edit to the copy could reach
        // the source.
        EXPECT_NE(fb[i].id, fa[i].id);
        EXPECT_EQ(fb[i].templateName, copy);
        fb[i].id = fa[i].id;
        fb[i].templateName = fa[i].templateName;
        EXPECT_EQ(fb[i], fa[i]);
    }
    // Source and copy are paired for the register and the batch table: same structure, no rows.
    for (const auto &[from, to] : {std::pair{templates::billRegisterTable(kCash), templates::billRegisterTable(copy)},
                                   std::pair{templates::batchTable(kCash), templates::batchTable(copy)}}) {
        EXPECT_EQ(columnsOf(to), columnsOf(from));
        EXPECT_EQ(rows(to), 0);
        EXPECT_TRUE(columnsOf(to).front().endsWith(QLatin1Char('*'))); // ID is the autoincrement key
    }
    // The bill account belongs to the source and is not duplicated; its count of 1 there is not
    // carried over.
    EXPECT_EQ(billAccounts(copy), 0);
    EXPECT_EQ(rows(QStringLiteral("票据查询_现金支票")), 2); // the source keeps its bills

    // (2) exists by now, so the same source gives (3).
    EXPECT_EQ(PasteTemplate(c, CopyTemplate(kCash), kOther).select, QStringLiteral("现金支票(3)"));
    // The suffix is added to the full name and not counted up: copying 现金支票(2) gives 现金支票(2)(2).
    EXPECT_EQ(PasteTemplate(c, CopyTemplate(copy), kOther).select, QStringLiteral("现金支票(2)(2)"));
    // a stray table of the next name is stepped over
    c.exec(QStringLiteral("CREATE TABLE \"批量套打_转账支票(2)\" (ID INTEGER)"));
    // No template is called 转账支票(2), but one of the tables it would need exists. The name search
    // has to look at tables as well as templates, and goes on to (3).
    EXPECT_EQ(PasteTemplate(c, CopyTemplate(kTransfer), kOther).select, QStringLiteral("转账支票(3)"));
    EXPECT_TRUE(messages(r.script).isEmpty());
}

TEST_F(OpsFixture, PasteOfAMarkWithoutItsTemplateOrWithoutMarkChangesNothing)
{
    const QString before = snapshot();
    // These marks are well formed but name a template that does not exist. They can never be
    // pasted, so they are cleared without a message.
    for (const QString &mark : {CutTemplate(QStringLiteral("不存在")), CopyTemplate(QStringLiteral("不存在"))}) {
        const PasteOutcome out = PasteTemplate(c, mark, kOther);
        EXPECT_TRUE(out.clearMark);
        EXPECT_TRUE(out.select.isEmpty());
    }
    // An empty text or an unknown kind is not a cut or copy mark, so it is left alone.
    for (const QString &mark : {QString(), QStringLiteral("其它|现金支票")}) {
        const PasteOutcome out = PasteTemplate(c, mark, kOther);
        EXPECT_FALSE(out.clearMark);
        EXPECT_TRUE(out.select.isEmpty());
    }
    // With no folder to paste into, a valid mark is kept and can still be used later.
    EXPECT_FALSE(PasteTemplate(c, CutTemplate(kCash), QString()).clearMark); // no folder tab
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(messages(r.script).isEmpty());
}

TEST_F(OpsFixture, RenameTemplateKeepsTheRegisterRowsUnderTheNewNames)
{
    // The new name has to reach the template row, the field rows, the bill accounts and the names
    // of both tables.
    r.script.answerText(QStringLiteral("现金支票A"));
    EXPECT_EQ(RenameTemplate(c, kCash), QStringLiteral("现金支票A"));
    const ui::Call &ask = r.script.calls().front();
    EXPECT_EQ(ask.title, QStringLiteral("重命名票据"));
    EXPECT_EQ(ask.text, QStringLiteral("票据名称："));
    EXPECT_EQ(ask.defaultValue, kCash);
    EXPECT_FALSE(templates::templateExists(c, kCash));
    EXPECT_EQ(folderOf(QStringLiteral("现金支票A")), kCheques);
    // Zero under the old name and the full count under the new one show that the fields were
    // moved, not copied.
    EXPECT_EQ(fieldCount(kCash), 0);
    EXPECT_EQ(fieldCount(QStringLiteral("现金支票A")), kCashFields);
    EXPECT_FALSE(c.hasTable(QStringLiteral("票据查询_现金支票")));
    EXPECT_FALSE(c.hasTable(QStringLiteral("批量套打_现金支票")));
    // Two and one are the rows inserted in SetUp, so the tables were renamed with their contents
    // and not created empty.
    EXPECT_EQ(rows(QStringLiteral("票据查询_现金支票A")), 2);
    EXPECT_EQ(rows(QStringLiteral("批量套打_现金支票A")), 1);
    // The ID column must still be the autoincrement key after the rename, or new bills would lose
    // their automatic numbering.
    EXPECT_TRUE(columnsOf(QStringLiteral("票据查询_现金支票A")).front().endsWith(QLatin1Char('*')));
    EXPECT_EQ(billAccounts(QStringLiteral("现金支票A")), 1);
    EXPECT_TRUE(messages(r.script).isEmpty());
}

TEST_F(OpsFixture, RenameTemplateRefusalsAndFailuresChangeNothing)
{
    const QString before = snapshot();
    // Answering with the current name is no rename and ends without a message, like giving no text
    // at all.
    r.script.answerText(kCash);
    EXPECT_EQ(RenameTemplate(c, kCash), std::nullopt);
    r.script.answerText(std::nullopt);
    EXPECT_EQ(RenameTemplate(c, kCash), std::nullopt);
    EXPECT_TRUE(messages(r.script).isEmpty());

    // Template names are unique in the whole account set: 银行进账单 lies in 进账单, yet it blocks a
    // template in 支票.
    r.script.answerText(kSlip); // a template of another folder
    EXPECT_EQ(RenameTemplate(c, kCash), std::nullopt);
    EXPECT_EQ(r.script.lastText(), QStringLiteral("票据名称\"银行进账单\"已存在，请重新命名！"));
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Warning);

    // a stray table of the new name: the rename fails as a whole
    c.exec(QStringLiteral("CREATE TABLE \"批量套打_新支票\" (ID INTEGER)"));
    // Taken with the stray table in place, because that table must survive the failed rename too.
    const QString withStray = snapshot();
    r.script.clear();
    r.script.answerText(QStringLiteral("新支票"));
    EXPECT_EQ(RenameTemplate(c, kCash), std::nullopt);
    // No template has the new name, so the name check passes and the clash appears while the data
    // is being changed. Whatever was renamed before it must be rolled back.
    ASSERT_EQ(messages(r.script).size(), 1);
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Critical);
    EXPECT_EQ(snapshot(), withStray);
    c.dropTable(QStringLiteral("批量套打_新支票"));
    // Dropping the stray table brings back the very first state, so neither the refusals nor the
    // failure left a trace.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OpsFixture, DeleteTemplateAsksThenRemovesRowsAndTables)
{
    const QString before = snapshot();
    r.script.answer(ui::Answer::Cancel);
    EXPECT_FALSE(DeleteTemplate(c, kCash));
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("确定永久删除\"现金支票\"吗？")});
    EXPECT_EQ(r.script.calls().front().buttons, ui::Buttons::OKCancel);
    EXPECT_EQ(snapshot(), before);

    r.script.answer(ui::Answer::OK);
    EXPECT_TRUE(DeleteTemplate(c, kCash));
    EXPECT_FALSE(templates::templateExists(c, kCash));
    EXPECT_EQ(fieldCount(kCash), 0);
    EXPECT_FALSE(c.hasTable(QStringLiteral("票据查询_现金支票")));
    EXPECT_FALSE(c.hasTable(QStringLiteral("批量套打_现金支票")));
    EXPECT_EQ(billAccounts(kCash), 0);
    // 转账支票 shares the folder with the deleted template and must keep its row and fields.
    EXPECT_TRUE(templates::templateExists(c, kTransfer));
    EXPECT_GT(fieldCount(kTransfer), 0);
}

TEST_F(OpsFixture, LinkPlansFollowARenamedTemplateAndGoWithADeletedOne)
{
    const QString transferA = kTransfer + QStringLiteral("A");
    // The three plans form a ring, 现金支票→转账支票→银行进账单→现金支票, so each template is the source of one
    // plan and the target of another. That exercises both name columns.
    for (const auto &[source, linked] : {std::pair{kCash, kTransfer}, std::pair{kTransfer, kSlip}, std::pair{kSlip, kCash}})
        c.exec(QStringLiteral("INSERT INTO 关联方案 (原票据, 关联票据, 原票据控件ID, 关联目的控件ID) VALUES (?, ?, 1, 2)"),
               {source, linked});
    // Lists the plans as source→target in the order of their ID, so an update in place keeps every
    // plan at its position.
    const auto plans = [&] {
        QStringList out;
        for (const auto &row : c.query(QStringLiteral("SELECT 原票据, 关联票据 FROM 关联方案 ORDER BY ID")).rows)
            out << db::toText(row[0]) + QStringLiteral("→") + db::toText(row[1]);
        return out;
    };
    const QStringList before = plans();

    // A rename that fails at the register tables leaves the plans too.
    c.exec(QStringLiteral("CREATE TABLE \"批量套打_转账支票A\" (ID INTEGER)"));
    r.script.answerText(transferA);
    EXPECT_EQ(RenameTemplate(c, kTransfer), std::nullopt);
    EXPECT_EQ(plans(), before);
    c.dropTable(QStringLiteral("批量套打_转账支票A"));

    // The same name is accepted now that the stray table is gone, so it was the table that stopped
    // the first attempt.
    r.script.answerText(transferA);
    EXPECT_EQ(RenameTemplate(c, kTransfer), transferA);
    // The new name appears once as target and once as source; the third plan does not mention the
    // template and stays as it was.
    EXPECT_EQ(plans(), (QStringList{kCash + QStringLiteral("→") + transferA, transferA + QStringLiteral("→") + kSlip,
                                    kSlip + QStringLiteral("→") + kCash}));

    r.script.answer(ui::Answer::OK);
    // Both plans naming the template go, whichever side it stands on. One of the three remains.
    EXPECT_TRUE(DeleteTemplate(c, transferA));
    EXPECT_EQ(plans(), QStringList{kSlip + QStringLiteral("→") + kCash});
}

TEST_F(OpsFixture, NewTemplateNameIsAskedAndCheckedBeforeTheDialog)
{
    struct Case {
        std::optional<QString> answer;
        QString message;
    };
    // The text for a taken name ends after 已存在 here, whereas RenameTemplate goes on to ask for
    // another name, so the two expectations are not interchangeable.
    const Case cases[] = {
        {std::nullopt, {}},
        {QString(), {}},
        {kSlip, QStringLiteral("票据名称\"银行进账单\"已存在！")},
        {QStringLiteral("a\tb"), templates::templateNameProblem(QStringLiteral("a\tb"))},
    };
    for (const Case &k : cases) {
        r.script.clear();
        r.script.answerText(k.answer);
        EXPECT_EQ(AskNewTemplateName(c), std::nullopt);
        EXPECT_EQ(r.script.calls().front().title, QStringLiteral("新建票据"));
        EXPECT_EQ(r.script.calls().front().text, QStringLiteral("票据名称："));
        EXPECT_EQ(messages(r.script), k.message.isEmpty() ? QStringList() : QStringList{k.message});
    }
    // The tab case above takes its expected text from this function. Were that text empty, the
    // case would expect no message and prove nothing.
    ASSERT_FALSE(templates::templateNameProblem(QStringLiteral("a\tb")).isEmpty());
    r.script.answerText(QStringLiteral("差旅报销单"));
    EXPECT_EQ(AskNewTemplateName(c), QStringLiteral("差旅报销单"));
}

// 新建票据 through the window registry: the properties dialog creates the
// row and both tables only when it is saved.
TEST_F(OpsFixture, NewTemplateThroughThePropertiesDialog)
{
    core::Session session;
    MDIFrm frame(session);
    // Points the session at the file that c has open, so what the dialog saves can be checked
    // through c.
    session.setConStr(db::buildConStr(path));
    registerTemplateWindows(session);
    int shown = 0;
    // Captured by reference, so the one runner below cancels in the first round and saves in the
    // second.
    bool save = false;
    core::ScopedModalRunner modal([&](QDialog &d) {
        ++shown;
        // Casting to a reference throws std::bad_cast if some other dialog is opened, so a wrong
        // window cannot pass unnoticed.
        auto &p = dynamic_cast<templates::TemplatePropertiesDialog &>(d);
        EXPECT_EQ(p.windowTitle(), QStringLiteral("新建票据 - 差旅报销单"));
        p.BackgroundKind[1]->click(); // blank page: no size needed
        if (save)
            p.BtnOK->click();
        else
            p.BtnCancel->click(); // asks; No drops the new template
    });
    // The first answer goes to the name prompt, the second to the question raised by BtnCancel.
    r.script.answerText(QStringLiteral("差旅报销单")).answer(ui::Answer::No);
    EXPECT_EQ(NewTemplate(session, c, kOther), std::nullopt);
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("是否保存对模板属性的更改？")});
    // Neither the row nor the register table may exist after cancelling, or the same name would be
    // refused in the second round.
    EXPECT_FALSE(templates::templateExists(c, QStringLiteral("差旅报销单")));
    EXPECT_FALSE(c.hasTable(QStringLiteral("票据查询_差旅报销单")));

    save = true;
    r.script.clear();
    r.script.answerText(QStringLiteral("差旅报销单"));
    EXPECT_EQ(NewTemplate(session, c, kOther), QStringLiteral("差旅报销单"));
    // One dialog per NewTemplate call, cancelled and saved.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(messages(r.script).isEmpty());
    EXPECT_EQ(folderOf(QStringLiteral("差旅报销单")), kOther);
    EXPECT_TRUE(c.hasTable(QStringLiteral("票据查询_差旅报销单")));
    EXPECT_TRUE(c.hasTable(QStringLiteral("批量套打_差旅报销单")));
}

} // namespace

// Stands after the unnamed namespace but in the same source file, so the fixture and its names are
// still visible. The same rejected names go through creating and renaming, which must refuse them
// with the same texts.
TEST_F(OpsFixture, TemplateNamesAreTrimmedAndCheckedWhereverATemplateIsNamed)
{
    const QString control = QStringLiteral("模板名称不能含有换行、制表符等控制字符！");
    // Built from the constant, so the expected text follows if the limit changes.
    const QString tooLong = QStringLiteral("模板名称不能超过%1个字符！").arg(templates::kTemplateNameMaxLength);
    const QString longest(templates::kTemplateNameMaxLength, QChar(0x7968)); // 票 x 100
    struct Case {
        QString typed;
        QString message; // empty: accepted
    };
    // One character over the limit, far over it, three control characters and exactly the limit,
    // which must still be accepted.
    const Case cases[] = {
        {QString(templates::kTemplateNameMaxLength + 1, QLatin1Char('x')), tooLong},
        {QString(300, QLatin1Char('x')), tooLong},
        {QStringLiteral("a\nb"), control},
        {QStringLiteral("a\tb"), control},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), control},
        {longest, {}},
    };
    const QString before = snapshot();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed.left(20).toStdString());
        // new
        r.script.clear();
        r.script.answerText(k.typed);
        const std::optional<QString> asked = AskNewTemplateName(c);
        // A name comes back exactly when no message is expected.
        EXPECT_EQ(asked.has_value(), k.message.isEmpty());
        EXPECT_EQ(messages(r.script), k.message.isEmpty() ? QStringList() : QStringList{k.message});
        // rename
        if (k.message.isEmpty())
            continue;
        // Accepted names do not get this far: the rename would succeed and change the state that
        // the snapshot below compares.
        r.script.clear();
        r.script.answerText(k.typed);
        EXPECT_EQ(RenameTemplate(c, kCash), std::nullopt);
        EXPECT_EQ(messages(r.script), QStringList{k.message});
    }
    EXPECT_EQ(snapshot(), before);

    // blanks around a typed name are dropped
    r.script.clear();
    r.script.answerText(QStringLiteral("  新模板 "));
    EXPECT_EQ(AskNewTemplateName(c), QStringLiteral("新模板"));

    // a name of the longest length: renamed, its letter case changed, copied
    r.script.clear();
    // One letter plus 99 characters keeps the full length of 100 and provides a letter whose case
    // can be changed.
    r.script.answerText(QStringLiteral("a") + longest.mid(1));
    ASSERT_EQ(RenameTemplate(c, kCash), QStringLiteral("a") + longest.mid(1));
    // SQLite compares table names without regard to ASCII letter case, so the old and new table
    // names count as the same. The rename must not take its own tables for a clash.
    r.script.answerText(QStringLiteral("A") + longest.mid(1));
    EXPECT_EQ(RenameTemplate(c, QStringLiteral("a") + longest.mid(1)), QStringLiteral("A") + longest.mid(1));
    EXPECT_TRUE(messages(r.script).isEmpty()) << messages(r.script).join(QLatin1Char('|')).toStdString();
    const std::optional<QString> copy = tw::templates::copyTemplate(c, QStringLiteral("A") + longest.mid(1), kCheques);
    ASSERT_TRUE(copy);
    // Adding (2) to 100 characters would give 103, so at most 97 characters of the source name can
    // remain in the copy.
    EXPECT_LE(copy->size(), templates::kTemplateNameMaxLength);
    EXPECT_TRUE(copy->endsWith(QStringLiteral("(2)")));
    EXPECT_TRUE(templates::templateNameProblem(*copy).isEmpty());
    // The register must carry the shortened name, since it is found through the template's name.
    EXPECT_TRUE(c.hasTable(templates::billRegisterTable(*copy)));
}
