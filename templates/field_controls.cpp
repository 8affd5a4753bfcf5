/*
 * Turns the stored columns of one field into a configured widget. buildFieldControl creates the
 * control and walks the schema rows of its type; each row writes a converted property, follows a
 * rule of its own, or is only noted for later. Plain property rows go through applyProperty and
 * propertyValue, where an invalid result means that the control keeps what it has. Geometry
 * follows once all rows are done, and the router, when one is given, receives the control last.
 */
#include "templates/field_controls.h"
#include "fields/control_items.h"
#include "fields/field_control.h"
#include "fields/field_registry.h"
#include "fields/shape_controls.h"
#include "platform/db.h"
#include "platform/font_text.h"
#include "platform/num_text.h"

#include <QHash>
#include <QMetaProperty>
#include <QPixmap>
#include <QWidget>
#include <climits>

namespace tw::templates {

QString controlName(const QString &fieldName) { return fieldName + kControlSuffix; }
QString fieldNameOf(const QString &controlName)
{
    // The suffix itself is not checked: the last five characters go, whatever they are. qMin keeps
    // the count within the length, so a shorter name gives an empty text.
    return controlName.chopped(qMin(int(kControlSuffix.size()), int(controlName.size())));
}

QString fieldClassIdOf(FieldType type)
{
    switch (type) {
    // newControlOf builds these three without the registry, and buildFieldControl reads the empty
    // result as "not a field control", which keeps lines and rectangles away from the router.
    case FieldType::Line:
    case FieldType::Rectangle:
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

QWidget *newControlOf(FieldType type, QWidget *parent)
{
    switch (type) {
    case FieldType::Line: return new fields::LineShape(parent);
    case FieldType::Rectangle: return new fields::RectangleShape(parent);
    case FieldType::Button: return new fields::FieldButton(parent);
    default: return fields::createFieldControl(fieldClassIdOf(type), parent);
    }
}

QVariant propertyValue(const QVariant &stored, QMetaType target)
{
    // Null must stay distinct from 0 and from an empty text, so it ends here before any conversion
    // can turn it into one of them.
    if (stored.isNull() || !stored.isValid())
        return {};
    const bool isText = stored.typeId() == QMetaType::QString;
    const auto number = [&]() -> std::optional<double> {
        if (isText)
            return num::toNumber(stored.toString());
        bool ok = false;
        const double d = stored.toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    };
    switch (target.id()) {
    case QMetaType::QString: return db::toText(stored);
    case QMetaType::Bool: {
        if (stored.typeId() == QMetaType::Bool)
            return stored;
        if (isText) {
            const QString t = stored.toString().trimmed();
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return true;
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return false;
        }
        // Texts other than True and False are tried as numbers: "-1" gives yes, "0" gives no, and
        // a text that is no number gives an invalid value.
        const std::optional<double> n = number();
        return n ? QVariant(*n != 0.0) : QVariant();
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const std::optional<double> n = number();
        return n ? QVariant(*n) : QVariant();
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const std::optional<double> n = number();
        if (!n)
            return {};
        // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The result is held as
        // qint64 first, and convert then brings it to the integer type the property declares.
        QVariant v(qint64(num::roundHalfEven(*n)));
        v.convert(target);
        return v;
    }
    case QMetaType::QVariant: return stored;
    default: {
        // convert changes v even when it fails, so its return value has to decide whether v may be
        // used.
        QVariant v = stored;
        return v.convert(target) ? v : QVariant();
    }
    }
}

namespace {

// A property's index in a class, found once per (class, name): a control
// is built with a few dozen property writes, and looking a name up runs
// through every property of the class.
int propertyIndex(const QMetaObject *mo, const char *property)
{
    // Keyed by where the name is (the schema's names are static); the name
    // is kept and compared too, in case a caller's buffer is reused.
    struct Known {
        QByteArray name;
        int index = -1;
    };
    static QHash<std::pair<const QMetaObject *, const char *>, Known> known;
    const std::pair<const QMetaObject *, const char *> key(mo, property);
    if (const auto it = known.constFind(key); it != known.cend() && qstrcmp(it->name.constData(), property) == 0)
        return it->index;
    // A name the class lacks is stored too, as -1, so it is not searched for again. When the same
    // address now holds another name, the insert replaces the old entry.
    const int index = mo->indexOfProperty(property);
    known.insert(key, Known{QByteArray(property), index});
    return index;
}

} // namespace

bool applyProperty(QObject *control, const char *property, const QVariant &stored)
{
    const QMetaObject *mo = control->metaObject();
    const int index = propertyIndex(mo, property);
    if (index < 0)
        return false;
    const QMetaProperty p = mo->property(index);
    const QVariant v = propertyValue(stored, p.metaType());
    // An invalid value must not reach write, because Qt would then reset the property or give it a
    // default value instead of leaving it alone.
    if (!v.isValid())
        return false;
    return p.write(control, v);
}

ColumnValues columnsOf(const FieldRecord &record)
{
    // The row is made once and held by value in the returned function, so reading many columns
    // does not convert the record again, and the function does not refer back to the record.
    return [row = fieldToRow(record)](FieldColumn c) { return row.value(int(c)); };
}

namespace {

bool isSet(const QVariant &v) { return v.isValid() && !v.isNull(); }

void setTabStop(QWidget *w, bool stop)
{
    // A composite control hands its focus on to an inner widget, so the policy has to change on
    // the last proxy of the chain.
    QWidget *target = w;
    while (target->focusProxy())
        target = target->focusProxy();
    const int policy = int(target->focusPolicy());
    // Only the Tab bit changes: StrongFocus, 11, becomes 10 without it, and focus by click stays.
    const int wanted = stop ? (policy | Qt::TabFocus) : (policy & ~int(Qt::TabFocus));
    // A widget that takes no focus at all is left so, since adding the Tab bit would make it
    // focusable.
    if (policy != Qt::NoFocus && wanted != policy)
        target->setFocusPolicy(Qt::FocusPolicy(wanted));
    w->setProperty("TabStop", stop);
}

void place(QWidget *control, const ColumnValues &value)
{
    const QVariant l = value(FieldColumn::Left), t = value(FieldColumn::Top);
    const QVariant w = value(FieldColumn::Width), h = value(FieldColumn::Height);
    // Positions and sizes are 16-bit on the page, as the designer keeps them.
    const auto px = [](const QVariant &x, int lo) { return db::toInt(x, lo, 32767); };
    // Each of the four values falls back by itself: a record with only Left and Top moves the
    // control and keeps its size. Positions may be negative, while sizes have 0 as their lower
    // bound.
    control->setGeometry(isSet(l) ? px(l, -32768) : control->x(), isSet(t) ? px(t, -32768) : control->y(),
                         isSet(w) ? px(w, 0) : control->width(), isSet(h) ? px(h, 0) : control->height());
}

} // namespace

// The result holds a null control when newControlOf gives none, so callers must check it. Values
// that are missing or do not fit do not stop the build.
BuiltControl buildFieldControl(FieldType type, const ColumnValues &value, QWidget *parent, const ControlBuild &how)
{
    BuiltControl built;
    QWidget *control = newControlOf(type, parent);
    if (!control)
        return built;
    built.control = control;
    control->setObjectName(controlName(db::toText(value(FieldColumn::Name))));
    bool placed = false;
    {
        // The scope ends at the closing brace below, before the placement and the router; keep
        // both outside it.
        fields::LoadingScope loading;
        for (const SchemaRow &row : fieldSchema(type)) {
            if (!row.in(how.mode))
                continue;
            switch (row.kind) {
            case ValueKind::Font:
                // A Null or malformed font text gives the default font.
                control->setProperty("Font", FontText::parse(db::toText(value(FieldColumn::Font))).toQFont());
                break;
            case ValueKind::Visible: {
                // In layout a field is shown even if its record hides it. In the other modes a
                // Null leaves the visibility as it is.
                if (how.mode == ControlMode::Layout) {
                    control->setVisible(true);
                } else if (const QVariant v = value(FieldColumn::Visible); isSet(v)) {
                    control->setVisible(db::toBool(v));
                }
                break;
            }
            case ValueKind::Property: applyProperty(control, row.property, value(row.column)); break;
            // Unlike a plain Property row, this one also skips an empty text, which would
            // otherwise overwrite a text property of the control with nothing.
            case ValueKind::PropertyIfSet: {
                if (type == FieldType::Money && !how.moneyZeroStyle && qstrcmp(row.property, "ZeroStyle") == 0)
                    break;
                const QVariant v = value(row.column);
                if (isSet(v) && !db::toText(v).isEmpty())
                    applyProperty(control, row.property, v);
                break;
            }
            case ValueKind::TabRule: {
                const QVariant v = value(FieldColumn::Tab);
                if (!isSet(v))
                    break;
                const int tab = db::toInt(v, INT_MIN, INT_MAX);
                // -1 takes the control out of the Tab order and leaves built.tabIndex empty. Any
                // other number, 0 included, is set on the control and reported: 5 gives TabIndex 5
                // and built.tabIndex 5.
                if (tab == -1) {
                    setTabStop(control, false);
                } else {
                    control->setProperty("TabIndex", tab);
                    built.tabIndex = tab;
                }
                break;
            }
            case ValueKind::EntryMode: control->setProperty("Status", 1); break;
            case ValueKind::DropDownPic: {
                const QVariant v = value(FieldColumn::Image);
                QPixmap picture;
                // Decoded in memory; bytes that are no picture leave the
                // control's own button.
                if (isSet(v) && picture.loadFromData(v.toByteArray()))
                    control->setProperty("DropDownPic", picture);
                break;
            }
            case ValueKind::ImageBytes: {
                const QVariant v = value(FieldColumn::Image);
                // FilePath and Embed are read back from the control, not from the record, so
                // schema rows that set them must come before this one.
                if (isSet(v) && !control->property("FilePath").toString().isEmpty()
                    && control->property("Embed").toInt() == 1)
                    control->setProperty("ImageStream", QVariant(v.toByteArray()));
                break;
            }
            case ValueKind::Place: placed = true; break;
            }
        }
    }
    if (placed)
        place(control, value);
    // Buttons are tested first because their class identifier is empty as well, and the second
    // test would pass them over.
    if (how.router && type == FieldType::Button)
        how.router->Add(control, false);
    else if (how.router && !fieldClassIdOf(type).isEmpty())
        how.router->Add(control, true);
    return built;
}

} // namespace tw::templates
