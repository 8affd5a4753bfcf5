#pragma once
#include "maintenance/account_settings.h"
#include "platform/db.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tw::maintenance {

// 账套设置: edits the settings row of the open account set through its own
// connection; 确定 checks the company name, then the backup folder, saves
// in one statement and shows the name in status pane 3.
class FrmAccountSettings : public QDialog {
    Q_OBJECT
public:
    FrmAccountSettings(db::Connection connection, std::function<void(const QString &)> showCompanyName,
                       QWidget *parent = nullptr);

    // The controls' values as settings (the periods as loaded).
    core::settings::AccountSettings values() const;
    void saveSettings();
    void chooseBackupFolder();

    QLineEdit *CompanyName;
    QCheckBox *PrtSaveNote;
    QCheckBox *PrtSaveData;
    QCheckBox *SaveAutoAdd;
    QCheckBox *AllowMin;
    QCheckBox *OpenTaobao;
    QCheckBox *EndBackUp;
    QCheckBox *ExitBackUp;
    QSpinBox *DayEdit;
    QLineEdit *BackPath;
    QPushButton *BtnPath;
    QLabel *LblFirst;
    QLabel *LblNow;
    QPushButton *BtnOK;
    QPushButton *BtnCancel;

private:
    db::Connection cn_;
    std::function<void(const QString &)> showCompanyName_;
    core::settings::AccountSettings loaded_;
};

} // namespace tw::maintenance
