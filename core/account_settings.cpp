/*
 * Reads and updates the settings table of an account set through separate queries for the frame,
 * the exit reminder, the settings dialog and the backup. Nothing is cached, so each call sees what
 * the table holds at that moment. Single-row reads take the first row returned, while the updates
 * have no WHERE clause and reach every row. No function inserts a row, so on an empty table the
 * updates change nothing.
 */
#include "core/account_settings.h"
#include "platform/db.h"

namespace tw::core::settings {

FrameSettings frameSettings(db::Connection &c)
{
    FrameSettings s;
    if (!c.hasTable(kTable))
        return s;
    // Set before the row is read, so a table without rows still reports hasTable as true, with the
    // other fields at their defaults.
    s.hasTable = true;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT * FROM %1").arg(db::quoteIdent(kTable)));
    if (rs.empty())
        return s;
    // SELECT * together with this index check lets a missing column read as empty; naming the
    // column in the SQL would make the whole query fail.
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
    // Rows are scanned until one has the flag set. Its date and interval are passed on as raw
    // variants, leaving their interpretation to the caller.
    for (const auto &row : rs.rows)
        if (db::toBool(row.at(0)))
            return BackupReminder{row.at(1), row.at(2)};
    return std::nullopt;
}

AccountSettings loadAccountSettings(db::Connection &c)
{
    AccountSettings s;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT * FROM %1").arg(db::quoteIdent(kTable)));
    // Without a row the struct's defaults stand, including 7 for backupDays.
    if (rs.empty())
        return s;
    const auto text = [&](const char *col) { return db::toText(rs.value(0, QString::fromUtf8(col))); };
    const auto flag = [&](const char *col) { return db::toBool(rs.value(0, QString::fromUtf8(col))); };
    s.companyName = text("单位名称");
    s.printSavesBill = flag("打印后自动保存票据");
    s.printSavesData = flag("打印后自动保存资料");
    s.saveAdvancesNumber = flag("保存后自动编号累加1");
    s.allowTray = flag("允许最小化到任务栏");
    s.shopPrinting = flag("开启网店打印管理功能");
    s.backupBeforeClosing = flag("结账前备份");
    s.remindOnExit = flag("退出提醒备份");
    s.backupDays = int(db::toInt(rs.value(0, QStringLiteral("备份周期"))));
    s.backupPath = text("备份路径");
    s.firstPeriod = text("启用期间");
    s.currentPeriod = text("当前期间");
    return s;
}

void saveAccountSettings(db::Connection &c, const AccountSettings &s)
{
    // Values bind by position: their order must follow the SET list, which differs from the order
    // of the struct's fields.
    c.exec(QStringLiteral("UPDATE %1 SET 单位名称=?, 打印后自动保存票据=?, 打印后自动保存资料=?, 结账前备份=?, "
                          "备份周期=?, 退出提醒备份=?, 备份路径=?, 允许最小化到任务栏=?, 开启网店打印管理功能=?, "
                          "保存后自动编号累加1=?")
               .arg(db::quoteIdent(kTable)),
           {s.companyName, s.printSavesBill, s.printSavesData, s.backupBeforeClosing, s.backupDays, s.remindOnExit,
            s.backupPath, s.allowTray, s.shopPrinting, s.saveAdvancesNumber});
}

QString backupFolder(db::Connection &c)
{
    try {
        return db::toText(c.scalar(QStringLiteral("SELECT 备份路径 FROM %1").arg(db::quoteIdent(kTable))));
    } catch (const db::DbError &) {
        // A database error gives the same empty text as a blank path, so callers cannot tell the
        // two apart.
        return {};
    }
}

void stampLastBackup(db::Connection &c, const QDate &date)
{
    c.exec(QStringLiteral("UPDATE %1 SET 最后备份日期=?").arg(db::quoteIdent(kTable)), {date});
}

void startAccountSet(db::Connection &c, const QString &companyName, const QString &period)
{
    // The period is bound twice, so the current period starts equal to the first one.
    c.exec(QStringLiteral("UPDATE %1 SET 单位名称=?, 启用期间=?, 当前期间=?").arg(db::quoteIdent(kTable)),
           {companyName, period, period});
}

} // namespace tw::core::settings
