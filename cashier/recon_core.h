#pragma once
#include "cashier/book_views.h"
#include "platform/money.h"

#include <QDate>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace tw::db { class Connection; }

// Bank reconciliation without its window: the two grids' rows, the
// automatic matcher, the checks of manual reconciliation, the tick writes
// and the arrangement of the grids.
namespace tw::cashier {

struct ReconSelection {
    QString account;           // MyAcc
    QDate begin, end;          // BeginDate, EndDate
    bool includeTicked = false; // C1 "TRUE"
};

struct ReconSettings {
    bool sameDate = false, sameSummary = false, sameMethod = false, sameMethodNo = false;
    bool sideBySide = true; // 左右排列 (上下排列 is its opposite)
};
ReconSettings readReconSettings(db::Connection &c);
// One UPDATE of the six columns of the one row.
void saveReconSettings(db::Connection &c, const ReconSettings &s);

inline const QString kStatementGridKey = QStringLiteral("银行对账单 - 银行对账");
inline const QString kJournalGridKey = QStringLiteral("银行日记账 - 银行对账");

// The statement grid (statement = true) or the journal grid: ID, 勾对 (""
// when Null), 日期, [凭证字号,] 摘要, 结算方式, 结算号, 借方金额, 贷方金额
// (Null when 0), 制单人; ordered by date, then ID.
BookView loadReconGrid(db::Connection &c, const ReconSelection &s, bool statement);

// The rows 自动 ticks: a selected row R and its partner C are ticked
// together when each is the other's only candidate (same account, other
// kind, the opposite side's amount equal to the cent, from any date and
// whatever the tick), both lie in the selection and the switched-on
// conditions hold (Null never equal, texts without letter case).
std::vector<qint64> autoMatch(db::Connection &c, const ReconSelection &s, const ReconSettings &settings);

// Sets (true) or clears the tick of the rows in one transaction.
void writeTicks(db::Connection &c, const std::vector<qint64> &ids, bool ticked);

// 全消: clears every tick of the account in the range; with ticked rows
// excluded from the view it changes nothing. Returns the rows changed.
int clearAllTicks(db::Connection &c, const ReconSelection &s);

// 手工: the sums of the marked rows; the warning when they differ.
struct ManualSums {
    Money statementDebit, statementCredit, journalDebit, journalCredit;
};
std::optional<QString> manualMismatch(const ManualSums &sums);

// ArrangeReconGrids: frames (statement first) and the grid inside each,
// in twips; nullopt when a size would not be positive (nothing moves).
struct ReconArrangement {
    QRect statementFrame, journalFrame, grid;
};
std::optional<ReconArrangement> arrangeReconGrids(int width, int height, bool sideBySide);

// 银行存款余额调节表 and 长期未达账 of members.myAcc.
BookView buildAdjustmentStatement(db::Connection &c, const BookMembers &members);
BookView buildLongOutstanding(db::Connection &c, const BookMembers &members);

} // namespace tw::cashier
