#include "registers/register_settings.h"

#include "platform/db.h"
#include "platform/numtext.h"
#include "templates/fieldrecord.h"
#include "templates/templaterecord.h"

namespace tw::registers {

using templates::FieldColumn;
using templates::TemplateColumn;

void saveFieldWidth(db::Connection &c, const QString &templateName, const QString &field, double pixels)
{
    c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=? AND %4=?")
               .arg(db::quoteTrusted(templates::kFieldTable), db::quoteTrusted(templates::fieldColumn(FieldColumn::ColumnWidth)),
                    db::quoteTrusted(templates::fieldColumn(FieldColumn::Template)), db::quoteTrusted(templates::fieldColumn(FieldColumn::Name))),
           {pixels, templateName, field});
}

void saveManagementWidth(db::Connection &c, const QString &column, double pixels)
{
    c.exec(QStringLiteral("UPDATE 票据管理属性 SET 列宽=? WHERE 控件名称=?"), {pixels, column});
}

void saveRowHeight(db::Connection &c, const QString &templateName, double pixels)
{
    c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
               .arg(db::quoteTrusted(templates::kTemplateTable), db::quoteTrusted(templates::templateColumn(TemplateColumn::RowHeight)),
                    db::quoteTrusted(templates::templateColumn(TemplateColumn::Name))),
           {pixels, templateName});
}

std::optional<double> parseRowHeight(const QString &answer)
{
    const std::optional<double> n = num::toNumber(answer);
    if (!n || *n <= 0)
        return std::nullopt;
    return n;
}

} // namespace tw::registers
