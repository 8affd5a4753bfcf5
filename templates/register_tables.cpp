/*
 * Brings a template's two register tables in line with its fields by working out a plan first and
 * carrying it out afterwards. planRegisterSync() checks the names, reads the stored fields and the
 * tables' columns, and hands them to planRegisterTable(), which compares lists without touching
 * the database; applyRegisterPlan() then creates, rebuilds or extends each table. Planning has to
 * run while the field table still holds the old names, since a renamed field finds its column
 * through them. If the new names were stored first, the old column would be dropped and its values
 * lost. The management columns live in the bill register alone and are added and dropped
 * separately.
 */
#include "templates/register_tables.h"
#include "templates/field_schema.h"
#include "templates/template_record.h"

#include <QHash>
#include <QSet>

namespace tw::templates {

using db::ColumnType;

namespace {

const QString kId = QStringLiteral("ID");

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool containsName(const QStringList &list, const QString &name) { return list.contains(name, Qt::CaseInsensitive); }

// The size is set for every type, but sameType() compares it for text alone.
db::ColumnDef columnDef(const QString &name, ColumnType type)
{
    db::ColumnDef d;
    d.name = name;
    d.type = type;
    d.size = 255;
    return d;
}

db::ColumnDef idDef()
{
    db::ColumnDef d;
    d.name = kId;
    d.autoIncrementKey = true;
    return d;
}

// A key column does not match any field type, so a field that claims one forces a rebuild. Text
// must also be 255 wide: a TEXT(50) column is rebuilt, while a Double matches whatever its size.
bool sameType(const db::ColumnInfo &actual, ColumnType wanted)
{
    if (actual.autoIncrementKey || actual.primaryKey || actual.type != wanted)
        return false;
    return wanted != ColumnType::Text || actual.size == 255;
}

} // namespace

const QStringList &managementColumns()
{
    // 票据号码 has to stay first: addManagementColumns() gives index 0 the width 255 and the others 1.
    static const QStringList names{QStringLiteral("票据号码"), QStringLiteral("出票"), QStringLiteral("报销"),
                                   QStringLiteral("核销"), QStringLiteral("作废")};
    return names;
}

// Decides both whether a field has a column and of which type; isRegisterField() and the planning
// rely on this one answer, so a change here retypes, adds or drops columns at the next sync.
std::optional<ColumnType> registerColumnType(const FieldRecord &f)
{
    const std::optional<FieldType> type = f.type();
    if (!type)
        return std::nullopt;
    const auto value = [&f](const char *caption) { return paramInt(f, QString::fromUtf8(caption)); };
    switch (*type) {
    case FieldType::Line:
    case FieldType::Rectangle:
    case FieldType::Button: return std::nullopt;
    case FieldType::Label:
        if (value("参与票据查询") == 0)
            return std::nullopt;
        return value("分类") != 0 ? ColumnType::Double : ColumnType::Text;
    case FieldType::TextBox: return value("分类") != 0 ? ColumnType::Double : ColumnType::Text;
    // Format 3 still gives a DateTime column, format 4 gives text.
    case FieldType::Date: return value("日期格式") <= 3 ? ColumnType::DateTime : ColumnType::Text;
    case FieldType::ComboBox:
    case FieldType::CheckBox:
    case FieldType::Code: return ColumnType::Text;
    case FieldType::Money: return ColumnType::Double;
    case FieldType::Space: return value("类型") == 0 ? ColumnType::Double : ColumnType::Text;
    case FieldType::Image:
        if (value("参与票据查询") == 0)
            return std::nullopt;
        return value("连接模式") == 1 ? ColumnType::Binary : ColumnType::Text;
    }
    // Reached when the type holds a value outside the cases above; such a field gets no column.
    return std::nullopt;
}

QString managementColumnClash(db::Connection &c, const QString &templateName)
{
    // The outer loop follows the table, so with several clashes the first in table order is
    // returned.
    for (const db::ColumnInfo &col : c.columns(billRegisterTable(templateName)))
        for (const QString &m : managementColumns())
            if (sameName(col.name, m))
                return col.name;
    return QString();
}

void addManagementColumns(db::Connection &c, const QString &templateName)
{
    const QString reg = db::quoteIdent(billRegisterTable(templateName));
    const QStringList &cols = managementColumns();
    for (int i = 0; i < cols.size(); ++i)
        c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                   .arg(reg, db::quoteTrusted(cols[i]), db::declaredType(ColumnType::Text, i == 0 ? 255 : 1)));
}

