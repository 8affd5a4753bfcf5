/*
 * Gives scripts access to QObjects by member name, through Qt's meta-object system. A reference
 * checks that its object still exists, resolves the name on the object's class, converts the
 * script values to the declared C++ types, then reads, writes or invokes and turns the result back
 * into a script value. Resolved names stay in a cache shared by the references, so the lookup by
 * reflection happens once per class and name. When a class has no Controls member, a collection
 * built on the object finds its descendants by objectName or position. Failures leave as script
 * errors through raise().
 */
#include "platform/script/host_object.h"

#include "platform/num_text.h"
#include "platform/script/errors.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QWidget>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace tw::script {

namespace {

// How a member name resolves on one class; cached per class and name.
struct Member {
    // Index in the full property list of the class, inherited ones included; -1 when no property
    // has the name, and only then is methods filled.
    int property = -1;
    std::vector<QMetaMethod> methods;
};

bool sameName(const char *a, const QString &b)
{
    return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}

// Equality and hash both use the name exactly as stored, so a key has to hold the lower-cased
// name; resolve() sees to that.
struct MemberKey {
    const QMetaObject *mo;
    QString name;
    bool operator==(const MemberKey &o) const { return mo == o.mo && name == o.name; }
};
struct MemberKeyHash {
    size_t operator()(const MemberKey &k) const { return qHash(k.name) ^ std::hash<const void *>()(k.mo); }
};

// The cache is node based, so references stay valid while host code that
// runs in between adds entries.
const Member &resolve(const QMetaObject *mo, const QString &name)
{
    // A name that matches nothing is cached too, as a Member with no property and no methods, so
    // repeated misses such as "Controls" cost one lookup.
    static std::unordered_map<MemberKey, Member, MemberKeyHash> cache;
    const QString key = name.toLower();
    auto it = cache.find({mo, key});
    if (it != cache.end())
        return it->second;
    Member m;
    // Indexes run from the base class down, so if two properties differ only in case the one
    // declared nearer to QObject wins.
    for (int i = 0; i < mo->propertyCount(); ++i) {
        if (sameName(mo->property(i).name(), name)) {
            m.property = i;
            break;
        }
    }
    if (m.property < 0) {
        // Starting past QObject's own methods keeps deleteLater and the like out of reach. Signals
        // are dropped by the method type test below, and overloads are collected together because
        // the argument count is known only at the call.
        for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
            const QMetaMethod mm = mo->method(i);
            if (mm.access() != QMetaMethod::Public)
                continue;
            if (mm.methodType() != QMetaMethod::Method && mm.methodType() != QMetaMethod::Slot)
                continue;
            if (sameName(mm.name().constData(), name))
                m.methods.push_back(mm);
        }
    }
    return cache.emplace(MemberKey{mo, key}, std::move(m)).first->second;
}

// Qt searches the class info from the most derived class upwards, so a subclass can name another
// default property than its base. Empty when none is declared.
QString defaultPropertyName(const QMetaObject *mo)
{
    const int i = mo->indexOfClassInfo("DefaultProperty");
    return i >= 0 ? QString::fromUtf8(mo->classInfo(i).value()) : QString();
}

// Applies call arguments to a value read from a property: an array is
// indexed, an object gives its default member.
Value applyArgs(const Value &v, std::vector<Value> &args, const QString &name)
{
    if (args.empty())
        return v;
    if (v.isArray()) {
        std::vector<qint32> index;
        for (const Value &a : args)
            index.push_back(conv::toLong(a));
        return v.arrayValue()->at(index);
    }
    if (v.isObject() && v.objectValue())
        return v.objectValue()->getDefault(args);
    raise(err::WrongArguments, name);
}

} // namespace

// Each call makes a new reference, so two references to one QObject are different Objects;
// identity() is what they have in common.
std::shared_ptr<Object> wrapQObject(QObject *object)
{
    if (!object)
        return nullptr;
    return std::make_shared<QObjectRef>(object);
}

