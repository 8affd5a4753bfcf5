/*
 * Tests the dialog that reorders the folders and the function that runs it for the main program.
 * Each test works on its own copy of the account set: the dialog opens it through the connection
 * string, while the test reads and prepares the folder table through a separate connection, so it
 * sees what was really stored. Moves change only the list; OK, or 是 to the question on closing,
 * writes the numbers.
 */
#include "app/folder_order_dialog.h"
#include "app/folder_ops.h"
#include "app/user_management.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "testsupport.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::app;

namespace {

using tw::test::messages;

struct OrderFixture : ::testing::Test {
    core::ScopedModalRunner modalRunner_;
    test::Scratch scratch;
    QString path;
    QString conStr;
    db::Connection c;
    ui::ScopedResponder r;

    void SetUp() override
    {
        path = scratch.copyAccountSet();
        conStr = db::buildConStr(path);
        c = db::Connection(path);
    }

    QStringList listed(const FolderOrderDialog &d)
    {
        QStringList out;
        for (int i = 0; i < d.ListBox1->count(); ++i)
            out << d.ListBox1->item(i)->text();
        return out;
    }
    // "name#排序" in ascending 排序.
    QStringList stored()
    {
        // Rows with equal 排序 are put in rowid order, so the result is the same on every run.
        QStringList out;
        for (const auto &row : c.query(QStringLiteral("SELECT 票据种类, 排序 FROM 票据种类表 ORDER BY 排序, rowid")).rows)
            out << db::toText(row[0]) + QLatin1Char('#') + db::toText(row[1]);
        return out;
    }
};

TEST_F(OrderFixture, ArrowsFollowTheSelection)
{
    FolderOrderDialog d(conStr);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("重排票夹"));
    EXPECT_EQ(listed(d), (QStringList{QStringLiteral("支票"), QStringLiteral("进账单"), QStringLiteral("汇款单"),
                                      QStringLiteral("其他")}));
    // Nothing is selected at first, so there is nothing to move either way.
    EXPECT_FALSE(d.BtnUp->isEnabled());
    EXPECT_FALSE(d.BtnDown->isEnabled());
    EXPECT_TRUE(d.ResultItem.isEmpty());
    EXPECT_FALSE(d.DialogResult);

    d.ListBox1->setCurrentRow(0);
    EXPECT_FALSE(d.BtnUp->isEnabled());
    EXPECT_TRUE(d.BtnDown->isEnabled());
    d.ListBox1->setCurrentRow(2);
    EXPECT_TRUE(d.BtnUp->isEnabled());
    EXPECT_TRUE(d.BtnDown->isEnabled());
    d.BtnDown->click(); // 汇款单 goes last; the arrows follow
    EXPECT_EQ(d.ListBox1->currentRow(), 3);
    EXPECT_TRUE(d.BtnUp->isEnabled());
    EXPECT_FALSE(d.BtnDown->isEnabled());
    // From row 3 two steps up lead to row 1, past 其他 and 进账单. The selection has to travel with the
    // folder, or the second click would move another one.
    d.BtnUp->click();
    d.BtnUp->click();
    EXPECT_EQ(listed(d), (QStringList{QStringLiteral("支票"), QStringLiteral("汇款单"), QStringLiteral("进账单"),
                                      QStringLiteral("其他")}));
    EXPECT_EQ(d.ListBox1->currentItem()->text(), QStringLiteral("汇款单"));
    EXPECT_TRUE(d.modified());

    // a single folder disables both
    c.exec(QStringLiteral("DELETE FROM 票据种类表 WHERE 票据种类<>'其他'"));
    FolderOrderDialog one(conStr);
    one.ListBox1->setCurrentRow(0);
    EXPECT_FALSE(one.BtnUp->isEnabled());
    EXPECT_FALSE(one.BtnDown->isEnabled());
    // This dialog had no move, so cancelling it must close without a question; the empty call list
    // below confirms it.
    one.BtnCancel->click();
    EXPECT_TRUE(r.script.calls().empty());
}

