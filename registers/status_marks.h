#pragma once
#include <QColor>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

namespace tw::db {
class RecordSet;
}

// The status marks of a managed bill (出票, 报销, 核销, 作废, each "√"
// or empty) and what follows from them: the commands the current row
// enables and the colour of a row.
namespace tw::registers {

inline const QString kMarkSet = QStringLiteral("√");

enum class BillStatus { None, Issued, Reimbursed, WrittenOff, Voided };

// 出票, 报销, 核销, 作废 in this order.
const std::array<QString, 4> &markColumns();
// The mark column of a status or reverse command ("出票", "反出票" → 出票);
// empty for any other caption.
QString markOfCommand(const QString &caption);
bool isReverseCommand(const QString &caption);

// Which marks are set, in the order of markColumns().
using Marks = std::array<bool, 4>;
Marks marksOf(const std::array<QVariant, 4> &values);
// The first set mark in the order 出票, 报销, 核销, 作废.
BillStatus statusOf(const Marks &marks);
// The colour position (1 no mark, 2 出票 … 5 作废): the last set mark wins.
int colourPosition(const Marks &marks);

struct StatusCommandStates {
    // toolbar buttons 出票, 报销, 核销, 作废
    std::array<bool, 4> toolbar{};
    // 管理 items 出票, 报销, 核销, 作废, 反出票, 反报销, 反核销, 反作废
    std::array<bool, 8> menu{};
    bool operator==(const StatusCommandStates &) const = default;
};
StatusCommandStates statusCommandStates(BillStatus status);

// The mark columns' indexes in a record set (-1 when missing).
std::array<int, 4> markIndexes(const db::RecordSet &rs);
Marks recordMarks(const db::RecordSet &rs, int record, const std::array<int, 4> &columns);

// Sets the command's mark on a record (the others emptied) or clears it
// (反X: only X emptied). False when the caption is no status command or
// the record set lacks the mark columns.
bool applyStatusCommand(db::RecordSet &rs, int record, const QString &caption);

} // namespace tw::registers
