/*
 * Turns the columns of a bound result into a layout plan for the register grid, in two steps.
 * readLayoutInput gathers from the database what the mode needs; planRegisterColumns then works
 * from that input alone, without a connection. The table modes reorder the columns by the
 * template's fields, while the other modes keep query order. Each planned column holds the index
 * of its bound column, so a plan fits only the column list it was made from.
 */
#include "registers/register_layout.h"

#include "platform/db.h"
#include "registers/register_query.h"
#include "templates/template_record.h"

#include <algorithm>

namespace tw::registers {

using templates::FieldRecord;

namespace {

// A summary header is a field name with one of these marks, as in 金额_合计; taking the mark off gives
// the field back.
const QString kTotal = QStringLiteral("_合计");
const QString kCount = QStringLiteral("_统计");

const FieldRecord *fieldNamed(const std::vector<FieldRecord> &fields, const QString &name)
{
    for (const FieldRecord &f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

ColumnPlan plainColumn(int source, const QString &header) { return ColumnPlan{source, header}; }

// Field widths count pixels, so a width of 80 becomes 1200 twips.
void sizeByField(ColumnPlan &col, const FieldRecord &f)
{
    col.widthTwips = f.columnWidth * kTwips;
    col.cell = cellSpecFor(f);
}

// Query, batch and management modes: the field columns from `first` on,
// in field order, each bound to the field's column; columns bound to no
// field stay hidden at the end.
void bindFieldColumns(const LayoutInput &in, std::vector<ColumnPlan> &out, std::vector<bool> &used)
{
    for (const FieldRecord &f : in.fields) {
        // ID is placed by planTableMode, and a field missing from the register table's schema
        // falls through to the hidden columns at the end.
        if (f.name == QStringLiteral("ID") || !in.registerColumns.contains(f.name))
            continue;
        const int source = int(in.columns.indexOf(f.name));
        // The test for -1 must come first, since source then indexes used. A repeated field name
        // stops here too, so a bound column is planned only once.
        if (source < 0 || used[size_t(source)])
            continue;
        used[size_t(source)] = true;
        ColumnPlan col = plainColumn(source, f.name);
        // A field that is not shown still takes its place in field order, with its width and cell,
        // and is only hidden.
        col.hidden = !f.shown;
        sizeByField(col, f);
        out.push_back(col);
    }
    for (int i = 0; i < int(in.columns.size()); ++i) {
        if (used[size_t(i)])
            continue;
        ColumnPlan col = plainColumn(i, in.columns.at(i));
        col.hidden = true;
        out.push_back(col);
    }
}

// Display order is built front to back: hidden ID, the management columns in that mode, the
// template's fields, then the hidden rest. The used flags pass from step to step so that no bound
// column appears twice.
void planTableMode(const LayoutInput &in, LayoutPlan &plan)
{
    std::vector<bool> used(size_t(in.columns.size()), false);
    const int id = int(in.columns.indexOf(QStringLiteral("ID")));
    if (id >= 0) {
        used[size_t(id)] = true;
        ColumnPlan col = plainColumn(id, in.columns.at(id));
        col.hidden = true;
        plan.columns.push_back(col);
    }
    const bool management = in.mode == RegisterMode::Management;
    if (management) {
        size_t width = 0;
        for (const QString &m : managementColumns()) {
            const int source = int(in.columns.indexOf(m));
            if (source < 0)
                continue;
            used[size_t(source)] = true;
            ColumnPlan col = plainColumn(source, m);
            // width advances only for columns that were found, so stored widths go to the present
            // management columns by rank. A column beyond the stored widths keeps the grid's
            // default.
            if (width < in.managementWidths.size())
                col.widthTwips = in.managementWidths[width] * kTwips;
            ++width;
            col.alignment = m == managementColumns().first() ? Qt::AlignVCenter : Qt::AlignCenter;
            plan.columns.push_back(col);
        }
    }
    bindFieldColumns(in, plan.columns, used);
    plan.rowHeightTwips = in.templ.rowHeight * kTwips;
    // The template counts field columns only; the addition covers what stands before them, ID plus
    // five management columns or ID alone. A stored 2 becomes 8 in the management view and 3
    // elsewhere.
    plan.frozen = in.templ.frozenColumns + (management ? 6 : 1);
    if (management) {
        // The plan holds six colours however many are stored: missing ones are white, extra ones
        // are ignored.
        for (size_t i = 0; i < 6; ++i)
            plan.statusColours.push_back(i < in.statusColours.size() ? storedColour(in.statusColours[i])
                                                                     : QColor(Qt::white));
        plan.statusView = true;
        return;
    }
    if (in.mode != RegisterMode::Batch || in.templ.formula.isEmpty())
        return;
    plan.formula = in.templ.formula;
    // Headers are collected after the columns are in display order, so the positions found below
    // index plan.columns directly.
    QStringList headers;
    for (const ColumnPlan &c : plan.columns)
        headers << c.header;
    for (int at : formulaLockedColumns(in.templ.formula, headers))
        plan.columns[size_t(at)].locked = true;
}

void planSingleSummary(const LayoutInput &in, LayoutPlan &plan)
{
    for (int i = 0; i < int(in.columns.size()); ++i) {
        ColumnPlan col = plainColumn(i, in.columns.at(i));
        const QString header = in.columns.at(i);
        QString name = header;
        name.remove(kTotal);
        name.remove(kCount);
        // A header that matches no field after the marks are removed stays a plain column with no
        // width or cell of its own.
        if (const FieldRecord *f = fieldNamed(in.fields, name)) {
            sizeByField(col, *f);
            // The count mark is tested first, so a count never takes the field's own cell. A total
            // keeps that cell when it is a number cell and otherwise gets totalCell().
            if (header.contains(kCount))
                col.cell = countCell();
            else if (header.contains(kTotal))
                col.cell = col.cell && col.cell->kind == CellKind::Number ? col.cell : totalCell();
        }
        plan.columns.push_back(col);
    }
}

void planLinked(const LayoutInput &in, LayoutPlan &plan)
{
    for (int i = 0; i < int(in.columns.size()); ++i)
        plan.columns.push_back(plainColumn(i, in.columns.at(i)));
    // An empty result keeps bare headers, as there is no first row whose template could give
    // sizes.
    if (in.rowCount <= 0)
        return;
    // 3000 twips are 200 pixels. This is set before the loop below, so a field matching the first
    // header overrides it.
    if (!plan.columns.empty())
        plan.columns.front().widthTwips = 3000;
    for (ColumnPlan &col : plan.columns)
        if (const FieldRecord *f = fieldNamed(in.linkedFields, col.header))
            sizeByField(col, *f);
    if (in.linkedTempl)
        plan.rowHeightTwips = in.linkedTempl->rowHeight * kTwips;
}

} // namespace

QColor storedColour(qint64 value)
{
    // The lowest byte is red: 33023 = 255 + 256 × 128 gives red 255, green 128, blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

std::vector<int> formulaLockedColumns(const QString &formula, const QStringList &headers)
{
    std::vector<int> out;
    for (const QString &raw : formula.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        for (int i = 0; i < int(headers.size()); ++i) {
            // Only the target at the start of a line counts: "[金额]=[单价]*[数量]" locks 金额 but not 单价
            // or 数量. A space before the equals sign prevents the match.
            if (line.startsWith(QLatin1Char('[') + headers.at(i) + QStringLiteral("]="))) {
                // A second line for the same column adds nothing, and the search still ends at
                // this header.
                if (std::find(out.begin(), out.end(), i) == out.end())
                    out.push_back(i);
                break;
            }
        }
    }
    return out;
}

LayoutPlan planRegisterColumns(const LayoutInput &in)
{
    LayoutPlan plan;
    switch (in.mode) {
    case RegisterMode::Query:
    case RegisterMode::Batch:
    case RegisterMode::Management: planTableMode(in, plan); break;
    case RegisterMode::SingleSummary: planSingleSummary(in, plan); break;
    case RegisterMode::Linked: planLinked(in, plan); break;
    case RegisterMode::MultiSummary:
    case RegisterMode::Other:
        for (int i = 0; i < int(in.columns.size()); ++i)
            plan.columns.push_back(plainColumn(i, in.columns.at(i)));
        break;
    }
    // Applied after the mode's own plan, and only to results; the emptiness test guards front().
    if (in.lockFirstColumn && isResultMode(in.mode) && !plan.columns.empty())
        plan.columns.front().locked = true;
    return plan;
}

namespace {

std::vector<FieldRecord> fieldsInOrder(db::Connection &c, const QString &templateName)
{
    std::vector<FieldRecord> fields = templates::loadFields(c, templateName);
    // The stable sort keeps fields with equal order numbers in the order they were loaded.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const FieldRecord &a, const FieldRecord &b) { return a.registerOrder < b.registerOrder; });
    return fields;
}

std::optional<TemplateLayout> templateLayout(db::Connection &c, const QString &templateName)
{
    const std::optional<templates::TemplateRecord> t = templates::loadTemplate(c, templateName);
    if (!t)
        return std::nullopt;
    return TemplateLayout{t->frozenColumns, t->rowHeight, t->formula};
}

} // namespace

LayoutInput readLayoutInput(db::Connection &c, RegisterMode mode, const QString &templateName,
                            const QStringList &columns, int rowCount, const QString &firstTemplate,
                            bool lockFirstColumn)
{
    LayoutInput in;
    in.mode = mode;
    in.columns = columns;
    in.rowCount = rowCount;
    in.lockFirstColumn = lockFirstColumn;
    if (isTableMode(mode)) {
        in.fields = fieldsInOrder(c, templateName);
        for (const db::ColumnInfo &col : c.columns(schemaTable(mode, templateName)))
            in.registerColumns << col.name;
        // A template without a record falls back to the defaults: no frozen fields, rows 20 pixels
        // high, no formula.
        in.templ = templateLayout(c, templateName).value_or(TemplateLayout{});
    }
    if (mode == RegisterMode::Management) {
        // Account sets made before these tables keep the grid's defaults.
        if (c.hasTable(QStringLiteral("票据管理属性")))
            for (const auto &row : c.query(QStringLiteral("SELECT 列宽 FROM 票据管理属性 WHERE 显示<>0 ORDER BY 排序 ASC")).rows)
                in.managementWidths.push_back(db::toDouble(row.at(0)));
        if (c.hasTable(QStringLiteral("状态属性")))
            for (const auto &row : c.query(QStringLiteral("SELECT 状态颜色 FROM 状态属性 ORDER BY ID")).rows)
                in.statusColours.push_back(db::toInt(row.at(0)));
    }
    if (mode == RegisterMode::SingleSummary)
        in.fields = fieldsInOrder(c, templateName);
    // planLinked reads these only when there are rows, so the same condition saves the queries for
    // an empty result.
    if (mode == RegisterMode::Linked && rowCount > 0 && !firstTemplate.isEmpty()) {
        in.linkedFields = fieldsInOrder(c, firstTemplate);
        in.linkedTempl = templateLayout(c, firstTemplate);
    }
    return in;
}

} // namespace tw::registers
