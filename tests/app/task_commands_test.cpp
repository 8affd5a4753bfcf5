/*
 * Drives the main window's task panels by clicking their items and checks the outcome in three
 * places: the window (tabs, tiles, selection, clip mark), the database, and the messages shown.
 * The fixture opens a copy of an account set through a frame and a session, and keeps its own
 * connection to the same file for reading results and changing rights. Answers to prompts are
 * queued before the click that triggers them. Windows a command would open are mostly replaced by
 * a registry stub that records name, caption, members and modality, while a few tests use the real
 * dialogs and windows.
 */
#include "app/folder_order_dialog.h"
#include "app/main_window.h"
#include "app/frame_window.h"
#include "app/search_box.h"
#include "app/task_commands.h"
#include "app/task_panel.h"
#include "app/template_ops.h"
#include "app/tile_geometry.h"
#include "app/tile_view.h"
#include "app/user_management.h"
#include "core/windows.h"
#include "fillin/fillin_window.h"
#include "registers/register_window.h"
#include "mainwin_fixture.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "templates/template_properties_dialog.h"
#include "templates/template_record.h"
#include "testsupport.h"
#include "supplied_names.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace tw;
using namespace tw::app;
using namespace tw::core;
namespace mw = tw::test::mainwin;

namespace {

using namespace tw::test::supplied;

using tw::test::messages;

// The main window on a copy of the supplied account set (folders 支票,
// 进账单, 汇款单, 其他; 现金支票 and 转账支票 in 支票, 银行进账单 in
// 进账单), its task panels built, the administrator logged in.
struct TaskCommands : ::testing::Test {
    // Declared first, so it is constructed before the other members and destroyed after them. Some
    // tests put their own function in with setModalRunner() to work a dialog.
    core::ScopedModalRunner modalRunner_;
    test::Scratch scratch;
    QString path;
    core::Session session;
    std::unique_ptr<MDIFrm> frame;
    std::unique_ptr<MainFrm> w;
    db::Connection c;
    // Records the messages that commands show and supplies the queued answers, so no prompt waits
    // for a user.
    ui::ScopedResponder r;

    void SetUp() override
    {
        // The program folder is set before the windows are built and points into the scratch
        // folder, so the tests do not depend on an installed program.
        paths::setProgramDir(scratch.path(QStringLiteral("prog")));
        QDir().mkpath(scratch.path(QStringLiteral("prog/Bin")));
        path = scratch.copyAccountSet();
        c = db::Connection(path);
        frame = std::make_unique<MDIFrm>(session);
        // The session needs its data source before the account is added, and its user before the
        // main window loads.
        session.setDataSource(path);
        frame->AddAccount();
        session.setUser(kAdmin);
        w = std::make_unique<MainFrm>(frame.get());
        // The builder has to be in place before load(), as the tests rely on finding the panels
        // already in the window.
        w->taskPanelBuilder = BuildTaskPanel;
        // Replaced by an empty function so that closing the window cannot end the test program.
        w->endProgram = [] {};
        w->load();
        w->resize(1024, 700);
        w->show();
        QApplication::processEvents();
        w->ShowFolderTemplates(w->currentFolder(), QString());
    }
    void TearDown() override
    {
        // The main window was built on the frame, so it goes first. Both are destroyed here while
        // the responder still exists; left to the members' reverse destruction order, the
        // responder, declared last, would go before them.
        w.reset();
        frame.reset();
        paths::setProgramDir(QString());
    }

