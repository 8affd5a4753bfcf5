/*
 * Holds for each field type an ordered table of rows, saying which member of the control takes
 * which record column and in which mode, and answers lookups from these tables. build() writes a
 * table with the chained helpers of Rows, and fieldSchema() keeps the tables from the first use
 * on. Lookups by property and by caption search the same rows, so changing a row affects both how
 * controls are set up and which MT column callers reach. Rows are listed in the order of setting,
 * so their sequence matters.
 */
#include "templates/field_schema.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace tw::templates {

// Counts from MT1: MT1 gives 1 and MT12 gives 12, while Required gives 0, Image 13 and Id -20,
// which all end as 0. The lookups below use that 0 to skip rows that are not type parameters.
int SchemaRow::param() const
{
    const int n = int(column) - int(FieldColumn::MT1) + 1;
    return n >= 1 && n <= 12 ? n : 0;
}

namespace {

using C = FieldColumn;
constexpr unsigned L = kLayoutOnly, E = kEntryOnly, B = kBothModes;

struct Rows {
    std::vector<SchemaRow> v;

    Rows &add(ValueKind kind, const char *property, C column, unsigned modes, const QString &caption = {})
    {
        v.push_back({kind, property, column, modes, caption});
        return *this;
    }
    // A step has no property name and Id as a filler column, so param() is 0 for it and no lookup
    // matches it.
    Rows &step(ValueKind kind, unsigned modes = B) { return add(kind, nullptr, C::Id, modes); }
    Rows &prop(const char *property, C column, unsigned modes = B) { return add(ValueKind::Property, property, column, modes); }
    // A type parameter MTn with its caption in the property sheet.
    Rows &mt(int n, const char *property, const char *caption, unsigned modes = B)
    {
        return add(ValueKind::Property, property, C(int(C::MT1) + n - 1), modes, QString::fromUtf8(caption));
    }

