/*
 * Runs the login window and the hand-over that follows it against a temporary program folder
 * holding a real account set and a Login.ini. Tests of the window set its hooks, call Load() and
 * then Login(), and read the result from the fixture fields that the hand-over hook fills. Tests
 * of the later stage call handOverLogin directly and look at the frame it creates or reuses
 * through the session. Message boxes are answered from a script, so an answer has to be queued
 * before the call that asks. The program folder, settings and date formats live outside the
 * fixture and have to be put back after use.
 */
#include "app/login_window.h"
#include "app/login_core.h"
#include "app/main_window.h"
#include "app/frame_window.h"
#include "app/passwords.h"
#include "app/startup.h"
#include "core/session.h"
#include "core/work_area.h"
#include "fields/dropdown_button.h"
#include "fields/dropdown_list.h"
#include "fields/field_edit.h"
#include "fields/scombobox.h"
#include "fields/stextbox.h"
#include "platform/dates.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "jetaccountset.h"
#include "testsupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QFileInfo>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::app;
using namespace tw::core;

namespace {

// A program folder of its own with the supplied account set and Login.ini.
struct LoginWindowFixture : ::testing::Test {
    // Being the first member it is destroyed last, after the session and the responder.
    tw::test::Scratch scratch;
    QString programDir;
    // Stands in for the user: answers queued on its script are taken by later questions, and the
    // messages raised can be read back from it.
    ui::ScopedResponder responder;
    QString handedPath, handedBox, handedUser;
    int handovers = 0;
    bool otherRunning = false;
    core::Session session;

    // The window's hooks: the single-instance test and the hand-over.
    void hook(FrmLogin &login)
    {
        // The flag is read when the window asks, not when the hook is set, so a test may change
        // otherRunning afterwards.
        login.otherInstanceRunning = [this] { return otherRunning; };
        // Returning true accepts the login. The count shows both that a refused login hands
        // nothing over and that a good one does so once.
        login.onLoggedIn = [this](const QString &path, const QString &box, const QString &user) {
            handedPath = path;
            handedBox = box;
            handedUser = user;
            ++handovers;
            return true;
        };
    }

    void SetUp() override
    {
        programDir = scratch.path(QStringLiteral("prog"));
        QDir().mkpath(programDir);
        // Has to come before writeLoginIni, which is given the text to store but no folder.
        paths::setProgramDir(programDir);
        QFile::copy(scratch.copyAccountSet(), programDir + QStringLiteral("/演示.KVB"));
        writeLoginIni(QStringLiteral("演示.KVB"));
        // Held outside the fixture, so TearDown removes the key again; otherwise the value would
        // carry over into later tests.
        settings::setValue(QStringLiteral("Security/PasswordIterations"), 1000);
    }
    void TearDown() override
    {
        paths::setProgramDir(QString());
        settings::remove(QStringLiteral("Security/PasswordIterations"));
    }
    // Opens a connection of its own on each call, so it reads what has reached the file and not
    // what a window still holds.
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
    // The bare name from Login.ini was found in the program folder, which is what enables OK
    // without the user touching the box.
    EXPECT_TRUE(login.BtnOK->isEnabled());
    EXPECT_TRUE(login.placeholderShown());
    // The box shows placeholder text although the stored password is empty. The login below
    // succeeds, so this text is not taken as the password.
    EXPECT_EQ(login.UserPsw->text(), kPasswordPlaceholder);
    EXPECT_EQ(login.opacity(), 5); // the fade-in starts

    // Goes through the button, so its connection to the login is covered as well; other tests call
    // Login() directly.
    login.BtnOK->click();
    EXPECT_TRUE(login.loggedIn());
    EXPECT_EQ(handovers, 1);
    EXPECT_EQ(handedBox, QStringLiteral("演示.KVB"));
    // The hook gets both forms: the name as the box shows it and the full path built from the
    // program folder.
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
    // Once the focus has removed the placeholder, whatever the box holds is a password, even text
    // that contains the placeholder. The stored password is empty, so this one is wrong.
    login.UserPsw->setText(QStringLiteral("x") + kPasswordPlaceholder);
    EXPECT_FALSE(login.Login());
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("密码错误！"));
    EXPECT_EQ(handovers, 0);

