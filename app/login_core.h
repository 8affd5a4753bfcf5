#pragma once
#include "platform/db.h"

#include <QString>
#include <QStringList>
#include <optional>

// The login's logic without its window: Login.ini, the account-set check,
// the user list, the version and password check, the weekday repair.
namespace tw::app {

inline const QString kMsgAlreadyRunning = QStringLiteral("CorvaneTallisk2013已经运行了！");
inline const QString kMsgWeekday = QStringLiteral(
    "检测操作系统日期格式包含星期,将使Tallisk软件产生不可预测的错误,是否将系统日期设置为标准日期格式?");
inline const QString kMsgNoAccountSet = QStringLiteral("指定账套不存在或账套路径不正确！");
inline const QString kMsgNotAnAccountSet = QStringLiteral("所选文件不是有效的账套文件，无法读取用户列表！");
inline const QString kMsgBadVersion = QStringLiteral("您打开的账套版本不正确，请检查！");
inline const QString kMsgWrongPassword = QStringLiteral("密码错误！");
inline const QString kMsgReadOnlyAccountSet =
    QStringLiteral("账套文件是只读的（文件或其所在文件夹不能写入），不能登录！请给账套文件和文件夹写入权限后再登录。");
inline const QString kMsgNoUserRow = QStringLiteral("账套中没有该用户或缺少版本信息，不能登录！");
inline const QString kPasswordPlaceholder = QStringLiteral("系统管理员初始密码为空");
inline const QString kFrameCaptionPrefix = QStringLiteral("CorvaneTallisk2013 - ");

// Login.ini beside the program: one line ended by CR LF.
QString readLoginIni();
bool writeLoginIni(const QString &accountSetText);

// The account-set box's text as a path: an absolute path as it stands,
// anything else relative to the program's folder.
QString resolveAccountPath(const QString &boxText);
// What the box shows for a picked file: the bare name when the file lies
// directly in the program's folder, else the full path.
QString boxTextForChosenFile(const QString &chosenPath);

// True when today's date in the long or short format shows "星期".
bool dateFormatsShowWeekday();
// Sets the standard formats when the default locale is 2052; returns
// whether anything changed.
bool repairDateFormats();

struct AccountCheck {
    bool ok = false;          // the file exists and its users could be read
    bool jet = false;         // a Jet 4 account set
    QString path;             // resolved path
    QStringList users;        // in the order read
    QString message;          // the warning to show when !ok
};
// The account-set check: resolve, test the file, read the users. A file
// left with a hot rollback journal by a crash is recovered first (opened
// for writing once, which rolls the unfinished change back). A Jet set is
// only read, never written; its users are listed like any set's.

AccountCheck CheckAccountSet(const QString &boxText);

enum class LoginOutcome { LoggedIn, BadVersion, WrongPassword, NoUserRow, ReadOnly };
struct LoginResult {
    LoginOutcome outcome = LoginOutcome::NoUserRow;
    QString message; // the warning for anything but LoggedIn
};
// The password check of OK on an open account set: version, then the
// password; a plain stored password that matches is replaced by a record.
// An account set that cannot be written gives ReadOnly.
// True when the account set cannot be written (the file, or the folder that
// must hold its journal).
bool accountSetReadOnly(db::Connection &connection);
LoginResult Login(db::Connection &connection, const QString &user, const QString &typedPassword);
// The same checks on a Jet account set before it is converted (the user's
// row, the version, the password, with Login()'s messages); LoggedIn
// means it may be converted. Nothing is written.
LoginResult checkJetLogin(const QString &jetSet, const QString &user, const QString &typedPassword);

// The user box's keys (Windows key codes, shift state 4 = Alt): Up and Down
// step through the users, a typed character picks the next user whose name
// starts with it (letter case not counted). Returns the index to select, or
// -1 when the key changes nothing.
int userIndexForKey(const QStringList &users, int current, int keyCode, int shift, QChar typed = {});
// F4 and Alt+Down open the user list.
bool opensUserList(int keyCode, int shift);

// The typed password: the box's text without the placeholder, unless the
// box has taken the focus (then its text is the password as typed).
QString typedPassword(const QString &boxText, bool placeholderShown);

} // namespace tw::app
