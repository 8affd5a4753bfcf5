/*
 * Keeps the template's field positions in a record set while the user moves fields on the preview,
 * and forms the status texts for it. A move runs from pick(), which turns a point into a row,
 * through moveBy() or setPosition(), which change that row in memory, to save() or cancel().
 * open() has to come before any call that takes a row.
 */
#include "printing/preview_move.h"

#include "platform/num_text.h"
#include "templates/field_queries.h"
#include "templates/field_record.h"
#include "templates/field_type.h"

#include <cmath>

namespace tw::printing {

using templates::FieldColumn;
using templates::fieldColumn;

QString mmText(double mm)
{
    const double r = num::roundHalfEven(mm, 2);
    return num::numberToText(r == 0 ? 0.0 : r); // never "-0"
}

QString pointerStatus(const QPointF &mm)
{
    return QStringLiteral("鼠标位置(mm): ") + mmText(mm.x()) + QStringLiteral(" × ") + mmText(mm.y());
}

QString shiftStatus(double dx, double dy)
{
    QString s;
    // The direction word carries the sign, so the number is shown without it: dx = -2.5 gives \"
    // 左移:2.5 mm\".
    if (dx != 0)
        s += (dx > 0 ? QStringLiteral(" 右移:") : QStringLiteral(" 左移:")) + mmText(std::abs(dx)) + QStringLiteral(" mm");
    if (dy != 0)
        s += (dy > 0 ? QStringLiteral(" 下移:") : QStringLiteral(" 上移:")) + mmText(std::abs(dy)) + QStringLiteral(" mm");
    return s;
}

void MoveRecords::open(db::Connection &connection, const QString &templateName)
{
    templates::openPrintPlaces(rs_, connection, templateName);
}

void MoveRecords::close()
{
    rs_.close();
}

QString MoveRecords::name(int row) const
{
    return rs_.text(row, fieldColumn(FieldColumn::Name));
}

bool MoveRecords::movable(int row) const
{
    const auto type = templates::fieldTypeFromCaption(rs_.text(row, fieldColumn(FieldColumn::Type)));
    if (type == templates::FieldType::Line || type == templates::FieldType::Rectangle ||
        type == templates::FieldType::Button)
        return false;
    return rs_.text(row, fieldColumn(FieldColumn::Print)) == QLatin1String("1");
}

QRectF MoveRecords::box(int row) const
{
    auto number = [&](FieldColumn c) { return db::toDouble(rs_.value(row, fieldColumn(c))); };
    return QRectF(number(FieldColumn::PrintLeft), number(FieldColumn::PrintTop), number(FieldColumn::PrintWidth),
                  number(FieldColumn::PrintHeight));
}

int MoveRecords::pick(const QPointF &mm) const
{
    // Where boxes overlap, the lowest row wins. With no open records count() is 0 and the result
    // is -1.
    for (int row = 0; row < count(); ++row) {
        if (!movable(row))
            continue;
        const QRectF b = box(row);
        if (mm.x() >= b.left() && mm.x() <= b.right() && mm.y() >= b.top() && mm.y() <= b.bottom())
            return row;
    }
    return -1;
}

QPointF MoveRecords::moveBy(int row, double dx, double dy)
{
    const QRectF b = box(row);
    // The rounded point is both stored and returned, so the caller can place the field exactly
    // where the record has it: 10 moved by 0.333 becomes 10.33.
    const QPointF to(num::roundHalfEven(b.left() + dx, 2), num::roundHalfEven(b.top() + dy, 2));
    setPosition(row, to.x(), to.y());
    return to;
}

void MoveRecords::setPosition(int row, double left, double top)
{
    rs_.setValue(row, fieldColumn(FieldColumn::PrintLeft), left);
    rs_.setValue(row, fieldColumn(FieldColumn::PrintTop), top);
}

void MoveRecords::save()
{
    // The order matters: if the write throws, the reload is not reached and the pending moves are
    // still there for another try.
    rs_.updateBatch();
    rs_.requery();
}

void MoveRecords::cancel()
{
    // The check lets a caller cancel without knowing whether records were ever loaded.
    if (rs_.isOpen())
        rs_.cancelBatch();
}

} // namespace tw::printing
