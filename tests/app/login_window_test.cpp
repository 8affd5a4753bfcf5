#include "app/frmlogin.h"
#include "app/login_core.h"
#include "app/mainfrm.h"
#include "app/mdifrm.h"
#include "app/passwords.h"
#include "app/startup.h"
#include "core/session.h"
#include "fields/scombobox.h"
#include "fields/stextbox.h"
#include "platform/dates.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::app;
using namespace tw::core;

namespace {

// A program folder of its own with the supplied account set and Login.ini.
struct LoginWindowFixture : ::testing::Test {
    tw::test::Scratch scratch;
    QString programDir;
    ui::ScopedResponder responder;
    QString handedPath, handedBox, handedUser;
    int handovers = 0;
    bool otherRunning = false;
    core::Session session;

    // The window's hooks: the single-instance test and the hand-over.
    void hook(FrmLogin &login)
    {
        login.otherInstanceRunning = [this] { return otherRunning; };
        login.onLoggedIn = [this](const QString &path, const QString &box, const QString &user) {
            handedPath = path;
            handedBox = box;
            handedUser = user;
            ++handovers;
        };
    }

    void SetUp() override
    {
        programDir = scratch.path(QStringLiteral("prog"));
        QDir().mkpath(programDir);
        paths::setProgramDir(programDir);
        QFile::copy(scratch.copyAccountSet(), programDir + QStringLiteral("/演示.KVB"));
        writeLoginIni(QStringLiteral("演示.KVB"));
        settings::setValue(QStringLiteral("Security/PasswordIterations"), 1000);
    }
    void TearDown() override
    {
        paths::setProgramDir(QString());
        settings::remove(QStringLiteral("Security/PasswordIterations"));
    }
    QString storedPassword()
    {
        db::Connection c(programDir + QStringLiteral("/演示.KVB"));
        return db::toText(c.scalar(QStringLiteral("SELECT 用户密码 FROM 系统登录表 WHERE 用户名称='系统管理员'")));
    }
};

} // namespace

TEST_F(LoginWindowFixture, LoginIniBareNameFillsUsersAndOkLogsInWithTheEmptyPassword)
{
    FrmLogin login;
    hook(login);
    ASSERT_TRUE(login.Load());
    EXPECT_EQ(login.AccName->text(), QStringLiteral("演示.KVB"));
    EXPECT_EQ(login.UserName->text(), QStringLiteral("系统管理员"));
    EXPECT_TRUE(login.BtnOK->isEnabled());
    EXPECT_TRUE(login.placeholderShown());
    EXPECT_EQ(login.UserPsw->text(), kPasswordPlaceholder);
    EXPECT_EQ(login.opacity(), 5); // the fade-in starts

    login.BtnOK->click();
    EXPECT_TRUE(login.loggedIn());
    EXPECT_EQ(handovers, 1);
    EXPECT_EQ(handedBox, QStringLiteral("演示.KVB"));
    EXPECT_EQ(handedPath, programDir + QStringLiteral("/演示.KVB"));
    EXPECT_EQ(handedUser, QStringLiteral("系统管理员"));
    EXPECT_TRUE(isPasswordRecord(storedPassword())); // the plain empty password was replaced
    EXPECT_TRUE(responder.script.calls().empty());
    EXPECT_EQ(readLoginIni(), QStringLiteral("演示.KVB"));
}

TEST_F(LoginWindowFixture, WrongPasswordOldVersionAndMissingFile)
{
    FrmLogin login;
    hook(login);
    ASSERT_TRUE(login.Load());
    // the password box takes the focus: placeholder gone, typed text is the password
    Q_EMIT login.UserPsw->CtlGotFocus();
    EXPECT_FALSE(login.placeholderShown());
    EXPECT_EQ(login.UserPsw->passwordChar(), QStringLiteral("*"));
    login.UserPsw->setText(QStringLiteral("x") + kPasswordPlaceholder);
    EXPECT_FALSE(login.Login());
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("密码错误！"));
    EXPECT_EQ(handovers, 0);

    {
        db::Connection c(programDir + QStringLiteral("/演示.KVB"));
        c.exec(QStringLiteral("UPDATE VER SET Ver=12"));
    }
    // an old account set is refused only when OK is pressed
    login.AccName->setText(QString());
    login.AccName->setText(QStringLiteral("演示.KVB"));
    EXPECT_TRUE(login.BtnOK->isEnabled());
    login.UserPsw->setText(QString());
    EXPECT_FALSE(login.Login());
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("您打开的账套版本不正确，请检查！"));

    login.AccName->setText(QStringLiteral("没有.KVB"));
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("指定账套不存在或账套路径不正确！"));
    EXPECT_FALSE(login.BtnOK->isEnabled());
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Warning);
    EXPECT_EQ(handovers, 0);
}

