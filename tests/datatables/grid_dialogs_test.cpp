/*
 * Drives the sort, filter, column-properties and find/replace dialogs on a scratch copy of an
 * account set, then the data-table window that opens them by command number. A dialog works on a
 * connection of its own, while the test prepares and checks the stored rows through the fixture's
 * connection c. Message boxes are answered from the script in ui, so an answer has to be queued
 * before the call that asks. The later fixtures build on DialogFixture; RegistryFixture replaces
 * its empty modal runner with one that hands the opened dialog to the lambda in drive.
 */
#include "core/modal.h"
#include "core/session.h"
#include "core/windows.h"
#include "datatables/column_props_dialog.h"
#include "datatables/datatables_window.h"
#include "datatables/filter_dialog.h"
#include "datatables/registration.h"
#include "datatables/replace_dialog.h"
#include "datatables/sort_dialog.h"
#include "platform/messages.h"
#include "datatable_fixture.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QHeaderView>
#include <QScrollArea>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::datatables;
using tw::ui::Answer;

namespace {

// Member order matters here: scratch has to exist before path copies into it, and path before c
// opens it. Destruction runs the other way, so c is closed before the scratch goes.
struct DialogFixture : ::testing::Test {
    test::Scratch scratch;
    QString path = scratch.copyAccountSet();
    db::Connection c{path};
    ui::ScopedResponder ui;

    // The empty runner lets run() come back with the dialog still open, so the tests can work it
    // through its methods and widgets.
    core::ScopedModalRunner modalRunner_{[](QDialog &) {}};

    // A second connection to the same file. What a test then reads through c has really been
    // written by the dialog, not just held in its memory or an open transaction.
    db::Connection open() { return db::Connection(path); }
    void makeTable(const QString &name, const QStringList &cols, const QList<QVariantList> &rows = {})
    {
        test::makeDataTable(c, name, cols, rows);
    }
    // Takes the first column of the result, so tests that compare several fields join them in SQL,
    // as in 乙:1:0:1234.0.
    QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        for (const auto &r : c.query(sql, params).rows)
            out << db::toText(r.at(0));
        return out;
    }
};

// ---- sort ------------------------------------------------------------------------

const QString kCheque = QStringLiteral("票据查询 - 现金支票");
// The pair under which the sort keys are stored and read back, by the dialog and by the test's own
// calls.
const WindowKey kChequeKey{QStringLiteral("票据查询"), QStringLiteral("现金支票")};

// One text per result row from the caption and direction cells: 金额 and ↓降 become 金额↓降.
QStringList resultTexts(FrmSortDialog &d)
{
    QStringList out;
    for (int r = 0; r < d.VSFlexGrid2->rowCount(); ++r)
        out << d.VSFlexGrid2->item(r, 0)->text() + d.VSFlexGrid2->item(r, 1)->text();
    return out;
}

// The caption must still be among the candidates, since front() has no answer for an empty list. A
// caption that was already added has left that list.
void selectCandidate(FrmSortDialog &d, const QString &caption)
{
    QListWidgetItem *item = d.VSFlexGrid1->findItems(caption, Qt::MatchExactly).front();
    d.VSFlexGrid1->setCurrentItem(item);
}

// Opens the dialog with its candidates in place before run(). After that, offered captions with a
// stored key stand in the results grid and the others in the candidate list.
struct SortFixture : DialogFixture {
    std::unique_ptr<FrmSortDialog> dialog(const QStringList &candidates = {"收款人", "用途", "金额", "存根日期"})
    {
        auto d = std::make_unique<FrmSortDialog>(open(), kChequeKey);
        d->setWindowTitle(kCheque);
        d->setCandidates(candidates);
        d->run();
        return d;
    }
    SortOrder stored() { return readSortOrder(c, kChequeKey); }
};

TEST_F(SortFixture, LoadsStoredKeysAndClosingUntouchedWritesNothing)
{
    // The bool means ascending: 金额 with false is shown as ↓降 and becomes DESC in the clause at the
    // end of this test.
    writeSortOrder(c, kChequeKey, SortOrder{{{"存根收款人", true}, {"金额", false}, {"用途", true}}});
    auto d = dialog();
    EXPECT_EQ(resultTexts(*d), (QStringList{"金额↓降", "用途↑升"})); // 存根收款人 is not offered
    EXPECT_EQ(d->candidates(), (QStringList{"收款人", "存根日期"}));
    EXPECT_FALSE(d->changed());
    // No row has been picked on either side yet, so the four buttons have nothing to act on.
    for (QPushButton *b : {d->BtnAdd, d->BtnDel, d->BtnUp, d->BtnDown})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(d->tryClose());
    EXPECT_TRUE(ui.script.calls().empty());
    // DialogResult stays 0 when nothing was saved and becomes -1 after OK; the other dialogs here
    // report the same way.
    EXPECT_EQ(d->DialogResult, 0);
    EXPECT_EQ(stored().keys.size(), 3u); // the hidden column's key stays until a save

    auto again = dialog();
    again->ok(); // OK without a change still rewrites: the hidden key is gone
    EXPECT_EQ(again->DialogResult, -1);
    EXPECT_TRUE(again->isClosed());
    EXPECT_EQ(stored().keys, (std::vector<SortColumn>{{"金额", false}, {"用途", true}}));
    // the other modes of the template read the same keys
    EXPECT_EQ(BuildSortClause(c, {QStringLiteral("票据管理"), QStringLiteral("现金支票")}), QStringLiteral(" ORDER BY \"金额\" COLLATE PINYIN DESC, \"用途\" COLLATE PINYIN ASC"));
}

