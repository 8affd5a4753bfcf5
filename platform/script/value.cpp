/*
 * Implements the variant value of a script language: building it, converting it to and from Qt
 * types and text, and applying operators to it. An operator replaces an object operand by its
 * default property, coerces with the conv functions, computes in double or 64-bit whole numbers
 * and then picks the result type, raising a script error where no result fits. Copies of an array
 * value share one ArrayData until mutableArray separates them. Arrays charge their storage to the
 * MemoryBudget that is current on the thread, so it has to be set before they are created in order
 * to count them.
 */
#include "platform/script/value.h"

#include "platform/dates.h"
#include "platform/num_text.h"
#include "platform/script/errors.h"
#include "platform/script/host_object.h"
#include "platform/script/object.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tw::script {

namespace {
constexpr size_t kMaxArrayItems = ArrayData::kMaxItems;
// Day 0 of date serials, so serial 2 is 1900-01-01; the fraction of a serial is the time of day.
const QDate kEpoch(1899, 12, 30);

using T = Value::Type;

// These types keep their number in u_.i, while the other numeric types and Date keep it in u_.d.
// Reading the wrong member gives garbage, so arithmetic tests this first.
bool isWholeType(T t) { return t == T::Byte || t == T::Integer || t == T::Long; }

// Seven significant digits hide the noise of a float held as a double: 0.1f prints as 0.1. From
// ten million on, %g switches to an exponent, so 12345678 gives 1.234568e+07 and the letter is
// then raised to E.
QString singleText(double v)
{
    // Also catches negative zero, which printf would write as -0.
    if (v == 0.0)
        return QStringLiteral("0");
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    QString s = QString::fromLatin1(buf);
    int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0)
        s = s.left(e) + QLatin1Char('E') + s.mid(e + 1);
    return s;
}

// Takes the summed length before the strings are joined, so an oversized result is refused without
// being built.
void checkLength(qsizetype n)
{
    if (n > kMaxStringLength)
        raise(err::OutOfStringSpace);
}
} // namespace

// ---------------------------------------------------------------- Value

Value Value::null() { Value v; v.t_ = T::Null; return v; }
Value Value::boolean(bool b) { Value v; v.t_ = T::Boolean; v.u_.b = b; return v; }
// Stores i as given, without a range check; keeping it within 0 to 255 is up to the caller, as
// fitWhole does.
Value Value::byte(int i) { Value v; v.t_ = T::Byte; v.u_.i = i; return v; }
Value Value::integer(int i) { Value v; v.t_ = T::Integer; v.u_.i = i; return v; }
Value Value::longValue(qint32 i) { Value v; v.t_ = T::Long; v.u_.i = i; return v; }
// The value stays in a double but is rounded through float, so 0.1 is stored as 0.10000000149 and
// later arithmetic sees float precision.
Value Value::single(double d)
{
    Value v;
    v.t_ = T::Single;
    // beyond the float range the conversion would be undefined
    constexpr double kMax = std::numeric_limits<float>::max();
    v.u_.d = d > kMax ? std::numeric_limits<double>::infinity()
        : d < -kMax   ? -std::numeric_limits<double>::infinity()
                      : double(float(d));
    return v;
}
Value Value::number(double d) { Value v; v.t_ = T::Double; v.u_.d = d; return v; }
// Keeps four decimals, with ties going to the even digit: 0.03125 is stored as 0.0312.
Value Value::currency(double d) { Value v; v.t_ = T::Currency; v.u_.d = num::roundHalfEven(d, 4); return v; }
// The serial is not checked here; dateTimeFromSerial raises Overflow when an out-of-range one is
// turned into a calendar date.
Value Value::date(double serial) { Value v; v.t_ = T::Date; v.u_.d = serial; return v; }
Value Value::dateTime(const QDateTime &dt) { return date(conv::serialFromDateTime(dt)); }
Value Value::string(const QString &s) { Value v; v.t_ = T::String; v.s_ = s; return v; }
Value Value::string(QString &&s) { Value v; v.t_ = T::String; v.s_ = std::move(s); return v; }
Value Value::object(std::shared_ptr<Object> o) { Value v; v.t_ = T::Object; v.o_ = std::move(o); return v; }
// An Object value with a null pointer, which is distinct from Empty: conv::deref raises
// ObjectNotSet for it.
Value Value::nothing() { Value v; v.t_ = T::Object; return v; }
Value Value::array(std::shared_ptr<ArrayData> a) { Value v; v.t_ = T::Array; v.a_ = std::move(a); return v; }
Value Value::missing() { Value v; v.t_ = T::Missing; return v; }

// Picks the first of Integer, Long and Double that holds i: 40000 becomes a Long and 3000000000 a
// Double. Past 2^53 the Double may lose low digits.
Value Value::whole(qint64 i)
{
    if (i >= -32768 && i <= 32767)
        return integer(int(i));
    if (i >= std::numeric_limits<qint32>::min() && i <= std::numeric_limits<qint32>::max())
        return longValue(qint32(i));
    return number(double(i));
}

bool Value::isNumber() const
{
    switch (t_) {
    case T::Byte: case T::Integer: case T::Long: case T::Single: case T::Double: case T::Currency:
        return true;
    default:
        return false;
    }
}

// Copy on write: call this before changing elements, or every value sharing the ArrayData would
// see the change. The value must hold an array, as a_ is dereferenced unchecked.
ArrayData &Value::mutableArray()
{
    // The copy charges the budget and may raise; a_ is assigned afterwards, so on failure the
    // value still holds its shared array.
    if (a_.use_count() > 1)
        a_ = std::make_shared<ArrayData>(*a_);
    return *a_;
}

