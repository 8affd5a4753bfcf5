#include "app/login_core.h"
#include "core/user_records.h"
#include "app/passwords.h"
#include "platform/dates.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tw::app {

QString readLoginIni()
{
    QFile f(paths::programFile(QStringLiteral("Login.ini")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString line = QString::fromUtf8(f.readLine(4096));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

bool writeLoginIni(const QString &accountSetText)
{
    QSaveFile f(paths::programFile(QStringLiteral("Login.ini")));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(accountSetText.toUtf8() + "\r\n");
    return f.commit();
}

QString resolveAccountPath(const QString &boxText)
{
    return paths::resolveBesideProgram(boxText);
}

QString boxTextForChosenFile(const QString &chosenPath)
{
    return paths::relativeToProgram(QDir::cleanPath(QFileInfo(chosenPath).absoluteFilePath()));
}

bool dateFormatsShowWeekday()
{
    const QDate today = dates::today();
    return dates::formatLong(today).contains(QStringLiteral("星期")) ||
           dates::formatShort(today).contains(QStringLiteral("星期"));
}

bool repairDateFormats()
{
    dates::LocaleFormats f = dates::localeFormats();
    if (f.defaultLocale != 2052)
        return false;
    f.longDate = QStringLiteral("yyyy'年'M'月'd'日'");
    f.shortDate = QStringLiteral("yyyy-M-d");
    dates::setLocaleFormats(f);
    return true;
}

AccountCheck CheckAccountSet(const QString &boxText)
{
    AccountCheck r;
    r.path = resolveAccountPath(boxText);
    if (r.path.isEmpty() || !QFileInfo(r.path).isFile()) {
        r.message = kMsgNoAccountSet;
        return r;
    }
    try {
        db::Connection c(r.path, db::Connection::Mode::ReadOnly);
        r.users = core::users::names(c);
        r.ok = true;
    } catch (const db::DbError &) {
        r.users.clear();
        r.message = kMsgNotAnAccountSet;
    }
    return r;
}

LoginResult Login(db::Connection &c, const QString &user, const QString &typed)
{
    const std::optional<core::users::LoginRow> row = core::users::loginRow(c, user);
    if (!row)
        return {LoginOutcome::NoUserRow, kMsgNoUserRow};
    const QVariant stored = row->password;
    const QVariant ver = row->version;
    if (ver.isNull() || db::toDouble(ver) < 13)
        return {LoginOutcome::BadVersion, kMsgBadVersion};
    const PasswordCheck check = VerifyPassword(stored, typed);
    if (!check.matches)
        return {LoginOutcome::WrongPassword, kMsgWrongPassword};
    if (check.replace)
        core::users::setPassword(c, user, HashPassword(typed));
    return {LoginOutcome::LoggedIn, {}};
}

QString typedPassword(const QString &boxText, bool placeholderShown)
{
    // While the placeholder is shown the box holds no password at all; once
    // the box took the focus its text is the password exactly as typed.
    return placeholderShown ? QString() : boxText;
}

} // namespace tw::app
