/*
 * Drives the summary, linked query, account and number dialogs without a user. A test builds a
 * dialog directly, or has session.open build it and run it through a modal runner that plays the
 * user's part. Answers to prompts are queued in the scripted responder before the call that asks,
 * and the prompts shown are read back from it. Each outcome is then checked in the dialog's result
 * value, 0 while it stays open and -1 once accepted, and mostly also in the database through conn.
 */
#include "register_fixture.h"
#include "core/modal.h"
#include "registers/bill_account_core.h"
#include "registers/bill_windows.h"
#include "registers/register_window.h"
#include "platform/text_order.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace tw::test::registers {

using namespace tw::registers;

// Registers the bill windows on the session for each test, so that session.open can find them by
// name, and gives short access to connections and scripted answers.
class BillDialogs : public RegisterFixture {
    // GoogleTest builds a new fixture for each test, so this member lives for one test. The
    // runners set below capture locals of the test by reference and must not be called after it
    // ends.
    core::ScopedModalRunner modalRunner_;

protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        registerBillWindows(session);
    }
    // Gives a dialog a connection from the session, while the tests check through conn. A check
    // therefore sees what the dialog has stored, not what it merely holds in its widgets.
    db::Connection open() { return session.openConnection(); }
    ui::ScriptedResponder &script() { return responder.script; }
    // The only date field is 出票日期, so index 0 of an account dialog's date field list stands for
    // it.
    void makeDated(const QString &name)
    {
        makeTemplate(name, {field(FieldType::TextBox, QStringLiteral("客户")),
                            field(FieldType::Date, QStringLiteral("出票日期"))});
    }
};

