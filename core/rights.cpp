/*
 * Keeps the rights as one nested table and decides from it whether a user may run a command. The
 * table is flattened once into a tree, and the key list and the key set are derived from that
 * tree, so all three agree. A check turns the caller and the right into a column name, tests that
 * name against the key set and only then reads the user's record. A right counts as denied unless
 * the read gives a clear yes.
 */
#include "core/rights.h"
#include "core/user_records.h"
#include "platform/busy_retry.h"
#include "platform/db.h"
#include "platform/messages.h"

#include <QSet>

namespace tw::core {
namespace {

struct RightSpec {
    const char *caption;
    std::vector<const char *> subRights;
};
struct GroupSpec {
    const char *caption;
    std::vector<RightSpec> rights;
};

// The order here is the order of the tree and of the keys. Each right and sub-right also needs its
// column in the account set, since a column that cannot be read denies the right.
const std::vector<GroupSpec> &groups()
{
    static const std::vector<GroupSpec> g{
        {"票据打印",
         {{"票据打印", {}},
          {"票据查询", {"修改", "删除", "导入", "导出", "汇总", "连续套打"}},
          {"票据设计", {"模板属性", "模板公式", "模板代码", "智能定位", "新增", "删除", "直线", "矩形", "按钮", "标签",
                       "编辑框", "日期", "下拉框", "金额明细", "间隔框", "检查框", "条形码", "图片"}},
          {"批量套打", {"新增", "修改", "删除", "导入", "导出", "汇总", "连续套打"}},
          {"多票联查", {}},
          {"资料表", {"新增表", "修改表", "删除表", "新增列", "修改列", "删除列", "新增行", "修改行", "删除行", "导入",
                     "导出", "数据优化", "保护"}},
          {"新建票夹", {}},
          {"删除票夹", {}},
          {"导入模板", {}},
          {"导出模板", {}},
          {"新建票据", {}},
          {"剪切票据", {}},
          {"复制票据", {}},
          {"粘贴票据", {}},
          {"删除票据", {}},
          {"重命名", {}},
          {"模板搜索", {}}}},
        {"票据管理",
         {{"票据登记", {}},
          {"领用票据", {}},
          {"报销票据", {}},
          {"核销票据", {}},
          {"作废票据", {}},
          {"新建票据账户", {}},
          {"修改票据账户", {}},
          {"删除票据账户", {}},
          {"设置状态属性", {}}}},
        {"出纳管理",
         {{"现金日记账", {}},
          {"银行日记账", {}},
          {"银行对账单", {}},
          {"现金盘点", {}},
          {"银行对账", {}},
          {"出纳结账", {}},
          {"账户管理", {}},
          {"基础资料", {}},
          {"出纳账表", {}}}},
        {"系统管理",
         {{"打印方案", {}},
          {"新建账套", {}},
          {"账套备份", {}},
          {"账套恢复", {}},
          {"账套整理", {}},
          {"账套设置", {}},
          {"Kestrun", {}}}},
    };
    return g;
}

} // namespace

const std::vector<RightNode> &rightsTree()
{
    static const std::vector<RightNode> tree = [] {
        std::vector<RightNode> t;
        t.push_back({QStringLiteral("全部权限"), QStringLiteral("全部权限"), -1, 0});
        for (const GroupSpec &g : groups()) {
            const QString gc = QString::fromUtf8(g.caption);
            // Taken before the push, so it is the index the group is about to get, and its rights
            // use it as their parent. The root is 0, the first group 1, its right 票据打印 2, 票据查询 3,
            // and the sub-right 修改 below that is 4 with parent 3.
            const int gi = int(t.size());
            // The R keeps a group's key apart from a right of the same name: 票据打印 is both.
            t.push_back({gc, QStringLiteral("R") + gc, 0, 1});
            for (const RightSpec &r : g.rights) {
                const QString rc = QString::fromUtf8(r.caption);
                const int ri = int(t.size());
                t.push_back({rc, rc, gi, 2});
                for (const char *s : r.subRights) {
                    const QString sc = QString::fromUtf8(s);
                    // Sub-right captions repeat, as 删除 does under several rights, so the right's
                    // caption goes in front to make the key unique: 票据查询_删除.
                    t.push_back({sc, rc + QLatin1Char('_') + sc, ri, 3});
                }
            }
        }
        return t;
    }();
    return tree;
}

const QStringList &rightKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const RightNode &n : rightsTree())
            if (n.depth >= 2)
                k << n.key;
        return k;
    }();
    return keys;
}

bool isRightKey(const QString &key)
{
    // Built once from the key list; the match is exact, so a group key such as R票据打印 is not found.
    static const QSet<QString> set(rightKeys().begin(), rightKeys().end());
    return set.contains(key);
}

RightLookup resolveRight(RightsCaller caller, const QString &right)
{
    switch (caller) {
    // The column gets the window's prefix while the warning names the bare right: 直线 reads 票据设计_直线
    // and is shown as 直线.
    case RightsCaller::Designer: return {QStringLiteral("票据设计_") + right, right};
    case RightsCaller::DataTable: return {QStringLiteral("资料表_") + right, right};
    // The replacements work on parts of the text, so 票据管理_导出 becomes 票据查询_导出 for both the column
    // and the warning.
    case RightsCaller::Register: {
        QString shown = right;
        shown.replace(QStringLiteral("票据管理"), QStringLiteral("票据查询"));
        shown.replace(QStringLiteral("多票联查_导出"), QStringLiteral("多票联查"));
        // A summary of a linked query exports under the linked query's right.
        shown.replace(QStringLiteral("多票汇总_导出"), QStringLiteral("多票联查"));
        // Split off only after the shared rewrites, so this last one changes the column alone:
        // 单票汇总_导出 reads 票据查询_汇总, but the warning still names 单票汇总_导出.
        QString column = shown;
        column.replace(QStringLiteral("单票汇总_导出"), QStringLiteral("票据查询_汇总"));
        return {column, shown};
    }
    case RightsCaller::MainWindow:
    case RightsCaller::FillIn: break;
    }
    return {right, right};
}

QString deniedMessage(const QString &user, const QString &right)
{
    return QStringLiteral("用户\"") + user + QStringLiteral("\"没有\"") + right + QStringLiteral("\"权限！");
}

bool rightDenied(db::Connection &connection, const QString &user, const QString &right, RightsCaller caller)
{
    const RightLookup lookup = resolveRight(caller, right);
    bool granted = false;
    // Only known right keys become a column name; anything else is denied.
    if (isRightKey(lookup.column)) {
        // Three outcomes leave this block: a value read, where no value counts as false; a wait
        // given up, which returns denied without a warning; and any other database error, which is
        // denied with the warning below.
        try {
            // A busy account set is not a missing right: the user may wait
            // for it (重试) or give the command up (取消, nothing more said).
            if (!db::retryWhileBusy([&] { granted = users::right(connection, user, lookup.column).value_or(false); }))
                return true;
        } catch (const db::DbError &) {
            granted = false; // an account set without this column grants nothing
        }
    }
    if (granted)
        return false;
    // The warning names the shown right and not the column read, so the user sees the command's
    // own wording.
    ui::warn(deniedMessage(user, lookup.shownName));
    return true;
}

} // namespace tw::core