TEST_F(OrderFixture, OkRenumbersFromZeroEvenWithoutAMoveAndGivesEqualOrdersDistinctNumbers)
{
    c.exec(QStringLiteral("UPDATE 票据种类表 SET 排序=7 WHERE 票据种类 IN ('进账单', '汇款单')"));
    FolderOrderDialog d(conStr);
    // Two folders now share the number 7, so their order is taken from the dialog instead of being
    // assumed.
    const QStringList order = listed(d);
    d.ListBox1->setCurrentRow(1);
    const QString selected = d.ListBox1->currentItem()->text();
    d.BtnOK->click();
    EXPECT_TRUE(d.DialogResult);
    EXPECT_EQ(d.ResultItem, selected);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    QStringList expected;
    // Position becomes number: the four folders are stored as 0 to 3 and the shared 7 is gone,
    // although nothing was moved.
    for (int i = 0; i < order.size(); ++i)
        expected << order[i] + QLatin1Char('#') + QString::number(i);
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(r.script.calls().empty());

    // without a selection the order is saved and ResultItem stays empty
    FolderOrderDialog none(conStr);
    none.BtnOK->click();
    EXPECT_TRUE(none.DialogResult);
    EXPECT_TRUE(none.ResultItem.isEmpty());
}

TEST_F(OrderFixture, ClosingAfterAMoveAsksWhetherToSave)
{
    const QStringList before = stored();
    auto moved = [&](FolderOrderDialog &d) {
        d.ListBox1->setCurrentRow(0);
        d.BtnDown->click(); // 进账单, 支票, 汇款单, 其他; 支票 selected
    };
    // Counts the dialog's finished signals: 0 after the cancelled question shows that it stayed
    // open, 1 after 否 that it closed once.
    int finished = 0;

    // Cancel in the question keeps the dialog open
    FolderOrderDialog a(conStr);
    QObject::connect(&a, &QDialog::finished, [&] { ++finished; });
    moved(a);
    r.script.answer(ui::Answer::Cancel);
    a.BtnCancel->click();
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("是否保存对数据更改？")});
    EXPECT_EQ(r.script.calls().back().buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Information);
    // No: nothing saved, nothing for the opener
    r.script.answer(ui::Answer::No);
    a.BtnCancel->click();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(a.DialogResult);
    EXPECT_EQ(stored(), before);

    // Yes: saved; the opener shows the folder that was selected
    FolderOrderDialog b(conStr);
    moved(b);
    r.script.clear();
    r.script.answer(ui::Answer::Yes);
    b.BtnCancel->click();
    EXPECT_TRUE(b.DialogResult);
    // The selection is handed over although the dialog was left by its cancel button, because 是
    // counts as confirming.
    EXPECT_EQ(b.ResultItem, QStringLiteral("支票"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("进账单#0"), QStringLiteral("支票#1"), QStringLiteral("汇款单#2"),
                                     QStringLiteral("其他#3")}));

    // the close box asks the same question
    FolderOrderDialog d(conStr);
    d.show();
    // The table now begins with 进账单, so this moves a different folder than before; only the fact
    // that something moved matters here.
    moved(d);
    r.script.clear();
    r.script.answer(ui::Answer::Cancel);
    d.close();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("是否保存对数据更改？")});
    r.script.answer(ui::Answer::No);
    d.close();
    EXPECT_FALSE(d.isVisible());
}

TEST_F(OrderFixture, ReorderFoldersGivesTheFolderToShow)
{
    // The runner takes the place of showing the dialog and works its controls as a user would. The
    // cast to a reference throws if another kind of dialog is run.
    tw::core::setModalRunner([](QDialog &dlg) {
        auto &d = dynamic_cast<FolderOrderDialog &>(dlg);
        d.ListBox1->setCurrentRow(3);
        d.BtnUp->click();
        d.BtnOK->click();
    });
    // 其他 goes from row 3 to row 2 and stays selected, so it is the folder returned.
    EXPECT_EQ(ReorderFolders(conStr), QStringLiteral("其他"));
    EXPECT_EQ(tw::core::folders::readFolders(c), (QStringList{QStringLiteral("支票"), QStringLiteral("进账单"), QStringLiteral("其他"),
                                           QStringLiteral("汇款单")}));

    tw::core::setModalRunner([](QDialog &dlg) { dynamic_cast<FolderOrderDialog &>(dlg).BtnCancel->click(); });
    EXPECT_EQ(ReorderFolders(conStr), std::nullopt);
    tw::core::setModalRunner([](QDialog &dlg) { dynamic_cast<FolderOrderDialog &>(dlg).BtnOK->click(); });
    // The caller gets the same empty result as after a cancel, so it cannot tell from it whether
    // the order was written.
    EXPECT_EQ(ReorderFolders(conStr), std::nullopt); // saved without a selection
}

} // namespace
