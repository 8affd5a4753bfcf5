#pragma once
#include "templates/fieldrecord.h"
#include "templates/fieldtype.h"

#include <QVariant>
#include <vector>

class QObject;

// Which member of a bill's control takes which column of its field record,
// type by type, in the order of setting. The builder (fieldbuilder.h) runs
// these steps; the table is data so that it can be read and checked apart
// from any window.
namespace tw::fillin {

enum class StepKind {
    Font,          // the font made from M字体, given to the control
    Visible,       // shown or hidden from M可见
    Property,      // the named property from the column (a Null keeps the control's own value)
    PropertyIfSet, // as Property, but an empty text keeps the control's own value too
    TabRule,       // TAB: -1 no tab stop, else the tab position
    EntryMode,     // Status = 1
    DropDownPic,   // the drop button's picture from the MImage bytes
    ImageBytes,    // a picture field's embedded bytes (when embedded and named)
    Place,         // Move to M左边距, M顶边距, M宽度, M高度
};

struct MapStep {
    StepKind kind;
    const char *property = nullptr; // Property, PropertyIfSet
    templates::FieldColumn column = templates::FieldColumn::Id;
};

// The steps for a type. moneyZeroStyle false leaves out an amount field's
// ZeroStyle from MT7 (the batch window's variant).
const std::vector<MapStep> &mappingFor(templates::FieldType type, bool moneyZeroStyle = true);

// The types that take the font from M字体 and that get entry mode.
bool takesFont(templates::FieldType type);
// The class identifier of a field control type ("CorvaneTallisk.STextBox");
// empty for a line, a rectangle and a button.
QString fieldClassIdOf(templates::FieldType type);

// A stored value converted for a property of the given type: yes/no as
// non-zero, whole numbers rounded, colours as numbers, texts as stored.
QVariant convertForProperty(const QVariant &stored, QMetaType target);

// Sets a property that the control declares from a stored value; false
// (and nothing set) when the control has no such property or the value is
// Null.
bool applyProperty(QObject *control, const char *property, const QVariant &stored);

} // namespace tw::fillin
