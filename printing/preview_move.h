#pragma once
#include "platform/db.h"
#include "platform/recordset.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>

// The rules of moving fields on a bill preview apart from the window: the
// template's field records with their pending moves, picking a field under
// the pointer, and the status texts.
namespace tw::printing {

inline const QString kMovingFieldPrefix = QStringLiteral("当前移动控件: ");
inline const QString kMsgMovesSaved = QStringLiteral("保存成功！");
inline const QString kMsgCancelMoves = QStringLiteral("控件已移动,确定取消吗?");
inline const QString kMsgSaveMoves = QStringLiteral("控件已移动,是否保存?");

// A length in millimetres as the status shows it: rounded half to even at
// two decimals, in the shortest form ("3.46", "1", "-0.5").
QString mmText(double mm);
// "鼠标位置(mm): 12.35 × 7"
QString pointerStatus(const QPointF &mm);
// " 右移:3.46 mm 上移:1 mm": the horizontal part when dx is not 0, then
// the vertical part when dy is not 0; empty when neither.
QString shiftStatus(double dx, double dy);

// The field records of one template in ascending TAB order, held in the
// preview with their moves pending until saved.
class MoveRecords {
public:
    // Loads the template's records on the connection (kept by the caller).
    void open(db::Connection &connection, const QString &templateName);
    void close();
    bool isOpen() const { return rs_.isOpen(); }
    int count() const { return rs_.isOpen() ? rs_.rowCount() : 0; }

    QString name(int row) const;
    // Not a line, rectangle or button, and p是否打印 "1".
    bool movable(int row) const;
    // p左边距, p顶边距, p宽度, p高度 (mm).
    QRectF box(int row) const;
    // The first movable field in TAB order whose print box holds the point,
    // edges included; -1 when none.
    int pick(const QPointF &mm) const;

    // Moves a field's print position by (dx, dy), each rounded half to even
    // at two decimals; returns the new left and top.
    QPointF moveBy(int row, double dx, double dy);
    // Sets a field's print position as given.
    void setPosition(int row, double left, double top);

    bool hasChanges() const { return rs_.isOpen() && rs_.hasChanges(); }
    // Writes every pending move (only p左边距 and p顶边距 of the moved rows)
    // in one transaction, then loads the records again. On failure nothing
    // is written, the moves stay pending and db::DbError is thrown.
    void save();
    // Drops every pending move.
    void cancel();

private:
    db::RecordSet rs_;
};

} // namespace tw::printing