// Twelve columns to sum: the list scrolls down, never sideways, and every
// title and the buttons beside it show whole.
TEST_F(BillDialogs, SummaryDialogShowsItsColumnsWhole)
{
    SummarySource src;
    // The second member hides a column from the dialog and the third marks it as a number, which
    // decides whether a sum is offered.
    src.columns = {{QStringLiteral("ID"), true, false}};
    for (int i = 0; i < 12; ++i)
        src.columns.push_back({QStringLiteral("存根收款人%1").arg(i), false, i % 2 == 0});
    src.selection = {QStringLiteral("SELECT * FROM t"), {}};
    FrmSummaryDialog d(src);
    // The sizes and the scroll bars are settled only once the dialog is shown and its pending
    // layout events have run; isVisible is false for children of a window that is not shown.
    d.show();
    QApplication::processEvents();
    EXPECT_FALSE(d.VSFlexGrid1->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(d.VSFlexGrid1->verticalScrollBar()->isVisible());
    QHeaderView *h = d.VSFlexGrid1->horizontalHeader();
    // The section has to be strictly wider than its title as measured in the header's own font.
    for (int c = 0; c < h->count(); ++c)
        EXPECT_GT(h->sectionSize(c),
                  QFontMetrics(h->font()).horizontalAdvance(d.VSFlexGrid1->horizontalHeaderItem(c)->text()))
            << c;
    // The button starts no further left than the right edge of the grid and ends inside the
    // dialog, so it is neither covered nor cut off.
    EXPECT_GE(d.BtnOK->x(), d.VSFlexGrid1->geometry().right());
    EXPECT_LE(d.BtnOK->geometry().right(), d.width());
}

TEST_F(BillDialogs, SummaryDialogListsShownColumnsAndBuildsOnOk)
{
    SummarySource src;
    src.columns = {{QStringLiteral("ID"), true, false},
                   {QStringLiteral("客户"), false, false},
                   {QStringLiteral("金额"), false, true}};
    src.selection = {QStringLiteral("SELECT * FROM t"), {}};
    FrmSummaryDialog d(src);
    // The hidden ID gets no row, so row 0 is 客户 and row 1 is 金额.
    ASSERT_EQ(d.VSFlexGrid1->rowCount(), 2);
    EXPECT_EQ(d.VSFlexGrid1->item(0, FrmSummaryDialog::NameCol)->text(), QStringLiteral("客户"));
    EXPECT_EQ(d.VSFlexGrid1->item(1, FrmSummaryDialog::NoCol)->text(), QStringLiteral("2"));
    // The text column offers one choice fewer than the number column; the missing one is the sum,
    // as the refused setChoice further down shows.
    EXPECT_EQ(qobject_cast<QComboBox *>(d.VSFlexGrid1->cellWidget(0, FrmSummaryDialog::TypeCol))->count(), 2);
    EXPECT_EQ(qobject_cast<QComboBox *>(d.VSFlexGrid1->cellWidget(1, FrmSummaryDialog::TypeCol))->count(), 3);

    // Nothing chosen: warned, the dialog stays.
    d.runSummary();
    EXPECT_EQ(script().lastText(), kSummaryEmpty);
    // A result of 0 means that the dialog has not been accepted.
    EXPECT_EQ(d.DialogResult, 0);

    // Ticking a second group unticks the first; "<无>" left behind empties.
    d.VSFlexGrid1->item(0, FrmSummaryDialog::GroupCol)->setCheckState(Qt::Checked);
    d.VSFlexGrid1->item(1, FrmSummaryDialog::GroupCol)->setCheckState(Qt::Checked);
    EXPECT_EQ(d.VSFlexGrid1->item(0, FrmSummaryDialog::GroupCol)->checkState(), Qt::Unchecked);
    // The choice is emptied when the current cell moves away, so the test first enters the cell,
    // then sets the choice, then leaves, and only then looks.
    d.VSFlexGrid1->setCurrentCell(0, FrmSummaryDialog::TypeCol);
    d.setChoice(0, kNoAggregate);
    d.VSFlexGrid1->setCurrentCell(1, FrmSummaryDialog::NameCol);
    EXPECT_TRUE(d.list().rows[0].choice.isEmpty());
    d.setChoice(0, kCountText);
    d.setChoice(1, kSumText);
    d.setChoice(0, kSumText); // not offered for a text column
    EXPECT_EQ(d.list().rows[0].choice, kCountText);

    // ↓ on the first row moves it; buttons follow the current row.
    d.VSFlexGrid1->setCurrentCell(0, FrmSummaryDialog::NameCol);
    EXPECT_FALSE(d.BtnUp->isEnabled());
    // The current row moves along with the field, while the number column keeps counting
    // positions: 客户 changes from 1 to 2.
    d.moveFieldDown();
    EXPECT_EQ(d.VSFlexGrid1->currentRow(), 1);
    EXPECT_EQ(d.VSFlexGrid1->item(1, FrmSummaryDialog::NameCol)->text(), QStringLiteral("客户"));
    EXPECT_EQ(d.VSFlexGrid1->item(1, FrmSummaryDialog::NoCol)->text(), QStringLiteral("2"));
    EXPECT_FALSE(d.BtnDown->isEnabled());
    d.runSummary();
    EXPECT_EQ(d.DialogResult, -1);
    // 金额 is still the ticked group although it has moved to the first row; the tick travels with
    // its field.
    EXPECT_EQ(d.result().group, QStringLiteral(" GROUP BY \"金额\" COLLATE PINYIN"));
    // The selected columns follow the order of the list after the move, so 金额 comes before 客户. A
    // column may be both the group and summed.
    EXPECT_TRUE(d.result().sum.text.startsWith(
        QStringLiteral("SELECT \"金额\",money_sum(\"金额\") AS \"金额_合计\",COUNT(\"客户\") AS \"客户_统计\"")));
}

TEST_F(BillDialogs, SummaryThroughTheRegistryWritesTheRegisterAndCarriesItsValues)
{
    makeTemplate(QStringLiteral("发票"), {field(FieldType::TextBox, QStringLiteral("客户")),
                                        field(FieldType::TextBox, QStringLiteral("金额"), {{1, "11"}})});
    // Of the amounts 4 and 6 only 6 passes the filter below, so a sum of 10 would show that the
    // filter got lost on the way.
    insertRow(QStringLiteral("票据查询_发票"), {{"客户", "甲"}, {"金额", 4.0}});
    insertRow(QStringLiteral("票据查询_发票"), {{"客户", "乙"}, {"金额", 6.0}});
    session.setLoadMode({QStringLiteral("票据查询"), QStringLiteral("发票")});
    RegisterForm form(session);
    // The value is bound through a placeholder, so FilterStr and FilterParams belong together, and
    // a query derived from them needs both.
    form.FilterStr = QStringLiteral(" WHERE \"金额\" > ?");
    form.FilterParams = {5};
    form.load();
    // Runs in place of the user when session.open shows the modal dialog. The cast needs no check
    // because this test opens no other dialog.
    core::setModalRunner([](QDialog &dlg) {
        auto &d = static_cast<FrmSummaryDialog &>(dlg);
        // The row is looked up by column name, so the test does not depend on where 金额 stands in
        // the list.
        for (int r = 0; r < int(d.list().rows.size()); ++r)
            if (d.list().rows[size_t(r)].column == QStringLiteral("金额"))
                d.setChoice(r, kSumText);
        d.runSummary();
    });
    // The owner is the register form: its selection feeds the summary, and the finished query is
    // written back to it as well as returned in the members.
    const core::OpenResult r =
        session.open({.name = kSummaryDialogName, .caption = QStringLiteral("单票汇总"), .owner = &form, .modal = true});
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(form.MySum, r.members.at(core::windows::kMySum));
    EXPECT_EQ(form.MySumParams, (QVariantList{5}));
    // The members carry the values in encoded form, so they have to be decoded before they can be
    // bound.
    EXPECT_EQ(decodeSqlParams(r.members.at(core::windows::kMySumParams)), (QVariantList{5}));
    const db::ResultSet rs = conn->query(form.MySum, form.MySumParams);
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.value(0, 0).toDouble(), 6.0); // the filtered selection only

    // The result window binds the query with its values.
    session.setLoadMode({QStringLiteral("单票汇总"), QStringLiteral("发票")});
    // The load mode is set before the form is built, and the query and its values before load,
    // which runs them. Without the values the placeholder of the filter would have nothing bound
    // to it.
    RegisterForm result(session);
    result.MySum = form.MySum;
    result.MySumParams = form.MySumParams;
    result.load();
    EXPECT_EQ(result.recordSet().rowCount(), 1);
}

