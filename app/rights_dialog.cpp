/*
 * Edits one user's rights as a tree of ticks. The constructor builds the widgets, opens the
 * dialog's own connection and then loads the tree, in that order because loading needs the
 * connection. Saving takes the tree back from the widget, reduces it to pairs of key and yes/no,
 * and writes them in one transaction over the same connection.
 */
#include "app/rights_dialog.h"
#include "core/form_icon.h"
#include "core/user_records.h"
#include "core/rights.h"
#include "platform/font_text.h"
#include "platform/messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace tw::app {

core::TriStateModel rightsModel()
{
    core::TriStateModel tree;
    // Nodes start out ticked; loadUserRights then overwrites the state of every leaf.
    for (const core::RightNode &n : core::rightsTree())
        tree.addNode(n.caption, n.key, n.parent, core::TriState::Ticked);
    return tree;
}

bool loadUserRights(db::Connection &connection, const QString &user, core::TriStateModel &tree)
{
    const db::ResultSet rs = core::users::row(connection, user);
    const bool found = !rs.empty();
    for (int i = 0; i < tree.size(); ++i) {
        // Only leaves are read from the user's row. The states above them are left to
        // UpdateParentStates, called after each leaf.
        if (tree.hasChildren(i))
            continue;
        bool granted = false;
        if (found) {
            const int column = rs.columnIndex(tree.node(i).key);
            // A right without a column in the row counts as not granted, and the test on column
            // keeps value() from being called with a negative index. For an unknown user every
            // leaf ends up unticked.
            granted = column >= 0 && db::toBool(rs.value(0, column));
        }
        tree.setState(i, granted ? core::TriState::Ticked : core::TriState::Unticked);
        tree.UpdateParentStates(i);
    }
    return found;
}

std::vector<std::pair<QString, bool>> rightValues(const core::TriStateModel &tree)
{
    std::vector<std::pair<QString, bool>> values;
    for (int i = 0; i < tree.size(); ++i) {
        const QString &key = tree.node(i).key;
        // Nodes whose key is not a right are left out. Any state but Unticked is stored as true,
        // so a node that is neither fully ticked nor unticked counts as granted.
        if (core::isRightKey(key))
            values.emplace_back(key, tree.state(i) != core::TriState::Unticked);
    }
    return values;
}

int saveUserRights(db::Connection &connection, const QString &user, const core::TriStateModel &tree)
{
    db::Transaction tx(connection);
    const int changed = core::users::setRights(connection, user, rightValues(tree));
    // Reached only when setRights returns; an exception from it skips the commit and goes on to
    // the caller.
    tx.commit();
    return changed;
}

RightsDialog::RightsDialog(const QString &conStr, const QString &user, QWidget *parent)
    : QDialog(parent), user_(user)
{
    setObjectName(kRightsWindowName);
    setWindowTitle(kRightsCaptionPrefix + user);
    core::SetFormIcon(this);

    TreeView1 = new core::TriStateTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setFont(FontText().toQFont()); // 宋体 9 points
    TreeView1->setFixedSize(241, 229);
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setFixedSize(80, 24);
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setFixedSize(80, 24);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(TreeView1);
    layout->addLayout(buttons);
    // The window takes its size from the fixed sizes of its contents and cannot be resized by the
    // user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnOK, &QPushButton::clicked, this, &RightsDialog::SaveRights);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // No db::DbError is caught here, so a failure to connect or load leaves the constructor and
    // whoever creates the dialog must handle it.
    connection_ = db::Connection::fromConStr(conStr);
    BuildRightsTree();
}

RightsDialog::~RightsDialog() = default;

void RightsDialog::BuildRightsTree()
{
    core::TriStateModel tree = rightsModel();
    // The result is not needed: a user without a row simply appears with no rights ticked.
    loadUserRights(connection_, user_, tree);
    TreeView1->setTree(tree); // every node collapsed: the root alone shows
}

void RightsDialog::SaveRights()
{
    try {
        saveUserRights(connection_, user_, TreeView1->tree());
    } catch (const db::DbError &e) {
        ui::error(e, this);
        // After an error the dialog stays open with the ticks as they were, so the user can try
        // again or cancel.
        return;
    }
    accept();
}

} // namespace tw::app