    {
        // The inner block closes this connection before the window reads the file again.
        db::Connection c(programDir + QStringLiteral("/演示.KVB"));
        c.exec(QStringLiteral("UPDATE VER SET Ver=12"));
    }
    // an old account set is refused only when OK is pressed
    login.AccName->setText(QString());
    // The box was emptied just before because an unchanged text is not checked a second time; this
    // way the same name counts as new.
    login.AccName->setText(QStringLiteral("演示.KVB"));
    EXPECT_TRUE(login.BtnOK->isEnabled());
    // The correct empty password leaves the version as the sole reason for the refusal.
    login.UserPsw->setText(QString());
    EXPECT_FALSE(login.Login());
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("您打开的账套版本不正确，请检查！"));

    login.AccName->setText(QStringLiteral("没有.KVB"));
    // This message comes from changing the text, before any login is tried; OK is then disabled.
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("指定账套不存在或账套路径不正确！"));
    EXPECT_FALSE(login.BtnOK->isEnabled());
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Warning);
    EXPECT_EQ(handovers, 0);
}

// A Jet 4 account set chosen at login: its
// users are listed; OK checks the version and the password on the file
// itself, then asks, naming both files, before anything is written; Yes
// converts it beside it and logs in to the converted set, whose bills and
// journal are those of the Jet set. The Jet file is never written.
TEST_F(LoginWindowFixture, JetAccountSetIsConvertedAtLogin)
{
    const QString old = programDir + QStringLiteral("/旧账套.KVB");
    // Yields the same books twice: a Jet file for the login to convert and an SQLite file to
    // compare the result with.
    const test::JetAccountSet set = test::makeJetAccountSet(scratch, QStringLiteral("旧账套"), 30, 20);
    ASSERT_TRUE(QFile::copy(set.jet, old));
    const QString old12 = programDir + QStringLiteral("/旧版本.KVB");
    {
        // The older Jet set is made by changing the version in the SQLite twin and writing a Jet
        // file from it. The twin keeps version 12 from here on, which does not matter later
        // because only its book tables are compared.
        db::Connection c(set.sqlite);
        c.exec(QStringLiteral("UPDATE VER SET Ver=12"));
    }
    ASSERT_EQ(test::jetcheck::writeChecked(old12, test::jetcheck::twinOfSqliteFile(set.sqlite)), QStringList());
    // The bytes are kept to prove at the end that the Jet file was not written. If it cannot be
    // opened this is empty, and the final comparison with the real content fails.
    const QByteArray before = [&] {
        QFile f(old);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Taken once both Jet sets are in place, so any visible file that a refused conversion left
    // behind would show as a difference.
    const QStringList files = QDir(programDir).entryList(QDir::Files);

    FrmLogin login;
    hook(login);
    ASSERT_TRUE(login.Load());
    login.AccName->setText(QStringLiteral("旧版本.KVB"));
    EXPECT_TRUE(login.BtnOK->isEnabled());
    // The version refusal comes without a conversion question, so nothing is offered for a set
    // that could not be used.
    EXPECT_FALSE(login.Login());
    EXPECT_EQ(responder.script.lastText(), kMsgBadVersion);

    login.AccName->setText(QStringLiteral("旧账套.KVB"));
    EXPECT_EQ(login.UserName->text(), QStringLiteral("系统管理员"));
    EXPECT_TRUE(login.BtnOK->isEnabled());
    Q_EMIT login.UserPsw->CtlGotFocus();
    login.UserPsw->setText(QStringLiteral("wrong"));
    EXPECT_FALSE(login.Login());
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("密码错误！"));

    login.UserPsw->setText(QString());
    // The converted set takes the old base name plus a suffix in front of the extension and lies
    // in the same folder.
    const QString target = programDir + QStringLiteral("/旧账套(转换).KVB");
    responder.script.answer(ui::Answer::No);
    EXPECT_FALSE(login.Login());
    const ui::Call question = responder.script.calls().back();
    EXPECT_EQ(question.icon, ui::Icon::Question);
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    // Messages show paths in the platform's own notation, so the expected path is converted before
    // the search.
    EXPECT_TRUE(question.text.contains(QDir::toNativeSeparators(old))) << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(QDir::toNativeSeparators(target))) << question.text.toStdString();
    EXPECT_EQ(QDir(programDir).entryList(QDir::Files), files);
    EXPECT_EQ(handovers, 0);

    // The password box still holds the correct empty text, so the same login is simply repeated
    // with the other answer.
    responder.script.answer(ui::Answer::Yes);
    ASSERT_TRUE(login.Login()) << responder.script.lastText().toStdString();
    EXPECT_EQ(handovers, 1);
    EXPECT_EQ(handedBox, QStringLiteral("旧账套(转换).KVB"));
    EXPECT_EQ(handedPath, target);
    EXPECT_EQ(handedUser, QStringLiteral("系统管理员"));
    // Login.ini now names the converted set, so a later start opens that one and does not ask to
    // convert again.
    EXPECT_EQ(readLoginIni(), QStringLiteral("旧账套(转换).KVB"));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    db::Connection converted(target), source(set.sqlite);
    // The empty password becomes a password record in the converted file, while the Jet file keeps
    // its own content.
    EXPECT_TRUE(isPasswordRecord(
        db::toText(converted.scalar(QStringLiteral("SELECT 用户密码 FROM 系统登录表 WHERE 用户名称='系统管理员'")))));
    // The first entry spells out std::pair because the element type of the list is deduced from
    // it; the other two then follow.
    for (const auto &[table, column] : {std::pair{QStringLiteral("票据查询_现金支票"), QStringLiteral("金额")},
                                        {QStringLiteral("出纳凭证"), QStringLiteral("借方金额")},
                                        {QStringLiteral("出纳凭证"), QStringLiteral("贷方金额")}}) {
        const test::Books got = test::books(converted, table, column);
        EXPECT_EQ(got, test::books(source, table, column)) << table.toStdString();
        // Without this, two empty tables would compare equal and the check would prove nothing.
        EXPECT_GT(got.count, 0);
    }
}

