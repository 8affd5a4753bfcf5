// The in-memory objects scripts can make: Scripting.Dictionary and
// VBScript.RegExp with its match collections. Their memory counts in the
// engine's budget and their long work looks at the engine's clock.
#include "platform/script/interp.h"
#include "platform/script/objects.h"
#include "platform/script/regex.h"
#include "platform/script/runtime.h"

#include <unordered_map>

namespace tw::script {

namespace {

// Member names compare without regard to case, so "exists" and "EXISTS" both reach the "Exists"
// branch.
bool is(const QString &name, const char *member) { return name.compare(QLatin1String(member), Qt::CaseInsensitive) == 0; }

// The count must match exactly: too few and too many arguments raise the same error, which carries
// the member name.
void argCount(const Args &args, size_t n, const QString &name)
{
    if (args.size() != n)
        raise(err::WrongArguments, name);
}

void tick()
{
    // Steps count only inside a running engine call. With no interpreter on this thread, or none
    // of its calls active, this does nothing, so the objects also work outside a call.
    if (Interp *in = Interp::current(); in && in->nesting > 0)
        in->tick();
}

// Memory an object keeps while it lives, charged to the budget it was made
// under.
class Charge {
public:
    explicit Charge(std::shared_ptr<MemoryBudget> budget) : budget_(std::move(budget)) {}
    // Gives back whatever is still charged, so an owner need not remove its bytes one by one
    // before it dies.
    ~Charge() { budget_->release(bytes_); }
    // A copy would release the same bytes a second time from its own destructor.
    Charge(const Charge &) = delete;
    Charge &operator=(const Charge &) = delete;

    void add(qint64 bytes)
    {
        // The budget is asked first: if it refuses by throwing, bytes_ has not grown and the
        // destructor will not release bytes that were never granted.
        budget_->charge(bytes);
        bytes_ += bytes;
    }
    void remove(qint64 bytes)
    {
        // Never releases more than this object still holds: with 100 bytes charged, remove(150)
        // gives back 100 and leaves 0.
        bytes = std::min(bytes, bytes_);
        budget_->release(bytes);
        bytes_ -= bytes;
    }
    qint64 bytes() const { return bytes_; }

private:
    // Shared ownership keeps the budget alive until the destructor has released into it.
    std::shared_ptr<MemoryBudget> budget_;
    qint64 bytes_ = 0;
};

// ---------------------------------------------------------------- Dictionary

class Dictionary final : public Holder {
public:
    // home is copied into Holder, not moved, because charge_ still reads the budget from it
    // afterwards.
    explicit Dictionary(std::shared_ptr<ObjectHome> home)
        : Holder(home), charge_(home->budget)
    {
    }

    ~Dictionary() override
    {
        // The values are moved out first, so the dictionary is already empty while they are being
        // released.
        std::vector<Value> held = takeValues();
        releaseValues(held);
    }

    QString typeName() const override { return QStringLiteral("Dictionary"); }

