#include "platform/recordset.h"
#include "platform/dates.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace tw::db {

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

void RecordSet::requery()
{
    if (!conn_)
        throw DbError(QStringLiteral("记录集没有打开！"));
    load();
}

void RecordSet::close()
{
    conn_ = nullptr;
    rows_.clear();
    deleted_.clear();
    columns_.clear();
    types_.clear();
    sizes_.clear();
}

void RecordSet::load()
{
    ResultSet rs = conn_->query(sql_, params_);
    columns_ = rs.columns;
    types_.assign(columns_.size(), ColumnType::Text);
    sizes_.assign(columns_.size(), 255);
    std::vector<bool> known(columns_.size(), false);
    if (!table_.isEmpty()) {
        const std::vector<ColumnInfo> cols = conn_->columns(table_);
        for (int i = 0; i < columns_.size(); ++i) {
            for (const ColumnInfo &c : cols) {
                if (c.name.compare(columns_[i], Qt::CaseInsensitive) == 0) {
                    types_[i] = c.autoIncrementKey ? ColumnType::Integer : c.type;
                    sizes_[i] = c.size;
                    known[i] = true;
                }
            }
        }
        if (key_.isEmpty()) {
            for (const ColumnInfo &c : cols)
                if (c.autoIncrementKey || c.primaryKey)
                    key_ = c.name;
            if (key_.isEmpty())
                key_ = QStringLiteral("ID");
        }
    }
    // Columns outside the base table: judge by the first non-null value.
    for (int i = 0; i < columns_.size(); ++i) {
        if (known[i])
            continue;
        for (const auto &r : rs.rows) {
            const QVariant &v = r.at(i);
            if (v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::LongLong: types_[i] = ColumnType::Integer; break;
            case QMetaType::Double: types_[i] = ColumnType::Double; break;
            case QMetaType::QByteArray: types_[i] = ColumnType::Binary; break;
            default: types_[i] = ColumnType::Text; break;
            }
            break;
        }
    }
    rows_.clear();
    deleted_.clear();
    rows_.reserve(rs.rows.size());
    for (auto &r : rs.rows)
        rows_.push_back(Row{r, r, RowState::Unchanged});
}

int RecordSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RecordSet::value(int row, const QString &col) const
{
    const int c = columnIndex(col);
    if (c < 0)
        throw DbError(QStringLiteral("没有列“%1”！").arg(col));
    return value(row, c);
}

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
        auto dt = toDateTime(v);
        if (!dt)
            throw notFit(QStringLiteral("日期"));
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

void RecordSet::setValue(int row, int col, const QVariant &v)
{
    Row &r = rows_.at(row);
    QVariant stored = coerce(types_.at(col), v, columns_.at(col));
    r.values[col] = stored;
    if (r.state == RowState::Unchanged && r.values != r.original)
        r.state = RowState::Modified;
    else if (r.state == RowState::Modified && r.values == r.original)
        r.state = RowState::Unchanged;
}

void RecordSet::setValue(int row, const QString &col, const QVariant &v)
{
    const int c = columnIndex(col);
    if (c < 0)
        throw DbError(QStringLiteral("没有列“%1”！").arg(col));
    setValue(row, c, v);
}

int RecordSet::addRow()
{
    QVariantList empty;
    for (int i = 0; i < columns_.size(); ++i)
        empty << QVariant();
    rows_.push_back(Row{empty, empty, RowState::Added});
    return int(rows_.size()) - 1;
}

void RecordSet::deleteRow(int row)
{
    Row r = rows_.at(row);
    rows_.erase(rows_.begin() + row);
    if (r.state != RowState::Added)
        deleted_.push_back(r.original);
}

bool RecordSet::hasChanges() const
{
    if (!deleted_.empty())
        return true;
    return std::any_of(rows_.begin(), rows_.end(), [](const Row &r) { return r.state != RowState::Unchanged; });
}

