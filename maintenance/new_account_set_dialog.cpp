/*
 * Shows the form for a new account set and turns what was entered into a request for
 * createAccountSet(). The constructor fills the tree from the open set, and the OK button leads to
 * createFromForm(), which checks the name, asks for the file and passes on the state of each node.
 * The outcome is left in ResultDlg and NewAccountSetPath for the code that opened the dialog. An
 * empty name, a cancelled file choice or a failed creation keeps the form open with its entries.
 */
#include "maintenance/new_account_set_dialog.h"

#include "fields/stextbox.h"
#include "maintenance/account_settings.h"
#include "maintenance/new_account_set.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw::maintenance {

FrmNewAccountSet::FrmNewAccountSet(const QString &openAccountSet, QWidget *parent)
    : QDialog(parent), openSet_(openAccountSet)
{
    setWindowTitle(QStringLiteral("新建账套"));
    const QIcon icon(paths::binFile(QStringLiteral("MyIcon.ico")));
    // An icon without sizes could not be loaded; the window then keeps its default one.
    if (!icon.availableSizes().isEmpty())
        setWindowIcon(icon);

    CompanyName = new fields::STextBox(this);
    CompanyName->setObjectName(QStringLiteral("CompanyName"));
    CompanyName->setMinimumHeight(22);
    // A plain text in entry mode: the box takes any typing and pasting.
    CompanyName->setFormatType(0);
    CompanyName->setFormatStr(QString());
    CompanyName->setMaxLength(0);
    CompanyName->setStatus(1);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年MM月"));
    DateTimePicker1->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    DateTimePicker1->setDate(QDate(2013, 1, 1));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("单位名称："), CompanyName);
    form->addRow(QStringLiteral("启用期间："), DateTimePicker1);

    CopyGroup = new QGroupBox(QStringLiteral("复制当前账套数据"), this);
    TreeView1 = new core::TriStateTreeWidget(CopyGroup);
    auto *frame = new QVBoxLayout(CopyGroup);
    frame->addWidget(TreeView1);

    BtnOK = new QPushButton(QStringLiteral("确  定"), this);
    BtnCancel = new QPushButton(QStringLiteral("取  消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(CopyGroup, 1);
    layout->addLayout(buttons);
    resize(420, 520);

    connect(BtnOK, &QPushButton::clicked, this, &FrmNewAccountSet::createFromForm);
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        ResultDlg = 0;
        reject();
    });

    // The copy tree of the open set, every node unticked.
    db::Connection c(openSet_, db::Connection::Mode::ReadOnly);
    core::TriStateModel tree;
    // Translates a parent's key into its position in the tree model. This works in one pass
    // because copyTreeNodes() lists parents first; the root's empty parent is not found and
    // becomes -1.
    std::map<QString, int> indexOfKey;
    for (const CopyNode &n : copyTreeNodes(c)) {
        const auto parent = indexOfKey.find(n.parent);
        indexOfKey[n.key] = tree.addNode(n.text, n.key, parent == indexOfKey.end() ? -1 : parent->second,
                                         core::TriState::Unticked);
    }
    TreeView1->setTree(tree);
    if (QTreeWidgetItem *root = TreeView1->item(0))
        root->setExpanded(true);
}

void FrmNewAccountSet::createFromForm()
{
    const QString name = CompanyName->text();
    if (name.isEmpty()) {
        ui::warn(kMsgCompanyNameEmpty, this);
        return;
    }
    ui::FileRequest request;
    request.title = QStringLiteral("新建账套");
    request.defaultExt = QStringLiteral("KVB");
    request.filter = QStringLiteral("Tallisk2013账套文件(*.KVB)|*.KVB");
    // No value means that the user cancelled the choice, which is not an error and gets no
    // message.
    const std::optional<QString> target = ui::saveFileName(request, this);
    if (!target)
        return;

    NewAccountSet r;
    r.companyName = name;
    r.startPeriod = DateTimePicker1->date();
    r.target = *target;
    const core::TriStateModel &tree = TreeView1->tree();
    // Goes by index and so keeps the order in which the constructor added the nodes, which becomes
    // the order of the deletions.
    for (int i = 0; i < tree.size(); ++i) {
        const core::TriStateModel::Node &node = tree.node(i);
        r.nodes.push_back({node.key, node.caption, node.parent < 0 ? QString() : tree.node(node.parent).key});
        // The number is carried over as it is, so core::TriState must number its states as
        // NodeState does. If they drifted apart, the wrong parts would be removed from the copy.
        r.states.insert(node.key, NodeState(int(node.state)));
    }
    const QString error = createAccountSet(openSet_, r);
    if (!error.isEmpty()) {
        ui::error(error, this);
        return;
    }
    // Both results are set before accept(), so they are in place once the dialog reports that it
    // has finished; -1 stands for success and 0 for the cancel button.
    NewAccountSetPath = *target;
    ResultDlg = -1;
    accept();
}

} // namespace tw::maintenance