TEST_F(LoginWindowFixture, BrowsingStoresBareNamesBesideTheProgramAndFullPathsElsewhere)
{
    QDir().mkpath(programDir + QStringLiteral("/sub"));
    // Lies below the program folder but not directly in it, so it counts as elsewhere and keeps
    // its full path.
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
    // Earlier steps of this test may have added calls, so the count is compared with one taken
    // just before and not with zero.
    const size_t calls = responder.script.calls().size();
    login.BrowseAccountSet();
    EXPECT_EQ(responder.script.calls().size(), calls);
}

// A long account-set path: the box reaches the window's right margin and
// its tooltip gives the path whole.
TEST_F(LoginWindowFixture, ALongAccountSetPathCanBeReadWhole)
{
    // A subfolder forces Login.ini and the box to carry the full path, which makes the text long.
    const QString deep = programDir + QStringLiteral("/财务部门/二〇二六年度账套资料");
    QDir().mkpath(deep);
    const QString path = deep + QStringLiteral("/北京示例贸易有限公司.KVB");
    QFile::copy(programDir + QStringLiteral("/演示.KVB"), path);
    writeLoginIni(path);
    FrmLogin login;
    hook(login);
    ASSERT_TRUE(login.Load());
    EXPECT_EQ(login.AccName->text(), path);
    EXPECT_EQ(login.AccName->toolTip(), path);
    EXPECT_GE(login.AccName->width(), 300);
    // Qt's right() is left + width - 1, the last column inside the box. In a window 500 pixels
    // wide it may be 476 at most.
    EXPECT_LE(login.AccName->geometry().right(), login.width() - 24);
    EXPECT_EQ(login.BtnCancel->geometry().right(), login.AccName->geometry().right());
}

TEST_F(LoginWindowFixture, SecondInstanceAndWeekdayQuestion)
{
    otherRunning = true;
    {
        FrmLogin login;
        hook(login);
        // Load() returning false tells the caller not to go on with this window.
        EXPECT_FALSE(login.Load());
        EXPECT_EQ(responder.script.lastText(), QStringLiteral("CorvaneTallisk2013已经运行了！"));
        EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Information);
    }
    otherRunning = false;
    // These formats are shared beyond this test, so they are saved here and restored in the last
    // line.
    const dates::LocaleFormats saved = dates::localeFormats();
    dates::LocaleFormats weekday = saved;
    // In a Qt date format dddd is the full weekday name, which is what triggers the question.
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
        // The question is asked during Load(), so a second window is needed to give the other
        // answer.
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
    // Nothing exists in the session yet, so this call has to create the frame and the main window
    // itself.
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
    // The second hand-over reuses the frame: same pointer, new name in the user pane.
    EXPECT_EQ(session.mainWindow(), frame);
    EXPECT_EQ(frame->paneText(7), QStringLiteral("张三"));
    // Neutralises the hook that runs when the program ends, before the frame is taken down inside
    // the test process.
    if (auto *main = qobject_cast<MainFrm *>(frame->mainWindow()))
        main->endProgram = [] {};
    frame->hide();
    delete frame;
    // The session must forget a deleted frame; a stale pointer here would make the next login use
    // freed memory.
    EXPECT_EQ(session.mainWindow(), nullptr);
}

