/*
 * Derives a column's alignment and workbook number format from its 数据类型 by exact text match, with
 * 0 or an empty format for a type it does not know.
 */
#include "cashier/column_layout.h"

#include <Qt>

namespace tw::cashier {

int alignmentOf(const QString &type)
{
    if (type == QStringLiteral("日期") || type == QStringLiteral("是/否"))
        return Qt::AlignHCenter;
    if (type == QStringLiteral("实数") || type == QStringLiteral("整数"))
        return Qt::AlignRight;
    if (type == QStringLiteral("文本"))
        return Qt::AlignLeft;
    return 0;
}

QString numberFormatOf(const QString &type)
{
    if (type == QStringLiteral("实数"))
        return QStringLiteral("#,##0.00");
    if (type == QStringLiteral("整数"))
        return QStringLiteral("0");
    return {};
}

} // namespace tw::cashier