    Rows &font() { return step(ValueKind::Font); }
    Rows &place() { return step(ValueKind::Place); }
    // Visible, then for entry the listed flags, entry mode and the tab rule
    // (the entry mode builds the editor that takes the tab stop).
    Rows &entry(bool readOnly, bool enabled, bool required)
    {
        step(ValueKind::Visible);
        if (readOnly)
            prop("ReadOnly", C::ReadOnly, E);
        if (enabled)
            prop("Enabled", C::Enabled, E);
        if (required)
            prop("Required", C::Required, E);
        return step(ValueKind::EntryMode, E).step(ValueKind::TabRule, E);
    }
    // The colours and the frame; a layout control also takes the design lock.
    Rows &colours(bool backStyle, bool focusColor, unsigned modes = B)
    {
        prop("BackColor", C::BackColor, modes);
        if (backStyle)
            prop("BackStyle", C::BackStyle, modes);
        prop("BorderColor", C::BorderColor, modes).prop("BorderStyle", C::ShowBorder, modes);
        prop("ForeColor", C::ForeColor, modes);
        if (focusColor)
            prop("FocusColor", C::FocusColor, modes & E);
        // Date, amount and spaced-box fields call this once per mode and so get the lock row a
        // single time, from the L call.
        if (modes & L)
            prop("Locked", C::Locked, L);
        return *this;
    }
    // Where and how the field prints, and its script: read by the bill
    // windows only.
    Rows &print(bool charSpacing)
    {
        prop("PrtTop", C::PrintTop, E).prop("PrtLeft", C::PrintLeft, E).prop("PrtWidth", C::PrintWidth, E);
        prop("PrtHeight", C::PrintHeight, E).prop("PrtFont", C::PrintFont, E).prop("PrtFontColor", C::PrintFontColor, E);
        if (charSpacing)
            prop("PrtChrSpace", C::PrintCharSpacing, E);
        return prop("RunCode", C::Script, E);
    }
    Rows &outline()
    {
        return mt(1, "BorderStyle", "线型").mt(2, "BorderWidth", "粗细").mt(3, "BorderColor", "颜色");
    }
};

// The layout control of a date, amount or spaced-box field takes its type
// parameters before its colours, the entry control after them.
std::vector<SchemaRow> build(FieldType type)
{
    Rows s;
    switch (type) {
    case FieldType::Line:
        // The width and height columns go to X2 and Y2 unchanged, so for a line they hold the
        // second end point, not a size.
        s.step(ValueKind::Visible).prop("X1", C::Left).prop("Y1", C::Top).prop("X2", C::Width).prop("Y2", C::Height);
        s.outline();
        break; // the end points place the line
    case FieldType::Rectangle:
        s.step(ValueKind::Visible).outline().place();
        break;
    case FieldType::Button:
        s.step(ValueKind::Visible).prop("Enabled", C::Enabled, E).step(ValueKind::TabRule, E);
        s.prop("Caption", C::Preset).place();
        break;
    case FieldType::Label:
        s.font().step(ValueKind::Visible).colours(true, false);
        s.mt(1, "FormatType", "分类").mt(2, "FormatStr", "格式").mt(3, "ProFix", "前缀");
        s.mt(4, "AlignVertical", "垂直对齐").mt(5, "AlignHorizontal", "水平对齐").mt(7, "TextStyle", "文本控制");
        s.mt(8, "ZeroStyle", "数值为零时清空").mt(10, "ChrSpace", "字符间距").mt(11, "LineSpace", "字符行距");
        s.mt(12, "TextAngle", "文字方向").prop("Value", C::Preset).print(true).place();
        break;
    case FieldType::TextBox:
        s.font().entry(true, true, true).colours(false, true);
        s.mt(1, "FormatType", "分类", E).mt(2, "FormatStr", "格式", E).mt(3, "ProFix", "前缀", E);
        s.mt(4, "AlignVertical", "垂直对齐", E).mt(5, "AlignHorizontal", "水平对齐", E);
        s.mt(7, "TextStyle", "文本控制", E).mt(8, "ZeroStyle", "数值为零时清空", E);
        s.prop("Value", C::Preset, E).print(true).place();
        break;
    case FieldType::Date:
        s.font().entry(true, true, false).colours(true, false, E);
        s.mt(1, "DateStyle", "日期格式").mt(2, "DateType", "日期类型").mt(3, "FormatStr", "自定义日期");
        s.mt(4, "LabelStyle", "标签格式").mt(5, "CtlSplit", "日期间隔").mt(6, "ShowLabel", "显示标签");
        s.mt(7, "LabelWidth", "标签宽度").mt(8, "SystemTime", "预置系统时间", E).mt(9, "UpdateTime", "实时更新时间", E);
        s.prop("Value", C::Preset, E).colours(true, false, L).print(true).place();
        break;
    case FieldType::ComboBox:
        s.font().entry(true, true, true);
        s.prop("TableName", C::LinkTable, E).prop("FieldName", C::LinkColumn, E).prop("Group", C::Group, E);
        s.colours(false, true);
        s.mt(1, "DataStyle", "分类", E).mt(2, "SortMode", "排序方式", E).mt(4, "AutoFilter", "自动筛选", E);
        s.mt(5, "AlignVertical", "垂直对齐", E).mt(6, "AlignHorizontal", "水平对齐", E);
        s.mt(7, "TextStyle", "文本控制", E).mt(8, "itemData", "列表项", E).mt(9, "ViewStyle", "显示结构", E);
        s.mt(10, "RootName", "根目录", E).step(ValueKind::DropDownPic).prop("Value", C::Preset, E).print(true).place();
        break;
    case FieldType::Money:
        s.font().entry(true, true, false).colours(true, false, E);
        s.mt(1, "MoneySign", "货币符号", E).mt(2, "FixHeight", "金额栏高度").mt(3, "max", "最高位");
        s.mt(4, "min", "最低位").mt(5, "FixRow", "显示金额栏");
        // Needs add() because mt() makes plain Property rows. An empty MT7 keeps the control's own
        // ZeroStyle, and the caption still lets paramCaptioned() find the parameter.
        s.add(ValueKind::PropertyIfSet, "ZeroStyle", C::MT7, E, QStringLiteral("支持零数值"));
        s.prop("Value", C::Preset, E).colours(true, false, L).print(true).place();
        break;
    case FieldType::Space:
        s.font().entry(true, true, false).colours(true, false, E);
        s.mt(1, "CtlStyle", "类型").mt(2, "NumberCount", "编码个数").mt(3, "max", "最高位").mt(4, "min", "最低位");
        s.mt(5, "ProFix", "前缀").mt(6, "Seal", "全封口").mt(7, "LabelWidth", "标签宽度").mt(8, "ShowLabel", "显示标签");
        s.prop("Value", C::Preset, E).colours(true, false, L).print(true).place();
        break;
    case FieldType::CheckBox:
        s.font().entry(true, true, false).mt(1, "CtlStyle", "类型").mt(2, "GroupString", "控件分组", E);
        // Value comes from MT3 here and from Preset in the other types that have a Value row, so
        // paramOf() gives 3 for "Value" of a check box and nullopt for those.
        s.colours(true, false).mt(3, "Value", "默认状态").print(false).place();
        break;
    case FieldType::Code:
        s.font().entry(false, false, false);
        s.mt(1, "CodeType", "类型").mt(2, "ModelNo", "编码类型").mt(3, "style", "样式").mt(4, "ShowData", "显示数据");
        s.mt(5, "Direction", "方向").mt(6, "QuietZone", "边距").colours(false, false);
        s.prop("Value", C::Preset).print(false).place();
        break;
    case FieldType::Image:
        s.entry(false, false, false);
        s.mt(1, "FilePath", "图片路径").mt(2, "ScaleMethod", "图片格式").mt(3, "ScaleLocal", "图片位置");
        s.mt(4, "ScaleRate", "缩放比例").mt(5, "Embed", "连接模式");
        // Has to follow the FilePath and Embed rows (MT1 and MT5), since the bytes are applied
        // depending on what the control holds in both.
        s.step(ValueKind::ImageBytes).colours(true, false).print(false).place();
        break;
    }
    return s.v;
}

} // namespace

