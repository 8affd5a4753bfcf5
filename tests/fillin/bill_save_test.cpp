// Saving the bill into the register: the value table and whole saves on a
// scratch account set.
#include "billfixture.h"
#include "fields/stextbox.h"
#include "fields/amount_text.h"
#include "fields/field_edit.h"
#include "fillin/bill_save.h"
#include "fillin/choice_box.h"
#include "platform/busy_retry.h"

#include <QCoreApplication>
#include <QFile>

using namespace tw;
using namespace tw::fillin;
using templates::FieldRecord;
using templates::FieldType;
using test::fillin::TableRegister;
using db::ColumnType;

namespace {

// Folds the three outcomes of registerValue into one string, so a case can hold its expectation as
// text. An empty optional means the column is left as it is, a null variant means Null is written,
// and otherwise the type name goes before the value. A number and its text therefore stay apart:
// "double:12.3" does not match "QString:12.3".
QString shown(const std::optional<QVariant> &v)
{
    if (!v)
        return QStringLiteral("(kept)");
    // Tested before the type is looked at, so that a Null to be written stays apart from an empty
    // text, which comes out as "QString:".
    if (v->isNull())
        return QStringLiteral("Null");
    // Latin-1 maps each byte to one character, so the picture bytes can be compared as text.
    if (v->typeId() == QMetaType::QByteArray)
        return QStringLiteral("bytes:") + QString::fromLatin1(v->toByteArray());
    return QString::fromUtf8(v->typeName()) + QLatin1Char(':') + v->toString();
}

} // namespace