    void run(const QString &caption) { ASSERT_TRUE(w->RunCommand(caption)) << caption.toStdString(); }
    // Clicks the real button, so the path from panel item to command is tested as well. A failed
    // ASSERT leaves only this helper: the calling test carries on unless it checks
    // HasFatalFailure().
    void click(int panel, const QString &caption)
    {
        TaskPanel *p = taskPanelOf(*w, panel);
        ASSERT_TRUE(p);
        QToolButton *item = p->itemByCaption(caption);
        ASSERT_TRUE(item) << caption.toStdString();
        item->click();
    }
    // Selects a tile as a click on it does.
    void clickTile(int col, int row)
    {
        // Aims at the middle of a tile, in twips. With pitch p, clickTile(1, 0) selects at x = p +
        // p/2 and y = p/2, the second tile of the first row. The column comes first.
        const int p = w->TileGeometry().pitchTwips();
        w->selectTileAt(col * p + p / 2, row * p + p / 2);
    }
    QStringList tabs() const
    {
        QStringList out;
        for (int i = 0; i < w->TabControl1()->count(); ++i)
            out << w->TabControl1()->tabText(i);
        return out;
    }
    QString folderOf(const QString &name)
    {
        // Reads the stored folder from the database, so a test can tell a real move from a mere
        // change on screen.
        return db::toText(c.scalar(QStringLiteral("SELECT 票据种类 FROM 票据模板表 WHERE 票据模板名称=?"), {name}));
    }
    void deny(const QString &right)
    {
        // Each right is a column in the user's row. A column name cannot be bound as a parameter,
        // so it is quoted into the statement, while the user name is bound. The next command sees
        // the change without a new login.
        c.exec(QStringLiteral("UPDATE 系统登录表 SET %1=0 WHERE 用户名称=?").arg(db::quoteIdent(right)), {kAdmin});
    }
    void grant(const QString &right)
    {
        c.exec(QStringLiteral("UPDATE 系统登录表 SET %1=1 WHERE 用户名称=?").arg(db::quoteIdent(right)), {kAdmin});
    }
};

TEST_F(TaskCommands, PanelsAreBuiltIntoTheWindowWithTheSearchBoxAndTheRenameItem)
{
    TaskPanel *p0 = taskPanelOf(*w, 0);
    ASSERT_TRUE(p0 && taskPanelOf(*w, 1) && taskPanelOf(*w, 2));
    EXPECT_EQ(p0->control(14), w->searchBox());
    EXPECT_EQ(taskPanelOf(*w, 2)->groupCaptions(),
              (QStringList{QStringLiteral("账户"), QStringLiteral("基础资料"), QStringLiteral("账表")}));
    // The item is looked up by its id because its caption changes: it names the folder while no
    // tile is selected and the template once one is. Switching tabs drops the selection and brings
    // the folder caption back.
    EXPECT_EQ(p0->item(kRenameItemId)->text(), QStringLiteral("重命名票夹"));
    clickTile(0, 0);
    EXPECT_EQ(w->CurTemplate, kCash);
    EXPECT_EQ(p0->item(kRenameItemId)->text(), QStringLiteral("重命名票据"));
    w->TabControl1()->setCurrentIndex(1);
    EXPECT_EQ(p0->item(kRenameItemId)->text(), QStringLiteral("重命名票夹"));
    for (const QString &caption : taskCommandCaptions())
        EXPECT_TRUE(w->commands().has(caption)) << caption.toStdString();
    // the control item runs nothing
    RunTaskItem(*w, kSearchItemCaption);
    EXPECT_TRUE(r.script.calls().empty());
}

TEST_F(TaskCommands, RightFirstThenTheTileOrFolderTheCommandNeeds)
{
    // no tile selected
    click(0, QStringLiteral("删除票据"));
    // The message list is compared as a whole, so a second, unexpected message would fail the test
    // too.
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("请选择一张票据！")});
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Information);
    EXPECT_TRUE(templates::templateExists(c, kCash));

    // the right is tested before the tile
    deny(QStringLiteral("删除票据"));
    // Still no tile is selected, so both checks would refuse. Getting the message about the right
    // shows which comes first.
    r.script.clear();
    click(0, QStringLiteral("删除票据"));
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("用户\"系统管理员\"没有\"删除票据\"权限！")});

    // 批量套打 asks for its own right, not 票据查询's
    deny(QStringLiteral("批量套打"));
    r.script.clear();
    // Stands in for the register window under its registered name, so a command that reaches it
    // leaves a record instead of a real window.
    mw::RegistryStub stub(session.windows(), {kRegisterWindowName});
    clickTile(0, 0);
    click(0, QStringLiteral("批量套打"));
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("用户\"系统管理员\"没有\"批量套打\"权限！")});
    EXPECT_TRUE(stub.opened.empty());
    grant(QStringLiteral("批量套打"));
    // The opposite case: with its own right back and 票据查询 denied, the same command must open the
    // register.
    deny(QStringLiteral("票据查询"));
    r.script.clear();
    click(0, QStringLiteral("批量套打"));
    EXPECT_TRUE(messages(r.script).isEmpty());
    ASSERT_EQ(stub.opened.size(), 1u);
    EXPECT_EQ(stub.opened[0].caption, QStringLiteral("批量套打 - 现金支票"));
    EXPECT_EQ(session.loadCaption(), QStringLiteral("批量套打 - 现金支票"));
    EXPECT_EQ(stub.opened[0].members.at(QStringLiteral("FilterStr")), QString());
    EXPECT_FALSE(stub.opened[0].modal);

    // the rename item after a click on empty space of the tile area
    r.script.clear();
    const int p = w->TileGeometry().pitchTwips();
    // The middle of the fourth column and row lies beyond the two tiles of this folder. Unlike a
    // change of tab, such a click leaves the item on its template caption, so the command asks for
    // a template and does not rename the folder.
    w->selectTileAt(3 * p + p / 2, 3 * p + p / 2);
    EXPECT_EQ(taskPanelOf(*w, 0)->item(kRenameItemId)->text(), QStringLiteral("重命名票据"));
    taskPanelOf(*w, 0)->item(kRenameItemId)->click();
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("请选择一张票据！")});
}

