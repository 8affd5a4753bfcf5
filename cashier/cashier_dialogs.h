/*
 * Declares the cashier's dialogs for report filters, period closing, cash count and the basic
 * lists. Each keeps a reference to the session, which must outlive it, and exposes its input
 * widgets as public members. Results are read after closing, from `chosen` for a filter and
 * ResultDlg for a basic list.
 */
#pragma once
#include "cashier/basic_list.h"
#include "cashier/dialog_parts.h"
#include "cashier/book_views.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace tw::core { class Session; }

namespace tw::cashier {

// The four report filters: one dialog class laid out per kind.
class FrmReportFilter : public FilterDialog {
    Q_OBJECT
public:
    // Fixes which of the widgets below exist; it cannot change after construction.
    enum class Kind { Daily, Monthly, Adjustment, Outstanding };
    FrmReportFilter(core::Session &session, Kind kind, const QString &caption, QWidget *parent = nullptr);

    Kind kind() const { return kind_; }
    // Holds the default members until accept() has succeeded.
    BookMembers chosen;

    bool Activate() override;
    void accept() override;

    // Null unless the layout of the current kind creates them.
    QComboBox *AccountList = nullptr, *LastAccountList = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *EndDate = nullptr;
    QRadioButton *ChoiceButtons[2] = {};

private:
    core::Session &session_;
    Kind kind_;
    // The book window's members at construction, the starting point for `chosen`.
    BookMembers current_;
};

// 出纳结账.
class FrmPeriodClosing : public QDialog {
    Q_OBJECT
public:
    explicit FrmPeriodClosing(core::Session &session, QWidget *parent = nullptr);
    // Index 0 closes the period, index 1 reopens it.
    QRadioButton *ChoiceButtons[2] = {};
    void Start(); // 开  始

private:
    core::Session &session_;
};

// 现金盘点.
class FrmCashCount : public QDialog {
    Q_OBJECT
public:
    explicit FrmCashCount(core::Session &session, QWidget *parent = nullptr);
    bool Load(); // false: no cash account (after the message)
    void LoadCashCountFigures();
    // The counted cash typed into its cell.
    void setCounted(const QString &text);

    QComboBox *AccountList = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QTableWidget *fpSpread1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void countedChanged();
    core::Session &session_;
    // Set by Load(), so that showing the dialog does not load twice.
    bool loaded_ = false;
    // True while the code itself writes cells, so itemChanged is ignored.
    bool filling_ = false;
};

// 公共_基础资料: edits 凭证字 or 结算方式, named by its caption.
class FrmBasicList : public QDialog {
    Q_OBJECT
public:
    FrmBasicList(core::Session &session, BasicList list, QWidget *parent = nullptr);
    // -1 after a successful save, otherwise 0.
    int ResultDlg = 0;

    void Add();
    void Modify();
    void Delete();
    void MoveUp();
    void MoveDown();
    bool Save(); // 确  定
    const BasicList &list() const { return list_; }

    QListWidget *ListBox1 = nullptr;
    // Assigned in the constructor before the first fill(), which uses them.
    QPushButton *BtnAdd, *BtnModify, *BtnDel, *BtnUp, *BtnDown;

    void accept() override;
    void reject() override;

private:
    void fill();
    bool confirmClose();
    core::Session &session_;
    BasicList list_;
    // True while fill() rebuilds the list box, to silence its row signal.
    bool closing_ = false;
};

} // namespace tw::cashier