// Text for callers that can't handle a script error: an array or an unset object gives an empty
// string instead of raising.
QString Value::toText() const
{
    try {
        return conv::toStrOrEmpty(*this);
    } catch (const ScriptException &) {
        return QString();
    }
}

QVariant Value::toVariant() const
{
    switch (t_) {
    case T::Empty: case T::Missing: return QVariant();
    // A nullptr variant keeps Null apart from Empty, which is an invalid variant; fromVariant
    // relies on the same split.
    case T::Null: return QVariant::fromValue(nullptr);
    case T::Boolean: return QVariant(u_.b);
    // The width is lost here: a Byte or Integer comes back from fromVariant as a Long, just as
    // Single and Currency come back as Double.
    case T::Byte: case T::Integer: case T::Long: return QVariant(int(u_.i));
    case T::Single: case T::Double: case T::Currency: return QVariant(u_.d);
    // The range is tested first because dateTimeFromSerial would raise; an unusable serial becomes
    // an invalid variant.
    case T::Date: return conv::dateInRange(u_.d) ? QVariant(conv::dateTimeFromSerial(u_.d)) : QVariant();
    case T::String: return QVariant(s_);
    case T::Object: return o_ && o_->qobject() ? QVariant::fromValue(o_->qobject()) : QVariant();
    // Elements go out in storage order, so an array of several dimensions becomes one flat list
    // and its bounds are lost. An element that is itself an array becomes a nested list.
    case T::Array: {
        QVariantList list;
        for (const Value &v : a_->items)
            list.append(v.toVariant());
        return list;
    }
    }
    return QVariant();
}

Value Value::fromVariant(const QVariant &v)
{
    if (!v.isValid())
        return Value();
    const QMetaType mt = v.metaType();
    switch (mt.id()) {
    case QMetaType::Nullptr: return null();
    case QMetaType::Bool: return boolean(v.toBool());
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar:
        return longValue(v.toInt());
    // The width of C++ long depends on the platform, so it shares the range check with the 64-bit
    // type: what fits becomes a Long, the rest a Double.
    case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: {
        qint64 i = v.toLongLong();
        if (i >= std::numeric_limits<qint32>::min() && i <= std::numeric_limits<qint32>::max())
            return longValue(qint32(i));
        return number(double(i));
    }
    case QMetaType::ULongLong: return number(double(v.toULongLong()));
    case QMetaType::Double: return number(v.toDouble());
    case QMetaType::Float: return single(v.toDouble());
    case QMetaType::QString: return string(v.toString());
    case QMetaType::QChar: return string(QString(v.toChar()));
    case QMetaType::QByteArray: return string(QString::fromUtf8(v.toByteArray()));
    // an unset date or time reads as Empty
    case QMetaType::QDate:
        return v.toDate().isValid() ? date(double(kEpoch.daysTo(v.toDate()))) : Value();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? dateTime(v.toDateTime()) : Value();
    case QMetaType::QTime:
        // secsTo counts whole seconds, so milliseconds are dropped; 06:00 gives 21600 / 86400 =
        // 0.25.
        return v.toTime().isValid() ? date(QTime(0, 0).secsTo(v.toTime()) / 86400.0) : Value();
    case QMetaType::QStringList: {
        const QStringList list = v.toStringList();
        std::vector<Value> items;
        items.reserve(size_t(list.size()));
        for (const QString &s : list)
            items.push_back(string(s));
        return array(ArrayData::list(std::move(items)));
    }
    // A nested list becomes an array inside an element, not a second dimension.
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        std::vector<Value> items;
        items.reserve(size_t(list.size()));
        for (const QVariant &item : list)
            items.push_back(fromVariant(item));
        return array(ArrayData::list(std::move(items)));
    }
    default:
        break;
    }
    if (mt.flags() & QMetaType::PointerToQObject) {
        // The variant stores the pointer itself, so constData is the address of a pointer and
        // needs one more dereference.
        QObject *o = *static_cast<QObject *const *>(v.constData());
        return o ? object(wrapQObject(o)) : nothing();
    }
    // Tested before the string conversion, since an enumeration registered with Qt can also
    // convert to the name of its key.
    if (mt.flags() & QMetaType::IsEnumeration)
        return longValue(v.toInt());
    if (v.canConvert<QString>())
        return string(v.toString());
    raise(err::TypeMismatch);
}

QString Value::typeName() const
{
    switch (t_) {
    case T::Empty: return QStringLiteral("Empty");
    case T::Null: return QStringLiteral("Null");
    case T::Boolean: return QStringLiteral("Boolean");
    case T::Byte: return QStringLiteral("Byte");
    case T::Integer: return QStringLiteral("Integer");
    case T::Long: return QStringLiteral("Long");
    case T::Single: return QStringLiteral("Single");
    case T::Double: return QStringLiteral("Double");
    case T::Currency: return QStringLiteral("Currency");
    case T::Date: return QStringLiteral("Date");
    case T::String: return QStringLiteral("String");
    // A set object reports its own class name, while varType gives 9 for set and unset objects
    // alike.
    case T::Object: return o_ ? o_->typeName() : QStringLiteral("Nothing");
    case T::Array: return QStringLiteral("Variant()");
    case T::Missing: return QStringLiteral("Error");
    }
    return QString();
}