TEST_F(TaskCommands, WithoutFoldersNewTemplateDoesNothingAndImportAsksForAFolder)
{
    c.exec(QStringLiteral("DELETE FROM 票据种类表"));
    // The rows were deleted behind the window's back, so folders and tiles have to be reloaded
    // before the commands can see that none are left.
    w->LoadFolders();
    w->ShowFolderTemplates(QString(), QString());
    for (const char *caption : {"新建票据", "删除票夹", "重命名票夹", "重排票夹"}) {
        click(0, QString::fromUtf8(caption));
        EXPECT_TRUE(r.script.calls().empty()) << caption;
    }
    click(0, QStringLiteral("导入模板"));
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("请先建立票夹！")});

    // with a folder the import runs through the registry in the current folder
    r.script.clear();
    mw::RegistryStub stub(session.windows(), {kImportFileName});
    // The answer must be queued before the click, because the command asks for the name while the
    // click is still being handled.
    r.script.answerText(QStringLiteral("新票夹"));
    click(0, QStringLiteral("新建票夹"));
    EXPECT_EQ(tabs(), QStringList{QStringLiteral("新票夹")});
    click(0, QStringLiteral("导入模板"));
    ASSERT_EQ(stub.opened.size(), 1u);
    // The import window learns its target folder through this member, which must be the folder
    // created a moment ago.
    EXPECT_EQ(stub.opened[0].members.at(QStringLiteral("票据种类")), QStringLiteral("新票夹"));
}

