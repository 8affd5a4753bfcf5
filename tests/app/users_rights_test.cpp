/*
 * Exercises user accounts and their rights against a scratch copy of an account set, from the
 * plain load and save functions up to the dialogs and the window registry. Each database test
 * starts from a fresh copy holding the administrator and 张三, and the fixture's own connection
 * plants rows and reads results back. The dialogs get only a connection string, so a check made
 * through the fixture sees what they really stored. Messages are caught by a scripted responder
 * and modal dialogs are handed to a lambda that drives their controls. Both must be in place
 * before the click or call that triggers them.
 */
#include "app/login_core.h"
#include "app/frame_window.h"
#include "core/session.h"
#include "app/passwords.h"
#include "core/rights.h"
#include "app/rights_dialog.h"
#include "app/user_management.h"
#include "core/window_registry.h"
#include "platform/busy_retry.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::app;
using namespace tw::core;

namespace {

const QString kZhang = QStringLiteral("张三");

// A copy of the supplied account set with a second user 张三 who has no
// rights; fast password records.
struct UsersFixture : ::testing::Test {
    // Declared first, so it is destroyed last: runners installed by a test body are still covered
    // while the other members go away.
    core::ScopedModalRunner modalRunner_;
    tw::test::Scratch scratch;
    QString path;
    QString conStr;
    // Opened in SetUp once the copy exists. Members are destroyed in reverse order, so this
    // connection closes before scratch goes.
    db::Connection c;

    void SetUp() override
    {
        // Set before the first HashPassword call below, so that the record made for 张三 already
        // uses the low iteration count.
        settings::setValue(QStringLiteral("Security/PasswordIterations"), 1000);
        path = scratch.copyAccountSet();
        conStr = db::buildConStr(path);
        c = db::Connection(path);
        // Only the name and the password are given; the right columns keep their defaults, which
        // the first test reads back as unticked throughout.
        c.exec(QStringLiteral("INSERT INTO 系统登录表 (用户名称, 用户密码) VALUES (?, ?)"), {kZhang, HashPassword("z")});
    }
    void TearDown() override
    {
        // The setting lives outside the fixture, so without this the low count would stay in force
        // for tests that run afterwards.
        settings::remove(QStringLiteral("Security/PasswordIterations"));
    }

    // The right columns of a user, in tree order, as "key=0/1" text.
    std::map<QString, bool> storedRights(const QString &user)
    {
        // The map sorts by key, so two results compare with == whatever order rightKeys() has, and
        // a difference in one column is enough to make them unequal.
        std::map<QString, bool> out;
        const db::ResultSet rs = c.query(QStringLiteral("SELECT * FROM 系统登录表 WHERE 用户名称=?"), {user});
        EXPECT_EQ(rs.size(), 1);
        for (const QString &k : rightKeys())
            out[k] = db::toBool(rs.value(0, k));
        return out;
    }
    void setRight(const QString &user, const QString &key, bool granted)
    {
        // A column name cannot be a bound parameter, so it is quoted into the text while the
        // values stay bound. Writing the column directly, past the dialog, lets a test store a
        // parent that disagrees with its sub-rights.
        c.exec(QStringLiteral("UPDATE 系统登录表 SET %1=? WHERE 用户名称=?").arg(db::quoteIdent(key)),
               {granted ? 1 : 0, user});
    }
    // The user names, sorted (the database returns them in an order of its own).
    QStringList users()
    {
        QStringList names = readUserNames(c);
        names.sort();
        return names;
    }
    static QStringList sorted(QStringList names)
    {
        // Expected lists go through the same QString sort as users(), so tests need not know the
        // collation order of Chinese names.
        names.sort();
        return names;
    }
    QString storedPassword(const QString &user)
    {
        return db::toText(c.scalar(QStringLiteral("SELECT 用户密码 FROM 系统登录表 WHERE 用户名称=?"), {user}));
    }
};

tw::core::TriState stateOf(const tw::core::TriStateModel &t, const char *key) { return t.state(t.indexOf(QString::fromUtf8(key))); }

} // namespace

// ---- rights dialog ------------------------------------------------------------

