/*
 * Holds the table that says which control property takes which column, and the conversion that
 * carries a stored value into a property. build writes one list of steps per field type with the
 * chained helpers of Steps; mappingFor keeps the finished lists for the life of the program and
 * FieldBuilder runs them in order. The order of the calls in build is therefore the order in which
 * a control is set up. Values travel through applyProperty, which looks up the property's declared
 * type and lets convertForProperty fit the value to it.
 */
#include "fillin/fieldmapping.h"
#include "fields/fieldregistry.h"
#include "platform/db.h"
#include "platform/numtext.h"

#include <QMetaProperty>
#include <QObject>

namespace tw::fillin {
namespace {

using templates::FieldColumn;
using templates::FieldType;
using C = FieldColumn;

MapStep prop(const char *property, FieldColumn column) { return {StepKind::Property, property, column}; }
// Column Id is a filler here: for these kinds the builder picks the columns itself or needs none.
MapStep step(StepKind kind) { return {kind, nullptr, C::Id}; }

// Counts from 1, so mt(1) is MT1 and mt(7) lies six further on. The MT columns must stay
// consecutive in the enum.
FieldColumn mt(int n) { return FieldColumn(int(C::MT1) + n - 1); }

// Collects steps in the order of the calls; the methods return the object itself so that build can
// chain them.
struct Steps {
    std::vector<MapStep> v;
    Steps &add(MapStep s)
    {
        v.push_back(s);
        return *this;
    }
    Steps &add(const char *property, FieldColumn column) { return add(prop(property, column)); }
    Steps &param(const char *property, int n) { return add(prop(property, mt(n))); }