TEST_F(TaskCommands, FolderCommandsKeepTabsAndTableInStep)
{
    r.script.answerText(QStringLiteral("工资单"));
    click(0, QStringLiteral("新建票夹"));
    // A new folder is added as the last tab, becomes the current one and starts without tiles.
    EXPECT_EQ(tabs().last(), QStringLiteral("工资单"));
    EXPECT_EQ(w->currentFolder(), QStringLiteral("工资单"));
    EXPECT_EQ(w->TileCount, 0);

    r.script.answerText(kCheques);
    click(0, QStringLiteral("新建票夹"));
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("票夹名称\"支票\"已存在，请重新命名！")});
    // The four supplied folders and 工资单: the refused duplicate added no tab.
    EXPECT_EQ(tabs().size(), 5);

    // rename the current folder: the tab follows
    w->TabControl1()->setCurrentIndex(0);
    r.script.clear();
    r.script.answerText(QStringLiteral("支票夹"));
    click(0, QStringLiteral("重命名票夹"));
    EXPECT_EQ(tabs().front(), QStringLiteral("支票夹"));
    // Templates refer to their folder by name, so a rename has to reach their rows as well.
    EXPECT_EQ(folderOf(kCash), QStringLiteral("支票夹"));

    // delete it: the tab goes and the next folder is shown
    r.script.answer(ui::Answer::OK);
    click(0, QStringLiteral("删除票夹"));
    EXPECT_EQ(tabs(), (QStringList{kSlips, QStringLiteral("汇款单"), kOther, QStringLiteral("工资单")}));
    // Deleting a folder also deletes the templates in it.
    EXPECT_FALSE(templates::templateExists(c, kCash));
    EXPECT_EQ(w->TileNames, QStringList{QStringLiteral("银行进账单")});

    // reorder: no right needed; the tabs are rebuilt and the chosen folder shown
    deny(QStringLiteral("重命名"));
    // Sets a mark so that the check after the reorder can show it being dropped.
    w->ClipMark = CopyTemplate(QStringLiteral("银行进账单"));
    // Works the dialog in place of a user. The cast to a reference throws if another dialog
    // arrives. Row 3 is 工资单 at the end of 进账单, 汇款单, 其他, 工资单; two moves up put it at index 1, and
    // only then is OK clicked.
    tw::core::setModalRunner([](QDialog &dlg) {
        auto &d = dynamic_cast<FolderOrderDialog &>(dlg);
        d.ListBox1->setCurrentRow(3);
        d.BtnUp->click();
        d.BtnUp->click();
        d.BtnOK->click();
    });
    r.script.clear();
    click(0, QStringLiteral("重排票夹"));
    // With the rename right denied, any check of it would have left a message here.
    EXPECT_TRUE(r.script.calls().empty());
    EXPECT_EQ(tabs(), (QStringList{kSlips, QStringLiteral("工资单"), QStringLiteral("汇款单"), kOther}));
    EXPECT_EQ(w->currentFolder(), QStringLiteral("工资单"));
    EXPECT_TRUE(w->ClipMark.isEmpty());

    // deleting the last folders leaves no tab and an empty tile area
    for (int i = 0; i < 4; ++i) {
        // Each deletion asks once, so each pass queues one answer for the one folder it removes.
        r.script.answer(ui::Answer::OK);
        w->RunCommand(QStringLiteral("删除票夹"));
    }
    EXPECT_EQ(w->folderCount(), 0);
    EXPECT_EQ(w->TileCount, 0);
}

TEST_F(TaskCommands, CutThenPasteInAnotherFolderMovesTheTemplate)
{
    w->ShowFolderTemplates(kCheques, kCash);
    click(0, QStringLiteral("剪切票据"));
    // The mark is the action and the template name joined by a bar. Cutting records it and leaves
    // the database alone; the paste reads it to choose between moving and copying.
    EXPECT_EQ(w->ClipMark, QStringLiteral("剪切|现金支票"));
    EXPECT_EQ(folderOf(kCash), kCheques); // nothing moves before the paste
    w->TabControl1()->setCurrentIndex(3);  // 其他: the mark survives
    EXPECT_EQ(w->ClipMark, QStringLiteral("剪切|现金支票"));
    click(0, QStringLiteral("粘贴票据"));
    EXPECT_EQ(folderOf(kCash), kOther);
    // The move uses up the cut mark, so the next paste finds nothing to do and stays silent.
    EXPECT_TRUE(w->ClipMark.isEmpty());
    EXPECT_EQ(w->TileNames, QStringList{kCash});
    EXPECT_EQ(w->CurTemplate, kCash);
    EXPECT_EQ(w->SelRow, 0);
    EXPECT_EQ(w->SelCol, 0);

    // a second paste needs a second cut or copy
    click(0, QStringLiteral("粘贴票据"));
    EXPECT_EQ(w->TileNames, QStringList{kCash});
    EXPECT_TRUE(r.script.calls().empty());
}

