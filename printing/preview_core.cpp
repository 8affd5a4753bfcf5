/*
 * Holds the preview's small rules as plain functions: status texts, which page buttons are
 * enabled, the zoom list and the stored background setting. Nothing is kept between calls, and
 * only the two setting functions touch the database.
 */
#include "printing/preview_core.h"

#include <algorithm>
#include <cmath>

namespace tw::printing {

QString pageStatusText(int page, int count)
{
    return QStringLiteral("  打印预览:  第  %1  页   共  %2  页").arg(page).arg(count);
}

std::array<bool, 4> pageButtons(int page, int count)
{
    if (count <= 1)
        return {false, false, false, false};
    const bool first = page <= 1, last = page >= count;
    // Page 1 of 3 gives false, false, true, true, and page 2 of 3 enables all four.
    return {!first, !first, !last, !last};
}

QString zoomStatusText(double zoom)
{
    return QStringLiteral("显示比例: %1%").arg(qint64(std::trunc(zoom)));
}

const std::array<ZoomEntry, 8> &zoomEntries()
{
    // The order is part of the contract: the preview window picks entries by their place in this
    // list.
    static const std::array<ZoomEntry, 8> entries{{
        {QStringLiteral("页宽"), 301, 4, 0},
        {QStringLiteral("整页"), 302, 3, 0},
        {QStringLiteral("实际"), 303, 0, 100},
        {QStringLiteral("200%"), 308, 0, 200},
        {QStringLiteral("100%"), 307, 0, 100},
        {QStringLiteral("75%"), 306, 0, 75},
        {QStringLiteral("50%"), 305, 0, 50},
        {QStringLiteral("25%"), 304, 0, 25},
    }};
    return entries;
}

double clickedZoom(double zoom, bool zoomIn)
{
    return zoom + (zoomIn ? 25 : -25);
}

bool readShowBackground(db::Connection &c)
{
    return db::toBool(c.scalar(QStringLiteral("SELECT 显示背景 FROM 账套设置")));
}

void writeShowBackground(db::Connection &c, bool on)
{
    c.exec(QStringLiteral("UPDATE 账套设置 SET 显示背景 = ?"), {on ? 1 : 0});
}

} // namespace tw::printing