TEST_F(SortFixture, MovesButtonStatesAndFrames)
{
    auto d = dialog();
    d->addSelected(); // nothing selected: nothing happens
    EXPECT_FALSE(d->changed());
    // The names are picked in another order than the candidates have, to show that keys follow the
    // order of adding. A new key starts ascending.
    for (const char *name : {"用途", "收款人", "金额"}) {
        selectCandidate(*d, QString::fromUtf8(name));
        d->addSelected();
    }
    EXPECT_EQ(resultTexts(*d), (QStringList{"用途↑升", "收款人↑升", "金额↑升"}));
    EXPECT_EQ(d->candidates(), QStringList{"存根日期"});
    EXPECT_TRUE(d->changed());

    // The last row can go up but not down; row 0 further on is the opposite case.
    d->VSFlexGrid2->setCurrentCell(2, 0);
    EXPECT_TRUE(d->BtnUp->isEnabled());
    EXPECT_FALSE(d->BtnDown->isEnabled());
    d->moveUp(); // ↑ on the third of three
    EXPECT_EQ(resultTexts(*d), (QStringList{"用途↑升", "金额↑升", "收款人↑升"}));
    // The selection travels with the moved key, so pressing again would go on moving the same one.
    // The way down is checked likewise.
    EXPECT_EQ(d->VSFlexGrid2->currentRow(), 1);
    d->moveDown();
    EXPECT_EQ(resultTexts(*d), (QStringList{"用途↑升", "收款人↑升", "金额↑升"}));
    EXPECT_EQ(d->VSFlexGrid2->currentRow(), 2);
    d->VSFlexGrid2->setCurrentCell(0, 0);
    EXPECT_FALSE(d->BtnUp->isEnabled());
    EXPECT_TRUE(d->BtnDown->isEnabled());

    // Row 0 turns descending before the row below it is removed. The flag has to survive the
    // removal and reach the store as {用途, false}.
    d->setDirection(0, false);
    d->VSFlexGrid2->selectRow(1);
    d->removeSelected(); // back to the end of the candidates
    EXPECT_EQ(d->candidates(), (QStringList{"存根日期", "收款人"}));
    EXPECT_EQ(resultTexts(*d), (QStringList{"用途↓降", "金额↑升"}));

    // The focus handlers are called directly, so no real window focus is needed. The side that has
    // the focus gets its buttons and the red style, and GroupBox1 loses its style again when the
    // results take over.
    d->candidatesFocused();
    EXPECT_TRUE(d->BtnAdd->isEnabled());
    EXPECT_FALSE(d->BtnDel->isEnabled() || d->BtnUp->isEnabled() || d->BtnDown->isEnabled());
    EXPECT_TRUE(d->GroupBox1->styleSheet().contains("255, 0, 0"));
    d->resultsFocused();
    EXPECT_TRUE(d->BtnDel->isEnabled());
    EXPECT_FALSE(d->BtnAdd->isEnabled());
    EXPECT_TRUE(d->GroupBox2->styleSheet().contains("255, 0, 0"));
    EXPECT_TRUE(d->GroupBox1->styleSheet().isEmpty());

    d->ok();
    EXPECT_EQ(stored().keys, (std::vector<SortColumn>{{"用途", false}, {"金额", true}}));
}

// A changed dialog asks before it closes. Cancel keeps it open, No closes it with result 0 and the
// stored keys as they were, and Yes saves and reports -1 as ok() does.
TEST_F(SortFixture, CloseQuestionAnswers)
{
    writeSortOrder(c, kChequeKey, SortOrder{{{"金额", true}, {"用途", true}}});
    auto d = dialog();
    d->VSFlexGrid2->setCurrentCell(1, 0); // merely selecting another row counts
    ui.script.answer(Answer::Cancel);
    d->cancel();
    EXPECT_FALSE(d->isClosed());
    EXPECT_EQ(ui.script.lastText(), kAskSaveData);
    EXPECT_EQ(ui.script.calls().back().buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(ui.script.calls().back().icon, ui::Icon::Information);

    selectCandidate(*d, "收款人");
    d->addSelected();
    ui.script.answer(Answer::No);
    d->cancel();
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(d->DialogResult, 0);
    // A third key had been added in the dialog, so two stored keys show that No wrote nothing.
    EXPECT_EQ(stored().keys.size(), 2u);

    // A new dialog starts from the two stored keys again; the added one goes to the end and is
    // ascending.
    auto yes = dialog();
    selectCandidate(*yes, "收款人");
    yes->addSelected();
    ui.script.answer(Answer::Yes);
    EXPECT_TRUE(yes->tryClose());
    EXPECT_EQ(yes->DialogResult, -1);
    EXPECT_EQ(stored().keys.back(), (SortColumn{"收款人", true}));

    auto empty = dialog();
    // The loop ends because removeSelected() takes the selected row out of the grid. Three keys
    // are stored after the Yes above, so it runs three times.
    while (empty->VSFlexGrid2->rowCount()) {
        empty->VSFlexGrid2->selectRow(0);
        empty->removeSelected();
    }
    empty->ok(); // an empty list deletes every key: the caller orders by ID
    EXPECT_EQ(BuildSortClause(c, kChequeKey), QStringLiteral(" ORDER BY ID ASC"));
}

// ---- filter ----------------------------------------------------------------------

struct FilterFixture : DialogFixture {
    WindowKey key{QStringLiteral("资料表"), QStringLiteral("客户")};
    // k stands in for the fixture's key where a test needs another window kind or a table that
    // does not exist.
    std::unique_ptr<FrmFilterDialog> dialog(const std::optional<WindowKey> &k = {})
    {
        const WindowKey wk = k.value_or(key);
        auto d = std::make_unique<FrmFilterDialog>(open(), wk);
        d->setWindowTitle(wk.text());
        // The two lists run in parallel: 金额 is 数字, 日期 is 日期. The type decides how a value is
        // checked and whether it is quoted, so 金额 gives [金额] > 5 but 名称 gives [名称] = 'a'.
        d->setFields({"名称", "金额", "日期"}, {"文本", "数字", "日期"});
        d->run();
        return d;
    }
    // Sets the boxes in the order in which a row opens them: join, field, relation, value.
    static void fill(FrmFilterDialog &d, int row, const QString &join, const QString &field, const QString &rel,
                     const QString &value)
    {
        // The first row has nothing before it to join to, so join is ignored there and callers
        // pass an empty one.
        if (row > 0)
            d.JoinBoxes[row]->setCurrentText(join);
        d.FieldBoxes[row]->setCurrentText(field);
        d.RelationBoxes[row]->setCurrentText(rel);
        // The value box is editable and takes free text that need not be in its list.
        d.ValueBoxes[row]->setEditText(value);
    }
    // sendEvent delivers the key to the box at once, whether or not it has the focus, so the
    // effect can be checked on the next line.
    static void pressDelete(QComboBox *box)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    }
};