TEST_F(TaskCommands, CopyPasteRenameAndDeleteOnTheTiles)
{
    w->ShowFolderTemplates(kCheques, kTransfer);
    click(0, QStringLiteral("复制票据"));
    EXPECT_EQ(w->ClipMark, QStringLiteral("复制|转账支票"));
    click(0, QStringLiteral("粘贴票据"));
    // The copy gets a free name by a number in brackets, is shown as the third tile and becomes
    // the selection, which is column 2 counted from 0.
    EXPECT_EQ(w->CurTemplate, QStringLiteral("转账支票(2)"));
    EXPECT_EQ(w->TileNames, (QStringList{kCash, kTransfer, QStringLiteral("转账支票(2)")}));
    EXPECT_EQ(w->SelCol, 2);

    // rename the selected template; a cut mark on it follows the new name
    click(0, QStringLiteral("剪切票据"));
    clickTile(2, 0);
    r.script.answerText(QStringLiteral("转账支票副本"));
    click(0, QStringLiteral("重命名票据"));
    EXPECT_EQ(w->CurTemplate, QStringLiteral("转账支票副本"));
    // The mark holds a name, so a rename that left it alone would make the next paste look for a
    // template that no longer exists.
    EXPECT_EQ(w->ClipMark, QStringLiteral("剪切|转账支票副本"));
    // The register table carries the template's name, so renaming the template must rename the
    // table and leave none under the old name.
    EXPECT_TRUE(c.hasTable(QStringLiteral("票据查询_转账支票副本")));
    EXPECT_FALSE(c.hasTable(QStringLiteral("票据查询_转账支票(2)")));

    // delete it: the folder is shown without a selection
    r.script.clear();
    r.script.answer(ui::Answer::OK);
    click(0, QStringLiteral("删除票据"));
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("确定永久删除\"转账支票副本\"吗？")});
    EXPECT_EQ(w->TileNames, (QStringList{kCash, kTransfer}));
    // Row and column are both -1 while no tile is selected.
    EXPECT_EQ(w->SelRow, -1);
    EXPECT_EQ(w->SelCol, -1);
    EXPECT_FALSE(templates::templateExists(c, QStringLiteral("转账支票副本")));
}

// 删除票据 takes the template's open windows with it: its register and its
// bill close, unasked, and nothing of them reaches for the gone template.
// 转账支票's register and fill-in windows open, its tile chosen.
void openTransferWindowsOf(TaskCommands &t)
{
    // Both kinds of window are registered for real here, as the tests using this helper check how
    // the windows themselves close.
    fillin::registerFillInWindows(t.session);
    registers::registerRegisterWindows(t.session);
    core::windows::openRegister(t.session, QStringLiteral("票据查询"), kTransfer);
    ASSERT_TRUE(registers::sharedRegister(t.session));
    ASSERT_TRUE(fillin::FillInWindow::open(t.session, kTransfer));
    QApplication::processEvents();
    t.clickTile(1, 0);
    ASSERT_EQ(t.w->CurTemplate, kTransfer);
    // Drops whatever was recorded while opening, so the tests see only the messages of their own
    // command.
    t.r.script.clear();
}

TEST_F(TaskCommands, DeletingATemplateClosesItsOpenWindows)
{
    openTransferWindowsOf(*this);
    // An ASSERT that fails in the helper returns only from the helper; without this check the test
    // would go on with windows that never opened.
    if (HasFatalFailure())
        return;
    r.script.answer(ui::Answer::OK);
    click(0, QStringLiteral("删除票据"));
    QApplication::processEvents();
    // Objects passed to deleteLater() are normally freed by a running event loop, and
    // processEvents() alone does not do it here. Sending the deferred deletions by hand makes the
    // checks below look at the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(templates::templateExists(c, kTransfer));
    EXPECT_FALSE(session.windows().isLoaded(fillin::kFillInWindowName));
    EXPECT_FALSE(registers::sharedRegister(session));
    // The confirmation is the only message: the open windows closed without asking anything of
    // their own.
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("确定永久删除\"转账支票\"吗？")});
}

// The windows of a template work under its name: before a rename they
// close (each as its own close asks), so none writes under the old name.
TEST_F(TaskCommands, RenamingATemplateClosesItsOpenWindowsFirst)
{
    openTransferWindowsOf(*this);
    if (HasFatalFailure())
        return;
    r.script.answerText(QStringLiteral("转账支票乙"));
    click(0, QStringLiteral("重命名票据"));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(templates::templateExists(c, QStringLiteral("转账支票乙")));
    EXPECT_FALSE(session.windows().isLoaded(fillin::kFillInWindowName));
    EXPECT_FALSE(registers::sharedRegister(session));
}