void dropManagementColumns(db::Connection &c, const QString &templateName)
{
    const QString reg = billRegisterTable(templateName);
    const QString batch = batchTable(templateName);
    const bool haveBatch = c.hasTable(batch);
    // Fields get their columns in both tables, so a name the batch table has as well is taken for
    // a field's column and kept. With 出票 in both tables and 作废 in the register alone, just 作废
    // goes. Without a batch table, all management columns found are dropped.
    if (c.hasTable(reg))
        for (const QString &col : managementColumns())
            if (c.hasColumn(reg, col) && !(haveBatch && c.hasColumn(batch, col)))
                c.dropColumn(reg, col);
}

QString fieldNameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("控件名称不能为空！");
    // Compared without case, so "id" is refused too; it would collide with the key column.
    if (sameName(name, kId))
        return QStringLiteral("控件名称不能为“%1”！").arg(name);
    const QString problem = db::nameProblem(name);
    if (!problem.isEmpty())
        return QStringLiteral("控件") + problem;
    return {};
}

QString fieldsProblem(const std::vector<FieldRecord> &fields)
{
    QSet<QString> names;
    QHash<QString, QString> registerNames; // folded name -> name
    for (const FieldRecord &f : fields) {
        const QString problem = fieldNameProblem(f.name);
        if (!problem.isEmpty())
            return problem;
        // This test is case-sensitive and covers all fields. It comes before the folded test, so
        // the message there is about names that really differ in case.
        if (names.contains(f.name))
            return QStringLiteral("控件名称“%1”重复！").arg(f.name);
        names.insert(f.name);
        // Fields without a column may differ in case alone: a line "Abc" and a text box "abc"
        // pass, two text boxes so named do not.
        if (isRegisterField(f)) {
            const QString folded = f.name.toCaseFolded();
            if (registerNames.contains(folded))
                return QStringLiteral("控件名称“%1”与“%2”只有大小写不同，不能同时作为票据查询的列！")
                    .arg(registerNames.value(folded), f.name);
            registerNames.insert(folded, f.name);
        }
    }
    return {};
}

// ---- the diff ------------------------------------------------------------

