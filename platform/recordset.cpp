/*
 * Runs a query, keeps the whole result in memory and writes changes back to one base table in a
 * single transaction. load() lays the values out column by column in data_, and a row finds its
 * values by index: `loaded` points into those cells, `edit` into edits_ once the row has values of
 * its own, and `edit` wins where it is set. Sorting and deleting therefore move small Row records
 * and leave the cells alone. setValue, addRow and deleteRow only mark changes in memory;
 * updateBatch sends them and cancelBatch undoes them. open() has to come first, as requery() and
 * updateBatch() throw without a connection.
 */
#include "platform/recordset.h"
#include "platform/date_parts.h"
#include "platform/dates.h"
#include "platform/num_text.h"
#include "platform/text_order.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <string_view>

namespace tw::db {

// Keeps the query and its parameters so that requery() can run them again. The connection is held
// by address, so it has to outlive this record set or be dropped with close() first. With an empty
// baseTable the rows can be edited in memory, but updateBatch() refuses to save them.
void RecordSet::open(Connection &connection, const QString &sql, const QVariantList &params, const QString &baseTable,
                     const QString &keyColumn)
{
    conn_ = &connection;
    sql_ = sql;
    params_ = params;
    table_ = baseTable;
    key_ = keyColumn;
    load();
}

// Runs the stored query again through load(). When it succeeds, unsaved edits, added rows and
// pending deletions are gone and row numbers follow the query's order again.
void RecordSet::requery()
{
    if (!conn_)
        throw DbError(QStringLiteral("记录集没有打开！"));
    load();
}

// Forgets the connection and the content without saving anything. The query text and table name
// stay behind, but with conn_ null requery() and updateBatch() throw until open() is called again.
void RecordSet::close()
{
    conn_ = nullptr;
    rows_.clear();
    data_.clear();
    edits_.clear();
    deleted_.clear();
    columns_.clear();
    lookedUp_.clear();
    types_.clear();
    sizes_.clear();
}

namespace {

// What a cell holds, taken from the value SQLite returned and not from the column's type: SQLite
// may keep an integer in one row and a text in the next row of the same column.
enum CellKind : quint8 { KindNull, KindInteger, KindReal, KindText, KindBlob };

// Upper size of a shared block, 65536 bytes. A value above a quarter of it (16384 bytes) gets a
// block of its own, so little is wasted at the end of a shared one.
constexpr std::size_t kTextBlock = 64 * 1024;

} // namespace

// Copies a text or blob into the column's own blocks and points the cell at the copy. The cell
// holds a bare pointer, so the blocks must live as long as the cells. Growing the `blocks` vector
// is harmless, since it moves the owning pointers and not the bytes.
void RecordSet::Column::store(Cell &cell, quint8 kind, const char *data, int size)
{
    cell.kind = kind;
    cell.size = quint32(std::max(size, 0));
    if (cell.size == 0) {
        // an empty text reads back as an empty (not null) QString, an empty
        // blob as the null QByteArray sqlite gives for it
        cell.p = kind == KindText ? "" : nullptr;
        return;
    }
    char *dest;
    if (cell.size > kTextBlock / 4) {
        std::shared_ptr<char[]> own(new char[cell.size]);
        dest = own.get();
        // the big value goes before the last block, which stays the one filled
        blocks.insert(blocks.empty() ? blocks.end() : blocks.end() - 1, std::move(own));
    } else {
        // A block's leftover is given up when the next value does not fit. Block sizes double:
        // after one of 1024 bytes comes 2048, and a value of 5000 bytes arriving then raises that
        // to 8192.
        if (free < cell.size) {
            // small record sets stay small: blocks start small and grow
            blockSize = std::min(std::max(blockSize * 2, std::size_t(1024)), kTextBlock);
            while (blockSize < cell.size)
                blockSize *= 2;
            blocks.emplace_back(new char[blockSize]);
            free = blockSize;
        }
        // The free part is the tail of the last block: with 1000 of 1024 bytes free, the value
        // goes to offset 24. This is why the block being filled has to stay last in `blocks`.
        dest = blocks.back().get() + (blockSize - free);
        free -= cell.size;
    }
    // The copy is needed because SQLite's pointer is good only until the statement steps on. No
    // terminating zero is stored, so readers must go by cell.size.
    std::memcpy(dest, data, cell.size);
    cell.p = dest;
}

// Fills a separate record set first, then works out column types and the key, and moves the result
// in at the end. The types come from the base table where a column's name matches, otherwise from
// the values themselves.
void RecordSet::load()
{
    // Read into fresh storage so that a failing query leaves the rows as they were.
    RecordSet fresh;
    fresh.conn_ = conn_;
    // Numbers the rows as they arrive. The number is the row's index into each column's cells and
    // stays with the row through sorting and deleting.
    int loaded = 0;
    const QStringList columns = conn_->forEachRow(sql_, params_, [&](sqlite3_stmt *st) {
        const int n = sqlite3_column_count(st);
        if (fresh.data_.empty())
            fresh.data_.resize(std::size_t(n));
        // Each row adds one cell to each column, Nulls included, so that the same index means the
        // same row in all columns.
        for (int i = 0; i < n; ++i) {
            Column &col = fresh.data_[std::size_t(i)];
            Cell &c = col.cells.emplace_back();
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                c.kind = KindInteger;
                c.i = sqlite3_column_int64(st, i);
                break;
            case SQLITE_FLOAT:
                c.kind = KindReal;
                c.d = sqlite3_column_double(st, i);
                break;
            case SQLITE_TEXT: {
                // The text is fetched before its byte count, so that the count is that of the
                // UTF-8 form just produced.
                const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                col.store(c, KindText, p, sqlite3_column_bytes(st, i));
                break;
            }
            case SQLITE_BLOB: {
                const auto *p = static_cast<const char *>(sqlite3_column_blob(st, i));
                col.store(c, KindBlob, p, sqlite3_column_bytes(st, i));
                break;
            }
            default: c.kind = KindNull; break;
            }
        }
        fresh.rows_.push_back(Row{loaded++, -1, RowState::Unchanged});
    });
    const int cols = int(columns.size());
    fresh.data_.resize(std::size_t(cols)); // when no row came
    // Starting values for columns the base table does not describe: Text with size 255. The type
    // may still be corrected from the data below; the size stays.
    types_.assign(std::size_t(cols), ColumnType::Text);
    sizes_.assign(std::size_t(cols), 255);
    std::vector<bool> known(std::size_t(cols), false);
    if (!table_.isEmpty()) {
        const std::vector<ColumnInfo> infos = conn_->columns(table_);
        // Query columns are tied to the table by name alone, letter case aside. An expression
        // given the name of a table column therefore takes that column's type and size.
        for (int i = 0; i < cols; ++i) {
            for (const ColumnInfo &c : infos) {
                if (c.name.compare(columns[i], Qt::CaseInsensitive) == 0) {
                    // A self-numbering key counts as Integer whatever type the table reports for
                    // it.
                    types_[std::size_t(i)] = c.autoIncrementKey ? ColumnType::Integer : c.type;
                    sizes_[std::size_t(i)] = c.size;
                    known[std::size_t(i)] = true;
                }
            }
        }
        // Without a key named by the caller, the table's flagged key column is taken, the last one
        // if several are flagged, and "ID" if none is. The choice is stored in key_, so a later
        // requery() starts from it.
        if (key_.isEmpty()) {
            for (const ColumnInfo &c : infos)
                if (c.autoIncrementKey || c.primaryKey)
                    key_ = c.name;
            if (key_.isEmpty())
                key_ = QStringLiteral("ID");
        }
    }
    // Columns outside the base table: judge by the first non-null value.
    for (int i = 0; i < cols; ++i) {
        if (known[std::size_t(i)])
            continue;
        for (const Cell &c : fresh.data_[std::size_t(i)].cells) {
            const quint8 kind = c.kind;
            if (kind == KindNull)
                continue;
            switch (kind) {
            case KindInteger: types_[std::size_t(i)] = ColumnType::Integer; break;
            case KindReal: types_[std::size_t(i)] = ColumnType::Double; break;
            case KindBlob: types_[std::size_t(i)] = ColumnType::Binary; break;
            default: types_[std::size_t(i)] = ColumnType::Text; break;
            }
            // Leaves the loop over the cells: one value that is not Null settles the type, and a
            // column of Nulls alone stays Text.
            break;
        }
    }
    // From here on nothing queries the database, so the old content is replaced as a whole. The
    // name cache goes because column positions may have changed, and edits_ goes because the fresh
    // rows all start with edit -1.
    columns_ = columns;
    lookedUp_.clear();
    rows_ = std::move(fresh.rows_);
    data_ = std::move(fresh.data_);
    edits_.clear();
    deleted_.clear();
}