TEST_F(TaskCommands, NewTemplateCreatesItThroughThePropertiesDialogAndOpensTheDesigner)
{
    // The properties dialog is the real one and only the designer is a stub, so the command runs
    // through name, properties and saving before the designer is recorded.
    registerTemplateWindows(session);
    mw::RegistryStub designer(session.windows(), {kDesignerWindowName});
    tw::core::setModalRunner([](QDialog &dlg) {
        auto &d = dynamic_cast<templates::TemplatePropertiesDialog &>(dlg);
        d.BackgroundKind[1]->click();
        d.BtnOK->click();
    });
    w->TabControl1()->setCurrentIndex(3);
    r.script.answerText(QStringLiteral("差旅报销单"));
    click(0, QStringLiteral("新建票据"));
    // The template is stored in the folder whose tab is current, here index 3, 其他.
    EXPECT_EQ(folderOf(QStringLiteral("差旅报销单")), kOther);
    EXPECT_EQ(w->TileNames, QStringList{QStringLiteral("差旅报销单")});
    EXPECT_EQ(w->CurTemplate, QStringLiteral("差旅报销单"));
    ASSERT_EQ(designer.opened.size(), 1u);
    EXPECT_EQ(designer.opened[0].caption, QStringLiteral("票据设计 - 差旅报销单"));
    EXPECT_EQ(session.loadCaption(), QStringLiteral("票据设计 - 差旅报销单"));

    // a name that exists in another folder is refused before the dialog
    r.script.clear();
    r.script.answerText(kCash);
    click(0, QStringLiteral("新建票据"));
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("票据名称\"现金支票\"已存在！")});
    // The count is still 1, so the refused name did not reach the designer.
    EXPECT_EQ(designer.opened.size(), 1u);
    session.windows().remove(kTemplatePropertiesWindowName);
}

TEST_F(TaskCommands, RegisterWindowNeedsFieldsAndNoBillAccount)
{
    mw::RegistryStub stub(session.windows(), {kRegisterWindowName, kDesignerWindowName, kLinkedQueryWindowName, kDataTablesWindowName});
    // A template fresh from newTemplate() has no controls, and the register command refuses it
    // with a warning. It is written straight to the database, so the folder has to be shown again
    // to select it.
    templates::createTemplate(c, templates::newTemplate(kCheques, QStringLiteral("空模板")));
    w->ShowFolderTemplates(kCheques, QStringLiteral("空模板"));
    click(0, QStringLiteral("票据查询"));
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("票据查询模板不存在控件，不能执行！")});
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Warning);

    // A row in this table makes the template a managed bill account, and 批量套打 then refuses it
    // although it has controls.
    c.exec(QStringLiteral("INSERT INTO 票据账户 (票据模板名称) VALUES (?)"), {kCash});
    w->ShowFolderTemplates(kCheques, kCash);
    r.script.clear();
    click(0, QStringLiteral("批量套打"));
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("模板\"现金支票\"已设置了票据管理！")});
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Information);
    EXPECT_TRUE(stub.opened.empty());

    click(0, QStringLiteral("票据设计"));
    click(0, QStringLiteral("多票联查"));
    click(0, QStringLiteral("资料表"));
    // Three clicks open four windows: 多票联查 first opens its modal query and then the register,
    // which takes the command's caption.
    EXPECT_EQ(stub.openedNames(), (QStringList{kDesignerWindowName, kLinkedQueryWindowName, kRegisterWindowName,
                                               kDataTablesWindowName}));
    EXPECT_EQ(stub.opened[0].caption, QStringLiteral("票据设计 - 现金支票"));
    EXPECT_TRUE(stub.opened[1].modal);
    EXPECT_EQ(stub.opened[2].caption, QStringLiteral("多票联查"));
    EXPECT_EQ(stub.opened[3].members.at(QStringLiteral("RowNoEdit")), QStringLiteral("False"));
    EXPECT_EQ(stub.opened[3].members.at(QStringLiteral("SelTab")), QString());
}

