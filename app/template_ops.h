#pragma once
#include "core/bill_accounts.h"
#include "core/window_registry.h"
#include "templates/template_store.h"

#include <QString>
#include <optional>

class QWidget;

namespace tw::db {
class Connection;
}
namespace tw::core {
class Session;
}

// Template operations of the task panel without the window: the template
// clipboard mark, DeleteTemplateTables and the commands new, cut, copy,
// paste, rename and delete. Every operation that writes does so in one
// transaction: a failure leaves the template rows, the field records and
// both register tables as they were, and is shown as an error message.
//
// A template carries along: its row of 票据模板表, its field records in
// 模板明细表, its register tables 票据查询_<name> and 批量套打_<name>, and
// its bill account (a row of 票据账户, when that table exists).
namespace tw::app {

inline const QString kMsgSelectTemplate = QStringLiteral("请选择一张票据！");
inline const QString kNewTemplateTitle = QStringLiteral("新建票据");
inline const QString kRenameTemplateTitle = QStringLiteral("重命名票据");
inline const QString kTemplateNamePrompt = QStringLiteral("票据名称：");
inline const QString kBillAccountTable = core::bills::kTable;
inline const QString kTemplatePropertiesWindowName = QStringLiteral("Frm票据打印_模板属性");
inline const QString kTemplatePropertiesFolder = QStringLiteral("票据种类"); // the folder of a new template
inline const QString kTemplatePropertiesResult = QStringLiteral("ResultDlg");
inline const core::WindowSpec kTemplatePropertiesWindow{kTemplatePropertiesWindowName,
                                                        {kTemplatePropertiesFolder, kTemplatePropertiesResult}};
inline const QString kDesignerWindowName = QStringLiteral("Frm票据打印_票据设计");

// "票据名称\"<name>\"已存在！" (new template)
QString templateExistsMessage(const QString &name);
// "票据名称\"<name>\"已存在，请重新命名！" (rename)
QString templateRenameExistsMessage(const QString &name);
// "确定永久删除\"<name>\"吗？"
QString deleteTemplateQuestion(const QString &name);

// ---- the clipboard mark -------------------------------------------------------

enum class ClipKind { None, Cut, Copy };
inline const QString kCutMark = QStringLiteral("剪切");
inline const QString kCopyMark = QStringLiteral("复制");

// "剪切|<name>" or "复制|<name>"; empty for ClipKind::None.
QString clipMarkFor(ClipKind kind, const QString &name);
// The kind named by the first two characters (None for any other text).
ClipKind clipKindOf(const QString &clipMark);
// The template named from the fourth character on.
QString clipNameOf(const QString &clipMark);

// ---- records ------------------------------------------------------------------

// Deletes a template: its row, its field records, both register tables
// (a missing one is passed over) and its bill account. One transaction.
void DeleteTemplateTables(db::Connection &c, const QString &name,
                          templates::LinkPlans plans = templates::LinkPlans::Remove);

// Moving, the copy's name and copying touch no bill account: they are the
// template store's (templates/template_store.h).

// Renames a template: its row, its field records, its bill account and
// both register tables with all their rows. One transaction. Throws
// db::NameError when the new name cannot be used and db::DbError when a
// template or a table of the new name exists already.
void renameTemplate(db::Connection &c, const QString &from, const QString &to);

// ---- commands -----------------------------------------------------------------

// 新建票据, up to the properties dialog: asks for the name; an empty answer
// ends quietly; a taken name is refused with templateExistsMessage(), a name
// that cannot be a table name with its problem. Returns the name to give the
// template properties dialog ("新建票据 - " + name).
std::optional<QString> AskNewTemplateName(db::Connection &c, QWidget *parent = nullptr);

// 新建票据 in the given folder: AskNewTemplateName(), then the template
// properties dialog (through the window registry) on the work {新建票据,
// name} and the member "票据种类" = folder. Returns the new
// template's name when the dialog created it (the caller reopens, shows
// the folder with it selected and opens the designer on it).
std::optional<QString> NewTemplate(core::Session &session, db::Connection &c, const QString &folder,
                                   QWidget *parent = nullptr);

// 剪切票据 / 复制票据: the new clipboard mark for the selected template.
inline QString CutTemplate(const QString &current) { return clipMarkFor(ClipKind::Cut, current); }
inline QString CopyTemplate(const QString &current) { return clipMarkFor(ClipKind::Copy, current); }

struct PasteOutcome {
    bool clearMark = false; // the mark is used up (a paste of a cut or copy mark)
    QString select;         // the template to show selected; empty: nothing changed
};
// 粘贴票据 into the current folder: a cut mark moves the template, a copy
// mark makes a copy with an empty register. A mark whose template no
// longer exists is used up without a change.
PasteOutcome PasteTemplate(db::Connection &c, const QString &clipMark, const QString &folder,
                           QWidget *parent = nullptr);

// 删除票据: asks, then DeleteTemplateTables. Returns true when deleted.
bool DeleteTemplate(db::Connection &c, const QString &current, QWidget *parent = nullptr);

// 重命名票据: asks for the name (default the current one); an empty or
// unchanged answer ends quietly; a name that another template has is
// refused with templateRenameExistsMessage(). Returns the new name.
std::optional<QString> RenameTemplate(db::Connection &c, const QString &current, QWidget *parent = nullptr);

// Registers the template properties dialog (Frm票据打印_模板属性) in the
// window registry. The request's work is the dialog's mode (新建票据 or
// 模板属性) and template; the member "票据种类" names the folder of a new
// template. Accepted, with the member "ResultDlg" "-1", when the
// showing created the template; the connection string is the session's.
void declareTemplateWindows(core::WindowRegistry &registry);
void registerTemplateWindows(core::Session &session);

} // namespace tw::app