// The boxes open as a chain: field, relation, value, then the join of the next row. Emptying one
// closes what follows it.
TEST_F(FilterFixture, RowsEnableOneBoxAfterTheOther)
{
    auto d = dialog();
    ASSERT_EQ(d->rowCount(), 6);
    EXPECT_TRUE(d->JoinBoxes[0]->isHidden());
    EXPECT_TRUE(d->FieldBoxes[0]->isEnabled());
    EXPECT_FALSE(d->RelationBoxes[0]->isEnabled() || d->ValueBoxes[0]->isEnabled() || d->JoinBoxes[1]->isEnabled());
    EXPECT_EQ(d->FieldBoxes[3]->count(), 3);
    EXPECT_EQ(d->RelationBoxes[3]->count(), 7);

    d->FieldBoxes[0]->setCurrentText("名称");
    EXPECT_TRUE(d->RelationBoxes[0]->isEnabled());
    d->RelationBoxes[0]->setCurrentText("等于");
    EXPECT_TRUE(d->ValueBoxes[0]->isEnabled());
    d->ValueBoxes[0]->setEditText("a");
    EXPECT_TRUE(d->JoinBoxes[1]->isEnabled());
    d->ValueBoxes[0]->setEditText("");
    EXPECT_FALSE(d->JoinBoxes[1]->isEnabled());
    pressDelete(d->FieldBoxes[0]);
    // Index -1 means no field is chosen. The relation box closes with it, so a row cannot keep a
    // relation for a field it no longer has.
    EXPECT_EQ(d->FieldBoxes[0]->currentIndex(), -1);
    EXPECT_FALSE(d->RelationBoxes[0]->isEnabled());

    // Filled from the top down, because a value in one row is what opens the join of the next.
    for (int row = 0; row < 6; ++row)
        fill(*d, row, "且", "名称", "等于", QString::number(row));
    EXPECT_EQ(d->rowCount(), 7); // a value in the sixth row opens a seventh
    EXPECT_TRUE(d->JoinBoxes[6]->isEnabled());
    // Clearing also takes away the row that was added, back to the six of a new dialog, with just
    // the first field box open.
    d->ClearAllRows();
    EXPECT_EQ(d->rowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(d->FieldBoxes[row]->isEnabled(), row == 0);
        EXPECT_FALSE(d->ValueBoxes[row]->isEnabled());
        EXPECT_TRUE(d->ValueBoxes[row]->currentText().isEmpty());
    }
}

// A value is checked by the type of the chosen field. Text takes anything tried here, and an empty
// value passes even for a date.
TEST_F(FilterFixture, ValueChecksByFieldType)
{
    auto d = dialog();
    struct Case {
        const char *field, *value;
        QString message; // empty: accepted
    };
    // Month 13 is refused, while 2026-2-28 passes without leading zeros. 12a is no number, but
    // 1,200.5 is one with its thousands comma.
    for (const Case &k : {Case{"日期", "2026-13-01", kMsgBadDate}, Case{"日期", "2026-2-28", {}},
                          Case{"金额", "12a", kMsgBadNumber}, Case{"金额", "1,200.5", {}}, Case{"名称", "x?", {}},
                          Case{"日期", "", {}}}) {
        // Cleared on each pass, so texts() holds the message of this case and not those of earlier
        // ones.
        ui.script.clear();
        fill(*d, 0, {}, k.field, "等于", k.value);
        EXPECT_EQ(d->checkValue(0), k.message.isEmpty()) << k.field << k.value;
        EXPECT_EQ(ui.script.texts(), k.message.isEmpty() ? QStringList() : QStringList{k.message});
        if (!k.message.isEmpty())
            EXPECT_EQ(ui.script.calls().back().icon, ui::Icon::Warning);
    }

    // leaving the box checks it and puts the focus back
    d->show();
    d->activateWindow();
    // Widgets get the focus only in the active window, so the dialog is shown and activated before
    // the focus is moved. The events are then run, and the script is cleared after that, so just
    // the messages from leaving the box are counted.
    QApplication::setActiveWindow(d.get());
    fill(*d, 0, {}, "金额", "等于", "x");
    d->ValueBoxes[0]->setFocus();
    QApplication::processEvents();
    ui.script.clear();
    // A disabled widget cannot take the focus, and the second row is still closed because it has
    // no join. Its field box is therefore enabled by hand.
    d->FieldBoxes[1]->setEnabled(true);
    d->FieldBoxes[1]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ui.script.texts(), QStringList{kMsgBadNumber});
    EXPECT_TRUE(d->ValueBoxes[0]->hasFocus());
}

// Rows 0 and 2 survive out of four. A row that is left out takes its own join with it, so the 或 of
// row 1 disappears and the two are linked by the 且 of row 2, giving AND.
TEST_F(FilterFixture, OkBuildsTheConditionAndLeavesIncompleteRowsOut)
{
    auto d = dialog();
    fill(*d, 0, {}, "名称", "等于", "O'x");
    fill(*d, 1, "或", "金额", "大于", "");     // a number without value is left out
    fill(*d, 2, "且", "名称", "包含", "b");
    fill(*d, 3, "或", "日期", "小于", "2026-1-2");
    pressDelete(d->JoinBoxes[3]);                  // its join cleared: left out
    d->ok();
    EXPECT_EQ(d->DialogResult, -1);
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(d->SqlResult, QStringLiteral("[名称] = 'O''x' AND [名称] LIKE '%b%'"));
    // The same condition with bound values: the quote in O'x is not doubled here, and the % signs
    // for 包含 are already part of the parameter.
    EXPECT_EQ(d->spec().sql().params, (QVariantList{"O'x", "%b%"}));

    // OK without a complete row is still an OK: -1 with an empty condition, which a caller can
    // tell from the 0 of a cancel.
    auto none = dialog();
    none->ok();
    EXPECT_EQ(none->DialogResult, -1);
    EXPECT_TRUE(none->SqlResult.isEmpty());
    auto cancelled = dialog();
    fill(*cancelled, 0, {}, "名称", "等于", "x");
    cancelled->cancel();
    EXPECT_EQ(cancelled->DialogResult, 0);
    EXPECT_TRUE(ui.script.calls().empty()); // closing never asks
}