TEST_F(LoginWindowFixture, BrowsingStoresBareNamesBesideTheProgramAndFullPathsElsewhere)
{
    QDir().mkpath(programDir + QStringLiteral("/sub"));
    const QString inSub = programDir + QStringLiteral("/sub/另一个.KVB");
    QFile::copy(programDir + QStringLiteral("/演示.KVB"), inSub);
    FrmLogin login;
    hook(login);
    ASSERT_TRUE(login.Load());
    responder.script.answerText(inSub);
    login.BrowseAccountSet();
    EXPECT_EQ(login.AccName->text(), inSub);
    EXPECT_TRUE(login.BtnOK->isEnabled());
    responder.script.answerText(programDir + QStringLiteral("/演示.KVB"));
    login.BrowseAccountSet();
    EXPECT_EQ(login.AccName->text(), QStringLiteral("演示.KVB"));
    responder.script.cancel();
    login.BrowseAccountSet(); // a cancelled dialog changes nothing
    EXPECT_EQ(login.AccName->text(), QStringLiteral("演示.KVB"));

    // during a re-login the account set cannot be browsed
    login.AccName->setFieldEnabled(false);
    login.AccName->Refresh();
    const size_t calls = responder.script.calls().size();
    login.BrowseAccountSet();
    EXPECT_EQ(responder.script.calls().size(), calls);
}

TEST_F(LoginWindowFixture, SecondInstanceAndWeekdayQuestion)
{
    otherRunning = true;
    {
        FrmLogin login;
        hook(login);
        EXPECT_FALSE(login.Load());
        EXPECT_EQ(responder.script.lastText(), QStringLiteral("CorvaneTallisk2013已经运行了！"));
        EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Information);
    }
    otherRunning = false;
    const dates::LocaleFormats saved = dates::localeFormats();
    dates::LocaleFormats weekday = saved;
    weekday.shortDate = QStringLiteral("yyyy-M-d dddd");
    dates::setLocaleFormats(weekday);
    responder.script.answer(ui::Answer::No);
    {
        FrmLogin login;
        hook(login);
        login.Load();
    }
    EXPECT_EQ(responder.script.lastText(), kMsgWeekday);
    EXPECT_TRUE(dateFormatsShowWeekday()); // No changes nothing
    responder.script.answer(ui::Answer::Yes);
    {
        FrmLogin login;
        hook(login);
        login.Load();
    }
    EXPECT_FALSE(dateFormatsShowWeekday());
    dates::setLocaleFormats(saved);
}

TEST_F(LoginWindowFixture, FirstLoginCreatesTheFrameWithCaptionPanesAndMainWindow)
{
    ASSERT_EQ(session.mainWindow(), nullptr);
    handOverLogin(session, programDir + QStringLiteral("/演示.KVB"), QStringLiteral("演示.KVB"), QStringLiteral("系统管理员"));
    auto *frame = qobject_cast<MDIFrm *>(session.mainWindow());
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("CorvaneTallisk2013 - 演示.KVB")))
        << frame->windowTitle().toStdString();
    EXPECT_EQ(frame->paneText(7), QStringLiteral("系统管理员"));
    EXPECT_EQ(frame->paneText(3), QStringLiteral("演示公司"));
    EXPECT_NE(frame->mainWindow(), nullptr);
    // a later login (user pane) changes the user only
    handOverLogin(session, programDir + QStringLiteral("/演示.KVB"), QStringLiteral("演示.KVB"), QStringLiteral("张三"));
    EXPECT_EQ(session.mainWindow(), frame);
    EXPECT_EQ(frame->paneText(7), QStringLiteral("张三"));
    if (auto *main = qobject_cast<MainFrm *>(frame->mainWindow()))
        main->endProgram = [] {};
    frame->hide();
    delete frame;
    EXPECT_EQ(session.mainWindow(), nullptr);
}
