#include "app/folder_ops.h"
#include "app/template_ops.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/templaterecord.h"

namespace tw::app {

namespace {

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QString table() { return db::q(kFolderTable); }
QString nameCol() { return db::q(kFolderNameColumn); }
QString orderCol() { return db::q(kFolderOrderColumn); }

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
    const QString problem = folderNameProblem(name);
    if (!problem.isEmpty()) {
        ui::warn(problem, parent);
        return true;
    }
    if (folderNameTaken(c, name, except)) {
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

QString folderNameProblem(const QString &name)
{
    return db::displayNameProblem(QStringLiteral("票夹名称"), name, kFolderNameMaxLength);
}

QStringList readFolders(db::Connection &c)
{
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 ASC").arg(nameCol(), table(), orderCol()));
    QStringList out;
    for (const QVariantList &r : rs.rows)
        out << db::toText(r.front());
    return out;
}

bool folderNameTaken(db::Connection &c, const QString &name, const QString &except)
{
    // The column compares without letter case; the exception is the one
    // row of exactly that name (a folder may change the case of its name).
    return db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=? AND %2<>? COLLATE BINARY")
                                  .arg(table(), nameCol()),
                              {name, except})) > 0;
}

void insertFolder(db::Connection &c, const QString &name)
{
    c.exec(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT ?, coalesce((SELECT max(%3) FROM %1), 0) + 1")
               .arg(table(), nameCol(), orderCol()),
           {name});
}

void renameFolder(db::Connection &c, const QString &from, const QString &to)
{
    db::Transaction tx(c);
    const int n = c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=? COLLATE BINARY").arg(table(), nameCol()),
                         {to, from});
    if (n == 0)
        throw db::DbError(QStringLiteral("票夹%1不存在！").arg(quoted(from)));
    c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?")
               .arg(db::q(templates::kTemplateTable),
                    db::q(templates::templateColumn(templates::TemplateColumn::Folder))),
           {to, from});
    tx.commit();
}

QStringList deleteFolder(db::Connection &c, const QString &name)
{
    db::Transaction tx(c);
    const QStringList names = templates::templateNames(c, name);
    for (const QString &t : names)
        DeleteTemplateTables(c, t);
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table(), nameCol()), {name});
    tx.commit();
    return names;
}

void saveFolderOrder(db::Connection &c, const QStringList &order)
{
    db::Transaction tx(c);
    for (int i = 0; i < order.size(); ++i)
        c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=? COLLATE BINARY").arg(table(), orderCol(), nameCol()),
               {i, order.at(i)});
    tx.commit();
}

std::optional<QString> NewFolder(db::Connection &c, QWidget *parent)
{
    const std::optional<QString> name = askName(kNewFolderPrompt, kNewFolderTitle, QString(), parent);
    if (!name)
        return std::nullopt;
    try {
        if (refuseName(c, *name, QString(), parent))
            return std::nullopt;
        insertFolder(c, *name);
    } catch (const db::DbError &e) {
        ui::error(e.message(), parent);
        return std::nullopt;
    }
    return name;
}

std::optional<QString> RenameFolder(db::Connection &c, const QString &current, QWidget *parent)
{
    const std::optional<QString> name = askName(kRenameFolderPrompt, kRenameFolderTitle, current, parent);
    if (!name || *name == current)
        return std::nullopt;
    try {
        if (refuseName(c, *name, current, parent))
            return std::nullopt;
        renameFolder(c, current, *name);
    } catch (const db::DbError &e) {
        ui::error(e.message(), parent);
        return std::nullopt;
    }
    return name;
}

bool DeleteFolder(db::Connection &c, const QString &current, QWidget *parent)
{
    if (ui::msgBox(deleteFolderQuestion(current), ui::Buttons::OKCancel, ui::Icon::Question, ui::kAppTitle, parent) !=
        ui::Answer::OK)
        return false;
    try {
        deleteFolder(c, current);
    } catch (const db::DbError &e) {
        ui::error(e.message(), parent);
        return false;
    }
    return true;
}

} // namespace tw::app