    // Methods and property reads both arrive here; methods without a result, such as Add and
    // Remove, return an empty Value. Not each read is passive: Item adds a key it does not find.
    Value get(const QString &name, Args &args) override
    {
        if (is(name, "Item")) {
            argCount(args, 1, name);
            return item(args[0]);
        }
        if (is(name, "Exists")) {
            argCount(args, 1, name);
            // Looks only in the index, so unlike Item a test for a missing key does not add it.
            return Value::boolean(index_.count(keyOf(args[0])) > 0);
        }
        if (is(name, "Count")) {
            argCount(args, 0, name);
            // The index holds live keys only. entries_ would count too many, since it keeps the
            // slots of removed entries for a while.
            return Value::longValue(qint32(index_.size()));
        }
        if (is(name, "Keys") || is(name, "Items")) {
            argCount(args, 0, name);
            // Both lists walk entries_ in the same order, so position i in Keys belongs to
            // position i in Items.
            const bool keys = is(name, "Keys");
            std::vector<Value> out;
            out.reserve(index_.size());
            for (const Entry &e : entries_) {
                if (!e.alive)
                    continue;
                out.push_back(keys ? e.key : e.item);
                tick();
            }
            return Value::array(ArrayData::list(std::move(out)));
        }
        if (is(name, "Add")) {
            argCount(args, 2, name);
            Key k = keyOf(args[0]);
            // Add refuses a key that is present, where assigning to Item replaces its value. The
            // check must come before insert, which relies on the key being new.
            if (index_.count(k))
                raise(err::KeyExists);
            insert(std::move(k), args[0], args[1]);
            return Value();
        }
        if (is(name, "Remove")) {
            argCount(args, 1, name);
            auto it = index_.find(keyOf(args[0]));
            if (it == index_.end())
                raise(err::ElementNotFound);
            remove(it);
            return Value();
        }
        if (is(name, "RemoveAll")) {
            argCount(args, 0, name);
            // The dictionary is emptied before the old values are released, so whatever their
            // release sets off finds it in its final state. CompareMode stays as it was.
            std::vector<Value> held = takeValues();
            releaseValues(held);
            return Value();
        }
        if (is(name, "CompareMode")) {
            argCount(args, 0, name);
            return Value::longValue(compareMode_);
        }
        raise(err::NoSuchMember, name);
    }

    void set(const QString &name, Args &args, const Value &value) override
    {
        if (is(name, "Item")) {
            argCount(args, 1, name);
            setItem(args[0], value);
            return;
        }
        if (is(name, "Key")) {
            argCount(args, 1, name);
            rename(args[0], value);
            return;
        }
        if (is(name, "CompareMode")) {
            argCount(args, 0, name);
            const qint32 mode = conv::toLong(value);
            // The mode can change only while the dictionary is empty: the keys in the index were
            // folded, or not, under the old mode, and lookups under another would miss them.
            if (mode < 0 || mode > 2 || !index_.empty())
                raise(err::InvalidCall);
            compareMode_ = mode;
            return;
        }
        raise(err::NoSuchMember, name);
    }

    Value getDefault(Args &args) override
    {
        argCount(args, 1, QStringLiteral("Item"));
        return item(args[0]);
    }

    void setDefault(Args &args, const Value &value) override
    {
        argCount(args, 1, QStringLiteral("Item"));
        setItem(args[0], value);
    }

    // Returns the keys, not the items, in the order of adding. The list is a copy, so later
    // changes to the dictionary do not alter it.
    std::vector<Value> items() override
    {
        std::vector<Value> keys;
        keys.reserve(index_.size());
        for (const Entry &e : entries_)
            if (e.alive)
                keys.push_back(e.key);
        return keys;
    }

    // Moves each live key and its item out, in turn, and leaves an empty dictionary with nothing
    // charged. The destructor and RemoveAll both use it, and the caller then has to release the
    // values.
    std::vector<Value> takeValues() override
    {
        std::vector<Value> out;
        // Reserved for a key and an item per slot before anything is moved, so the loop never has
        // to reallocate.
        out.reserve(entries_.size() * 2);
        for (Entry &e : entries_) {
            if (!e.alive)
                continue;
            out.push_back(std::move(e.key));
            out.push_back(std::move(e.item));
        }
        entries_.clear();
        // clear alone keeps the capacity; this asks for the memory back, as its charge is dropped
        // below.
        entries_.shrink_to_fit();
        index_.clear();
        removed_ = 0;
        charge_.remove(charge_.bytes());
        return out;
    }

private:
    // A key as the dictionary compares it: numbers by value whatever their
    // subtype, texts exactly or without case (CompareMode 1 and 2),
    // objects by identity.
    struct Key {
        // The kind is part of the key, so values with the same number stay apart: True is stored
        // as -1 but is not the key -1, and the text "1" is not the number 1.
        enum Kind : quint8 { Empty, Null, Boolean, Number, Date, Text, Object };
        Kind kind = Empty;
        double number = 0;
        QString text;
        const void *object = nullptr;

