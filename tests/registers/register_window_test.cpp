/*
 * Drives register windows against a scratch database and a scripted user: opening in several
 * modes, sorting, filtering, editing, saving, closing and reacting to changes made elsewhere. A
 * test sets the work mode on the session, builds and loads the form, acts through its proxy, view
 * or public methods, then compares the grid with what SQL finds in the tables. Answers are queued
 * in responder.script ahead of the call that asks. Rows are addressed by proxy position, and
 * recordAt() leads from there to the record set. Rereads caused by session notices are queued, so
 * tests run the event loop before looking.
 */
#include "core/bill_accounts.h"
#include "fillin/fillin_window.h"
#include "platform/grid/frozen_columns.h"
#include "register_fixture.h"
#include "registers/cell_delegates.h"
#include "registers/register_window.h"

#include "core/windows.h"
#include "platform/recordset.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTest>

namespace tw::test::registers {

using namespace tw::registers;

// Gives the tests one template with five bills in two tables, plus helpers that open a form, read
// a column and pick rows. Expected results below depend on these exact values and on the insert
// order, so a change here moves them in many tests.
class RegisterWindowTest : public RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        // The template has one frozen column and a formula whose target is 金额. Its two tables are
        // used straight afterwards without being created here, so the template has to be saved
        // before the rows go in.
        makeTemplate(QStringLiteral("发票"),
                     {field(FieldType::TextBox, QStringLiteral("客户")),
                      field(FieldType::TextBox, QStringLiteral("单价"), {{1, "11"}, {2, "0.00"}}),
                      field(FieldType::TextBox, QStringLiteral("数量"), {{1, "11"}}),
                      field(FieldType::TextBox, QStringLiteral("金额"), {{1, "11"}, {2, "0.00"}}),
                      field(FieldType::Image, QStringLiteral("图"), {{5, "1"}, {6, "1"}})},
                     1, 20, QStringLiteral("[金额]=[单价]*[数量]"));
        // The names are in no sorted order, so a test can tell insert order from a sort. 甲 and 乙
        // also occur together in 甲乙, which makes a Contains filter on either one match two rows.
        const char *names[] = {"丙", "甲", "乙", "甲乙", "丁"};
        // Price rises while quantity falls: row 0 has 1 and 10, row 3 has 4 and 7. Sorting by
        // quantity therefore reverses the insert order. 金额 is left out and stays Null until the
        // formula runs. Both tables get the same rows, so a test on one mode can change its table
        // and leave the other's alone.
        for (int i = 0; i < 5; ++i)
            for (const QString &t : {QStringLiteral("票据查询_发票"), QStringLiteral("批量套打_发票")})
                insertRow(t, {{QStringLiteral("客户"), QString::fromUtf8(names[i])},
                              {QStringLiteral("单价"), i + 1},
                              {QStringLiteral("数量"), 10 - i}});
    }

    // Opens a form the way the program does, with the mode taken from the session and not passed
    // to the constructor. The caller owns the form, so it is destroyed at the end of the test or
    // loop pass whether or not it was closed.
    std::unique_ptr<RegisterForm> open(const core::WorkMode &work, const QString &mySum = {}, const QString &myGroup = {})
    {
        // The mode has to be on the session before the form is built and loaded, and MySum and
        // MyGroup have to be set before load(), because load() binds the rows from them.
        session.setLoadMode(work);
        auto w = std::make_unique<RegisterForm>(session);
        w->MySum = mySum;
        w->MyGroup = myGroup;
        w->load();
        return w;
    }

    // The column of the first view row, as shown.
    static QStringList shown(RegisterForm &w, const QString &column)
    {
        QStringList out;
        // The record set and the proxy number their columns alike, so one index serves both. Rows
        // differ: the loop walks proxy rows, which leaves out filtered records and follows the
        // sort.
        const int col = w.recordSet().columnIndex(column);
        for (int r = 0; r < w.proxy()->rowCount(); ++r)
            out << w.proxy()->index(r, col).data().toString();
        return out;
    }

    static void selectRows(RegisterForm &w, std::initializer_list<int> rows)
    {
        // Earlier picks would otherwise stay in the selection. Each row is then added with a
        // select() call of its own, in the order given, since pick order is what
        // selectionBlockRows() reports.
        w.view()->clearSelection();
        for (int r : rows)
            w.view()->selectionModel()->select(w.proxy()->index(r, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// Follows one query window through sort, a raw SQL filter, a filter from the dialog and a new
// binding. After each filter the same condition is also run as SQL, so the proxy and the statement
// text cannot drift apart unnoticed.
TEST_F(RegisterWindowTest, TableModesLoadEveryRowAndTheProxyAppliesSortAndFilter)
{
    auto w = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    EXPECT_EQ(w->mode(), RegisterMode::Query);
    EXPECT_EQ(shown(*w, QStringLiteral("客户")),
              (QStringList{QStringLiteral("丙"), QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("甲乙"), QStringLiteral("丁")}));
    EXPECT_EQ(w->columnNames().mid(0, 3), (QStringList{QStringLiteral("ID"), QStringLiteral("客户"), QStringLiteral("单价")}));
    // ID is loaded as column 0 but hidden. It still counts as frozen, so the template's single
    // frozen column gives a count of 2.
    EXPECT_TRUE(w->view()->isColumnHidden(0));
    EXPECT_EQ(w->frozen()->count(), 2);
    // a header click toggles its bold type; two leave it as it was
    emit w->view()->horizontalHeader()->sectionClicked(1);
    EXPECT_TRUE(w->model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    emit w->view()->horizontalHeader()->sectionClicked(1);
    EXPECT_FALSE(w->model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    // The sort key goes into the database after the form has loaded, so it has no effect until
    // AddTable() binds again.
    addSortKey(QStringLiteral("发票"), QStringLiteral("数量"), QStringLiteral("ASC"));
    // The filter text holds placeholders and the values travel separately in FilterParams, in the
    // same order. Here three marks take three values.
    w->FilterStr = QStringLiteral(" WHERE \"客户\" LIKE ? AND \"单价\" BETWEEN ? AND ?");
    w->FilterParams = {QStringLiteral("%甲%"), 1, 4};
    // The form must keep the template it was loaded with. If AddTable() read the session again, it
    // would look for 别的 and the checks below would fail.
    session.setLoadMode({QStringLiteral("批量套打"), QStringLiteral("别的")}); // other windows change the mode text
    w->AddTable();
    EXPECT_EQ(w->templateName(), QStringLiteral("发票"));
    // 甲 (price 2, quantity 9) and 甲乙 (price 4, quantity 7) pass the filter. Ascending quantity
    // puts 甲乙 first, although it was inserted later.
    EXPECT_EQ(shown(*w, QStringLiteral("客户")), (QStringList{QStringLiteral("甲乙"), QStringLiteral("甲")}));
    EXPECT_EQ(w->recordSet().rowCount(), 5); // the rows stay loaded, the proxy hides them
    // the same rows in SQL, for statements that need them
    const SqlText sql = w->query().ordered();
    EXPECT_EQ(conn->query(sql.text, sql.params).size(), 2);

    // a filter of the filter dialog: its predicate on the rows held, its SQL in FilterStr
    datatables::FilterSpec spec;
    // Contains 乙 matches 乙 (price 3) and 甲乙 (price 4); the limit of 3 on the price then leaves 乙
    // alone. This replaces the earlier filter and is not added to it, since 乙 has no 甲 in its
    // name.
    spec.rows = {{false, QStringLiteral("客户"), datatables::Relation::Contains, datatables::FieldKind::Text, QStringLiteral("乙")},
                 {false, QStringLiteral("单价"), datatables::Relation::LessEqual, datatables::FieldKind::Number, QStringLiteral("3")}};
    w->applyFilter(spec);
    EXPECT_EQ(shown(*w, QStringLiteral("客户")), QStringList{QStringLiteral("乙")});
    EXPECT_TRUE(w->FilterStr.startsWith(QStringLiteral(" WHERE ")));
    // Two conditions give two bound values. The three of the earlier filter must be gone, or the
    // statement would have more values than marks.
    EXPECT_EQ(w->FilterParams.size(), 2);
    const SqlText same = w->query().ordered();
    EXPECT_EQ(conn->query(same.text, same.params).size(), 1);
    w->AddTable(); // a new binding keeps the filter
    EXPECT_EQ(shown(*w, QStringLiteral("客户")), QStringList{QStringLiteral("乙")});
}

// Reads the form through core::RegisterRowSource, the interface batch printing uses. Row numbers
// there are positions in the filtered view, not record numbers.
TEST_F(RegisterWindowTest, TheBatchPrintReadsTheRowsAsShown)
{
    auto w = open({QStringLiteral("批量套打"), QStringLiteral("发票")});
    w->applyFilter(QStringLiteral(" WHERE \"客户\" LIKE ?"), {QStringLiteral("%甲%")});
    core::RegisterRowSource &rows = *w;
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.registerTable(), QStringLiteral("批量套打_发票"));
    EXPECT_EQ(rows.columnNames().mid(0, 2), (QStringList{QStringLiteral("ID"), QStringLiteral("客户")}));
    // With the filter on, row 0 is 甲 and row 1 is 甲乙. The latter was the fourth bill inserted,
    // hence ID 4 on a row whose view position is 1.
    EXPECT_EQ(rows.value(1, QStringLiteral("客户")).toString(), QStringLiteral("甲乙"));
    EXPECT_EQ(rows.id(1).toInt(), 4);
    EXPECT_FALSE(rows.value(0, QStringLiteral("金额")).isValid()); // Null
    // A column that does not exist gives an invalid value, the same as a Null cell, so a caller
    // cannot tell the two apart from value() alone.
    EXPECT_FALSE(rows.value(0, QStringLiteral("没有")).isValid());
    selectRows(*w, {1, 0});
    EXPECT_EQ(rows.selectionBlockRows(), (std::vector<int>{1, 0})) << "rows picked one by one stay apart";
}

// Uses real mouse events, because the order and the number of selection ranges come from how the
// view handles modifier keys. Setting the selection model directly would bypass that handling.
TEST_F(RegisterWindowTest, SelectionBlocksComeInPickOrderAsTheMousePicksThem)
{
    auto w = open({QStringLiteral("批量套打"), QStringLiteral("发票")});
    w->resize(900, 500);
    w->show();
    core::RegisterRowSource &rows = *w;
    QWidget *viewport = w->view()->viewport();
    // Clicks land in column 2, the first one after the two frozen columns, so the cell lies in the
    // main view's own viewport. The window has to be shown and sized beforehand for visualRect()
    // to give a usable position.
    auto click = [&](int row, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const QRect cell = w->view()->visualRect(w->proxy()->index(row, 2));
        QTest::mouseClick(viewport, Qt::LeftButton, keys, cell.center());
    };
    // Each case lists its clicks and the first row of each block expected. A Shift click from 1 to
    // 3 selects three rows but reports just {1}, while Ctrl clicks on 2 and 3 report {2, 3}. A
    // case starts with a plain click, which drops the selection left by the case before.
    const struct {
        std::vector<std::pair<int, Qt::KeyboardModifiers>> clicks;
        std::vector<int> blocks;
    } cases[] = {
        {{{4, Qt::NoModifier}, {1, Qt::ControlModifier}}, {4, 1}},                        // pick order, not row order
        {{{2, Qt::NoModifier}, {3, Qt::ControlModifier}}, {2, 3}},                        // neighbours stay two blocks
        {{{3, Qt::NoModifier}, {0, Qt::ControlModifier}, {1, Qt::ControlModifier}}, {3, 0, 1}},
        {{{1, Qt::NoModifier}, {3, Qt::ShiftModifier}}, {1}},                             // one range, one block
        {{{4, Qt::NoModifier}, {0, Qt::ControlModifier}, {4, Qt::ControlModifier}}, {0}}, // a pick taken back
    };
    for (const auto &c : cases) {
        for (const auto &[row, keys] : c.clicks)
            click(row, keys);
        EXPECT_EQ(rows.selectionBlockRows(), c.blocks);
    }
}

// In result modes the rows come from the SQL in MySum instead of a register table. An empty
// statement is a valid state with no rows and no error; a failing one also shows no rows but
// leaves its reason in bindError().
TEST_F(RegisterWindowTest, ResultModesBindMySumAndShowAFailingQuerysReason)
{
    auto empty = open({QStringLiteral("单票汇总"), QStringLiteral("发票")});
    EXPECT_EQ(empty->proxy()->rowCount(), 0);
    EXPECT_TRUE(empty->bindError().isEmpty());

    // The statement names a column the table does not have, so the database refuses it. load()
    // still returns and the form stays usable.
    auto bad = open({QStringLiteral("单票汇总"), QStringLiteral("发票")}, QStringLiteral("SELECT 没有 FROM 票据查询_发票"));
    EXPECT_EQ(bad->proxy()->rowCount(), 0);
    EXPECT_FALSE(bad->bindError().isEmpty());

    auto sum = open({QStringLiteral("单票汇总"), QStringLiteral("发票")},
                    QStringLiteral("SELECT 客户, SUM(单价) AS 单价_合计 FROM 票据查询_发票 GROUP BY 客户"), QStringLiteral("客户"));
    // The five names are all different, so grouping by 客户 gives five rows. Results of a query
    // cannot be edited, as there is no single bill behind a cell.
    EXPECT_EQ(sum->proxy()->rowCount(), 5);
    EXPECT_FALSE(sum->model()->flags(sum->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(sum->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(245, 245, 220));

    // A linked query covers several templates, so the work mode carries no template name and the
    // rows name theirs in the first column. MyGroup holds the text True here, not a column name as
    // in the summary above.
    auto linked = open({QStringLiteral("多票联查"), {}}, QStringLiteral("SELECT '发票' AS 票据模板名称, 单价 FROM 票据查询_发票"),
                       QStringLiteral("True"));
    EXPECT_EQ(linked->view()->columnWidthTwips(0), 3000);
    EXPECT_EQ(linked->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(245, 245, 220));
}

// The formula's target is read-only, while the columns it reads stay editable. A change to one of
// them recalculates the target in the same row at once, before anything is saved.
TEST_F(RegisterWindowTest, EditingABatchRowRunsTheFormulaAndLocksItsTarget)
{
    auto w = open({QStringLiteral("批量套打"), QStringLiteral("发票")});
    const int amount = w->recordSet().columnIndex(QStringLiteral("金额"));
    const int price = w->recordSet().columnIndex(QStringLiteral("单价"));
    EXPECT_FALSE(w->model()->flags(w->model()->index(0, amount)) & Qt::ItemIsEditable);
    EXPECT_TRUE(w->model()->flags(w->model()->index(0, price)) & Qt::ItemIsEditable);
    EXPECT_EQ(w->FormulaStr, QStringLiteral("[金额]=[单价]*[数量]"));
    // Row 1 is 甲 with quantity 9. Its price goes from 2 to 3, so 金额 becomes 3 * 9 = 27. The text
    // "3" is passed as an editor would pass it, and the result is stored as a number.
    ASSERT_TRUE(w->proxy()->setData(w->proxy()->index(1, price), QStringLiteral("3")));
    // Record numbers and view rows agree only while there is no sort or filter, so the record is
    // looked up through the proxy.
    const int record = w->proxy()->recordAt(1);
    EXPECT_EQ(w->recordSet().value(record, amount), 27.0);
    EXPECT_TRUE(w->IsChanged);
    EXPECT_EQ(w->proxy()->index(1, amount).data().toString(), QStringLiteral("27"));
}

// Deletion and addition act on the loaded rows and merely mark the form as changed. The table
// follows when tryClose() is answered with Yes.
TEST_F(RegisterWindowTest, DeleteRemovesEveryRowOfEachBlockAndAddAppendsOne)
{
    auto w = open({QStringLiteral("批量套打"), QStringLiteral("发票")});
    // With nothing selected the call does nothing, and in particular does not mark the form as
    // changed, which would lead to a needless question on closing.
    w->DeleteRegisterRow();
    EXPECT_FALSE(w->IsChanged);
    // Rows 0, 1 and 3 are 丙, 甲 and 甲乙. Deleting one row shifts those below it, so removing them by
    // stale positions would hit the wrong bills; 乙 and 丁 must be what remains.
    selectRows(*w, {0, 1, 3});
    w->DeleteRegisterRow();
    EXPECT_EQ(shown(*w, QStringLiteral("客户")), (QStringList{QStringLiteral("乙"), QStringLiteral("丁")}));
    EXPECT_TRUE(w->IsChanged);
    w->AddRegisterRow();
    EXPECT_EQ(w->proxy()->rowCount(), 3);
    EXPECT_TRUE(shown(*w, QStringLiteral("客户")).last().isEmpty());
    ASSERT_TRUE(w->tryClose()); // Yes by default
    // Five rows less three deleted plus one added makes three. The added row is stored although no
    // cell of it was filled in.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM 批量套打_发票")).toInt(), 3);
}

// In a picture column, opening a row for edit asks for a file first. Row edit starts and the form
// counts as changed only once a file has been chosen.
TEST_F(RegisterWindowTest, APictureComesFromTheChosenFileAndPaintsWithoutATemporaryFile)
{
    auto w = open({QStringLiteral("批量套打"), QStringLiteral("发票")});
    const QString file = scratch_.path(QStringLiteral("印.png"));
    {
        // The inner block closes the file, which flushes it to disk before the form reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngBytes({8, 4}, Qt::blue));
    }
    const int pic = w->recordSet().columnIndex(QStringLiteral("图"));
    responder.script.cancel();
    w->OpenRowForEdit(2, pic);
    EXPECT_EQ(w->view()->mode(), grid::GridView::Mode::Selection); // cancelled: nothing changes
    EXPECT_FALSE(w->IsChanged);
    responder.script.answerText(file);
    w->OpenRowForEdit(2, pic);
    EXPECT_EQ(w->view()->mode(), grid::GridView::Mode::RowEdit);
    EXPECT_TRUE(w->IsChanged);
    // The cell keeps the bytes of the file unchanged, not a picture encoded again, so a byte
    // comparison works.
    EXPECT_EQ(w->recordSet().value(w->proxy()->recordAt(2), pic).toByteArray(), pngBytes({8, 4}, Qt::blue));
    auto *d = qobject_cast<PictureCellDelegate *>(w->view()->itemDelegateForColumn(pic));
    ASSERT_TRUE(d);
    // The delegate turns the stored bytes into a picture. A Null cell gives a null picture and not
    // an error, so rows without one can be painted as well.
    EXPECT_FALSE(d->picture(w->proxy()->index(2, pic)).isNull());
    EXPECT_TRUE(d->picture(w->proxy()->index(0, pic)).isNull());
    w->resize(800, 400);
    w->show();
    w->view()->viewport()->repaint();
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("Tmp"))));
}

// Every case deletes one row and then closes. Cancel keeps the window and its changes, No drops
// them, Yes writes them.
TEST_F(RegisterWindowTest, ClosingAsksOnlyWithChangesAndHonoursEachAnswer)
{
    struct Case {
        ui::Answer answer;
        bool closes;
        // The cases share one table, so their order matters: Yes comes last because it is the one
        // that removes a row, from 5 to 4. Placed earlier, it would lower the counts expected
        // after it.
        int stored; // rows in the batch table afterwards
    } cases[] = {{ui::Answer::Cancel, false, 5}, {ui::Answer::No, true, 5}, {ui::Answer::Yes, true, 4}};
    for (const Case &c : cases) {
        auto w = open({QStringLiteral("批量套打"), QStringLiteral("发票")});
        const size_t before = responder.script.calls().size();
        selectRows(*w, {0});
        w->DeleteRegisterRow();
        responder.script.answer(c.answer);
        EXPECT_EQ(w->tryClose(), c.closes);
        // Exactly one question per close. ASSERT is needed because the next line reads the last
        // call, which must exist.
        ASSERT_EQ(responder.script.calls().size(), before + 1);
        EXPECT_EQ(responder.script.calls().back().text, kAskSaveChanges);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM 批量套打_发票")).toInt(), c.stored);
        if (!c.closes)
            EXPECT_TRUE(w->IsChanged);
        else
            EXPECT_FALSE(w->IsChanged);
    }
    // With nothing changed, closing must not ask at all, so the number of calls stays the same.
    auto quiet = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    const size_t before = responder.script.calls().size();
    EXPECT_TRUE(quiet->tryClose());
    EXPECT_EQ(responder.script.calls().size(), before);
}

// Two register windows (two programs) edit the same bill: the second save
// of the same cell is a conflict, not a silent overwrite; its edit stays
// on screen. A cell only one of them changed goes through.
TEST_F(RegisterWindowTest, TwoWindowsSavingOneBillLoseNoEdit)
{
    auto first = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    auto second = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    const int customer = first->recordSet().columnIndex(QStringLiteral("客户"));
    const int count = first->recordSet().columnIndex(QStringLiteral("数量"));
    // Both forms loaded the row before either saved, so each holds the same original values. The
    // second form changes 客户 and 数量 and saves first.
    ASSERT_TRUE(second->proxy()->setData(second->proxy()->index(0, customer), QStringLiteral("第二个窗口")));
    ASSERT_TRUE(second->proxy()->setData(second->proxy()->index(0, count), QStringLiteral("99")));
    ASSERT_TRUE(second->writeBatch());
    // This edit starts from a 客户 that is no longer the stored one, so writeBatch() has to refuse
    // it and return false.
    ASSERT_TRUE(first->proxy()->setData(first->proxy()->index(0, customer), QStringLiteral("第一个窗口")));
    responder.script.clear();
    EXPECT_FALSE(first->writeBatch());
    EXPECT_EQ(responder.script.texts(), QStringList{db::kRowChangedMessage});
    EXPECT_TRUE(first->IsChanged);
    EXPECT_EQ(first->proxy()->index(0, customer).data().toString(), QStringLiteral("第一个窗口"));
    const QVariant id = first->recordSet().value(first->proxy()->recordAt(0), QStringLiteral("ID"));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT 客户 FROM 票据查询_发票 WHERE ID=?"), {id}).toString(),
              QStringLiteral("第二个窗口"));
    // The 99 saved by the other window must survive: the refused save may not put back the old 数量
    // that the first form still holds.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT 数量 FROM 票据查询_发票 WHERE ID=?"), {id}).toInt(), 99);
    // Drops the refused edit and its mark together, so the form goes away with nothing pending.
    first->recordSet().cancelBatch();
    first->IsChanged = false;
}

// Management mode puts its own columns between ID and the template's fields. On closing it
// announces the bill overview table, so that views of it can refresh.
TEST_F(RegisterWindowTest, ManagementModeShowsItsColumnsAndRefreshesTheOverviewOnClose)
{
    // The columns are added to the table by hand before the form loads. The bill number takes up
    // to 255 characters; the others hold a single mark.
    for (const QString &m : managementColumns())
        conn->addColumn(QStringLiteral("票据查询_发票"), db::ColumnDef{m, db::ColumnType::Text, m == QStringLiteral("票据号码") ? 255 : 1});
    auto w = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
    EXPECT_EQ(w->columnNames().mid(0, 7),
              (QStringList{QStringLiteral("ID"), QStringLiteral("票据号码"), QStringLiteral("出票"), QStringLiteral("报销"),
                           QStringLiteral("核销"), QStringLiteral("作废"), QStringLiteral("客户")}));
    // Seven frozen columns: the hidden ID, the five management columns and the one the template
    // freezes. Widths are in twips, 15 to the pixel, so 120 pixels are 1800.
    EXPECT_EQ(w->frozen()->count(), 7);
    EXPECT_EQ(w->view()->columnWidthTwips(1), 120 * 15);
    ASSERT_EQ(w->StatusColor.size(), 6u);
    QStringList changed;
    QObject::connect(&session, &core::Session::changed, [&changed](const QString &t) { changed << t; });
    EXPECT_TRUE(w->tryClose());
    EXPECT_EQ(changed, QStringList{core::bills::kTable});
}

// The grid works in twips and the template stores pixels, so values are divided by 15 on the way
// in: a width of 1800 is stored as 120.
TEST_F(RegisterWindowTest, WidthsAndRowHeightAreStoredWhereTheModeSays)
{
    auto w = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    const int customer = w->recordSet().columnIndex(QStringLiteral("客户"));
    w->SaveColumnWidth(customer, 1800);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT 列宽 FROM 模板明细表 WHERE 票据模板名称='发票' AND 控件名称='客户'")).toInt(), 120);
    auto sum = open({QStringLiteral("单票汇总"), QStringLiteral("发票")}, QStringLiteral("SELECT 客户 FROM 票据查询_发票"));
    // A summary's columns are not the template's fields, even when a name matches. If this were
    // saved, 客户 would change to 3000 / 15 = 200 instead of staying at 120.
    sum->SaveColumnWidth(0, 3000);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT 列宽 FROM 模板明细表 WHERE 票据模板名称='发票' AND 控件名称='客户'")).toInt(), 120);

    // An answer of 30 gives 450 twips. Zero, text that is no number and a cancelled question leave
    // both the grid and the stored height as they were. The closing 20 shows that a valid answer
    // still works after the refused ones.
    struct Case {
        std::optional<QString> answer;
        double twips;
        int stored;
    } cases[] = {{QStringLiteral("30"), 450, 30}, {QStringLiteral("0"), 450, 30}, {QStringLiteral("x"), 450, 30},
                 {std::nullopt, 450, 30}, {QStringLiteral("20"), 300, 20}};
    for (const Case &c : cases) {
        responder.script.answerText(c.answer);
        w->SetRowHeight();
        EXPECT_EQ(w->view()->rowHeightTwips(), c.twips);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT 行高 FROM 票据模板表 WHERE 票据模板名称='发票'")).toInt(), c.stored);
    }
}

// In query mode, opening a row asks the registry for the fill-in window by name; in a summary the
// same call opens nothing.
TEST_F(RegisterWindowTest, ADoubleClickOpensTheFillInWindowOnThatRowThroughTheRegistry)
{
    std::vector<core::OpenRequest> opened;
    session.windows().add(tw::fillin::kFillInWindowName, [&opened](const core::OpenRequest &r) {
        opened.push_back(r);
        return core::OpenResult{true, true, {}};
    });
    auto w = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    w->OpenRowForEdit(3, 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].caption, QStringLiteral("票据打印 - 发票"));
    // The caption is also put on the session, where the opened window finds its mode and template.
    // The register's current row is the other half of the handover: row 3 is 甲乙.
    EXPECT_EQ(session.loadCaption(), QStringLiteral("票据打印 - 发票"));
    EXPECT_EQ(w->currentRow(), 3);
    EXPECT_EQ(w->currentValue(QStringLiteral("客户")).toString(), QStringLiteral("甲乙"));
    auto sum = open({QStringLiteral("单票汇总"), QStringLiteral("发票")}, QStringLiteral("SELECT 客户 FROM 票据查询_发票"));
    sum->OpenRowForEdit(0, 0);
    EXPECT_EQ(opened.size(), 1u);
}

// showFor() reuses an open form for another mode or template. Pending changes are settled first,
// and Cancel leaves the form bound as it was and returns false.
TEST_F(RegisterWindowTest, ShownWithAnotherCaptionItAsksThenRebindsToTheNewTemplate)
{
    makeTemplate(QStringLiteral("收据"), {field(FieldType::TextBox, QStringLiteral("付款人"))});
    auto w = open({QStringLiteral("批量套打"), QStringLiteral("发票")});
    selectRows(*w, {0});
    w->DeleteRegisterRow();
    responder.script.answer(ui::Answer::Cancel);
    EXPECT_FALSE(w->showFor({QStringLiteral("票据查询"), QStringLiteral("收据")}));
    EXPECT_EQ(w->templateName(), QStringLiteral("发票"));
    responder.script.answer(ui::Answer::No);
    EXPECT_TRUE(w->showFor({QStringLiteral("票据查询"), QStringLiteral("收据")}));
    EXPECT_EQ(w->mode(), RegisterMode::Query);
    EXPECT_EQ(w->templateName(), QStringLiteral("收据"));
    EXPECT_TRUE(w->columnNames().contains(QStringLiteral("付款人")));
    // The answer was No, so the deletion is dropped and the batch table still has its five rows.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM 批量套打_发票")).toInt(), 5);
}

// Ordinary modes and linked queries rebind one shared form, while each 单票汇总 gets a form of its
// own, so several summaries can be compared side by side.
TEST_F(RegisterWindowTest, TheOpenerSharesOneWindowAndMakesANewOneForEverySummary)
{
    registerRegisterWindows(session);
    using core::windows::kMyGroup;
    using core::windows::kMySum;
    ASSERT_TRUE(core::windows::openRegister(session, QStringLiteral("票据查询"), QStringLiteral("发票")).accepted);
    QPointer<RegisterForm> shared = sharedRegister(session);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->modeText(), QStringLiteral("票据查询 - 发票"));
    EXPECT_TRUE(core::windows::openRegister(session, QStringLiteral("批量套打"), QStringLiteral("发票")).accepted);
    // The second call switches the existing form to batch mode and loads its table again; the
    // pointer stays the same.
    EXPECT_EQ(sharedRegister(session), shared.data());
    EXPECT_EQ(shared->mode(), RegisterMode::Batch);
    EXPECT_EQ(shared->recordSet().rowCount(), 5);

    const QString sum = QStringLiteral("SELECT 客户, COUNT(*) AS 客户_统计 FROM 票据查询_发票 GROUP BY 客户");
    QList<QPointer<RegisterForm>> summaries;
    // The opener does not hand back the summary form, so new ones are found by comparing the
    // top-level widgets before and after.
    const QWidgetList before = QApplication::topLevelWidgets(); // windows other tests left behind
    for (int i = 0; i < 2; ++i) {
        const core::OpenResult r = session.open({.name = core::windows::kRegisterName,
                                                 .caption = {},
                                                 .owner = nullptr,
                                                 .modal = false,
                                                 .members = {{kMySum, sum}, {kMyGroup, QStringLiteral("客户")}},
                                                 .work = {QStringLiteral("单票汇总"), QStringLiteral("发票")}});
        EXPECT_TRUE(r.accepted);
    }
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<RegisterForm *>(top); w && w != shared && !before.contains(top))
            summaries << w;
    ASSERT_EQ(summaries.size(), 2);
    EXPECT_NE(summaries[0], summaries[1]);
    EXPECT_EQ(summaries[0]->proxy()->rowCount(), 5);
    EXPECT_EQ(sharedRegister(session), shared.data());
    EXPECT_EQ(shared->mode(), RegisterMode::Batch);
    // A second linked query under the same caption binds its own rows.
    auto linked = [&](const QString &sql) {
        return session.open({.name = core::windows::kRegisterName,
                             .caption = {},
                             .owner = nullptr,
                             .modal = false,
                             .members = {{kMySum, sql}, {kMyGroup, QStringLiteral("True")}},
                             .work = {QStringLiteral("多票联查"), {}}});
    };
    // Mode and caption are the same in both calls, so the form may not skip the binding on that
    // account. The first query gives five rows, the second none because every bill has a customer.
    EXPECT_TRUE(linked(QStringLiteral("SELECT 客户 FROM 票据查询_发票")).accepted);
    EXPECT_EQ(shared->proxy()->rowCount(), 5);
    EXPECT_TRUE(linked(QStringLiteral("SELECT 客户 FROM 票据查询_发票 WHERE 客户 IS NULL")).accepted);
    EXPECT_EQ(shared->proxy()->rowCount(), 0);
    for (auto &w : summaries)
        w->close();
    shared->close();
    // Closed forms are deleted later, and plain event processing may leave such deletions waiting,
    // so they are delivered explicitly here. The QPointer then turns null, and the session must no
    // longer offer the form as shared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shared);
    EXPECT_FALSE(sharedRegister(session));
}

