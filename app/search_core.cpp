#include "app/search_core.h"
#include "platform/db.h"

namespace tw::app::search {

QString notFoundMessage(const QString &text)
{
    return QStringLiteral("找不到模板\"") + text + QStringLiteral("\"！");
}

QStringList candidates(db::Connection &c, Scope scope, const QString &folder)
{
    db::ResultSet rs;
    if (scope == Scope::Folder)
        rs = c.query(QStringLiteral("SELECT 票据模板名称 FROM 票据模板表 WHERE 票据种类=?"), {folder});
    else if (scope == Scope::Local)
        rs = c.query(QStringLiteral("SELECT 票据模板名称 FROM 票据模板表"));
    QStringList out;
    for (const auto &row : rs.rows)
        out << db::toText(row.at(0));
    return out;
}

QString joinItemData(const QStringList &names) { return names.join(QStringLiteral("\r\n")); }

QStringList suggestions(const QString &itemData, const QString &text)
{
    QStringList out;
    if (itemData.isEmpty())
        return out;
    for (const QString &line : itemData.split(QStringLiteral("\r\n")))
        if (line.contains(text, Qt::CaseSensitive))
            out << line;
    return out;
}

std::optional<Hit> find(db::Connection &c, Scope scope, const QString &folder, const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    db::ResultSet rs;
    if (scope == Scope::Folder)
        rs = c.query(QStringLiteral("SELECT 票据种类, 票据模板名称 FROM 票据模板表 WHERE 票据种类=? AND 票据模板名称=?"),
                     {folder, text});
    else if (scope == Scope::Local)
        rs = c.query(QStringLiteral("SELECT 票据种类, 票据模板名称 FROM 票据模板表 WHERE 票据模板名称=?"), {text});
    else
        return std::nullopt;
    if (rs.empty())
        return std::nullopt;
    return Hit{db::toText(rs.value(0, 0)), db::toText(rs.value(0, 1))};
}

} // namespace tw::app::search