TEST_F(FilterFixture, SchemesSaveOverwriteLoadAndDelete)
{
    auto d = dialog();
    d->SaveFilterScheme(); // no complete row: nothing, silently
    EXPECT_TRUE(ui.script.calls().empty());
    fill(*d, 0, {}, "名称", "等于", "a");
    // Queued before the save, which asks for the scheme's name; the success message comes after
    // that prompt.
    ui.script.answerText(QStringLiteral("方案一"));
    d->SaveFilterScheme();
    EXPECT_EQ(ui.script.calls().front().text, QStringLiteral("将方案保存为："));
    EXPECT_EQ(ui.script.calls().front().title, QStringLiteral("保存方案"));
    EXPECT_EQ(ui.script.lastText(), QStringLiteral("保存成功！"));
    // A scheme is one flat text with four parts to a row: join, field, relation, value. The first
    // row has no join, hence the leading bar.
    EXPECT_EQ(schemeCondition(c, key, "方案一").value_or(""), QStringLiteral("|名称|等于|a"));

    fill(*d, 1, "或", "金额", "大于", "5");
    // With a scheme selected, the name prompt offers its name as the default.
    d->PlanCombo->setCurrentIndex(0);
    ui.script.clear();
    // Answers are used in the order of the questions: first the name, then Yes to overwriting.
    ui.script.answerText(QStringLiteral("方案一")).answer(Answer::Yes);
    d->SaveFilterScheme();
    EXPECT_EQ(ui.script.calls().at(0).defaultValue, QStringLiteral("方案一"));
    EXPECT_EQ(ui.script.texts().at(1), QStringLiteral("方案\"方案一\"已存在，是否覆盖？"));
    // Overwriting replaces the stored text under the same name, so the list does not gain a second
    // entry.
    EXPECT_EQ(d->PlanCombo->count(), 1);
    EXPECT_EQ(schemeCondition(c, key, "方案一").value_or(""), QStringLiteral("|名称|等于|a|或|金额|大于|5"));

    // The bar separates the parts of a stored scheme, so a|b would read back as two parts and
    // shift those after it.
    fill(*d, 2, "且", "名称", "等于", "a|b");
    ui.script.clear();
    d->SaveFilterScheme(); // a "|" in a value is refused
    EXPECT_EQ(ui.script.texts(), QStringList{kMsgSchemeBar});
    // A single call shows that the refusal comes before the name prompt, with nothing asked in
    // vain.
    EXPECT_EQ(ui.script.calls().size(), 1u);

    // a scheme row naming a field this caller does not offer is skipped
    storeScheme(c, key, "旧", "|不存在|等于|x|且|金额|大于等于|7");
    auto other = dialog(WindowKey{QStringLiteral("批量套打"), QStringLiteral("客户")});
    EXPECT_EQ(other->PlanCombo->count(), 0); // schemes belong to the whole key
    auto e = dialog();
    // The two are 方案一, saved through the dialog, and 旧, stored directly by the test.
    EXPECT_EQ(e->PlanCombo->count(), 2);
    e->LoadFilterScheme("旧");
    EXPECT_TRUE(e->BtnDel->isEnabled());
    // The skipped row leaves no gap: the second stored row moves up to row 0, where its 且 has no
    // place.
    EXPECT_EQ(e->FieldBoxes[0]->currentText(), QStringLiteral("金额"));
    EXPECT_EQ(e->RelationBoxes[0]->currentText(), QStringLiteral("大于等于"));
    EXPECT_EQ(e->ValueBoxes[0]->currentText(), QStringLiteral("7"));
    EXPECT_TRUE(e->JoinBoxes[1]->isEnabled());
    e->LoadFilterScheme("方案一"); // replaces every row
    EXPECT_EQ(e->FieldBoxes[0]->currentText(), QStringLiteral("名称"));
    EXPECT_EQ(e->JoinBoxes[1]->currentText(), QStringLiteral("或"));
    EXPECT_EQ(e->ValueBoxes[1]->currentText(), QStringLiteral("5"));
    EXPECT_EQ(e->spec().displayText(), QStringLiteral("[名称] = 'a' OR [金额] > 5"));

    // DeleteFilterScheme() acts on the scheme chosen in the combo and asks first, so both the
    // choice and the answer are set beforehand.
    e->PlanCombo->setCurrentText("方案一");
    ui.script.clear();
    ui.script.answer(Answer::Yes);
    e->DeleteFilterScheme();
    EXPECT_EQ(ui.script.texts(), QStringList{QStringLiteral("确定删除方案\"方案一\"吗？")});
    EXPECT_EQ(schemeNames(c, key), QStringList{"旧"});
    // With the scheme gone, nothing is selected in the combo and the condition rows are closed
    // again.
    EXPECT_EQ(e->PlanCombo->currentIndex(), -1);
    EXPECT_FALSE(e->ValueBoxes[0]->isEnabled());
}

// Values are listed once, sorted and without Null: b, a, Null, b gives a and b.
TEST_F(FilterFixture, ValueListComesFromTheCallersTable)
{
    makeTable(QStringLiteral("客户"), {"名称"}, {{"b"}, {"a"}, {QVariant()}, {"b"}});
    auto d = dialog();
    fill(*d, 0, {}, "名称", "等于", "x");
    d->FillValueList(0);
    EXPECT_EQ(d->ValueBoxes[0]->count(), 2);
    EXPECT_EQ(d->ValueBoxes[0]->itemText(0), QStringLiteral("a"));
    // Filling an empty QComboBox makes its first item current, so the text already typed has to be
    // kept across the fill.
    EXPECT_EQ(d->ValueBoxes[0]->currentText(), QStringLiteral("x"));
    // A table that does not exist gives an empty list, not an error.
    auto missing = dialog(WindowKey{QStringLiteral("资料表"), QStringLiteral("没有")});
    fill(*missing, 0, {}, "名称", "等于", "x");
    missing->FillValueList(0);
    EXPECT_EQ(missing->ValueBoxes[0]->count(), 0);
}

// ---- column properties -------------------------------------------------------------

QStringList names(const ColumnPropsList &l)
{
    QStringList out;
    for (const auto &r : l.rows)
        out << r.name;
    return out;
}

