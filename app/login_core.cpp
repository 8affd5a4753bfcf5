/*
 * Decides whether an account set can be used and whether a user may log in, without any window of
 * its own. The typed path is resolved and checked first, which yields the user names; the login
 * then tests version and password in a fixed order and returns an outcome with its message. SQLite
 * and Jet sets take separate paths with the same version and password rules, but only the SQLite
 * path can write back a renewed password. The rest keeps the last account set in a small file and
 * turns key presses into list selections.
 */
#include "app/login_core.h"
#include "core/user_records.h"
#include "app/passwords.h"
#include "maintenance/jet_account_set.h"
#include "platform/jet/jet_file.h"
#include "platform/dates.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sqlite3.h>

namespace tw::app {

QString readLoginIni()
{
    QFile f(paths::programFile(QStringLiteral("Login.ini")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Only the first line counts, up to 4096 bytes. The loop strips both characters of a "\r\n"
    // ending, one per turn.
    QString line = QString::fromUtf8(f.readLine(4096));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

bool writeLoginIni(const QString &accountSetText)
{
    // QSaveFile writes to a temporary file and replaces the old one in commit(), so a failed write
    // leaves the former content in place.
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
    // Made absolute and cleaned first, so "." and ".." parts do not affect the comparison with the
    // program's folder.
    return paths::relativeToProgram(QDir::cleanPath(QFileInfo(chosenPath).absoluteFilePath()));
}

bool dateFormatsShowWeekday()
{
    // Tests a formatted date and not the pattern, so it sees the text a user would see.
    const QDate today = dates::today();
    return dates::formatLong(today).contains(QStringLiteral("星期")) ||
           dates::formatShort(today).contains(QStringLiteral("星期"));
}

bool repairDateFormats()
{
    dates::LocaleFormats f = dates::localeFormats();
    // Other default locales keep their formats, and false tells the caller that nothing was
    // changed.
    if (f.defaultLocale != 2052)
        return false;
    // Neither pattern has a weekday field, the part dateFormatsShowWeekday() looks for.
    f.longDate = QStringLiteral("yyyy'年'M'月'd'日'");
    f.shortDate = QStringLiteral("yyyy-M-d");
    dates::setLocaleFormats(f);
    return true;
}

namespace {

bool isReadOnlyError(const db::DbError &e)
{
    // SQLite keeps the primary code in the low byte of an extended one: 1032 & 0xff is 8,
    // SQLITE_READONLY.
    const int primary = e.code() & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

} // namespace

AccountCheck CheckAccountSet(const QString &boxText)
{
    AccountCheck r;
    // Filled in before any test, so a failed check still reports which path was tried.
    r.path = resolveAccountPath(boxText);
    if (r.path.isEmpty() || !QFileInfo(r.path).isFile()) {
        r.message = kMsgNoAccountSet;
        return r;
    }
    // An .accdb goes to the Jet reader too, which refuses it by name.
    if (jet::isJetFile(r.path) || jet::isAccdbFile(r.path)) {
        QString error;
        const std::optional<QStringList> users = maintenance::jetSetUsers(r.path, &error);
        if (!users) {
            r.message = error;
            return r;
        }
        r.users = *users;
        r.ok = true;
        r.jet = true;
        return r;
    }
    // Must come before the read-only open, because SQLite cannot roll back a hot journal through a
    // read-only connection.
    db::recoverHotJournal(r.path);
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

bool accountSetReadOnly(db::Connection &c)
{
    // SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name; only 1
    // settles the matter here.
    if (sqlite3_db_readonly(c.handle(), "main") == 1)
        return true;
    // Writing needs a journal beside the file.
    return !QFileInfo(QFileInfo(c.path()).absolutePath()).isWritable();
}

LoginResult Login(db::Connection &c, const QString &user, const QString &typed)
{
    // Comes before the user is looked up, so a read-only set is reported as such whatever name and
    // password were given.
    if (accountSetReadOnly(c))
        return {LoginOutcome::ReadOnly, kMsgReadOnlyAccountSet};
    const std::optional<core::users::LoginRow> row = core::users::loginRow(c, user);
    if (!row)
        return {LoginOutcome::NoUserRow, kMsgNoUserRow};
    const QVariant stored = row->password;
    const QVariant ver = row->version;
    // A missing version is refused like an old one; 12.9 fails and 13 passes.
    if (ver.isNull() || db::toDouble(ver) < 13)
        return {LoginOutcome::BadVersion, kMsgBadVersion};
    const PasswordCheck check = VerifyPassword(stored, typed);
    if (!check.matches)
        return {LoginOutcome::WrongPassword, kMsgWrongPassword};
    // Reached only after a match, so a wrong password never changes the stored one. The typed text
    // is at hand here, which is what a new hash needs.
    if (check.replace) {
        try {
            core::users::setPassword(c, user, HashPassword(typed));
        } catch (const db::DbError &e) {
            // The file can still turn out to be unwritable at the first real write; that gets the
            // same answer as the early test, and other errors go to the caller.
            if (isReadOnlyError(e))
                return {LoginOutcome::ReadOnly, kMsgReadOnlyAccountSet};
            throw;
        }
    }
    return {LoginOutcome::LoggedIn, {}};
}

LoginResult checkJetLogin(const QString &jetSet, const QString &user, const QString &typed)
{
    QString error;
    const std::optional<maintenance::JetLoginRow> row = maintenance::jetLoginRow(jetSet, user, &error);
    // The look-up can fail for two reasons: an error text is passed on, and without one the user
    // is simply not there.
    if (!row)
        return {LoginOutcome::NoUserRow, error.isEmpty() ? kMsgNoUserRow : error};
    if (row->version.isNull() || db::toDouble(row->version) < 13)
        return {LoginOutcome::BadVersion, kMsgBadVersion};
    if (!VerifyPassword(row->password, typed).matches)
        return {LoginOutcome::WrongPassword, kMsgWrongPassword};
    return {LoginOutcome::LoggedIn, {}};
}

// Returns the index to select, or -1 when the selection should stay as it is.
int userIndexForKey(const QStringList &users, int current, int keyCode, int shift, QChar typed)
{
    const int n = int(users.size());
    if (n == 0)
        return -1;
    constexpr int kUp = 38, kDown = 40, kAlt = 4;
    // A typed character takes precedence over the key code, so the arrow rules below apply only
    // when there is none.
    if (!typed.isNull()) {
        if (typed.unicode() < 32)
            return -1;
        const QString t(typed);
        for (int step = 1; step <= n; ++step) {
            // The search starts behind the current entry and wraps round: with 4 users and current
            // 2 it visits 3, 0, 1, 2. Repeating a letter thus steps through the names that start
            // with it. Without a selection it begins at 0.
            const int i = ((current < 0 ? -1 : current) + step) % n;
            if (users.at(i).startsWith(t, Qt::CaseInsensitive))
                return i == current ? -1 : i;
        }
        return -1;
    }
    if (shift & kAlt)
        return -1;
    if (keyCode == kDown)
        return current + 1 < n ? current + 1 : -1;
    // Up stops at the first entry, and without a selection it picks entry 0, as Down does through
    // -1 + 1.
    if (keyCode == kUp)
        return current > 0 ? current - 1 : (current < 0 ? 0 : -1);
    return -1;
}

bool opensUserList(int keyCode, int shift)
{
    constexpr int kDown = 40, kF4 = 115, kAlt = 4;
    // Alt+Down opens the list here, which is why userIndexForKey() ignores keys pressed with Alt.
    return keyCode == kF4 || (keyCode == kDown && (shift & kAlt));
}

QString typedPassword(const QString &boxText, bool placeholderShown)
{
    // While the placeholder is shown the box holds no password at all; once
    // the box took the focus its text is the password exactly as typed.
    return placeholderShown ? QString() : boxText;
}

} // namespace tw::app