QVariant toQVariant(const Value &value, QMetaType type)
{
    const int id = type.id();
    // Must come before the dereferencing below: a QVariant target receives the value as it is, not
    // an object's default property.
    if (id == QMetaType::QVariant)
        return value.toVariant();
    // Nothing and Empty both become a null pointer. An object has to wrap a live QObject of the
    // wanted class, since the callee gets the bare pointer with no check of its own.
    if (type.flags() & QMetaType::PointerToQObject) {
        QObject *o = nullptr;
        if (value.isObject()) {
            if (value.objectValue()) {
                o = value.objectValue()->qobject();
                if (!o)
                    raise(err::TypeMismatch);
                const QMetaObject *want = type.metaObject();
                if (want && !o->metaObject()->inherits(want))
                    raise(err::TypeMismatch);
            }
        } else if (!value.isEmpty()) {
            raise(err::ObjectRequired);
        }
        return QVariant(type, &o);
    }
    // An omitted argument converts like Empty; an object is replaced by the value it stands for.
    const Value v = value.isMissing() ? Value() : conv::deref(value);
    switch (id) {
    case QMetaType::QString: return QVariant(conv::toStr(v));
    case QMetaType::Bool: return QVariant(conv::toBool(v));
    case QMetaType::Int: case QMetaType::Long: return QVariant(int(conv::toLong(v)));
    case QMetaType::Short: return QVariant::fromValue(short(conv::toInteger(v)));
    case QMetaType::UShort: case QMetaType::UInt: case QMetaType::ULong: case QMetaType::UChar: {
        // Unsigned targets also go through the signed 32-bit conversion, so 2147483647 is the
        // largest value that gets through, even for UInt.
        const qint32 i = conv::toLong(v);
        if (i < 0)
            raise(err::Overflow);
        QVariant r = QVariant::fromValue(uint(i));
        r.convert(type);
        return r;
    }
    case QMetaType::LongLong: case QMetaType::ULongLong: {
        const double d = num::roundHalfEven(conv::toDouble(v), 0);
        // The limit lies just under 2^63 (about 9.223e18), which keeps the cast to qlonglong
        // defined. The negated form also rejects NaN, for which a comparison is false. Rounding
        // comes first and is half-even: 2.5 gives 2, 3.5 gives 4.
        if (!(std::fabs(d) < 9.2e18))
            raise(err::Overflow);
        QVariant r = QVariant::fromValue(qlonglong(d));
        r.convert(type);
        return r;
    }
    case QMetaType::Double: return QVariant(conv::toDouble(v));
    case QMetaType::Float: {
        const double d = conv::toDouble(v);
        // Checked before narrowing: 1e39 raises Overflow instead of being cast outside float's
        // range.
        if (std::fabs(d) > double(std::numeric_limits<float>::max()))
            raise(err::Overflow);
        return QVariant(float(d));
    }
    case QMetaType::QDate: return QVariant(conv::dateTimeFromSerial(conv::toDate(v)).date());
    case QMetaType::QDateTime: return QVariant(conv::dateTimeFromSerial(conv::toDate(v)));
    case QMetaType::QTime: return QVariant(conv::dateTimeFromSerial(conv::toDate(v)).time());
    case QMetaType::QStringList: {
        if (!v.isArray())
            raise(err::TypeMismatch);
        QStringList list;
        for (const Value &item : v.arrayValue()->items)
            list.append(conv::toStrOrEmpty(item));
        return list;
    }
    case QMetaType::QVariantList: {
        if (!v.isArray())
            raise(err::TypeMismatch);
        return v.toVariant();
    }
    default:
        break;
    }
    // An enum is reached through its integer value; other types start from the value's own
    // QVariant form and depend on a conversion Qt knows.
    QVariant natural = (type.flags() & QMetaType::IsEnumeration) ? QVariant(int(conv::toLong(v))) : v.toVariant();
    if (!natural.convert(type))
        raise(err::TypeMismatch);
    return natural;
}

// ---------------------------------------------------------------- QObjectRef

QObjectRef::QObjectRef(QObject *object)
    : object_(object), id_(object)
{
}

QString QObjectRef::typeName() const
{
    return object_ ? QString::fromLatin1(object_->metaObject()->className()) : QStringLiteral("Nothing");
}