// A later login works on nothing of the present one: its work windows close
// first, each asked; one kept open (Cancel) calls the login off.
TEST_F(LoginWindowFixture, ALaterLoginClosesTheWorkWindowsFirstAndACancelCallsItOff)
{
    // A work window with unsaved data. Both ways of closing it follow the same flag: the question
    // put by the session and a plain Qt close event.
    struct Unsaved : QWidget, core::CloseQuestion {
        bool agree = false;
        int asked = 0;
        // The comma operator counts the question first and then returns agree.
        bool askToClose() override { return ++asked, agree; }
        void keepAfterAll() override {}
        void closeEvent(QCloseEvent *e) override { e->setAccepted(agree); }
    };
    const QString set = programDir + QStringLiteral("/演示.KVB");
    MDIFrm *frame = handOverLogin(session, set, QStringLiteral("演示.KVB"), QStringLiteral("系统管理员"));
    ASSERT_TRUE(frame);
    if (auto *main = qobject_cast<MainFrm *>(frame->mainWindow()))
        main->endProgram = [] {};
    // QPointer turns null when the window is deleted, which the test uses below to see that it is
    // really gone.
    QPointer<Unsaved> work = new Unsaved;
    work->setAttribute(Qt::WA_DeleteOnClose);
    core::showWorkWindow(session, work);
    QApplication::processEvents();

    // A null result means the login was called off; the session and the user pane must then still
    // show the previous user.
    EXPECT_EQ(handOverLogin(session, set, QStringLiteral("演示.KVB"), QStringLiteral("张三")), nullptr);
    EXPECT_EQ(work->asked, 1);
    EXPECT_EQ(session.user(), QStringLiteral("系统管理员"));
    EXPECT_EQ(frame->paneText(7), QStringLiteral("系统管理员"));

    work->agree = true;
    EXPECT_EQ(handOverLogin(session, set, QStringLiteral("演示.KVB"), QStringLiteral("张三")), frame);
    QApplication::processEvents();
    // Delete-on-close only posts a deferred delete, and processEvents() does not deliver those
    // here, so they are sent explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(work);
    EXPECT_EQ(session.user(), QStringLiteral("张三"));
    frame->hide();
    delete frame;
}

// What a killed restore left beside the account set (its scratch folder
// with a copy of the company's data) goes at the next login, once it is old
// enough to be no running restore's; a fresh one stays.
TEST_F(LoginWindowFixture, ALoginClearsWhatAKilledRestoreLeftBesideTheSet)
{
    const QString set = programDir + QStringLiteral("/演示.KVB");
    // Builds a leftover folder with one file and sets its age. It uses EXPECT and not ASSERT
    // because a lambda that returns a value cannot leave through ASSERT.
    const auto leftover = [&](const QString &name, int ageSeconds) {
        const QString dir = programDir + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(dir));
        const QString copy = dir + QStringLiteral("/J.mdb");
        QFile data(copy);
        EXPECT_TRUE(data.open(QIODevice::WriteOnly) && data.write("company data") > 0);
        // Closed before the times are set, since data flushed later would give the file a new
        // modification time.
        data.close();
        // utimensat takes the access time first and the modification time second; both get the
        // same age.
        const timespec then[2] = {{std::time(nullptr) - ageSeconds, 0}, {std::time(nullptr) - ageSeconds, 0}};
        // The folder needs its own time, because creating the file inside it has just renewed it.
        for (const QString &p : {copy, dir})
            EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), then, 0), 0);
        return dir;
    };
    // One hour counts as abandoned and zero seconds as running. The test fixes no exact limit
    // between the two.
    const QString stale = leftover(QStringLiteral(".restore-Ab12Cd"), 3600);
    const QString running = leftover(QStringLiteral(".restore-Ef34Gh"), 0);
    MDIFrm *frame = handOverLogin(session, set, QStringLiteral("演示.KVB"), QStringLiteral("系统管理员"));
    ASSERT_TRUE(frame);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(running));
    if (auto *main = qobject_cast<MainFrm *>(frame->mainWindow()))
        main->endProgram = [] {};
    frame->hide();
    delete frame;
}

