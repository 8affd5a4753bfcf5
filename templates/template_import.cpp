/*
 * Reads template packages, which are SQLite or Jet files, and writes them into the database as a
 * template row, its field rows and two register tables. Each file is first read whole into memory
 * and checked, then the user is asked about overwriting, and only then does one transaction write
 * it. Both file kinds are brought into the same table form, so the later steps do not depend on
 * the source. Packages in the T11 layout are converted row by row during the write, while current
 * ones are copied column by column.
 */
#include "templates/template_import.h"
#include "platform/jet/jet_file.h"
#include "platform/messages.h"
#include "platform/num_text.h"
#include "templates/field_record.h"
#include "templates/template_package.h"
#include "templates/template_record.h"
#include "templates/template_store.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <optional>

namespace tw::templates {

namespace {

const QString kIdColumn = QStringLiteral("ID");
const QString kColorMark = QStringLiteral(",Color=");

QString S(const char *utf8) { return QString::fromUtf8(utf8); }

// Serves both as the list of columns a T11 package must have and as the list convertT11Template
// copies, so a name added here becomes required as well as copied.
QStringList t11TemplateColumns()
{
    return {S("票据模板名称"), S("背景图片"), S("文件路径"), S("嵌入"),   S("空白背景"), S("背景颜色"),
            S("页宽"),         S("页高"),     S("像素宽"),   S("像素高"), S("右移"),     S("下移"),
            S("侧向"),         S("模板公式"), S("冻结列"),   S("行高")};
}

// Columns of a T11 field row copied as they are.
QStringList t11CopiedFieldColumns()
{
    return {S("票据模板名称"), S("控件名称"), S("M控件类型"), S("M左边距"), S("M顶边距"), S("M宽度"),
            S("M高度"),        S("M预置数据"), S("M加锁"),    S("p是否打印"), S("p字符间隔"), S("p宽度"),
            S("p高度"),        S("p顶边距"),  S("p左边距"),  S("关联表名"), S("关联列名"), S("默认分组"),
            S("分组"),         S("TAB"),      S("列宽"),     S("排序")};
}

// Everything the T11 conversion reads: the copied columns, the two fonts that get split, and MT1
// to MT9. convertTypeValues may not ask for a higher MT column, since its presence is not checked.
QStringList t11FieldColumns()
{
    QStringList out = t11CopiedFieldColumns();
    out << S("M字体") << S("p字体");
    for (int i = 1; i <= 9; ++i)
        out << QStringLiteral("MT%1").arg(i);
    return out;
}

// A package table as read from either kind of file: its columns with
// their types and its rows in column order.
struct PackageTable {
    QString name;
    std::vector<db::ColumnInfo> columns;
    std::vector<QVariantList> rows;

