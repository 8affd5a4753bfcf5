/*
 * Lets an administrator list, add, rename and delete users, and lets a password be changed, with
 * the rules kept apart from the dialogs. saveUser() and deleteUser() hold the checks and the
 * transactions; UserEditor gathers its boxes into a UserEdit, passes it to saveUser() and closes
 * only when the result says saved. UserListWindow runs the editor modally, reads ResultDlg
 * afterwards and reloads its tree on -1. The open functions at the end turn window requests into
 * these dialogs. Each dialog holds its own connection, opened in the constructor and closed in
 * done(), and the editor's mode must be set before it is shown.
 */
#include "app/user_management.h"
#include "core/form_icon.h"
#include "core/session.h"
#include "core/user_records.h"
#include "app/passwords.h"
#include "app/rights_dialog.h"
#include "platform/messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tw::app {

namespace {
using ui::quoted;

// saved = false keeps the editor open in SaveUser(), and warning = true selects the warning box
// there.
UserSaveResult failed(const QString &message) { return {false, message, true}; }
UserSaveResult succeeded(const QString &message) { return {true, message, false}; }

// The user icon of the list, 24 by 24 pixels: a head over shoulders.
QIcon userIcon()
{
    // A new pixmap has undefined contents, so it is filled with transparency before painting.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x2a, 0x4f, 0x7a), 1.2));
    p.setBrush(QColor(0x6c, 0x9b, 0xd2));
    QPainterPath shoulders;
    shoulders.moveTo(3.5, 22.5);
    shoulders.cubicTo(3.5, 15.5, 8.0, 13.5, 12.0, 13.5);
    shoulders.cubicTo(16.0, 13.5, 20.5, 15.5, 20.5, 22.5);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.setBrush(QColor(0xf2, 0xc9, 0x9b));
    // The head spans y 3.2 to 12.8 (centre 8.0, radius 4.8), just above the shoulders, whose curve
    // peaks at 13.5.
    p.drawEllipse(QPointF(12.0, 8.0), 4.8, 4.8);
    return QIcon(pm);
}
} // namespace

QString userExistsMessage(const QString &name) { return QStringLiteral("用户") + quoted(name) + QStringLiteral("已存在！"); }
QString userMissingMessage(const QString &name) { return QStringLiteral("用户") + quoted(name) + QStringLiteral("不存在！"); }
QString deleteUserQuestion(const QString &name) { return QStringLiteral("确定删除用户") + quoted(name) + QStringLiteral("吗？"); }

// ---- logic ------------------------------------------------------------------

QStringList readUserNames(db::Connection &connection) { return core::users::names(connection); }

bool userNameTaken(db::Connection &connection, const QString &name, const QString &except)
{
    return core::users::nameTaken(connection, name, except);
}

// The comparison is exact. An empty or null name passes it, so the list's methods test isNull()
// first.
bool canModifyOrDelete(const QString &user) { return user != kAdminUser; }

// The label is tested first, so with another label the caption has no say. With the name label, a
// caption that is not exactly kAddUserCaption means Rename, including one that merely begins with
// it.
UserEditorMode editorModeOf(const QString &nameLabel, const QString &caption)
{
    if (nameLabel != kUserNameLabel)
        return UserEditorMode::ChangePassword;
    return caption == kAddUserCaption ? UserEditorMode::Add : UserEditorMode::Rename;
}

