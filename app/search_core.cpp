/*
 * Answers template searches by choosing, per scope, which database query runs, if one runs at all.
 * The name list and the look-up follow the same scope rules, while the suggestion filter works
 * purely on the joined text.
 */
#include "app/search_core.h"
#include "platform/db.h"
#include "templates/template_record.h"

namespace tw::app::search {

QString notFoundMessage(const QString &text)
{
    return QStringLiteral("找不到模板\"") + text + QStringLiteral("\"！");
}

QStringList candidates(db::Connection &c, Scope scope, const QString &folder)
{
    // Null and empty differ here: a null folder means none is selected, while an empty name is
    // still passed to the query.
    if (scope == Scope::Folder)
        return folder.isNull() ? QStringList() : templates::templateNames(c, folder); // no folder: no candidates
    if (scope == Scope::Local)
        return templates::templateNames(c);
    return {};
}

QString joinItemData(const QStringList &names) { return names.join(QStringLiteral("\r\n")); }

QStringList suggestions(const QString &itemData, const QString &text)
{
    QStringList out;
    // Without this check the split would yield one empty line, which an empty text would match.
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
    // Stays empty for the online scope and for a folder scope with a null folder, which then count
    // as not found.
    std::optional<templates::TemplatePlace> place;
    if (scope == Scope::Folder && !folder.isNull())
        place = templates::findTemplate(c, text, folder);
    else if (scope == Scope::Local)
        place = templates::findTemplate(c, text);
    if (!place)
        return std::nullopt;
    return Hit{place->folder, place->name};
}

} // namespace tw::app::search
