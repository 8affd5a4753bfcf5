/*
 * Carries out the template commands of the task panel. DeleteTemplateTables and renameTemplate
 * write in one transaction and throw on failure; the commands around them ask the user, call them
 * and turn a db::DbError into a message and an empty or false result. Cutting and copying only
 * build a text mark, which PasteTemplate later splits into kind and name before it touches the
 * database. NewTemplate writes nothing itself: it opens the properties window through the session,
 * which reaches openTemplateProperties once registerTemplateWindows has run.
 */
#include "app/template_ops.h"
#include "app/template_import.h"
#include "app/user_management.h"
#include "core/bill_accounts.h"
#include "core/form_icon.h"
#include "core/session.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/template_properties_dialog.h"
#include "templates/template_store.h"
#include "templates/template_record.h"

namespace tw::app {

namespace {

using ui::quoted;

using templates::templateNameTaken;

} // namespace

QString templateExistsMessage(const QString &name)
{
    return QStringLiteral("票据名称") + quoted(name) + QStringLiteral("已存在！");
}

QString templateRenameExistsMessage(const QString &name)
{
    return QStringLiteral("票据名称") + quoted(name) + QStringLiteral("已存在，请重新命名！");
}

QString deleteTemplateQuestion(const QString &name)
{
    return QStringLiteral("确定永久删除") + quoted(name) + QStringLiteral("吗？");
}

// ---- the clipboard mark -------------------------------------------------------

QString clipMarkFor(ClipKind kind, const QString &name)
{
    switch (kind) {
    // Both marks are two characters long, so the bar sits at index 2 and the name starts at index
    // 3. clipKindOf, clipNameOf and tiles::clipMarkFile cut the text at these fixed places, so a
    // mark of another length would break all three.
    case ClipKind::Cut: return kCutMark + QLatin1Char('|') + name;
    case ClipKind::Copy: return kCopyMark + QLatin1Char('|') + name;
    case ClipKind::None: break;
    }
    return {};
}

ClipKind clipKindOf(const QString &clipMark)
{
    // left(2) returns the whole text when it is shorter, so an empty or one-character mark matches
    // neither kind and ends as None.
    const QString kind = clipMark.left(2);
    if (kind == kCutMark)
        return ClipKind::Cut;
    if (kind == kCopyMark)
        return ClipKind::Copy;
    return ClipKind::None;
}

// Cutting by position instead of splitting at the bar keeps a name that itself contains a bar
// whole; a mark of three characters or fewer gives an empty name.
QString clipNameOf(const QString &clipMark) { return clipMark.mid(3); }

// ---- records ------------------------------------------------------------------

void DeleteTemplateTables(db::Connection &c, const QString &name, templates::LinkPlans plans)
{
    // The template and its bill account go together: an exception from either call skips commit(),
    // so neither deletion is kept alone.
    db::Transaction tx(c);
    templates::deleteTemplate(c, name, plans);
    core::bills::removeAccountRow(c, name);
    tx.commit();
}

void renameTemplate(db::Connection &c, const QString &from, const QString &to)
{
    // Tested before the transaction opens, and thrown as NameError so that a caller can tell an
    // unusable name from a taken one.
    const QString problem = templates::templateNameProblem(to);
    if (!problem.isEmpty())
        throw db::NameError(problem);
    db::Transaction tx(c);
    // Asked again although RenameTemplate has already asked: this function can be called directly,
    // and the name may have been taken since.
    if (templateNameTaken(c, to, from))
        throw db::DbError(templateRenameExistsMessage(to));
    // False means that no row carried the old name; throwing here stops before the bill account
    // and the register tables are renamed.
    if (!templates::renameTemplateRows(c, from, to))
        throw db::DbError(QStringLiteral("模板%1不存在！").arg(quoted(from)));
    core::bills::renameTemplate(c, from, to);
    templates::renameRegisterTables(c, from, to);
    tx.commit();
}

// ---- commands -----------------------------------------------------------------

std::optional<QString> AskNewTemplateName(db::Connection &c, QWidget *parent)
{
    std::optional<QString> name = ui::inputBox(kTemplateNamePrompt, kNewTemplateTitle, QString(), parent);
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    // The checks below and the returned value use the trimmed name, so surrounding spaces can't
    // make a taken name look free.
    name = name->trimmed();
    try {
        if (templates::templateExists(c, *name)) {
            ui::warn(templateExistsMessage(*name), parent);
            return std::nullopt;
        }
    } catch (const db::DbError &e) {
        ui::error(e, parent);
        return std::nullopt;
    }
    const QString problem = templates::templateNameProblem(*name);
    if (!problem.isEmpty()) {
        ui::warn(problem, parent);
        return std::nullopt;
    }
    return name;
}

std::optional<QString> NewTemplate(core::Session &session, db::Connection &c, const QString &folder, QWidget *parent)
{
    const std::optional<QString> name = AskNewTemplateName(c, parent);
    if (!name)
        return std::nullopt;
    core::OpenRequest request;
    request.name = kTemplatePropertiesWindowName;
    request.work = {templates::kNewTemplateMode, *name};
    request.owner = parent;
    request.modal = true;
    request.members[kTemplatePropertiesFolder] = folder;
    // The window runs modally, and its opener sets accepted from the dialog's ResultDlg, so a
    // dialog closed without creating the template ends in nullopt.
    const core::OpenResult result = session.open(request);
    if (!result.accepted)
        return std::nullopt;
    return name;
}

PasteOutcome PasteTemplate(db::Connection &c, const QString &clipMark, const QString &folder, QWidget *parent)
{
    PasteOutcome out;
    const ClipKind kind = clipKindOf(clipMark);
    // Returns the default outcome: the mark is kept, nothing is selected and the database isn't
    // touched.
    if (clipMark.isEmpty() || folder.isEmpty() || kind == ClipKind::None)
        return out;
    const QString name = clipNameOf(clipMark);
    try {
        if (kind == ClipKind::Cut) {
            // Set before the move, so a cut mark is used up even when moveTemplate throws or finds
            // nothing to move.
            out.clearMark = true;
            if (templates::moveTemplate(c, name, folder))
                out.select = name;
        } else {
            // Here the mark is cleared only after the call: a copy that throws keeps its mark and
            // can be pasted again, while one that returns nothing uses it up with no selection.
            std::optional<QString> copy = templates::copyTemplate(c, name, folder);
            out.clearMark = true;
            if (copy)
                out.select = *copy;
        }
    } catch (const db::DbError &e) {
        ui::error(e, parent);
    }
    return out;
}

bool DeleteTemplate(db::Connection &c, const QString &current, QWidget *parent)
{
    if (ui::msgBox(deleteTemplateQuestion(current), ui::Buttons::OKCancel, ui::Icon::Question, ui::kAppTitle,
                   parent) != ui::Answer::OK)
        return false;
    try {
        // Called without a plans argument, so the default LinkPlans::Remove applies, unlike a
        // replacing import, which leaves the link plans in place.
        DeleteTemplateTables(c, current);
    } catch (const db::DbError &e) {
        ui::error(e, parent);
        return false;
    }
    return true;
}

std::optional<QString> RenameTemplate(db::Connection &c, const QString &current, QWidget *parent)
{
    std::optional<QString> name = ui::inputBox(kTemplateNamePrompt, kRenameTemplateTitle, current, parent);
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    name = name->trimmed();
    // The comparison is case-sensitive: "abc" to "ABC" is a real rename and goes on to the checks,
    // while "abc " trims to the current name and ends quietly.
    if (*name == current)
        return std::nullopt;
    try {
        const QString problem = templates::templateNameProblem(*name);
        if (!problem.isEmpty()) {
            ui::warn(problem, parent);
            return std::nullopt;
        }
        if (templateNameTaken(c, *name, current)) {
            ui::warn(templateRenameExistsMessage(*name), parent);
            return std::nullopt;
        }
        renameTemplate(c, current, *name);
    } catch (const db::DbError &e) {
        ui::error(e, parent);
        return std::nullopt;
    }
    return name;
}

// ---- registration ---------------------------------------------------------------

namespace {

core::OpenResult openTemplateProperties(core::Session &session, const core::OpenRequest &request)
{
    core::OpenResult result;
    // A request without the folder member is accepted; the dialog then gets an empty folder.
    const auto folder = request.members.find(kTemplatePropertiesFolder);
    try {
        templates::TemplatePropertiesDialog dialog(session.conStr(), request.work.mode, request.work.subject,
                                                   folder == request.members.end() ? QString() : folder->second,
                                                   session.ownerFor(request.owner));
        core::SetFormIcon(&dialog);
        core::runModal(dialog);
        result.accepted = dialog.ResultDlg;
        // The result travels as text, "-1" for created and "0" for not. After a db::DbError the
        // member is absent.
        result.members[kTemplatePropertiesResult] = dialog.ResultDlg ? QStringLiteral("-1") : QStringLiteral("0");
    } catch (const db::DbError &e) {
        ui::error(e, request.owner);
    }
    return result;
}

} // namespace

void declareTemplateWindows(core::WindowRegistry &registry) { registry.declare(kTemplatePropertiesWindow); }

void registerTemplateWindows(core::Session &session)
{
    // The handler keeps a reference to the session, so the session must outlive every call made
    // through this registration.
    session.windows().add(kTemplatePropertiesWindow,
                          [&session](const core::OpenRequest &request) { return openTemplateProperties(session, request); });
    registerImportWindow(session);
    registerOnlineTemplatesWindow(session);
}

} // namespace tw::app
