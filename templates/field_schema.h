#pragma once
#include "templates/field_record.h"
#include "templates/field_type.h"

#include <QString>
#include <optional>
#include <vector>

// The field schema: for every field type, which member of its control takes
// which column of the field record, in the order of setting, and in which
// of the two ways a control is built. The designer's canvas builds controls
// for layout (they only paint and pass the pointer on), the bill windows for
// entry; both run the same rows (field_controls.h). The designer's property
// sheet shows a type parameter under the caption its row gives.
//
// A new field type: its caption in field_type.h, its rows here, its control
// class in fieldClassIdOf (field_controls.cpp), the new-field defaults in
// field_record.cpp; the schema test then checks each row against the control.
namespace tw::templates {

// How a row's value is made and given to the control.
enum class ValueKind {
    Font,          // the font made from M字体, given to Font (a Null or malformed text gives the default font)
    Visible,       // shown or hidden from M可见; a control built for layout is always shown
    Property,      // the named property from the column (a Null, or a value the property cannot take, keeps the control's own)
    PropertyIfSet, // as Property, but an empty text keeps the control's own value too
    TabRule,       // TAB: -1 no tab stop, else the tab position
    EntryMode,     // Status = 1
    DropDownPic,   // the drop button's picture from the MImage bytes (bytes that are no picture keep the arrow)
    ImageBytes,    // a picture field's embedded bytes, when the control's FilePath is set and Embed is 1
    Place,         // Move to M左边距, M顶边距, M宽度, M高度
};

// The ways a control is built.
enum class ControlMode { Layout, Entry };

enum SchemaModes : unsigned {
    kLayoutOnly = 1,
    kEntryOnly = 2,
    kBothModes = kLayoutOnly | kEntryOnly,
};

struct SchemaRow {
    ValueKind kind;
    const char *property = nullptr; // Property, PropertyIfSet
    FieldColumn column = FieldColumn::Id;
    unsigned modes = kBothModes;
    QString sheetCaption; // a type parameter's caption in the designer's property sheet

    bool in(ControlMode mode) const { return (modes & (mode == ControlMode::Layout ? kLayoutOnly : kEntryOnly)) != 0; }
    // MTn of a type-parameter row (1 … 12); 0 for any other column.
    int param() const;
};

// The rows of a type, in the order of setting.
const std::vector<SchemaRow> &fieldSchema(FieldType type);

// The type parameter (1 … 12) that a property of the type takes; nullopt
// when no type parameter of the type sets that property.
std::optional<int> paramOf(FieldType type, const char *property);

// The type parameter (1 … 12) the designer's property sheet shows under a
// caption for the type: a schema row's, or one of the parameters no member
// of the control takes (参与票据查询 of a label and a picture, 查询实时显示
// of a picture, 显示限额框 of an amount). nullopt when the type shows none
// under that caption.
std::optional<int> paramCaptioned(FieldType type, const QString &caption);

// A field record's type parameter by the caption its type shows it under
// (paramCaptioned): its number, its text, its whole number as
// FieldRecord::paramInt reads it, and writing it. A caption under which the
// record's type shows no parameter throws std::logic_error, a fault of the
// caller.
int captionedParam(const FieldRecord &row, const QString &caption);
// The column of the type parameter a type shows under a caption, for code
// that reads it from a record set or names it in a query; throws as
// captionedParam does.
FieldColumn paramColumn(FieldType type, const QString &caption);
const QString &paramText(const FieldRecord &row, const QString &caption);
int paramInt(const FieldRecord &row, const QString &caption);
template <typename T>
void setParam(FieldRecord &row, const QString &caption, const T &value)
{
    row.setParam(captionedParam(row, caption), value);
}

} // namespace tw::templates