UserSaveResult saveUser(db::Connection &connection, const UserEdit &edit)
{
    // This check runs for all three modes. A rename gets past it because both password boxes are
    // disabled and empty, and two empty strings are equal.
    if (edit.confirmPassword != edit.newPassword)
        return failed(kMsgPasswordMismatch);

    // Opened before the first read, so that the checks and the write they allow belong to one
    // transaction. Each failed() return below leaves without reaching commit().
    db::Transaction tx(connection);
    if (edit.mode == UserEditorMode::ChangePassword) {
        // In this mode nameBox carries the old password. It is compared untrimmed, so blanks at
        // its ends count.
        const QVariant stored = core::users::storedPassword(connection, edit.user);
        if (!VerifyPassword(stored, edit.nameBox).matches)
            return failed(kMsgWrongOldPassword);
        core::users::setPassword(connection, edit.user, HashPassword(edit.newPassword));
        tx.commit();
        return succeeded(kMsgPasswordChanged);
    }

    // Stored without blanks at its ends: "系统管理员 " is the administrator.
    const QString name = edit.nameBox.trimmed();
    // A name of blanks alone is empty after trimming and gets its own message here, before the
    // general name check.
    if (name.isEmpty())
        return failed(kMsgEmptyUserName);
    // An empty string means the name is acceptable; other text is shown to the user as it stands.
    const QString problem = core::users::nameProblem(name);
    if (!problem.isEmpty())
        return failed(problem);

    if (edit.mode == UserEditorMode::Rename) {
        // The list disables its button for the administrator, but openUserEditor() takes the user
        // from a request, so the rule has to hold here too.
        if (!canModifyOrDelete(edit.user))
            return failed(kMsgAdminIsFixed);
        // Saving an unchanged name is no conflict. Passing the old name as the exception keeps the
        // user's own row from blocking a new spelling that the key treats as equal.
        if (name != edit.user && userNameTaken(connection, name, edit.user))
            return failed(userExistsMessage(name));
        const int changed = core::users::rename(connection, edit.user, name);
        // No row changed means the user was deleted after the editor opened; this is reported as a
        // failure instead of a successful rename.
        if (changed == 0)
            return failed(userMissingMessage(edit.user));
        tx.commit();
        return succeeded(kMsgUserModified);
    }

    // No exception is passed: for a new user a match with any row is a conflict.
    if (userNameTaken(connection, name))
        return failed(userExistsMessage(name));
    core::users::add(connection, name, HashPassword(edit.newPassword));
    tx.commit();
    return succeeded(kMsgUserAdded);
}

bool deleteUser(db::Connection &connection, const QString &user)
{
    // The refusal comes before the transaction, so the database is not touched for the
    // administrator.
    if (!canModifyOrDelete(user))
        return false;
    db::Transaction tx(connection);
    core::users::remove(connection, user);
    tx.commit();
    return true;
}

// ---- user editor ----------------------------------------------------------------

UserEditor::UserEditor(const QString &conStr, QWidget *parent) : QDialog(parent)
{
    setObjectName(kUserEditorWindowName);
    core::SetFormIcon(this);
    setModal(true);

    LblName = new QLabel(kUserNameLabel, this);
    LblName->setObjectName(QStringLiteral("LblName"));
    UseName = new QLineEdit(this);
    UseName->setObjectName(QStringLiteral("UseName"));
    // A masked box shows "*" for every character.
    UseName->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    NewPasswordLabel = new QLabel(QStringLiteral("新 密 码："), this);
    NewPasswordLabel->setObjectName(QStringLiteral("NewPasswordLabel"));
    NewPsw = new QLineEdit(this);
    NewPsw->setObjectName(QStringLiteral("NewPsw"));
    NewPsw->setEchoMode(QLineEdit::Password);
    // The same style sheet gives all three boxes the same mask character. It shows only while a
    // box is in Password echo mode, so UseName stays readable when adding or renaming.
    NewPsw->setStyleSheet(UseName->styleSheet());
    ConfirmPasswordLabel = new QLabel(QStringLiteral("确认密码："), this);
    ConfirmPasswordLabel->setObjectName(QStringLiteral("ConfirmPasswordLabel"));
    ConFirmPsw = new QLineEdit(this);
    ConFirmPsw->setObjectName(QStringLiteral("ConFirmPsw"));
    ConFirmPsw->setEchoMode(QLineEdit::Password);
    ConFirmPsw->setStyleSheet(UseName->styleSheet());
    Line4 = new QFrame(this);
    Line4->setObjectName(QStringLiteral("Line4"));
    Line4->setFrameShape(QFrame::HLine);
    Line4->setFrameShadow(QFrame::Plain);
    Line4->setStyleSheet(QStringLiteral("color: silver;"));
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto *rows = new QGridLayout;
    rows->addWidget(LblName, 0, 0);
    rows->addWidget(UseName, 0, 1);
    rows->addWidget(NewPasswordLabel, 1, 0);
    rows->addWidget(NewPsw, 1, 1);
    rows->addWidget(ConfirmPasswordLabel, 2, 0);
    rows->addWidget(ConFirmPsw, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(Line4);
    layout->addLayout(buttons);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    UseName->setMinimumWidth(180);

    connect(BtnOK, &QPushButton::clicked, this, &UserEditor::SaveUser);
    // ResultDlg is set before reject(), because reject() ends the modal loop and the opener reads
    // the field next.
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        ResultDlg = 0;
        reject();
    });

    // Throws db::DbError when the connection cannot be opened. The openers therefore construct the
    // editor inside their try blocks, not just the call that shows it.
    connection_ = db::Connection::fromConStr(conStr);
}