TEST_F(TaskCommands, BillAccountCommands)
{
    mw::RegistryStub stub(session.windows(), {kBillAccountWindowName, kStatusColoursWindowName});
    int refills = 0;
    // Counts how often the list of accounts is refilled. Creating, modifying and a confirmed
    // deletion add one each, while a cancelled deletion adds none, which gives 3 at the end.
    w->onAddManager = [&] { ++refills; };
    // without a selected account row, modify and delete do nothing
    click(1, QStringLiteral("修改票据账户"));
    click(1, QStringLiteral("删除票据账户"));
    EXPECT_TRUE(stub.opened.empty());
    EXPECT_TRUE(r.script.calls().empty());

    click(1, QStringLiteral("新建票据账户"));
    EXPECT_EQ(refills, 1);
    // Plays the selected row of the account list; before this is set, modify and delete have no
    // account to work on and return silently.
    w->billAccountSelection = [] { return kCash; };
    click(1, QStringLiteral("修改票据账户"));
    EXPECT_EQ(refills, 2);
    EXPECT_EQ(stub.opened[1].caption, QStringLiteral("修改票据账户"));
    EXPECT_EQ(stub.opened[1].members.at(QStringLiteral("Cell1")), kCash);

    // The stubbed window creates nothing, so the account row, its management columns and one
    // register row are built by hand.
    c.exec(QStringLiteral("INSERT INTO 票据账户 (票据模板名称) VALUES (?)"), {kCash});
    for (const QString &col : {QStringLiteral("票据号码"), QStringLiteral("出票"), QStringLiteral("报销"),
                               QStringLiteral("核销"), QStringLiteral("作废")})
        c.exec(QStringLiteral("ALTER TABLE \"票据查询_现金支票\" ADD COLUMN %1 TEXT(255)").arg(db::quoteIdent(col)));
    c.exec(QStringLiteral("INSERT INTO \"票据查询_现金支票\" (收款人, 出票) VALUES ('甲', '√')"));
    r.script.answer(ui::Answer::Cancel);
    click(1, QStringLiteral("删除票据账户"));
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("确定删除\"现金支票\"账户吗？")});
    EXPECT_TRUE(c.hasColumn(QStringLiteral("票据查询_现金支票"), QStringLiteral("出票")));
    r.script.answer(ui::Answer::OK);
    click(1, QStringLiteral("删除票据账户"));
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM 票据账户"))), 0);
    EXPECT_FALSE(c.hasColumn(QStringLiteral("票据查询_现金支票"), QStringLiteral("出票")));
    EXPECT_FALSE(c.hasColumn(QStringLiteral("票据查询_现金支票"), QStringLiteral("票据号码")));
    // Deleting the account removes its row and the management columns but keeps the register's own
    // data.
    EXPECT_EQ(db::toText(c.scalar(QStringLiteral("SELECT 收款人 FROM \"票据查询_现金支票\""))), QStringLiteral("甲"));
    EXPECT_EQ(refills, 3);

    click(1, QStringLiteral("设置状态属性"));
    EXPECT_EQ(stub.openedNames().last(), kStatusColoursWindowName);
}

TEST_F(TaskCommands, CashierCommandsOpenTheirFilterThenTheBookView)
{
    const QStringList filters{QStringLiteral("Frm出纳管理_账表过滤"), QStringLiteral("Frm出纳管理_月报表过滤"),
                              QStringLiteral("Frm出纳管理_余额调节表过滤"), QStringLiteral("Frm出纳管理_长期未达账过滤")};
    mw::RegistryStub stub(session.windows(), filters + QStringList{kBookViewWindowName, kPickListWindowName});
    // filter is an index into the list of filter windows, and filterCaption tells whether that
    // window is given the command's caption or none. The first three commands share filter 0 and
    // differ only by caption.
    struct Case {
        const char *caption;
        int filter;
        bool filterCaption;
    };
    for (const Case &k : {Case{"现金日报表", 0, true}, Case{"银行存款日报表", 0, true}, Case{"银行对账日报表", 0, true},
                          Case{"资金月报表", 1, true}, Case{"银行存款余额调节表", 2, false}, Case{"长期未达账", 3, false}}) {
        const QString caption = QString::fromUtf8(k.caption);
        stub.opened.clear();
        click(2, caption);
        // Must stop the test on a mismatch, since the next lines read both entries. The filter has
        // to come before the book view.
        ASSERT_EQ(stub.openedNames(), (QStringList{filters[k.filter], kBookViewWindowName})) << k.caption;
        EXPECT_EQ(stub.opened[0].caption, k.filterCaption ? caption : QString()) << k.caption;
        EXPECT_EQ(stub.opened[1].caption, caption);
        EXPECT_EQ(session.loadCaption(), caption);
    }
    stub.accepted = false; // the filter closed without OK: no book view
    stub.opened.clear();
    click(2, QStringLiteral("现金日报表"));
    EXPECT_EQ(stub.openedNames(), QStringList{filters[0]});

    stub.opened.clear();
    click(2, QStringLiteral("账户管理"));
    click(2, QStringLiteral("结算方式"));
    // The stub still refuses, yet both windows open, so neither command waits for a filter.
    EXPECT_EQ(stub.openedNames(), (QStringList{kBookViewWindowName, kPickListWindowName}));
    EXPECT_EQ(stub.opened[0].caption, QStringLiteral("出纳初始数据"));
    EXPECT_EQ(stub.opened[1].caption, QStringLiteral("结算方式"));
    EXPECT_TRUE(stub.opened[1].modal);

    deny(QStringLiteral("出纳账表"));
    stub.opened.clear();
    r.script.clear();
    click(2, QStringLiteral("长期未达账"));
    // The right is checked before the filter, so not even that window opens.
    EXPECT_TRUE(stub.opened.empty());
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("用户\"系统管理员\"没有\"出纳账表\"权限！")});
}

} // namespace

