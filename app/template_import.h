#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace tw::db {
class Connection;
}
namespace tw::core {
class Session;
}
namespace tw::templates {
struct ImportOptions;
}

// 导入模板: the open dialog for template packages, the import run over the
// chosen files (templates/template_import.h) and its message.
namespace tw::app {

inline const QString kImportTitle = QStringLiteral("选择模板文件");
inline const QString kImportFilter = QStringLiteral(
    "Tallisk2011-2013模板文件(*.T13;*.T11)|*.T13;*.T11|Tallisk2013模板文件(*.T13)|*.T13|Tallisk2011模板文件(*.T11)|*.T11");
inline const QString kMsgImportDone = QStringLiteral("导入模板成功！");
inline const QString kMsgImportFailed = QStringLiteral("导入模板失败！");

struct ImportOutcome {
    bool chosen = false;  // false: the dialog was cancelled, nothing said
    bool ok = false;
    QString lastTemplate; // the template to mark in the folder
};

// How every import (the file dialog's, the online library's) writes into
// `folder` and replaces a template of the same name: its open windows close
// first, each asked as its own close asks (`closeWindows`, the session's
// closeTemplateWindows; a Cancel ends the run as a No to the overwrite
// question does), then it goes through DeleteTemplateTables, the link
// plans that name it staying.
templates::ImportOptions replacingImport(const QString &folder,
                                         const std::function<bool(const QString &)> &closeWindows);

// Asks for the files, imports them into `folder` as replacingImport says
// and says "导入模板成功！" (information) or "导入模板失败！" (warning; with
// the reason a package was refused for on the next line).
ImportOutcome ImportTemplates(db::Connection &c, const QString &folder, QWidget *parent = nullptr,
                              const std::function<bool(const QString &)> &closeWindows = {});

// Registers the window "ImportFile" (the main window refreshes its folder
// after a run that ended normally).
void registerImportWindow(core::Session &session);

// Registers the online template library "Frm票据打印_在线模板": FindText and
// the folder (票据种类; the main window's current folder when absent) in;
// a replaced template goes as replacingImport says, its windows closed
// through the session. The opener shows the folder's tiles again
// afterwards; the bill accounts are read again after either import.
void registerOnlineTemplatesWindow(core::Session &session);

} // namespace tw::app