    // Visible, the listed flags, the tab rule and entry mode.
    Steps &entry(bool readOnly, bool enabled, bool required)
    {
        add(step(StepKind::Visible));
        if (readOnly)
            add("ReadOnly", C::ReadOnly);
        if (enabled)
            add("Enabled", C::Enabled);
        if (required)
            add("Required", C::Required);
        return add(step(StepKind::TabRule)).add(step(StepKind::EntryMode));
    }
    // BorderStyle comes from the ShowBorder column here, whereas lines and rectangles take theirs
    // from MT1. The two flags leave out columns that a type does not use.
    Steps &colours(bool backStyle, bool focusColor)
    {
        add("BackColor", C::BackColor);
        if (backStyle)
            add("BackStyle", C::BackStyle);
        add("BorderColor", C::BorderColor).add("BorderStyle", C::ShowBorder).add("ForeColor", C::ForeColor);
        if (focusColor)
            add("FocusColor", C::FocusColor);
        return *this;
    }
    // The print position, size and font, then the field's own script as RunCode.
    Steps &print(bool charSpacing)
    {
        add("PrtTop", C::PrintTop).add("PrtLeft", C::PrintLeft).add("PrtWidth", C::PrintWidth);
        add("PrtHeight", C::PrintHeight).add("PrtFont", C::PrintFont).add("PrtFontColor", C::PrintFontColor);
        if (charSpacing)
            add("PrtChrSpace", C::PrintCharSpacing);
        return add("RunCode", C::Script);
    }
    Steps &font() { return add(step(StepKind::Font)); }
    Steps &place() { return add(step(StepKind::Place)); }
};

std::vector<MapStep> build(FieldType type, bool moneyZeroStyle)
{
    // Where a type has a Place step it comes last. Gaps in the MT numbers are parameters the type
    // does not map; FieldBuilder reads one of them, MT6 of an amount field, directly for the limit
    // box.
    Steps s;
    switch (type) {
    case FieldType::Line:
        s.add(step(StepKind::Visible)).add("X1", C::Left).add("Y1", C::Top).add("X2", C::Width).add("Y2", C::Height);
        s.param("BorderStyle", 1).param("BorderWidth", 2).param("BorderColor", 3);
        break; // the end points place the line
    case FieldType::Rectangle:
        s.add(step(StepKind::Visible)).param("BorderStyle", 1).param("BorderWidth", 2).param("BorderColor", 3).place();
        break;
    case FieldType::Button:
        s.add(step(StepKind::Visible)).add("Enabled", C::Enabled).add(step(StepKind::TabRule));
        s.add("Caption", C::Preset).place();
        break;
    case FieldType::Label:
        s.font().add(step(StepKind::Visible)).colours(true, false);
        s.param("FormatType", 1).param("FormatStr", 2).param("ProFix", 3).param("AlignVertical", 4);
        s.param("AlignHorizontal", 5).param("TextStyle", 7).param("ZeroStyle", 8).param("ChrSpace", 10);
        // Value follows the format parameters, so the preset text arrives at a control that
        // already has its format. The text box keeps the same order.
        s.param("LineSpace", 11).param("TextAngle", 12).add("Value", C::Preset).print(true).place();
        break;
    case FieldType::TextBox:
        s.font().entry(true, true, true).colours(false, true);
        s.param("FormatType", 1).param("FormatStr", 2).param("ProFix", 3).param("AlignVertical", 4);
        s.param("AlignHorizontal", 5).param("TextStyle", 7).param("ZeroStyle", 8);
        s.add("Value", C::Preset).print(true).place();
        break;
    case FieldType::Date:
        s.font().entry(true, true, false).colours(true, false);
        s.param("DateStyle", 1).param("DateType", 2).param("FormatStr", 3).param("LabelStyle", 4);
        s.param("CtlSplit", 5).param("ShowLabel", 6).param("LabelWidth", 7).param("SystemTime", 8);
        s.param("UpdateTime", 9).add("Value", C::Preset).print(true).place();
        break;
    case FieldType::ComboBox:
        s.font().entry(true, true, true);
        s.add("TableName", C::LinkTable).add("FieldName", C::LinkColumn).add("Group", C::Group);
        s.colours(false, true);
        s.param("DataStyle", 1).param("SortMode", 2).param("AutoFilter", 4).param("AlignVertical", 5);
        s.param("AlignHorizontal", 6).param("TextStyle", 7).param("itemData", 8).param("ViewStyle", 9);
        s.param("RootName", 10).add(step(StepKind::DropDownPic)).add("Value", C::Preset).print(true).place();
        break;
    case FieldType::Money:
        s.font().entry(true, true, false).colours(true, false);
        s.param("MoneySign", 1).param("FixHeight", 2).param("max", 3).param("min", 4).param("FixRow", 5);
        // PropertyIfSet, because an empty text in MT7 must leave the control's own ZeroStyle and
        // not be converted.
        if (moneyZeroStyle)
            s.add({StepKind::PropertyIfSet, "ZeroStyle", mt(7)});
        s.add("Value", C::Preset).print(true).place();
        break;
    case FieldType::Space:
        s.font().entry(true, true, false).colours(true, false);
        s.param("CtlStyle", 1).param("NumberCount", 2).param("max", 3).param("min", 4).param("ProFix", 5);
        s.param("Seal", 6).param("LabelWidth", 7).param("ShowLabel", 8);
        s.add("Value", C::Preset).print(true).place();
        break;
    case FieldType::CheckBox:
        s.font().entry(true, true, false).param("CtlStyle", 1).param("GroupString", 2).colours(true, false);
        // A check box takes its value from MT3, where the other types with a Value step use
        // Preset.
        s.param("Value", 3).print(false).place();
        break;
    case FieldType::Code:
        s.font().entry(false, false, false);
        s.param("CodeType", 1).param("ModelNo", 2).param("style", 3).param("ShowData", 4).param("Direction", 5);
        s.param("QuietZone", 6).colours(false, false).add("Value", C::Preset).print(false).place();
        break;
    case FieldType::Image:
        s.entry(false, false, false);
        // FilePath and Embed have to come before ImageBytes, which reads both back from the
        // control.
        s.param("FilePath", 1).param("ScaleMethod", 2).param("ScaleLocal", 3).param("ScaleRate", 4).param("Embed", 5);
        s.add(step(StepKind::ImageBytes)).colours(true, false).print(false).place();
        break;
    }
    return s.v;
}

} // namespace

const std::vector<MapStep> &mappingFor(FieldType type, bool moneyZeroStyle)
{
    // Built once, on the first call, with both variants for each type. The loop casts 0 to
    // kFieldTypeCount - 1 to FieldType, so the enumerators must run from 0 without gaps. The
    // references handed out stay valid, as the table is not changed afterwards.
    static const auto tables = [] {
        std::array<std::array<std::vector<MapStep>, 2>, templates::kFieldTypeCount> t;
        for (int i = 0; i < templates::kFieldTypeCount; ++i)
            for (int z = 0; z < 2; ++z)
                t[size_t(i)][size_t(z)] = build(FieldType(i), z == 1);
        return t;
    }();
    return tables[size_t(type)][moneyZeroStyle ? 1 : 0];
}

bool takesFont(FieldType type)
{
    // Must agree with build: the types answered false here are those without a Font step there.
    switch (type) {
    case FieldType::Line:
    case FieldType::Rectangle:
    case FieldType::Button:
    case FieldType::Image: return false;
    default: return true;
    }
}

QString fieldClassIdOf(FieldType type)
{
    switch (type) {
    case FieldType::Line:
    case FieldType::Rectangle:
    // The empty text also tells FieldBuilder that such a control is no registered field class.
    case FieldType::Button: return {};
    case FieldType::Label: return fields::classIdOf(QStringLiteral("SLabel"));
    case FieldType::TextBox: return fields::classIdOf(QStringLiteral("STextBox"));
    case FieldType::Date: return fields::classIdOf(QStringLiteral("SDateBox"));
    case FieldType::ComboBox: return fields::classIdOf(QStringLiteral("SComboBox"));
    case FieldType::Money: return fields::classIdOf(QStringLiteral("SMoney"));
    case FieldType::Space: return fields::classIdOf(QStringLiteral("SSpace"));
    case FieldType::CheckBox: return fields::classIdOf(QStringLiteral("SCheckBox"));
    case FieldType::Code: return fields::classIdOf(QStringLiteral("SCode"));
    case FieldType::Image: return fields::classIdOf(QStringLiteral("SImage"));
    }
    return {};
}

QVariant convertForProperty(const QVariant &stored, QMetaType target)
{
    // An invalid result means "nothing to set"; applyProperty then leaves the property alone.
    if (stored.isNull() || !stored.isValid())
        return {};
    switch (target.id()) {
    case QMetaType::QString: return db::toText(stored);
    case QMetaType::Bool: return db::toBool(stored);
    case QMetaType::Double:
    case QMetaType::Float: {
        if (stored.typeId() == QMetaType::QString) {
            // A text that is no number gives an invalid value, not 0, so the control keeps what it
            // has.
            const auto n = num::toNumber(stored.toString());
            return n ? QVariant(*n) : QVariant();
        }
        return db::toDouble(stored);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        std::optional<double> n;
        if (stored.typeId() == QMetaType::QString)
            n = num::toNumber(stored.toString());
        else
            n = db::toDouble(stored);
        if (!n)
            return {};
        // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. The whole number is then
        // converted to the exact integer type of the property.
        QVariant v(qint64(num::roundHalfEven(*n)));
        v.convert(target);
        return v;
    }
    case QMetaType::QVariant: return stored;
    default: {
        QVariant v = stored;
        // A failed conversion is turned into an invalid value, so a half-converted one does not
        // reach the control.
        return v.convert(target) ? v : QVariant();
    }
    }
}

bool applyProperty(QObject *control, const char *property, const QVariant &stored)
{
    const QMetaObject *mo = control->metaObject();
    // Finds declared properties, inherited ones included. QObject::setProperty would instead add a
    // dynamic property under an unknown name and hide the mismatch.
    const int index = mo->indexOfProperty(property);
    if (index < 0)
        return false;
    const QMetaProperty p = mo->property(index);
    const QVariant v = convertForProperty(stored, p.metaType());
    if (!v.isValid())
        return false;
    // Can be false as well, for example when the property is read-only.
    return p.write(control, v);
}

} // namespace tw::fillin