TEST_F(LoginWindowFixture, UserBoxChoosesAnyListedUserByMouseAndByKeyboard)
{
    {
        // With this second user there is something to choose; its empty password lets the
        // untouched password box log in.
        db::Connection c(programDir + QStringLiteral("/演示.KVB"));
        c.exec(QStringLiteral("INSERT INTO 系统登录表 (用户名称, 用户密码) VALUES ('Bob', '')"));
    }
    // sendEvent delivers at once and takes no ownership, so the events can live on the stack.
    auto sendKey = [](QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(w, &release);
    };
    // The last argument gives the buttons held after the event: the left one for a press, none for
    // a release.
    auto mouseOn = [](QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    enum class Way { ArrowButtonAndRow, DownKey, F4AndRow, AltDownAndRow, TypedLetter };
    for (Way way : {Way::ArrowButtonAndRow, Way::DownKey, Way::F4AndRow, Way::AltDownAndRow, Way::TypedLetter}) {
        SCOPED_TRACE(int(way));
        FrmLogin login;
        hook(login);
        // Shown and activated before the focus checks, because hasFocus() is true only in the
        // active window.
        login.show();
        login.activateWindow();
        ASSERT_TRUE(login.Load());
        ASSERT_EQ(login.UserName->listCount(), 2);
        // The order of the list is read and not assumed, so the test holds whichever user comes
        // first.
        const QString first = login.UserName->List(0);
        const QString second = login.UserName->List(1);
        ASSERT_EQ(login.UserName->text(), first);
        // Tab from the account-set box reaches the user box
        login.AccName->editor()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        sendKey(login.AccName->editor(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(login.UserName->editor()->hasFocus());
        QWidget *editor = login.UserName->editor();
        // The y value is 2 + 18 + 9 = 29, a point in row 1. Rows count from 0, so this is the
        // second user.
        const QPoint row1(20, 2 + 18 + 9);
        switch (way) {
        case Way::ArrowButtonAndRow:
            mouseOn(login.UserName->button(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
            mouseOn(login.UserName->button(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
            ASSERT_TRUE(login.UserName->listShown());
            // The press alone chooses the row; no release is sent to the list.
            mouseOn(login.UserName->listWindow(), QEvent::MouseButtonPress, row1, Qt::LeftButton);
            break;
        case Way::DownKey:
            sendKey(editor, Qt::Key_Down);
            break;
        case Way::F4AndRow:
        case Way::AltDownAndRow:
            if (way == Way::F4AndRow)
                sendKey(editor, Qt::Key_F4);
            else
                sendKey(editor, Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(login.UserName->listShown());
            mouseOn(login.UserName->listWindow(), QEvent::MouseButtonPress, row1, Qt::LeftButton);
            break;
        case Way::TypedLetter:
            // Starts from the user who is not Bob, so that the letter has to move the choice. If
            // Bob is at 0 the start is 1, otherwise it is 0.
            login.UserName->setListIndex(first == QStringLiteral("Bob") ? 1 : 0);
            sendKey(editor, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
            break;
        }
        QApplication::processEvents();
        const QString wanted = way == Way::TypedLetter ? QStringLiteral("Bob") : second;
        EXPECT_EQ(login.UserName->text(), wanted);
        if (way == Way::TypedLetter) {
            // a letter no user starts with changes nothing and types nothing
            sendKey(editor, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
            EXPECT_EQ(login.UserName->text(), wanted);
        }
        // A first login replaces the plain empty password with a record, so a user chosen again in
        // a later pass is checked against that record.
        ASSERT_TRUE(login.Login());
        EXPECT_EQ(handedUser, wanted);
    }
    // and back to the first user with Up
    FrmLogin login;
    hook(login);
    ASSERT_TRUE(login.Load());
    const QString first = login.UserName->List(0);
    // Starts on the second row, since Up on the first one would have nowhere to go.
    login.UserName->setListIndex(1);
    login.UserName->editor()->setFocus(Qt::OtherFocusReason);
    sendKey(login.UserName->editor(), Qt::Key_Up);
    EXPECT_EQ(login.UserName->text(), first);
    ASSERT_TRUE(login.Login());
    EXPECT_EQ(handedUser, first);
}

// userIndexForKey returns the row to choose, or -1 when the key changes nothing. Codes 38 and 40
// are Up and Down, 115 is F4, and a shift value of 4 means Alt.
TEST(LoginUserKeys, StepTypeAndOpen)
{
    const QStringList users{QStringLiteral("系统管理员"), QStringLiteral("Bob"), QStringLiteral("bill")};
    struct Case { int current, key, shift; QChar typed; int expected; };
    // Arrows stop at both ends: Down from 2 and Up from 0 give -1, while Up with nothing chosen
    // gives 0. A letter ignores case and searches onward from the current row, wrapping round: B
    // from 1 finds bill at 2, b from 2 comes back to Bob at 1. A letter that fits only the current
    // row gives -1, as 0x7cfb does from 0. Alt+Down gives -1 because it opens the list instead.
    const Case cases[] = {
        {0, 40, 0, {}, 1},  {2, 40, 0, {}, -1}, {1, 38, 0, {}, 0},  {0, 38, 0, {}, -1},
        {-1, 38, 0, {}, 0}, {0, 40, 4, {}, -1}, {0, 0, 0, QLatin1Char('b'), 1},
        {1, 0, 0, QLatin1Char('B'), 2}, {2, 0, 0, QLatin1Char('b'), 1}, {0, 0, 0, QLatin1Char('x'), -1},
        {0, 0, 0, QChar(0x7cfb), -1}, {1, 0, 0, QChar(0x7cfb), 0}, {0, 0, 0, QChar(8), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(userIndexForKey(users, c.current, c.key, c.shift, c.typed), c.expected)
            << c.current << " " << c.key << " " << int(c.typed.unicode());
    // An empty list has no row to step to, whatever the current index says.
    EXPECT_EQ(userIndexForKey({}, 0, 40, 0), -1);
    EXPECT_TRUE(opensUserList(115, 0));
    EXPECT_TRUE(opensUserList(40, 4));
    EXPECT_FALSE(opensUserList(40, 0));
}

TEST_F(LoginWindowFixture, EachAccountSetTextIsCheckedOnceAndAnEmptyBoxWithoutAMessage)
{
    // Login.ini naming a missing file: one message
    writeLoginIni(QStringLiteral("没有.KVB"));
    {
        FrmLogin login;
        hook(login);
        // A missing account set does not stop the window from loading; the user can still pick
        // another one.
        ASSERT_TRUE(login.Load());
        EXPECT_EQ(responder.script.texts(), QStringList{kMsgNoAccountSet});
        EXPECT_FALSE(login.BtnOK->isEnabled());
        // a refresh of the box raises its text handling again: no second check
        login.AccName->Refresh();
        EXPECT_EQ(responder.script.texts().size(), 1);
        // the file appears and is chosen again: checked again
        QFile::copy(programDir + QStringLiteral("/演示.KVB"), programDir + QStringLiteral("/没有.KVB"));
        // This path shortens to the bare name already in the box, so the text does not change.
        // Choosing it must still trigger a check, or OK would stay disabled.
        responder.script.answerText(programDir + QStringLiteral("/没有.KVB"));
        login.BrowseAccountSet();
        EXPECT_TRUE(login.BtnOK->isEnabled());
        EXPECT_EQ(responder.script.texts().size(), 1);
    }
    // Drops the recorded messages, so the checks for no calls below start from nothing.
    responder.script.clear();
    writeLoginIni(QStringLiteral("演示.KVB"));

    // the openers of a later login (user pane, 打开账套) disable or enable
    // the box and refresh it before the window loads: no message at all
    for (bool enabled : {false, true}) {
        FrmLogin login;
        hook(login);
        login.AccName->setFieldEnabled(enabled);
        // The box is still empty at this point, and the refresh raises its text handling for that
        // empty text, which must stay silent.
        login.AccName->Refresh();
        ASSERT_TRUE(login.Load());
        EXPECT_TRUE(responder.script.calls().empty()) << responder.script.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(login.BtnOK->isEnabled());
        // Load() then fills the empty box from Login.ini, whether the box is enabled or not.
        EXPECT_EQ(login.AccName->text(), QStringLiteral("演示.KVB"));
    }
    // an opener that put a missing path into the box: one message
    FrmLogin login;
    hook(login);
    // Login.ini still names a good set, so the one message belongs to this path. Setting,
    // refreshing and loading may each handle the text, yet it is reported once.
    login.AccName->setText(programDir + QStringLiteral("/无.KVB"));
    login.AccName->Refresh();
    ASSERT_TRUE(login.Load());
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgNoAccountSet});
}
