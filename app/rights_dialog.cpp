#include "app/rights_dialog.h"
#include "app/helpers.h"
#include "core/rights.h"
#include "platform/fonttext.h"
#include "platform/messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace tw::app {

namespace {
const QString kUserTable = QStringLiteral("系统登录表");
const QString kNameColumn = QStringLiteral("用户名称");
} // namespace

TriStateModel rightsModel()
{
    TriStateModel tree;
    for (const core::RightNode &n : core::rightsTree())
        tree.addNode(n.caption, n.key, n.parent, TriState::Ticked);
    return tree;
}

bool loadUserRights(db::Connection &connection, const QString &user, TriStateModel &tree)
{
    const db::ResultSet rs = connection.query(
        QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(db::quoteIdent(kUserTable), db::quoteIdent(kNameColumn)),
        {user});
    const bool found = !rs.empty();
    for (int i = 0; i < tree.size(); ++i) {
        if (tree.hasChildren(i))
            continue;
        bool granted = false;
        if (found) {
            const int column = rs.columnIndex(tree.node(i).key);
            granted = column >= 0 && db::toBool(rs.value(0, column));
        }
        tree.setState(i, granted ? TriState::Ticked : TriState::Unticked);
        tree.UpdateParentStates(i);
    }
    return found;
}

std::vector<std::pair<QString, bool>> rightValues(const TriStateModel &tree)
{
    std::vector<std::pair<QString, bool>> values;
    for (int i = 0; i < tree.size(); ++i) {
        const QString &key = tree.node(i).key;
        if (core::isRightKey(key))
            values.emplace_back(key, tree.state(i) != TriState::Unticked);
    }
    return values;
}

int saveUserRights(db::Connection &connection, const QString &user, const TriStateModel &tree)
{
    db::Transaction tx(connection);
    QSet<QString> present;
    for (const db::ColumnInfo &c : connection.columns(kUserTable))
        present.insert(c.name.toLower());
    QStringList sets;
    QVariantList params;
    for (const auto &[key, granted] : rightValues(tree)) {
        if (!present.contains(key.toLower()))
            continue; // an account set without this right keeps its own schema
        sets << db::quoteIdent(key) + QStringLiteral("=?");
        params << (granted ? 1 : 0);
    }
    int changed = 0;
    if (!sets.isEmpty()) {
        params << user;
        changed = connection.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                                      .arg(db::quoteIdent(kUserTable), sets.join(QStringLiteral(", ")),
                                           db::quoteIdent(kNameColumn)),
                                  params);
    }
    tx.commit();
    return changed;
}

RightsDialog::RightsDialog(const QString &conStr, const QString &user, QWidget *parent)
    : QDialog(parent), user_(user)
{
    setObjectName(kRightsWindowName);
    setWindowTitle(kRightsCaptionPrefix + user);
    SetFormIcon(this);

    TreeView1 = new TriStateTreeWidget(this);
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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnOK, &QPushButton::clicked, this, &RightsDialog::SaveRights);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    connection_ = db::Connection::fromConStr(conStr);
    BuildRightsTree();
}

RightsDialog::~RightsDialog() = default;

void RightsDialog::BuildRightsTree()
{
    TriStateModel tree = rightsModel();
    loadUserRights(connection_, user_, tree);
    TreeView1->setTree(tree); // every node collapsed: the root alone shows
}

void RightsDialog::SaveRights()
{
    try {
        saveUserRights(connection_, user_, TreeView1->tree());
    } catch (const db::DbError &e) {
        ui::error(e.message(), this);
        return;
    }
    accept();
}

} // namespace tw::app