int Value::varType() const
{
    switch (t_) {
    case T::Empty: return 0;
    case T::Null: return 1;
    case T::Integer: return 2;
    case T::Long: return 3;
    case T::Single: return 4;
    case T::Double: return 5;
    case T::Currency: return 6;
    case T::Date: return 7;
    case T::String: return 8;
    case T::Object: return 9;
    case T::Missing: return 10;
    case T::Boolean: return 11;
    case T::Byte: return 17;
    case T::Array: return 8204;
    }
    return 0;
}

// ---------------------------------------------------------------- budget

namespace {
// One budget per thread and not owned here. It must itself be held by a shared_ptr, because
// reserveItems calls shared_from_this on it.
thread_local MemoryBudget *t_budget = nullptr;
constexpr qint64 kStringOverhead = 32;
// Bytes of newly tracked strings, 16 MiB, after which trackLarge sweeps even if the limit is not
// in sight. This spreads the cost of walking the whole table.
constexpr qint64 kSweepEvery = qint64(16) << 20;

// Counts capacity rather than length, since that is what is allocated: a capacity of 100 counts as
// 100 * 2 + 32 = 232 bytes.
qint64 stringBytes(const QString &s) { return qint64(s.capacity()) * qint64(sizeof(QChar)) + kStringOverhead; }
} // namespace

MemoryBudget *MemoryBudget::current() { return t_budget; }
void MemoryBudget::setCurrent(MemoryBudget *budget) { t_budget = budget; }

// Checks for room but records nothing; charge and trackLarge add to the counters afterwards.
// Before giving up it sweeps, because strings the script has dropped stay counted until then.
void MemoryBudget::ensure(qint64 extra)
{
    if (extra <= 0)
        return;
    if (used() + extra > limit && strings_ > 0)
        sweep();
    if (used() + extra > limit)
        raise(err::OutOfMemory);
}

// ensure raises before arrays_ changes, so a refused charge leaves nothing to undo.
void MemoryBudget::charge(qint64 bytes)
{
    ensure(bytes);
    arrays_ += bytes;
}

void MemoryBudget::release(qint64 bytes) { arrays_ -= bytes; }

// Counts a string by keeping a shared copy of it in tracked_. While that copy exists the buffer
// can't be freed, so its address stays a unique key, and sweep can tell when nobody else uses it.
void MemoryBudget::trackLarge(const QString &s)
{
    // static text (a literal of the program) is no allocation of a script
    QString copy = s;
    if (!copy.data_ptr().d_ptr())
        return;
    // Copies that share one buffer have the same address and are counted once.
    const void *key = s.constData();
    if (tracked_.contains(key))
        return;
    const qint64 bytes = stringBytes(s);
    if (sinceSweep_ > kSweepEvery)
        sweep();
    // Raises before the string is entered, so the table and strings_ stay in step.
    ensure(bytes);
    tracked_.insert(key, std::move(copy));
    strings_ += bytes;
    sinceSweep_ += bytes;
}

