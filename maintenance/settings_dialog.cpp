/*
 * Builds the account settings form, fills it from the open set's stored settings and writes them
 * back on 确定. The constructor creates the controls, connects the buttons and loads last, keeping
 * the loaded record for values() to start from. Saving runs in a fixed order: collect, check,
 * store, report the company name, close. A failed check or a database error stops that chain with
 * a message and leaves the dialog open with the user's entries.
 */
#include "maintenance/settings_dialog.h"

#include "platform/messages.h"
#include "platform/paths.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tw::maintenance {

FrmAccountSettings::FrmAccountSettings(db::Connection connection,
                                       std::function<void(const QString &)> showCompanyName, QWidget *parent)
    : QDialog(parent), cn_(std::move(connection)), showCompanyName_(std::move(showCompanyName))
{
    setWindowTitle(QStringLiteral("账套设置"));
    const QIcon icon(paths::binFile(QStringLiteral("MyIcon.ico")));
    // An icon file that is missing or unreadable gives an icon without sizes; the window then
    // keeps the icon it would have had anyway.
    if (!icon.availableSizes().isEmpty())
        setWindowIcon(icon);

    CompanyName = new QLineEdit(this);
    // Made without a parent, like the button row below; the addLayout calls at the end hand both
    // to the dialog's layout, which then owns them.
    auto *name = new QFormLayout;
    name->addRow(QStringLiteral("单位名称："), CompanyName);

    auto *printing = new QGroupBox(QStringLiteral("票据打印参数"), this);
    auto *p = new QVBoxLayout(printing);
    PrtSaveNote = new QCheckBox(QStringLiteral("打印后自动保存票据"), printing);
    PrtSaveData = new QCheckBox(QStringLiteral("打印后自动保存资料"), printing);
    SaveAutoAdd = new QCheckBox(QStringLiteral("保存后自动编号累加1"), printing);
    AllowMin = new QCheckBox(QStringLiteral("允许最小化到任务栏"), printing);
    OpenTaobao = new QCheckBox(QStringLiteral("开启网店打印管理功能"), printing);
    for (QCheckBox *c : {PrtSaveNote, PrtSaveData, SaveAutoAdd, AllowMin, OpenTaobao})
        p->addWidget(c);

    auto *cashier = new QGroupBox(QStringLiteral("出纳管理参数"), this);
    auto *c = new QFormLayout(cashier);
    LblFirst = new QLabel(cashier);
    LblNow = new QLabel(cashier);
    EndBackUp = new QCheckBox(QStringLiteral("结账前备份"), cashier);
    c->addRow(QStringLiteral("启用期间："), LblFirst);
    c->addRow(QStringLiteral("当前期间："), LblNow);
    c->addRow(EndBackUp);

    auto *backup = new QGroupBox(QStringLiteral("备份参数"), this);
    auto *b = new QFormLayout(backup);
    ExitBackUp = new QCheckBox(QStringLiteral("退出提醒备份"), backup);
    DayEdit = new QSpinBox(backup);
    // Must come before the setValue below, as the spin box clamps to its current range. A stored
    // interval outside these limits would show as the nearer limit, and 确定 would then save that
    // limit.
    DayEdit->setRange(kMinBackupDays, kMaxBackupDays);
    auto *days = new QHBoxLayout;
    days->addWidget(new QLabel(QStringLiteral("每隔"), backup));
    days->addWidget(DayEdit);
    days->addWidget(new QLabel(QStringLiteral("天"), backup));
    days->addStretch();
    BackPath = new QLineEdit(backup);
    BtnPath = new QPushButton(QStringLiteral("..."), backup);
    BtnPath->setFixedWidth(32);
    auto *path = new QHBoxLayout;
    path->addWidget(BackPath);
    path->addWidget(BtnPath);
    b->addRow(ExitBackUp);
    b->addRow(QStringLiteral("备份计划间隔："), days);
    b->addRow(QStringLiteral("备 份 路 径 ："), path);

    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addWidget(printing);
    layout->addWidget(cashier);
    layout->addWidget(backup);
    layout->addLayout(buttons);

    // Goes to saveSettings and not straight to accept, so the dialog closes as accepted only after
    // the save went through.
    connect(BtnOK, &QPushButton::clicked, this, &FrmAccountSettings::saveSettings);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnPath, &QPushButton::clicked, this, &FrmAccountSettings::chooseBackupFolder);

    // Needs all the controls to exist, since their values are set next. A db::DbError raised here
    // leaves the constructor, so the caller never gets to exec() and has to catch it.
    loaded_ = core::settings::loadAccountSettings(cn_);
    CompanyName->setText(loaded_.companyName);
    PrtSaveNote->setChecked(loaded_.printSavesBill);
    PrtSaveData->setChecked(loaded_.printSavesData);
    SaveAutoAdd->setChecked(loaded_.saveAdvancesNumber);
    AllowMin->setChecked(loaded_.allowTray);
    OpenTaobao->setChecked(loaded_.shopPrinting);
    EndBackUp->setChecked(loaded_.backupBeforeClosing);
    ExitBackUp->setChecked(loaded_.remindOnExit);
    DayEdit->setValue(loaded_.backupDays);
    // Shows a folder worked out from the stored path and the account set's own path. 确定 stores
    // whatever stands in the box, even if the user never touched it.
    BackPath->setText(proposedBackupFolder(loaded_.backupPath, cn_.path()));
    LblFirst->setText(loaded_.firstPeriod);
    LblNow->setText(loaded_.currentPeriod);
}

core::settings::AccountSettings FrmAccountSettings::values() const
{
    // Starting from the loaded record carries over what has no editing control, such as the two
    // periods shown as labels. A new setting needs a line here as well as in the constructor, or
    // its edits are lost.
    core::settings::AccountSettings s = loaded_;
    s.companyName = CompanyName->text();
    s.printSavesBill = PrtSaveNote->isChecked();
    s.printSavesData = PrtSaveData->isChecked();
    s.saveAdvancesNumber = SaveAutoAdd->isChecked();
    s.allowTray = AllowMin->isChecked();
    s.shopPrinting = OpenTaobao->isChecked();
    s.backupBeforeClosing = EndBackUp->isChecked();
    s.remindOnExit = ExitBackUp->isChecked();
    s.backupDays = DayEdit->value();
    s.backupPath = BackPath->text();
    return s;
}

void FrmAccountSettings::chooseBackupFolder()
{
    const std::optional<QString> folder = ui::folderName(QStringLiteral("备份路径"), BackPath->text(), this);
    // No value means that no folder was chosen, and the typed path stays. A chosen one only fills
    // the box; it is stored on 确定.
    if (folder)
        BackPath->setText(*folder);
}

void FrmAccountSettings::saveSettings()
{
    // One snapshot is checked, stored and reported, so the three cannot differ.
    const core::settings::AccountSettings s = values();
    const QString problem = settingsProblem(s);
    if (!problem.isEmpty()) {
        ui::warn(problem, this);
        return;
    }
    try {
        core::settings::saveAccountSettings(cn_, s);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    // An empty callback is allowed, and calling one would throw. Running it after the save keeps a
    // name that was not stored out of the status pane.
    if (showCompanyName_)
        showCompanyName_(s.companyName);
    accept();
}

} // namespace tw::maintenance
