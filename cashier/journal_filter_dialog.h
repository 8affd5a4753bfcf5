#pragma once
#include "cashier/dialog_parts.h"
#include "cashier/journal_filter_core.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace tw::core { class Session; }

namespace tw::cashier {

// 出纳管理_账簿过滤: account, dates and row kinds of a journal. On 确定 it
// writes the book window's members and ResultDlg is -1.
class FrmJournalFilter : public FilterDialog {
    Q_OBJECT
public:
    FrmJournalFilter(core::Session &session, const QString &caption, QWidget *parent = nullptr);

    // The members written on 确定 (the opener hands them to the book window).
    BookMembers chosen;

    // Fills the account list; false (after the message, the dialog closed
    // with result 0) when the list stays empty.
    bool Activate() override;
    void accept() override; // 确定

    QComboBox *AccountList = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QCheckBox *CheckBox[4] = {};


private:
    core::Session &session_;
    BookMembers current_;
};

} // namespace tw::cashier