TEST_F(BillDialogs, LinkedDialogNamesColumnsChecksAndPlans)
{
    // A label out of the register and a line keep no value: never offered.
    makeTemplate(QStringLiteral("甲单"), {field(FieldType::TextBox, QStringLiteral("金额")),
                                        field(FieldType::Label, QStringLiteral("标签0"), {{9, "0"}}),
                                        field(FieldType::Line, QStringLiteral("直线0")),
                                        field(FieldType::TextBox, QStringLiteral("客户"))});
    makeTemplate(QStringLiteral("乙单"), {field(FieldType::TextBox, QStringLiteral("数额"))});
    FrmLinkedQueryDialog d(open());
    // Column 0 holds the template names; the columns after it hold fields of the template chosen
    // in the same row.
    const QStringList names = d.columnList(0); // every template, in pinyin order
    EXPECT_TRUE(names.indexOf(QStringLiteral("甲单")) >= 0 && names.indexOf(QStringLiteral("甲单")) < names.indexOf(QStringLiteral("乙单")));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const QString &a, const QString &b) { return text::less(a, b); }));
    EXPECT_FALSE(d.BtnDel->isEnabled());

    d.BuildLinkedQuery(); // no template row: nothing
    EXPECT_TRUE(script().calls().empty());
    d.addColumn(); // no template row: no column
    // Only the fixed first column is there.
    EXPECT_EQ(d.VSFlexGrid1->columnCount(), 1);
    // Grid row 0 holds the titles, so these become grid rows 1 and 2, which are rows[0] and
    // rows[1] in grid().
    d.addRow();
    d.addRow();
    d.ListTemplateFields(2, 1); // no template: warned
    EXPECT_EQ(script().lastText(), kLinkedNoFields);
    d.BuildLinkedQuery();
    // The checks run one after the other: first a template in each row, then at least one column,
    // and later a field in each cell. The message names the grid row, counted from 1.
    EXPECT_EQ(script().lastText(), linkedNoTemplateMessage(1));
    d.chooseCell(1, 0, QStringLiteral("甲单"));
    d.chooseCell(2, 0, QStringLiteral("乙单"));
    d.BuildLinkedQuery();
    EXPECT_EQ(script().lastText(), kLinkedNoColumns);
    d.addColumn();
    d.ListTemplateFields(1, 1);
    // The label and the line are left out, as they keep no value in the register.
    EXPECT_EQ(d.columnList(1), (QStringList{"金额", "客户"}));
    d.chooseCell(1, 1, QStringLiteral("客户")); // row 1 names the column
    EXPECT_EQ(d.grid().columns, QStringList{"客户"});
    d.chooseCell(2, 1, QStringLiteral("数额")); // row 2 does not
    EXPECT_EQ(d.grid().columns, QStringList{"客户"});
    // The answer is queued before the call, because renameColumn asks for the new name while it
    // runs.
    script().answerText(QStringLiteral("往来"));
    d.renameColumn(1);
    EXPECT_EQ(d.grid().columns, QStringList{"往来"});
    // No answer is queued here.
    d.renameColumn(0); // the first column keeps its name
    EXPECT_EQ(d.VSFlexGrid1->item(0, 0)->text(), kLinkedFirstColumn);

    // ↑ and ↓ follow the current row.
    d.VSFlexGrid1->setCurrentCell(2, 0);
    // Row 2 is the last one, so it can only go up.
    EXPECT_TRUE(d.BtnUp->isEnabled());
    EXPECT_FALSE(d.BtnDown->isEnabled());
    d.moveRowUp();
    EXPECT_EQ(d.grid().rows[0].templateName, QStringLiteral("乙单"));
    // Going back down works only because the current row followed the template when it moved up.
    d.moveRowDown();
    EXPECT_EQ(d.grid().rows[0].templateName, QStringLiteral("甲单"));

    // Save, then overwrite asked: No keeps, Yes replaces.
    script().clear();
    script().answerText(QStringLiteral("方案A"));
    d.SaveLinkedPlan();
    EXPECT_EQ(script().lastText(), QStringLiteral("保存成功！"));
    // The cell is blanked between the two saves so that they differ. After No the stored plan
    // still has 数额, and after Yes it has the empty cell.
    d.chooseCell(2, 1, QString());
    // The prompts take their answers in this order: first the plan's name, then whether to
    // overwrite.
    script().answerText(QStringLiteral("方案A")).answer(ui::Answer::No);
    d.SaveLinkedPlan();
    EXPECT_EQ(script().lastText(), QStringLiteral("方案\"方案A\"已存在，是否覆盖？"));
    EXPECT_EQ(loadLinkedPlan(*conn, QStringLiteral("方案A")).rows[1].fields, QStringList{"数额"});
    script().answerText(QStringLiteral("方案A")).answer(ui::Answer::Yes);
    d.SaveLinkedPlan();
    EXPECT_EQ(loadLinkedPlan(*conn, QStringLiteral("方案A")).rows[1].fields, QStringList{""});

    // Cleared first, so that what the grid shows afterwards can come only from the stored plan.
    d.clearAll();
    d.fillPlanList();
    d.LoadLinkedPlan(QStringLiteral("方案A"));
    EXPECT_TRUE(d.BtnDel->isEnabled());
    EXPECT_EQ(d.grid().rows.size(), 2u);
    d.BuildLinkedQuery();
    // A plan may be saved with an empty cell, but no query is built from it.
    EXPECT_EQ(script().lastText(), kLinkedEmptyCell);
    d.chooseCell(2, 1, QStringLiteral("数额"));
    d.BuildLinkedQuery();
    EXPECT_EQ(d.DialogResult, -1);
    // The built query is run for real, which proves it valid SQL. Its columns are the template
    // name and the renamed 往来, not the field names 客户 and 数额.
    EXPECT_EQ(conn->query(d.result().sql.text, d.result().sql.params).columns, (QStringList{"票据模板名称", "往来"}));
}

