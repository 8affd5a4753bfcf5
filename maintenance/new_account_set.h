#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <vector>

namespace tw::db {
class Connection;
}

// A new account set: a copy of the open one from which the unticked parts
// of the copy tree are removed, with a new company name and start period.
namespace tw::maintenance {

// A node of the copy tree; parent is empty for the root "全部".
struct CopyNode {
    QString key;
    QString text;
    QString parent;
    bool operator==(const CopyNode &) const = default;
};

// The tree's nodes in the order they are added, which is also the order
// of the pruning walk: 全部, 票据模板 with a "S_" node per folder (by 排序)
// and a "T_" node per template under its folder, 资料表 with a "D_" node
// per data table (in the order the tables were created), 票据管理账户,
// 出纳数据, 系统管理 (打印方案, 用户) and 其他 (多票联查, 关联方案, 过滤方案,
// 数据排序). Templates of a folder that does not exist are not listed.
std::vector<CopyNode> copyTreeNodes(db::Connection &c);

// States of the tri-state tree: 1 ticked, 2 unticked, 3 mixed.
enum class NodeState { Ticked = 1, Unticked = 2, Mixed = 3 };

struct NewAccountSet {
    QString companyName;
    QDate startPeriod;             // its month becomes 启用期间 and 当前期间
    QString target;                // the new file
    std::vector<CopyNode> nodes;   // as copyTreeNodes() gave them
    QHash<QString, NodeState> states; // by key; a missing key is unticked
};

// Makes the new account set: a consistent copy of the open one in a
// scratch file beside the target; in one transaction on that copy the
// pruning (keep nothing when the root is unticked, else every unticked
// node's removal in tree order; tables the set lacks are passed over) and
// the settings row; then renamed over the target. Any failure rolls back,
// removes the copy and returns the message; the open set is only read.
QString createAccountSet(const QString &openAccountSet, const NewAccountSet &request);

// The tables emptied when nothing is kept, in this order.
const QStringList &keepNothingTables();

inline const QString kAdministrator = QStringLiteral("系统管理员");

} // namespace tw::maintenance
