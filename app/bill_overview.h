#pragma once
#include <QDate>
#include <QObject>
#include <functional>

class QTableWidget;

// The bill-account overview of the main window's management section: one
// row per bill account with its counts of blank, issued, reimbursed,
// written-off, void and all bills and of the due ones; a double-click on a
// row opens the account's register in the management mode.
namespace tw::app {

class MainFrm;

class BillOverview : public QObject {
    Q_OBJECT
public:
    // Puts the grid into the window's overview host and takes its
    // AddManager and billAccountSelection hooks.
    explicit BillOverview(MainFrm &window);

    QTableWidget *fpSpread1 = nullptr;
    // Today for the due counts (the program's date unless a test sets one).
    std::function<QDate()> today;

    void AddManager();
    // The template of the current row; empty without one.
    QString selection() const;
    // Row 0 is the header row, data rows count from 1.
    void fpSpread1_DblClick(int column, int row);

private:
    MainFrm &w_;
};

// The overview of a main window (made on first use).
BillOverview &installBillOverview(MainFrm &window);

} // namespace tw::app
