#include "app/main_window.h"
#include "app/frame_window.h"
#include "app/task_commands.h"
#include "core/session.h"
#include "designer/designer_window.h"
#include "designer/registration.h"
#include "fields/scombobox.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "testsupport.h"
#include "supplied_names.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace tw;

namespace {

using namespace tw::test::supplied;

// The frame and main window on a copy of the supplied account set, the
// administrator logged in and the designer registered.
struct DesignerFromMainWindow : ::testing::Test {
    test::Scratch scratch;
    QString path;
    core::Session session;
    std::unique_ptr<app::MDIFrm> frame;
    std::unique_ptr<app::MainFrm> main;
    db::Connection c;
    ui::ScopedResponder r;

    void SetUp() override
    {
        paths::setProgramDir(scratch.path(QStringLiteral("prog")));
        QDir().mkpath(scratch.path(QStringLiteral("prog/Bin")));
        path = scratch.copyAccountSet();
        c = db::Connection(path);
        frame = std::make_unique<app::MDIFrm>(session);
        session.setDataSource(path);
        frame->AddAccount();
        session.setUser(kAdmin);
        designer::registerDesignerWindow(session);
        main = std::make_unique<app::MainFrm>(frame.get());
        main->taskPanelBuilder = app::BuildTaskPanel;
        main->endProgram = [] {};
        main->load();
        main->resize(1024, 700);
        main->show();
        frame->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        for (QMdiSubWindow *s : frame->mdiArea()->subWindowList())
            delete s;
        main.reset();
        frame.reset();
        paths::setProgramDir(QString());
    }

    void openFor(const QString &name)
    {
        main->ShowFolderTemplates(QStringLiteral("支票"), name);
        ASSERT_TRUE(main->RunCommand(QStringLiteral("票据设计")));
        QApplication::processEvents();
    }
    QList<designer::DesignerWindow *> designers() const
    {
        QList<designer::DesignerWindow *> out;
        for (QMdiSubWindow *s : frame->mdiArea()->subWindowList())
            if (auto *d = qobject_cast<designer::DesignerWindow *>(s->widget()))
                out << d;
        return out;
    }
};

} // namespace

TEST_F(DesignerFromMainWindow, TheCommandOpensTheSuppliedChequeInTheFrame)
{
    openFor(kCash);
    ASSERT_EQ(designers().size(), 1);
    designer::DesignerWindow *d = designers()[0];
    EXPECT_EQ(d->templateName(), kCash);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("票据设计 - 现金支票"));
    EXPECT_EQ(d->canvas()->size(), QSize(960, 320)); // 240 × 80 mm
    EXPECT_EQ(d->rulerUnit(), 5); // a picture page
    const qint64 rows = db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM 模板明细表 WHERE 票据模板名称=?"), {kCash}));
    ASSERT_GT(rows, 0);
    EXPECT_EQ(d->controls().count(), rows);
    EXPECT_EQ(d->layoutModel().entryCount(), rows);
    EXPECT_EQ(d->fieldList()->listCount(), rows + 1);
    EXPECT_TRUE(r.script.calls().empty());

    // The same template again brings the window forward; nothing new opens.
    openFor(kCash);
    EXPECT_EQ(designers().size(), 1);
}

TEST_F(DesignerFromMainWindow, AnotherTemplateClosesTheOpenOneFirst)
{
    openFor(kCash);
    ASSERT_EQ(designers().size(), 1);
    designers()[0]->setModified(true);

    r.script.answer(ui::Answer::Cancel); // the save question: stay
    openFor(kTransfer);
    ASSERT_EQ(designers().size(), 1);
    EXPECT_EQ(designers()[0]->templateName(), kCash);

    r.script.answer(ui::Answer::No);
    openFor(kTransfer);
    QApplication::processEvents();
    ASSERT_EQ(designers().size(), 1);
    EXPECT_EQ(designers()[0]->templateName(), kTransfer);
}

TEST_F(DesignerFromMainWindow, TheRightsCheckReadsTheDesignerColumnOfTheUser)
{
    openFor(kCash);
    ASSERT_EQ(designers().size(), 1);
    c.exec(QStringLiteral("UPDATE 系统登录表 SET 票据设计_删除=0 WHERE 用户名称=?"), {kAdmin});
    EXPECT_TRUE(designers()[0]->rightDenied(QStringLiteral("删除")));
    EXPECT_FALSE(designers()[0]->rightDenied(QStringLiteral("新增")));
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("用户\"系统管理员\"没有\"删除\"权限！")});
}
