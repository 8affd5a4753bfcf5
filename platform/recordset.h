#pragma once
#include "platform/db.h"

#include <QHash>
#include <QVariantList>
#include <memory>
#include <vector>

// The client-side batch record set used by every grid and batch editor:
// a query's rows held in memory, edited, added and deleted there with each
// row's stored values kept, and written back by primary key in one
// transaction (updateBatch) or dropped (cancelBatch).
//
// Loaded rows are kept compactly, column by column: a fixed-size cell per
// value (integers and doubles in place, text and bytes as UTF-8 in blocks
// of the column) that becomes
// a QVariant only when asked for; a row gets QVariant lists of its own once
// it is edited or added. Sorting works on an index of the rows.
namespace tw::db {

// The failure of a save whose row another window or program changed or
// deleted after it was loaded.
inline const QString kRowChangedMessage = QStringLiteral("要保存的行已被删除或修改，请刷新后重试！");

class RecordSet {
public:
    enum class RowState { Unchanged, Modified, Added };

    RecordSet() = default;

    // Loads every row of the query. baseTable names the table that
    // updateBatch writes to (empty: read-only); keyColumn defaults to the
    // table's primary key, else its column ID.
    void open(Connection &connection, const QString &sql, const QVariantList &params = {},
              const QString &baseTable = {}, const QString &keyColumn = {});
    // Runs the same query again; pending changes are dropped.
    void requery();
    void close();
    bool isOpen() const { return conn_ != nullptr; }
    Connection *connection() const { return conn_; }
    QString baseTable() const { return table_; }
    QString keyColumn() const { return key_; }

    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return int(columns_.size()); }
    QStringList columnNames() const { return columns_; }
    QString columnName(int col) const { return columns_.at(col); }
    int columnIndex(const QString &name) const; // case-insensitive, -1 if none
    ColumnType columnType(int col) const { return types_.at(col); }
    int columnSize(int col) const { return sizes_.at(col); }

    QVariant value(int row, int col) const;
    QVariant value(int row, const QString &col) const;
    QVariant storedValue(int row, int col) const;
    QString text(int row, const QString &col) const { return toText(value(row, col)); }

    // Sets a value; it is converted to the column's stored form (a date
    // text to "yyyy-MM-dd[ HH:mm:ss]", yes/no to 1/0, a number text to a
    // number, an empty text to Null for non-text columns). Throws DbError
    // with a message for the user when the value does not fit the column.
    void setValue(int row, int col, const QVariant &value);
    void setValue(int row, const QString &col, const QVariant &value);

    int addRow(); // a new row of Nulls at the end; returns its index
    void deleteRow(int row);
    RowState rowState(int row) const { return rows_.at(row).state; }
    bool hasChanges() const;

    // Writes every change in one transaction: deletes, then updates of the
    // changed columns, then inserts (new autoincrement keys are read back).
    // An update holds only while every column it changes still has the
    // value the row was loaded with: a row that was deleted, or whose
    // changed columns another window or program saved meanwhile, fails the
    // whole batch with kRowChangedMessage (the other edit is not lost).
    // Returns the number of rows written. On failure nothing is written,
    // the pending changes stay as they were, and DbError is thrown.
    int updateBatch();
    // Drops every pending change.
    void cancelBatch();

    // The first row at or after `from` whose column equals the value (text
    // compared without letter case), or -1.
    int find(const QString &column, const QVariant &value, int from = 0) const;
    // Sorts the rows in memory (stable; Nulls first).
    void sort(const QString &column, bool ascending = true);

    // The stored form of a value for a column type (see setValue).
    static QVariant coerce(ColumnType type, const QVariant &value, const QString &columnName = {});

private:
    // A loaded value: kind Null, Integer, Real, Text or Blob; text and bytes
    // point into the text store.
    struct Cell {
        union {
            qint64 i;
            double d;
            const char *p;
        };
        quint32 size;
        quint8 kind;
    };
    // The values of a row that was edited, added or saved, and the values
    // it had before.
    struct Edit {
        QVariantList values;
        QVariantList stored;
    };
    // The loaded values of one column, in the order of loading, and the
    // blocks their text lives in.
    struct Column {
        std::vector<Cell> cells;
        std::vector<std::shared_ptr<char[]>> blocks;
        std::size_t blockSize = 0; // of the last block; blocks grow up to a limit
        std::size_t free = 0;      // unused bytes at the end of the last block
        void store(Cell &cell, quint8 kind, const char *data, int size);
    };
    struct Row {
        int loaded = -1; // position among the loaded rows; -1 for a row that was not loaded
        int edit = -1;  // index into edits_, -1 while the loaded cells hold
        RowState state = RowState::Unchanged;
    };
    void load();
    const Cell &cell(const Row &r, int col) const;
    static QVariant cellValue(const Cell &c);
    QVariantList storedValues(const Row &r) const;
    Edit &editOf(Row &r);
    int addEdit(QVariantList values, QVariantList stored);

    Connection *conn_ = nullptr;
    QString sql_;
    QVariantList params_;
    QString table_;
    QString key_;
    QStringList columns_;
    mutable QHash<QString, int> lookedUp_; // columnIndex's answers for the columns_ of now
    std::vector<ColumnType> types_;
    std::vector<int> sizes_;
    std::vector<Row> rows_;
    std::vector<Column> data_; // the loaded values, column by column
    std::vector<Edit> edits_;
    QVariantList nulls_; // the stored values of an added row
    std::vector<QVariantList> deleted_; // stored values of deleted rows
};

} // namespace tw::db