        bool operator==(const Key &o) const
        {
            // Fields that a kind does not use keep their defaults, so comparing all of them is
            // right for each kind.
            return kind == o.kind && number == o.number && object == o.object && text == o.text;
        }
    };
    // Hashes the kind plus the one field that kind uses, so keys that compare equal hash equal.
    // Empty and Null have no field: there is one key of each.
    struct KeyHash {
        size_t operator()(const Key &k) const
        {
            size_t h = std::hash<int>()(k.kind);
            switch (k.kind) {
            case Key::Number: case Key::Date: case Key::Boolean:
                h ^= std::hash<double>()(k.number) * 31;
                break;
            case Key::Text:
                h ^= qHash(k.text) * 31;
                break;
            case Key::Object:
                h ^= std::hash<const void *>()(k.object) * 31;
                break;
            default:
                break;
            }
            return h;
        }
    };
    struct Entry {
        Value key;
        Value item;
        // False marks a removed slot. It stays in the vector so that the slot numbers stored in
        // the index remain right.
        bool alive = true;
    };
    // What one entry costs: its slot (with room for the vector to grow),
    // the index node and its key.
    static constexpr qint64 kEntryBytes = qint64(2 * sizeof(Entry) + sizeof(Key) + 64);

    // Builds the form in which a key is looked up; the entry itself keeps the script's own value.
    // An Integer 1 and a Double 1 give the same key. Arrays and missing arguments cannot be keys
    // and raise a type mismatch.
    Key keyOf(const Value &v) const
    {
        Key k;
        switch (v.type()) {
        case Value::Type::Empty: k.kind = Key::Empty; break;
        case Value::Type::Null: k.kind = Key::Null; break;
        case Value::Type::Boolean:
            k.kind = Key::Boolean;
            k.number = v.boolValue() ? -1 : 0;
            break;
        case Value::Type::Date:
            k.kind = Key::Date;
            k.number = v.doubleValue();
            break;
        case Value::Type::String:
            k.kind = Key::Text;
            // Modes 1 and 2 both fold case here, so "Abc" and "ABC" become one key. The entry
            // still shows the spelling it was added with.
            k.text = compareMode_ == 0 ? v.stringValue() : v.stringValue().toCaseFolded();
            break;
        case Value::Type::Object:
            k.kind = Key::Object;
            // An empty object reference gives a null identity, so all such references are the same
            // key.
            k.object = v.objectValue() ? v.objectValue()->identity() : nullptr;
            break;
        case Value::Type::Array: case Value::Type::Missing:
            raise(err::TypeMismatch);
        default:
            k.kind = Key::Number;
            k.number = conv::toDouble(v) + 0.0; // -0 is 0
            break;
        }
        return k;
    }

    Value item(const Value &keyValue)
    {
        // Computed once and then moved into insert, so a miss does not convert the key again.
        Key k = keyOf(keyValue);
        auto it = index_.find(k);
        if (it != index_.end())
            return entries_[it->second].item;
        // reading a key the dictionary lacks adds it, empty
        insert(std::move(k), keyValue, Value());
        return Value();
    }

    void setItem(const Value &keyValue, const Value &value)
    {
        Key k = keyOf(keyValue);
        auto it = index_.find(k);
        if (it != index_.end()) {
            // Only the item changes: the entry keeps its place in the order and its original key.
            // Without case, assigning to "abc" leaves a stored "ABC" as it is.
            entries_[it->second].item = value;
            return;
        }
        insert(std::move(k), keyValue, value);
    }

    // Gives an entry a new key in the same slot, so its place is kept: renaming b to z in a, b, c
    // gives a, z, c. Both checks run before anything is changed.
    void rename(const Value &oldKey, const Value &newKey)
    {
        auto it = index_.find(keyOf(oldKey));
        if (it == index_.end())
            raise(err::ElementNotFound);
        Key fresh = keyOf(newKey);
        if (index_.count(fresh))
            raise(err::KeyExists);
        // Read before the erase, which makes the iterator invalid.
        const size_t slot = it->second;
        index_.erase(it);
        index_.emplace(std::move(fresh), slot);
        entries_[slot].key = newKey;
    }