// The bars take the top 69 pixels. At a height of 400 the grid gets 400 - 69 = 331. At 60 that
// would be negative, so the layout is skipped as a whole and even the old width of 500 stays.
TEST_F(RegisterWindowTest, TheGridStaysBelowTheBarsOnlyWhenTheWindowIsTallEnough)
{
    auto w = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    w->show();
    w->resize(500, 400);
    EXPECT_EQ(w->view()->geometry(), QRect(0, 69, 500, 331));
    w->resize(300, 60);
    EXPECT_EQ(w->view()->geometry(), QRect(0, 69, 500, 331));
}

TEST_F(RegisterWindowTest, ALoadedWindowIsCountedByTheRegistryAndKnowsItsColumns)
{
    registerRegisterWindows(session);
    EXPECT_FALSE(session.windows().isLoaded(core::windows::kRegisterName));
    ASSERT_TRUE(core::windows::openRegister(session, QStringLiteral("批量套打"), QStringLiteral("发票")).accepted);
    QPointer<RegisterForm> w = sharedRegister(session);
    ASSERT_TRUE(w);
    EXPECT_TRUE(session.windows().isLoaded(core::windows::kRegisterName));
    EXPECT_TRUE(w->hasColumn(QStringLiteral("客户")));
    EXPECT_FALSE(w->hasColumn(QStringLiteral("无此列")));
    // No posted events are delivered between these two lines, so the registry has to count the
    // form as gone on close, without waiting for its deletion.
    w->close();
    EXPECT_FALSE(session.windows().isLoaded(core::windows::kRegisterName));
}

