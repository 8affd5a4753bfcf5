#pragma once
#include "core/windows.h"

#include <QString>
#include <functional>

namespace tw::db {
class Connection;
}

// The task panel's commands on the main window: BuildTaskPanel puts the
// three panels into the window and RunTaskItem runs the command of a
// clicked item's caption: the right is tested first, then what the command
// needs (a selected tile, a folder), then the command runs. Windows of
// other parts of the program are opened through the window registry.
namespace tw::app {

class MainFrm;
class TaskPanel;

inline const QString kRegisterWindowName = core::windows::kRegisterName;
inline const QString kLinkedQueryWindowName = QStringLiteral("Frm票据打印_多票联查");
inline const QString kDataTablesWindowName = core::windows::kDataTablesName;
inline const QString kBillAccountWindowName = core::windows::kBillAccountName;
inline const QString kStatusColoursWindowName = QStringLiteral("Frm票据管理_状态属性");
inline const QString kBookViewWindowName = QStringLiteral("Frm出纳管理_账表");
inline const QString kPickListWindowName = QStringLiteral("Frm公共_基础资料");
// The template import (the main window's ImportFile with its file dialog
// and result messages); members: "票据种类", the current folder.
inline const QString kImportFileName = core::windows::kImportFileName;
inline const QString kMsgCreateFolderFirst = QStringLiteral("请先建立票夹！");

// "<caption>模板不存在控件，不能执行！"
QString noFieldsMessage(const QString &caption);
// "模板\"<name>\"已设置了票据管理！"
QString underManagementMessage(const QString &name);
// "确定删除\"<name>\"账户吗？"
QString deleteBillAccountQuestion(const QString &name);

// Deletes a bill account: its row of 票据账户 and the management columns
// (票据号码, 出票, 报销, 核销, 作废) of the template's bill register, in one
// transaction.
void deleteBillAccount(db::Connection &c, const QString &templateName);

// Puts the three task panels into the window's panel hosts (the search box
// into group 14 of panel 0), makes item 1306 follow the caption the tile
// view gives it, and adds every task caption to the window's commands.
void BuildTaskPanel(MainFrm &w);
// The task panel built into a host (0, 1, 2); null before BuildTaskPanel.
TaskPanel *taskPanelOf(const MainFrm &w, int panel);
// Runs a task caption through the window's commands (the right, what the
// command needs, then the command); a caption of no command does nothing.
void RunTaskItem(MainFrm &w, const QString &caption);

} // namespace tw::app