// Valid only for a row that came from the query and so has loaded >= 0. Added rows and restored
// deleted rows carry -1 there; callers test r.edit first, which is set for both.
const RecordSet::Cell &RecordSet::cell(const Row &r, int col) const
{
    return data_[std::size_t(col)].cells[std::size_t(r.loaded)];
}

// Builds a value with its own copy of the bytes, so the result stays good after the record set is
// reloaded or closed.
QVariant RecordSet::cellValue(const Cell &c)
{
    switch (c.kind) {
    case KindInteger: return QVariant(qint64(c.i));
    case KindReal: return QVariant(c.d);
    case KindText: return QVariant(QString::fromUtf8(c.p, qsizetype(c.size)));
    case KindBlob: return QVariant(QByteArray(c.p, qsizetype(c.size)));
    default: return QVariant();
    }
}

// The row as the database is believed to hold it, unsaved edits left out. deleteRow() keeps this
// for the DELETE and for cancelBatch().
QVariantList RecordSet::storedValues(const Row &r) const
{
    if (r.edit >= 0)
        return edits_[std::size_t(r.edit)].stored;
    QVariantList values;
    values.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        values << cellValue(cell(r, c));
    return values;
}

// Hands back an index and not a reference, because edits_ may move its elements when it grows.
// Entries are not removed one by one, since that would shift the indexes other rows hold; load()
// and close() empty the list.
int RecordSet::addEdit(QVariantList values, QVariantList stored)
{
    edits_.push_back(Edit{std::move(values), std::move(stored)});
    return int(edits_.size()) - 1;
}

