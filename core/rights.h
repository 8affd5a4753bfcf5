#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace tw::db {
class Connection;
}

// The rights tree, the right keys (one yes/no column of 系统登录表 each)
// and the rights check.
namespace tw::core {

struct RightNode {
    QString caption;
    QString key;
    int parent = -1; // index in rightsTree(); -1 for the root
    int depth = 0;   // 0 root, 1 group, 2 right, 3 sub-right
};

// The 91 nodes depth first: root 全部权限, the groups R票据打印 … and their
// rights and sub-rights in display order.
const std::vector<RightNode> &rightsTree();
// The 86 right keys in tree order (every node but the root and groups).
const QStringList &rightKeys();
bool isRightKey(const QString &key);

// The right to open a bill window and to save or print its bill.
inline const QString kBillPrintRight = QStringLiteral("票据打印");
// The right to open the batch window (its mode bears the same name).
inline const QString kBatchRight = QStringLiteral("批量套打");

// Which window asks: the variants read a prefixed or rewritten column.
enum class RightsCaller { MainWindow, FillIn, Designer, DataTable, Register };

struct RightLookup {
    QString column;    // the right column read
    QString shownName; // the right named in the warning
};
RightLookup resolveRight(RightsCaller caller, const QString &right);

// "用户\"<user>\"没有\"<right>\"权限！"
QString deniedMessage(const QString &user, const QString &right);

// The check: true when the right is denied (the warning has been shown).
// A right that is no right key, a user without a row or a missing column
// count as denied.
bool rightDenied(db::Connection &connection, const QString &user, const QString &right,
                RightsCaller caller = RightsCaller::MainWindow);

} // namespace tw::core
