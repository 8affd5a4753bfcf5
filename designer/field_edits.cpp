/*
 * Builds template rows for drawn and pasted fields and supplies the count and question for the
 * register-field limit. pasteFields takes its names from freeFieldName and keeps rows, entries and
 * the name list growing together, so that a pasted field is known to all three.
 */
#include "designer/field_edits.h"
#include "templates/field_schema.h"

#include "templates/register_tables.h"

#include <algorithm>
#include <cstdlib>

namespace tw::designer {

using templates::FieldRecord;

QString freeFieldName(const QString &typeCaption, const QStringList &names)
{
    // Gaps are filled first: with X0 and X2 taken, the caption X gives X1. The list is finite, so
    // the search ends.
    for (qint64 n = 0;; ++n) {
        const QString candidate = typeCaption + QString::number(n);
        if (!names.contains(candidate, Qt::CaseSensitive))
            return candidate;
    }
}

FieldRecord drawnField(const QString &tool, const QString &templateName, const QString &name, int fromX, int fromY,
                       int toX, int toY, bool redLine, int nextTab, int nextOrder)
{
    const std::optional<templates::FieldType> type = templates::fieldTypeFromCaption(tool);
    // A caption without a field type starts from the text box defaults, yet the row still records
    // the tool's own caption below.
    FieldRecord r = templates::newField(type.value_or(templates::FieldType::TextBox), templateName, name, nextTab,
                                        nextOrder);
    r.typeCaption = tool;
    if (tool == kLineKind) {
        if (redLine) {
            // Makes a nearly straight line exactly straight: x from 100 to 101 becomes 100 to 100.
            if (std::abs(fromX - toX) <= 1)
                toX = fromX;
            if (std::abs(fromY - toY) <= 1)
                toY = fromY;
        }
        r.left = fromX;
        r.top = fromY;
        r.width = toX;
        r.height = toY;
        return r;
    }
    if (toX < fromX)
        std::swap(fromX, toX);
    if (toY < fromY)
        std::swap(fromY, toY);
    r.left = fromX;
    r.top = fromY;
    r.width = toX - fromX;
    r.height = toY - fromY;
    // The part widths are derived from r.width, so this has to come after the width is set.
    if (tool == kDateKind)
        templates::setParam(r, QStringLiteral("日期间隔"), templates::datePartWidths(r.width));
    return r;
}

std::vector<int> pasteFields(std::vector<FieldRecord> &rows, LayoutModel &model, QStringList &names, int nextTab,
                             int nextOrder)
{
    std::vector<int> made;
    // The count is taken before the loop because the appended entries are selected too; a live
    // bound would go on to copy the copies.
    const int n = model.entryCount();
    for (int i = 0; i < n; ++i) {
        const LayoutEntry source = model.entry(i);
        if (!source.selected())
            continue;
        const QString sourceName = source.fieldName();
        auto it = std::find_if(rows.begin(), rows.end(), [&](const FieldRecord &r) { return r.name == sourceName; });
        if (it == rows.end())
            continue;
        FieldRecord copy = *it;
        copy.id = 0;
        copy.name = freeFieldName(source.kind, names);
        // Recorded at once, so the next copy in this loop cannot get the same name.
        names << copy.name;
        // The position comes from the entry, not from the row that was copied.
        copy.left = source.left + 8;
        copy.top = source.top + 8;
        copy.width = source.isLine() ? source.width + 8 : source.width;
        copy.height = source.isLine() ? source.height + 8 : source.height;
        copy.tab = nextTab++;
        copy.registerOrder = nextOrder++;
        copy.zOrder = -1;
        copy.locked = false;
        rows.push_back(copy);
        made.push_back(int(rows.size()) - 1);

        LayoutEntry entry = LayoutModel::entryForRow(copy);
        entry.state = source.state;
        model.appendEntry(entry, entry.geometry());
        model.entry(i).state = kNotSelected;
    }
    return made;
}

int registerFieldCount(const std::vector<FieldRecord> &rows)
{
    return int(std::count_if(rows.begin(), rows.end(), [](const FieldRecord &r) { return templates::isRegisterField(r); }));
}

QString tooManyRegisterFieldsQuestion()
{
    // The limit is written out in this text, so it has to change together with kMaxRegisterFields.
    return QStringLiteral("参与票据查询的控件数目已超过系统最大支持的254个，"
                          "建议在不需查询的控件属性中取消其参与票据查询。"
                          "是否继续保存?");
}

} // namespace tw::designer