    QStringList names() const
    {
        QStringList out;
        for (const db::ColumnInfo &c : columns)
            out << c.name;
        return out;
    }
};

// Reports a missing table or the first missing column by name. Callers rely on it before
// dereferencing the optional table. Letter case is ignored, in line with PackageRow::value.
void requireColumns(const std::optional<PackageTable> &table, const QString &name, const QStringList &needed)
{
    if (!table)
        throw db::DbError(QStringLiteral("模板文件中没有表“%1”！").arg(name));
    const QStringList have = table->names();
    for (const QString &col : needed)
        if (!have.contains(col, Qt::CaseInsensitive))
            throw db::DbError(QStringLiteral("模板文件的表“%1”中没有列“%2”！").arg(name, col));
}

std::optional<PackageTable> sqliteTable(db::Connection &p, const QString &name)
{
    if (!p.hasTable(name))
        return std::nullopt;
    PackageTable t;
    t.name = name;
    t.columns = p.columns(name);
    // Values are later matched to column names by position, so the rows have to come in the same
    // order as p.columns(name).
    t.rows = p.query(QStringLiteral("SELECT * FROM %1").arg(db::quoteTrusted(name))).rows;
    return t;
}

// A Jet package's table: the columns' types as our files keep them, the
// values in their stored forms (jet::Database gives them so).
std::optional<PackageTable> jetTable(const jet::Database &p, const QString &name)
{
    const jet::Table *table = p.table(name);
    if (!table)
        return std::nullopt;
    PackageTable t;
    t.name = name;
    for (const jet::Column &c : table->columns) {
        db::ColumnInfo info;
        // Assigns only the ColumnDef part of info; the members that ColumnInfo adds are filled by
        // the next two lines.
        static_cast<db::ColumnDef &>(info) = jet::storedColumn(c);
        info.declaredType = db::declaredType(info.type, info.size);
        // Taken before the push, so positions count from 0.
        info.position = int(t.columns.size());
        t.columns.push_back(info);
    }
    QString error;
    std::optional<std::vector<jet::Row>> rows = p.rows(table->name, &error);
    // A table that exists but cannot be read is an error, unlike a missing one, which gives
    // nullopt and is left to requireColumns.
    if (!rows)
        throw PackageFileError(error);
    t.rows = std::move(*rows);
    return t;
}

// Gives each row its own list of the column names, so that a single row can be looked up by name
// without its table.
std::vector<PackageRow> packageRows(const PackageTable &t)
{
    const QStringList names = t.names();
    std::vector<PackageRow> out;
    for (const QVariantList &values : t.rows)
        out.push_back(PackageRow{names, values});
    return out;
}

QString mt(int i) { return QStringLiteral("MT%1").arg(i); }

// The range a number column of a package may hold, by what it means.
struct NumberRange {
    QString column;
    double lowest;
    double highest;
};

const std::vector<NumberRange> &fieldNumberRanges()
{
    // Positions and sizes on the page are 16-bit (pixels), print places
    // millimetres, colours 32-bit, orders and choices ints.
    constexpr double kInt = 2147483647.0;
    static const std::vector<NumberRange> ranges = [] {
        std::vector<NumberRange> r;
        for (FieldColumn c : {FieldColumn::Left, FieldColumn::Top, FieldColumn::Width, FieldColumn::Height,
                              FieldColumn::ColumnWidth})
            r.push_back({fieldColumn(c), -32768, 32767});
        for (FieldColumn c : {FieldColumn::PrintWidth, FieldColumn::PrintHeight, FieldColumn::PrintTop,
                              FieldColumn::PrintLeft})
            r.push_back({fieldColumn(c), -100000, 100000});
        // The bounds span signed and unsigned 32-bit values together, because one colour can be
        // written either way: -1 and 4294967295 have the same bits.
        for (FieldColumn c : {FieldColumn::ForeColor, FieldColumn::BorderColor, FieldColumn::BackColor,
                              FieldColumn::FocusColor, FieldColumn::PrintFontColor})
            r.push_back({fieldColumn(c), -kInt - 1, 4294967295.0});
        for (FieldColumn c : {FieldColumn::BackStyle, FieldColumn::PrintTextControl, FieldColumn::PrintTextDirection,
                              FieldColumn::Tab, FieldColumn::ZOrder, FieldColumn::RegisterOrder})
            r.push_back({fieldColumn(c), -kInt - 1, kInt});
        return r;
    }();
    return ranges;
}

const std::vector<NumberRange> &templateNumberRanges()
{
    static const std::vector<NumberRange> ranges = {
        {templateColumn(TemplateColumn::PixelWidth), 0, 32767},
        {templateColumn(TemplateColumn::PixelHeight), 0, 32767},
        {templateColumn(TemplateColumn::PageWidth), 0, 100000},
        {templateColumn(TemplateColumn::PageHeight), 0, 100000},
        {templateColumn(TemplateColumn::OffsetRight), -100000, 100000},
        {templateColumn(TemplateColumn::OffsetDown), -100000, 100000},
        {templateColumn(TemplateColumn::FrozenColumns), -32768, 32767},
        {templateColumn(TemplateColumn::RowHeight), -32768, 32767},
        {templateColumn(TemplateColumn::BackColor), -2147483648.0, 4294967295.0},
    };
    return ranges;
}

// Refuses a row holding a number its column cannot mean (a width of 1e308,
// not a number): such a package is damaged, and nothing of it is written.
void checkNumbers(const PackageRow &row, const std::vector<NumberRange> &ranges, const QString &what)
{
    for (const NumberRange &r : ranges) {
        // The ranges name columns of the current layout, and a T11 row need not have all of them.
        if (!row.has(r.column))
            continue;
        const QVariant v = row.value(r.column);
        std::optional<double> n;
        // Numbers may be stored as text, so text is parsed too. Null and other types leave n empty
        // and pass: this step judges only the size of numbers, not whether a value is present.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            n = v.toDouble();
        else if (v.typeId() == QMetaType::QString)
            n = num::toNumber(v.toString());
        // The finiteness test is needed for NaN, which compares false against both bounds and
        // would otherwise pass. A field width of 40000 fails because it exceeds 32767.
        if (n && (!std::isfinite(*n) || *n < r.lowest || *n > r.highest))
            throw db::DbError(QStringLiteral("模板文件已损坏：%1的“%2”为 %3，超出了它能有的范围（%4 至 %5），没有导入。")
                                  .arg(what, r.column, db::toText(v), QString::number(r.lowest, 'f', 0),
                                       QString::number(r.highest, 'f', 0)));
    }
}

// The old value, which must not be Null.
QVariant needed(const PackageRow &old, const QString &column)
{
    const QVariant v = old.value(column);
    if (v.isNull())
        throw db::DbError(QStringLiteral("模板文件中的控件“%1”缺少“%2”！")
                              .arg(db::toText(old.value(S("控件名称"))), column));
    return v;
}

QString neededText(const PackageRow &old, const QString &column) { return db::toText(needed(old, column)); }

// Pairs are applied in order, each to the result of the one before, so a replacement must not
// contain the search text of a later pair.
QString replaced(QString text, std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    for (const auto &[from, to] : pairs)
        text.replace(S(from), S(to));
    return text;
}

// "font,Color=n" split into the font text and the colour.
std::pair<QString, QString> splitFont(const PackageRow &old, const QString &column)
{
    const QString text = neededText(old, column);
    // The first mark splits the text and belongs to neither part: "Arial,9,Color=255" gives
    // "Arial,9" and "255".
    const int at = text.indexOf(kColorMark);
    if (at < 0)
        throw db::DbError(QStringLiteral("模板文件中的控件“%1”的“%2”无法转换！")
                              .arg(db::toText(old.value(S("控件名称"))), column));
    return {text.left(at), text.mid(at + kColorMark.size())};
}

// MT1..MT12, M显示边框 and M背景样式 of a converted field, by its type.
struct TypeValues {
    // Starts as twelve empty texts, so a slot the conversion does not set is stored as empty text
    // and not as Null.
    QVariantList mt = QVariantList(12, QString());
    QVariant showBorder = QString();
    QVariant backStyle = QString();
};

// Maps the old MT values to their new slots, one branch per field type. Values are read through
// needed(), so a Null in a slot that the type uses stops the import, while Nulls in unused slots
// do no harm.
TypeValues convertTypeValues(const PackageRow &old)
{
    const QString type = neededText(old, S("M控件类型"));
    TypeValues t;
    auto oldMt = [&](int i) { return needed(old, mt(i)); };
    // Slots are numbered from 1 like the column names, the list from 0.
    auto set = [&](int i, const QVariant &v) { t.mt[i - 1] = v; };
    const QString one = QStringLiteral("1"), zero = QStringLiteral("0"), two = QStringLiteral("2");

    if (type == S("直线") || type == S("矩形")) {
        for (int i = 1; i <= 3; ++i)
            set(i, oldMt(i));
        t.showBorder = one;
        t.backStyle = zero;
    } else if (type == S("标签") || type == S("编辑框")) {
        const bool label = type == S("标签");
        // Renumbers the choice in MT1: 6 becomes 12 for both types, and 7 becomes 10 for an 编辑框
        // only. Neither result contains the other's search digit, so the two replacements cannot
        // chain. When the choice is 0, MT2 is emptied and its old value is not even read.
        QString mt1 = db::toText(oldMt(1)).replace(QLatin1Char('6'), QStringLiteral("12"));
        if (!label)
            mt1.replace(QLatin1Char('7'), QStringLiteral("10"));
        set(1, mt1);
        set(2, mt1 == zero ? QVariant(QString()) : oldMt(2));
        // MT6 is left out because its old value moves to M显示边框 below.
        for (int i : {3, 4, 5, 7, 8})
            set(i, oldMt(i));
        if (label) {
            set(9, oldMt(9));
            set(10, zero);
            set(11, zero);
            set(12, zero);
        }
        t.showBorder = oldMt(6);
        t.backStyle = zero;
    } else if (type == S("日期")) {
        set(1, oldMt(1));
        set(2, S("＿年＿月＿日"));
        set(3, oldMt(2));
        set(4, replaced(db::toText(oldMt(3)), {{"年月日", "日期字符"},
                                               {"时分秒", "时间字符"},
                                               {"－", "连字符(－)"},
                                               {"/", "斜杠(/)"},
                                               {"：", "冒号(：)"}}));
        // The fixed date pattern takes slot 2, so the old values from MT2 on move up by one: old
        // MT4 to MT8 land in MT5 to MT9.
        for (int i = 5; i <= 9; ++i)
            set(i, oldMt(i - 1));
        t.showBorder = one;
        t.backStyle = two;
    } else if (type == S("下拉框")) {
        set(1, oldMt(1));
        set(2, oldMt(2));
        // MT3 is passed over and stays empty.
        for (int i = 4; i <= 8; ++i)
            set(i, oldMt(i));
        set(9, zero);
        t.showBorder = one;
        t.backStyle = zero;
    } else if (type == S("金额明细") || type == S("间隔框")) {
        // The two types differ only in how many slots they carry over unchanged.
        const int last = type == S("金额明细") ? 6 : 8;
        for (int i = 1; i <= last; ++i)
            set(i, oldMt(i));
        t.showBorder = one;
        t.backStyle = two;
    } else if (type == S("检查框")) {
        set(1, replaced(db::toText(oldMt(1)), {{"√空", "空√"}, {"√×", "×√"}, {"○空", "空○"}, {"○×", "×○"}}));
        set(2, oldMt(2));
        set(3, oldMt(3));
        t.showBorder = one;
        t.backStyle = zero;
    } else if (type == S("条形码")) {
        set(1, one);
        set(2, one);
        // Slots 1 and 2 now hold constants, so old MT1 to MT3 move to MT3 to MT5.
        for (int i = 3; i <= 5; ++i)
            set(i, oldMt(i - 2));
        set(6, zero);
        t.showBorder = one;
        t.backStyle = zero;
    } else if (type == S("图片")) {
        set(1, oldMt(1));
        set(2, oldMt(2));
        set(3, zero);
        set(4, QStringLiteral("100"));
        set(5, oldMt(3));
        set(6, oldMt(5));
        set(7, one);
        // Of the old values, MT3 has moved to slot 5 and MT5 to slot 6; old MT4 is not carried
        // over.
        t.showBorder = one;
        t.backStyle = zero;
    }
    // 按钮 and unknown types: the conversion derives nothing; empty texts.
    return t;
}

// Appends to both lists together. insertRow pairs them by position, so they must keep the same
// length. A column added twice would appear twice in the INSERT.
void addValue(PackageRow &row, const QString &column, const QVariant &value)
{
    row.columns << column;
    row.values << value;
}

void insertRow(db::Connection &c, const QString &table, const PackageRow &row)
{
    QStringList cols, marks;
    for (const QString &col : row.columns) {
        cols << db::quoteIdent(col);
        marks << QStringLiteral("?");
    }
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(db::quoteTrusted(table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
           row.values);
}

// Looks each column up by name, so the package's own column order does not matter and its extra
// columns are dropped. The result uses the spelling of the given list, and a column the package
// lacks becomes Null.
PackageRow pick(const PackageRow &from, const QStringList &columns)
{
    PackageRow out;
    for (const QString &col : columns)
        addValue(out, col, from.value(col));
    return out;
}

// Creates one register table with the package's columns and fills it with the package's rows. An
// existing table is an error, so when a template is replaced its old register tables must be gone
// before this call.
void makeRegisterTable(db::Connection &c, const QString &table, const TemplatePackage &p)
{
    if (c.hasTable(table))
        throw db::DbError(QStringLiteral("表“%1”已存在！").arg(table));
    std::vector<db::ColumnDef> defs;
    QStringList names, marks;
    for (const db::ColumnInfo &info : p.registerColumns) {
        db::ColumnDef d;
        d.name = info.name;
        d.type = info.type;
        d.size = info.size;
        // The ID column becomes the integer key whatever type the package declares. It is still
        // part of the INSERT below, so the rows keep the IDs they had in the package.
        d.autoIncrementKey = info.name.compare(kIdColumn, Qt::CaseInsensitive) == 0;
        if (d.autoIncrementKey)
            d.type = db::ColumnType::Integer;
        defs.push_back(d);
        names << db::quoteIdent(info.name);
        marks << QStringLiteral("?");
    }
    c.createTable(table, defs);
    // The statement is the same for every row, so it is built once; its marks follow
    // registerColumns, which is also the order of the values in each row.
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(db::quoteIdent(table), names.join(QStringLiteral(", ")),
                                    marks.join(QStringLiteral(", ")));
    for (const QVariantList &row : p.registerRows)
        c.exec(insert, row);
}

} // namespace

bool PackageRow::has(const QString &column) const
{
    return columns.contains(column, Qt::CaseInsensitive);
}

// An exact match wins over one that differs only in case. A missing column and a stored Null both
// give a null value; has() tells them apart.
QVariant PackageRow::value(const QString &column) const
{
    const int i = int(columns.indexOf(column));
    if (i >= 0)
        return values.at(i);
    for (int k = 0; k < columns.size(); ++k)
        if (columns.at(k).compare(column, Qt::CaseInsensitive) == 0)
            return values.at(k);
    return {};
}

// Looks only at the part of the file name after the last dot, and letter case counts. The content
// is not opened here: whether a file is Jet or SQLite is found out separately when it is read.
std::optional<PackageLayout> packageLayoutOf(const QString &path)
{
    const QString ext = QFileInfo(path).suffix();
    if (ext == kPackageExtension)
        return PackageLayout::Current;
    if (ext == kT11PackageExtension)
        return PackageLayout::T11;
    return std::nullopt;
}

const QStringList &importedTemplateColumns()
{
    static const QStringList cols = [] {
        QStringList c = templateColumns();
        // The folder is chosen by the import and not by the package, so a package need not have
        // this column and its value is ignored.
        c.removeAll(templateColumn(TemplateColumn::Folder));
        return c;
    }();
    return cols;
}

const QStringList &importedFieldColumns()
{
    // Drops the first entry of fieldColumns(), so this depends on the order of that list.
    static const QStringList cols = fieldColumns().mid(1);
    return cols;
}

// Reads and checks the whole package without touching the target database. Whatever is wrong with
// the tables, names or numbers is thrown from here, before the user is asked about overwriting and
// before an old template is deleted.
TemplatePackage readTemplatePackage(const QString &path, PackageLayout layout)
{
    std::optional<PackageTable> templates, fields, registers;
    // An .accdb goes to the Jet reader too, which refuses it by name.
    if (jet::isJetFile(path) || jet::isAccdbFile(path)) {
        QString error;
        const std::optional<jet::Database> pkg = jet::Database::open(path, &error);
        if (!pkg)
            throw PackageFileError(error);
        templates = jetTable(*pkg, kPackageTemplateTable);
        fields = jetTable(*pkg, kPackageFieldTable);
        registers = jetTable(*pkg, kPackageRegisterTable);
    } else {
        // Opened read-only, so importing does not alter the package. The rows are copied into
        // memory, and the connection ends with this block.
        db::Connection pkg(path, db::Connection::Mode::ReadOnly);
        templates = sqliteTable(pkg, kPackageTemplateTable);
        fields = sqliteTable(pkg, kPackageFieldTable);
        registers = sqliteTable(pkg, kPackageRegisterTable);
    }
    TemplatePackage p;
    p.layout = layout;
    const bool current = layout == PackageLayout::Current;
    // These three checks must come before the tables are dereferenced below, because a table the
    // file lacks is still nullopt here. The register's columns are the user's own, so only ID is
    // required of it.
    requireColumns(templates, kPackageTemplateTable, current ? importedTemplateColumns() : t11TemplateColumns());
    requireColumns(fields, kPackageFieldTable, current ? importedFieldColumns() : t11FieldColumns());
    requireColumns(registers, kPackageRegisterTable, {kIdColumn});

    std::vector<PackageRow> templateRows = packageRows(*templates);
    if (templateRows.size() != 1)
        throw db::DbError(QStringLiteral("模板文件中应有且只有一个模板！"));
    p.templateRow = std::move(templateRows.front());
    const QVariant name = p.templateRow.value(templateColumn(TemplateColumn::Name));
    if (name.isNull())
        throw db::DbError(QStringLiteral("模板文件中的模板没有名称！"));
    p.name = db::toText(name);
    const QString problem = templateNameProblem(p.name);
    if (!problem.isEmpty())
        throw db::NameError(problem);

    // Runs on the row as read, before any T11 conversion, so the message quotes the value that
    // stands in the file.
    checkNumbers(p.templateRow, templateNumberRanges(), QStringLiteral("模板“%1”").arg(p.name));

    p.fieldRows = packageRows(*fields);
    const QString nameColumn = fieldColumn(FieldColumn::Name);
    for (const PackageRow &field : p.fieldRows)
        checkNumbers(field, fieldNumberRanges(),
                     QStringLiteral("控件“%1”").arg(field.has(nameColumn) ? db::toText(field.value(nameColumn)) : QString()));
    p.registerColumns = registers->columns;
    for (const db::ColumnInfo &info : p.registerColumns)
        db::quoteIdent(info.name); // every column name must be usable
    p.registerRows = std::move(registers->rows);
    return p;
}

// Copies the T11 columns as they are, Null included, and gives fixed starting values to those T11
// does not have. insertRow names its columns, so the order in which they are added is free.
PackageRow convertT11Template(const PackageRow &old, const QString &folder)
{
    PackageRow row;
    addValue(row, templateColumn(TemplateColumn::Folder), folder);
    for (const QString &col : t11TemplateColumns())
        addValue(row, col, old.value(col));
    addValue(row, templateColumn(TemplateColumn::Zoom), QStringLiteral("100"));
    addValue(row, templateColumn(TemplateColumn::PrinterName), QString());
    addValue(row, templateColumn(TemplateColumn::PaperSize), QStringLiteral("A4 - 210 mm X 297 mm"));
    addValue(row, templateColumn(TemplateColumn::PaperFeed), S("靠左"));
    addValue(row, templateColumn(TemplateColumn::Script), QString());
    addValue(row, templateColumn(TemplateColumn::Version), QStringLiteral("13"));
    return row;
}

PackageRow convertT11Field(const PackageRow &old)
{
    // The results are discarded; the calls only refuse a field whose template name, name or type
    // is Null, before anything is converted.
    for (const char *col : {"票据模板名称", "控件名称", "M控件类型"})
        needed(old, S(col));
    PackageRow row;
    for (const QString &col : t11CopiedFieldColumns())
        addValue(row, col, old.value(col));
    const auto [font, color] = splitFont(old, S("M字体"));
    const auto [pFont, pColor] = splitFont(old, S("p字体"));
    addValue(row, S("M字体"), font);
    addValue(row, S("M字体颜色"), color);
    addValue(row, S("p字体"), pFont);
    addValue(row, S("P字体颜色"), pColor);
    const std::pair<const char *, const char *> constants[] = {
        {"M边框颜色", "14001492"}, {"M背景颜色", "16777215"}, {"M焦点颜色", "16777215"}, {"M只读", "0"},
        {"M可见", "1"},            {"M启用", "1"},            {"M必填", "0"},          {"p文字方向", "0"},
        {"ZOrder", "-1"},          {"回车转下一控件", "0"},   {"新开票重置", "1"},     {"运行代码", ""},
        {"显示", "1"}};
    // The constants are stored as text, numbers included.
    for (const auto &[col, value] : constants)
        addValue(row, S(col), S(value));
    // These two are stored as Null, unlike the empty text given to 运行代码 above.
    addValue(row, S("MImage"), QVariant());
    addValue(row, S("p文本控制"), QVariant());
    // Works from the old row, because the MT slots are renumbered and the new row has none of them
    // yet.
    const TypeValues t = convertTypeValues(old);
    for (int i = 1; i <= 12; ++i)
        addValue(row, mt(i), t.mt.at(i - 1));
    addValue(row, S("M显示边框"), t.showBorder);
    addValue(row, S("M背景样式"), t.backStyle);
    return row;
}

// The default replace step, used when the import options bring no deleteTemplate of their own.
void deleteTemplateRows(db::Connection &c, const QString &name)
{
    // The template is replaced under the same name: the link plans that
    // name it, its own and other templates', stay.
    deleteTemplate(c, name, LinkPlans::Keep);
}

// Writes one checked package as a unit. An empty replace means the name is new. Otherwise replace
// must remove the template's rows and both its register tables, or the inserts and
// makeRegisterTable below meet the old ones.
void importTemplatePackage(db::Connection &c, const TemplatePackage &p, const QString &folder,
                           const DeleteTemplate &replace)
{
    db::Transaction tx(c);
    // Deleting happens inside the same transaction as the inserts, so neither is final until the
    // commit: an error in between does not cost the old template.
    if (replace)
        replace(c, p.name);
    if (p.layout == PackageLayout::Current) {
        PackageRow row = pick(p.templateRow, importedTemplateColumns());
        // Added separately because importedTemplateColumns() leaves the folder out; with it in
        // both places the column would be named twice.
        addValue(row, templateColumn(TemplateColumn::Folder), folder);
        insertRow(c, kTemplateTable, row);
        for (const PackageRow &field : p.fieldRows)
            insertRow(c, kFieldTable, pick(field, importedFieldColumns()));
    } else {
        insertRow(c, kTemplateTable, convertT11Template(p.templateRow, folder));
        for (const PackageRow &field : p.fieldRows)
            insertRow(c, kFieldTable, convertT11Field(field));
    }
    // Both tables get the same columns and start with the same rows from the package.
    makeRegisterTable(c, billRegisterTable(p.name), p);
    makeRegisterTable(c, batchTable(p.name), p);
    tx.commit();
}

QString overwriteQuestion(const QString &name)
{
    return S("模板\"") + name + S("\"已存在，是否覆盖？");
}

// Imports the files in order, each in its own transaction, and stops at the first refusal or
// error. Files done before that stay imported: if the second of three fails, imported is 1, ok
// stays false and the third is not tried.
ImportResult importTemplateFiles(db::Connection &c, const QStringList &files, const ImportOptions &options,
                                 QWidget *parent)
{
    ImportResult result;
    const DeleteTemplate deleteTemplate = options.deleteTemplate ? options.deleteTemplate : deleteTemplateRows;
    for (const QString &file : files) {
        // With anyExtension the file is taken as the current layout, and neither its existence nor
        // its extension is tested here.
        std::optional<PackageLayout> layout = PackageLayout::Current;
        if (!options.anyExtension) {
            if (!QFileInfo::exists(file))
                continue;
            // The extension comes before the overwrite question: a file that
            // is not imported never costs an existing template.
            layout = packageLayoutOf(file);
            if (!layout)
                continue;
        }
        try {
            const TemplatePackage package = readTemplatePackage(file, *layout);
            bool replace = false;
            // The questions are asked before importTemplatePackage opens its transaction, so none
            // is held open while a dialog waits.
            if (templateExists(c, package.name)) {
                if (ui::msgBox(overwriteQuestion(package.name), ui::Buttons::YesNo, ui::Icon::Question,
                               ui::kAppTitle, parent) != ui::Answer::Yes) {
                    result.declined = true;
                    return result;
                }
                // Windows are closed only after the user agreed to overwrite. A refusal to close
                // counts as declining and ends the whole run, just like answering No.
                if (options.closeWindows && !options.closeWindows(package.name)) {
                    result.declined = true;
                    return result;
                }
                replace = true;
            }
            // Set before the write, so after a failed import it names the template that failed.
            result.lastTemplate = package.name;
            importTemplatePackage(c, package, options.folder, replace ? deleteTemplate : DeleteTemplate());
            ++result.imported;
        } catch (const PackageFileError &e) {
            // A Jet file that cannot be read: the reason names the file.
            ui::warn(e.message(), parent);
            return result;
        } catch (const db::DbError &e) {
            // Handed back in the result and not shown here, whereas the branch above shows its
            // message itself and leaves reason unset.
            result.reason = e.message();
            return result;
        }
    }
    // Reached also when files were skipped or the list was empty, so ok can be true with imported
    // at 0.
    result.ok = true;
    return result;
}

} // namespace tw::templates