// The blocks build on one another through the database: the first gives 甲单 its account, the second
// relies on that template being gone from the list, and the last changes the stored account. Their
// order must stay.
TEST_F(BillDialogs, AccountDialogCreateAskAndRefuse)
{
    makeDated(QStringLiteral("甲单"));
    makeTemplate(QStringLiteral("乙单"), {field(FieldType::TextBox, QStringLiteral("客户"))});
    insertRow(QStringLiteral("票据查询_甲单"), {{"客户", "x"}});
    {
        FrmBillAccountDialog d(open(), BillAccountAction::Create, QString());
        EXPECT_TRUE(d.createMode());
        EXPECT_FALSE(d.DateFieldList->isEnabled());
        d.SaveBillAccount(); // no template
        EXPECT_EQ(script().lastText(), kAccountNoTemplate);
        d.TemplateList->setCurrentIndex(d.TemplateList->findText(QStringLiteral("甲单")));
        d.chooseTemplate(QStringLiteral("甲单"));
        // 甲单 has a date field, so the days can be edited; 乙单 below has none and leaves them
        // disabled.
        EXPECT_TRUE(d.DateEdit->isEnabled());
        d.DateFieldList->setCurrentIndex(0);
        d.DateEdit->setText(QString()); // warned while typing
        EXPECT_EQ(script().lastText(), kDaysNotNumber);
        d.DateEdit->setText(QStringLiteral("-2"));
        EXPECT_EQ(script().lastText(), kDaysNegative);
        // Cleared so that the same warning seen next must come from SaveBillAccount and not from
        // the typing before it.
        script().clear();
        d.SaveBillAccount(); // refused with the warning
        EXPECT_EQ(script().lastText(), kDaysNegative);
        // The spin box writes into the text field and so replaces the refused -2.
        d.HUpDown->setValue(7);
        EXPECT_EQ(d.DateEdit->text(), QStringLiteral("7"));
        // No leaves everything as it was: the dialog stays open and the row is kept. The same
        // dialog can then be saved again with Yes.
        script().answer(ui::Answer::No);
        d.SaveBillAccount();
        EXPECT_EQ(script().lastText(), accountClearRowsQuestion(QStringLiteral("甲单")));
        EXPECT_EQ(d.ResultDlg, 0);
        EXPECT_EQ(registerRowCount(*conn, QStringLiteral("甲单")), 1);
        script().answer(ui::Answer::Yes);
        d.SaveBillAccount();
        EXPECT_EQ(d.ResultDlg, -1);
        EXPECT_EQ(registerRowCount(*conn, QStringLiteral("甲单")), 0);
        EXPECT_EQ(core::bills::readAccount(*conn, QStringLiteral("甲单"))->dateField, QStringLiteral("出票日期"));
    }
    {
        // No rows: no question; no date field: Null.
        FrmBillAccountDialog d(open(), BillAccountAction::Create, QString());
        // The list leaves out templates that have an account, and 甲单 got one in the block above.
        EXPECT_EQ(d.TemplateList->findText(QStringLiteral("甲单")), -1);
        d.TemplateList->setCurrentIndex(d.TemplateList->findText(QStringLiteral("乙单")));
        d.chooseTemplate(QStringLiteral("乙单"));
        EXPECT_FALSE(d.DateEdit->isEnabled());
        // Cleared so that the empty call list covers the save alone.
        script().clear();
        d.SaveBillAccount();
        EXPECT_TRUE(script().calls().empty());
        EXPECT_FALSE(core::bills::readAccount(*conn, QStringLiteral("乙单"))->dateFieldId);
    }
    {
        // A field named like a management column.
        makeTemplate(QStringLiteral("丙单"), {field(FieldType::TextBox, QStringLiteral("出票"))});
        // Built after 丙单 was made, so that the template is in its list.
        FrmBillAccountDialog d(open(), BillAccountAction::Create, QString());
        d.TemplateList->setCurrentIndex(d.TemplateList->findText(QStringLiteral("丙单")));
        d.SaveBillAccount();
        EXPECT_EQ(script().lastText(), managementColumnClashMessage(QStringLiteral("出票")));
        // The clash is found before anything is stored.
        EXPECT_FALSE(core::bills::readAccount(*conn, QStringLiteral("丙单")));
    }
    {
        // Change: the stored values shown; the register keeps its rows.
        insertRow(QStringLiteral("票据查询_甲单"), {{"客户", "y"}});
        FrmBillAccountDialog d(open(), BillAccountAction::Change, QStringLiteral("甲单"));
        // An account cannot be moved to another template, so the list is locked when changing.
        EXPECT_FALSE(d.TemplateList->isEnabled());
        EXPECT_EQ(d.DateEdit->text(), QStringLiteral("7"));
        EXPECT_EQ(d.DateFieldList->currentText(), QStringLiteral("出票日期"));
        // An index of -1 means that no date field is chosen, and it is stored as an unset
        // dateFieldId.
        d.DateFieldList->setCurrentIndex(-1);
        d.DateEdit->setText(QStringLiteral("20"));
        d.SaveBillAccount();
        EXPECT_EQ(d.ResultDlg, -1);
        const auto a = core::bills::readAccount(*conn, QStringLiteral("甲单"));
        EXPECT_EQ(a->reminderDays, 20);
        EXPECT_FALSE(a->dateFieldId);
        EXPECT_EQ(registerRowCount(*conn, QStringLiteral("甲单")), 1);
        FrmBillAccountDialog again(open(), BillAccountAction::Change, QStringLiteral("甲单"));
        EXPECT_EQ(again.DateFieldList->currentIndex(), -1); // none stored: none chosen
    }
}

