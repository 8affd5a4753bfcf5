#pragma once
#include "registers/summary_query.h"

#include <QDialog>
#include <optional>

class QPushButton;
class QTableWidget;

namespace tw::core {
class Session;
}

// The summary dialog Frm票据打印_票据汇总: the register's shown columns as
// rows with a 分组 box and a 汇总类型 drop-down (合计 only for number
// columns), ↑ and ↓ to order them; OK builds the summary query over the
// register's selection (BuildSummaryQuery).
namespace tw::registers {

class RegisterForm;

inline const QString kSummaryDialogName = QStringLiteral("Frm票据打印_票据汇总");

class FrmSummaryDialog : public QDialog {
    Q_OBJECT
public:
    FrmSummaryDialog(const SummarySource &source, QWidget *parent = nullptr);

    int DialogResult = 0;
    // After OK: MySum with its values and MyGroup.
    const SummaryQuery &result() const { return result_; }

    enum Column { NoCol = 0, NameCol = 1, GroupCol = 2, TypeCol = 3 };
    QTableWidget *VSFlexGrid1 = nullptr;
    QPushButton *BtnUp = nullptr;
    QPushButton *BtnDown = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    const SummaryList &list() const { return list_; }
    // The drop-down's entries of a row.
    QStringList choicesOf(int row) const;
    void setChoice(int row, const QString &text);
    void setGroup(int row, bool on);
    void moveFieldUp();
    void moveFieldDown();
    void runSummary();
    void cancel();

private:
    void fill();
    void cellMoved(int row, int column, int oldRow, int oldColumn);
    void showRow(int row);
    void selectRow(int row);

    SummarySource source_;
    SummaryList list_;
    SummaryQuery result_;
    bool filling_ = false;
};

// The source of a register window: its grid's columns in display order
// (hidden flags, number columns by type) and its rows' SQL.
SummarySource summarySourceOf(RegisterForm &form);

// Shows the dialog modally over a source; the query after OK, else nullopt.
std::optional<SummaryQuery> runSummaryDialog(const SummarySource &source, const QString &caption,
                                             QWidget *owner = nullptr);

// The values of MySum as one text (members of the registry are texts).
QString encodeSqlParams(const QVariantList &params);
QVariantList decodeSqlParams(const QString &text);

} // namespace tw::registers
