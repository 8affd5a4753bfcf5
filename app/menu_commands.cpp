#include "app/menu_commands.h"
#include "platform/dates.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <cmath>

namespace tw::app::menu {

const std::vector<Menu> &menuBar()
{
    static const std::vector<Menu> bar = {
        {QStringLiteral("文件(&F)"),
         {{101, QStringLiteral("打开账套"), false}, {103, QStringLiteral("退出"), true}}},
        {QStringLiteral("帮助(&H)"),
         {{201, QStringLiteral("帮助手册"), false},
          {202, QStringLiteral("Corvane软件官网"), true},
          {204, QStringLiteral("关于CorvaneTallisk"), true}}},
    };
    return bar;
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
    const QDateTime due = last->addMSecs(qint64(std::llround(interval * 86400000.0)));
    if (!(due < now))
        return std::nullopt;
    return int(due.date().daysTo(now.date()));
}

} // namespace tw::app::menu
