#include "fields/stextbox.h"
#include "maintenance/new_account_set.h"
#include "maintenance/new_account_set_dialog.h"
#include "maintenance_fixture.h"
#include "platform/messages.h"

#include <QDateEdit>
#include <QPushButton>

using namespace tw;
using namespace tw::maintenance;

namespace {

TEST(NewAccountSetDialog, TickEverythingAndCreate)
{
    test::Scratch s;
    const QString set = s.copyAccountSet();
    ui::ScopedResponder r;
    FrmNewAccountSet dlg(set);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新建账套"));
    EXPECT_EQ(dlg.DateTimePicker1->date(), QDate(2013, 1, 1));
    const core::TriStateModel &tree = dlg.TreeView1->tree();
    {
        db::Connection c(set, db::Connection::Mode::ReadOnly);
        EXPECT_EQ(tree.size(), int(copyTreeNodes(c).size()));
    }
    for (int i = 0; i < tree.size(); ++i)
        EXPECT_EQ(tree.state(i), core::TriState::Unticked) << i;
    EXPECT_TRUE(dlg.TreeView1->item(0)->isExpanded());

    // no name: a warning, no file dialog
    dlg.BtnOK->click();
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("单位名称不能为空！")});
    // a cancelled file dialog and a refused target keep the dialog open
    dlg.CompanyName->setText(QStringLiteral("乙公司"));
    r.script.clear();
    r.script.cancel().answerText(set);
    dlg.BtnOK->click();
    dlg.BtnOK->click();
    EXPECT_EQ(r.script.calls().size(), 3u);
    EXPECT_EQ(r.script.calls()[0].file.title, QStringLiteral("新建账套"));
    EXPECT_EQ(r.script.calls()[0].file.filter, QStringLiteral("Tallisk2013账套文件(*.KVB)|*.KVB"));
    EXPECT_TRUE(r.script.lastText().contains(QStringLiteral("正在使用的账套")));
    EXPECT_EQ(dlg.ResultDlg, 0);

    dlg.TreeView1->clickNode(0); // 全部: everything ticked
    dlg.DateTimePicker1->setDate(QDate(2014, 7, 1));
    r.script.clear();
    r.script.answerText(s.path("乙.KVB"));
    dlg.BtnOK->click();
    EXPECT_TRUE(r.script.texts().isEmpty()) << r.script.lastText().toStdString();
    EXPECT_EQ(dlg.ResultDlg, -1);
    EXPECT_EQ(dlg.NewAccountSetPath, s.path("乙.KVB"));
    db::Connection made(s.path("乙.KVB"));
    EXPECT_EQ(db::toInt(made.scalar(QStringLiteral("SELECT count(*) FROM 票据种类表"))), 4);
    EXPECT_EQ(db::toText(made.scalar(QStringLiteral("SELECT 启用期间 FROM 账套设置"))), QStringLiteral("2014年07月"));
}

} // namespace
