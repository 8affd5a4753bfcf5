/*
 * Runs the folder commands as a dialogue followed by a database write. The two naming commands
 * share one path: ask, trim, refuse an unusable or taken name with a warning, then write. Database
 * errors are shown inside each command and become an empty or false result, so the caller changes
 * its tabs only on a real result. The deletion itself is separate from its question and lets
 * errors pass to whoever calls it.
 */
#include "app/folder_ops.h"
#include "app/template_ops.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/template_record.h"

namespace tw::app {

namespace {

using ui::quoted;

// An answer of the input box that names a folder; nullopt for Cancel, an
// empty answer or one of blanks only.
std::optional<QString> askName(const QString &prompt, const QString &title, const QString &defaultValue,
                               QWidget *parent)
{
    std::optional<QString> answer = ui::inputBox(prompt, title, defaultValue, parent);
    if (!answer || answer->trimmed().isEmpty())
        return std::nullopt;
    return answer->trimmed();
}

// Refuses a name that cannot be stored or is taken; true when refused (the
// warning has been shown).
bool refuseName(db::Connection &c, const QString &name, const QString &except, QWidget *parent)
{
    // The name itself is checked first, so the database is asked only about names that could be
    // stored.
    const QString problem = core::folders::folderNameProblem(name);
    if (!problem.isEmpty()) {
        ui::warn(problem, parent);
        return true;
    }
    // NewFolder passes an empty exception, RenameFolder the folder's present name.
    if (core::folders::folderNameTaken(c, name, except)) {
        ui::warn(folderExistsMessage(name), parent);
        return true;
    }
    return false;
}

} // namespace

QString folderExistsMessage(const QString &name)
{
    return QStringLiteral("票夹名称") + quoted(name) + QStringLiteral("已存在，请重新命名！");
}

QString deleteFolderQuestion(const QString &name)
{
    return QStringLiteral("确定删除票夹") + quoted(name) + QStringLiteral("及所含票据吗？确定删除后将不能再恢复！");
}

QStringList deleteFolder(db::Connection &c, const QString &name)
{
    db::Transaction tx(c);
    // Read before anything is removed: the list drives the loop and is also the return value.
    const QStringList names = templates::templateNames(c, name);
    for (const QString &t : names)
        DeleteTemplateTables(c, t);
    // An error in any step leaves before commit(), so the templates and the folder row go together
    // or not at all.
    core::folders::removeFolderRow(c, name);
    tx.commit();
    return names;
}

std::optional<QString> NewFolder(db::Connection &c, QWidget *parent)
{
    const std::optional<QString> name = askName(kNewFolderPrompt, kNewFolderTitle, QString(), parent);
    if (!name)
        return std::nullopt;
    // The look-up for a taken name can fail as well as the insert, so both stand under the same
    // handler.
    try {
        if (refuseName(c, *name, QString(), parent))
            return std::nullopt;
        core::folders::insertFolder(c, *name);
    } catch (const db::DbError &e) {
        ui::error(e, parent);
        return std::nullopt;
    }
    return name;
}

std::optional<QString> RenameFolder(db::Connection &c, const QString &current, QWidget *parent)
{
    const std::optional<QString> name = askName(kRenameFolderPrompt, kRenameFolderTitle, current, parent);
    // This comparison is case-sensitive and sees the trimmed answer: "abc " for "abc" ends here,
    // while "ABC" goes on as a real rename.
    if (!name || *name == current)
        return std::nullopt;
    try {
        if (refuseName(c, *name, current, parent))
            return std::nullopt;
        core::folders::renameFolder(c, current, *name);
    } catch (const db::DbError &e) {
        ui::error(e, parent);
        return std::nullopt;
    }
    return name;
}

bool DeleteFolder(db::Connection &c, const QString &current, QWidget *parent)
{
    // Only OK deletes; closing the box in another way counts as a refusal. The caller gets false
    // both for a refusal and for an error already shown.
    if (ui::msgBox(deleteFolderQuestion(current), ui::Buttons::OKCancel, ui::Icon::Question, ui::kAppTitle, parent) !=
        ui::Answer::OK)
        return false;
    try {
        deleteFolder(c, current);
    } catch (const db::DbError &e) {
        ui::error(e, parent);
        return false;
    }
    return true;
}

} // namespace tw::app