const std::vector<SchemaRow> &fieldSchema(FieldType type)
{
    // Built once, on the first call, so the references handed out stay valid for the rest of the
    // run. The index is the enum value: field types must be numbered from 0 to kFieldTypeCount - 1
    // without gaps.
    static const auto tables = [] {
        std::array<std::vector<SchemaRow>, kFieldTypeCount> t;
        for (int i = 0; i < kFieldTypeCount; ++i)
            t[size_t(i)] = build(FieldType(i));
        return t;
    }();
    return tables[size_t(type)];
}

std::optional<int> paramOf(FieldType type, const char *property)
{
    for (const SchemaRow &r : fieldSchema(type))
        if (r.property && r.param() && std::strcmp(r.property, property) == 0)
            return r.param();
    return std::nullopt;
}

namespace {

// Type parameters the sheet shows that no member of the control takes: the
// register and the bill windows read them from the record.
struct StoredParam {
    FieldType type;
    int param;
    const char *caption;
};
// Each number is one that the rows of its type in build() leave out.
constexpr StoredParam kStoredParams[] = {
    {FieldType::Label, 9, "参与票据查询"},
    {FieldType::Image, 6, "参与票据查询"},
    {FieldType::Image, 7, "查询实时显示"},
    {FieldType::Money, 6, "显示限额框"},
};

} // namespace

// The number depends on the type: 显示标签 is 6 for a date and 8 for a spaced-box field, both from
// schema rows; 参与票据查询 is 9 for a label and 6 for a picture, both from the second loop. The mode of
// a row plays no part.
std::optional<int> paramCaptioned(FieldType type, const QString &caption)
{
    for (const SchemaRow &r : fieldSchema(type))
        if (r.param() && r.sheetCaption == caption)
            return r.param();
    for (const StoredParam &p : kStoredParams)
        if (p.type == type && caption == QString::fromUtf8(p.caption))
            return p.param;
    return std::nullopt;
}

int captionedParam(const FieldRecord &row, const QString &caption)
{
    const std::optional<FieldType> type = row.type();
    // A typeCaption that names no known type leaves n empty too, and so ends in the same exception
    // as an unknown caption.
    const std::optional<int> n = type ? paramCaptioned(*type, caption) : std::nullopt;
    if (!n)
        throw std::logic_error(QStringLiteral("%1没有属性“%2”").arg(row.typeCaption, caption).toStdString());
    return *n;
}

FieldColumn paramColumn(FieldType type, const QString &caption)
{
    const std::optional<int> n = paramCaptioned(type, caption);
    if (!n)
        throw std::logic_error(QStringLiteral("%1没有属性“%2”").arg(fieldTypeCaption(type), caption).toStdString());
    // Reverses SchemaRow::param(): 显示标签 of a date field is 6, and MT1 + 6 - 1 is MT6.
    return FieldColumn(int(FieldColumn::MT1) + *n - 1);
}

// The reference points into row: it must not outlive the record, and it shows later changes to
// that parameter.
const QString &paramText(const FieldRecord &row, const QString &caption)
{
    return row.param(captionedParam(row, caption));
}

int paramInt(const FieldRecord &row, const QString &caption) { return row.paramInt(captionedParam(row, caption)); }

} // namespace tw::templates
