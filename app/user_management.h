#pragma once
#include "core/modal.h"
#include "core/window_registry.h"
#include "platform/db.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The users of the open account set: the user list, the user editor (add,
// rename, change password) and their logic without a window.
namespace tw::core {
class Session;
}

namespace tw::app {

inline const QString kAdminUser = QStringLiteral("系统管理员");
inline const QString kUserListWindowName = QStringLiteral("Frm系统管理_用户管理");
inline const QString kUserEditorWindowName = QStringLiteral("Frm系统管理_用户管理_子项");
// The user editor's public members.
inline const QString kEditorLblName = QStringLiteral("LblName");
inline const QString kEditorUseName = QStringLiteral("UseName");
inline const QString kEditorUseNamePasswordChar = QStringLiteral("UseName.PasswordChar");
inline const QString kEditorResultDlg = QStringLiteral("ResultDlg");
inline const core::WindowSpec kUserListWindow{kUserListWindowName, {}};
inline const core::WindowSpec kUserEditorWindow{
    kUserEditorWindowName, {kEditorLblName, kEditorUseName, kEditorUseNamePasswordChar, kEditorResultDlg}};

inline const QString kUserNameLabel = QStringLiteral("用户名称：");
inline const QString kOldPasswordLabel = QStringLiteral("旧 密 码：");
inline const QString kAddUserCaption = QStringLiteral("新增用户");
inline const QString kRenameMode = QStringLiteral("修改用户");
inline const QString kChangePasswordMode = QStringLiteral("修改密码");
inline const QString kRenameCaptionPrefix = kRenameMode + QStringLiteral(" - ");
inline const QString kChangePasswordCaptionPrefix = kChangePasswordMode + QStringLiteral(" - ");

inline const QString kMsgPasswordMismatch = QStringLiteral("新密码与确认密码不符！");
inline const QString kMsgPasswordChanged = QStringLiteral("修改密码成功！");
inline const QString kMsgWrongOldPassword = QStringLiteral("旧密码错误！");
inline const QString kMsgEmptyUserName = QStringLiteral("用户名称不能为空！");
inline const QString kMsgUserModified = QStringLiteral("修改用户成功！");
inline const QString kMsgUserAdded = QStringLiteral("新增用户成功！");
inline const QString kMsgUserListAdminOnly = QStringLiteral("【用户管理】权限只限于\"系统管理员\"拥有！");
inline const QString kMsgAdminIsFixed = QStringLiteral("用户\"系统管理员\"不能改名或删除！");

// "用户\"<name>\"已存在！"
QString userExistsMessage(const QString &name);
// "用户\"<name>\"不存在！" (a user deleted meanwhile)
QString userMissingMessage(const QString &name);
// "确定删除用户\"<name>\"吗？"
QString deleteUserQuestion(const QString &name);

// ---- logic ----------------------------------------------------------------

// 用户名称 of every row of 系统登录表, in the order the database returns them.
QStringList readUserNames(db::Connection &connection);

// True when the key of 系统登录表 counts `name` as taken by a row other
// than the one named exactly `except` (empty: by any row).
bool userNameTaken(db::Connection &connection, const QString &name, const QString &except = {});

// Renaming and deleting are refused for the administrator.
bool canModifyOrDelete(const QString &user);

enum class UserEditorMode { Add, Rename, ChangePassword };

// The editor's mode from its settings: change password when the name label
// is not "用户名称："; else add when the caption is "新增用户"; else rename.
UserEditorMode editorModeOf(const QString &nameLabel, const QString &caption);

struct UserEdit {
    UserEditorMode mode = UserEditorMode::Add;
    QString user;        // rename and change password: the user edited
    QString nameBox;     // UseName: the new name, or the old password
    QString newPassword; // NewPsw
    QString confirmPassword; // ConFirmPsw
};

struct UserSaveResult {
    bool saved = false; // true: close the editor
    QString message;    // shown in any case
    bool warning = true; // warning icon; false: information icon
};

// The editor's OK without a window: checks in their order, then writes in
// one transaction. Names and passwords are taken exactly as typed; new
// passwords are stored as password records. Database failures throw
// db::DbError and change nothing.
UserSaveResult saveUser(db::Connection &connection, const UserEdit &edit);

// Deletes the user's row in one transaction. Returns false (and deletes
// nothing) for the administrator.
bool deleteUser(db::Connection &connection, const QString &user);

// ---- windows --------------------------------------------------------------

// How these windows show a modal dialog (core/modal.h).

// The user editor. It opens its own connection from the connection string
// (db::DbError when that fails); the opener sets the mode before showing it.
class UserEditor : public QDialog {
    Q_OBJECT
public:
    explicit UserEditor(const QString &conStr, QWidget *parent = nullptr);
    ~UserEditor() override;

    // The three settings of the openers.
    void setAddMode();
    void setRenameMode(const QString &user);
    void setChangePasswordMode(const QString &user);
    UserEditorMode mode() const;
    // The user renamed or whose password changes; empty when adding.
    QString user() const { return user_; }

    // BtnOK.
    void SaveUser();

    QLabel *LblName = nullptr;
    QLineEdit *UseName = nullptr;
    QLabel *NewPasswordLabel = nullptr;
    QLineEdit *NewPsw = nullptr;
    QLabel *ConfirmPasswordLabel = nullptr;
    QLineEdit *ConFirmPsw = nullptr;
    QFrame *Line4 = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
    int ResultDlg = 0; // -1 after a successful add or rename, 0 after BtnCancel

protected:
    void done(int result) override;

private:
    QString user_;
    db::Connection connection_;
};

// The user list. It opens its own connection from the connection string
// (db::DbError when that fails) and loads the users.
class UserListWindow : public QDialog {
    Q_OBJECT
public:
    explicit UserListWindow(const QString &conStr, QWidget *parent = nullptr);
    ~UserListWindow() override;

    // Loads the users and selects `select` (the first entry when it is not
    // there); 修改用户 and 删除用户 follow the selected entry.
    void LoadUserList(const QString &select = QString());
    void UserSelected();
    void AddUser();
    void ModifyUser();
    void DeleteUser();
    void SetRights();

    // The name of the selected entry; empty when none is selected.
    QString selectedUser() const;

    QTreeWidget *TreeView1 = nullptr;
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnModify = nullptr;
    QPushButton *BtnDel = nullptr;
    QPushButton *BtnSet = nullptr;

protected:
    void done(int result) override;

private:
    QString conStr_;
    db::Connection connection_;
    bool loading_ = false;
};

// The request that opens the editor in change-password mode for `user`
// (the main window's 修改密码).
core::OpenRequest changePasswordRequest(const QString &user, QWidget *owner = nullptr);

// Registers the user list, the user editor and the rights dialog in the
// window registry under their window names. The windows take ConStr and
// the current user from the main frame.
//  - Frm系统管理_用户管理: refused with a warning unless the current user is
//    系统管理员.
//  - Frm系统管理_用户管理_子项: the caption is the request's caption; the
//    members "LblName" (name label), "UseName" (name box) and
//    "UseName.PasswordChar" ("*" masks the name box) apply the mode, as
//    changePasswordRequest() does; the request's work names the mode and
//    the user ({"修改密码", user}, {"修改用户", user}, which disables the
//    password rows). Gives back the member "ResultDlg"; accepted after a
//    successful save.
//  - Frm系统管理_用户权限: the user is the member "用户名称", or else the
//    request's work {"权限设置", user}; accepted after the rights were saved.
void declareUserWindows(core::WindowRegistry &registry);
void registerUserWindows(core::Session &session);

} // namespace tw::app
