/*
 * Maps rows of the template table to TemplateRecord values and back, and creates the two register
 * tables that belong to a template. The order of TemplateColumn ties the parts together:
 * templateColumns(), columnList(), values() and templateFromRow() must follow the same 25
 * positions, because parameters and result cells are matched by place. The caller supplies the
 * connection, and nothing is kept between calls but the fixed list of column names. Table and
 * column names go into the SQL text, while template names, folders and other data are bound. A new
 * template is stored through createTemplate(), which encloses the row and both tables in one
 * transaction.
 */
#include "templates/template_record.h"
#include "platform/db.h"
#include "platform/text_order.h"
#include <climits>

namespace tw::templates {

// An empty array that is not null passes through as a value, so a picture of zero bytes and no
// picture at all stay distinct.
QVariant bytesParam(const QByteArray &b) { return b.isNull() ? QVariant() : QVariant(b); }

namespace {

// The names are quoted and joined in enum order, which lets templateFromRow() find a cell by its
// TemplateColumn and insertTemplate() pair this list with values().
QString columnList()
{
    QStringList out;
    for (const QString &c : templateColumns())
        out << db::quoteTrusted(c);
    return out.join(QStringLiteral(", "));
}

// One entry per column, in TemplateColumn order. A new column has to go in at the same position
// here, in the enum and in templateColumns(); a swapped pair would still give valid SQL but store
// data under the wrong columns.
QVariantList values(const TemplateRecord &t)
{
    return {t.folder,         t.name,          bytesParam(t.backgroundPicture),
            t.printBackground, t.zoom,         bytesParam(t.icon),
            t.filePath,       t.embedded,      t.blankPage,
            t.backColor,      t.pageWidth,     t.pageHeight,
            t.pixelWidth,     t.pixelHeight,   t.offsetRight,
            t.offsetDown,     t.landscape,     t.printerName,
            t.paperSize,      t.paperFeed,     t.formula,
            t.script,         t.frozenColumns, t.rowHeight,
            t.version};
}

// Expects a row selected with columnList(): the enum value is the cell index, so PageWidth is read
// from cell 10. A shorter row, such as the six cells of templateTiles(), cannot be passed here.
TemplateRecord templateFromRow(const QVariantList &r)
{
    auto v = [&](TemplateColumn c) -> const QVariant & { return r.at(int(c)); };
    using C = TemplateColumn;
    TemplateRecord t;
    t.folder = db::toText(v(C::Folder));
    t.name = db::toText(v(C::Name));
    // A NULL cell becomes a null array, which bytesParam() turns into NULL again, so loading and
    // saving a row leaves a missing picture missing.
    t.backgroundPicture = v(C::BackgroundPicture).isNull() ? QByteArray() : v(C::BackgroundPicture).toByteArray();
    t.printBackground = db::toBool(v(C::PrintBackground));
    t.zoom = db::toDouble(v(C::Zoom));
    t.icon = v(C::Icon).isNull() ? QByteArray() : v(C::Icon).toByteArray();
    t.filePath = db::toText(v(C::FilePath));
    t.embedded = db::toBool(v(C::Embedded));
    t.blankPage = db::toBool(v(C::BlankPage));
    t.backColor = db::toInt(v(C::BackColor));
    t.pageWidth = db::toDouble(v(C::PageWidth));
    t.pageHeight = db::toDouble(v(C::PageHeight));
    t.pixelWidth = db::toInt(v(C::PixelWidth), INT_MIN, INT_MAX);
    t.pixelHeight = db::toInt(v(C::PixelHeight), INT_MIN, INT_MAX);
    t.offsetRight = db::toDouble(v(C::OffsetRight));
    t.offsetDown = db::toDouble(v(C::OffsetDown));
    t.landscape = db::toBool(v(C::Landscape));
    t.printerName = db::toText(v(C::PrinterName));
    t.paperSize = db::toText(v(C::PaperSize));
    t.paperFeed = db::toText(v(C::PaperFeed));
    t.formula = db::toText(v(C::Formula));
    t.script = db::toText(v(C::Script));
    t.frozenColumns = db::toInt(v(C::FrozenColumns), INT_MIN, INT_MAX);
    t.rowHeight = db::toDouble(v(C::RowHeight));
    t.version = db::toText(v(C::Version));
    return t;
}

// Turns a problem text into an exception for the functions that must stop before they write. It
// applies the check for stored names, so kTemplateNameMaxLength is not enforced here.
void checkName(const QString &name)
{
    const QString problem = storedTemplateNameProblem(name);
    if (!problem.isEmpty())
        throw db::NameError(problem);
}

} // namespace

const QStringList &templateColumns()
{
    // Built on the first call and shared afterwards. The position equals the enum value:
    // TemplateColumn::Zoom is 4, and entry 4 is 缩放背景.
    static const QStringList names{
        QStringLiteral("票据种类"), QStringLiteral("票据模板名称"), QStringLiteral("背景图片"),
        QStringLiteral("打印背景"), QStringLiteral("缩放背景"),     QStringLiteral("模板图标"),
        QStringLiteral("文件路径"), QStringLiteral("嵌入"),         QStringLiteral("空白背景"),
        QStringLiteral("背景颜色"), QStringLiteral("页宽"),         QStringLiteral("页高"),
        QStringLiteral("像素宽"),   QStringLiteral("像素高"),       QStringLiteral("右移"),
        QStringLiteral("下移"),     QStringLiteral("侧向"),         QStringLiteral("打印机名称"),
        QStringLiteral("纸张大小"), QStringLiteral("进纸位置"),     QStringLiteral("模板公式"),
        QStringLiteral("模板代码"), QStringLiteral("冻结列"),       QStringLiteral("行高"),
        QStringLiteral("模板版本"),
    };
    return names;
}

QString templateColumn(TemplateColumn c) { return templateColumns().at(int(c)); }

// For a template A the two tables are 票据查询_A and 批量套打_A. The names are derived on demand and not
// kept in the row, so a template's rename has to rename its tables too.
QString billRegisterTable(const QString &templateName) { return kBillRegisterPrefix + QLatin1Char('_') + templateName; }
QString batchTable(const QString &templateName) { return kBatchTablePrefix + QLatin1Char('_') + templateName; }

// Writes nothing to the database. The other members keep their defaults, among them zoom 100, A4
// paper and a page of 0 by 0 mm.
TemplateRecord newTemplate(const QString &folder, const QString &name)
{
    TemplateRecord t;
    t.folder = folder;
    t.name = name;
    return t;
}

QString templateNameProblem(const QString &name)
{
    // The display check runs first, so its message is the one returned when both checks would
    // fail.
    const QString shown = db::displayNameProblem(QStringLiteral("模板名称"), name, kTemplateNameMaxLength);
    if (!shown.isEmpty())
        return shown;
    return storedTemplateNameProblem(name);
}

QString storedTemplateNameProblem(const QString &name)
{
    // Tested apart, because with the prefix in front even a blank name would give a table name
    // that is not empty.
    if (name.trimmed().isEmpty())
        return QStringLiteral("模板名称不能为空！");
    // Testing one table name stands for both: each prefix has four characters, so the other name
    // has the same length and the same ending.
    const QString problem = db::nameProblem(billRegisterTable(name));
    // The message shows at most 40 characters of the name. Both texts go in through a single arg()
    // call, so a %2 typed in the name is shown as it is and not replaced by the problem.
    if (!problem.isEmpty())
        return QStringLiteral("模板名称“%1”不可用：%2").arg(name.left(40), problem);
    return {};
}

bool templateExists(db::Connection &c, const QString &name)
{
    return db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?")
                                  .arg(db::quoteTrusted(kTemplateTable), db::quoteTrusted(templateColumn(TemplateColumn::Name))),
                              {name})) > 0;
}