    // Appends an entry and indexes it. k must be keyOf(keyValue) and not yet in the index;
    // otherwise emplace would keep the old slot and the new entry could not be found. The steps
    // run charge, entry, index, and a failure undoes those already done.
    void insert(Key k, const Value &keyValue, const Value &value)
    {
        // Taken before k is moved away. A text key adds two bytes per UTF-16 unit: "name" costs
        // kEntryBytes + 8.
        const qint64 bytes = kEntryBytes + qint64(k.text.size()) * 2;
        charge_.add(bytes);
        try {
            entries_.push_back({keyValue, value, true});
        } catch (...) {
            charge_.remove(bytes);
            throw;
        }
        try {
            index_.emplace(std::move(k), entries_.size() - 1);
        } catch (...) {
            entries_.pop_back();
            charge_.remove(bytes);
            throw;
        }
    }

    void remove(std::unordered_map<Key, size_t, KeyHash>::iterator it)
    {
        // Worked out first, because erasing the iterator destroys the key whose length is needed.
        const qint64 bytes = kEntryBytes + qint64(it->first.text.size()) * 2;
        Entry &e = entries_[it->second];
        // The values are kept here until the end, so that none is released while the entry, the
        // index and the counters disagree.
        std::vector<Value> held{std::move(e.key), std::move(e.item)};
        e.key = Value();
        e.item = Value();
        e.alive = false;
        index_.erase(it);
        ++removed_;
        charge_.remove(bytes);
        // Compacting waits until more than 64 slots are dead and they outnumber the live ones,
        // which spreads its cost over many removals. Of 100 slots, the 65th removal triggers it
        // (130 > 100) and 35 stay; of 200, it takes 101. The reference e is no longer valid
        // afterwards.
        if (removed_ > 64 && removed_ * 2 > entries_.size())
            compact();
        releaseValues(held);
    }

    // Drops the slots of removed entries, keeping the order.
    void compact()
    {
        std::vector<Entry> kept;
        kept.reserve(index_.size());
        for (Entry &e : entries_)
            if (e.alive)
                kept.push_back(std::move(e));
        entries_.swap(kept);
        removed_ = 0;
        // Entries behind a removed slot have moved down, so the stored slot numbers are stale. The
        // keys are derived again from the entries, under the same CompareMode, which cannot change
        // while entries exist.
        index_.clear();
        for (size_t i = 0; i < entries_.size(); ++i) {
            index_.emplace(keyOf(entries_[i].key), i);
            tick();
        }
    }

    std::vector<Entry> entries_; // in the order of adding; removed ones marked
    // Maps each live key to its slot in entries_; its size is the Count that scripts see.
    std::unordered_map<Key, size_t, KeyHash> index_;
    // Dead slots in entries_, which therefore has index_.size() + removed_ slots.
    size_t removed_ = 0;
    // 0 compares texts exactly, 1 and 2 without case.
    qint32 compareMode_ = 0;
    Charge charge_;
};

// ---------------------------------------------------------------- matches

// A read-only list with Count and Item, as SubMatches and the match
// collection give it. The collection's memory stays charged to the script
// until the last reference goes.
class ReadOnlyList final : public Object {
public:
    // bytes must already be charged to budget by the caller; the list takes over only the duty to
    // release them. Without a budget nothing is released.
    ReadOnlyList(QString typeName, std::vector<Value> items, qint64 bytes = 0,
                 std::shared_ptr<MemoryBudget> budget = {})
        : typeName_(std::move(typeName)), items_(std::move(items)), budget_(std::move(budget)),
          bytes_(bytes)
    {
    }
    ~ReadOnlyList() override
    {
        if (budget_)
            budget_->release(bytes_);
    }