RegisterTablePlan planRegisterTable(const QString &table, const std::optional<std::vector<db::ColumnInfo>> &actual,
                                    const std::vector<WantedColumn> &wanted, const QStringList &ownedNames,
                                    const QStringList &keepUnwanted)
{
    RegisterTablePlan plan;
    plan.table = table;
    if (!actual) {
        plan.create = true;
        // ID goes first, then the fields in their given order. No old values exist, so sourceOf
        // stays empty.
        plan.columns.push_back(idDef());
        for (const WantedColumn &w : wanted)
            plan.columns.push_back(columnDef(w.name, w.type));
        return plan;
    }

    // The columns besides ID, and which wanted column each one serves.
    std::optional<db::ColumnInfo> id;
    std::vector<db::ColumnInfo> cols;
    for (const db::ColumnInfo &c : *actual) {
        if (!id && sameName(c.name, kId))
            id = c;
        else
            cols.push_back(c);
    }
    // Two views of one matching: servedBy maps a column to its wanted entry, source maps a wanted
    // entry to its column, and -1 means none. claim() sets both together, so a column serves at
    // most one field.
    std::vector<int> servedBy(cols.size(), -1);
    std::vector<int> source(wanted.size(), -1);
    auto claim = [&](int w, const QString &name, bool onlyUnowned) {
        for (size_t a = 0; a < cols.size(); ++a) {
            if (servedBy[a] >= 0 || !sameName(cols[a].name, name))
                continue;
            // Stops the search instead of moving on: the name belongs to a stored field, so the
            // new field goes without and gets a fresh column.
            if (onlyUnowned && containsName(ownedNames, cols[a].name))
                return;
            servedBy[a] = w;
            source[size_t(w)] = int(a);
            return;
        }
    };
    // A field keeps the column of its stored name (renamed when its name
    // changed); a new field may take over a column that no stored field owns.
    for (size_t w = 0; w < wanted.size(); ++w)
        if (!wanted[w].savedName.isEmpty())
            claim(int(w), wanted[w].savedName, false);
    for (size_t w = 0; w < wanted.size(); ++w)
        if (source[w] < 0)
            claim(int(w), wanted[w].name, true);

    auto wantedByName = [&](const QString &name) {
        for (const WantedColumn &w : wanted)
            if (sameName(w.name, name))
                return true;
        return false;
    };

    // defs and sources run in parallel, entry for entry, so each push to one needs a push to the
    // other. They are built even when no rebuild follows, and are then discarded.
    std::vector<db::ColumnDef> defs;
    QStringList sources;
    if (id) {
        // The key keeps its existing definition and is its own source, so row IDs survive a
        // rebuild.
        defs.push_back(*id);
        sources << id->name;
    }
    for (size_t a = 0; a < cols.size(); ++a) {
        const db::ColumnInfo &c = cols[a];
        const int w = servedBy[a];
        if (w < 0) {
            // Nobody's column: it goes, unless it is kept and no field
            // needs its name.
            if (containsName(keepUnwanted, c.name) && !wantedByName(c.name)) {
                defs.push_back(c);
                sources << c.name;
            } else {
                plan.dropped << c.name;
                plan.rebuild = true;
            }
            continue;
        }
        const WantedColumn &want = wanted[size_t(w)];
        // An exact comparison, although claim() ignores case: changing "Abc" to "abc" counts as a
        // rename and rebuilds the table.
        if (c.name != want.name) {
            plan.renamed << c.name + QStringLiteral("→") + want.name;
            plan.rebuild = true;
        }
        if (!sameType(c, want.type))
            plan.rebuild = true;
        defs.push_back(columnDef(want.name, want.type));
        // Picture bytes and texts do not convert into each other.
        const bool binarySwitch = (c.type == ColumnType::Binary) != (want.type == ColumnType::Binary);
        // An empty source starts the column empty. Other type changes, such as Text to Double,
        // keep the old column as source.
        sources << (binarySwitch ? QString() : c.name);
    }
    std::vector<db::ColumnDef> fresh;
    for (size_t w = 0; w < wanted.size(); ++w)
        if (source[w] < 0)
            fresh.push_back(columnDef(wanted[w].name, wanted[w].type));

    // Once a rebuild is needed, new columns join it with an empty source instead of being added in
    // place. Renaming A to B while adding C gives ID from ID, B from A, and C empty. If nothing
    // but new columns is needed, the table's existing columns are left alone.
    if (plan.rebuild) {
        for (const db::ColumnDef &d : fresh) {
            defs.push_back(d);
            sources << QString();
        }
        plan.columns = std::move(defs);
        plan.sourceOf = sources;
    } else {
        plan.added = std::move(fresh);
    }
    return plan;
}