// Opened through the registry: a request naming an account changes it, one
// without creates one, whatever its caption says.
TEST_F(BillDialogs, AccountDialogActionFromTheRequest)
{
    makeDated(QStringLiteral("甲单"));
    conn->exec(QStringLiteral("INSERT INTO 票据账户 (票据模板名称, 提醒日期) VALUES ('甲单', 3)"));
    struct Case {
        QString caption;
        // Whether this is set decides between changing and creating. The last two cases pair it
        // with the opposite caption to show that the caption has no say.
        std::optional<QString> cell1;
        bool create;
    };
    const Case cases[] = {{QStringLiteral("新建票据账户"), std::nullopt, true},
                          {QStringLiteral("修改票据账户"), QStringLiteral("甲单"), false},
                          {QStringLiteral("新建票据账户"), QStringLiteral("甲单"), false},
                          {QStringLiteral("修改票据账户"), std::nullopt, true}};
    for (const Case &k : cases) {
        // Starts as the opposite of what is expected, so the check fails if the runner is never
        // called.
        bool create = !k.create;
        QString title, shown;
        // Only reads the dialog and returns without saving, so the cases leave the account as it
        // is and do not affect one another.
        core::setModalRunner([&](QDialog &d) {
            // A cast to a reference throws std::bad_cast when the registry opens some other
            // dialog.
            auto &a = dynamic_cast<FrmBillAccountDialog &>(d);
            create = a.createMode();
            title = a.windowTitle();
            shown = a.DateEdit->text();
        });
        core::OpenRequest r{.name = core::windows::kBillAccountName, .caption = k.caption, .modal = true};
        if (k.cell1)
            r.members[core::windows::kCell1] = *k.cell1;
        session.open(r);
        EXPECT_EQ(create, k.create) << k.caption.toStdString();
        // The title follows the action and not the caption of the request.
        EXPECT_EQ(title, k.create ? kNewBillAccountCaption : kChangeBillAccountCaption);
        EXPECT_EQ(shown, k.create ? QString::number(tw::core::bills::kDefaultReminderDays) : QStringLiteral("3"));
    }
}