    QString typeName() const override { return typeName_; }
    Value get(const QString &name, Args &args) override
    {
        if (is(name, "Count")) {
            argCount(args, 0, name);
            return Value::longValue(qint32(items_.size()));
        }
        if (is(name, "Item"))
            return getDefault(args);
        raise(err::NoSuchMember, name);
    }
    void set(const QString &name, Args &, const Value &) override { raise(err::NoSuchMember, name); }
    Value getDefault(Args &args) override
    {
        argCount(args, 1, QStringLiteral("Item"));
        const qint32 i = conv::toLong(args[0]);
        // Indexes start at 0: a list of three takes 0 to 2, and anything else raises an error.
        if (i < 0 || size_t(i) >= items_.size())
            raise(err::InvalidCall);
        return items_[size_t(i)];
    }
    std::vector<Value> items() override { return items_; }

private:
    QString typeName_;
    std::vector<Value> items_;
    std::shared_ptr<MemoryBudget> budget_;
    qint64 bytes_;
};

// One match, with its own copies of the matched text and the groups, so it stays valid after the
// searched text and the collection are gone.
class Match final : public Object {
public:
    Match(QString value, qint32 firstIndex, std::vector<Value> subs)
        : value_(std::move(value)), firstIndex_(firstIndex), subs_(std::move(subs))
    {
    }

    QString typeName() const override { return QStringLiteral("IMatch2"); }
    Value get(const QString &name, Args &args) override
    {
        if (is(name, "Value")) {
            argCount(args, 0, name);
            return Value::string(value_);
        }
        if (is(name, "FirstIndex")) {
            argCount(args, 0, name);
            return Value::longValue(firstIndex_);
        }
        if (is(name, "Length")) {
            argCount(args, 0, name);
            return Value::longValue(qint32(value_.size()));
        }
        if (is(name, "SubMatches")) {
            // Each read makes a new list from the stored groups. With arguments, as in
            // SubMatches(0), the list is indexed at once.
            const Value subs = Value::object(std::make_shared<ReadOnlyList>(QStringLiteral("ISubMatches"), subs_));
            return args.empty() ? subs : indexValue(subs, args, name);
        }
        raise(err::NoSuchMember, name);
    }
    void set(const QString &name, Args &, const Value &) override { raise(err::NoSuchMember, name); }
    Value getDefault(Args &args) override
    {
        argCount(args, 0, QStringLiteral("Value"));
        return Value::string(value_);
    }

private:
    QString value_;
    qint32 firstIndex_;
    // Group 1 is at index 0; a group that took no part is an empty Value.
    std::vector<Value> subs_;
};

// ---------------------------------------------------------------- RegExp

class RegExp final : public Object {
public:
    explicit RegExp(std::shared_ptr<ObjectHome> home) : home_(std::move(home)) {}

    QString typeName() const override { return QStringLiteral("IRegExp2"); }

    Value get(const QString &name, Args &args) override
    {
        if (is(name, "Pattern")) {
            argCount(args, 0, name);
            return Value::string(pattern_);
        }
        if (is(name, "Global") || is(name, "IgnoreCase") || is(name, "Multiline")) {
            argCount(args, 0, name);
            // The names were checked just above, so flag cannot return null here.
            return Value::boolean(*flag(name));
        }
        if (is(name, "Test")) {
            argCount(args, 1, name);
            const QString text = conv::toStr(args[0]);
            // search needs somewhere to put its offsets, but only its result counts: Test looks
            // from the start each time and ignores Global.
            std::vector<qsizetype> caps;
            return Value::boolean(regex::search(program(), text, 0, caps));
        }
        if (is(name, "Replace")) {
            argCount(args, 2, name);
            return Value::string(replace(conv::toStr(args[0]), conv::toStr(args[1])));
        }
        if (is(name, "Execute")) {
            argCount(args, 1, name);
            return execute(conv::toStr(args[0]));
        }
        raise(err::NoSuchMember, name);
    }

