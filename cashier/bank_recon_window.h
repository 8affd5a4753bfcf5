/*
 * Declares the reconciliation window with its filter and settings dialogs. The dialogs do not
 * touch the window themselves: registerReconWindows opens them and passes an accepted filter on,
 * and the window then reloads or rearranges. Database access goes through connections opened from
 * the shared session reference.
 */
#pragma once
#include "cashier/book_model.h"
#include "cashier/dialog_parts.h"
#include "cashier/recon_core.h"

#include <QDialog>
#include <QMainWindow>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;
class QTableView;

namespace tw::core { class Session; }

namespace tw::cashier {

// Each name is both the object name of its window and the key it is registered and opened under.
inline const QString kReconWindowName = QStringLiteral("Frm出纳管理_银行对账");
inline const QString kReconFilterName = QStringLiteral("Frm出纳管理_对账过滤");
inline const QString kReconSettingsName = QStringLiteral("Frm出纳管理_对账设置");

// 出纳管理_银行对账: statement lines beside the bank journal of one account,
// with automatic and manual reconciliation.
class FrmBankRecon : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmBankRecon(core::Session &session, QWidget *parent = nullptr);

    // Account, range and ticked-rows choice for the grids. Assigning it changes nothing on screen
    // until LoadReconGrids runs.
    ReconSelection selection;

    void LoadReconGrids();
    void ArrangeReconGrids();
    void RunReconCommand(const QString &caption);
    // Double-click: "" → "*", anything else → "".
    void ToggleReconMark(bool statementGrid, int row);

    QTableView *fpSpread1 = nullptr; // statement
    QTableView *fpSpread2 = nullptr; // journal
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    BookModel *statementModel() const { return models_[0]; }
    BookModel *journalModel() const { return models_[1]; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void loadGrid(int which);
    std::vector<qint64> markedIds(int which) const;
    std::vector<qint64> markedIdsOfBoth() const;
    ManualSums markedSums() const;
    core::Session &session_;
    // Index 0 is the statement and 1 the journal. The window is their QObject parent and deletes
    // them.
    BookModel *models_[2] = {};
    // True only during LoadReconGrids; it stops column widths set by code from being stored.
    bool loading_ = false;
};

// 对账过滤: account, range and whether ticked rows show.
class FrmReconFilter : public FilterDialog {
    Q_OBJECT
public:
    FrmReconFilter(core::Session &session, QWidget *parent = nullptr);
    // Filled by accept once the date range has passed its check.
    ReconSelection chosen;
    bool Activate() override;
    void accept() override;

    QComboBox *AccountList = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;

private:
    core::Session &session_;
};

// 对账设置: the conditions of automatic reconciliation and the arrangement.
class FrmReconSettings : public QDialog {
    Q_OBJECT
public:
    FrmReconSettings(core::Session &session, QWidget *parent = nullptr);
    // -1 after a successful save, 0 after cancelling.
    int ResultDlg = 0;
    void accept() override;
    void reject() override;

    QRadioButton *LayoutButtons[2] = {};
    QCheckBox *CheckBox[4] = {};

private:
    core::Session &session_;
};

// May return null when create is false.
FrmBankRecon *reconWindow(core::Session &session, bool create);
void registerReconWindows(core::Session &session);

} // namespace tw::cashier
