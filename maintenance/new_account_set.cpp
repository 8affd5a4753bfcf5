/*
 * Makes a new account set by copying the open one and deleting from the copy what the user did not
 * tick. The request is first turned into a plan, a list of SQL steps, by keepNothingPlan() when
 * the root is unticked and by walkPlan() otherwise. createAccountSet() then runs the plan and
 * writes the new settings in one transaction on the scratch copy, and renames that copy over the
 * target. copyTreeNodes() supplies the tree the user ticks; its key prefixes S_, T_ and D_ are
 * what nodeRemoval() reads to choose the deletions, so the two must change together.
 */
#include "maintenance/new_account_set.h"
#include "core/account_settings.h"
#include "core/folder_records.h"

#include "maintenance/account_files.h"
#include "maintenance/beside_file.h"
#include "platform/db.h"
#include "templates/template_record.h"
#include "templates/template_store.h"

#include <QSet>

namespace tw::maintenance {
namespace {

const QString kRoot = QStringLiteral("全部");
const QString kDataPrefix = QStringLiteral("资料表_");

// One statement of the pruning; `table` must exist for it to run.
struct Step {
    // The plain name, unquoted, as hasTable() is asked for it just before the step runs.
    QString table;
    QString sql;
    QVariantList params;
};

void deleteAll(std::vector<Step> &plan, const QString &table)
{
    plan.push_back({table, QStringLiteral("DELETE FROM ") + db::quoteIdent(table), {}});
}

void dropTable(std::vector<Step> &plan, const QString &table)
{
    plan.push_back({table, QStringLiteral("DROP TABLE ") + db::quoteIdent(table), {}});
}

void removeUsers(std::vector<Step> &plan)
{
    plan.push_back({QStringLiteral("系统登录表"), QStringLiteral("DELETE FROM 系统登录表 WHERE 用户名称<>?"), {kAdministrator}});
}

// Reads the table names while planning, since the data, register and batch tables have names that
// differ from set to set. The prefix 资料表_ has 4 characters, and the size test leaves a table named
// by that prefix alone in place.
std::vector<Step> keepNothingPlan(db::Connection &c)
{
    std::vector<Step> plan;
    for (const QString &t : c.tables()) {
        if ((t.size() > 4 && t.startsWith(kDataPrefix))
            || (t.size() > 5 && (t.startsWith(templates::kBillRegisterPrefix + QLatin1Char('_'))
                                 || t.startsWith(templates::kBatchTablePrefix + QLatin1Char('_')))))
            dropTable(plan, t);
    }
    for (const QString &t : keepNothingTables())
        deleteAll(plan, t);
    removeUsers(plan);
    return plan;
}

// Adds the steps for one unticked node. Keys that match no branch, such as 全部, 票据模板, 资料表, 系统管理 and
// 其他, are mere headings and add nothing; their children bring their own steps.
void nodeRemoval(std::vector<Step> &plan, const QString &key)
{
    const auto field = [](const char *s) { return QString::fromUtf8(s); };
    if (key.startsWith(QLatin1String("S_"))) {
        const QString folder = key.mid(2);
        // Has to come before the deletion from 票据模板表: the subquery finds the detail rows through
        // the templates of the folder, and with those gone it would match nothing and leave the
        // details behind.
        plan.push_back({field("模板明细表"),
                        field("DELETE FROM 模板明细表 WHERE 票据模板名称 IN (SELECT 票据模板名称 FROM 票据模板表 WHERE 票据种类=?)"),
                        {folder}});
        plan.push_back({field("票据模板表"), field("DELETE FROM 票据模板表 WHERE 票据种类=?"), {folder}});
        plan.push_back({field("票据种类表"), field("DELETE FROM 票据种类表 WHERE 票据种类=?"), {folder}});
    } else if (key.startsWith(QLatin1String("T_"))) {
        const QString name = key.mid(2);
        plan.push_back({field("模板明细表"), field("DELETE FROM 模板明细表 WHERE 票据模板名称=?"), {name}});
        plan.push_back({field("票据模板表"), field("DELETE FROM 票据模板表 WHERE 票据模板名称=?"), {name}});
        dropTable(plan, templates::billRegisterTable(name));
        dropTable(plan, templates::batchTable(name));
    } else if (key.startsWith(QLatin1String("D_"))) {
        // The key "D_客户" removes the rows for 客户 from 资料总表 and drops the table 资料表_客户.
        const QString table = key.mid(2);
        plan.push_back({field("资料总表"), field("DELETE FROM 资料总表 WHERE 表名=?"), {table}});
        dropTable(plan, kDataPrefix + table);
    } else if (key == field("票据管理账户")) {
        deleteAll(plan, field("票据账户"));
    } else if (key == field("出纳数据")) {
        deleteAll(plan, field("账户管理"));
        deleteAll(plan, field("出纳凭证"));
    } else if (key == field("打印方案")) {
        deleteAll(plan, field("打印方案表"));
    } else if (key == field("用户")) {
        removeUsers(plan);
    } else if (key == field("多票联查") || key == field("关联方案") || key == field("过滤方案")) {
        // For these three nodes the key is also the name of the table.
        deleteAll(plan, key);
    } else if (key == field("数据排序")) {
        deleteAll(plan, field("资料排序"));
        deleteAll(plan, field("查询排序"));
    }
}

std::vector<Step> walkPlan(const NewAccountSet &r)
{
    std::vector<Step> plan;
    // A mixed node adds no step of its own, because part of what lies below it is kept; its
    // unticked children are met later in the same walk.
    for (const CopyNode &n : r.nodes)
        if (r.states.value(n.key, NodeState::Unticked) == NodeState::Unticked)
            nodeRemoval(plan, n.key);
    return plan;
}

} // namespace

const QStringList &keepNothingTables()
{
    static const QStringList tables = {
        QStringLiteral("查询排序"), QStringLiteral("出纳凭证"), QStringLiteral("打印方案表"), QStringLiteral("多票联查"),
        QStringLiteral("关联方案"), QStringLiteral("过滤方案"), QStringLiteral("结算方式"), QStringLiteral("模板明细表"),
        QStringLiteral("票据管理"), QStringLiteral("票据模板表"), QStringLiteral("票据账户"), QStringLiteral("票据种类表"),
        QStringLiteral("凭证字"), QStringLiteral("页面设置"), QStringLiteral("账户管理"), QStringLiteral("资料总表"),
        QStringLiteral("资料排序")};
    return tables;
}

// Adds a parent before its children, which the dialog relies on when it looks up the parent's
// position.
std::vector<CopyNode> copyTreeNodes(db::Connection &c)
{
    std::vector<CopyNode> nodes;
    const auto add = [&](const QString &key, const QString &text, const QString &parent) {
        nodes.push_back({key, text, parent});
    };
    const auto fixed = [&](const char *key, const char *parent) {
        add(QString::fromUtf8(key), QString::fromUtf8(key), parent ? QString::fromUtf8(parent) : QString());
    };
    fixed("全部", nullptr);
    fixed("票据模板", "全部");
    QSet<QString> folders;
    if (c.hasTable(core::folders::kFolderTable)) {
        for (const QString &folder : core::folders::readFolders(c)) {
            // Kept in lower case, so a template finds its folder even if the two spell the name
            // with different letter case.
            folders.insert(folder.toLower());
            add(QStringLiteral("S_") + folder, folder, QStringLiteral("票据模板"));
        }
    }
    for (const auto &[folder, name] : templates::templatesByFolder(c))
        if (folders.contains(folder.toLower()))
            add(QStringLiteral("T_") + name, name, QStringLiteral("S_") + folder);
    fixed("资料表", "全部");
    if (c.hasTable(QStringLiteral("资料总表"))) {
        // Grouping lists a table once although it can have several rows here. The order comes from
        // the ID of the row describing its column 'ID'; a table without such a row has a null
        // there, which SQLite sorts first.
        const db::ResultSet rs = c.query(QStringLiteral(
            "SELECT 表名 FROM 资料总表 AS A GROUP BY 表名 "
            "ORDER BY (SELECT MIN(ID) FROM 资料总表 WHERE 表名=A.表名 AND 列名='ID')"));
        for (const QVariantList &row : rs.rows)
            add(QStringLiteral("D_") + db::toText(row.at(0)), db::toText(row.at(0)), QStringLiteral("资料表"));
    }
    fixed("票据管理账户", "全部");
    fixed("出纳数据", "全部");
    fixed("系统管理", "全部");
    fixed("打印方案", "系统管理");
    fixed("用户", "系统管理");
    fixed("其他", "全部");
    fixed("多票联查", "其他");
    fixed("关联方案", "其他");
    fixed("过滤方案", "其他");
    fixed("数据排序", "其他");
    return nodes;
}

QString createAccountSet(const QString &openAccountSet, const NewAccountSet &r)
{
    // Checked before the scratch file is made: the final rename would otherwise put the pruned
    // copy in place of the set in use.
    if (sameFile(r.target, openAccountSet))
        return QStringLiteral("“%1”是正在使用的账套，不能作为新账套的文件。").arg(r.target);
    BesideFile copy(r.target);
    QString error;
    if (!copy.create(&error))
        return error;
    error = snapshotAccountSet(openAccountSet, copy.path());
    if (!error.isEmpty())
        return error;
    try {
        db::Connection c(copy.path());
        db::Transaction tx(c);
        // A request without a state for the root counts as unticked and keeps nothing; a mixed
        // root goes through walkPlan().
        const bool keepNothing = r.states.value(kRoot, NodeState::Unticked) == NodeState::Unticked;
        const std::vector<Step> plan = keepNothing ? keepNothingPlan(c) : walkPlan(r);
        for (const Step &s : plan)
            if (c.hasTable(s.table))
                c.exec(s.sql, s.params);
        // The day is dropped: any date in January 2013 gives 2013年01月.
        const QString period = r.startPeriod.toString(QStringLiteral("yyyy'年'MM'月'"));
        core::settings::startAccountSet(c, r.companyName, period);
        tx.commit();
        // Closed before the rename below, so that this program no longer holds the file that is to
        // be moved.
        c.close();
    } catch (const db::DbError &e) {
        // Leaving the try block has already destroyed the transaction and then the connection, so
        // the copy is no longer in use when it is discarded.
        copy.discard();
        return QStringLiteral("新建账套没有完成：%1").arg(e.message());
    }
    return copy.commitDatabase();
}

} // namespace tw::maintenance
