/*
 * Brings templates into a folder, either from package files or through the online library window.
 * The two register functions add openers to the session's window registry, and both ways take
 * their options from replacingImport(), so a template is replaced by the same rules. After an
 * import the openers announce a change of the bill accounts; the file import also shows the target
 * folder's tiles if it succeeded.
 */
#include "app/template_import.h"
#include "app/main_window.h"
#include "app/template_ops.h"
#include "core/bill_accounts.h"
#include "core/form_icon.h"
#include "core/modal.h"
#include "core/session.h"
#include "core/windows.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/online_library_window.h"
#include "templates/template_import.h"
#include "templates/template_package.h"

namespace tw::app {

templates::ImportOptions replacingImport(const QString &folder,
                                         const std::function<bool(const QString &)> &closeWindows)
{
    templates::ImportOptions options;
    options.folder = folder;
    // Replaced under the same name: the link plans that name it stay.
    options.deleteTemplate = [](db::Connection &cn, const QString &name) {
        DeleteTemplateTables(cn, name, templates::LinkPlans::Keep);
    };
    options.closeWindows = closeWindows;
    return options;
}

ImportOutcome ImportTemplates(db::Connection &c, const QString &folder, QWidget *parent,
                              const std::function<bool(const QString &)> &closeWindows)
{
    ImportOutcome out;
    ui::FileRequest request;
    request.title = kImportTitle;
    request.filter = kImportFilter;
    request.defaultExt = templates::kPackageExtension;
    const std::optional<QStringList> files = ui::openFileNames(request, parent);
    // Returns before chosen is set, so the caller can tell a cancelled dialog from an import that
    // failed.
    if (!files || files->isEmpty())
        return out;
    // Set before the import starts: a failed import still counts as chosen, and the opener then
    // sends its notification too.
    out.chosen = true;
    const templates::ImportResult r =
        templates::importTemplateFiles(c, *files, replacingImport(folder, closeWindows), parent);
    out.ok = r.ok;
    out.lastTemplate = r.lastTemplate;
    if (r.ok)
        ui::inform(kMsgImportDone, parent);
    else if (r.reason.isEmpty())
        ui::warn(kMsgImportFailed, parent);
    else // the package's own reason after the message
        ui::warn(kMsgImportFailed + QLatin1Char('\n') + r.reason, parent);
    return out;
}

void registerImportWindow(core::Session &session)
{
    session.windows().add(core::windows::kImportFile, [](const core::OpenRequest &request) {
        core::OpenResult result;
        // Set before the owner is looked at, so a request from another kind of owner is answered
        // as available but not accepted.
        result.available = true;
        auto *main = dynamic_cast<MainFrm *>(request.owner);
        if (!main)
            return result;
        const auto folder = request.members.find(core::windows::kImportFolder);
        // A folder named in the request goes before the current tab.
        const QString target = folder == request.members.end() ? main->currentFolder() : folder->second;
        const ImportOutcome out = ImportTemplates(main->Cn(), target, main, [main](const QString &name) {
            return main->session().closeTemplateWindows(name);
        });
        result.accepted = out.ok;
        // A replaced template's bill account went with it.
        if (out.chosen)
            main->session().notifyChanged(core::bills::kTable);
        if (out.ok)
            main->ShowFolderTemplates(target, out.lastTemplate);
        return result;
    });
}

void registerOnlineTemplatesWindow(core::Session &session)
{
    namespace w = core::windows;
    // The session is captured by reference and must outlive the registered opener.
    session.windows().add(w::kOnlineTemplates, [&session](const core::OpenRequest &request) {
        core::OpenResult result;
        result.available = true;
        // Returns nullopt for a missing key, so that an empty value can be told from none: an
        // empty folder in the request stays empty, while a missing one falls back to the main
        // window's current folder.
        auto member = [&](const QString &key) {
            const auto it = request.members.find(key);
            return it == request.members.end() ? std::optional<QString>() : std::optional<QString>(it->second);
        };
        QWidget *owner = session.ownerFor(request.owner);
        auto *main = dynamic_cast<MainFrm *>(request.owner);
        templates::online::LibraryWindow::Setup setup;
        setup.openConnection = [&session] { return session.openConnection(); };
        setup.import = replacingImport(member(w::kImportFolder).value_or(main ? main->currentFolder() : QString()),
                                       [&session](const QString &name) { return session.closeTemplateWindows(name); });
        templates::online::LibraryWindow window(std::move(setup), owner);
        core::SetFormIcon(&window);
        window.FindText = member(w::kFindText).value_or(QString());
        // If loading fails the window is never shown and no notification is sent; the request is
        // still answered as available.
        if (window.load()) {
            core::runModal(window);
            // A replaced template's bill account went with it.
            session.notifyChanged(core::bills::kTable);
        }
        return result;
    });
}

} // namespace tw::app