// Gives a row its own values on the first write: the loaded values are copied both as the current
// and as the stored ones, so the two can be compared later. The reference holds only until the
// next addEdit().
RecordSet::Edit &RecordSet::editOf(Row &r)
{
    if (r.edit < 0) {
        const QVariantList values = storedValues(r);
        r.edit = addEdit(values, values);
    }
    return edits_[std::size_t(r.edit)];
}

// Returns the current value, unsaved edits included. A row outside the range throws through at(),
// a column outside it through the check below.
QVariant RecordSet::value(int row, int col) const
{
    const Row &r = rows_.at(std::size_t(row));
    if (col < 0 || col >= columnCount())
        throw std::out_of_range("RecordSet::value: no such column");
    return r.edit >= 0 ? edits_[std::size_t(r.edit)].values.at(col) : cellValue(cell(r, col));
}

// Returns the value as last loaded or saved, which differs from value() while an edit is pending.
// For an added row it is Null until updateBatch() succeeds.
QVariant RecordSet::storedValue(int row, int col) const
{
    const Row &r = rows_.at(std::size_t(row));
    if (col < 0 || col >= columnCount())
        throw std::out_of_range("RecordSet::storedValue: no such column");
    return r.edit >= 0 ? edits_[std::size_t(r.edit)].stored.at(col) : cellValue(cell(r, col));
}

int RecordSet::columnIndex(const QString &name) const
{
    // Callers ask for the same few names row after row: each name's answer
    // is kept until the columns change.
    if (const auto known = lookedUp_.constFind(name); known != lookedUp_.cend())
        return *known;
    // Names match regardless of letter case and the first match wins when a query yields the same
    // name twice. A miss is cached as -1 too.
    int found = -1;
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    // The cap keeps the cache from growing without limit when many different spellings are asked
    // for; further names are simply searched each time.
    if (lookedUp_.size() < 256)
        lookedUp_.insert(name, found);
    return found;
}

QVariant RecordSet::value(int row, const QString &col) const
{
    const int c = columnIndex(col);
    if (c < 0)
        throw DbError(QStringLiteral("没有列“%1”！").arg(col));
    return value(row, c);
}

// Brings a value into the form in which the column type is stored, or throws a DbError naming the
// column and value. Null stays Null. A blank text becomes Null for yes/no, date and number
// columns, while text columns keep it as an empty or blank text.
QVariant RecordSet::coerce(ColumnType type, const QVariant &v, const QString &columnName)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    const bool isText = v.typeId() == QMetaType::QString;
    const QString text = isText ? v.toString() : QString();
    auto notFit = [&](const QString &what) -> DbError {
        return DbError(QStringLiteral("列“%1”的值“%2”不是有效的%3！").arg(columnName, toText(v), what));
    };
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Memo:
        return QVariant(toText(v));
    case ColumnType::Binary:
        return QVariant(v.toByteArray());
    case ColumnType::YesNo:
        if (isText && text.trimmed().isEmpty())
            return QVariant();
        return QVariant(qint64(toBool(v) ? 1 : 0));
    case ColumnType::DateTime: {
        if (isText && text.trimmed().isEmpty())
            return QVariant();
        if (isText) {
            // A text's own date and time are stored: no local date-time is built.
            const std::optional<dates::DateParts> parts = dates::parseParts(text);
            if (!parts)
                throw notFit(QStringLiteral("日期"));
            // A time of midnight is left out, so a date typed with 00:00:00 is stored just like
            // the date alone.
            if (parts->time == QTime(0, 0))
                return QVariant(dates::toStorage(parts->date));
            return QVariant(dates::toStorage(parts->date) + QLatin1Char(' ')
                            + parts->time.toString(QStringLiteral("HH:mm:ss")));
        }
        auto dt = toDateTime(v);
        if (!dt)
            throw notFit(QStringLiteral("日期"));
        // The same rule as for typed texts, so that equal moments end up as equal stored values
        // whichever way they came in.
        if (dt->time() == QTime(0, 0))
            return QVariant(dates::toStorage(dt->date()));
        return QVariant(dates::toStorage(*dt));
    }
    case ColumnType::Integer: {
        if (isText && text.trimmed().isEmpty())
            return QVariant();
        if (v.typeId() == QMetaType::Bool)
            return QVariant(qint64(v.toBool() ? 1 : 0));
        double d;
        if (isText) {
            auto n = num::toNumber(text);
            if (!n)
                throw notFit(QStringLiteral("数字"));
            d = *n;
        } else {
            bool ok = false;
            d = v.toDouble(&ok);
            if (!ok)
                throw notFit(QStringLiteral("数字"));
        }
        // A qint64 ends near 9.22e18, and converting a larger double to it is undefined in C++, so
        // such numbers are refused before the cast.
        if (std::fabs(d) > 9.2e18)
            throw notFit(QStringLiteral("数字"));
        return QVariant(qint64(num::roundHalfEven(d)));
    }
    case ColumnType::Double:
    case ColumnType::Currency: {
        if (isText && text.trimmed().isEmpty())
            return QVariant();
        double d;
        if (isText) {
            auto n = num::toNumber(text);
            if (!n)
                throw notFit(QStringLiteral("数字"));
            d = *n;
        } else {
            bool ok = false;
            d = v.toDouble(&ok);
            if (!ok)
                throw notFit(QStringLiteral("数字"));
        }
        if (type == ColumnType::Currency)
            d = num::roundHalfEven(d, 4);
        return QVariant(d);
    }
    }
    return v;
}

