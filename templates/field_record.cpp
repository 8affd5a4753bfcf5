/*
 * Converts between the rows of the field table and FieldRecord values, supplies the starting
 * values of new fields, and loads or saves a template's whole field list. Everything goes by
 * column position: the FieldColumn enum, fieldColumns(), values() and fromRow() must keep one
 * common order, because the SQL is built from the name list and the values are bound by index.
 * Saving runs in one transaction: it syncs the register tables, reloads the stored rows, compares
 * them with the given list, then updates, inserts and deletes.
 */
#include "templates/field_record.h"
#include "platform/db.h"
#include "platform/num_text.h"
#include "templates/field_schema.h"
#include "templates/register_tables.h"
#include "templates/template_record.h"

#include <climits>
#include <QHash>
#include <QSet>
#include <cmath>

namespace tw::templates {

namespace {

// A null string goes to the database as Null, an empty one as empty text; type parameters that
// newField() leaves unset depend on the difference.
QVariant textParam(const QString &s) { return s.isNull() ? QVariant() : QVariant(s); }
int flag(bool b) { return b ? 1 : 0; }

QString columnList(bool withId)
{
    QStringList out;
    // Without the key the list starts at index 1 and lines up with values(); with it, it has the
    // order fromRow() reads.
    for (int i = withId ? 0 : 1; i < kFieldColumnCount; ++i)
        out << db::quoteTrusted(fieldColumns().at(i));
    return out.join(QStringLiteral(", "));
}

// The 55 columns after the key, in stored order.
QVariantList values(const FieldRecord &f)
{
    // The order must match fieldColumns() from index 1 on. Swapping two entries of like type, say
    // printTop and printLeft, would raise no error and store each value in the other's column.
    QVariantList v{f.templateName, f.name,        f.typeCaption,       f.left,         f.top,
                   f.width,        f.height,      f.font,              f.foreColor,    f.borderColor,
                   f.backColor,    f.focusColor,  flag(f.showBorder),  f.backStyle,    f.preset,
                   flag(f.locked), flag(f.readOnly), flag(f.visible),  flag(f.enabled), flag(f.required)};
    for (const QString &p : f.mt)
        v << textParam(p);
    v << bytesParam(f.image) << f.print << f.printTextControl << f.printFont << f.printFontColor
      << f.printCharSpacing << f.printTextDirection << f.printWidth << f.printHeight << f.printTop << f.printLeft
      << f.linkTable << f.linkColumn << flag(f.defaultGroup) << f.group << f.tab << f.zOrder
      << flag(f.enterMovesOn) << flag(f.resetOnNew) << f.script << flag(f.shown) << f.columnWidth
      << f.registerOrder;
    return v;
}

// Expects all 56 values, key first, as columnList(true) selects them. Numbers for int members go
// through the limiting helper i; the key and the colours are qint64 and are read without that
// limit.
FieldRecord fromRow(const QVariantList &r)
{
    auto v = [&](FieldColumn c) -> const QVariant & { return r.at(int(c)); };
    // Whole-number columns are ints: a stored value past that range is held to it.
    auto i = [&](FieldColumn c) { return db::toInt(v(c), INT_MIN, INT_MAX); };
    auto t = [&](FieldColumn c) { return db::toText(v(c)); };
    auto b = [&](FieldColumn c) { return db::toBool(v(c)); };
    auto d = [&](FieldColumn c) { return db::toDouble(v(c)); };
    using C = FieldColumn;
    FieldRecord f;
    f.id = db::toInt(v(C::Id));
    f.templateName = t(C::Template);
    f.name = t(C::Name);
    f.typeCaption = t(C::Type);
    f.left = i(C::Left);
    f.top = i(C::Top);
    f.width = i(C::Width);
    f.height = i(C::Height);
    f.font = t(C::Font);
    f.foreColor = db::toInt(v(C::ForeColor));
    f.borderColor = db::toInt(v(C::BorderColor));
    f.backColor = db::toInt(v(C::BackColor));
    f.focusColor = db::toInt(v(C::FocusColor));
    f.showBorder = b(C::ShowBorder);
    f.backStyle = i(C::BackStyle);
    f.preset = t(C::Preset);
    f.locked = b(C::Locked);
    f.readOnly = b(C::ReadOnly);
    f.visible = b(C::Visible);
    f.enabled = b(C::Enabled);
    f.required = b(C::Required);
    // Relies on MT1 to MT12 being consecutive in the enum: MT1 is 21, so n = 11 reads column 32,
    // MT12.
    for (int n = 0; n < 12; ++n)
        f.mt[size_t(n)] = t(FieldColumn(int(C::MT1) + n));
    f.image = v(C::Image).isNull() ? QByteArray() : v(C::Image).toByteArray();
    f.print = t(C::Print);
    f.printTextControl = i(C::PrintTextControl);
    f.printFont = t(C::PrintFont);
    f.printFontColor = db::toInt(v(C::PrintFontColor));
    f.printCharSpacing = t(C::PrintCharSpacing);
    f.printTextDirection = i(C::PrintTextDirection);
    f.printWidth = d(C::PrintWidth);
    f.printHeight = d(C::PrintHeight);
    f.printTop = d(C::PrintTop);
    f.printLeft = d(C::PrintLeft);
    f.linkTable = t(C::LinkTable);
    f.linkColumn = t(C::LinkColumn);
    f.defaultGroup = b(C::DefaultGroup);
    f.group = t(C::Group);
    f.tab = i(C::Tab);
    f.zOrder = i(C::ZOrder);
    f.enterMovesOn = b(C::EnterMovesOn);
    f.resetOnNew = b(C::ResetOnNew);
    f.script = t(C::Script);
    f.shown = b(C::Shown);
    f.columnWidth = d(C::ColumnWidth);
    f.registerOrder = i(C::RegisterOrder);
    return f;
}

int nextNumber(db::Connection &c, const QString &templateName, FieldColumn column)
{
    const QVariant max = c.scalar(QStringLiteral("SELECT max(%1) FROM %2 WHERE %3=?")
                                      .arg(db::quoteTrusted(fieldColumn(column)), db::quoteTrusted(kFieldTable),
                                           db::quoteTrusted(fieldColumn(FieldColumn::Template))),
                                  {templateName});
    // max() over no rows, or over Nulls alone, is Null, hence the separate 0. The limit INT_MAX -
    // 1 leaves room for the + 1: a stored 2147483647 is held to 2147483646 and gives 2147483647
    // instead of overflowing.
    return max.isNull() ? 0 : db::toInt(max, INT_MIN, INT_MAX - 1) + 1;
}

} // namespace

// The index of a name is the value of its FieldColumn: 21 names up to M必填, MT1 to MT12 at 21 to
// 32, then 23 more from MImage at 33 to 排序 at 55. A column added or moved here needs the same
// change in the enum, values() and fromRow(), and an added one in kFieldColumnCount too.
const QStringList &fieldColumns()
{
    static const QStringList names = [] {
        QStringList n{
            QStringLiteral("模板明细ID"), QStringLiteral("票据模板名称"), QStringLiteral("控件名称"),
            QStringLiteral("M控件类型"),  QStringLiteral("M左边距"),      QStringLiteral("M顶边距"),
            QStringLiteral("M宽度"),      QStringLiteral("M高度"),        QStringLiteral("M字体"),
            QStringLiteral("M字体颜色"),  QStringLiteral("M边框颜色"),    QStringLiteral("M背景颜色"),
            QStringLiteral("M焦点颜色"),  QStringLiteral("M显示边框"),    QStringLiteral("M背景样式"),
            QStringLiteral("M预置数据"),  QStringLiteral("M加锁"),        QStringLiteral("M只读"),
            QStringLiteral("M可见"),      QStringLiteral("M启用"),        QStringLiteral("M必填"),
        };
        for (int i = 1; i <= 12; ++i)
            n << QStringLiteral("MT%1").arg(i);
        n << QStringLiteral("MImage") << QStringLiteral("p是否打印") << QStringLiteral("p文本控制")
          << QStringLiteral("p字体") << QStringLiteral("P字体颜色") << QStringLiteral("p字符间隔")
          << QStringLiteral("p文字方向") << QStringLiteral("p宽度") << QStringLiteral("p高度")
          << QStringLiteral("p顶边距") << QStringLiteral("p左边距") << QStringLiteral("关联表名")
          << QStringLiteral("关联列名") << QStringLiteral("默认分组") << QStringLiteral("分组")
          << QStringLiteral("TAB") << QStringLiteral("ZOrder") << QStringLiteral("回车转下一控件")
          << QStringLiteral("新开票重置") << QStringLiteral("运行代码") << QStringLiteral("显示")
          << QStringLiteral("列宽") << QStringLiteral("排序");
        return n;
    }();
    return names;
}

QString fieldColumn(FieldColumn c) { return fieldColumns().at(int(c)); }

FieldRecord fieldFromRow(const QVariantList &row) { return fromRow(row); }

QVariantList fieldToRow(const FieldRecord &field) { return QVariantList{field.id} + values(field); }

int FieldRecord::paramInt(int n) const
{
    const std::optional<double> v = num::toNumber(param(n));
    return v ? int(num::roundHalfEven(*v)) : 0;
}

QString datePartWidths(int fieldWidth)
{
    const int w = fieldWidth - 60;
    // floor rounds down for negative values too, so the first part is not smaller than the others
    // even below 60 pixels: a width of 50 gives w = -10, q = -4 and r = -2.
    const int q = int(std::floor(w / 3.0));
    const int r = w - 2 * q;
    // arg() replaces every occurrence of the lowest-numbered marker, so the second call fills both
    // %2.
    return QStringLiteral("%1,%2,%2").arg(r).arg(q);
}

FieldRecord newField(FieldType type, const QString &templateName, const QString &name, int nextTab,
                     int nextRegisterOrder)
{
    FieldRecord f;
    f.templateName = templateName;
    f.name = name;
    // Must be set before the switch: the date case calls setParam() by caption, which finds the
    // type through typeCaption and throws std::logic_error if there is none.
    f.typeCaption = fieldTypeCaption(type);
    f.tab = nextTab;
    f.registerOrder = nextRegisterOrder;
    // Fills MT1 onward in list order. Parameters past the end of a list stay null and are stored
    // as Null, while a "" in the list is stored as empty text: a line gets MT1 to MT3 and keeps
    // MT4 to MT12 null.
    auto params = [&f](std::initializer_list<const char *> values) {
        int n = 1;
        for (const char *v : values)
            f.setParam(n++, QString::fromUtf8(v));
    };
    switch (type) {
    case FieldType::Line:
    case FieldType::Rectangle:
        params({"1", "1", "0"});
        f.tab = -1;
        break;
    case FieldType::Button: f.preset = name; break;
    case FieldType::Label:
        params({"0", "###,##0.00", "<无>", "2", "0", "1", "2", "1", "1", "0", "0", "0"});
        f.tab = -1;
        break;
    case FieldType::TextBox: params({"0", "", "<无>", "2", "0", "1", "2", "1", "0", "0"}); break;
    case FieldType::Date:
        params({"3", "＿年＿月＿日", "yyyy年MM月dd日", "年月日", "", "1", "20", "1", "0"});
        // Replaces the empty fifth value, MT5. The width is still 0 here, so the text is
        // "-20,-20,-20" until the caller computes it again for the real width.
        setParam(f, QStringLiteral("日期间隔"), datePartWidths(f.width));
        f.backStyle = 2;
        break;
    case FieldType::ComboBox: params({"0", "1", "1", "0", "2", "0", "2", "", "0", "<无>", ""}); break;
    case FieldType::Money:
        params({"￥", "15", "1", "11", "1", "0", "0"});
        f.backStyle = 2;
        break;
    case FieldType::Space:
        params({"0", "6", "5", "11", "×", "0", "20", "1"});
        f.backStyle = 2;
        break;
    case FieldType::CheckBox: params({"空√", "", "0"}); break;
    case FieldType::Code:
        f.preset = QStringLiteral("Tallisk2013");
        params({"0", "2", "2", "1", "0", "2"});
        break;
    case FieldType::Image: params({"", "0", "0", "0", "0", "0", "0"}); break;
    }
    return f;
}

int nextTabNumber(db::Connection &c, const QString &templateName)
{
    return nextNumber(c, templateName, FieldColumn::Tab);
}

int nextRegisterOrder(db::Connection &c, const QString &templateName)
{
    return nextNumber(c, templateName, FieldColumn::RegisterOrder);
}

int nextTabNumber(const std::vector<FieldRecord> &rows)
{
    // Starting at 0 covers the empty list, and fields with tab -1 add nothing: tabs -1, 0 and 4
    // give 5.
    int next = 0;
    for (const FieldRecord &r : rows)
        next = std::max(next, r.tab + 1);
    return next;
}

int nextRegisterOrder(const std::vector<FieldRecord> &rows)
{
    int next = 0;
    for (const FieldRecord &r : rows)
        next = std::max(next, r.registerOrder + 1);
    return next;
}

std::vector<FieldRecord> loadFields(db::Connection &c, const QString &templateName)
{
    db::ResultSet rs = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %4")
                                   .arg(columnList(true), db::quoteTrusted(kFieldTable),
                                        db::quoteTrusted(fieldColumn(FieldColumn::Template)),
                                        db::quoteTrusted(fieldColumn(FieldColumn::Id))),
                               {templateName});
    std::vector<FieldRecord> out;
    out.reserve(rs.rows.size());
    for (const QVariantList &r : rs.rows)
        out.push_back(fromRow(r));
    return out;
}

