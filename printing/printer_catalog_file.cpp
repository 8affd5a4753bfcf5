/*
 * Loads the printer models of a catalogue file into memory, whichever of two formats it has.
 * open() looks at the first bytes, not the file name, and hands the path to the SQLite or the Jet
 * reader; both return the same sorted list, or nullopt when the file cannot serve as a catalogue.
 * After that the object needs neither file nor connection.
 */
#include "printing/printer_catalog_file.h"

#include "platform/db.h"
#include "platform/jet/jet_file.h"
#include "platform/paths.h"
#include "platform/text_order.h"

#include <QFile>
#include <algorithm>

namespace tw::printing {

namespace {

const QString kCatalogTable = QStringLiteral("内置打印机参数");

std::optional<PrinterCatalogFile::Models> sqliteModels(const QString &file)
{
    // Database errors while opening or reading end as nullopt, so the caller sees them as no
    // catalogue rather than as an exception.
    try {
        db::Connection c(file, db::Connection::Mode::ReadOnly);
        if (!c.hasTable(kCatalogTable))
            return std::nullopt;
        const db::ResultSet rs = c.query(QStringLiteral(
            "SELECT ID, 打印机名称, 物理顶边距, 物理左边距, 打印机图片, 档板位置 FROM 内置打印机参数 "
            "WHERE ID > 0 ORDER BY %1, ID").arg(text::collated(QStringLiteral("打印机名称"))));
        // A table without usable rows gives an empty list, which is still a catalogue and differs
        // from nullopt.
        PrinterCatalogFile::Models out;
        for (const QVariantList &r : rs.rows)
            out.push_back(CatalogModel{db::toInt(r[0]), db::toText(r[1]), db::toDouble(r[2]), db::toDouble(r[3]),
                                       r[4].toByteArray(), db::toText(r[5])});
        return out;
    } catch (const db::DbError &) {
        return std::nullopt;
    }
}

// A Jet catalogue: the same
// selection and order as the query above (names compared as SQLite
// compares text, byte by byte in UTF-8).
std::optional<PrinterCatalogFile::Models> jetModels(const QString &file)
{
    const std::optional<jet::Database> cat = jet::Database::open(file);
    if (!cat)
        return std::nullopt;
    const jet::Table *t = cat->table(kCatalogTable);
    if (!t)
        return std::nullopt;
    int at[6];
    const char *names[6] = {"ID", "打印机名称", "物理顶边距", "物理左边距", "打印机图片", "档板位置"};
    // Columns are found by name, so their order in the file does not matter, but a single missing
    // one rejects the whole catalogue.
    for (int i = 0; i < 6; ++i)
        if ((at[i] = t->columnIndex(QString::fromUtf8(names[i]))) < 0)
            return std::nullopt;
    const std::optional<std::vector<jet::Row>> rows = cat->rows(t->name);
    if (!rows)
        return std::nullopt;
    PrinterCatalogFile::Models out;
    for (const jet::Row &r : *rows) {
        const qint64 id = db::toInt(r[at[0]]);
        // A null ID is dropped as well, as the SQL condition ID > 0 is not true for NULL.
        if (r[at[0]].isNull() || id <= 0)
            continue;
        out.push_back(CatalogModel{id, db::toText(r[at[1]]), db::toDouble(r[at[2]]), db::toDouble(r[at[3]]),
                                   r[at[4]].toByteArray(), db::toText(r[at[5]])});
    }
    std::stable_sort(out.begin(), out.end(), [](const CatalogModel &a, const CatalogModel &b) {
        const int c = text::compare(a.name, b.name);
        // Equal names fall back to the ID, the second key of the SQL ordering.
        return c != 0 ? c < 0 : a.id < b.id;
    });
    return out;
}

} // namespace

std::optional<PrinterCatalogFile> PrinterCatalogFile::open(const QString &path)
{
    const QString file = path.isEmpty() ? paths::programFile(kCatalogFileName) : path;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A shorter file just yields fewer bytes and then fails the signature tests.
    const QByteArray head = f.read(32);
    f.close();
    std::optional<Models> models;
    // The SQLite signature is 15 characters and a closing zero byte; the explicit length of 16
    // keeps that zero in the comparison.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        models = sqliteModels(file);
    else if (jet::isJetHeader(head))
        models = jetModels(file);
    if (!models)
        return std::nullopt;
    PrinterCatalogFile out;
    out.models_ = std::move(*models);
    return out;
}

std::optional<CatalogModel> PrinterCatalogFile::model(qint64 id) const
{
    // A plain scan, since the list is ordered by name and not by ID; the caller gets a copy.
    for (const CatalogModel &m : models_)
        if (m.id == id)
            return m;
    return std::nullopt;
}

} // namespace tw::printing
