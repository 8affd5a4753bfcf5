#pragma once
// The floor of the record set benchmark: a plain program on the sqlite3 C
// API and the C++ standard library, doing the record set's work the direct
// way. It keeps every row in memory (integers, doubles and text as they come
// from sqlite3), sorts an index of the rows by one column (numbers as
// numbers, dates by their stored "yyyy-MM-dd[ hh:mm:ss]" text, text with
// strcoll), and finds a text without letter case (strcasecmp).
#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace floor_rows {

using Value = std::variant<std::monostate, sqlite3_int64, double, std::string>;
using Row = std::vector<Value>;

inline std::vector<Row> load(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const int n = sqlite3_column_count(st);
    std::vector<Row> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row row(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: row[std::size_t(i)] = sqlite3_column_int64(st, i); break;
            case SQLITE_FLOAT: row[std::size_t(i)] = sqlite3_column_double(st, i); break;
            case SQLITE_NULL: break;
            default:
                row[std::size_t(i)] = std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                                  std::size_t(sqlite3_column_bytes(st, i)));
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

inline bool isNull(const Value &v) { return std::holds_alternative<std::monostate>(v); }

inline double number(const Value &v)
{
    if (const auto *i = std::get_if<sqlite3_int64>(&v))
        return double(*i);
    if (const auto *d = std::get_if<double>(&v))
        return *d;
    return 0;
}

enum class Kind { Number, Date, Text };

// Sorts the rows by one column (stable, Nulls first): the column's values
// gathered once, then an index sorted by them.
inline void sort(std::vector<Row> &rows, std::size_t col, Kind kind)
{
    const std::size_t n = rows.size();
    std::vector<char> null(n);
    std::vector<double> numbers(kind == Kind::Number ? n : 0);
    std::vector<const char *> texts(kind == Kind::Number ? 0 : n, "");
    for (std::size_t i = 0; i < n; ++i) {
        const Value &v = rows[i][col];
        null[i] = isNull(v);
        if (kind == Kind::Number)
            numbers[i] = number(v);
        else if (const auto *s = std::get_if<std::string>(&v))
            texts[i] = s->c_str();
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (null[a] || null[b])
            return null[a] && !null[b];
        switch (kind) {
        case Kind::Number: return numbers[a] < numbers[b];
        case Kind::Date: return std::strcmp(texts[a], texts[b]) < 0;
        default: return std::strcoll(texts[a], texts[b]) < 0;
        }
    });
    std::vector<Row> sorted;
    sorted.reserve(n);
    for (std::size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

inline int find(const std::vector<Row> &rows, std::size_t col, const std::string &text)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto *s = std::get_if<std::string>(&rows[i][col]);
        if (s && strcasecmp(s->c_str(), text.c_str()) == 0)
            return int(i);
    }
    return -1;
}

} // namespace floor_rows
