#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace tw::db {
class Connection;
}

// The catalogue of the users' data tables (资料总表): one row per column of
// each data table, the table's ID row among them. The designer lists tables
// and columns from it for a field's data link, the bill fill-in window fills
// drop-downs by it.
namespace tw::templates {

inline const QString kCatalogueTable = QStringLiteral("资料总表");

class DataCatalogue {
public:
    struct Entry {
        QString table;  // 表名
        QString column; // 列名
    };

    DataCatalogue() = default;
    // The rows in the order of their ID.
    explicit DataCatalogue(std::vector<Entry> rows) : rows_(std::move(rows)) {}
    // Reads an account set's catalogue; one without 资料总表 has no tables.
    static DataCatalogue read(db::Connection &c);

    // Each table name once, in the order of its first row.
    QStringList tableNames() const;
    // The columns of a table (its name compared without letter case) in
    // row order, without the ID row (any case).
    QStringList columns(const QString &table) const;

private:
    std::vector<Entry> rows_;
};

} // namespace tw::templates
