#pragma once
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tw::db {
class Connection;
}

// A template as a whole: its row of 票据模板表, its field rows of 模板明细表
// and its register tables 票据查询_<name> and 批量套打_<name>, deleted,
// moved, copied and renamed together; a rename carries the link plans
// naming it (关联方案) and a deletion removes them. Each function that writes does so in
// one transaction (a savepoint inside the caller's).
namespace tw::templates {

// The link plans name their source and linked templates by name: they
// follow a renamed template and go with a deleted one.
inline const QString kLinkPlanTable = QStringLiteral("关联方案");
inline const QString kLinkPlanSource = QStringLiteral("原票据");
inline const QString kLinkPlanLinked = QStringLiteral("关联票据");

// Every template as (票据种类, 票据模板名称), ordered by folder as folder
// names sort; the templates of one folder in the order they are stored.
// Empty when the account set has no template table (a partial copy).
std::vector<std::pair<QString, QString>> templatesByFolder(db::Connection &c);

// The printer the batch print window keeps for the template (打印机名称
// of its row).
void saveTemplatePrinter(db::Connection &c, const QString &name, const QString &printer);

// Deletes the row, the field rows, the link plans naming it and both
// register tables (a missing one is passed over). A template replaced under
// its own name (an import over it) keeps the link plans.
enum class LinkPlans { Remove, Keep };
void deleteTemplate(db::Connection &c, const QString &name, LinkPlans plans = LinkPlans::Remove);

// Moves a template into a folder. Returns false when there is no template
// of that name.
bool moveTemplate(db::Connection &c, const QString &name, const QString &folder);

// The name of a pasted copy: name(2), name(3), … the first for which
// neither a template nor either register table exists.
QString copyNameFor(db::Connection &c, const QString &name);

// A copy of a template in a folder under the name copyNameFor() gives:
// every column of its row, every field record (new keys), both register
// tables with their columns and key but no rows. Returns the new name;
// nullopt when there is no template of that name.
std::optional<QString> copyTemplate(db::Connection &c, const QString &name, const QString &folder);

// Gives the row, the field rows and the link plans of the template named
// exactly `from` the name `to`. Returns false, changing nothing, when there is no such
// template. The register tables follow with renameRegisterTables().
bool renameTemplateRows(db::Connection &c, const QString &from, const QString &to);

// Renames both register tables of a template, keeping their rows, columns
// and key, then makes any that are missing in step with the fields of `to`.
// Throws db::DbError when a table of the new name exists already.
void renameRegisterTables(db::Connection &c, const QString &from, const QString &to);

} // namespace tw::templates