    void set(const QString &name, Args &args, const Value &value) override
    {
        argCount(args, 0, name);
        if (is(name, "Pattern")) {
            pattern_ = conv::toStr(value);
        } else if (bool *f = flag(name)) {
            *f = conv::toBool(value);
        } else {
            raise(err::NoSuchMember, name);
        }
        // The next use compiles again with the new settings. A bad pattern therefore raises its
        // error at Test, Replace or Execute, not when it is assigned.
        compiled_.reset();
    }

private:
    // Points at the member behind a flag name so that get and set share one lookup; null means the
    // name is no flag.
    bool *flag(const QString &name)
    {
        if (is(name, "Global"))
            return &global_;
        if (is(name, "IgnoreCase"))
            return &ignoreCase_;
        if (is(name, "Multiline"))
            return &multiline_;
        return nullptr;
    }

    // Compiles on first use and keeps the result. The reference holds until a property is set,
    // which drops the program.
    const regex::Program &program()
    {
        if (!compiled_)
            compiled_ = regex::compile(pattern_, {ignoreCase_, multiline_});
        return *compiled_;
    }

    // Every match (only the first unless Global), each handed to visit with
    // its captures. After an empty match the search goes on one further.
    template <typename F>
    void eachMatch(const QString &text, F &&visit)
    {
        const regex::Program &p = program();
        std::vector<qsizetype> caps;
        qsizetype from = 0;
        // from may equal the length, so that an empty match at the very end is found.
        while (from <= text.size() && regex::search(p, text, from, caps)) {
            visit(caps);
            if (!global_)
                break;
            // Going on from the end of an empty match would find it again forever. Pattern a* on
            // "baa" matches empty at 0, then 1 to 3, then empty at 3; from becomes 4 and the loop
            // ends.
            from = caps[1] == caps[0] ? caps[1] + 1 : caps[1];
            tick();
        }
    }

    // Copies the text between matches and expands the replacement for each match. With a* replaced
    // by "-" in "baa" and Global set, the result is "-b--": the character stepped over after an
    // empty match is not lost, because last stays at the match's end.
    QString replace(const QString &text, const QString &with)
    {
        const int groups = regex::groupCount(program());
        QString out;
        qsizetype last = 0;
        eachMatch(text, [&](const std::vector<qsizetype> &caps) {
            out += QStringView(text).mid(last, caps[0] - last);
            expand(out, with, text, caps, groups);
            if (out.size() > kMaxStringLength)
                raise(err::OutOfStringSpace);
            last = caps[1];
        });
        // The rest after the last match; with no match at all this is the whole text.
        out += QStringView(text).mid(last);
        if (out.size() > kMaxStringLength)
            raise(err::OutOfStringSpace);
        return out;
    }

    // The replacement text: $& the match, $` before it, $' after it, $n and
    // $nn a group, $$ a dollar sign; any other $ stands for itself.
    static void expand(QString &out, const QString &with, const QString &text, const std::vector<qsizetype> &caps,
                       int groups)
    {
        auto group = [&](int g) {
            const qsizetype s = caps[size_t(2 * g)], e = caps[size_t(2 * g + 1)];
            // A group that took no part has offsets of -1 and adds nothing.
            if (s >= 0 && e >= s)
                out += QStringView(text).mid(s, e - s);
        };
        auto digit = [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9' ? int(c.unicode() - '0') : -1; };
        const qsizetype n = with.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = with[i];
            // A $ at the very end has nothing to combine with and is copied as it is.
            if (c != QLatin1Char('$') || i + 1 >= n) {
                out += c;
                continue;
            }
            const QChar k = with[i + 1];
            if (k == QLatin1Char('$')) {
                out += c;
                ++i;
            } else if (k == QLatin1Char('&')) {
                group(0);
                ++i;
            } else if (k == QLatin1Char('`')) {
                out += QStringView(text).left(caps[0]);
                ++i;
            } else if (k == QLatin1Char('\'')) {
                out += QStringView(text).mid(caps[1]);
                ++i;
            } else if (const int d1 = digit(k); d1 >= 0) {
                const int d2 = i + 2 < n ? digit(with[i + 2]) : -1;
                // Two digits win if such a group exists. With 12 groups $12 is group 12; with 3 it
                // is group 1 followed by "2". $01 is group 1.
                if (d2 >= 0 && d1 * 10 + d2 >= 1 && d1 * 10 + d2 <= groups) {
                    group(d1 * 10 + d2);
                    i += 2;
                } else if (d1 >= 1 && d1 <= groups) {
                    group(d1);
                    ++i;
                } else {
                    // Only the $ is written; the digit follows in the next round, so $0 comes out
                    // unchanged.
                    out += c;
                }
            } else {
                out += c;
            }
            // Checked at each step, since a single $` or $' can add almost the whole text and a
            // replacement may hold many of them.
            if (out.size() > kMaxStringLength)
                raise(err::OutOfStringSpace);
        }
    }

