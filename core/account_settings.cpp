#include "core/account_settings.h"
#include "platform/db.h"

namespace tw::core::settings {

FrameSettings frameSettings(db::Connection &c)
{
    FrameSettings s;
    if (!c.hasTable(kTable))
        return s;
    s.hasTable = true;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT * FROM %1").arg(db::quoteIdent(kTable)));
    if (rs.empty())
        return s;
    auto text = [&](const QString &column) {
        return rs.columnIndex(column) >= 0 ? db::toText(rs.value(0, column)) : QString();
    };
    s.company = text(QStringLiteral("单位名称"));
    s.period = text(QStringLiteral("当前期间"));
    const QString tray = QStringLiteral("允许最小化到任务栏");
    s.trayWanted = rs.columnIndex(tray) >= 0 && db::toBool(rs.value(0, tray));
    return s;
}

std::optional<BackupReminder> backupReminder(db::Connection &c)
{
    const db::ResultSet rs =
        c.query(QStringLiteral("SELECT 退出提醒备份, 最后备份日期, 备份周期 FROM %1").arg(db::quoteIdent(kTable)));
    for (const auto &row : rs.rows)
        if (db::toBool(row.at(0)))
            return BackupReminder{row.at(1), row.at(2)};
    return std::nullopt;
}

} // namespace tw::core::settings