// Converts first and touches the row afterwards: when coerce() throws, the row has neither a new
// value nor an Edit of its own.
void RecordSet::setValue(int row, int col, const QVariant &v)
{
    Row &r = rows_.at(std::size_t(row));
    QVariant stored = coerce(types_.at(std::size_t(col)), v, columns_.at(col));
    Edit &e = editOf(r);
    e.values[col] = stored;
    // The state follows the comparison with the stored values. With 5 stored, setting 7 makes the
    // row Modified and setting 5 again makes it Unchanged, so it is not written. An Added row
    // stays Added whatever is set.
    if (r.state == RowState::Unchanged && e.values != e.stored)
        r.state = RowState::Modified;
    else if (r.state == RowState::Modified && e.values == e.stored)
        r.state = RowState::Unchanged;
}

void RecordSet::setValue(int row, const QString &col, const QVariant &v)
{
    const int c = columnIndex(col);
    if (c < 0)
        throw DbError(QStringLiteral("没有列“%1”！").arg(col));
    setValue(row, c, v);
}

// Appends a row of Nulls at the end and returns its position. It has no loaded cells, hence loaded
// -1 and an Edit from the start.
int RecordSet::addRow()
{
    // The values get a list of their own at once; every added row shares
    // one list of Nulls as its stored values.
    if (nulls_.size() != columnCount())
        nulls_ = QVariantList(columnCount());
    rows_.push_back(Row{-1, addEdit(QVariantList(columnCount()), nulls_), RowState::Added});
    return int(rows_.size()) - 1;
}

// Removes the row at once, so the rows after it move up by one. A row from the database leaves its
// stored values in deleted_ for updateBatch(); an added row was not saved yet and leaves nothing.
void RecordSet::deleteRow(int row)
{
    // A copy, not a reference: after the erase a reference would show the following row. at() also
    // checks the position before the erase uses it.
    const Row r = rows_.at(std::size_t(row));
    rows_.erase(rows_.begin() + row);
    if (r.state != RowState::Added)
        deleted_.push_back(storedValues(r));
}

bool RecordSet::hasChanges() const
{
    if (!deleted_.empty())
        return true;
    return std::any_of(rows_.begin(), rows_.end(), [](const Row &r) { return r.state != RowState::Unchanged; });
}

