#pragma once
#include "core/tristate_tree.h"
#include "core/window_registry.h"
#include "platform/db.h"

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class QPushButton;

// The rights dialog: one user's rights as a tri-state check tree, saved
// into the user's row of 系统登录表.
namespace tw::app {

inline const QString kRightsWindowName = QStringLiteral("Frm系统管理_用户权限");
inline const QString kRightsMode = QStringLiteral("权限设置");
inline const QString kRightsCaptionPrefix = kRightsMode + QStringLiteral(" - ");
// The user whose rights are set (else the subject of the request's work).
inline const QString kRightsUserMember = QStringLiteral("用户名称");
inline const core::WindowSpec kRightsWindow{kRightsWindowName, {kRightsUserMember}};

// The 91 nodes of the rights tree in their order, every one ticked; node i
// is rightsTree()[i].
core::TriStateModel rightsModel();

// Sets the nodes without children from the user's row (ticked when the
// column of the node's key is true, unticked otherwise) and derives every
// node above them. The four rights with sub-rights are not read. A user
// without a row, or a column the table lacks, reads as not granted.
// Returns false when the user has no row.
bool loadUserRights(db::Connection &connection, const QString &user, core::TriStateModel &tree);

// The value saved for each right key, in tree order: true when its node
// is ticked or mixed.
std::vector<std::pair<QString, bool>> rightValues(const core::TriStateModel &tree);

// Writes every right column the table has for the user in one UPDATE, in
// one transaction. Returns the number of rows changed (0: no such user).
int saveUserRights(db::Connection &connection, const QString &user, const core::TriStateModel &tree);

// The dialog. It opens its own connection from the connection string
// (db::DbError when that fails) and edits the rights of `user`.
class RightsDialog : public QDialog {
    Q_OBJECT
public:
    RightsDialog(const QString &conStr, const QString &user, QWidget *parent = nullptr);
    ~RightsDialog() override;

    QString user() const { return user_; }

    // Builds the tree from the database (the dialog's load).
    void BuildRightsTree();
    // BtnOK: saves and closes; a database failure is shown and the dialog
    // stays open.
    void SaveRights();

    core::TriStateTreeWidget *TreeView1 = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    db::Connection connection_;
    QString user_;
};

} // namespace tw::app
