/*
 * Loads the printer models from an SQLite catalogue into memory and looks them up by ID. open()
 * checks the signature, then the table, then copies the rows, and the connection closes before it
 * returns.
 */
#include "printing/printercatalogfile.h"

#include "platform/db.h"
#include "platform/paths.h"

#include <QFile>

namespace tw::printing {

std::optional<PrinterCatalogFile> PrinterCatalogFile::open(const QString &path)
{
    const QString file = path.isEmpty() ? paths::programFile(kCatalogFileName) : path;
    QFile f(file);
    // A file shorter than 16 bytes fails here too, as the shorter read compares unequal.
    if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16))
        return std::nullopt;
    f.close();
    try {
        db::Connection c(file, db::Connection::Mode::ReadOnly);
        if (!c.hasTable(QStringLiteral("内置打印机参数")))
            return std::nullopt;
        const db::ResultSet rs = c.query(QStringLiteral(
            "SELECT ID, 打印机名称, 物理顶边距, 物理左边距, 打印机图片, 档板位置 FROM 内置打印机参数 "
            "WHERE ID > 0 ORDER BY 打印机名称, ID"));
        PrinterCatalogFile out;
        for (const QVariantList &r : rs.rows)
            out.models_.push_back(CatalogModel{db::toInt(r[0]), db::toText(r[1]), db::toDouble(r[2]),
                                               db::toDouble(r[3]), r[4].toByteArray(), db::toText(r[5])});
        // An empty table still gives a catalogue, only without models; nullopt is kept for files
        // that cannot be used.
        return out;
    } catch (const db::DbError &) {
        return std::nullopt;
    }
}

std::optional<CatalogModel> PrinterCatalogFile::model(qint64 id) const
{
    for (const CatalogModel &m : models_)
        if (m.id == id)
            return m;
    return std::nullopt;
}

} // namespace tw::printing