// Calls registerValue directly, with neither a window nor an account set: each case builds a field
// record and a bare QObject that carries the properties a real control would offer. A new field
// type or column rule needs only another row in the table.
TEST(BillSaveValues, ValueByFieldTypeAndColumn)
{
    QTemporaryDir dir;
    // The block closes the file before the cases run, so the bytes are on disk when registerValue
    // reads the picture.
    const QString file = dir.filePath(QStringLiteral("p.png"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PNGDATA");
    }
    struct Case {
        FieldType type;
        // Numbered template parameters, put on the field record with setParam; those not listed
        // keep what newField gave them.
        std::vector<std::pair<int, const char *>> params;
        ColumnType column;
        // Properties of the control on screen. A design parameter and its live property are set
        // separately, which is why the date cases give both parameter 1 and DateStyle.
        std::vector<std::pair<const char *, QVariant>> props;
        // In the form shown() produces, type prefix included.
        QString expected;
    };
    const QVariant path = file;
    // What does not convert to the column's type becomes Null: "1,234.5" loses its grouping comma
    // and gives the double 1234.5, while "壹元" gives Null. In the same way "2026-1-5" is padded to
    // 2026-01-05 and "明天" gives Null. "(kept)" is a different result: a picture whose file is gone
    // leaves the stored one alone, whereas an empty path writes Null over it.
    const Case cases[] = {
        // a number only into a numeric column, anything into a text column
        {FieldType::TextBox, {{1, "1"}}, ColumnType::Double, {{"Value", "1,234.5"}}, "double:1234.5"},
        {FieldType::TextBox, {{1, "1"}}, ColumnType::Double, {{"Value", ""}}, "Null"},
        {FieldType::TextBox, {{1, "1"}}, ColumnType::Double, {{"Value", "壹元"}}, "Null"},
        {FieldType::TextBox, {}, ColumnType::Text, {{"Value", ""}}, "QString:"},
        {FieldType::Money, {}, ColumnType::Double, {{"Value", "12.30"}}, "double:12.3"},
        {FieldType::Space, {{1, "1"}}, ColumnType::Text, {{"Value", "110101"}}, "QString:110101"},
        {FieldType::CheckBox, {}, ColumnType::Text, {{"Value", "2"}}, "QString:2"},
        {FieldType::ComboBox, {}, ColumnType::DateTime, {{"Value", "2026-1-5"}}, "QString:2026-01-05"},
        {FieldType::ComboBox, {}, ColumnType::DateTime, {{"Value", "明天"}}, "Null"},
        {FieldType::Label, {{9, "1"}}, ColumnType::Text, {{"Value", "标签"}}, "QString:标签"},
        {FieldType::Label, {{9, "0"}}, ColumnType::Text, {{"Value", "标签"}}, "(kept)"},
        {FieldType::Button, {}, ColumnType::Text, {{"Value", "x"}}, "(kept)"},
        // dates by their style
        {FieldType::Date, {{1, "3"}}, ColumnType::DateTime, {{"Value", "2026-12-17 10:30:05"}, {"DateStyle", 3}}, "QString:2026-12-17"},
        {FieldType::Date, {{1, "4"}}, ColumnType::Text, {{"Value", "2026-12-17 10:30:05"}, {"DateStyle", 4}}, "QString:10:30:05"},
        {FieldType::Date, {{1, "5"}}, ColumnType::Text,
         {{"Value", "2026-12-17 10:30:05"}, {"DateStyle", 5}, {"FormatStr", "yyyy年mm月dd日 hh时"}}, "QString:2026年12月17日 10时"},
        {FieldType::Date, {{1, "3"}}, ColumnType::DateTime, {{"Value", "不是日期"}, {"DateStyle", 3}}, "Null"},
        // pictures by path and embedding
        {FieldType::Image, {{6, "1"}, {5, "1"}}, ColumnType::Binary, {{"FilePath", ""}, {"Embed", 1}}, "Null"},
        {FieldType::Image, {{6, "1"}, {5, "1"}}, ColumnType::Binary, {{"FilePath", path}, {"Embed", 1}}, "bytes:PNGDATA"},
        {FieldType::Image, {{6, "1"}, {5, "0"}}, ColumnType::Text, {{"FilePath", path}, {"Embed", 0}}, "QString:" + file},
        {FieldType::Image, {{6, "1"}, {5, "1"}}, ColumnType::Binary, {{"FilePath", "嵌入图片"}, {"Embed", 1}}, "(kept)"},
        {FieldType::Image, {{6, "1"}, {5, "1"}}, ColumnType::Binary, {{"FilePath", dir.filePath("gone.png")}, {"Embed", 1}}, "(kept)"},
        {FieldType::Image, {{6, "0"}}, ColumnType::Text, {{"FilePath", path}, {"Embed", 0}}, "(kept)"},
    };
    for (const Case &c : cases) {
        FieldRecord f = templates::newField(c.type, QStringLiteral("T"), QStringLiteral("f"), 0, 0);
        for (const auto &[n, v] : c.params)
            f.setParam(n, QString::fromUtf8(v));
        // A fresh object for each case, so no property is carried over from the case before.
        // QObject declares none of these names, so setProperty adds them as dynamic properties.
        QObject control;
        for (const auto &[name, v] : c.props)
            control.setProperty(name, v);
        EXPECT_EQ(shown(registerValue(f, control, c.column)), c.expected)
            << templates::fieldTypeCaption(c.type).toStdString() << " " << control.property("Value").toString().toStdString();
    }
    // an embedded template picture writes the record's own bytes
    FieldRecord f = templates::newField(FieldType::Image, QStringLiteral("T"), QStringLiteral("f"), 0, 0);
    // The 嵌入图片 row in the table gives its record no image and expects the column kept. Here the
    // same path text comes with f.image filled, and those bytes are what gets written.
    f.setParam(6, QStringLiteral("1"));
    f.image = QByteArray("TEMPLATE");
    QObject control;
    control.setProperty("FilePath", QStringLiteral("嵌入图片"));
    control.setProperty("Embed", 1);
    EXPECT_EQ(shown(registerValue(f, control, ColumnType::Binary)), QStringLiteral("bytes:TEMPLATE"));
}

// Each test starts with an open window on the template 存票, holding a complete bill that can be
// saved. The label 日志 serves as a recorder: the template's script appends the name of every save
// event to it, so a test reads from one field which events ran and in what order.
class BillSave : public test::fillin::BillFixture {
protected:
    // The order matters: the table has to exist before columns can be added to it, and the script
    // has to be stored before the window opens, because the window reads its template on loading.
    void SetUp() override
    {
        BillFixture::SetUp();
        // Parameter 9 of the label is "0", which keeps 日志 out of the register, so the event log
        // can change freely without showing up in the compared rows.
        makeTemplate(kName, {
                                field(FieldType::TextBox, QStringLiteral("金额"), {{1, "1"}}),
                                field(FieldType::TextBox, QStringLiteral("客户")),
                                field(FieldType::Date, QStringLiteral("日期"), {{1, "3"}}),
                                field(FieldType::CheckBox, QStringLiteral("选项")),
                                field(FieldType::ComboBox, QStringLiteral("下拉")),
                                field(FieldType::Label, QStringLiteral("日志"), {{9, "0"}}),
                                field(FieldType::Button, QStringLiteral("按钮")),
                            });
        // the bill-management columns the register window's bill account adds
        conn->execScript(QStringLiteral("ALTER TABLE [票据查询_存票] ADD COLUMN [票据号码] TEXT(255);"
                                        "ALTER TABLE [票据查询_存票] ADD COLUMN [出票] TEXT(1);"
                                        "ALTER TABLE [票据查询_存票] ADD COLUMN [作废] TEXT(1);"));
        // every save event writes its name into the log label
        QString script;
        // Each Sub appends its own name and a comma to what the label already holds, so an append
        // chosen by the user leaves "BeforeNew,AfterNew,".
        for (const char *event : {"BeforeSave", "BeforeNew", "BeforeCover", "AfterSave", "AfterNew", "AfterCover"})
            script += QStringLiteral("Sub %1\r\n  My.Controls(\"日志_Name\").Value = My.Controls(\"日志_Name\").Value & \"%1,\"\r\nEnd Sub\r\n")
                          .arg(QString::fromUtf8(event));
        setTemplateText(kName, templates::TemplateColumn::Script, script);
        w = FillInWindow::open(session, kName);
        ASSERT_TRUE(w);
        fill(QStringLiteral("12.5"), QStringLiteral("张三"));
    }

    // Fills every field that is stored and empties the event log, so that the log afterwards holds
    // only the events of the next save. The date is given with a time on purpose: its style stores
    // the day alone, and the rows show 2026-12-17.
    void fill(const QString &amount, const QString &customer)
    {
        setValue(w, "金额", amount);
        setValue(w, "客户", customer);
        setValue(w, "日期", QStringLiteral("2026-12-17 09:15:00"));
        setValue(w, "选项", QStringLiteral("1"));
        setValue(w, "下拉", QStringLiteral("甲"));
        setValue(w, "日志", QString());
    }

    // Two rows already in the register, the second with management marks.
    void seedRows()
    {
        // Columns not named here stay Null, which lets a test tell an overwritten row from an
        // untouched one. The marks in the second row show whether an overwrite preserves the
        // management columns.
        conn->exec(QStringLiteral("INSERT INTO [票据查询_存票] (金额, 客户) VALUES (1, '一')"));
        conn->exec(QStringLiteral("INSERT INTO [票据查询_存票] (金额, 客户, 票据号码, 出票) VALUES (2, '二', 'No.2', '√')"));
    }

    // One string per row, the columns joined by "|" in the order of kColumns, with a database Null
    // spelled "Null".
    QStringList rows() { return rowsOf(kTable, kColumns); }

    const QString kName = QStringLiteral("存票");
    const QString kTable = QStringLiteral("票据查询_存票");
    // The expected row strings throughout these tests depend on this order; a column added here
    // has to be added to each of them.
    const QStringList kColumns = {QStringLiteral("金额"), QStringLiteral("客户"), QStringLiteral("日期"), QStringLiteral("选项"),
                                  QStringLiteral("下拉"), QStringLiteral("票据号码"), QStringLiteral("出票")};
    FillInWindow *w = nullptr;
};

// Without a register window Save appends without asking and raises the plain BeforeSave and
// AfterSave pair, not the New or Cover events.
TEST_F(BillSave, PlainWindowAppendsWithSaveEvents)
{
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(rows(), QStringList{"12.5|张三|2026-12-17|1|甲|Null|Null"});
    EXPECT_EQ(value(w, "日志"), QStringLiteral("BeforeSave,AfterSave,"));
    EXPECT_FALSE(conn->hasColumn(kTable, QStringLiteral("日志"))) << "a label outside the register has no column";
    // an empty number field stores Null, an empty text field an empty text
    fill(QString(), QString());
    // The same window saves again and a second row is added. In "Null||2026-12-17" the numeric
    // amount became Null, and the empty customer is an empty text between the two bars.
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(rows().last(), QStringLiteral("Null||2026-12-17|1|甲|Null|Null"));
    EXPECT_EQ(responder.script.calls().size(), 0u);

    // scripts save through My
    ASSERT_TRUE(w->engine().addCode(QStringLiteral("saved = My.Save()")));
    // The statement above has already run the save; this only reads the result it kept, so the
    // count rises by one, to three.
    EXPECT_EQ(w->engine().evaluate(QStringLiteral("saved"))->toText(), QStringLiteral("True"));
    EXPECT_EQ(rows().size(), 3);
}

// With a register window open on the same template, Save asks whether to append, overwrite or
// leave. The cases run on one table and build on each other, so their order is part of the test:
// the row overwritten by the third is still there in the rows expected of the fourth.
TEST_F(BillSave, RegisterModeAsksAndKeepsTheRegisterWindowOnItsRow)
{
    seedRows();
    TableRegister reg(session, {QStringLiteral("票据查询"), QStringLiteral("存票")}, conn.get(), kTable);
    // Counted from 1, so this is the seeded row that carries No.2 and the mark.
    reg.pos = 2;
    w->BatchPrt = true;
    // Emptied after the register window is set up, so the caption checked at the end must have
    // been set later than this.
    session.setLoadMode({});

    struct Case {
        ui::Answer answer; // Yes 新增, No 覆盖, Cancel 退出, OK the box closed
        bool saved;
        QStringList rows;
        const char *log;
    };
    // The first row is the same in all four expectations: an overwrite may touch only the row the
    // register window stands on.
    const QStringList before = {"1|一|Null|Null|Null|Null|Null", "2|二|Null|Null|Null|No.2|√"};
    const Case cases[] = {
        {ui::Answer::Cancel, false, before, ""},
        {ui::Answer::OK, false, before, ""},
        // overwriting keeps the management columns
        {ui::Answer::No, true, {before[0], "12.5|张三|2026-12-17|1|甲|No.2|√"}, "BeforeCover,AfterCover,"},
        {ui::Answer::Yes, true, {before[0], "12.5|张三|2026-12-17|1|甲|No.2|√", "12.5|张三|2026-12-17|1|甲|Null|Null"},
         "BeforeNew,AfterNew,"},
    };
    for (const Case &c : cases) {
        responder.script.clear();
        responder.script.answer(c.answer);
        // The label keeps its text from one save to the next, so without this a case would also
        // see the events of those before it.
        setValue(w, "日志", QString());
        // The counter runs on across the cases, so each compares against its own starting value:
        // one more after a save, no change when the user backs out.
        const int addTables = reg.addTables;
        EXPECT_EQ(w->Save(), c.saved);
        // Has to stop the test, since the checks below index the first call and would read past
        // the end of an empty list.
        ASSERT_EQ(responder.script.calls().size(), 1u);
        EXPECT_EQ(responder.script.calls()[0].text, kSaveChoiceQuestion);
        EXPECT_EQ(responder.script.calls()[0].buttonCaptions, (QStringList{"新增", "覆盖", "退出"}));
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(value(w, "日志"), QString::fromUtf8(c.log));
        EXPECT_EQ(reg.addTables, addTables + (c.saved ? 1 : 0));
        EXPECT_EQ(reg.pos, 2) << "the register window keeps its row";
    }
    EXPECT_EQ(session.loadCaption(), QStringLiteral("票据查询 - 存票"));
    // Two seeded rows and the one appended by the last case; the overwrite added none.
    EXPECT_EQ(reg.rowCount(), 3) << "the register window shows the new row";
}

// With SqlForm set and the register window in 票据管理, Save replaces the current row without a
// question. The log shows AfterCover alone: no Before event is recorded on this path.
TEST_F(BillSave, BillManagementOverwritesWithoutAsking)
{
    seedRows();
    TableRegister reg(session, {QStringLiteral("票据管理"), QStringLiteral("存票")}, conn.get(), kTable);
    // The first row this time, so its management columns are Null and have to stay so after the
    // overwrite.
    reg.pos = 1;
    w->BatchPrt = true;
    w->SqlForm = true;
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(responder.script.calls().size(), 0u);
    EXPECT_EQ(rows().first(), QStringLiteral("12.5|张三|2026-12-17|1|甲|Null|Null"));
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(value(w, "日志"), QStringLiteral("AfterCover,"));
    EXPECT_EQ(session.loadCaption(), QStringLiteral("票据管理 - 存票"));
}

// An overwrite needs a current row in a register window that fits the bill. Each case takes away
// one condition: no such window, another template, another mode, or the row itself deleted. Save
// must then refuse with a message and must not fall back to appending.
TEST_F(BillSave, OverwriteOnlyHitsARowOfThisTemplatesRegister)
{
    seedRows();
    w->SqlForm = true;
    const QStringList before = rows();
    struct Case {
        const char *mode; // null: no register window
        const char *templ;
        int deleteId;     // a row deleted meanwhile, 0 none
    };
    const Case cases[] = {
        {nullptr, nullptr, 0},
        {"票据管理", "别的票", 0},
        {"批量套打", "存票", 0},
        {"票据管理", "存票", 1},
    };
    for (const Case &c : cases) {
        // Owned by the loop body, so one case's register window is gone before the next begins;
        // otherwise a leftover could supply the row that is meant to be missing.
        std::unique_ptr<TableRegister> reg;
        // kTable is passed even for the wrong template or mode, so the refusal cannot come from a
        // differing table name.
        if (c.mode)
            reg = std::make_unique<TableRegister>(
                session, core::WorkMode{QString::fromUtf8(c.mode), QString::fromUtf8(c.templ)}, conn.get(), kTable);
        // Deleted after the register window was built, so the row disappears while that window is
        // already open on the table.
        if (c.deleteId)
            conn->exec(QStringLiteral("DELETE FROM [票据查询_存票] WHERE ID=?"), {c.deleteId});
        // Taken after the deletion, so the comparison below shows only what Save did.
        const QStringList now = rows();
        responder.script.clear();
        EXPECT_FALSE(w->Save()) << (c.mode ? c.mode : "none") << (c.templ ? c.templ : "");
        EXPECT_EQ(responder.script.lastText(), noRowToOverwriteMessage(kTable));
        EXPECT_EQ(rows(), now);
    }
    // Only the last case deletes a row, which leaves one of the two.
    EXPECT_EQ(rows().size(), before.size() - 1);
}

// The required check comes after the before-event and ahead of the write: the log ends at
// "BeforeSave," and the table stays empty.
TEST_F(BillSave, RequiredFieldStopsBeforeAnythingIsWritten)
{
    control(w, "下拉")->setProperty("Required", true);
    setValue(w, "下拉", QString());
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(responder.script.texts(), QStringList{requiredFieldMessage(QStringLiteral("下拉"))});
    // Pins the wording itself, since the check above compares two results of the same function and
    // would pass whatever the text was.
    EXPECT_EQ(requiredFieldMessage(QStringLiteral("下拉")), QStringLiteral("[下拉]已设置了必填,请输入数据！"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(value(w, "日志"), QStringLiteral("BeforeSave,")) << "the before-event has run";
}

// Covers two ways a write can fail, an error raised by the database and a column that has gone
// from the table. In both the rows stay as they were and the bill keeps its values, so the user
// can try again.
TEST_F(BillSave, FailingWriteAndMissingColumnLeaveTableAndFields)
{
    seedRows();
    const QStringList before = rows();
    // SQLite runs the trigger ahead of the insert, and RAISE(ABORT) fails the statement with the
    // given text, which has to reach the user's message.
    conn->exec(QStringLiteral("CREATE TRIGGER 拒绝 BEFORE INSERT ON [票据查询_存票] BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    EXPECT_FALSE(w->Save());
    ASSERT_EQ(responder.script.calls().size(), 1u);
    EXPECT_EQ(responder.script.calls()[0].icon, ui::Icon::Critical);
    // With an empty detail the function yields just the fixed opening, so this checks the start
    // and the next line checks the database's own text.
    EXPECT_TRUE(responder.script.lastText().startsWith(saveFailedMessage(QString()))) << responder.script.lastText().toStdString();
    EXPECT_TRUE(responder.script.lastText().contains(QStringLiteral("磁盘已满")));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(value(w, "客户"), QStringLiteral("张三"));
    EXPECT_EQ(value(w, "日志"), QStringLiteral("BeforeSave,")) << "no after-event";

    // the bill is still there to be saved again
    conn->exec(QStringLiteral("DROP TRIGGER 拒绝"));
    // Nothing is filled in again: the save succeeds on the values that survived the failure.
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(rows().size(), 3);

    // Dropped while the window is open, so the window still has a field whose column no longer
    // exists.
    conn->dropColumn(kTable, QStringLiteral("客户"));
    // rows() would name the dropped column, so the comparison uses ID and 金额 instead.
    const QStringList three = rowsOf(kTable, {QStringLiteral("ID"), QStringLiteral("金额")});
    responder.script.clear();
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(responder.script.texts(), QStringList{missingColumnMessage(QStringLiteral("客户"), kTable)});
    EXPECT_EQ(rowsOf(kTable, {QStringLiteral("ID"), QStringLiteral("金额")}), three);
    EXPECT_EQ(value(w, "客户"), QStringLiteral("张三"));
}

// Save must first commit the field being edited and let the formula run, then read the values.
// With 88 typed, the formula makes the customer "金额88"; reading too early would store the old
// amount or a customer that does not match it.
TEST_F(BillSave, InputBeingTypedIsCommittedBeforeValuesAreRead)
{
    setTemplateText(kName, templates::TemplateColumn::Formula, QStringLiteral("[客户]=\"金额\" & [金额]"));
    // the window reads its template when it loads
    delete w;
    w = FillInWindow::open(session, kName);
    ASSERT_TRUE(w);
    // A widget gets the keyboard focus only in an active window, and activation arrives through
    // the event loop, hence the processEvents calls before the focus is checked.
    w->activateWindow();
    QApplication::processEvents();
    auto *amount = qobject_cast<fields::STextBox *>(control(w, "金额"));
    ASSERT_TRUE(amount);
    amount->editor()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(amount->editor()->hasFocus());
    // Written into the inner editor and not through setValue, so the text is still uncommitted
    // input when Save begins.
    amount->editor()->setPlainText(QStringLiteral("88"));
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(rowsOf(kTable, {QStringLiteral("金额"), QStringLiteral("客户")}), QStringList{"88|金额88"});
    EXPECT_EQ(w->currentField, QStringLiteral("客户")) << "committing tabbed on to the next field";
    EXPECT_EQ(responder.script.calls().size(), 0u);
}

// Another program writing for long: the save says the account set is busy
// (not that it is invalid), and 重试 saves once it is free; 取消 keeps the
// bill on screen unsaved.
TEST_F(BillSave, ABusyAccountSetIsSaidSoAndTheSaveMayBeTriedAgain)
{
    // Stays in force to the end of the test, so it covers both blocked saves.
    test::ShortBusyTimeout shortWait;
    // A second connection to the same file stands in for the other program; its exclusive
    // transaction keeps the window's connection from writing.
    db::Connection writer(conn->path());
    writer.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    {
        // The lock is released when the question appears, before Retry takes effect, so the second
        // attempt finds the account set free. The enclosing block ends this responder before the
        // second half, which scripts its answers through the fixture's own.
        test::StepOnFirstMessage ask([&] { writer.execScript(QStringLiteral("COMMIT")); });
        ask.answer(ui::Answer::Retry);
        EXPECT_TRUE(w->Save());
        ASSERT_EQ(ask.calls().size(), 1u);
        EXPECT_EQ(ask.calls()[0].text, db::busyQuestion(db::busyMessage(conn->path())));
        EXPECT_EQ(ask.calls()[0].buttons, ui::Buttons::RetryCancel);
    }
    // Exactly one row: the blocked first attempt left nothing behind for the retry to duplicate.
    EXPECT_EQ(rows(), QStringList{"12.5|张三|2026-12-17|1|甲|Null|Null"});

    writer.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    responder.script.clear();
    responder.script.answer(ui::Answer::Cancel);
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(responder.script.calls().size(), 1u) << "no second message after 取消";
    // Released before the table is read, because an exclusive transaction can block readers too.
    writer.execScript(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(value(w, "客户"), QStringLiteral("张三"));
}

// Amounts the bill cannot hold are never saved, and the bill stays on
// screen: a number past the books' range in a number field, and amount
// boxes that refused the amount last written to them (they still show an
// earlier bill's amount beside the new one).
class BillSaveAmounts : public test::fillin::BillFixture {
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        makeTemplate(kName, {
                                field(FieldType::TextBox, QStringLiteral("金额"), {{1, "1"}}),
                                field(FieldType::Money, QStringLiteral("金额明细"), {{3, "6"}}),
                            });
        w = FillInWindow::open(session, kName);
        ASSERT_TRUE(w);
    }
    QStringList rows() { return rowsOf(kTable, {QStringLiteral("金额"), QStringLiteral("金额明细")}); }

    const QString kName = QStringLiteral("大额");
    const QString kTable = QStringLiteral("票据查询_大额");
    FillInWindow *w = nullptr;
};

// The two refusals are tested one at a time: first the boxes hold an accepted amount while the
// number field is out of range, then the number field is fine while the boxes have refused theirs.
TEST_F(BillSaveAmounts, PastTheRangeOrBoxesHoldingAnotherAmount)
{
    setValue(w, "金额明细", QStringLiteral("12.50"));
    // The values close to the limit are 10000000000000 and its negative, the latter written with
    // grouping commas, so the range is checked on the parsed number and for both signs.
    for (const char *amount : {"1e15", "1e17", "-1e15", "10000000000000", "-10,000,000,000,000.00"}) {
        SCOPED_TRACE(amount);
        setValue(w, "金额", QString::fromUtf8(amount));
        responder.script.clear();
        EXPECT_FALSE(w->Save());
        EXPECT_EQ(responder.script.lastText(), numberRangeMessage(QStringLiteral("金额")));
        EXPECT_EQ(rows(), QStringList());
    }
    // One cent below the smallest refused amount, and it is saved.
    setValue(w, "金额", QStringLiteral("9999999999999.99"));
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(rows().size(), 1);

    // The amount written to the boxes is too long for them: they refuse it
    // and still hold 12.50.
    setValue(w, "金额", QStringLiteral("123456789.00"));
    responder.script.clear();
    // The number field accepts this same amount, so the failed save that follows can only be due
    // to the boxes.
    setValue(w, "金额明细", QStringLiteral("123456789.00"));
    QCoreApplication::processEvents(); // the refusal is told once the write is done
    EXPECT_EQ(responder.script.texts(), QStringList{fields::kMsgAmountTooLong});
    EXPECT_EQ(value(w, "金额明细"), QStringLiteral("12.50"));
    responder.script.clear();
    EXPECT_FALSE(w->Save());
    // The message names the refused amount and not the 12.50 still on show, so the refused text
    // has to be remembered until the boxes take another amount.
    EXPECT_EQ(responder.script.texts(),
              QStringList{amountBoxesMessage(QStringLiteral("金额明细"), QStringLiteral("123456789.00"))});
    EXPECT_EQ(rows().size(), 1);

    // Once the boxes take an amount, the bill saves. The failed 保存 left the
    // keyboard in the boxes (its Tab moved it there), and boxes being edited
    // take no written amount: the user goes back to 金额 first.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    setValue(w, "金额", QStringLiteral("1234.00"));
    setValue(w, "金额明细", QStringLiteral("1234.00"));
    responder.script.clear();
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(responder.script.texts(), QStringList());
    // Both columns hold numbers, so 1234.00 reads back as 1234.
    EXPECT_EQ(rows().last(), QStringLiteral("1234|1234"));
}
