/*
 * Reads and writes the rows of 打印方案表 through one borrowed connection. The reads share one column
 * list and one row converter, and the lookups of a single row take the first by ID. The two
 * methods that move the default flag clear it everywhere before setting it on one row, inside a
 * transaction, so the table does not end up with two defaults.
 */
#include "printing/print_schemes.h"

namespace tw::printing {

namespace {
// schemeOf reads the columns by position, so the order here and its indexes have to change
// together.
const QString kSelect = QStringLiteral(
    "SELECT ID, 打印机名称, 默认, 顶边距, 左边距, 侧向, 上, 下, 左, 右, 连续纸误差 FROM 打印方案表");

PrintScheme schemeOf(const db::ResultSet &rs, int row)
{
    const QVariantList &r = rs.rows.at(std::size_t(row));
    PrintScheme s;
    s.id = db::toInt(r[0]);
    s.printer = db::toText(r[1]);
    s.isDefault = db::toBool(r[2]);
    s.top = db::toDouble(r[3]);
    s.left = db::toDouble(r[4]);
    s.sideways = db::toBool(r[5]);
    // QMarginsF takes left, top, right, bottom, while the row holds top, bottom, left, right at 6
    // to 9; hence the order 8, 6, 9, 7.
    s.pageMargins = QMarginsF(db::toDouble(r[8]), db::toDouble(r[6]), db::toDouble(r[9]), db::toDouble(r[7]));
    s.paperError = db::toDouble(r[10]);
    return s;
}

std::vector<PrintScheme> schemesOf(const db::ResultSet &rs)
{
    std::vector<PrintScheme> out;
    for (int i = 0; i < rs.size(); ++i)
        out.push_back(schemeOf(rs, i));
    return out;
}
} // namespace

int PrintSchemes::count()
{
    return int(db::toInt(c_.scalar(QStringLiteral("SELECT COUNT(ID) FROM 打印方案表"))));
}

std::vector<PrintScheme> PrintSchemes::all()
{
    return schemesOf(c_.query(kSelect + QStringLiteral(" ORDER BY ID")));
}

std::optional<PrintScheme> PrintSchemes::find(const QString &printer)
{
    // Exact equality: the column compares in binary, letter case included.
    const auto rs = c_.query(kSelect + QStringLiteral(" WHERE 打印机名称 = ? COLLATE BINARY ORDER BY ID"), {printer});
    // No row is an ordinary outcome, and saveCalibration relies on it to choose between update and
    // insert.
    if (rs.empty())
        return std::nullopt;
    return schemeOf(rs, 0);
}

std::optional<PrintScheme> PrintSchemes::defaultScheme()
{
    const auto rs = c_.query(kSelect + QStringLiteral(" WHERE 默认 <> 0 ORDER BY ID"));
    if (rs.empty())
        return std::nullopt;
    return schemeOf(rs, 0);
}

SchemeSave PrintSchemes::saveCalibration(const QString &printer, double top, double left)
{
    db::Transaction tx(c_);
    SchemeSave result;
    // Looked up inside the transaction, so the choice of branch and the write that follows belong
    // to one unit.
    if (find(printer)) {
        c_.exec(QStringLiteral("UPDATE 打印方案表 SET 顶边距 = ?, 左边距 = ? WHERE 打印机名称 = ? COLLATE BINARY"),
                {top, left, printer});
        result = SchemeSave::Updated;
    } else {
        // Must come before the insert, whose row carries 默认 = 1 and would otherwise lose its flag
        // again.
        c_.exec(QStringLiteral("UPDATE 打印方案表 SET 默认 = 0"));
        c_.exec(QStringLiteral("INSERT INTO 打印方案表 (打印机名称, 默认, 顶边距, 左边距, 侧向, 上, 下, 左, 右, 连续纸误差) "
                               "VALUES (?, 1, ?, ?, 0, 567, 567, 567, 567, 0)"),
                {printer, top, left});
        result = SchemeSave::Inserted;
    }
    tx.commit();
    return result;
}

bool PrintSchemes::setDefault(const QString &printer)
{
    db::Transaction tx(c_);
    c_.exec(QStringLiteral("UPDATE 打印方案表 SET 默认 = 0"));
    // A count of 0 means no row has this name; leaving without commit also undoes the clearing
    // above.
    if (c_.exec(QStringLiteral("UPDATE 打印方案表 SET 默认 = 1 WHERE 打印机名称 = ? COLLATE BINARY"), {printer}) == 0)
        return false; // rolled back: the old default stays
    tx.commit();
    return true;
}

int PrintSchemes::remove(const QString &printer)
{
    return c_.exec(QStringLiteral("DELETE FROM 打印方案表 WHERE 打印机名称 = ? COLLATE BINARY"), {printer});
}

bool PrintSchemes::setPageMargins(const QString &printer, const QMarginsF &m)
{
    // SQLite counts the rows matched, not the values altered, so storing the same margins again
    // still returns true.
    return c_.exec(QStringLiteral("UPDATE 打印方案表 SET 上 = ?, 下 = ?, 左 = ?, 右 = ? WHERE 打印机名称 = ? COLLATE BINARY"),
                   {m.top(), m.bottom(), m.left(), m.right(), printer}) > 0;
}

bool PrintSchemes::setPaperError(const QString &printer, double mm)
{
    return c_.exec(QStringLiteral("UPDATE 打印方案表 SET 连续纸误差 = ? WHERE 打印机名称 = ? COLLATE BINARY"), {mm, printer}) > 0;
}

} // namespace tw::printing
