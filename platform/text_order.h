#pragma once
#include <QString>
#include <QStringView>

#include <cstddef>
#include <string_view>

struct sqlite3;

// The one order of texts the program shows: Chinese characters by their
// pinyin (甲 before 乙), after digits and Latin letters and before the
// characters whose codes follow the Chinese ones; other characters by code,
// Latin letters without regard to case. Texts equal but for letter case, or
// for characters of one reading, are then ordered by code, so only equal
// texts compare equal. Every sort of texts (record sets, grids, drop-down
// lists, SQL ORDER BY through the collation below) uses it.
namespace tw::text {

// Negative, 0 or positive as a sorts before, with or after b.
int compare(QStringView a, QStringView b);
inline bool less(QStringView a, QStringView b) { return compare(a, b) < 0; }
// Whether UTF-8 text can be compared by compareUtf8(): well-formed, and
// not starting with a byte-order mark (which reading it into a QString
// drops).
bool isComparableUtf8(const char *utf8, std::size_t size);
// compare() of two such texts, read in place: for sorting many texts
// without making a QString of each.
int compareUtf8(std::string_view a, std::string_view b);

// The collation every connection gets (db::Connection registers it). Only
// queries name it, never a stored index, view or column: a file must stay
// readable by a program that does not have it.
inline constexpr char kCollation[] = "PINYIN";
// `expr` COLLATE PINYIN, for an ORDER BY or GROUP BY term.
QString collated(const QString &expr);
// Registers the collation on a connection; SQLite's result code.
int registerCollation(sqlite3 *db);

} // namespace tw::text