// Batch rows edited with the keys a user presses: Tab and Enter end an edit
// (no cell keeps a Tab or a line break), a date is stored as typed and one
// that does not read is refused, never guessed.
TEST_F(RegisterWindowTest, CellsEndTheirEditOnTabAndEnterAndTakeDatesAsTyped)
{
    makeTemplate(QStringLiteral("支票"), {field(FieldType::TextBox, QStringLiteral("付款行名称")),
                                          field(FieldType::TextBox, QStringLiteral("收款人")),
                                          field(FieldType::Date, QStringLiteral("出票日期"), {{1, "0"}})});
    insertRow(QStringLiteral("批量套打_支票"), {{QStringLiteral("付款行名称"), QStringLiteral("旧名")}});
    auto w = open({QStringLiteral("批量套打"), QStringLiteral("支票")});
    w->resize(900, 500);
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    const db::RecordSet &rs = w->recordSet();
    const int bank = rs.columnIndex(QStringLiteral("付款行名称"));
    const int date = rs.columnIndex(QStringLiteral("出票日期"));
    auto focus = [] { return QApplication::focusWidget(); };
    // Keys go to whatever has the focus at that moment. After a Tab that is the next cell's
    // editor, so looking it up afresh each time lets the test also prove that the focus moved.
    auto key = [&](int k, const QString &text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        ASSERT_TRUE(focus());
        test::deliverKey(focus(), k, mods, text);
    };
    auto type = [&](const QString &text) {
        for (QChar ch : text)
            key(0, QString(ch));
    };

    w->OpenRowForEdit(0, bank);
    ASSERT_EQ(w->view()->mode(), grid::GridView::Mode::RowEdit);
    // A column is edited in the view that displays it. Frozen columns are hidden in the main view,
    // so the choice depends on that and not on a fixed number.
    QAbstractItemView *editing = w->frozen()->view()->isColumnHidden(bank) ? static_cast<QAbstractItemView *>(w->view())
                                                                           : w->frozen()->view();
    editing->setCurrentIndex(w->proxy()->index(0, bank));
    editing->edit(w->proxy()->index(0, bank));
    QApplication::processEvents();
    type(QStringLiteral("工商银行")); // over the old name, which the editor selected
    key(Qt::Key_Tab);
    type(QStringLiteral("张三"));
    key(Qt::Key_Tab);
    // Month 13 does not exist. Tab is refused with a message, the editor stays open and the text
    // stays in it.
    type(QStringLiteral("2026-13-05"));
    key(Qt::Key_Tab);
    EXPECT_EQ(responder.script.texts(), QStringList{grid::kMsgBadDate});
    // Selects the refused text so that the next characters replace it instead of being appended.
    key(Qt::Key_A, QString(), Qt::ControlModifier);
    type(QStringLiteral("2026-03-05"));
    key(Qt::Key_Return);
    EXPECT_TRUE(w->writeBatch());
    const auto stored = conn->query(QStringLiteral("SELECT 付款行名称, 收款人, 出票日期 FROM 批量套打_支票"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(db::toText(stored.value(0, 0)), QStringLiteral("工商银行"));
    EXPECT_EQ(db::toText(stored.value(0, 1)), QStringLiteral("张三"));
    EXPECT_EQ(db::toText(stored.value(0, 2)).left(10), QStringLiteral("2026-03-05"));
    EXPECT_EQ(w->proxy()->index(0, date).data().toString(), QStringLiteral("2026-03-05"));
    // Still one message after the whole run: the corrected date was accepted without a second one.
    EXPECT_EQ(responder.script.texts(), QStringList{grid::kMsgBadDate});
}

// Rows changed by another window are read again once that command is over:
// the window keeps the bill it was on, asks about its own pending changes
// first, and goes with a deleted template.
TEST_F(RegisterWindowTest, RowsChangedElsewhereAreReadAgainAndADeletedTemplateClosesTheWindow)
{
    auto w = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
    const int customer = w->recordSet().columnIndex(QStringLiteral("客户"));
    w->setCurrentRow(shown(*w, QStringLiteral("客户")).indexOf(QStringLiteral("乙")));
    // The rows are deleted behind the form's back, which leaves it with five until a notice for
    // its table arrives.
    conn->exec(QStringLiteral("DELETE FROM 票据查询_发票 WHERE 客户 IN ('丙', '丁')"));
    session.notifyChanged(QStringLiteral("批量套打_发票")); // another table: nothing to read
    QApplication::processEvents();
    EXPECT_EQ(w->rowCount(), 5);
    session.notifyChanged(QStringLiteral("票据查询_发票"));
    QApplication::processEvents();
    EXPECT_EQ(w->rowCount(), 3);
    // The current bill is found again by identity. 乙 was at position 2 and is now at 1, because 丙
    // above it has gone.
    EXPECT_EQ(w->currentValue(QStringLiteral("客户")).toString(), QStringLiteral("乙"));
    EXPECT_TRUE(responder.script.calls().empty());

    // Pending changes are asked about; Cancel keeps the rows as they are.
    ASSERT_TRUE(w->proxy()->setData(w->proxy()->index(0, customer), QStringLiteral("改")));
    ASSERT_TRUE(w->IsChanged);
    conn->exec(QStringLiteral("DELETE FROM 票据查询_发票 WHERE 客户='甲乙'"));
    responder.script.answer(ui::Answer::Cancel);
    session.notifyChanged(QStringLiteral("票据查询_发票"));
    QApplication::processEvents();
    EXPECT_EQ(responder.script.texts(), QStringList{kAskSaveChanges});
    // The table now has two rows, but Cancel keeps the three on screen along with the pending
    // change.
    EXPECT_EQ(w->rowCount(), 3);
    EXPECT_TRUE(w->IsChanged);

    // Another template's deletion leaves it; its own closes it, unasked.
    responder.script.clear();
    session.notifyTemplateChanged(QStringLiteral("别的票"), core::TemplateChange::Deleted);
    EXPECT_TRUE(tw::fillin::registerWindows(session).any());
    // No event processing here: the window goes within the call. Its pending change has nowhere to
    // be saved, so it is dropped without a question.
    session.notifyTemplateChanged(QStringLiteral("发票"), core::TemplateChange::Deleted);
    EXPECT_FALSE(tw::fillin::registerWindows(session).any());
    EXPECT_TRUE(responder.script.calls().empty());
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM 票据查询_发票 WHERE 客户='改'")).toInt(), 0);
}

// A saved design reaches the open registers of its template once the saving
// command is over: the new columns show, a removed one goes; pending
// changes are asked about first (Cancel keeps the table as it was shown).
// Another template's design leaves the window alone.
TEST_F(RegisterWindowTest, ASavedDesignReadsTheRegisterAgainWithItsNewColumns)
{
    // The first case queues Cancel although nothing is pending. If the form asked anyway, the
    // answer would stop the reread and the case would fail.
    struct Case {
        const char *label;
        bool pending;
        ui::Answer answer;
        bool reread;
    } cases[] = {
        {"nothing pending: read again unasked", false, ui::Answer::Cancel, true},
        {"pending, Cancel: the old columns and the change stay", true, ui::Answer::Cancel, false},
        {"pending, No: the change goes, the columns come", true, ui::Answer::No, true},
    };
    int added = 0;
    for (const Case &c : cases) {
        auto w = open({QStringLiteral("票据查询"), QStringLiteral("发票")});
        const int customer = w->recordSet().columnIndex(QStringLiteral("客户"));
        if (c.pending)
            ASSERT_TRUE(w->proxy()->setData(w->proxy()->index(0, customer), QStringLiteral("改"))) << c.label;
        responder.script.clear();
        responder.script.answer(c.answer);

        session.notifyTemplateChanged(QStringLiteral("别的票"), core::TemplateChange::Design);
        std::vector<templates::FieldRecord> fields = templates::loadFields(*conn, QStringLiteral("发票"));
        // 数量 must be among the fields, as erase() on the end iterator is undefined. That is why it
        // is put back at the end of each pass.
        fields.erase(std::find_if(fields.begin(), fields.end(),
                                  [](const auto &f) { return f.name == QStringLiteral("数量"); }));
        // Earlier additions stay in the template, so each pass needs a new name to tell its own
        // column from theirs.
        const QString extra = QStringLiteral("备注%1").arg(++added);
        fields.push_back(field(FieldType::TextBox, extra));
        templates::saveFields(*conn, QStringLiteral("发票"), fields);
        session.notifyTemplateChanged(QStringLiteral("发票"), core::TemplateChange::Design);
        EXPECT_FALSE(w->columnNames().contains(extra)) << c.label; // not inside the saving command
        QApplication::processEvents();

        EXPECT_EQ(responder.script.texts(), c.pending ? QStringList{kAskSaveChanges} : QStringList{}) << c.label;
        EXPECT_EQ(w->columnNames().contains(extra), c.reread) << c.label;
        EXPECT_EQ(w->columnNames().contains(QStringLiteral("数量")), !c.reread) << c.label;
        EXPECT_EQ(w->IsChanged, !c.reread) << c.label;
        EXPECT_EQ(w->rowCount(), 5) << c.label;
        // Put 数量 back for the next case.
        fields = templates::loadFields(*conn, QStringLiteral("发票"));
        fields.push_back(field(FieldType::TextBox, QStringLiteral("数量"), {{1, "11"}}));
        templates::saveFields(*conn, QStringLiteral("发票"), fields);
        w.reset();
    }
}

// A bill saved from the fill-in window over a row of the management
// register: the register's pending marks are settled first, as its closing
// settles them, instead of being read away.
TEST_F(RegisterWindowTest, ABillSavedOverItsRowSettlesThePendingMarksFirst)
{
    for (const QString &m : managementColumns())
        conn->addColumn(QStringLiteral("票据查询_发票"), db::ColumnDef{m, db::ColumnType::Text, m == QStringLiteral("票据号码") ? 255 : 1});
    struct Case {
        ui::Answer answer;
        bool saved;
        const char *issued; // 出票 of the row afterwards
        bool pending;
    } cases[] = {{ui::Answer::Cancel, false, "", true}, {ui::Answer::Yes, true, "√", false}, {ui::Answer::No, true, "", false}};
    for (const Case &c : cases) {
        // Resets the same bill for each case, since Yes stores a mark and both Yes and No let the
        // fill-in window change the customer.
        conn->exec(QStringLiteral("UPDATE 票据查询_发票 SET 出票=NULL, 客户='丙' WHERE ID=1"));
        auto w = open({QStringLiteral("票据管理"), QStringLiteral("发票")});
        const int issued = w->recordSet().columnIndex(QStringLiteral("出票"));
        int row = 0;
        // Looks the bill up by ID rather than assuming a position. The loop has no end check and
        // relies on ID 1 being among the rows.
        while (w->value(row, QStringLiteral("ID")).toInt() != 1)
            ++row;
        w->setCurrentRow(row);
        ASSERT_TRUE(w->proxy()->setData(w->proxy()->index(row, issued), QStringLiteral("√")));
        ASSERT_TRUE(w->IsChanged);
        // The fill-in window opens on the register's current bill, so setCurrentRow() has to come
        // first. SqlForm must be set, as the case is about a save over a register row.
        tw::fillin::FillInWindow *bill = tw::fillin::FillInWindow::open(session, QStringLiteral("发票"));
        ASSERT_TRUE(bill && bill->SqlForm);
        bill->fieldControl(QStringLiteral("客户"))->setProperty("Value", QStringLiteral("新客户"));
        responder.script.clear();
        responder.script.answer(c.answer);
        // Cancel stops the save, and neither mark nor customer is written. Yes stores both. No
        // drops the mark and still saves the bill.
        EXPECT_EQ(bill->Save(), c.saved);
        // value(0) gives an empty text when no question was asked, so the check fails cleanly
        // instead of reading past the end.
        EXPECT_EQ(responder.script.texts().value(0), kAskSaveChanges);
        const auto stored = conn->query(QStringLiteral("SELECT 客户, 出票 FROM 票据查询_发票 WHERE ID=1"));
        EXPECT_EQ(db::toText(stored.value(0, 0)), c.saved ? QStringLiteral("新客户") : QStringLiteral("丙"));
        EXPECT_EQ(db::toText(stored.value(0, 1)), QString::fromUtf8(c.issued));
        EXPECT_EQ(w->IsChanged, c.pending);
        delete bill;
        w->IsChanged = false;
    }
}

} // namespace tw::test::registers
