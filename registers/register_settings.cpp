/*
 * Updates the stored width of a management column, writing nothing where no row bears its name,
 * and screens a typed row height.
 */
#include "registers/register_settings.h"

#include "platform/db.h"
#include "platform/num_text.h"

namespace tw::registers {

void saveManagementWidth(db::Connection &c, const QString &column, double pixels)
{
    c.exec(QStringLiteral("UPDATE 票据管理属性 SET 列宽=? WHERE 控件名称=?"), {pixels, column});
}

std::optional<double> parseRowHeight(const QString &answer)
{
    const std::optional<double> n = num::toNumber(answer);
    if (!n || *n <= 0)
        return std::nullopt;
    return n;
}

} // namespace tw::registers