TEST_F(UsersFixture, RightsLoadAllNoneAndMixtures)
{
    // A new rightsModel() starts with every right ticked, so this case alone would also pass if
    // nothing were loaded. The unticked cases below prove that the load replaces the initial
    // state.
    tw::core::TriStateModel admin = rightsModel();
    ASSERT_TRUE(loadUserRights(c, kAdminUser, admin));
    for (int i = 0; i < admin.size(); ++i)
        EXPECT_EQ(admin.state(i), tw::core::TriState::Ticked) << admin.node(i).key.toStdString();

    tw::core::TriStateModel none = rightsModel();
    ASSERT_TRUE(loadUserRights(c, kZhang, none));
    for (int i = 0; i < none.size(); ++i)
        EXPECT_EQ(none.state(i), tw::core::TriState::Unticked) << none.node(i).key.toStdString();

    // the stored value of a right with sub-rights is not read: its state
    // comes from its sub-rights
    setRight(kZhang, QStringLiteral("票据设计"), true);
    setRight(kZhang, QStringLiteral("资料表_导出"), true);
    // Two leaves are now granted besides the parent 票据设计. Each granted leaf makes its ancestors
    // Mixed up to the root 全部权限, while R票据管理, with no granted leaf below it, stays Unticked.
    setRight(kZhang, QStringLiteral("现金盘点"), true);
    tw::core::TriStateModel some = rightsModel();
    loadUserRights(c, kZhang, some);
    EXPECT_EQ(stateOf(some, "票据设计"), tw::core::TriState::Unticked);
    EXPECT_EQ(stateOf(some, "资料表"), tw::core::TriState::Mixed);
    EXPECT_EQ(stateOf(some, "R票据打印"), tw::core::TriState::Mixed);
    EXPECT_EQ(stateOf(some, "R出纳管理"), tw::core::TriState::Mixed);
    EXPECT_EQ(stateOf(some, "R票据管理"), tw::core::TriState::Unticked);
    EXPECT_EQ(stateOf(some, "全部权限"), tw::core::TriState::Mixed);

    // a user without a row reads as having no right
    tw::core::TriStateModel ghost = rightsModel();
    // The false result tells a missing row from a row without rights; the model looks the same in
    // both cases. It must be cleared here too, or the ticks it started with would read as full
    // rights.
    EXPECT_FALSE(loadUserRights(c, QStringLiteral("无此人"), ghost));
    EXPECT_EQ(stateOf(ghost, "全部权限"), tw::core::TriState::Unticked);
}

TEST_F(UsersFixture, RightsDialogSavesAndTheRightsCheckReadsBack)
{
    // In place before the dialog exists, so that a message shown while saving would be recorded
    // and fail the check after the block.
    ui::ScopedResponder r;
    {
        RightsDialog d(conStr, kZhang);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("权限设置 - 张三"));
        EXPECT_EQ(d.BtnOK->text(), QStringLiteral("确定"));
        EXPECT_EQ(d.BtnCancel->text(), QStringLiteral("取消"));
        EXPECT_EQ(d.TreeView1->topLevelItemCount(), 1);
        EXPECT_FALSE(d.TreeView1->item(0)->isExpanded()); // the root alone shows
        // 张三 starts with nothing, so a click on this leaf ticks it and leaves its parent 票据设计
        // Mixed.
        d.TreeView1->clickNode(d.TreeView1->tree().indexOf(QStringLiteral("票据设计_直线")));
        // A click on a group node passes its new state down: the leaves 出纳结账 and 银行对账 are granted
        // without being clicked.
        d.TreeView1->clickNode(d.TreeView1->tree().indexOf(QStringLiteral("R出纳管理")));
        d.BtnOK->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(r.script.calls().empty()); // saving shows nothing

    const auto stored = storedRights(kZhang);
    EXPECT_TRUE(stored.at(QStringLiteral("票据设计_直线")));
    EXPECT_TRUE(stored.at(QStringLiteral("票据设计"))); // mixed saves as granted
    EXPECT_FALSE(stored.at(QStringLiteral("票据设计_矩形")));
    EXPECT_TRUE(stored.at(QStringLiteral("出纳结账")));
    EXPECT_FALSE(stored.at(QStringLiteral("新建票夹")));

    // With the Designer caller the short name 直线 is checked against the stored right 票据设计_直线. The
    // denial for 矩形 below likewise quotes the short name, not the column.
    EXPECT_FALSE(rightDenied(c, kZhang, QStringLiteral("直线"), RightsCaller::Designer));
    EXPECT_FALSE(rightDenied(c, kZhang, QStringLiteral("票据设计")));
    EXPECT_FALSE(rightDenied(c, kZhang, QStringLiteral("银行对账")));
    // A granted right is checked silently. The two denials that follow add one message each, which
    // is why exactly two texts are expected at the end.
    EXPECT_TRUE(r.script.calls().empty());
    EXPECT_TRUE(rightDenied(c, kZhang, QStringLiteral("矩形"), RightsCaller::Designer));
    EXPECT_TRUE(rightDenied(c, kZhang, QStringLiteral("新建票夹")));
    EXPECT_EQ(r.script.texts(), (QStringList{QStringLiteral("用户\"张三\"没有\"矩形\"权限！"),
                                            QStringLiteral("用户\"张三\"没有\"新建票夹\"权限！")}));
}