// Writes deletions first, then changed and added rows in their present order, and returns how many
// it wrote. Marks and stored values in memory change only after the commit, so when a statement
// throws they are all still there for another attempt or for cancelBatch().
int RecordSet::updateBatch()
{
    if (!conn_)
        throw DbError(QStringLiteral("记录集没有打开！"));
    if (!hasChanges())
        return 0;
    if (table_.isEmpty())
        throw DbError(QStringLiteral("记录集是只读的，不能保存！"));
    // The key has to be among the query's columns, because its stored value is what picks the
    // database row to change or delete.
    const int keyCol = columnIndex(key_);
    if (keyCol < 0)
        throw DbError(QStringLiteral("记录集缺少主键列“%1”，不能保存！").arg(key_));
    const QString table = quoteIdent(table_);
    const QString keyName = quoteIdent(columns_[keyCol]);
    QStringList quoted;
    for (const QString &name : columns_)
        quoted << quoteIdent(name);
    std::vector<std::pair<int, qint64>> newKeys;
    int written = 0;
    {
        Transaction tx(*conn_);
        // Added rows share a prepared insert: one with the key, one without.
        std::map<bool, std::unique_ptr<Statement>> inserts;
        QVariantList inserted; // an added row's values, the list kept from row to row
        inserted.reserve(columns_.size());
        // Deleting first lets an added row of the same batch take over a key or unique value that
        // a deleted row held.
        for (const QVariantList &orig : deleted_) {
            conn_->exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table, keyName), {orig.at(keyCol)});
            ++written;
        }
        for (int i = 0; i < int(rows_.size()); ++i) {
            if (rows_[std::size_t(i)].state == RowState::Unchanged)
                continue;
            // changed and added rows have values of their own
            const RowState state = rows_[std::size_t(i)].state;
            const Edit &r = edits_[std::size_t(rows_[std::size_t(i)].edit)];
            if (state == RowState::Modified) {
                // Each changed column must still hold the value it was
                // loaded with: a row that another window or program changed
                // meanwhile is not overwritten (its edit would be lost).
                QStringList sets, unchanged;
                QVariantList params, loaded;
                for (int c = 0; c < columns_.size(); ++c) {
                    // Both tests are made so that a change between Null and a value counts as a
                    // change.
                    if (r.values[c] == r.stored[c] && r.values[c].isNull() == r.stored[c].isNull())
                        continue;
                    sets << quoted[c] + QStringLiteral("=?");
                    params << r.values[c];
                    // IS and not =, because in SQL a comparison of Null with = is not true, and a
                    // column loaded as Null would then fail to match itself.
                    unchanged << quoted[c] + QStringLiteral(" IS ?");
                    loaded << r.stored[c];
                }
                // Without a changed column the SET list would be empty and the statement invalid.
                if (sets.isEmpty())
                    continue;
                // Parameters follow the question marks: new values, key, loaded values. Changing
                // Name from A to B in the row with ID 7 gives SET Name=? WHERE ID=? AND Name IS ?,
                // bound to B, 7, A. The stored key is used, so a row whose key itself was edited
                // is still found.
                params << r.stored.at(keyCol);
                params += loaded;
                const int n = conn_->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3=? AND %4")
                                              .arg(table, sets.join(QStringLiteral(", ")), keyName,
                                                   unchanged.join(QStringLiteral(" AND "))),
                                          params);
                // No row matched, so the row was changed or removed since loading. The throw ends
                // the batch before the commit.
                if (n == 0)
                    throw DbError(kRowChangedMessage);
                ++written;
            } else if (state == RowState::Added) {
                // Every column but a key left Null (the table numbers it).
                const bool withKey = !r.values[keyCol].isNull();
                // The values must be gathered in the same order and with the same key rule as the
                // column names below, since the prepared statement is shared between rows.
                inserted.resize(0);
                for (int c = 0; c < columns_.size(); ++c)
                    if (c != keyCol || withKey)
                        inserted << r.values[c];
                std::unique_ptr<Statement> &insert = inserts[withKey];
                if (!insert) {
                    QStringList names, marks;
                    for (int c = 0; c < columns_.size(); ++c) {
                        if (c == keyCol && !withKey)
                            continue;
                        names << quoted[c];
                        marks << QStringLiteral("?");
                    }
                    // No names are left when the query's only column is the key and it is Null;
                    // SQL has no empty column list, so DEFAULT VALUES takes its place.
                    insert = std::make_unique<Statement>(
                        *conn_, names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                      .arg(table, names.join(QStringLiteral(", ")),
                                                           marks.join(QStringLiteral(", "))));
                }
                insert->exec(inserted);
                // The new id has to be read right after its own insert, as the next one replaces
                // it. It is set aside with the row's position and entered in the row only after
                // the commit.
                if (r.values[keyCol].isNull())
                    newKeys.emplace_back(i, conn_->lastInsertId());
                ++written;
            }
        }
        tx.commit();
    }
    for (auto [row, key] : newKeys)
        edits_[std::size_t(rows_[std::size_t(row)].edit)].values[keyCol] = QVariant(key);
    // The new keys are already in `values` by now, so they become stored values too and a later
    // UPDATE or DELETE of an added row can find it.
    for (Row &r : rows_) {
        if (r.edit >= 0) {
            Edit &e = edits_[std::size_t(r.edit)];
            e.stored = e.values;
        }
        r.state = RowState::Unchanged;
    }
    deleted_.clear();
    return written;
}

// Drops added rows, puts stored values back into edited ones and returns deleted rows. It works in
// memory alone and does not ask the database.
void RecordSet::cancelBatch()
{
    std::vector<Row> kept;
    kept.reserve(rows_.size() + deleted_.size());
    for (Row &r : rows_) {
        if (r.state == RowState::Added)
            continue;
        if (r.edit >= 0) {
            Edit &e = edits_[std::size_t(r.edit)];
            e.values = e.stored;
        }
        r.state = RowState::Unchanged;
        kept.push_back(r);
    }
    // Deleted rows come back at the end; requery() restores the query order.
    for (QVariantList &orig : deleted_)
        kept.push_back(Row{-1, addEdit(orig, orig), RowState::Unchanged});
    rows_ = std::move(kept);
    deleted_.clear();
}

