#include "maintenance/account_settings.h"

#include "platform/db.h"

#include <QFileInfo>

namespace tw::maintenance {

AccountSettings loadAccountSettings(db::Connection &c)
{
    AccountSettings s;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT * FROM 账套设置"));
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

QString settingsProblem(const AccountSettings &s)
{
    if (s.companyName.isEmpty())
        return kMsgCompanyNameEmpty;
    if (s.backupPath.isEmpty() || !QFileInfo(s.backupPath).isDir())
        return kMsgBackupPathWrong;
    return {};
}

void saveAccountSettings(db::Connection &c, const AccountSettings &s)
{
    c.exec(QStringLiteral("UPDATE 账套设置 SET 单位名称=?, 打印后自动保存票据=?, 打印后自动保存资料=?, 结账前备份=?, "
                          "备份周期=?, 退出提醒备份=?, 备份路径=?, 允许最小化到任务栏=?, 开启网店打印管理功能=?, "
                          "保存后自动编号累加1=?"),
           {s.companyName, s.printSavesBill, s.printSavesData, s.backupBeforeClosing, s.backupDays, s.remindOnExit,
            s.backupPath, s.allowTray, s.shopPrinting, s.saveAdvancesNumber});
}

} // namespace tw::maintenance
