#pragma once
#include <QString>

class QWidget;

namespace tw::db {
class Connection;
}

// 导出模板: writes the selected template into a template package file
// (templates/template_package.h).
namespace tw::app {

inline const QString kExportTitle = QStringLiteral("导出模板文件");
inline const QString kExportFilter = QStringLiteral("Tallisk2013模板文件(*.T13)|*.T13");
inline const QString kMsgExportDone = QStringLiteral("导出模板成功！");
inline const QString kMsgExportFailed = QStringLiteral("导出模板失败！");

// Writes the package and reports: "导出模板成功！" (information) when the
// whole package was written, "导出模板失败！" (warning) at the first step
// that failed, in which case no file is left at `path` but one that was
// there before. Returns true on success.
bool exportTemplateTo(db::Connection &c, const QString &templateName, const QString &path, QWidget *parent = nullptr);

// The command for the selected template: the save dialog (title
// "导出模板文件", the template's name proposed, extension T13; it asks
// before an existing file is replaced), then exportTemplateTo(). A
// cancelled dialog ends quietly and returns false.
bool ExportTemplate(db::Connection &c, const QString &templateName, QWidget *parent = nullptr);

} // namespace tw::app