// The first comparison follows the column's own rule, the second is exact. With a stored row Bill
// and except = Bill, the name BILL is not taken, which permits a change of letter case; with
// except = Other the same row counts and the result is true.
bool templateNameTaken(db::Connection &c, const QString &name, const QString &except)
{
    return db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=? AND %2<>? COLLATE BINARY")
                                  .arg(db::quoteTrusted(kTemplateTable), db::quoteTrusted(templateColumn(TemplateColumn::Name))),
                              {name, except})) > 0;
}

std::optional<TemplateRecord> loadTemplate(db::Connection &c, const QString &name)
{
    db::ResultSet rs = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                   .arg(columnList(), db::quoteTrusted(kTemplateTable),
                                        db::quoteTrusted(templateColumn(TemplateColumn::Name))),
                               {name});
    if (rs.empty())
        return std::nullopt;
    // The record carries the stored spelling of the name, which may differ in letter case from the
    // one asked for.
    return templateFromRow(rs.rows.front());
}

QStringList templateNames(db::Connection &c, const QString &folder)
{
    const QString nameCol = db::quoteTrusted(templateColumn(TemplateColumn::Name));
    // Null and empty differ here: a null folder drops the WHERE clause and lists all templates,
    // while an empty string that is not null selects the rows whose folder is an empty text.
    db::ResultSet rs = folder.isNull()
        ? c.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(nameCol, db::quoteTrusted(kTemplateTable), text::collated(nameCol)))
        : c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %4")
                      .arg(nameCol, db::quoteTrusted(kTemplateTable), db::quoteTrusted(templateColumn(TemplateColumn::Folder)),
                           text::collated(nameCol)),
                  {folder});
    QStringList out;
    for (const QVariantList &r : rs.rows)
        out << db::toText(r.front());
    return out;
}