TEST_F(TaskCommands, DeletingABillAccountKeepsAFieldNamedLikeAManagementColumn)
{
    // the template has its own field 票据号码: its column stands in both tables
    c.exec(QStringLiteral("ALTER TABLE \"批量套打_现金支票\" ADD COLUMN \"票据号码\" TEXT(255)"));
    c.exec(QStringLiteral("ALTER TABLE \"票据查询_现金支票\" ADD COLUMN \"票据号码\" TEXT(255)"));
    c.exec(QStringLiteral("ALTER TABLE \"票据查询_现金支票\" ADD COLUMN \"出票\" TEXT(1)"));
    c.exec(QStringLiteral("INSERT INTO \"票据查询_现金支票\" (票据号码, 出票) VALUES ('No.0001', '√')"));
    // Called directly, without the confirmation. 出票 stands only in the register table and is
    // dropped, while 票据号码 also stands in the 批量套打 table and is kept with its value. In
    // BillAccountCommands it stood in the register alone and went.
    deleteBillAccount(c, kCash);
    EXPECT_FALSE(c.hasColumn(QStringLiteral("票据查询_现金支票"), QStringLiteral("出票")));
    EXPECT_EQ(db::toText(c.scalar(QStringLiteral("SELECT 票据号码 FROM \"票据查询_现金支票\""))), QStringLiteral("No.0001"));
}

TEST_F(TaskCommands, SearchBoxIsLaidOutAtItsSizeAndFindsATemplateInTheLocalScope)
{
    TemplateSearchBox *box = w->searchBox();
    ASSERT_TRUE(box->isVisibleTo(w.get()));
    EXPECT_EQ(box->height(), 46);
    EXPECT_GE(box->width(), 145);
    EXPECT_EQ(box->FindEdit()->height(), 25);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(box->RadioFind(i)->isVisibleTo(w.get()));

    // scrolled into view, the grab shows the holder's colour in the gap
    // between the box and the buttons
    auto *scroll = w->findChild<QScrollArea *>(QStringLiteral("TaskPanelScroll"));
    ASSERT_TRUE(scroll);
    // The panel scrolls, so the box has to be brought into view and the events processed before
    // the grab, or its pixels might not be in the picture.
    scroll->ensureWidgetVisible(box);
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    const QPoint gap = box->mapTo(w.get(), QPoint(box->width() - 3, 26));
    // The grab is in device pixels while widget positions are logical, hence the factor: at a
    // ratio of 2, x = 100 is read at pixel 200.
    EXPECT_EQ(shot.pixelColor(int(gap.x() * dpr), int(gap.y() * dpr)), QColor(224, 237, 254));

    // type a name, pick 本地 and press the search button: the tile is selected
    w->TabControl1()->setCurrentIndex(0);
    box->FindEdit()->setFocus();
    // The characters arrive as key events carrying text, so they pass through the edit's own key
    // handling as typed input would, which setText() would skip.
    for (QChar ch : QStringLiteral("银行进账单")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box->FindEdit(), &press);
    }
    EXPECT_EQ(box->text(), QStringLiteral("银行进账单"));
    box->RadioFind(1)->click();
    // The search button is a child of the line edit. The list must be known to hold something
    // before front() is called.
    const QList<QToolButton *> buttons = box->FindEdit()->findChildren<QToolButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    buttons.front()->click();
    // The search began on the first tab, so a hit in local scope also has to switch to the folder
    // that holds the template.
    EXPECT_EQ(w->currentFolder(), QStringLiteral("进账单"));
    EXPECT_EQ(w->CurTemplate, QStringLiteral("银行进账单"));
    EXPECT_TRUE(w->DrawPic()->selectionVisible());
}