void MemoryBudget::sweep()
{
    sinceSweep_ = 0;
    if (tracked_.isEmpty())
        return;
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        // Detached means that the copy in tracked_ is the last reference. Erasing it frees the
        // buffer, and its capacity has not changed since it was counted, so the same number of
        // bytes is taken off again.
        if (it.value().isDetached()) {
            strings_ -= stringBytes(it.value());
            it = tracked_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- arrays

ArrayData::ArrayData(const ArrayData &other)
    : upper(other.upper), fixed(other.fixed)
{
    // Charges before the elements are copied, so an array over the limit is refused without
    // allocating. The copy does not take over the budget of other; it joins the one current on
    // this thread.
    reserveItems(other.items.size());
    items = other.items;
}

// budget_ is a shared pointer, so the budget is still there for this release even if it is no
// longer current on the thread.
ArrayData::~ArrayData()
{
    if (budget_)
        budget_->release(charged_);
    releaseValues(items);
}

namespace {
// Values waiting to be freed while releaseValues frees others; null when
// no release runs on this thread.
thread_local std::vector<Value> *t_releasing = nullptr;

// Picks out the values whose destruction can set off further destruction. Strings and numbers can
// simply be cleared.
bool holdsOthers(const Value &v)
{
    return (v.isObject() && v.objectValue()) || v.isArray();
}
} // namespace

// Frees nested values in a loop instead of by recursion. Arrays nested 100000 deep would otherwise
// run one destructor inside another for each level and could exhaust the stack.
void releaseValues(std::vector<Value> &items)
{
    // A nested call, made from the destructor of a value that the outer loop is freeing. It hands
    // its values to that loop and returns, which keeps the stack depth constant.
    if (t_releasing) {
        for (Value &v : items)
            if (holdsOthers(v))
                t_releasing->push_back(std::move(v));
        items.clear();
        return;
    }
    std::vector<Value> pending;
    for (Value &v : items)
        if (holdsOthers(v))
            pending.push_back(std::move(v));
    items.clear();
    if (pending.empty())
        return;
    // From here on, array destructors on this thread add to pending instead of starting a loop of
    // their own.
    t_releasing = &pending;
    while (!pending.empty()) {
        // freeing it may add what it held to pending
        Value last = std::move(pending.back());
        // Must come before last is destroyed at the end of the loop body, since that destruction
        // may push to pending and move its storage.
        pending.pop_back();
    }
    // pending is a local, so the pointer must not outlive this call.
    t_releasing = nullptr;
}

// Sets the charge to n items; it does not touch the capacity of the vector. The first call made
// while a budget is current binds the array to it, and later calls keep that one. With no budget
// the array goes uncounted.
void ArrayData::reserveItems(size_t n)
{
    if (!budget_) {
        MemoryBudget *b = MemoryBudget::current();
        if (!b)
            return;
        budget_ = b->shared_from_this();
    }
    const qint64 bytes = qint64(n) * qint64(sizeof(Value));
    // Growing may raise, and charged_ is updated after that, so it still states what was really
    // charged. Going from 10 items to 4 gives back the size of 6.
    if (bytes > charged_)
        budget_->charge(bytes - charged_);
    else
        budget_->release(charged_ - bytes);
    charged_ = bytes;
}

std::shared_ptr<ArrayData> ArrayData::list(std::vector<Value> values)
{
    auto a = std::make_shared<ArrayData>();
    a->reserveItems(values.size());
    // The lower bound is 0, so three values give an upper bound of 2 and an empty list gives -1.
    a->upper = {int(values.size()) - 1};
    a->items = std::move(values);
    return a;
}

// The first index varies fastest. With upper bounds {2, 3} the second stride is 3, so index (1, 2)
// is at offset 1 + 2 * 3 = 7.
Value &ArrayData::at(const std::vector<qint32> &index)
{
    // An array without dimensions has an empty upper, and every index into it fails here.
    if (index.size() != upper.size() || upper.empty())
        raise(err::SubscriptOutOfRange);
    size_t offset = 0;
    size_t stride = 1;
    for (size_t d = 0; d < index.size(); ++d) {
        if (index[d] < 0 || index[d] > upper[d])
            raise(err::SubscriptOutOfRange);
        offset += size_t(index[d]) * stride;
        stride *= size_t(upper[d]) + 1;
    }
    return items[offset];
}

// Sets new bounds, or with preserve keeps the elements and changes the last bound. The bounds are
// stored after the checks, so an error leaves the old shape in place.
void ArrayData::dimension(const std::vector<int> &upperBounds, bool preserve)
{
    size_t total = 1;
    for (int u : upperBounds) {
        // A bound of -1 stands for a dimension of no elements: size_t(-1) + 1 wraps to 0 and makes
        // the total 0.
        if (u < -1)
            raise(err::SubscriptOutOfRange);
        total *= size_t(u) + 1;
        // Tested after each factor, so the running product is stopped before further bounds
        // multiply it.
        if (total > kMaxArrayItems)
            raise(err::OutOfMemory);
    }
    // Charges for the larger of the old and new sizes, because the old elements are still there
    // until the resize. The call at the end settles on the final size.
    reserveItems(std::max(total, items.size()));
    if (preserve && !upper.empty()) {
        if (upperBounds.size() != upper.size())
            raise(err::SubscriptOutOfRange);
        // All bounds but the last must stay, as they determine the strides. Going from {2, 3} to
        // {2, 5} grows 12 items to 18 and leaves element (1, 2) at offset 7.
        for (size_t d = 0; d + 1 < upper.size(); ++d)
            if (upperBounds[d] != upper[d])
                raise(err::SubscriptOutOfRange);
        items.resize(total);
    } else {
        items.assign(total, Value());
    }
    upper = upperBounds;
    reserveItems(items.size());
}

// ---------------------------------------------------------------- conversions

namespace conv {

// Before the epoch the time is subtracted, so the whole part remains the day and the size of the
// fraction the time: 1899-12-29 06:00 is day -1 and gives -1.25.
double serialFromDateTime(const QDateTime &dt)
{
    const qint64 days = kEpoch.daysTo(dt.date());
    const double frac = QTime(0, 0).secsTo(dt.time()) / 86400.0;
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

bool dateInRange(double serial)
{
    // 100-1-1 to 9999-12-31 23:59:59
    return serial >= -657434.0 && serial < 2958466.0;
}

QDateTime dateTimeFromSerial(double serial)
{
    if (!dateInRange(serial))
        raise(err::Overflow);
    // Truncation and the absolute value undo the signed form of serialFromDateTime: -1.25 splits
    // into day -1 and 0.25, which is 06:00.
    double days = std::trunc(serial);
    double frac = std::fabs(serial - days);
    qint64 secs = qint64(std::llround(frac * 86400.0));
    // Rounding to whole seconds can reach midnight: 1.999999 gives 86400 seconds, which is carried
    // over to day 2 at 00:00.
    if (secs >= 86400) {
        secs -= 86400;
        days += serial < 0 ? -1 : 1;
    }
    return QDateTime(kEpoch.addDays(qint64(days)), QTime(0, 0).addSecs(int(secs)));
}

QString dateText(double serial)
{
    const QDateTime dt = dateTimeFromSerial(serial);
    // A serial whose whole part is 0 is taken as a bare time, so 0.25 prints as 6:00:00. Midnight
    // on the epoch day therefore prints as 0:00:00.
    if (std::trunc(serial) == 0.0)
        return dt.time().toString(QStringLiteral("H:mm:ss"));
    return dates::formatGeneral(dt);
}

// Expects a number, since the default branch reads the double member; toStr settles the other
// types before it calls this.
QString numberText(const Value &v)
{
    switch (v.type()) {
    case T::Byte: case T::Integer: case T::Long: return QString::number(v.intValue());
    case T::Single: return singleText(v.doubleValue());
    case T::Currency: return num::numberToText(num::roundHalfEven(v.doubleValue(), 4));
    default: return num::numberToText(v.doubleValue());
    }
}

std::optional<double> parseNumber(const QString &text)
{
    return num::toNumber(text);
}

// Tries dates::parse, then a time alone, then month/day/year. A time alone gives a serial below 1,
// with no day part. No match gives nullopt, which toDate turns into TypeMismatch.
std::optional<double> parseDate(const QString &text)
{
    if (auto dt = dates::parse(text))
        return serialFromDateTime(*dt);
    // Takes ASCII and full-width colons and either language's half-day mark. Being static, the
    // pattern is compiled once.
    static const QRegularExpression timeOnly(QStringLiteral(
        "^\\s*(\\d{1,2})[:：](\\d{1,2})(?:[:：](\\d{1,2}))?\\s*(AM|PM|上午|下午)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    auto m = timeOnly.match(text);
    if (m.hasMatch()) {
        int h = m.captured(1).toInt();
        const QString ampm = m.captured(4).toUpper();
        // 3 PM becomes 15 while 12 PM stays 12; below, 12 AM becomes 0. An hour already above 12
        // is left alone.
        if ((ampm == QLatin1String("PM") || ampm == QStringLiteral("下午")) && h < 12)
            h += 12;
        if ((ampm == QLatin1String("AM") || ampm == QStringLiteral("上午")) && h == 12)
            h = 0;
        QTime t(h, m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
        if (t.isValid())
            return QTime(0, 0).secsTo(t) / 86400.0;
        return std::nullopt;
    }
    // month/day/year, the form of date literals
    static const QRegularExpression mdy(QStringLiteral(
        "^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    m = mdy.match(text);
    if (m.hasMatch()) {
        QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        // An optional group that did not take part is captured as an empty string and counts as 0.
        QTime t(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(), m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        // The pattern checks digits alone, so 2/30/2024 matches it and is refused here.
        if (d.isValid() && t.isValid())
            return serialFromDateTime(QDateTime(d, t));
    }
    return std::nullopt;
}

// Goes one level deep: a default property that is itself an object raises NoSuchMember. The conv
// functions that call themselves on the result therefore recurse no more than once.
Value deref(const Value &v)
{
    if (v.type() != T::Object)
        return v;
    if (!v.objectValue())
        raise(err::ObjectNotSet);
    std::vector<Value> none;
    Value r = v.objectValue()->getDefault(none);
    if (r.isObject())
        raise(err::NoSuchMember);
    return r;
}

double toDouble(const Value &in)
{
    switch (in.type()) {
    case T::Empty: return 0.0;
    case T::Null: raise(err::InvalidUseOfNull);
    // True is -1, all bits set, which matches the value used by the logical operators.
    case T::Boolean: return in.boolValue() ? -1.0 : 0.0;
    case T::Byte: case T::Integer: case T::Long: return in.intValue();
    case T::Single: case T::Double: case T::Currency: case T::Date: return in.doubleValue();
    case T::String: {
        auto n = parseNumber(in.stringValue());
        if (!n)
            raise(err::TypeMismatch);
        return *n;
    }
    case T::Object: return toDouble(deref(in));
    default: raise(err::TypeMismatch);
    }
}

qint32 toLong(const Value &in)
{
    if (isWholeType(in.type()))
        return in.intValue();
    // Ties go to the even number, so 2.5 gives 2 and 3.5 gives 4.
    const double r = num::roundHalfEven(toDouble(in), 0);
    // Written as a negated range test so that NaN, which fails both comparisons, also raises
    // Overflow.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        raise(err::Overflow);
    return qint32(r);
}

// The range is tested after rounding: 32767.5 rounds to 32768 and overflows.
qint32 toInteger(const Value &in)
{
    const qint32 v = toLong(in);
    if (v < -32768 || v > 32767)
        raise(err::Overflow);
    return v;
}

bool toBool(const Value &in)
{
    switch (in.type()) {
    case T::Empty: return false;
    case T::Null: raise(err::InvalidUseOfNull);
    case T::Boolean: return in.boolValue();
    case T::Byte: case T::Integer: case T::Long: return in.intValue() != 0;
    case T::Single: case T::Double: case T::Currency: case T::Date: return in.doubleValue() != 0.0;
    // The words True and False count in any letter case and with spaces around them; other text
    // must be a number, so "0" is false and "2" is true.
    case T::String: {
        const QString t = in.stringValue().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        auto n = parseNumber(t);
        if (!n)
            raise(err::TypeMismatch);
        return *n != 0.0;
    }
    case T::Object: return toBool(deref(in));
    default: raise(err::TypeMismatch);
    }
}

// Null raises here; callers that want it as empty text use toStrOrEmpty.
QString toStr(const Value &in)
{
    switch (in.type()) {
    case T::Empty: return QString();
    case T::Null: raise(err::InvalidUseOfNull);
    case T::Boolean: return in.boolValue() ? QStringLiteral("True") : QStringLiteral("False");
    case T::Date: return dateText(in.doubleValue());
    case T::String: return in.stringValue();
    case T::Object: return toStr(deref(in));
    case T::Array: case T::Missing: raise(err::TypeMismatch);
    default: return numberText(in);
    }
}

QString toStrOrEmpty(const Value &in)
{
    if (in.isNull())
        return QString();
    if (in.isObject()) {
        // The default property is read once and kept, so that testing it for Null does not fetch
        // it from the object a second time.
        Value d = deref(in);
        return d.isNull() ? QString() : toStr(d);
    }
    return toStr(in);
}

// Text is read as a date, while other values are used as the serial itself: True is -1, which is
// 1899-12-29. The range is not checked.
double toDate(const Value &in)
{
    switch (in.type()) {
    case T::Date: return in.doubleValue();
    case T::String: {
        auto d = parseDate(in.stringValue());
        if (!d)
            raise(err::TypeMismatch);
        return *d;
    }
    case T::Object: return toDate(deref(in));
    default: return toDouble(in);
    }
}

// Prepares an operand for arithmetic. Text becomes a Double even when it looks whole. Date and
// Null pass through unchanged, so binary deals with Null before calling this.
Value toNumeric(const Value &in)
{
    switch (in.type()) {
    case T::Empty: return Value::integer(0);
    case T::Boolean: return Value::integer(in.boolValue() ? -1 : 0);
    case T::String: return Value::number(toDouble(in));
    case T::Object: return toNumeric(deref(in));
    case T::Array: case T::Missing: raise(err::TypeMismatch);
    default: return in;
    }
}

} // namespace conv

// ---------------------------------------------------------------- operators

namespace ops {
namespace {

// Types that are not whole also get 3, so callers that could meet one test isWholeType as well.
int wholeRank(T t)
{
    switch (t) {
    case T::Byte: return 1;
    case T::Integer: return 2;
    default: return 3;
    }
}

// Gives the narrowest type at or above rank that holds v, so a result widens instead of
// overflowing: Byte 200 + 100 gives Integer 300, Integer 30000 + 30000 gives Long 60000. A small
// Long result stays a Long.
Value fitWhole(qint64 v, int rank)
{
    if (rank <= 1 && v >= 0 && v <= 255)
        return Value::byte(int(v));
    if (rank <= 2 && v >= -32768 && v <= 32767)
        return Value::integer(int(v));
    if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        return Value::longValue(qint32(v));
    return Value::number(double(v));
}

Value checkedDouble(double d)
{
    // Floating-point arithmetic reports failure through infinity or NaN, which must not reach the
    // script as a value.
    if (std::isinf(d) || std::isnan(d))
        raise(err::Overflow);
    return Value::number(d);
}

// + - * on two numeric operands (after toNumeric).
Value arith(Op op, const Value &x, const Value &y)
{
    // The result type is settled in a fixed order: Date, whole types, Double, Currency, Single. An
    // earlier match hides the later ones, so the order of the tests matters.
    const T tx = x.type(), ty = y.type();
    auto num = [](const Value &v) { return isWholeType(v.type()) ? double(v.intValue()) : v.doubleValue(); };
    const double a = num(x), b = num(y);
    auto compute = [&](double p, double q) {
        switch (op) {
        case Op::Add: return p + q;
        case Op::Sub: return p - q;
        default: return p * q;
        }
    };
    if (tx == T::Date || ty == T::Date) {
        const double r = compute(a, b);
        if (std::isinf(r) || std::isnan(r))
            raise(err::Overflow);
        // A date plus or minus a number is a date, while the difference of two dates is a Double
        // count of days. A product with a date is a plain Double too.
        if (op == Op::Add || (op == Op::Sub && !(tx == T::Date && ty == T::Date)))
            return Value::date(r);
        return Value::number(r);
    }
    if (isWholeType(tx) && isWholeType(ty)) {
        // 64 bits hold the sum, difference and product of any two 32-bit numbers, so overflow is
        // left to fitWhole to sort out.
        const qint64 p = x.intValue(), q = y.intValue();
        const qint64 r = op == Op::Add ? p + q : op == Op::Sub ? p - q : p * q;
        return fitWhole(r, std::max(wholeRank(tx), wholeRank(ty)));
    }
    const bool anyDouble = tx == T::Double || ty == T::Double;
    const bool anyCurrency = tx == T::Currency || ty == T::Currency;
    const bool anySingle = tx == T::Single || ty == T::Single;
    const double r = compute(a, b);
    if (anyDouble || (anyCurrency && anySingle))
        return checkedDouble(r);
    if (anyCurrency) {
        if (std::isinf(r) || std::isnan(r))
            raise(err::Overflow);
        return Value::currency(r);
    }
    // Single with Byte, Integer, Long or Single
    if (tx == T::Long || ty == T::Long)
        return checkedDouble(r);
    // Checked here because Value::single would store an infinity without raising. Long was sent to
    // Double above, as a float holds every whole number exactly just up to 2^24.
    if (std::fabs(r) > 3.402823466e38)
        raise(err::Overflow);
    return Value::single(r);
}

// Sets b when it returns true and leaves it untouched otherwise. The text "True" or "False" counts
// as a Boolean in logical operators.
bool isBoolLike(const Value &v, bool &b)
{
    if (v.type() == T::Boolean) {
        b = v.boolValue();
        return true;
    }
    if (v.isString()) {
        const QString t = v.stringValue().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) { b = true; return true; }
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) { b = false; return true; }
    }
    return false;
}

// Operand of a logical operator: a Boolean, or a whole number with its rank.
struct Logical {
    bool isBool = false;
    // True is -1 and False is 0, so the bitwise operators give the right Boolean results as well:
    // ~(-1) is 0.
    qint32 bits = 0;
    // Empty keeps these defaults and so acts as an Integer 0.
    int rank = 2;
};

// Null must be ruled out first, because conv::toLong raises for it.
Logical logical(const Value &v)
{
    Logical l;
    bool b;
    if (isBoolLike(v, b)) {
        l.isBool = true;
        l.bits = b ? -1 : 0;
        return l;
    }
    if (v.isEmpty())
        return l;
    l.bits = conv::toLong(v);
    // Byte and Integer share the Integer rank; a Long, a fraction or numeric text gets the Long
    // rank.
    l.rank = isWholeType(v.type()) && v.type() != T::Long ? 2 : 3;
    return l;
}

// Two Booleans give a Boolean. Otherwise a Boolean counts as an Integer: True And 6 is -1 & 6, an
// Integer 6.
Value logicalResult(qint32 bits, const Logical &a, const Logical &b)
{
    if (a.isBool && b.isBool)
        return Value::boolean(bits != 0);
    if (std::max(a.isBool ? 2 : a.rank, b.isBool ? 2 : b.rank) <= 2 && bits >= -32768 && bits <= 32767)
        return Value::integer(bits);
    return Value::longValue(bits);
}

qint32 applyLogical(Op op, qint32 a, qint32 b)
{
    switch (op) {
    case Op::And: return a & b;
    case Op::Or: return a | b;
    case Op::Xor: return a ^ b;
    case Op::Eqv: return ~(a ^ b);
    default: return (~a) | b; // Imp
    }
}

Value logicalOp(Op op, const Value &x, const Value &y)
{
    const bool xn = x.isNull(), yn = y.isNull();
    // With one Null the result is known when the other operand settles it alone, and is Null
    // otherwise.
    if (xn || yn) {
        const Value &other = xn ? y : x;
        if (xn && yn)
            return Value::null();
        Logical o = logical(other);
        switch (op) {
        case Op::And:
            // Zero And anything is zero, so the unknown side does not matter. Passing o twice
            // keeps its type: False gives False and 0 gives a number.
            if (o.bits == 0)
                return logicalResult(0, o, o);
            return Value::null();
        case Op::Or:
            // Just a Boolean True settles Or; 5 Or Null stays Null.
            if (o.isBool && o.bits != 0)
                return Value::boolean(true);
            return Value::null();
        case Op::Imp:
            // An implication holds when its right side is True or, below, when its left side is
            // False, whatever the Null stands for.
            if (xn && o.bits == -1 && o.isBool)
                return Value::boolean(true);
            if (yn && o.bits == 0 && o.isBool)
                return Value::boolean(true);
            return Value::null();
        default:
            return Value::null();
        }
    }
    Logical a = logical(x), b = logical(y);
    return logicalResult(applyLogical(op, a.bits, b.bits), a, b);
}

// v, or the default property of the object it holds (kept in held).
const Value &plain(const Value &v, Value &held)
{
    // The result refers to v or to held, so both must outlive it. Callers declare held next to the
    // reference for that reason.
    if (!v.isObject())
        return v;
    held = conv::deref(v);
    return held;
}

// Comparison as the language does it; returns -1, 0, 1, or 2 for Null.
int compareValues(const Value &x0, const Value &y0, bool xLit, bool yLit)
{
    Value heldX, heldY;
    const Value &x = plain(x0, heldX), &y = plain(y0, heldY);
    // Comes before the type check, so Null compared with an array gives Null and not a type
    // mismatch.
    if (x.isNull() || y.isNull())
        return 2;
    if (x.isArray() || y.isArray() || x.isMissing() || y.isMissing())
        raise(err::TypeMismatch);
    auto num = [](const Value &v) -> double {
        if (v.isEmpty())
            return 0.0;
        return conv::toDouble(v);
    };
    auto cmpd = [](double a, double b) { return a < b ? -1 : a > b ? 1 : 0; };
    auto cmps = [](const QString &a, const QString &b) {
        // Compares by character code, so "a" sorts after "B".
        const int c = QString::compare(a, b, Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    };
    const bool xs = x.isString(), ys = y.isString();
    if (xs && ys)
        return cmps(x.stringValue(), y.stringValue());
    // Empty acts as an empty string beside text and, through num, as 0 beside a number.
    if (x.isEmpty() && ys)
        return cmps(QString(), y.stringValue());
    if (xs && y.isEmpty())
        return cmps(x.stringValue(), QString());
    if (!xs && !ys)
        return cmpd(num(x), num(y));
    // one string, one number
    const Value &s = xs ? x : y;
    const Value &n = xs ? y : x;
    const bool sLit = xs ? xLit : yLit;
    const bool nLit = xs ? yLit : xLit;
    int r;
    // Which side was written as a literal decides how text and number meet. A variable holding "5"
    // equals the literal 5, while the literal "10" against a variable holding 9 is compared as
    // text and comes out smaller.
    if (nLit) {
        // the string is read as the literal's type
        double sv;
        if (n.type() == T::Boolean)
            sv = conv::toBool(s) ? -1.0 : 0.0;
        else if (n.type() == T::Date)
            sv = conv::toDate(s);
        else
            sv = conv::toDouble(s);
        r = cmpd(sv, num(n));
    } else if (sLit) {
        r = cmps(s.stringValue(), conv::toStr(n));
    } else {
        r = 1; // a string is greater than any number
    }
    // r was worked out as string against number, so the sign is turned when the number stood on
    // the left.
    return xs ? r : -r;
}

} // namespace

Value negate(const Value &in)
{
    if (in.isNull())
        return Value::null();
    Value v = conv::toNumeric(in);
    switch (v.type()) {
    // Negated in 64 bits, so -(-32768) gives Long 32768, and the smallest Long becomes a Double.
    // Rank 2 makes a negated Byte an Integer, as a Byte has no negative values.
    case T::Byte: case T::Integer: return fitWhole(-qint64(v.intValue()), 2);
    case T::Long: return fitWhole(-qint64(v.intValue()), 3);
    case T::Single: return Value::single(-v.doubleValue());
    case T::Currency: return Value::currency(-v.doubleValue());
    case T::Date: return Value::date(-v.doubleValue());
    default: return Value::number(-v.doubleValue());
    }
}

Value logicalNot(const Value &in)
{
    Value held;
    const Value &v = plain(in, held);
    if (v.isNull())
        return Value::null();
    Logical l = logical(v);
    // Not 5 gives -6, and Not True gives False because both operands passed on are Boolean.
    return logicalResult(~l.bits, l, l);
}

// Is and the comparisons come first because they take the operands as given: Is needs the objects
// themselves, and compareValues fetches default properties on its own.
Value binary(Op op, const Value &a0, const Value &b0, bool aLit, bool bLit)
{
    switch (op) {
    case Op::Is: {
        if (!a0.isObject() || !b0.isObject())
            raise(err::ObjectRequired);
        // Compares what identity() reports, not the Object pointers. Nothing counts as null, so
        // Nothing Is Nothing is True.
        const void *ia = a0.objectValue() ? a0.objectValue()->identity() : nullptr;
        const void *ib = b0.objectValue() ? b0.objectValue()->identity() : nullptr;
        return Value::boolean(ia == ib);
    }
    case Op::Eq: case Op::Ne: case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge: {
        const int c = compareValues(a0, b0, aLit, bLit);
        if (c == 2)
            return Value::null();
        bool r;
        switch (op) {
        case Op::Eq: r = c == 0; break;
        case Op::Ne: r = c != 0; break;
        case Op::Lt: r = c < 0; break;
        case Op::Gt: r = c > 0; break;
        case Op::Le: r = c <= 0; break;
        default: r = c >= 0; break;
        }
        return Value::boolean(r);
    }
    default:
        break;
    }

    // Default properties are fetched once here, and the rest of the function uses a and b.
    Value heldA, heldB;
    const Value &a = plain(a0, heldA), &b = plain(b0, heldB);
    if (op == Op::Concat) {
        // A single Null joins as empty text; two of them give Null.
        if (a.isNull() && b.isNull())
            return Value::null();
        QString textA, textB;
        // Binding to the existing string avoids a copy; textA exists to keep converted text alive
        // for the reference.
        const QString &sa = a.isString() ? a.stringValue() : (textA = conv::toStrOrEmpty(a));
        const QString &sb = b.isString() ? b.stringValue() : (textB = conv::toStrOrEmpty(b));
        checkLength(sa.size() + sb.size());
        return Value::string(sa + sb);
    }
    // Must come before the Null check below, since logicalOp can give a result other than Null for
    // a Null operand.
    if (op == Op::And || op == Op::Or || op == Op::Xor || op == Op::Eqv || op == Op::Imp)
        return logicalOp(op, a, b);
    if (a.isNull() || b.isNull()) {
        // still a type mismatch for operands that can never be numbers
        if (a.isArray() || b.isArray())
            raise(err::TypeMismatch);
        return Value::null();
    }
    if (op == Op::Add) {
        // Two strings are joined, so "2" + "3" is "23", but "2" + 3 falls through to arithmetic
        // and gives 5 as a Double.
        if (a.isString() && b.isString()) {
            checkLength(a.stringValue().size() + b.stringValue().size());
            return Value::string(a.stringValue() + b.stringValue());
        }
        if (a.isEmpty() && b.isString())
            return b;
        if (a.isString() && b.isEmpty())
            return a;
    }
    const Value x = conv::toNumeric(a), y = conv::toNumeric(b);
    switch (op) {
    case Op::Add: case Op::Sub: case Op::Mul:
        return arith(op, x, y);
    case Op::Div: {
        const double p = conv::toDouble(x), q = conv::toDouble(y);
        // Zero divided by zero raises Overflow; any other number divided by zero raises
        // DivisionByZero.
        if (q == 0.0)
            raise(p == 0.0 ? err::Overflow : err::DivisionByZero);
        return checkedDouble(p / q);
    }
    case Op::IntDiv: case Op::Mod: {
        const qint32 p = conv::toLong(x), q = conv::toLong(y);
        if (q == 0)
            raise(err::DivisionByZero);
        // In 32 bits the smallest Long divided by -1 would overflow; here it gives 2147483648,
        // which fitWhole returns as a Double.
        const qint64 r = op == Op::IntDiv ? qint64(p) / q : qint64(p) % q;
        const bool small = wholeRank(x.type()) <= 2 && wholeRank(y.type()) <= 2 && isWholeType(x.type()) && isWholeType(y.type());
        return fitWhole(r, small ? 2 : 3);
    }
    case Op::Pow: {
        const double p = conv::toDouble(x), q = conv::toDouble(y);
        // Zero to a negative power is infinite, and a negative base with a fractional exponent has
        // no real result. Results that are too large are caught by checkedDouble.
        if ((p == 0.0 && q < 0.0) || (p < 0.0 && q != std::floor(q)))
            raise(err::InvalidCall);
        return checkedDouble(std::pow(p, q));
    }
    default:
        raise(err::SyntaxError);
    }
}

// a is treated as a variable, and bLiteral tells whether b was a literal. Null equals nothing, not
// even Null, since compareValues then returns 2.
bool equals(const Value &a, const Value &b, bool bLiteral)
{
    return compareValues(a, b, false, bLiteral) == 0;
}

// Unlike conv::toBool, which raises for it, this takes Null as false, also when it comes from a
// default property.
bool truth(const Value &in)
{
    Value held;
    const Value &v = plain(in, held);
    if (v.isNull())
        return false;
    return conv::toBool(v);
}

} // namespace ops

} // namespace tw::script