// Opens the column properties for a work mode. The mode decides which table the rows come from and
// go back to, so the tests below go through the modes one by one.
struct PropsFixture : DialogFixture {
    std::unique_ptr<FrmColumnProps> dialog(const core::WorkMode &work)
    {
        auto d = std::make_unique<FrmColumnProps>(open(), work);
        d->setWindowTitle(work.caption());
        d->run();
        return d;
    }
    void makeManagementRows()
    {
        c.exec("CREATE TABLE IF NOT EXISTS 票据管理属性 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 控件名称 TEXT, 显示 YESNO, 列宽 DOUBLE, 排序 INTEGER)");
        c.exec("DELETE FROM 票据管理属性"); // the supplied set's seed rows give way to the test's own
        int i = 0;
        // The five rows are numbered 0 to 4, and the third, 报销, is not shown. A braced list is
        // evaluated from left to right, so i != 2 is tested before i++ changes i.
        for (const char *n : {"票据号码", "出票", "报销", "核销", "作废"})
            c.exec("INSERT INTO 票据管理属性 (控件名称, 显示, 列宽, 排序) VALUES (?, ?, 60, ?)", {QString::fromUtf8(n), i != 2, i++});
    }
    QStringList fieldOrder()
    {
        return column("SELECT 控件名称 || ':' || 排序 FROM 模板明细表 WHERE 票据模板名称='现金支票' AND 控件名称 IN "
                      "('出票日期','收款人','金额','标签0') ORDER BY 模板明细ID");
    }
};

TEST_F(PropsFixture, DataTableRowsMoveAndSaveEveryColumn)
{
    makeTable(QStringLiteral("客户"), {"甲", "乙", "丙"});
    // Gives one column a width of its own. The grid shows it as 1,234 and the save has to turn
    // that text back into a number.
    c.exec("UPDATE 资料总表 SET 列宽=1234 WHERE 列名='乙'");
    auto d = dialog({QStringLiteral("资料表"), QStringLiteral("客户")});
    EXPECT_EQ(d->key().mode, ColumnPropsMode::DataTable);
    EXPECT_EQ(names(d->rows()), (QStringList{"甲", "乙", "丙"}));
    for (int col = 0; col < 6; ++col)
        EXPECT_FALSE(d->VSFlexGrid1->isColumnHidden(col));
    EXPECT_EQ(d->VSFlexGrid1->item(1, 5)->text(), QStringLiteral("1,234"));
    EXPECT_EQ(d->VSFlexGrid1->item(2, 0)->text(), QStringLiteral("3"));
    // The number column has a shade of its own, different from the cells beside it.
    EXPECT_EQ(d->VSFlexGrid1->item(2, 0)->background().color(), QColor(228, 236, 247));
    EXPECT_EQ(d->VSFlexGrid1->item(2, 1)->background().color(), QColor(245, 245, 220));
    EXPECT_FALSE(d->BtnUp->isEnabled()); // row 1 is current
    EXPECT_TRUE(d->BtnDown->isEnabled());

    // Column 2 of the grid is saved as 无重复. The tick goes to 甲 here and has to move along with it
    // below.
    d->VSFlexGrid1->item(0, 2)->setCheckState(Qt::Checked); // editing is no change
    EXPECT_FALSE(d->changed());
    d->moveDown();
    EXPECT_TRUE(d->changed());
    EXPECT_EQ(names(d->rows()), (QStringList{"乙", "甲", "丙"}));
    EXPECT_EQ(d->VSFlexGrid1->currentRow(), 1);
    // The numbers belong to the positions and not to the columns, so the first row still reads 1
    // after the swap.
    EXPECT_EQ(d->VSFlexGrid1->item(0, 0)->text(), QStringLiteral("1"));
    d->ok();
    EXPECT_EQ(d->DialogResult, -1);
    EXPECT_TRUE(d->isClosed());
    // 甲 is now second and keeps its tick (甲:2:1). The width shown as 1,234 comes back as 1234.0,
    // and the two columns without a width of their own have 100.0.
    EXPECT_EQ(column("SELECT 列名 || ':' || 排序 || ':' || 无重复 || ':' || 列宽 FROM 资料总表 WHERE 表名='客户' AND 列名<>'ID' ORDER BY 排序"),
              (QStringList{"乙:1:0:1234.0", "甲:2:1:100.0", "丙:3:0:100.0"}));
}

// Register modes list the template's fields that have a register column. 票据查询 numbers them from 1;
// 票据管理 puts five management rows first, so its fields start at 6.
TEST_F(PropsFixture, RegisterModesListFieldsWithAColumnAndNumberFromOneOrSix)
{
    auto d = dialog({QStringLiteral("票据查询"), QStringLiteral("现金支票")});
    EXPECT_EQ(d->key().mode, ColumnPropsMode::Register);
    const QStringList listed = names(d->rows());
    EXPECT_TRUE(listed.contains("收款人"));
    EXPECT_FALSE(listed.contains("标签0")); // no register column
    EXPECT_FALSE(listed.contains("直线0"));
    EXPECT_TRUE(d->VSFlexGrid1->isColumnHidden(2) && d->VSFlexGrid1->isColumnHidden(3));
    EXPECT_FALSE(d->VSFlexGrid1->isColumnHidden(4));
    // 标签0 is not listed, so its order is noted before the save and must be the same afterwards.
    const QString before = column("SELECT 排序 FROM 模板明细表 WHERE 控件名称='标签0' AND 票据模板名称='现金支票'").join("");
    d->ok();
    EXPECT_EQ(column("SELECT 排序 FROM 模板明细表 WHERE 票据模板名称='现金支票' AND 控件名称=?", {listed.front()}),
              QStringList{"1"});
    EXPECT_EQ(column("SELECT 排序 FROM 模板明细表 WHERE 控件名称='标签0' AND 票据模板名称='现金支票'").join(""), before);

    makeManagementRows();
    auto m = dialog({QStringLiteral("票据管理"), QStringLiteral("现金支票")});
    const ColumnPropsList rows = m->rows();
    ASSERT_EQ(rows.managementRows, 5);
    EXPECT_EQ(names(rows).mid(0, 5), (QStringList{"票据号码", "出票", "报销", "核销", "作废"}));
    EXPECT_FALSE(rows.rows[2].shown); // listed although not shown
    EXPECT_EQ(names(rows).mid(5), listed);
    EXPECT_EQ(m->VSFlexGrid1->item(4, 1)->background().color(), QColor(241, 245, 240));
    // Rows 0 and 4 are the ends of the management block and row 5 is the first field. Management
    // rows do not move, and row 5 can go down but not up, so the two blocks cannot mix.
    for (int row : {0, 4, 5}) {
        m->VSFlexGrid1->setCurrentCell(row, 4);
        EXPECT_FALSE(m->BtnUp->isEnabled()) << row;
        EXPECT_EQ(m->BtnDown->isEnabled(), row == 5) << row;
    }
    // Row 6 is the second listed field. Moving it up swaps it with the first, so they are saved as
    // 6 and 7 respectively.
    m->VSFlexGrid1->setCurrentCell(6, 4);
    m->moveUp();
    // Row 2 is 报销, stored as not shown. The tick turns its last part into 1, while the order of
    // the management rows stays 0 to 4.
    m->VSFlexGrid1->item(2, 4)->setCheckState(Qt::Checked);
    m->ok();
    EXPECT_EQ(column("SELECT 控件名称 || ':' || 排序 || ':' || 显示 FROM 票据管理属性 ORDER BY ID"),
              (QStringList{"票据号码:0:1", "出票:1:1", "报销:2:1", "核销:3:1", "作废:4:1"}));
    EXPECT_EQ(column("SELECT 排序 FROM 模板明细表 WHERE 票据模板名称='现金支票' AND 控件名称=?", {listed.at(1)}),
              QStringList{"6"});
    EXPECT_EQ(column("SELECT 排序 FROM 模板明细表 WHERE 票据模板名称='现金支票' AND 控件名称=?", {listed.at(0)}),
              QStringList{"7"});
}