namespace {

// Reads the character of UTF-8 text at `s` and moves past it; false when
// the bytes there are not well-formed or the character lies outside the
// Basic Multilingual Plane (where QString compares UTF-16 halves).
bool nextBmp(const unsigned char *&s, const unsigned char *end, char32_t &cp)
{
    // The caller has to make sure that s < end, since the first byte is read unchecked; `cont`
    // checks the bounds of the bytes after it.
    const unsigned b = *s;
    auto cont = [&](int i) { return s + i < end && (s[i] & 0xC0) == 0x80; };
    if (b < 0x80) {
        cp = b;
        s += 1;
        return true;
    }
    // Two bytes: C3 A9 gives 3 * 64 + 0x29 = 0xE9. A result below 0x80 means a character written
    // longer than needed, which counts as not well-formed.
    if ((b & 0xE0) == 0xC0 && cont(1)) {
        cp = char32_t(((b & 0x1F) << 6) | (s[1] & 0x3F));
        s += 2;
        return cp >= 0x80;
    }
    // Three bytes: E4 B8 AD gives 0x4E2D. Results below 0x800 are overlong, and D800 to DFFF are
    // surrogates, which UTF-8 may not contain.
    if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        cp = char32_t(((b & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
        s += 3;
        return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF);
    }
    return false;
}

// ASCII letters are folded by hand as the common case; the rest goes through Qt's table, one
// character to one character.
char32_t folded(char32_t cp)
{
    if (cp < 0x80)
        return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    return QChar::toCaseFolded(cp);
}

// Whether UTF-8 text equals the wanted text (UTF-8 of a QString without
// surrogates), letter case aside, as QString::compare(Qt::CaseInsensitive)
// judges it: 1 equal, 0 not, -1 when only the QString comparison can tell
// (bytes that are not well-formed, a byte-order mark, characters outside the
// Basic Multilingual Plane).
int equalsFolded(const char *text, quint32 size, const QByteArray &wanted)
{
    const auto *a = reinterpret_cast<const unsigned char *>(text);
    const auto *b = reinterpret_cast<const unsigned char *>(wanted.constData());
    const std::size_t na = size, nb = std::size_t(wanted.size());
    // QString::fromUtf8 drops a leading byte-order mark, so a comparison of the raw bytes could
    // give a different answer.
    if (na >= 3 && a[0] == 0xEF && a[1] == 0xBB && a[2] == 0xBF)
        return -1;
    // Equal bytes are equal characters; compare characters from the first
    // character that differs.
    std::size_t m = 0;
    const std::size_t common = std::min(na, nb);
    while (m < common && a[m] == b[m])
        ++m;
    if (m == na && m == nb)
        return 1;
    // The first differing byte may lie inside a character, so step back to its lead byte. É (C3
    // 89) and é (C3 A9) differ at byte 1; going back to 0 lets both be read whole and folded to
    // the same character.
    while (m > 0 && ((m < na ? a[m] : b[m]) & 0xC0) == 0x80)
        --m;
    const unsigned char *s = a + m, *t = b + m;
    const unsigned char *endA = a + na, *endB = b + nb;
    while (s < endA && t < endB) {
        char32_t x, y;
        if (!nextBmp(s, endA, x))
            return -1;
        // The result needs no check: the wanted text comes from a QString without surrogates and
        // is therefore well-formed.
        nextBmp(t, endB, y);
        // A difference here stands whatever follows: the text before it
        // reads the same either way.
        if (folded(x) != folded(y))
            return 0;
    }
    // Equal only when both texts end together; "ab" against "abc" leaves a rest and is no match.
    if (s == endA && t == endB)
        return 1;
    return 0;
}

} // namespace

// Returns the position of the first match at or after `from`, or -1, also for an unknown column.
// Values are compared as text, letter case aside, with unsaved edits taken into account.
int RecordSet::find(const QString &column, const QVariant &v, int from) const
{
    const int c = columnIndex(column);
    if (c < 0)
        return -1;
    // Null matches Null alone: looking for an empty text does not stop at a Null cell, nor the
    // other way round.
    const bool wantNull = v.isNull();
    const QString wanted = toText(v);
    // Loaded text is compared in place with the wanted text's UTF-8.
    const bool inPlace = std::none_of(wanted.begin(), wanted.end(), [](QChar ch) { return ch.isSurrogate(); });
    // A wanted text with surrogates leaves this empty and unused; the comparison then goes through
    // QString.
    const QByteArray wantedUtf8 = inPlace ? wanted.toUtf8() : QByteArray();
    auto loadedMatches = [&](const Cell &cl) {
        if ((cl.kind == KindNull) != wantNull)
            return false;
        if (cl.kind == KindText && inPlace) {
            const int same = equalsFolded(cl.p, cl.size, wantedUtf8);
            if (same >= 0)
                return same == 1;
        }
        return toText(cellValue(cl)).compare(wanted, Qt::CaseInsensitive) == 0;
    };
    auto editedMatches = [&](const Row &r) {
        const QVariant &value = edits_[std::size_t(r.edit)].values.at(c);
        if (value.isNull() != wantNull)
            return false;
        return toText(value).compare(wanted, Qt::CaseInsensitive) == 0;
    };
    const int n = int(rows_.size());
    // A negative start counts as 0. From 10, rows 10 to 4105 are tried singly, which keeps a near
    // match cheap; only beyond that is the whole column judged.
    int i = std::max(0, from);
    // The rows near `from` one by one.
    for (const int near = std::min(n, i + 4096); i < near; ++i) {
        const Row &r = rows_[std::size_t(i)];
        if (r.edit < 0 ? loadedMatches(cell(r, c)) : editedMatches(r))
            return i;
    }
    if (i >= n)
        return -1;
    // Farther rows: the column's loaded cells are judged in the order they
    // lie in memory (rows a sort has moved would be visited all over it),
    // then the rows are walked in their order.
    const std::vector<Cell> &cells = data_[std::size_t(c)].cells;
    // Indexed by loaded cell, not by row. Cells of deleted rows are judged as well, but no row
    // points to them any more, so they cannot be returned.
    std::vector<bool> hit(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k)
        hit[k] = loadedMatches(cells[k]);
    for (; i < n; ++i) {
        const Row &r = rows_[std::size_t(i)];
        if (r.edit < 0 ? bool(hit[std::size_t(r.loaded)]) : editedMatches(r))
            return i;
    }
    return -1;
}

namespace {

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" read straight from the stored text
// as seconds on a plain calendar (no time zone); false for anything else.
bool storedDateKey(const char *p, quint32 size, qint64 &key)
{
    // Checked first because the reads below use fixed positions up to 18 without looking at the
    // size again.
    if (size != 10 && size != 19)
        return false;
    auto digits = [p](int at, int count, int &out) {
        out = 0;
        for (int i = at; i < at + count; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return false;
            out = out * 10 + (p[i] - '0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0;
    if (!digits(0, 4, y) || p[4] != '-' || !digits(5, 2, mo) || p[7] != '-' || !digits(8, 2, d))
        return false;
    if (size == 19 && (p[10] != ' ' || !digits(11, 2, h) || p[13] != ':' || !digits(14, 2, mi) || p[16] != ':' ||
                       !digits(17, 2, sec)))
        return false;
    // Rejects texts of the right shape that are no real moment, such as 2023-02-30 or an hour of
    // 24.
    if (!QDate::isValid(y, mo, d) || h > 23 || mi > 59 || sec > 59)
        return false;
    // Days times 86400 plus the seconds of the day: 01:02:03 adds 3600 + 120 + 3 = 3723 to the
    // day's key.
    key = QDate(y, mo, d).toJulianDay() * 86400 + h * 3600 + mi * 60 + sec;
    return true;
}

// The same scale as storedDateKey(), because sort() compares keys from both with each other.
// Fractions of a second are dropped.
qint64 dateKey(const QDateTime &dt)
{
    return dt.date().toJulianDay() * 86400 + dt.time().msecsSinceStartOfDay() / 1000;
}

} // namespace

// Reorders rows_ and leaves the loaded cells where they are, so row positions a caller holds from
// before no longer apply. An unknown column leaves the order as it is. The column's type decides
// whether numbers, dates or texts are compared.
void RecordSet::sort(const QString &column, bool ascending)
{
    const int c = columnIndex(column);
    if (c < 0)
        return;
    const std::size_t n = rows_.size();
    // One key per row, built once; Nulls sort first.
    std::vector<quint8> isNull(n, 0);
    // Null for a row with an Edit, which tells the code below to take the value from there instead
    // of the cell.
    auto loadedCell = [&](std::size_t i) -> const Cell * {
        const Row &r = rows_[i];
        return r.edit < 0 ? &cell(r, c) : nullptr;
    };
    auto valueAt = [&](std::size_t i) { return value(int(i), c); };
    for (std::size_t i = 0; i < n; ++i) {
        const Cell *cl = loadedCell(i);
        isNull[i] = cl ? cl->kind == KindNull : valueAt(i).isNull();
    }

    // Sorts an index of the rows by the key order `less`, then the rows.
    auto sortBy = [&](auto less) {
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        // Two Nulls count as equal, and a Null comes before any value. `less` is therefore not
        // called for Nulls, whose keys are left unfilled.
        auto before = [&](int a, int b) {
            if (isNull[std::size_t(a)] || isNull[std::size_t(b)])
                return isNull[std::size_t(a)] && !isNull[std::size_t(b)];
            return less(std::size_t(a), std::size_t(b));
        };
        // Descending swaps the arguments instead of reversing the result, so rows with equal keys
        // keep their former order both ways: 2a, 1, 2b becomes 2a, 2b, 1. Nulls then come last.
        if (ascending)
            std::stable_sort(order.begin(), order.end(), before);
        else
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return before(b, a); });
        std::vector<Row> sorted;
        sorted.reserve(n);
        for (int i : order)
            sorted.push_back(rows_[std::size_t(i)]);
        // The keys are indexed by the old positions, so the rows may be replaced only after the
        // index has been sorted, and the keys are of no use afterwards.
        rows_ = std::move(sorted);
    };

    std::vector<double> numbers;
    std::vector<qint64> dates;
    std::vector<quint8> isDate;
    std::vector<QString> texts;
    switch (types_[std::size_t(c)]) {
    case ColumnType::Integer:
    case ColumnType::Double:
    case ColumnType::Currency:
    case ColumnType::YesNo:
        numbers.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Cell *cl = loadedCell(i);
            if (cl && cl->kind == KindInteger)
                numbers[i] = double(cl->i);
            else if (cl && cl->kind == KindReal)
                numbers[i] = cl->d;
            else if (!isNull[i])
                numbers[i] = toDouble(cl ? cellValue(*cl) : valueAt(i));
        }
        sortBy([&](std::size_t a, std::size_t b) { return numbers[a] < numbers[b]; });
        break;
    case ColumnType::DateTime: {
        dates.resize(n);
        isDate.assign(n, 1);
        bool allDates = true;
        for (std::size_t i = 0; i < n; ++i) {
            if (isNull[i])
                continue;
            const Cell *cl = loadedCell(i);
            // The stored forms are read without building a QString or QDateTime. Other values take
            // the slower ways below.
            if (cl && cl->kind == KindText && storedDateKey(cl->p, cl->size, dates[i]))
                continue;
            const QVariant v = cl ? cellValue(*cl) : valueAt(i);
            if (v.typeId() == QMetaType::QString) {
                const QByteArray utf8 = v.toString().toUtf8();
                if (storedDateKey(utf8.constData(), quint32(utf8.size()), dates[i]))
                    continue;
            }
            if (const auto dt = toDateTime(v)) {
                dates[i] = dateKey(*dt);
                continue;
            }
            isDate[i] = 0;
            allDates = false;
        }
        if (!allDates) {
            // Values that are no dates compare as text with everything.
            texts.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                if (!isNull[i])
                    texts[i] = toText(valueAt(i));
        }
        sortBy([&](std::size_t a, std::size_t b) {
            if (isDate[a] && isDate[b])
                return dates[a] < dates[b];
            return text::less(texts[a], texts[b]);
        });
        break;
    }
    default: {
        // The program's text order; an empty text comes before any other.
        // Texts are compared as their UTF-8 where they can be (loaded text
        // in place, others converted once), else as QStrings (no data).
        std::vector<std::string_view> utf8(n);
        // A view with a null data pointer means "not comparable as UTF-8" further down, so an
        // empty text has to point at "" and not at null.
        auto view = [](const char *p, std::size_t size) { return std::string_view(p ? p : "", size); };
        std::vector<QString> own(n); // the texts that are not loaded
        // Owns the bytes that the views of converted texts point into, so it has to live until the
        // sort is done. It has its full size from the start and its elements are not moved.
        std::vector<QByteArray> ownUtf8(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (isNull[i])
                continue;
            const Cell *cl = loadedCell(i);
            if (cl && cl->kind == KindText && text::isComparableUtf8(cl->p, cl->size)) {
                utf8[i] = view(cl->p, cl->size);
                continue;
            }
            own[i] = cl && cl->kind == KindText ? QString::fromUtf8(cl->p, qsizetype(cl->size))
                                                : toText(cl ? cellValue(*cl) : valueAt(i));
            // A QString with an unpaired surrogate has no faithful UTF-8 form; it gets no view and
            // is compared as a QString.
            if (QStringView(own[i]).isValidUtf16()) {
                ownUtf8[i] = own[i].toUtf8();
                utf8[i] = view(ownUtf8[i].constData(), std::size_t(ownUtf8[i].size()));
            }
        }
        // `own` is null for texts that are compared in place. They are converted here only when
        // they meet a text that has no view.
        auto textAt = [&](std::size_t i) {
            const Cell *cl = loadedCell(i);
            return own[i].isNull() && cl && cl->kind == KindText ? QString::fromUtf8(cl->p, qsizetype(cl->size))
                                                                 : own[i];
        };
        sortBy([&](std::size_t a, std::size_t b) {
            // Which comparison is used depends on the pair, so both must give the same order;
            // std::stable_sort relies on a consistent one.
            if (utf8[a].data() && utf8[b].data())
                return text::compareUtf8(utf8[a], utf8[b]) < 0;
            return text::less(textAt(a), textAt(b));
        });
        break;
    }
    }
}

} // namespace tw::db