UserEditor::~UserEditor() = default;

// Leaves the label and echo mode as the constructor set them. The caption is what makes mode()
// answer Add.
void UserEditor::setAddMode()
{
    user_.clear();
    setWindowTitle(kAddUserCaption);
}

void UserEditor::setRenameMode(const QString &user)
{
    user_ = user;
    setWindowTitle(kRenameCaptionPrefix + user);
    UseName->setText(user);
    // Disabled boxes stay empty, which saveUser() needs to pass its password comparison. The casts
    // give the list one element type, since labels and line edits are different classes.
    for (QWidget *w : {static_cast<QWidget *>(NewPsw), static_cast<QWidget *>(ConFirmPsw),
                       static_cast<QWidget *>(NewPasswordLabel), static_cast<QWidget *>(ConfirmPasswordLabel)})
        w->setEnabled(false);
}

void UserEditor::setChangePasswordMode(const QString &user)
{
    user_ = user;
    setWindowTitle(kChangePasswordCaptionPrefix + user);
    // The changed label is what makes mode() answer ChangePassword; the name box now takes the old
    // password, so it is masked as well.
    LblName->setText(kOldPasswordLabel);
    UseName->setEchoMode(QLineEdit::Password);
}

// Worked out from the visible texts at each call, not from a stored field. Changing the label or
// title after a mode was set can therefore change what OK does.
UserEditorMode UserEditor::mode() const { return editorModeOf(LblName->text(), windowTitle()); }

void UserEditor::SaveUser()
{
    UserEdit edit;
    edit.mode = mode();
    // When adding, user stays empty, as there is no existing row to name.
    if (edit.mode != UserEditorMode::Add)
        edit.user = user_;
    edit.nameBox = UseName->text();
    edit.newPassword = NewPsw->text();
    edit.confirmPassword = ConFirmPsw->text();

    UserSaveResult result;
    try {
        // A database failure is shown and the editor stays open with its text kept, so the user
        // can try again.
        result = saveUser(connection_, edit);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    if (result.warning)
        ui::warn(result.message, this);
    else
        ui::inform(result.message, this);
    // A refused save also leaves the editor open for correction.
    if (!result.saved)
        return;
    // -1 tells the list that the names changed and it must reload. A password change alters no
    // name, so ResultDlg keeps its 0 and only the dialog result reports success.
    if (edit.mode != UserEditorMode::ChangePassword)
        ResultDlg = -1;
    accept();
}

// accept() and reject() both end here, and so does closing with Esc, so the connection is closed
// whichever way the dialog ends. The widgets live on, and openers still read UseName afterwards.
void UserEditor::done(int result)
{
    connection_.close();
    QDialog::done(result);
}

// ---- user list ------------------------------------------------------------------

UserListWindow::UserListWindow(const QString &conStr, QWidget *parent) : QDialog(parent), conStr_(conStr)
{
    setObjectName(kUserListWindowName);
    setWindowTitle(QStringLiteral("用户管理"));
    setModal(true);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setColumnCount(1);
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setIconSize(QSize(24, 24));
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setFixedSize(249, 249);

    BtnAdd = new QPushButton(QStringLiteral("新增用户"), this);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    BtnModify = new QPushButton(QStringLiteral("修改用户"), this);
    BtnModify->setObjectName(QStringLiteral("BtnModify"));
    BtnDel = new QPushButton(QStringLiteral("删除用户"), this);
    BtnDel->setObjectName(QStringLiteral("BtnDel"));
    BtnSet = new QPushButton(QStringLiteral("权限设置"), this);
    BtnSet->setObjectName(QStringLiteral("BtnSet"));

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {BtnAdd, BtnModify, BtnDel, BtnSet}) {
        // Without this, Enter pressed in the tree would click one of the buttons, because push
        // buttons in a dialog are auto-default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(TreeView1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnAdd, &QPushButton::clicked, this, &UserListWindow::AddUser);
    connect(BtnModify, &QPushButton::clicked, this, &UserListWindow::ModifyUser);
    connect(BtnDel, &QPushButton::clicked, this, &UserListWindow::DeleteUser);
    connect(BtnSet, &QPushButton::clicked, this, &UserListWindow::SetRights);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { UserSelected(); });
    // Covers moves by keyboard, which itemClicked does not report. The signal also fires while the
    // tree is cleared and refilled, so it is ignored during loading.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        if (!loading_)
            UserSelected();
    });

    connection_ = db::Connection::fromConStr(conStr_);
    LoadUserList();
}