// A cashier view keeps its columns in 列属性, one set for each 所属窗体. Saving one journal must not
// renumber the other, which is why the orders of 银行日记账 are noted first.
TEST_F(PropsFixture, CashierViewAndOtherModes)
{
    const QStringList before = column("SELECT 列名 FROM 列属性 WHERE 所属窗体='现金日记账' ORDER BY 排序");
    const QStringList others = column("SELECT 排序 FROM 列属性 WHERE 所属窗体='银行日记账' ORDER BY ID");
    auto d = dialog({QStringLiteral("现金日记账"), {}});
    EXPECT_EQ(d->key().mode, ColumnPropsMode::Cashier);
    EXPECT_EQ(names(d->rows()), before);
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(d->VSFlexGrid1->isColumnHidden(col), col >= 2 && col <= 4);
    d->setMoveButtonsVisible(false);
    EXPECT_TRUE(d->BtnUp->isHidden() && d->BtnDown->isHidden());
    d->VSFlexGrid1->item(1, 5)->setText("150");
    d->ok();
    EXPECT_EQ(column("SELECT 排序 FROM 列属性 WHERE 所属窗体='现金日记账' ORDER BY 排序").first(), QStringLiteral("1"));
    EXPECT_EQ(column("SELECT 列宽 FROM 列属性 WHERE 所属窗体='现金日记账' AND 列名=?", {before.at(1)}), QStringList{"150"});
    EXPECT_EQ(column("SELECT 排序 FROM 列属性 WHERE 所属窗体='银行日记账' ORDER BY ID"), others);

    // An unknown mode is no error: the grid stays empty, and OK closes with -1 as usual.
    auto other = dialog({QStringLiteral("其他"), QStringLiteral("无")});
    EXPECT_EQ(other->VSFlexGrid1->rowCount(), 0);
    other->ok();
    EXPECT_EQ(other->DialogResult, -1);
}

// A width that is not a number holds the cursor in its cell. A save that fails halfway must leave
// both tables as they were.
TEST_F(PropsFixture, WidthCheckAndAFailedSaveWritesNothing)
{
    makeManagementRows();
    auto d = dialog({QStringLiteral("票据管理"), QStringLiteral("现金支票")});
    d->VSFlexGrid1->setCurrentCell(0, 5);
    d->VSFlexGrid1->item(0, 5)->setText("abc");
    // moveCursor() reports false and stays on row 0 until the text is a number; with 90 it goes
    // through.
    EXPECT_FALSE(d->moveCursor(1, 5));
    EXPECT_EQ(ui.script.texts(), QStringList{kMsgWidthNumber});
    EXPECT_EQ(d->VSFlexGrid1->currentRow(), 0);
    d->VSFlexGrid1->item(0, 5)->setText("90");
    EXPECT_TRUE(d->moveCursor(1, 5));

    // The trigger makes updates of the template's fields fail while 票据管理属性 can still be written,
    // so the save breaks between its two tables.
    c.exec("CREATE TRIGGER refuse BEFORE UPDATE ON 模板明细表 BEGIN SELECT RAISE(ABORT, '模板明细表只读'); END");
    // Row 7 lies in the field block, below the five management rows, so it can be moved and the
    // dialog counts as changed.
    d->VSFlexGrid1->setCurrentCell(7, 4);
    d->moveUp();
    ui.script.clear();
    // OK is for the message with the database error, No for the save question that follows it.
    ui.script.answer(Answer::OK).answer(Answer::No);
    d->ok();
    ASSERT_GE(ui.script.calls().size(), 2u);
    EXPECT_TRUE(ui.script.calls().at(0).text.contains("模板明细表只读"));
    EXPECT_EQ(ui.script.calls().at(0).icon, ui::Icon::None);
    EXPECT_EQ(ui.script.calls().at(1).text, kAskSaveData); // the moved rows ask again
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(d->DialogResult, 0);
    // The width had been set to 90 in the grid. The 60 still stored shows that the management rows
    // were not kept without the fields.
    EXPECT_EQ(column("SELECT 列宽 FROM 票据管理属性 WHERE 控件名称='票据号码'"), QStringList{"60"});
}

// ---- find and replace --------------------------------------------------------------

TEST(FindMatcher, ExactOrContainsCaseCountsEveryOccurrence)
{
    struct Case {
        const char *find;
        bool exact;
        const char *text;
        bool match;
        const char *replaced; // with "X"
    };
    // Without exact, the text is searched for occurrences and both are replaced: xabyab becomes
    // xXyX. With exact, the whole text has to be equal. An empty find text matches nothing by
    // containing, but exactly matches an empty text.
    for (const Case &k : {Case{"ab", false, "xabyab", true, "xXyX"}, Case{"ab", false, "xAB", false, "xAB"},
                          Case{"ab", true, "ab", true, "X"}, Case{"ab", true, "abc", false, "X"},
                          Case{"", false, "abc", false, "abc"}, Case{"", true, "", true, "X"}}) {
        const FindRequest r{QString::fromUtf8(k.find), k.exact, QStringLiteral("X"), false, {}};
        EXPECT_EQ(r.matches(QString::fromUtf8(k.text)), k.match) << k.find << k.text;
        // The replaced text is compared for matching cases only, so that member is not read for
        // the others.
        if (k.match)
            EXPECT_EQ(r.replaced(QString::fromUtf8(k.text)), QString::fromUtf8(k.replaced));
    }
}