    Value execute(const QString &text)
    {
        const int groups = regex::groupCount(program());
        std::shared_ptr<MemoryBudget> budget = home_->budget;
        std::vector<Value> matches;
        qint64 bytes = 0;
        // Releases the bytes charged so far if an error leaves the function before the collection
        // has taken them over. It refers to the locals, so it sees the final sum.
        struct Undo {
            std::shared_ptr<MemoryBudget> &budget;
            qint64 &bytes;
            bool done = false;
            ~Undo()
            {
                if (!done)
                    budget->release(bytes);
            }
        } undo{budget, bytes};
        eachMatch(text, [&](const std::vector<qsizetype> &caps) {
            // An estimate for one match: its objects doubled, a slot per group, two bytes per
            // matched unit and 64 extra. Two groups and 10 matched units add 2 * sizeof(Value) +
            // 20 + 64 to the doubled part.
            const qint64 cost = qint64(sizeof(Match) + sizeof(Value)) * 2 + qint64(groups) * qint64(sizeof(Value))
                + 2 * (caps[1] - caps[0]) + 64;
            // Charged before the match is built, and added to bytes only once granted, so Undo
            // never releases a refused charge.
            budget->charge(cost);
            bytes += cost;
            std::vector<Value> subs;
            subs.reserve(size_t(groups));
            for (int g = 1; g <= groups; ++g) {
                const qsizetype s = caps[size_t(2 * g)], e = caps[size_t(2 * g + 1)];
                // A group that took no part gives an empty Value, one that matched nothing gives
                // an empty string. (a)|(b) on "b" yields an empty Value and "b".
                subs.push_back(s >= 0 && e >= s ? Value::string(text.mid(s, e - s)) : Value());
            }
            matches.push_back(Value::object(std::make_shared<Match>(text.mid(caps[0], caps[1] - caps[0]),
                                                                    qint32(caps[0]), std::move(subs))));
        });
        auto collection = std::make_shared<ReadOnlyList>(QStringLiteral("IMatchCollection2"), std::move(matches), bytes, budget);
        // From here the collection's destructor releases the bytes; without this they would be
        // released twice.
        undo.done = true;
        return Value::object(collection);
    }

    std::shared_ptr<ObjectHome> home_;
    QString pattern_;
    bool global_ = false;
    bool ignoreCase_ = false;
    bool multiline_ = false;
    // Null until first used and after any property is set.
    std::shared_ptr<const regex::Program> compiled_;
};

} // namespace

Value newRegExp(const std::shared_ptr<ObjectHome> &home)
{
    return Value::object(std::make_shared<RegExp>(home));
}

// The ProgID is matched without case. An unknown one returns an empty Value instead of raising,
// which leaves the decision to the caller.
Value createRuntimeObject(const QString &progId, const std::shared_ptr<ObjectHome> &home)
{
    if (is(progId, "Scripting.Dictionary"))
        return Value::object(std::make_shared<Dictionary>(home));
    if (is(progId, "VBScript.RegExp"))
        return newRegExp(home);
    return Value();
}

} // namespace tw::script