int RecordSet::updateBatch()
{
    if (!conn_)
        throw DbError(QStringLiteral("记录集没有打开！"));
    if (!hasChanges())
        return 0;
    if (table_.isEmpty())
        throw DbError(QStringLiteral("记录集是只读的，不能保存！"));
    const int keyCol = columnIndex(key_);
    if (keyCol < 0)
        throw DbError(QStringLiteral("记录集缺少主键列“%1”，不能保存！").arg(key_));
    const QString table = quoteIdent(table_);
    const QString keyName = quoteIdent(columns_[keyCol]);
    std::vector<std::pair<int, qint64>> newKeys;
    int written = 0;
    {
        Transaction tx(*conn_);
        for (const QVariantList &orig : deleted_) {
            conn_->exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table, keyName), {orig.at(keyCol)});
            ++written;
        }
        for (int i = 0; i < int(rows_.size()); ++i) {
            const Row &r = rows_[i];
            if (r.state == RowState::Modified) {
                QStringList sets;
                QVariantList params;
                for (int c = 0; c < columns_.size(); ++c) {
                    if (r.values[c] == r.original[c] && r.values[c].isNull() == r.original[c].isNull())
                        continue;
                    sets << quoteIdent(columns_[c]) + QStringLiteral("=?");
                    params << r.values[c];
                }
                if (sets.isEmpty())
                    continue;
                params << r.original.at(keyCol);
                const int n = conn_->exec(
                    QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table, sets.join(QStringLiteral(", ")), keyName),
                    params);
                if (n == 0)
                    throw DbError(QStringLiteral("要保存的行已被删除或修改，请刷新后重试！"));
                ++written;
            } else if (r.state == RowState::Added) {
                QStringList names, marks;
                QVariantList params;
                for (int c = 0; c < columns_.size(); ++c) {
                    if (c == keyCol && r.values[c].isNull())
                        continue;
                    names << quoteIdent(columns_[c]);
                    marks << QStringLiteral("?");
                    params << r.values[c];
                }
                if (names.isEmpty())
                    conn_->exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
                else
                    conn_->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                params);
                if (r.values[keyCol].isNull())
                    newKeys.emplace_back(i, conn_->lastInsertId());
                ++written;
            }
        }
        tx.commit();
    }
    for (auto [row, key] : newKeys)
        rows_[row].values[keyCol] = QVariant(key);
    for (Row &r : rows_) {
        r.original = r.values;
        r.state = RowState::Unchanged;
    }
    deleted_.clear();
    return written;
}

void RecordSet::cancelBatch()
{
    std::vector<Row> kept;
    for (Row &r : rows_) {
        if (r.state == RowState::Added)
            continue;
        r.values = r.original;
        r.state = RowState::Unchanged;
        kept.push_back(r);
    }
    // Deleted rows come back at the end; requery() restores the query order.
    for (const QVariantList &orig : deleted_)
        kept.push_back(Row{orig, orig, RowState::Unchanged});
    rows_ = std::move(kept);
    deleted_.clear();
}

int RecordSet::find(const QString &column, const QVariant &v, int from) const
{
    const int c = columnIndex(column);
    if (c < 0)
        return -1;
    const QString wanted = toText(v);
    for (int i = std::max(0, from); i < int(rows_.size()); ++i) {
        const QVariant &cell = rows_[i].values.at(c);
        if (cell.isNull() != v.isNull())
            continue;
        if (toText(cell).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void RecordSet::sort(const QString &column, bool ascending)
{
    const int c = columnIndex(column);
    if (c < 0)
        return;
    const ColumnType t = types_[c];
    auto less = [&](const Row &a, const Row &b) {
        const QVariant &x = a.values[c];
        const QVariant &y = b.values[c];
        if (x.isNull() || y.isNull())
            return x.isNull() && !y.isNull();
        switch (t) {
        case ColumnType::Integer:
        case ColumnType::Double:
        case ColumnType::Currency:
        case ColumnType::YesNo: return toDouble(x) < toDouble(y);
        case ColumnType::DateTime: {
            auto dx = toDateTime(x), dy = toDateTime(y);
            if (dx && dy)
                return *dx < *dy;
            return toText(x) < toText(y);
        }
        default: return QString::localeAwareCompare(toText(x), toText(y)) < 0;
        }
    };
    if (ascending)
        std::stable_sort(rows_.begin(), rows_.end(), less);
    else
        std::stable_sort(rows_.begin(), rows_.end(), [&](const Row &a, const Row &b) { return less(b, a); });
}

} // namespace tw::db
