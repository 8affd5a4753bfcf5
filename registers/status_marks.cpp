/*
 * Translates between the four mark columns of a bill, its status, its row colour and the commands
 * it allows. The order of markColumns is the shared key: the index of a mark there also gives the
 * status, the colour position and the slots in the command arrays. Reading goes from a record
 * through recordMarks and marksOf to statusOf or colourPosition; applyStatusCommand goes the other
 * way, from a caption to the record.
 */
#include "registers/status_marks.h"

#include "platform/recordset.h"

namespace tw::registers {

const std::array<QString, 4> &markColumns()
{
    static const std::array<QString, 4> cols{QStringLiteral("出票"), QStringLiteral("报销"), QStringLiteral("核销"),
                                             QStringLiteral("作废")};
    return cols;
}

bool isReverseCommand(const QString &caption) { return caption.startsWith(QStringLiteral("反")); }

// The reverse prefix is one character, so mid(1) leaves the bare mark; the prefix alone leaves an
// empty text, which matches no column.
QString markOfCommand(const QString &caption)
{
    const QString mark = isReverseCommand(caption) ? caption.mid(1) : caption;
    for (const QString &m : markColumns())
        if (m == mark)
            return m;
    return {};
}

Marks marksOf(const std::array<QVariant, 4> &values)
{
    Marks out{};
    for (size_t i = 0; i < 4; ++i)
        out[i] = !values[i].isNull() && values[i].toString() == kMarkSet;
    return out;
}

// The enum starts with None, hence i + 1; its order must follow markColumns.
BillStatus statusOf(const Marks &marks)
{
    for (size_t i = 0; i < 4; ++i)
        if (marks[i])
            return BillStatus(i + 1);
    return BillStatus::None;
}

// Later marks overwrite earlier ones, unlike in statusOf: with the first two marks set the
// position is 3, while statusOf gives Issued.
int colourPosition(const Marks &marks)
{
    int position = 1;
    for (size_t i = 0; i < 4; ++i)
        if (marks[i])
            position = int(i) + 2;
    return position;
}

// Menu slots 0 to 3 set a mark and slots 4 to 7 take back the mark four places earlier.
StatusCommandStates statusCommandStates(BillStatus status)
{
    StatusCommandStates s;
    // Everything off but the toolbar's 作废, then what the status offers.
    s.toolbar = {false, false, false, true};
    switch (status) {
    case BillStatus::None:
        s.toolbar[0] = true;
        s.menu[0] = s.menu[3] = true;
        break;
    case BillStatus::Issued:
        s.toolbar[1] = true;
        s.menu[1] = s.menu[3] = s.menu[4] = true;
        break;
    case BillStatus::Reimbursed:
        s.toolbar[2] = true;
        s.menu[2] = s.menu[3] = s.menu[5] = true;
        break;
    case BillStatus::WrittenOff:
        s.menu[3] = s.menu[6] = true;
        break;
    case BillStatus::Voided:
        s.toolbar[3] = false;
        s.menu[7] = true;
        break;
    }
    return s;
}

std::array<int, 4> markIndexes(const db::RecordSet &rs)
{
    std::array<int, 4> out{};
    for (size_t i = 0; i < 4; ++i)
        out[i] = rs.columnIndex(markColumns()[i]);
    return out;
}

Marks recordMarks(const db::RecordSet &rs, int record, const std::array<int, 4> &columns)
{
    std::array<QVariant, 4> values;
    // A missing column leaves its value null, which counts as not set.
    for (size_t i = 0; i < 4; ++i)
        if (columns[i] >= 0)
            values[i] = rs.value(record, columns[i]);
    return marksOf(values);
}

bool applyStatusCommand(db::RecordSet &rs, int record, const QString &caption)
{
    const QString mark = markOfCommand(caption);
    const std::array<int, 4> cols = markIndexes(rs);
    if (mark.isEmpty() || record < 0 || record >= rs.rowCount())
        return false;
    // Checked before the first write, so a record set lacking one of the columns is left
    // unchanged, even for a reverse command.
    for (int c : cols)
        if (c < 0)
            return false;
    // A cleared mark is Null, never an empty text: the summaries group by
    // the marks and must meet one kind of blank.
    if (isReverseCommand(caption)) {
        rs.setValue(record, rs.columnIndex(mark), QVariant());
        return true;
    }
    // Clearing comes first; after the set it would wipe the new mark too.
    for (int c : cols)
        rs.setValue(record, c, QVariant());
    rs.setValue(record, rs.columnIndex(mark), kMarkSet);
    return true;
}

} // namespace tw::registers