std::vector<TemplateTile> templateTiles(db::Connection &c, const QString &folder)
{
    auto col = [](TemplateColumn k) { return db::quoteTrusted(templateColumn(k)); };
    const db::ResultSet rs = c.query(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8=? ORDER BY %9")
                                         .arg(col(TemplateColumn::Name), col(TemplateColumn::BackgroundPicture),
                                              col(TemplateColumn::FilePath), col(TemplateColumn::Embedded),
                                              col(TemplateColumn::BlankPage), col(TemplateColumn::Icon),
                                              db::quoteTrusted(kTemplateTable), col(TemplateColumn::Folder),
                                              text::collated(col(TemplateColumn::Name))),
                                     {folder});
    std::vector<TemplateTile> out;
    // Cells are read by their place in this SELECT, not by TemplateColumn. Both pictures stay
    // QVariants, so a NULL remains recognisable to the user of the tile.
    for (const QVariantList &r : rs.rows)
        out.push_back({db::toText(r.at(0)), r.at(1), db::toText(r.at(2)), db::toBool(r.at(3)), db::toBool(r.at(4)), r.at(5)});
    return out;
}

std::optional<TemplatePlace> findTemplate(db::Connection &c, const QString &name, const QString &folder)
{
    const QString folderCol = db::quoteTrusted(templateColumn(TemplateColumn::Folder));
    const QString nameCol = db::quoteTrusted(templateColumn(TemplateColumn::Name));
    // %1 and %2 serve twice, as selected columns and in the conditions, so with a folder the
    // values must be bound as folder, then name.
    const db::ResultSet rs =
        folder.isNull()
            ? c.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2=?").arg(folderCol, nameCol, db::quoteTrusted(kTemplateTable)), {name})
            : c.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1=? AND %2=?").arg(folderCol, nameCol, db::quoteTrusted(kTemplateTable)),
                      {folder, name});
    if (rs.empty())
        return std::nullopt;
    return TemplatePlace{db::toText(rs.value(0, 0)), db::toText(rs.value(0, 1))};
}

std::optional<TemplatePrintRow> readTemplatePrintRow(db::Connection &c, const QString &name)
{
    const db::ResultSet rs = c.query(QStringLiteral("SELECT 打印机名称, 侧向, 右移, 下移, 页宽, 页高, 纸张大小, 进纸位置 "
                                                    "FROM 票据模板表 WHERE 票据模板名称 = ?"),
                                     {name});
    if (rs.empty())
        return std::nullopt;
    // The indexes follow the SELECT list above: 0 is the printer, 1 landscape, 4 and 5 the page
    // size. A change to that list must be repeated here.
    const QVariantList &r = rs.rows.front();
    return TemplatePrintRow{db::toText(r[0]),   db::toBool(r[1]),   db::toDouble(r[2]),
                            db::toDouble(r[3]), db::toDouble(r[4]), db::toDouble(r[5]),
                            db::toText(r[6]),   db::toText(r[7])};
}

void storeTemplatePrintRow(db::Connection &c, const QString &name, const TemplatePrintRow &row)
{
    // The values are bound in the order of the SET list, where both offsets stand before
    // landscape, unlike in TemplatePrintRow.
    c.exec(QStringLiteral("UPDATE 票据模板表 SET 打印机名称 = ?, 右移 = ?, 下移 = ?, 侧向 = ?, 纸张大小 = ?, 进纸位置 = ? "
                          "WHERE 票据模板名称 = ?"),
           {row.printer, row.rightMove, row.downMove, row.landscape ? 1 : 0, row.paper, row.feed, name});
}

