/*
 * Exports a template to a package file: ExportTemplate() asks for the path, and exportTemplateTo()
 * writes there and reports the outcome.
 */
#include "app/template_export.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/template_package.h"

namespace tw::app {

bool exportTemplateTo(db::Connection &c, const QString &templateName, const QString &path, QWidget *parent)
{
    try {
        // Only a DbError is turned into the failure message; another exception passes through to
        // the caller.
        templates::writeTemplatePackage(c, templateName, path);
    } catch (const db::DbError &) {
        ui::warn(kMsgExportFailed, parent);
        return false;
    }
    ui::inform(kMsgExportDone, parent);
    return true;
}

bool ExportTemplate(db::Connection &c, const QString &templateName, QWidget *parent)
{
    ui::FileRequest request;
    request.title = kExportTitle;
    request.filter = kExportFilter;
    request.defaultExt = templates::kPackageExtension;
    request.fileName = templateName;
    const std::optional<QString> path = ui::saveFileName(request, parent);
    // An empty path is treated like a cancelled dialog.
    if (!path || path->isEmpty())
        return false;
    return exportTemplateTo(c, templateName, *path, parent);
}

} // namespace tw::app
