/*
 * Supplies the main window's menu rows and message texts, and works out whether a backup is
 * overdue. It runs no command itself: the caller's handlers are moved into the rows, and the
 * reminder is a plain calculation on the values passed in.
 */
#include "app/menu_commands.h"
#include "platform/dates.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <cmath>

namespace tw::app::menu {

const std::vector<core::MenuTitle> &menuTitles()
{
    static const std::vector<core::MenuTitle> titles{{QStringLiteral("文件(&F)")}, {QStringLiteral("帮助(&H)")}};
    return titles;
}

std::vector<core::Command> menuBarCommands(MenuHandlers handlers)
{
    // File is 0 and Help is 1, the order of the entries in menuTitles(); change the two together.
    enum { File, Help };
    // {id, caption, handler}, then the place: menu, position, a line before.
    auto row = [](int id, const QString &caption, std::function<void()> handler, int menu, int position, bool line) {
        core::Command c{id, caption, {}, {}, std::move(handler)};
        c.menu = {.menu = menu, .position = position, .groupStart = line};
        return c;
    };
    return {
        row(101, QStringLiteral("打开账套"), std::move(handlers.openAccountSet), File, 1, false),
        row(103, QStringLiteral("退出"), std::move(handlers.exit), File, 2, true),
        row(201, QStringLiteral("帮助手册"), std::move(handlers.help), Help, 1, false),
        row(202, QStringLiteral("Corvane软件官网"), std::move(handlers.webSite), Help, 2, true),
        row(204, QStringLiteral("关于CorvaneTallisk"), std::move(handlers.about), Help, 3, true),
    };
}

QString userManagementDenied()
{
    return QStringLiteral("【用户管理】权限只限于\"") + kAdministrator + QStringLiteral("\"拥有！");
}

QString backupReminder(int days)
{
    return QStringLiteral("您已超过") + QString::number(days) + QStringLiteral("天未备份，是否现在备份？");
}

QString cannotOpen(const QString &path) { return QStringLiteral("无法打开\"") + path + QStringLiteral("\"！"); }

QString helpFile() { return paths::programFile(QStringLiteral("帮助.chm")); }
QString updaterProgram() { return paths::programFile(QStringLiteral("Kestrun")); }

std::optional<int> overdueBackupDays(const QVariant &lastBackup, const QVariant &intervalDays, const QDateTime &now)
{
    if (lastBackup.isNull() || intervalDays.isNull() || db::toText(intervalDays).trimmed().isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> last = db::toDateTime(lastBackup);
    if (!last)
        return std::nullopt;
    // An interval with a fraction of a day moves the due moment by that much.
    const double interval = db::toDouble(intervalDays);
    // With an interval of 1.5 the shift is 129600000 ms, so a backup on Monday at 10:00 falls due
    // on Tuesday at 22:00.
    const QDateTime due = last->addMSecs(qint64(std::llround(interval * 86400000.0)));
    if (!(due < now))
        return std::nullopt;
    // Only dates count: due on Tuesday at 22:00 and now Wednesday at 01:00 gives 1. Due earlier on
    // the same day gives 0, which is still a reminder and differs from nullopt.
    return int(due.date().daysTo(now.date()));
}

} // namespace tw::app::menu