// A locked account set is not a missing right: the check asks 重试 / 取消
// as every busy read does; 重试 reads the right once the set is free, 取消
// stops the command without a word about rights.
TEST_F(UsersFixture, ABusyAccountSetIsNoMissingRight)
{
    // Keeps the wait on the locked file short; otherwise each blocked read would hold up the test
    // for the normal busy timeout.
    test::ShortBusyTimeout shortWait;
    // The lock has to come from a second connection, because a connection is not blocked by its
    // own transaction.
    db::Connection writer(path);
    writer.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    {
        // The commit runs when the first question appears, so the lock is gone by the time Retry
        // is acted on. Had it stayed, the read would be busy again and a second question would be
        // counted.
        test::StepOnFirstMessage ask([&] { writer.execScript(QStringLiteral("COMMIT")); });
        ask.answer(ui::Answer::Retry);
        EXPECT_FALSE(rightDenied(c, kAdminUser, QStringLiteral("票据打印")));
        ASSERT_EQ(ask.calls().size(), 1u);
        EXPECT_EQ(ask.calls()[0].text, db::busyQuestion(db::busyMessage(path)));
    }
    // Locks the set again for the Cancel case. The block above has ended, so its responder is gone
    // before the next one is created.
    writer.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    ui::ScopedResponder r;
    r.script.answer(ui::Answer::Cancel);
    // Cancel gives the same true as a missing right, so the caller stops either way. Only the
    // message list shows the difference: one busy question and no text about rights.
    EXPECT_TRUE(rightDenied(c, kAdminUser, QStringLiteral("票据打印")));
    EXPECT_EQ(r.script.texts(), QStringList{db::busyQuestion(db::busyMessage(path))});
    writer.execScript(QStringLiteral("ROLLBACK"));
}