// QPointer becomes null when the QObject is destroyed, so a script variable that outlives its
// control gets ObjectRequired here. Members go through this before touching the object.
QObject *QObjectRef::alive() const
{
    if (!object_)
        raise(err::ObjectRequired);
    return object_.data();
}

Value QObjectRef::get(const QString &name, std::vector<Value> &args)
{
    QObject *o = alive();
    const QMetaObject *mo = o->metaObject();
    const Member &m = resolve(mo, name);
    if (m.property >= 0) {
        const QVariant raw = mo->property(m.property).read(o);
        return applyArgs(Value::fromVariant(raw), args, name);
    }
    if (!m.methods.empty()) {
        // Points into the cached Member, whose method list is not changed after insertion, so it
        // stays valid even if the invoked code resolves further names.
        const QMetaMethod *chosen = nullptr;
        // Only the number of arguments selects an overload, not their types; the first match in
        // index order is taken. moc lists a method with default arguments once per shorter form,
        // so leaving those out matches too.
        for (const QMetaMethod &mm : m.methods)
            if (mm.parameterCount() == int(args.size())) {
                chosen = &mm;
                break;
            }
        // The arrays below and the invoke call have ten slots; an eleventh argument would write
        // past them.
        if (!chosen || args.size() > 10)
            raise(err::WrongArguments, name);
        // QGenericArgument stores bare pointers to the name and the data, so the converted values
        // and type names have to live here until invoke returns.
        std::array<QVariant, 10> storage;
        std::array<QByteArray, 10> typeNames;
        std::array<QGenericArgument, 10> generic;
        for (size_t i = 0; i < args.size(); ++i) {
            const QMetaType pt = chosen->parameterMetaType(int(i));
            storage[i] = toQVariant(args[i], pt);
            typeNames[i] = chosen->parameterTypeName(int(i));
            // a QVariant parameter takes the QVariant object itself
            const void *data = pt.id() == QMetaType::QVariant ? static_cast<const void *>(&storage[i]) : storage[i].constData();
            generic[i] = QGenericArgument(typeNames[i].constData(), data);
        }
        const QMetaType rt = chosen->returnMetaType();
        QVariant ret;
        QGenericReturnArgument retArg;
        // A method returning QVariant assigns to ret itself. For another type ret is first given a
        // default-constructed value of that type, and the method writes into its storage. For void
        // it stays invalid.
        if (rt.id() == QMetaType::QVariant) {
            retArg = QGenericReturnArgument(chosen->typeName(), &ret);
        } else if (rt.isValid() && rt.id() != QMetaType::Void) {
            ret = QVariant(rt);
            retArg = QGenericReturnArgument(chosen->typeName(), ret.data());
        }
        // A direct connection runs the method before invoke returns, while the argument arrays
        // still exist. Unused slots are default-constructed arguments, which end the list.
        const bool ok = chosen->invoke(o, Qt::DirectConnection, retArg, generic[0], generic[1], generic[2], generic[3],
                                       generic[4], generic[5], generic[6], generic[7], generic[8], generic[9]);
        if (!ok)
            raise(err::WrongArguments, name);
        return Value::fromVariant(ret);
    }
    // Reached only after the lookup failed, so a property or invokable method named Controls on
    // the host takes precedence.
    if (name.compare(QLatin1String("Controls"), Qt::CaseInsensitive) == 0) {
        auto controls = std::make_shared<ControlsCollection>(o);
        if (args.empty())
            return Value::object(controls);
        return controls->getDefault(args);
    }
    raise(err::NoSuchMember, name);
}

void QObjectRef::set(const QString &name, std::vector<Value> &args, const Value &value)
{
    QObject *o = alive();
    const QMetaObject *mo = o->metaObject();
    const Member &m = resolve(mo, name);
    if (m.property < 0)
        raise(err::NoSuchMember, name);
    const QMetaProperty p = mo->property(m.property);
    // The index test covers QObject's own property, objectName: writing it would change what
    // Controls(name) finds. Arguments are refused as well, so an element of an array property
    // cannot be assigned in place.
    if (!args.empty() || !p.isWritable() || m.property < QObject::staticMetaObject.propertyCount())
        raise(err::WrongArguments, name);
    const QVariant v = toQVariant(value, p.metaType());
    if (!p.write(o, v))
        raise(err::TypeMismatch, name);
}