void saveFields(db::Connection &c, const QString &templateName, std::vector<FieldRecord> &fields)
{
    // Working on a copy leaves the caller's list, ids included, untouched when any step throws.
    // Each record takes the given template name, whatever it carried before.
    std::vector<FieldRecord> out = fields;
    for (FieldRecord &f : out)
        f.templateName = templateName;

    db::Transaction tx(c);
    if (!templateExists(c, templateName))
        throw db::DbError(QStringLiteral("模板“%1”不存在！").arg(templateName));
    // The register tables first: the plan reads the stored field names.
    applyRegisterPlan(c, planRegisterSync(c, templateName, out));

    // Decides which ids count as this template's own: an id that belongs to another template is
    // not found here and leads to an insert.
    QHash<qint64, FieldRecord> stored;
    for (FieldRecord &s : loadFields(c, templateName))
        stored.insert(s.id, std::move(s));

    const QString table = db::quoteTrusted(kFieldTable);
    const QString idColumn = db::quoteTrusted(fieldColumn(FieldColumn::Id));
    QStringList sets, marks;
    // Starts at 1 so that the key is not assigned. The UPDATE has 55 markers and then one for the
    // key, which is why f.id is appended last to its parameters.
    for (int i = 1; i < kFieldColumnCount; ++i) {
        sets << db::quoteTrusted(fieldColumns().at(i)) + QStringLiteral("=?");
        marks << QStringLiteral("?");
    }
    const QString updateSql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table, sets.join(QStringLiteral(", ")), idColumn);
    const QString insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, columnList(false), marks.join(QLatin1Char(',')));

    // Ids already claimed by a record of the list. With stored ids 3, 5 and 7 and given ids 5, 0
    // and 5, the first 5 is matched to its row, the 0 and the second 5 are inserted under new ids,
    // and 3 and 7 are deleted at the end.
    QSet<qint64> kept;
    for (FieldRecord &f : out) {
        auto it = stored.constFind(f.id);
        if (f.id > 0 && it != stored.constEnd() && !kept.contains(f.id)) {
            kept.insert(f.id);
            // QString and QByteArray compare null and empty as equal, so a record that differs
            // from its row only in that is not rewritten.
            if (!(f == *it)) {
                QVariantList params = values(f);
                params << f.id;
                c.exec(updateSql, params);
            }
        } else {
            c.exec(insertSql, values(f));
            f.id = c.lastInsertId();
            kept.insert(f.id);
        }
    }
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        if (!kept.contains(it.key()))
            c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table, idColumn), {it.key()});
    tx.commit();
    // The caller sees the new ids only once commit() has returned.
    fields = std::move(out);
}

} // namespace tw::templates