TEST_F(UsersFixture, RightsOkWithoutChangesCancelAndTheAdministrator)
{
    // stored values of the four rights with sub-rights that disagree with
    // their sub-rights are corrected by OK; every other right is unchanged
    setRight(kZhang, QStringLiteral("票据查询"), true);        // no sub-right granted
    // Worked through: 票据查询 is stored as 1 but has no granted sub-right, so it loads Unticked and
    // saves 0. 批量套打 is stored as 0 but has 批量套打_导出, so it no longer loads Unticked and saves 1.
    setRight(kZhang, QStringLiteral("批量套打_导出"), true);   // parent stored false
    setRight(kZhang, QStringLiteral("多票联查"), true);
    // Taken after the disagreeing values are planted, so it is the exact state the dialog loads.
    const auto before = storedRights(kZhang);
    {
        RightsDialog d(conStr, kZhang);
        d.BtnOK->click();
    }
    auto after = storedRights(kZhang);
    EXPECT_FALSE(after.at(QStringLiteral("票据查询")));
    EXPECT_TRUE(after.at(QStringLiteral("批量套打")));
    // Starts from the full earlier map and changes just the two corrected parents. Comparing whole
    // maps makes an unintended write to another right fail as well.
    auto expected = before;
    expected[QStringLiteral("票据查询")] = false;
    expected[QStringLiteral("批量套打")] = true;
    EXPECT_EQ(after, expected);

    // Cancel after clicks writes nothing
    {
        RightsDialog d(conStr, kZhang);
        // Two clicks on the root and one on another node put the model through several changes, so
        // an unchanged row shows that clicks alone do not reach the database.
        d.TreeView1->clickNode(0);
        d.TreeView1->clickNode(0);
        d.TreeView1->clickNode(5);
        d.BtnCancel->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(storedRights(kZhang), after);

    // the administrator can take away its own rights
    {
        RightsDialog d(conStr, kAdminUser);
        EXPECT_EQ(d.TreeView1->tree().state(0), tw::core::TriState::Ticked);
        // The group is fully ticked, so one click clears everything below it, including 账套设置. 新建票夹
        // lies outside the group and stays granted.
        d.TreeView1->clickNode(d.TreeView1->tree().indexOf(QStringLiteral("R系统管理")));
        d.BtnOK->click();
    }
    ui::ScopedResponder r;
    EXPECT_TRUE(rightDenied(c, kAdminUser, QStringLiteral("账套设置")));
    EXPECT_FALSE(rightDenied(c, kAdminUser, QStringLiteral("新建票夹")));
}

TEST_F(UsersFixture, RightsSaveIsOneStatementForTheNamedUserOnly)
{
    // a name that looks like SQL is a parameter: it changes no other row
    const QString odd = QStringLiteral("x' OR '1'='1");
    // Pasted into the WHERE clause as text, this name would make the condition true for every row.
    // The count of 1 and the unchanged right of 张三 show that it is bound as a value.
    c.exec(QStringLiteral("INSERT INTO 系统登录表 (用户名称) VALUES (?)"), {odd});
    tw::core::TriStateModel t = rightsModel(); // every right ticked
    EXPECT_EQ(saveUserRights(c, odd, t), 1);
    EXPECT_TRUE(storedRights(odd).at(QStringLiteral("Kestrun")));
    EXPECT_FALSE(storedRights(kZhang).at(QStringLiteral("Kestrun")));
    // Saving updates existing rows only: for an unknown name it returns 0 and creates no user.
    EXPECT_EQ(saveUserRights(c, QStringLiteral("无此人"), t), 0);

    // an older schema without some right column keeps the others savable
    c.dropColumn(QStringLiteral("系统登录表"), QStringLiteral("Kestrun"));
    // The model still holds a node for the dropped column, so the save has to leave that column
    // out of the statement. 账套设置 was 0 for 张三 until now, so reading it as granted proves that the
    // rest was written.
    EXPECT_EQ(saveUserRights(c, kZhang, t), 1);
    EXPECT_TRUE(db::toBool(c.scalar(QStringLiteral("SELECT 账套设置 FROM 系统登录表 WHERE 用户名称=?"), {kZhang})));
}

// ---- user editor logic ----------------------------------------------------------

TEST_F(UsersFixture, SaveUserMessagesInOrder)
{
    using M = UserEditorMode;
    struct Case {
        const char *what;
        // The values in the braces are mode, current user, name box, new password and
        // confirmation. When a password is changed, the name box carries the old password, as it
        // does in the editor.
        UserEdit edit;
        bool saved;
        QString message;
    };
    const QString mismatch = kMsgPasswordMismatch;
    // The cases run in this order on one database and build on each other: 李四 is added, then
    // renamed to 王五; abc is added, blocks ABC, then becomes Abc. Moving or removing a row changes
    // later results. A password change for a deleted user reports a wrong old password, whereas a
    // rename reports the missing user.
    const std::vector<Case> cases{
        {"mismatch first, even with an empty name", {M::Add, {}, {}, "a", "b"}, false, mismatch},
        {"mismatch first, even with a wrong old password", {M::ChangePassword, kZhang, "wrong", "a", "b"}, false, mismatch},
        {"empty name", {M::Add, {}, {}, "", ""}, false, kMsgEmptyUserName},
        {"empty new name on rename", {M::Rename, kZhang, {}, "", ""}, false, kMsgEmptyUserName},
        {"add an existing name", {M::Add, {}, kZhang, "", ""}, false, userExistsMessage(kZhang)},
        {"add a new user", {M::Add, {}, QStringLiteral("李四"), "pw", "pw"}, true, kMsgUserAdded},
        {"names compare like the key (letter case)", {M::Add, {}, QStringLiteral("abc"), "", ""}, true, kMsgUserAdded},
        {"", {M::Add, {}, QStringLiteral("ABC"), "", ""}, false, userExistsMessage(QStringLiteral("ABC"))},
        {"names are trimmed", {M::Add, {}, QStringLiteral(" abc "), "", ""}, false, userExistsMessage(QStringLiteral("abc"))},
        {"a trailing blank beside the administrator", {M::Add, {}, kAdminUser + QLatin1Char(' '), "", ""}, false, userExistsMessage(kAdminUser)},
        {"blanks only", {M::Add, {}, QStringLiteral("   "), "", ""}, false, kMsgEmptyUserName},
        {"a newline", {M::Add, {}, QStringLiteral("a\nb"), "", ""}, false, QStringLiteral("用户名称不能含有换行、制表符等控制字符！")},
        {"a tab", {M::Add, {}, QStringLiteral("a\tb"), "", ""}, false, QStringLiteral("用户名称不能含有换行、制表符等控制字符！")},
        {"a NUL", {M::Add, {}, QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "", ""}, false, QStringLiteral("用户名称不能含有换行、制表符等控制字符！")},
        {"longer than the column", {M::Add, {}, QString(300, QLatin1Char('x')), "", ""}, false, QStringLiteral("用户名称不能超过50个字符！")},
        {"as long as the column", {M::Add, {}, QString(50, QLatin1Char('y')), "", ""}, true, kMsgUserAdded},
        {"rename into a newline", {M::Rename, QStringLiteral("abc"), QStringLiteral("x\ny"), "", ""}, false, QStringLiteral("用户名称不能含有换行、制表符等控制字符！")},
        {"a quote in a name", {M::Add, {}, QStringLiteral("O'Neil \"Q\""), "", ""}, true, kMsgUserAdded},
        {"rename to an existing name", {M::Rename, QStringLiteral("李四"), kZhang, "", ""}, false, userExistsMessage(kZhang)},
        {"rename to the own name", {M::Rename, QStringLiteral("李四"), QStringLiteral("李四"), "", ""}, true, kMsgUserModified},
        {"rename changing only the letter case", {M::Rename, QStringLiteral("abc"), QStringLiteral("Abc"), "", ""}, true, kMsgUserModified},
        {"rename", {M::Rename, QStringLiteral("李四"), QStringLiteral("王五"), "", ""}, true, kMsgUserModified},
        {"rename someone into the administrator", {M::Rename, QStringLiteral("王五"), kAdminUser, "", ""}, false, userExistsMessage(kAdminUser)},
        {"the administrator keeps its name", {M::Rename, kAdminUser, QStringLiteral("管理员"), "", ""}, false, kMsgAdminIsFixed},
        {"rename a user deleted meanwhile", {M::Rename, QStringLiteral("无此人"), QStringLiteral("某人"), "", ""}, false, userMissingMessage(QStringLiteral("无此人"))},
        {"wrong old password", {M::ChangePassword, kZhang, "Z", "new", "new"}, false, kMsgWrongOldPassword},
        {"change password", {M::ChangePassword, kZhang, "z", " new ", " new "}, true, kMsgPasswordChanged},
        {"change password of a user deleted meanwhile", {M::ChangePassword, QStringLiteral("无此人"), "", "", ""}, false, kMsgWrongOldPassword},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // One case has an empty description, so the name box is traced as well to identify a
        // failing row.
        SCOPED_TRACE(k.edit.nameBox.toStdString());
        const UserSaveResult r = saveUser(c, k.edit);
        EXPECT_EQ(r.message, k.message);
        EXPECT_EQ(r.saved, k.saved);
        // A refusal is always flagged as a warning and a success never is, so the caller can pick
        // the icon from this field.
        EXPECT_EQ(r.warning, !k.saved);
    }
    // Six rows remain: the two from the start, abc as Abc, the name of exactly 50 characters, the
    // quoted name, and 李四 as 王五. The refused cases have left no row behind.
    EXPECT_EQ(users(), sorted({kAdminUser, kZhang, QStringLiteral("Abc"), QString(50, QLatin1Char('y')),
                               QStringLiteral("O'Neil \"Q\""), QStringLiteral("王五")}));

    // passwords are password records, taken exactly as typed
    const QString wang = storedPassword(QStringLiteral("王五")); // renamed rows keep theirs
    EXPECT_TRUE(isPasswordRecord(wang));
    EXPECT_TRUE(VerifyPassword(wang, QStringLiteral("pw")).matches);
    // The blanks belong to the password: unlike names, passwords are not trimmed, so "new" without
    // them fails on the next line.
    EXPECT_TRUE(VerifyPassword(storedPassword(kZhang), QStringLiteral(" new ")).matches);
    EXPECT_FALSE(VerifyPassword(storedPassword(kZhang), QStringLiteral("new")).matches);
    // a user added with empty passwords logs in with the empty password
    EXPECT_TRUE(isPasswordRecord(storedPassword(QStringLiteral("Abc"))));
    EXPECT_EQ(Login(c, QStringLiteral("Abc"), QString()).outcome, LoginOutcome::LoggedIn);
    // new users start without rights
    EXPECT_FALSE(storedRights(QStringLiteral("Abc")).at(QStringLiteral("票据打印")));
}

TEST_F(UsersFixture, ChangePasswordFromAPlainPasswordAndDelete)
{
    // the administrator's stored password is still the plain empty text
    EXPECT_EQ(storedPassword(kAdminUser), QString());
    // The old password may still be plain text: the empty text matches the empty stored value, and
    // the change then replaces it with a password record.
    UserSaveResult r = saveUser(c, {UserEditorMode::ChangePassword, kAdminUser, "", "s3cret", "s3cret"});
    EXPECT_TRUE(r.saved);
    EXPECT_TRUE(isPasswordRecord(storedPassword(kAdminUser)));
    EXPECT_EQ(Login(c, kAdminUser, QStringLiteral("s3cret")).outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(Login(c, kAdminUser, QString()).outcome, LoginOutcome::WrongPassword);

    // The administrator's row cannot be deleted. The call returns false and the row stays, as the
    // remaining name list confirms.
    EXPECT_FALSE(deleteUser(c, kAdminUser));
    EXPECT_TRUE(deleteUser(c, kZhang));
    EXPECT_EQ(users(), QStringList{kAdminUser});
}

TEST(UserEditorModes, FromLabelAndCaption)
{
    // The old-password label alone means ChangePassword. Adding and renaming share the name label,
    // so there the caption decides. Changing a caption in the editor therefore also affects the
    // mode.
    EXPECT_EQ(editorModeOf(kUserNameLabel, QStringLiteral("新增用户")), UserEditorMode::Add);
    EXPECT_EQ(editorModeOf(kUserNameLabel, QStringLiteral("修改用户 - 张三")), UserEditorMode::Rename);
    EXPECT_EQ(editorModeOf(kOldPasswordLabel, QStringLiteral("修改密码 - 张三")), UserEditorMode::ChangePassword);
    EXPECT_EQ(deleteUserQuestion(QStringLiteral("张三")), QStringLiteral("确定删除用户\"张三\"吗？"));
    EXPECT_EQ(userExistsMessage(QStringLiteral("张三")), QStringLiteral("用户\"张三\"已存在！"));
}

// ---- windows --------------------------------------------------------------------

// Selects a user of the list with a click, as the user would.
void select(UserListWindow &w, const QString &name)
{
    // Item rectangles are only meaningful once the tree has been laid out, so the window is shown
    // and its pending events are handled before a position is taken.
    if (!w.isVisible()) {
        w.show();
        QApplication::processEvents();
    }
    for (int i = 0; i < w.TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = w.TreeView1->topLevelItem(i);
        if (it->text(0) != name)
            continue;
        // visualItemRect() gives viewport coordinates and item views take their mouse input
        // through the viewport, so the events go there and not to the tree itself.
        QWidget *vp = w.TreeView1->viewport();
        const QPointF at(w.TreeView1->visualItemRect(it).center());
        const QPointF global(vp->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &press);
        // On release the left button is the one that changed, but no button is held any more,
        // hence NoButton for the held state.
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &release);
        EXPECT_EQ(w.selectedUser(), name);
        return;
    }
    // Records a failure without ending the test, so the caller goes on with the earlier selection
    // and further checks may fail as a result.
    ADD_FAILURE() << "no entry " << name.toStdString();
}

QStringList entries(const UserListWindow &w)
{
    QStringList out;
    for (int i = 0; i < w.TreeView1->topLevelItemCount(); ++i)
        out << w.TreeView1->topLevelItem(i)->text(0);
    return out;
}

TEST_F(UsersFixture, UserListSelectionAndButtons)
{
    UserListWindow w(conStr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("用户管理"));
    EXPECT_EQ(entries(w), readUserNames(c)); // in the database's order
    EXPECT_EQ(w.selectedUser(), readUserNames(c).first());
    const QStringList captions{w.BtnAdd->text(), w.BtnModify->text(), w.BtnDel->text(), w.BtnSet->text()};
    EXPECT_EQ(captions, (QStringList{"新增用户", "修改用户", "删除用户", "权限设置"}));
    auto enabled = [&] {
        // One digit per button in the order add, modify, delete, rights: "1001" means that only
        // adding and setting rights are possible.
        return QString("%1%2%3%4").arg(w.BtnAdd->isEnabled()).arg(w.BtnModify->isEnabled())
            .arg(w.BtnDel->isEnabled()).arg(w.BtnSet->isEnabled());
    };
    // the first entry is selected, whoever it is, and the buttons follow it
    // (张三 here: can be changed and deleted)
    ASSERT_EQ(readUserNames(c).first(), kZhang);
    EXPECT_EQ(enabled(), QStringLiteral("1111"));
    select(w, kZhang);
    EXPECT_EQ(w.selectedUser(), kZhang);
    EXPECT_EQ(enabled(), QStringLiteral("1111"));
    select(w, kAdminUser);
    // The administrator can be neither renamed nor deleted, so the two middle buttons are off,
    // while its rights can still be set.
    EXPECT_EQ(enabled(), QStringLiteral("1001"));
    // Without a name, loading does not keep the selection: it moves from the administrator back to
    // the first entry, and the buttons change with it. With a name, as below, that entry is
    // selected.
    w.LoadUserList();
    EXPECT_EQ(w.selectedUser(), kZhang);
    EXPECT_EQ(enabled(), QStringLiteral("1111"));
    w.LoadUserList(kAdminUser);
    EXPECT_EQ(w.selectedUser(), kAdminUser);
    EXPECT_EQ(enabled(), QStringLiteral("1001"));
}

TEST_F(UsersFixture, UserListAddRenameDeleteAndRights)
{
    ui::ScopedResponder r;
    UserListWindow w(conStr);
    const QString first = readUserNames(c).first();

    // add: the editor in add mode; a refused name keeps it open
    int shown = 0;
    // Replaces the running of modal dialogs: the click on BtnAdd passes the editor to this lambda,
    // and the list window carries on once it returns. It refers to locals of this test, so it must
    // not be called after the test ends.
    tw::core::setModalRunner([&](QDialog &d) {
        ++shown;
        // A cast to a reference throws if another kind of dialog was opened, so a wrong window
        // cannot pass unnoticed.
        auto &e = dynamic_cast<UserEditor &>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("新增用户"));
        EXPECT_TRUE(e.NewPsw->isEnabled());
        EXPECT_EQ(e.NewPsw->echoMode(), QLineEdit::Password);
        e.UseName->setText(kZhang);
        e.BtnOK->click();
        // After a refusal the editor has not been closed, so the same instance can take a
        // corrected name. ResultDlg changes from 0 to -1 only when the user has been added.
        EXPECT_EQ(e.result(), 0);
        EXPECT_EQ(e.ResultDlg, 0);
        e.UseName->setText(QStringLiteral("李'四"));
        e.NewPsw->setText(QStringLiteral("pw"));
        e.ConFirmPsw->setText(QStringLiteral("pw"));
        e.BtnOK->click();
        EXPECT_EQ(e.ResultDlg, -1);
        EXPECT_EQ(e.result(), QDialog::Accepted);
    });
    // Selects another user first, so the later selection of 李'四 can only come from the reload
    // after adding.
    select(w, kZhang);
    w.BtnAdd->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(r.script.texts(), (QStringList{"用户\"张三\"已存在！", "新增用户成功！"}));
    ASSERT_EQ(r.script.calls().size(), 2u);
    EXPECT_EQ(r.script.calls()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(r.script.calls()[1].icon, ui::Icon::Information);
    // the list is loaded again: the new user is there, selected, and can be
    // changed or deleted at once
    EXPECT_EQ(sorted(entries(w)), sorted({kAdminUser, kZhang, QStringLiteral("李'四")}));
    EXPECT_EQ(w.selectedUser(), QStringLiteral("李'四"));
    EXPECT_EQ(w.TreeView1->currentItem()->text(0), QStringLiteral("李'四"));
    EXPECT_TRUE(w.BtnModify->isEnabled());
    EXPECT_TRUE(w.BtnDel->isEnabled());
    EXPECT_TRUE(VerifyPassword(storedPassword(QStringLiteral("李'四")), QStringLiteral("pw")).matches);

    // rename: the password rows are disabled; Cancel changes nothing and
    // does not reload the list
    r.script.clear();
    select(w, QStringLiteral("李'四"));
    tw::core::setModalRunner([&](QDialog &d) {
        auto &e = dynamic_cast<UserEditor &>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("修改用户 - 李'四"));
        EXPECT_EQ(e.UseName->text(), QStringLiteral("李'四"));
        EXPECT_FALSE(e.NewPsw->isEnabled());
        EXPECT_FALSE(e.ConFirmPsw->isEnabled());
        EXPECT_FALSE(e.NewPasswordLabel->isEnabled());
        EXPECT_FALSE(e.ConfirmPasswordLabel->isEnabled());
        e.UseName->setText(QStringLiteral("李四"));
        e.BtnCancel->click();
        EXPECT_EQ(e.ResultDlg, 0);
    });
    w.BtnModify->click();
    EXPECT_TRUE(r.script.calls().empty());
    // A plain reload would select the first entry, so the kept selection shows that the list was
    // left alone.
    EXPECT_EQ(w.selectedUser(), QStringLiteral("李'四"));
    tw::core::setModalRunner([&](QDialog &d) {
        auto &e = dynamic_cast<UserEditor &>(d);
        e.UseName->setText(QStringLiteral("李四"));
        e.BtnOK->click();
    });
    w.BtnModify->click();
    EXPECT_EQ(r.script.texts(), QStringList{"修改用户成功！"});
    EXPECT_EQ(users(), sorted({kAdminUser, kZhang, QStringLiteral("李四")}));
    EXPECT_EQ(w.selectedUser(), QStringLiteral("李四"));
    EXPECT_TRUE(w.BtnDel->isEnabled());
    EXPECT_TRUE(VerifyPassword(storedPassword(QStringLiteral("李四")), QStringLiteral("pw")).matches);

    // delete: Cancel deletes nothing and still reloads; OK deletes
    r.script.clear();
    select(w, QStringLiteral("李四"));
    // The answer is queued before the click, because the question is asked and answered inside the
    // click handler.
    r.script.answer(ui::Answer::Cancel);
    w.BtnDel->click();
    ASSERT_EQ(r.script.calls().size(), 1u);
    EXPECT_EQ(r.script.lastText(), QStringLiteral("确定删除用户\"李四\"吗？"));
    EXPECT_EQ(r.script.calls()[0].icon, ui::Icon::Question);
    EXPECT_EQ(r.script.calls()[0].buttons, ui::Buttons::OKCancel);
    // Unlike a cancelled rename, a cancelled delete loads the list again, which moves the
    // selection to the first entry.
    EXPECT_EQ(w.selectedUser(), first); // reloaded
    EXPECT_EQ(users().size(), 3);
    select(w, QStringLiteral("李四"));
    r.script.answer(ui::Answer::OK);
    w.BtnDel->click();
    EXPECT_EQ(users(), sorted({kAdminUser, kZhang}));
    EXPECT_EQ(w.TreeView1->topLevelItemCount(), 2);

    // rights for the selected user, also for the administrator
    r.script.clear();
    select(w, kZhang);
    tw::core::setModalRunner([&](QDialog &d) {
        auto &rd = dynamic_cast<RightsDialog &>(d);
        EXPECT_EQ(rd.windowTitle(), QStringLiteral("权限设置 - 张三"));
        // Node 0 is the root and 张三 has no rights at this point, so one click grants the whole
        // tree.
        rd.TreeView1->clickNode(0);
        rd.BtnOK->click();
    });
    w.BtnSet->click();
    EXPECT_FALSE(rightDenied(c, kZhang, QStringLiteral("Kestrun")));
    EXPECT_TRUE(r.script.calls().empty());
    select(w, kAdminUser);
    EXPECT_TRUE(w.BtnSet->isEnabled());
    // This runner checks the title and returns without pressing a button, so the administrator's
    // rights are not saved.
    tw::core::setModalRunner([&](QDialog &d) { EXPECT_EQ(d.windowTitle(), QStringLiteral("权限设置 - 系统管理员")); });
    w.BtnSet->click();
}