TEST(ReplaceDialog, PresentationsAndTheEmptyFindGuard)
{
    FrmReplaceDialog d;
    d.present(FrmReplaceDialog::Presentation::Find);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("查找"));
    EXPECT_EQ(d.BtnAllReplace->text(), QStringLiteral("查找"));
    // Find is the lower form: with the replace row hidden, the check box sits at 45 and not at 82
    // as in the replace form.
    EXPECT_EQ(d.CheckBox1->geometry(), QRect(88, 45, 81, 17));
    EXPECT_EQ(d.BtnAllReplace->geometry(), QRect(392, 80, 79, 24));
    for (QWidget *w : {static_cast<QWidget *>(d.ComboBox1), static_cast<QWidget *>(d.CheckBox2),
                       static_cast<QWidget *>(d.LblReplace), static_cast<QWidget *>(d.ReplaceText)})
        EXPECT_TRUE(w->isHidden());
    // The replace box is hidden in this form, but its text still goes into the request, as the
    // comparison below shows.
    d.ReplaceText->setText("r");
    d.accept(); // empty find text: nothing happens
    EXPECT_EQ(d.DialogResult, 0);
    d.FindText->setText("ab");
    d.CheckBox1->setChecked(true);
    d.accept();
    EXPECT_EQ(d.DialogResult, -1);
    EXPECT_EQ(d.request(), (FindRequest{"ab", true, "r", false, ""}));

    FrmReplaceDialog r;
    r.present(FrmReplaceDialog::Presentation::Replace, {"名称", "代码"});
    EXPECT_EQ(r.windowTitle(), QStringLiteral("替换"));
    EXPECT_EQ(r.BtnAllReplace->text(), QStringLiteral("全部替换"));
    EXPECT_EQ(r.CheckBox1->geometry(), QRect(88, 82, 81, 17));
    EXPECT_FALSE(r.ComboBox1->isHidden() || r.ReplaceText->isHidden());
    EXPECT_EQ(r.ComboBox1->count(), 2);
    // The column list opens with CheckBox2, which at the same time closes the find text: the
    // dialog works on either a text or a whole column.
    EXPECT_FALSE(r.ComboBox1->isEnabled());
    r.CheckBox2->setChecked(true);
    EXPECT_FALSE(r.FindText->isEnabled());
    EXPECT_TRUE(r.ComboBox1->isEnabled());
    r.ComboBox1->setCurrentIndex(1);
    r.accept(); // an empty find text is accepted for a whole column
    EXPECT_EQ(r.DialogResult, -1);
    EXPECT_EQ(r.ColReplace, -1);
    EXPECT_EQ(r.ColStr, QStringLiteral("代码"));
    r.CheckBox2->setChecked(false);
    EXPECT_TRUE(r.FindText->isEnabled());
}

// ---- the data-table window through the registry ------------------------------------

struct RegistryFixture : DialogFixture {
    core::Session session;
    // Set before a runCommand() that opens a dialog; it holds the user's moves and has to finish
    // with the dialog's OK.
    std::function<void(QDialog &)> drive;
    RegistryFixture()
    {
        session.setConStr(db::buildConStr(path));
        session.setUser(QStringLiteral("系统管理员"));
        registerGridDialogs(session);
        // Takes over from the base fixture's empty runner. The command does not go on until this
        // returns, so by then the dialog has its result.
        core::setModalRunner([this](QDialog &d) {
            if (drive)
                drive(d);
        });
    }
    // Reads the rows as the user sees them: the proxy gives the filtered and sorted order, and
    // recordAt() turns a visible row into a record of the model.
    QStringList shown(DataTablesWindow &w, int col)
    {
        QStringList out;
        for (int v = 0; v < w.proxy()->rowCount(); ++v)
            out << w.model()->text(w.proxy()->recordAt(v), col);
        return out;
    }
};

// One window goes through five commands in turn, and each step builds on the state left by the one
// before.
TEST_F(RegistryFixture, DataTableCommandsOpenTheDialogs)
{
    makeTable(QStringLiteral("甲"), {"名称", "代码"}, {{"b", "2"}, {"a", "2"}, {"c", "1"}, {"B", "3"}});
    DataTablesWindow w(session);
    w.load();
    const int name = w.recordSet().columnIndex("名称"), code = w.recordSet().columnIndex("代码");

    drive = [](QDialog &d) {
        // The cast to a reference throws if the command opened another kind of dialog, so the
        // wrong one cannot pass unnoticed.
        auto &s = dynamic_cast<FrmSortDialog &>(d);
        EXPECT_EQ(s.windowTitle(), QStringLiteral("资料表 - 甲"));
        for (const char *n : {"代码", "名称"}) {
            selectCandidate(s, QString::fromUtf8(n));
            s.addSelected();
        }
        s.setDirection(1, false);
        s.ok();
    };
    w.runCommand(114);
    // 代码 ascending puts c (1) first and B (3) last. b and a share 2, and 名称 descending puts b
    // before a.
    EXPECT_EQ(shown(w, name), (QStringList{"c", "b", "a", "B"}));

    drive = [](QDialog &d) {
        auto &f = dynamic_cast<FrmFilterDialog &>(d);
        FilterFixture::fill(f, 0, {}, "名称", "等于", "b");
        FilterFixture::fill(f, 1, "或", "代码", "大于", "2");
        f.ok();
    };
    w.runCommand(115);
    // b matches by name and B by its 代码 of 3. a and c match neither, and the order from the sort
    // is kept.
    EXPECT_EQ(shown(w, name), (QStringList{"b", "B"}));
    // 代码 is a text column here, so the 2 is quoted and compared as text.
    EXPECT_EQ(w.filterWhere(), QStringLiteral(" WHERE [名称] = 'b' OR [代码] > '2'"));
    EXPECT_EQ(session.loadCaption(), QStringLiteral("资料表 - 甲"));

    drive = [](QDialog &d) {
        auto &p = dynamic_cast<FrmColumnProps &>(d);
        // Row 1 is 代码 and column 4 its shown tick, so OK hides that column in the window.
        p.VSFlexGrid1->item(1, 4)->setCheckState(Qt::Unchecked);
        p.ok();
    };
    w.runCommand(126);
    EXPECT_TRUE(w.view()->isColumnHidden(code));

    drive = [](QDialog &d) {
        auto &r = dynamic_cast<FrmReplaceDialog &>(d);
        EXPECT_EQ(r.windowTitle(), QStringLiteral("查找"));
        r.FindText->setText("b");
        r.accept();
    };
    w.runCommand(103);
    // isRed() takes the record and not the visible row: record 0 is b and record 3 is B.
    EXPECT_TRUE(w.model()->isRed(0, name));
    EXPECT_FALSE(w.model()->isRed(3, name)); // case counts

    drive = [](QDialog &d) {
        auto &r = dynamic_cast<FrmReplaceDialog &>(d);
        EXPECT_EQ(r.windowTitle(), QStringLiteral("替换"));
        ASSERT_EQ(r.ComboBox1->count(), 1); // the visible columns only
        EXPECT_EQ(r.ComboBox1->itemText(0), QStringLiteral("名称"));
        // This picks the whole column, so no find text is needed. Both rows that pass the filter
        // are overwritten, whatever they held.
        r.CheckBox2->setChecked(true);
        r.ReplaceText->setText("全");
        r.accept();
    };
    w.runCommand(124);
    EXPECT_TRUE(ui.script.texts().isEmpty());
    // Both rows stay in view although 全 no longer equals b: the filter is not applied again after
    // the replacement.
    EXPECT_EQ(shown(w, name), (QStringList{"全", "全"}));
    EXPECT_FALSE(w.model()->isRed(0, code));
}

