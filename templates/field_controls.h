#pragma once
#include "templates/field_record.h"
#include "templates/field_schema.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace tw::fields {
class ControlItems;
}

// The one way a field record becomes its live control: the control class
// of its type, the schema's rows for the way it is built (field_schema.h),
// the name the windows find it by, and the hand-over to an event router.
namespace tw::templates {

// A field's control is named by the field name and this suffix.
inline const QString kControlSuffix = QStringLiteral("_Name");
// 金额 -> 金额_Name, and back (the control name without its last five
// characters).
QString controlName(const QString &fieldName);
QString fieldNameOf(const QString &controlName);

// The class identifier of a field control type ("CorvaneTallisk.STextBox");
// empty for a line, a rectangle and a button.
QString fieldClassIdOf(FieldType type);
// A new, unconfigured control of the type (a field control, a line, a
// rectangle or a button).
QWidget *newControlOf(FieldType type, QWidget *parent = nullptr);

// A stored value converted for a property of the given type: numbers and
// numeric texts become numbers, whole numbers rounded with halves to the
// even neighbour; yes/no from a number (non-zero is yes) or the texts
// True/False; colours as numbers; texts as stored. An invalid QVariant when
// the value is Null or cannot be one (a non-numeric text for a number), so
// that the control keeps its own value.
QVariant propertyValue(const QVariant &stored, QMetaType target);
// Sets a property that the control declares from a stored value; false
// (and nothing set) when the control has no such property or the value
// cannot be one.
bool applyProperty(QObject *control, const char *property, const QVariant &stored);

// A column of the record being built; an invalid or Null value is a Null.
using ColumnValues = std::function<QVariant(FieldColumn)>;
// The columns of a field record.
ColumnValues columnsOf(const FieldRecord &record);

struct ControlBuild {
    ControlMode mode = ControlMode::Entry;
    // False leaves out an amount field's ZeroStyle (the batch window's way).
    bool moneyZeroStyle = true;
    // Takes the built field controls (as fields) and buttons (as buttons).
    fields::ControlItems *router = nullptr;
};

struct BuiltControl {
    QWidget *control = nullptr;
    // The tab position the control took (entry only; none for TAB -1).
    std::optional<int> tabIndex;
};

// Builds the control of a field of the given type on parent, named
// controlName(field name), sets the schema's rows of the way of building in
// order (the placement last, after the loading scope the others run in) and
// hands it to the router.
BuiltControl buildFieldControl(FieldType type, const ColumnValues &columns, QWidget *parent, const ControlBuild &how);

} // namespace tw::templates