// A new account starts on an empty register: the opener tells the windows
// of that register (they read their rows again); a change of an account
// clears nothing and tells no register.
TEST_F(BillDialogs, ANewAccountTellsItsRegistersWindows)
{
    makeDated(QStringLiteral("甲单"));
    insertRow(QStringLiteral("票据查询_甲单"), {{"客户", "x"}});
    // Gathers the names sent by the session's changed signal, in order and with duplicates, so the
    // comparison below also proves that the signal came just once.
    QStringList changed;
    QObject::connect(&session, &core::Session::changed, [&changed](const QString &t) { changed << t; });
    // The same runner serves both opens. Only creating needs a template chosen; a change gets its
    // template from the request.
    core::setModalRunner([this](QDialog &d) {
        auto &a = dynamic_cast<FrmBillAccountDialog &>(d);
        if (a.createMode())
            a.TemplateList->setCurrentIndex(a.TemplateList->findText(QStringLiteral("甲单")));
        script().answer(ui::Answer::Yes);
        a.SaveBillAccount();
    });
    session.open({.name = core::windows::kBillAccountName, .caption = QStringLiteral("新建票据账户"), .modal = true});
    EXPECT_EQ(registerRowCount(*conn, QStringLiteral("甲单")), 0);
    // The signal names the register table, not the template.
    EXPECT_EQ(changed, QStringList{QStringLiteral("票据查询_甲单")});
    // Emptied so that the last check sees only what the change sends.
    changed.clear();
    core::OpenRequest change{.name = core::windows::kBillAccountName, .caption = QStringLiteral("修改票据账户"), .modal = true};
    change.members[core::windows::kCell1] = QStringLiteral("甲单");
    session.open(change);
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(BillDialogs, DatabaseFailuresAreShownAndTheDialogsStay)
{
    makeDated(QStringLiteral("甲单"));
    // Dropped before the dialog reads its plans, so that filling the list has to fail.
    conn->exec(QStringLiteral("DROP TABLE 多票联查"));
    FrmLinkedQueryDialog linked(open());
    linked.fillPlanList();
    EXPECT_EQ(script().calls().back().icon, ui::Icon::Critical);
    EXPECT_EQ(linked.PlanCombo->count(), 0);

    // The register went missing after the dialog listed its template.
    FrmBillAccountDialog account(open(), BillAccountAction::Create, QString());
    // The template is chosen while its register still exists, and the table is dropped only
    // afterwards, so the failure comes during the save.
    account.TemplateList->setCurrentIndex(account.TemplateList->findText(QStringLiteral("甲单")));
    conn->exec(QStringLiteral("DROP TABLE \"票据查询_甲单\""));
    script().clear();
    account.SaveBillAccount();
    EXPECT_EQ(account.ResultDlg, 0);
    // A failed creation leaves no account behind, so the template does not end up with an account
    // on a register that was never prepared.
    EXPECT_FALSE(core::bills::readAccount(*conn, QStringLiteral("甲单")));
}

TEST_F(BillDialogs, NumberDialogRefusesThenRegisters)
{
    makeDated(QStringLiteral("甲单"));
    // The account comes first, as it adds the column that receives the numbers.
    core::bills::createAccount(*conn, QStringLiteral("甲单"), 10, QString());
    FrmNumberDialog d(open(), templates::TemplateName(QStringLiteral("甲单")));
    EXPECT_EQ(d.templateName(), QStringLiteral("甲单"));
    struct Case {
        const char *start, *end;
        QString message;
    } refusals[] = {{"9", "10", kNumbersLengthDiffer}, {"", "", kNumbersStartNotNumeric},
                    {"1a", "12", kNumbersStartNotNumeric}, {"12", "1.", kNumbersEndNotNumeric},
                    {"20", "19", kNumbersStartAfterEnd}};
    for (const Case &c : refusals) {
        // The fields are 0 for the prefix, 1 for the suffix, 2 for the start and 3 for the end.
        d.FlatEdit1[2]->setText(QString::fromUtf8(c.start));
        d.FlatEdit1[3]->setText(QString::fromUtf8(c.end));
        d.RegisterNumbers();
        EXPECT_EQ(script().lastText(), c.message) << c.start;
        EXPECT_EQ(d.DialogResult, 0);
    }
    // None of the refused ranges has written a row.
    EXPECT_EQ(registerRowCount(*conn, QStringLiteral("甲单")), 0);
    d.FlatEdit1[0]->setText(QStringLiteral("NO."));
    d.FlatEdit1[2]->setText(QStringLiteral("0001"));
    d.FlatEdit1[3]->setText(QStringLiteral("0100"));
    d.RegisterNumbers();
    EXPECT_EQ(d.DialogResult, -1);
    EXPECT_EQ(registerRowCount(*conn, QStringLiteral("甲单")), 100);

    // A range meeting numbers registered already is refused whole, naming
    // the first of them; a range beside them, or of another prefix or
    // suffix, is not.
    struct Again {
        const char *prefix, *suffix, *start, *end;
        const char *taken; // "" when registered
        // A running total, as all cases work on the same register: 100, then 110 after 0101 to
        // 0110, and 2 more for each of the next three ranges.
        int rows;          // the register's rows afterwards
    } again[] = {
        {"NO.", "", "0095", "0120", "NO.0095", 100}, {"NO.", "", "0000", "0001", "NO.0001", 100},
        {"NO.", "", "0050", "0050", "NO.0050", 100}, {"NO.", "", "0101", "0110", "", 110},
        {"NO", "", "0001", "0002", "", 112},         {"NO.", "-B", "0001", "0002", "", 114},
        {"NO.", "", "001", "002", "", 116},          {"NO.", "", "0105", "0112", "NO.0105", 116},
    };
    // The order of the cases matters: NO.0105 in the last one is taken only because an earlier
    // case registered it. What must be unique is the whole text, so NO0001, NO.0001-B and NO.001
    // all differ from NO.0001.
    for (const Again &a : again) {
        d.FlatEdit1[0]->setText(QString::fromUtf8(a.prefix));
        d.FlatEdit1[1]->setText(QString::fromUtf8(a.suffix));
        d.FlatEdit1[2]->setText(QString::fromUtf8(a.start));
        d.FlatEdit1[3]->setText(QString::fromUtf8(a.end));
        script().clear();
        d.RegisterNumbers();
        if (*a.taken) {
            EXPECT_EQ(script().lastText(), numberAlreadyRegistered(QString::fromUtf8(a.taken))) << a.start;
            // The first case follows a successful registration in the same dialog, so a refusal
            // has to set the result back from -1 to 0.
            EXPECT_EQ(d.DialogResult, 0);
        } else {
            EXPECT_TRUE(script().calls().empty()) << a.start;
            EXPECT_EQ(d.DialogResult, -1);
        }
        EXPECT_EQ(registerRowCount(*conn, QStringLiteral("甲单")), a.rows) << a.prefix << a.start;
    }
}

} // namespace tw::test::registers