std::optional<int> readFrozenColumns(db::Connection &c, const QString &name)
{
    const QVariant v = c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                    .arg(db::quoteTrusted(templateColumn(TemplateColumn::FrozenColumns)),
                                         db::quoteTrusted(kTemplateTable),
                                         db::quoteTrusted(templateColumn(TemplateColumn::Name))),
                                {name});
    // A missing row and a NULL value both end here, so the caller cannot tell them apart.
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return db::toInt(v);
}

// Changes this one column without loading the record. The count of affected rows is not looked at,
// so an unknown name stores nothing and is not reported.
void saveFrozenColumns(db::Connection &c, const QString &name, int columns)
{
    c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
               .arg(db::quoteTrusted(kTemplateTable), db::quoteTrusted(templateColumn(TemplateColumn::FrozenColumns)),
                    db::quoteTrusted(templateColumn(TemplateColumn::Name))),
           {columns, name});
}

void saveRowHeight(db::Connection &c, const QString &name, double pixels)
{
    c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
               .arg(db::quoteTrusted(kTemplateTable), db::quoteTrusted(templateColumn(TemplateColumn::RowHeight)),
                    db::quoteTrusted(templateColumn(TemplateColumn::Name))),
           {pixels, name});
}

void moveFolderTemplates(db::Connection &c, const QString &from, const QString &to)
{
    // Both uses of %2 are the folder column: the first value is written, the second is sought. If
    // the target folder already holds templates, the two groups are merged.
    c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?")
               .arg(db::quoteTrusted(kTemplateTable), db::quoteTrusted(templateColumn(TemplateColumn::Folder))),
           {to, from});
}

void insertTemplate(db::Connection &c, const TemplateRecord &t)
{
    // The name is judged before the lookup, so an unusable name ends in NameError without a query.
    checkName(t.name);
    if (templateExists(c, t.name))
        throw db::DbError(QStringLiteral("模板“%1”已存在！").arg(t.name));
    // One mark per column: kTemplateColumnCount has to match the entries of columnList() and
    // values(), or the statement is rejected.
    QStringList marks;
    for (int i = 0; i < kTemplateColumnCount; ++i)
        marks << QStringLiteral("?");
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(db::quoteTrusted(kTemplateTable), columnList(), marks.join(QLatin1Char(','))),
           values(t));
}

void updateTemplate(db::Connection &c, const TemplateRecord &t)
{
    QStringList sets;
    for (const QString &col : templateColumns())
        sets << db::quoteTrusted(col) + QStringLiteral("=?");
    // The SET list uses the first 25 parameters, and the name in WHERE is the 26th. The same
    // t.name is sought and written, so this cannot give a row a different name; at most its letter
    // case changes.
    QVariantList params = values(t);
    params << t.name;
    const int n = c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                             .arg(db::quoteTrusted(kTemplateTable), sets.join(QStringLiteral(", ")),
                                  db::quoteTrusted(templateColumn(TemplateColumn::Name))),
                         params);
    if (n == 0)
        throw db::DbError(QStringLiteral("模板“%1”不存在！").arg(t.name));
}

void createRegisterTables(db::Connection &c, const QString &name)
{
    checkName(name);
    db::ColumnDef id;
    id.name = QStringLiteral("ID");
    id.autoIncrementKey = true;
    db::Transaction tx(c);
    // If the second table turns out to exist, the throw leaves before commit(), so the first is
    // not kept on its own.
    for (const QString &table : {billRegisterTable(name), batchTable(name)}) {
        if (c.hasTable(table))
            throw db::DbError(QStringLiteral("表“%1”已存在！").arg(table));
        c.createTable(table, {id});
    }
    tx.commit();
}

void createTemplate(db::Connection &c, const TemplateRecord &t)
{
    // This transaction encloses the one opened by createRegisterTables(), so the work is complete
    // only with the commit() below. As the row goes in first, a name already in use fails before a
    // table is made.
    db::Transaction tx(c);
    insertTemplate(c, t);
    createRegisterTables(c, t.name);
    tx.commit();
}

} // namespace tw::templates