RegisterPlan planRegisterSync(db::Connection &c, const QString &templateName, const std::vector<FieldRecord> &fields)
{
    // Checked first because both table names are formed from the template name.
    const QString templateProblem = storedTemplateNameProblem(templateName);
    if (!templateProblem.isEmpty())
        throw db::NameError(templateProblem);
    const QString problem = fieldsProblem(fields);
    if (!problem.isEmpty())
        throw db::NameError(problem);

    // The stored names of the template's stored fields, by key.
    QHash<qint64, QString> stored;
    // Holds the names of all stored fields, including those missing from the new list. If a stored
    // field 金额 is deleted and a new one of that name is drawn, the new field cannot claim the old
    // column; it is dropped and a fresh one added, so the old field's values do not turn up under
    // the new field.
    QStringList owned;
    {
        db::ResultSet rs = c.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4=?")
                                       .arg(db::quoteTrusted(fieldColumn(FieldColumn::Id)), db::quoteTrusted(fieldColumn(FieldColumn::Name)),
                                            db::quoteTrusted(kFieldTable), db::quoteTrusted(fieldColumn(FieldColumn::Template))),
                                   {templateName});
        for (const QVariantList &r : rs.rows) {
            stored.insert(db::toInt(r[0]), db::toText(r[1]));
            owned << db::toText(r[1]);
        }
    }
    std::vector<WantedColumn> wanted;
    for (const FieldRecord &f : fields) {
        // An id of 0 or less marks a field not stored yet. An id that is not found also gives an
        // empty name, so both are matched as new fields.
        if (auto type = registerColumnType(f))
            wanted.push_back({f.name, *type, f.id > 0 ? stored.value(f.id) : QString()});
    }

    // Keeps a missing table apart from one with columns: nullopt leads to a create, a list leads
    // to the comparison.
    auto columnsOf = [&](const QString &table) -> std::optional<std::vector<db::ColumnInfo>> {
        if (!c.hasTable(table))
            return std::nullopt;
        return c.columns(table);
    };
    const QString registerName = billRegisterTable(templateName);
    const QString batchName = batchTable(templateName);
    const auto registerCols = columnsOf(registerName);
    const auto batchCols = columnsOf(batchName);

    // Management columns are those of the bill register that the batch table
    // does not have.
    QStringList management;
    if (registerCols) {
        for (const db::ColumnInfo &col : *registerCols) {
            if (!containsName(managementColumns(), col.name))
                continue;
            bool inBatch = false;
            if (batchCols)
                for (const db::ColumnInfo &b : *batchCols)
                    inBatch = inBatch || sameName(b.name, col.name);
            // A column in both tables is treated as a field's own, so a field such as 出票 that
            // already has its columns is not refused below.
            if (!inBatch)
                management << col.name;
        }
    }
    // Without this check the field could take over a management column and its contents.
    for (const WantedColumn &w : wanted)
        if (containsName(management, w.name))
            throw db::NameError(
                QStringLiteral("控件名称“%1”是票据管理使用的列名，请换一个名称！").arg(w.name));

    RegisterPlan plan;
    plan.billRegister = planRegisterTable(registerName, registerCols, wanted, owned, management);
    // Nothing is kept for the batch table, so each column there besides ID that no field claims is
    // dropped.
    plan.batch = planRegisterTable(batchName, batchCols, wanted, owned, {});
    return plan;
}

void applyRegisterPlan(db::Connection &c, const RegisterPlan &plan)
{
    // A plan without changes opens no transaction.
    if (plan.empty())
        return;
    db::Transaction tx(c);
    // The branches exclude each other: planRegisterTable() fills added just when it asks for
    // neither a create nor a rebuild.
    for (const RegisterTablePlan *p : {&plan.billRegister, &plan.batch}) {
        if (p->create)
            c.createTable(p->table, p->columns);
        else if (p->rebuild)
            c.rebuildTable(p->table, p->columns, p->sourceOf);
        else
            for (const db::ColumnDef &d : p->added)
                c.addColumn(p->table, d);
    }
    tx.commit();
}

bool syncRegisterTables(db::Connection &c, const QString &templateName, const std::vector<FieldRecord> &fields)
{
    // Planning happens inside the transaction as well, so the columns read and the changes made
    // belong together. applyRegisterPlan() opens its own transaction within this one, so
    // db::Transaction has to allow nesting on a connection. A NameError from planning leaves
    // before any table is changed.
    db::Transaction tx(c);
    const RegisterPlan plan = planRegisterSync(c, templateName, fields);
    applyRegisterPlan(c, plan);
    tx.commit();
    return !plan.empty();
}

} // namespace tw::templates