UserListWindow::~UserListWindow() = default;

void UserListWindow::LoadUserList(const QString &select)
{
    // Set until the final selection is made, so that UserSelected() does not run on a half-built
    // tree.
    loading_ = true;
    core::SetFormIcon(this);
    TreeView1->clear();
    QStringList names;
    try {
        // On failure names stays empty, the tree is left without entries and the buttons for
        // renaming and deleting end up disabled.
        names = readUserNames(connection_);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
    const QIcon icon = userIcon();
    for (const QString &name : names) {
        auto *it = new QTreeWidgetItem(TreeView1);
        it->setText(0, name);
        it->setData(0, Qt::UserRole, name);
        it->setIcon(0, icon);
    }
    // The first entry is the fallback, or null for an empty list; the loop replaces it when select
    // is found.
    QTreeWidgetItem *current = TreeView1->topLevelItemCount() > 0 ? TreeView1->topLevelItem(0) : nullptr;
    // AddUser() and ModifyUser() pass the box text as typed, while saveUser() stores it trimmed.
    // Trimming here lets "abc " find the stored "abc".
    for (int i = 0; i < TreeView1->topLevelItemCount() && !select.isEmpty(); ++i)
        if (TreeView1->topLevelItem(i)->data(0, Qt::UserRole).toString() == select.trimmed())
            current = TreeView1->topLevelItem(i);
    if (current)
        TreeView1->setCurrentItem(current);
    loading_ = false;
    // Needed because the signal handler was muted during loading.
    UserSelected(); // the buttons follow the entry shown selected
}

QString UserListWindow::selectedUser() const
{
    // Without a current entry the result is a null string, which the callers detect with isNull().
    const QTreeWidgetItem *it = TreeView1->currentItem();
    return it ? it->data(0, Qt::UserRole).toString() : QString();
}

void UserListWindow::UserSelected()
{
    const QString user = selectedUser();
    const bool editable = !user.isNull() && canModifyOrDelete(user);
    BtnModify->setEnabled(editable);
    BtnDel->setEnabled(editable);
}

void UserListWindow::AddUser()
{
    int result = 0;
    QString added;
    try {
        // The editor lives only inside the try block, so the result and the name are copied out
        // before it is destroyed.
        UserEditor editor(conStr_, this);
        editor.setAddMode();
        core::runModal(editor);
        result = editor.ResultDlg;
        added = editor.UseName->text();
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    // After a cancel or a closed window ResultDlg is still 0, and the list and its selection stay
    // as they are.
    if (result == -1)
        LoadUserList(added); // the new user, selected
}

void UserListWindow::ModifyUser()
{
    const QString user = selectedUser();
    if (user.isNull() || !canModifyOrDelete(user))
        return; // the button is disabled then
    int result = 0;
    QString renamed;
    try {
        UserEditor editor(conStr_, this);
        editor.setRenameMode(user);
        core::runModal(editor);
        result = editor.ResultDlg;
        renamed = editor.UseName->text();
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    if (result == -1)
        LoadUserList(renamed); // the user under the new name, selected
}

void UserListWindow::DeleteUser()
{
    const QString user = selectedUser();
    if (user.isNull() || !canModifyOrDelete(user))
        return; // the button is disabled then
    if (ui::msgBox(deleteUserQuestion(user), ui::Buttons::OKCancel, ui::Icon::Question, ui::kAppTitle, this) ==
        ui::Answer::OK) {
        try {
            deleteUser(connection_, user);
        } catch (const db::DbError &e) {
            ui::error(e, this);
        }
    }
    // Reloads even after a cancelled question or a failed delete. With no name passed, the
    // selection goes to the first entry.
    LoadUserList();
}

void UserListWindow::SetRights()
{
    const QString user = selectedUser();
    // Only an empty selection is refused; unlike renaming and deleting, this also opens for the
    // administrator.
    if (user.isNull())
        return;
    try {
        RightsDialog dialog(conStr_, user, this);
        core::runModal(dialog);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
}

void UserListWindow::done(int result)
{
    connection_.close();
    QDialog::done(result);
}

// ---- registration -------------------------------------------------------------------

core::OpenRequest changePasswordRequest(const QString &user, QWidget *owner)
{
    core::OpenRequest r;
    r.name = kUserEditorWindowName;
    r.work = {kChangePasswordMode, user};
    r.owner = owner;
    r.modal = true;
    // openUserEditor() chooses change-password mode by this label, not by the work mode set above.
    r.members[kEditorLblName] = kOldPasswordLabel;
    r.members[kEditorUseNamePasswordChar] = QStringLiteral("*");
    return r;
}

namespace {

core::OpenResult openUserList(core::Session &session, const core::OpenRequest &request)
{
    core::OpenResult result;
    QWidget *owner = session.ownerFor(request.owner);
    // The refusal returns a result whose accepted flag was never set, and no window is created.
    if (session.user() != kAdminUser) {
        ui::warn(kMsgUserListAdminOnly, owner);
        return result;
    }
    try {
        UserListWindow list(session.conStr(), owner);
        core::runModal(list);
        // Set once the list has closed, however the user closed it, since the list has no OK of
        // its own.
        result.accepted = true;
    } catch (const db::DbError &e) {
        ui::error(e, owner);
    }
    return result;
}

core::OpenResult openUserEditor(core::Session &session, const core::OpenRequest &request)
{
    core::OpenResult result;
    QWidget *owner = session.ownerFor(request.owner);
    // A member absent from the request reads as a null string, so optional members need no
    // separate lookup.
    auto member = [&](const QString &name) {
        auto it = request.members.find(name);
        return it == request.members.end() ? QString() : it->second;
    };
    try {
        UserEditor editor(session.conStr(), owner);
        const QString caption = request.caption.isEmpty() ? kAddUserCaption : request.caption;
        const QString label = member(kEditorLblName);
        // The label decides before the work mode: a label other than the name label selects the
        // password mode, then kRenameMode is tested, and anything else means adding.
        if (!label.isEmpty() && label != kUserNameLabel) {
            editor.setChangePasswordMode(request.work.subject);
            editor.LblName->setText(label);
        } else if (request.work.mode == kRenameMode) {
            editor.setRenameMode(request.work.subject);
        } else {
            editor.setAddMode();
        }
        // Replaces the title given by the mode setter. Since mode() reads the title, the caption
        // takes part in choosing between Add and Rename.
        editor.setWindowTitle(caption);
        // Tests for presence, not for text, so a request can also empty a name box that rename
        // mode has filled.
        if (request.members.count(kEditorUseName))
            editor.UseName->setText(member(kEditorUseName));
        if (!member(kEditorUseNamePasswordChar).isEmpty())
            editor.UseName->setEchoMode(QLineEdit::Password);
        core::runModal(editor);
        // Two separate answers: after a password change accepted is true while the ResultDlg
        // member is "0"; after an add or rename it is "-1".
        result.accepted = editor.result() == QDialog::Accepted;
        result.members[kEditorResultDlg] = QString::number(editor.ResultDlg);
    } catch (const db::DbError &e) {
        ui::error(e, owner);
    }
    return result;
}

core::OpenResult openRights(core::Session &session, const core::OpenRequest &request)
{
    core::OpenResult result;
    QWidget *owner = session.ownerFor(request.owner);
    auto it = request.members.find(kRightsUserMember);
    QString user;
    // The member wins whenever it is present, even when empty; the work subject is used only
    // without it. An empty user ends the call before a dialog is built.
    if (it != request.members.end())
        user = it->second;
    else if (request.work.mode == kRightsMode)
        user = request.work.subject;
    if (user.isEmpty())
        return result;
    try {
        RightsDialog dialog(session.conStr(), user, owner);
        core::runModal(dialog);
        result.accepted = dialog.result() == QDialog::Accepted;
    } catch (const db::DbError &e) {
        ui::error(e, owner);
    }
    return result;
}

} // namespace

void declareUserWindows(core::WindowRegistry &registry)
{
    registry.declare(kUserListWindow);
    registry.declare(kUserEditorWindow);
    registry.declare(kRightsWindow);
}

void registerUserWindows(core::Session &session)
{
    declareUserWindows(session.windows());
    core::WindowRegistry &registry = session.windows();
    // The handlers hold the session by reference and use it when a window is opened, so the
    // session must outlive its registered handlers.
    registry.add(kUserListWindowName, [&session](const core::OpenRequest &r) { return openUserList(session, r); });
    registry.add(kUserEditorWindowName, [&session](const core::OpenRequest &r) { return openUserEditor(session, r); });
    registry.add(kRightsWindowName, [&session](const core::OpenRequest &r) { return openRights(session, r); });
}

} // namespace tw::app