// Goes through get(), so arguments index an array held by the default property, and the declared
// name may also be that of an invokable method. Assignment through set() accepts a property only.
Value QObjectRef::getDefault(std::vector<Value> &args)
{
    const QString name = defaultPropertyName(alive()->metaObject());
    if (name.isEmpty())
        raise(err::NoSuchMember);
    return get(name, args);
}

void QObjectRef::setDefault(std::vector<Value> &args, const Value &value)
{
    const QString name = defaultPropertyName(alive()->metaObject());
    if (name.isEmpty())
        raise(err::NoSuchMember);
    set(name, args, value);
}

// ---------------------------------------------------------------- Controls

ControlsCollection::ControlsCollection(QObject *owner)
    : owner_(owner)
{
}

QObject *ControlsCollection::find(QObject *owner, const QString &name)
{
    // Without the empty-name test, the case-insensitive loop would match the first unnamed child.
    if (!owner || name.isEmpty())
        return nullptr;
    // The exact spelling goes first, so with children "Total" and "total" each name finds its own.
    // Both searches cover descendants at any depth and of any QObject type, not just widgets.
    if (QObject *exact = owner->findChild<QObject *>(name))
        return exact;
    const QList<QObject *> all = owner->findChildren<QObject *>();
    for (QObject *o : all)
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

// Built anew on each call, so a position holds only until named widgets are added, removed or
// renamed. Count, numeric lookup and items() share this list and its order.
QList<QObject *> ControlsCollection::named() const
{
    QList<QObject *> out;
    if (!owner_)
        return out;
    const QList<QWidget *> all = owner_->findChildren<QWidget *>();
    for (QWidget *w : all)
        if (!w->objectName().isEmpty())
            out.append(w);
    return out;
}

Value ControlsCollection::get(const QString &name, std::vector<Value> &args)
{
    if (name.compare(QLatin1String("Count"), Qt::CaseInsensitive) == 0 && args.empty())
        return Value::longValue(qint32(named().size()));
    if (name.compare(QLatin1String("Item"), Qt::CaseInsensitive) == 0)
        return getDefault(args);
    raise(err::NoSuchMember, name);
}

void ControlsCollection::set(const QString &name, std::vector<Value> &, const Value &)
{
    raise(err::NoSuchMember, name);
}

Value ControlsCollection::getDefault(std::vector<Value> &args)
{
    if (!owner_)
        raise(err::ObjectRequired);
    if (args.size() != 1)
        raise(err::WrongArguments, QStringLiteral("Controls"));
    const Value key = conv::deref(args[0]);
    // A number is a zero-based position: with three named widgets 0 to 2 are valid and 3 raises
    // SubscriptOutOfRange. The string "2" is not a number here and is looked up as a name.
    if (key.isNumber()) {
        const QList<QObject *> list = named();
        const qint32 i = conv::toLong(key);
        if (i < 0 || i >= list.size())
            raise(err::SubscriptOutOfRange);
        return Value::object(wrapQObject(list[i]));
    }
    const QString name = conv::toStr(key);
    QObject *found = find(owner_, name);
    if (!found)
        raise(err::ControlNotFound, name);
    return Value::object(wrapQObject(found));
}

// A snapshot of references: a widget destroyed during the loop leaves a reference that raises when
// a member is used. When the owner is gone the list is empty, whereas getDefault() raises.
std::vector<Value> ControlsCollection::items()
{
    std::vector<Value> out;
    for (QObject *o : named())
        out.push_back(Value::object(wrapQObject(o)));
    return out;
}

// ---------------------------------------------------------------- Object

Value Object::getDefault(std::vector<Value> &)
{
    // The base versions raise, so an object type has a default member or can be iterated only if
    // it overrides them. QObjectRef does not override items(), so For Each over a wrapped object
    // ends in NotACollection.
    raise(err::NoSuchMember);
}

void Object::setDefault(std::vector<Value> &, const Value &)
{
    raise(err::NoSuchMember);
}

std::vector<Value> Object::items()
{
    raise(err::NotACollection);
}

} // namespace tw::script