// A table whose name holds " - ": the dialogs take the window key from the
// request, whole, and keep the order, the schemes and the value lists under it.
TEST_F(RegistryFixture, TableNamedWithAHyphenKeepsItsWholeName)
{
    const QString table = QStringLiteral("客户 - 甲");
    makeTable(table, {"名称"}, {{"b"}, {"a"}});
    DataTablesWindow w(session);
    w.load();
    // The steps below act on the table the window has opened, so the test stops here if it is
    // another one.
    ASSERT_EQ(w.currentTable(), table);

    drive = [&](QDialog &d) {
        auto &s = dynamic_cast<FrmSortDialog &>(d);
        EXPECT_EQ(s.windowTitle(), QStringLiteral("资料表 - 客户 - 甲"));
        // Splitting the caption at its last hyphen would give 甲 and at its first 客户 - 甲; the key
        // must hold the latter.
        EXPECT_EQ(s.key(), (WindowKey{kDataTableKind, table}));
        selectCandidate(s, QStringLiteral("名称"));
        s.addSelected();
        s.ok();
    };
    w.runCommand(114);
    // The order is stored under the bare table name, while the scheme below is stored under the
    // whole caption, kind included.
    EXPECT_EQ(column("SELECT 表名 FROM 资料排序"), QStringList{table});

    drive = [&](QDialog &d) {
        auto &f = dynamic_cast<FrmFilterDialog &>(d);
        FilterFixture::fill(f, 0, {}, "名称", "等于", "b");
        f.FillValueList(0);
        EXPECT_EQ(f.ValueBoxes[0]->count(), 2); // a, b of the table
        ui.script.answerText(QStringLiteral("方案一"));
        f.SaveFilterScheme();
        f.ok();
    };
    w.runCommand(115);
    EXPECT_EQ(column("SELECT 所属窗体 FROM 过滤方案 WHERE 方案名称='方案一'"), QStringList{"资料表 - 客户 - 甲"});
}

} // namespace

// ---- texts whole ----------------------------------------------------------------

// Laid out at the font in use: no caption, title or row of these dialogs is
// cut or pushed out of sight.
TEST_F(FilterFixture, DialogTextsAndRowsShowWholeAtTheFontInUse)
{
    FrmReplaceDialog replace;
    replace.present(FrmReplaceDialog::Presentation::Replace, {"名称"});
    // The list type is spelled out because check boxes and labels have different pointer types,
    // from which no common one is deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{replace.CheckBox1, replace.CheckBox2, replace.FindLabel,
                                                       replace.LblReplace})
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->metaObject()->className();
    EXPECT_LE(replace.CheckBox2->geometry().right(), replace.ComboBox1->x());
    EXPECT_GE(replace.CheckBox2->x(), replace.CheckBox1->geometry().right());

    makeTable(QStringLiteral("客户"), {"名称"});
    // Built without run(), so the titles and widths are checked as the constructor leaves them.
    auto props = std::make_unique<FrmColumnProps>(open(), core::WorkMode{QStringLiteral("资料表"), QStringLiteral("客户")});
    QHeaderView *h = props->VSFlexGrid1->horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        // A hidden section reports a size of 0 and would fail the comparison with its title.
        if (h->isSectionHidden(c))
            continue;
        const QString title = props->VSFlexGrid1->horizontalHeaderItem(c)->text();
        // Strictly greater, since a section as wide as the bare text would leave no room for the
        // margins around it.
        EXPECT_GT(h->sectionSize(c), QFontMetrics(h->font()).horizontalAdvance(title)) << title.toStdString();
    }

    auto filter = dialog();
    filter->show();
    // The layout settles while the events run, so sizes read before this would not be the final
    // ones.
    QApplication::processEvents();
    EXPECT_EQ(filter->rowCount(), 6);
    // The viewport is at least as high as the rows want to be, so they can be seen without
    // scrolling.
    EXPECT_GE(filter->rowScroller->viewport()->height(), filter->rowScroller->widget()->sizeHint().height()); // the sixth row too

    // A data-table window without tables keeps its bars at their height.
    core::Session session;
    session.setConStr(db::buildConStr(path));
    // With the catalogue empty, the window finds no table to open and has just its bars to lay
    // out.
    c.exec(QStringLiteral("DELETE FROM 资料总表"));
    DataTablesWindow empty(session);
    empty.load();
    empty.resize(900, 600);
    empty.show();
    QApplication::processEvents();
    auto *bar = empty.findChild<QToolBar *>();
    ASSERT_TRUE(bar);
    // A bar stretched into the empty space would be far higher than its hint; 4 pixels are allowed
    // for the style.
    EXPECT_LE(bar->height(), bar->sizeHint().height() + 4);
}