TEST_F(UsersFixture, RegisteredWindowsFromTheMainFrame)
{
    core::Session session;
    registerUserWindows(session);
    WindowRegistry &reg = session.windows();
    for (const QString &name : {kUserListWindowName, kUserEditorWindowName, kRightsWindowName})
        EXPECT_TRUE(reg.has(name)) << name.toStdString();

    MDIFrm frame(session);
    session.setDataSource(path);
    session.setConStr(conStr);
    ui::ScopedResponder r;

    // only the administrator opens the user list
    session.setUser(kZhang);
    int shown = 0;
    tw::core::setModalRunner([&](QDialog &) { ++shown; });
    OpenResult res = reg.open({kUserListWindowName, {}, &frame, true, {}});
    // Being refused is not the same as being unknown: the window counts as available although no
    // dialog was run, and the user learns the reason from the warning.
    EXPECT_TRUE(res.available);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(r.script.texts(), QStringList{"【用户管理】权限只限于\"系统管理员\"拥有！"});
    EXPECT_EQ(r.script.calls()[0].icon, ui::Icon::Warning);
    session.setUser(kAdminUser);
    tw::core::setModalRunner([&](QDialog &d) {
        ++shown;
        EXPECT_NE(dynamic_cast<UserListWindow *>(&d), nullptr);
        // The frame passed in the request must become the dialog's parent.
        EXPECT_EQ(d.parentWidget(), &frame);
    });
    reg.open({kUserListWindowName, {}, &frame, true, {}});
    EXPECT_EQ(shown, 1);

    // change password of the user of pane 7
    r.script.clear();
    tw::core::setModalRunner([&](QDialog &d) {
        auto &e = dynamic_cast<UserEditor &>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("修改密码 - 张三"));
        EXPECT_EQ(e.LblName->text(), QStringLiteral("旧 密 码："));
        EXPECT_EQ(e.UseName->echoMode(), QLineEdit::Password);
        EXPECT_EQ(e.mode(), UserEditorMode::ChangePassword);
        // The first attempt uses a wrong old password and must leave the editor usable; the
        // second, with "z" from SetUp, succeeds. That gives one error and one success text from a
        // single opening.
        e.UseName->setText(QStringLiteral("x"));
        e.NewPsw->setText(QStringLiteral("n"));
        e.ConFirmPsw->setText(QStringLiteral("n"));
        e.BtnOK->click();
        e.UseName->setText(QStringLiteral("z"));
        e.BtnOK->click();
    });
    res = reg.open(changePasswordRequest(kZhang, &frame));
    EXPECT_TRUE(res.accepted);
    // Changing a password leaves ResultDlg at 0 even on success, unlike adding a user, so callers
    // have to look at accepted here.
    EXPECT_EQ(res.members.at(QStringLiteral("ResultDlg")), QStringLiteral("0"));
    EXPECT_EQ(r.script.texts(), (QStringList{"旧密码错误！", "修改密码成功！"}));
    EXPECT_TRUE(VerifyPassword(storedPassword(kZhang), QStringLiteral("n")).matches);

    // the rights dialog by its work (mode and user)
    tw::core::setModalRunner([&](QDialog &d) {
        auto &rd = dynamic_cast<RightsDialog &>(d);
        EXPECT_EQ(rd.user(), kZhang);
        rd.BtnOK->click();
    });
    // The last pair of values carries the mode and the user, and the dialog takes its user from
    // there, not from the session, where the administrator is logged in.
    res = reg.open({kRightsWindowName, {}, &frame, true, {}, {kRightsMode, kZhang}});
    EXPECT_TRUE(res.accepted);

    // an account set that cannot be opened is reported, not thrown
    r.script.clear();
    // Points the session at a file that was never created. Opening has to fail before any dialog
    // is run, so shown stays 0 and one critical message appears.
    session.setConStr(db::buildConStr(scratch.path(QStringLiteral("gone.KVB"))));
    shown = 0;
    tw::core::setModalRunner([&](QDialog &) { ++shown; });
    res = reg.open(changePasswordRequest(kZhang, &frame));
    EXPECT_FALSE(res.accepted);
    EXPECT_EQ(shown, 0);
    // Asserted, not merely expected, because the next line reads the first entry and must not do
    // so on an empty list.
    ASSERT_EQ(r.script.calls().size(), 1u);
    EXPECT_EQ(r.script.calls()[0].icon, ui::Icon::Critical);
    for (const QString &name : {kUserListWindowName, kUserEditorWindowName, kRightsWindowName})
        reg.remove(name);
}
