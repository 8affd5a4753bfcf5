/*
 * Checks a record set's sorting, searching and reading against plain, slow ways of getting the
 * same answer: a stable sort on whole values, a loop over the rows, a direct query. Tables are
 * made in a scratch database and loaded with open; most tests then edit or add rows, so that
 * loaded and changed values are mixed. After a sort the rows are recognised by a tag column
 * holding their insertion number. Expected orders are worked out from the record set as it stands,
 * so this has to happen before the sort under test moves the rows.
 */
#include "platform/db.h"
#include "platform/recordset.h"
#include "platform/text_order.h"
#include "testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <numeric>

using namespace tw::db;

namespace {

struct RecordSetFixture : ::testing::Test {
    // Declared before the connection, so the folder exists when the database is created in it and
    // outlives the connection when the fixture is torn down.
    tw::test::Scratch scratch;
    Connection c{scratch.path(QStringLiteral("rs.db")), Connection::Mode::Create};

    // A table with one column of each kind the record set sorts by, and a
    // tag (the insertion order) to read orders back by.
    void makeTable(const QList<QVariantList> &rows)
    {
        // The inserts below leave ID out and the database numbers the rows itself, so ORDER BY ID
        // returns them as they were inserted.
        c.createTable(QStringLiteral("登记"), {
            ColumnDef{QStringLiteral("ID"), ColumnType::Integer, 0, true},
            ColumnDef{QStringLiteral("标记"), ColumnType::Integer},
            ColumnDef{QStringLiteral("名称"), ColumnType::Text, 50},
            ColumnDef{QStringLiteral("金额"), ColumnType::Currency},
            ColumnDef{QStringLiteral("日期"), ColumnType::DateTime},
        });
        // One transaction around all the inserts saves a commit per row.
        Transaction tx(c);
        // The loop index becomes the tag in front of the row's own values, so a row must hold
        // exactly three: name, amount and date, in that order.
        for (int i = 0; i < rows.size(); ++i)
            c.exec(QStringLiteral("INSERT INTO 登记 (标记, 名称, 金额, 日期) VALUES (?,?,?,?)"),
                   QVariantList{i} + rows[i]);
        tx.commit();
    }

    // Lists the tags in the present row order. A sort is checked by this list, as the names or
    // amounts of two rows may be equal while their tags differ.
    static std::vector<int> tags(const RecordSet &rs)
    {
        std::vector<int> out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out.push_back(int(toInt(rs.value(r, QStringLiteral("标记")))));
        return out;
    }
};

// The order the record set promises, spelt out on whole values: Nulls
// first, then numbers as numbers, dates as dates (text where either is no
// date), texts in the program's text order; ties keep their order.
std::vector<int> referenceOrder(const RecordSet &rs, const QString &column, bool ascending)
{
    const int c = rs.columnIndex(column);
    // The column's type picks the comparison, not the type of the single value: the number 12.5
    // stored in the text column is compared as text.
    const ColumnType type = rs.columnType(c);
    std::vector<int> rows(std::size_t(rs.rowCount()));
    // Starts from the present row numbers, so that rows the comparison calls equal stay in their
    // present order.
    std::iota(rows.begin(), rows.end(), 0);
    auto less = [&](int a, int b) {
        const QVariant x = rs.value(a, c), y = rs.value(b, c);
        // A Null is less than a value that is not Null, and two Nulls are equal; anything else
        // would break the strict order std::stable_sort requires.
        if (x.isNull() || y.isNull())
            return x.isNull() && !y.isNull();
        switch (type) {
        case ColumnType::Integer:
        case ColumnType::Double:
        case ColumnType::Currency:
        case ColumnType::YesNo: return toDouble(x) < toDouble(y);
        case ColumnType::DateTime: {
            const auto dx = toDateTime(x), dy = toDateTime(y);
            // Date first, then time of day, taken as they are read. Comparing QDateTime objects
            // would go through the local time zone.
            if (dx && dy)
                return std::pair(dx->date(), dx->time()) < std::pair(dy->date(), dy->time());
            return toText(x) < toText(y);
        }
        default: return tw::text::less(toText(x), toText(y));
        }
    };
    // Descending swaps the arguments instead of reversing the finished list. Nulls then come last,
    // but ties still keep their order, which a reversal would turn round.
    if (ascending)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
    // Turns row numbers into tags, the form tags() gives, before the sort under test makes these
    // row numbers meaningless.
    std::vector<int> out;
    for (int r : rows)
        out.push_back(int(toInt(rs.value(r, QStringLiteral("标记")))));
    return out;
}

} // namespace

TEST_F(RecordSetFixture, SortAgreesWithTheValueOrderForEveryColumnKind)
{
    const QVariant null;
    // The first and the last row are alike but for their tags, 0 and 12, to show that ties hold
    // their order. The others mix spellings of one day, a day that does not exist, text that is no
    // date, empty text, Nulls, and a number written as text.
    makeTable({
        {QStringLiteral("b"), 10, QStringLiteral("2013-05-08")},
        {QStringLiteral("B"), 9.5, QStringLiteral("2013-05-08 09:05:00")},
        {QStringLiteral("张三"), null, QStringLiteral("2012-12-31 23:59:59")},
        {QStringLiteral("a"), -3, null},
        {QStringLiteral(""), 10, QStringLiteral("2013-5-8")},
        {null, 1e9, QStringLiteral("2013-02-30")},
        {QStringLiteral("李四"), QStringLiteral("1,000"), QStringLiteral("不是日期")},
        {QStringLiteral("ä"), 0.1, QStringLiteral("")},
        {12.5, 10, QStringLiteral("2013-05-08")},
        {QStringLiteral("a b"), 0, QStringLiteral("2013年5月9日")},
        {QStringLiteral("ab"), -3, QStringLiteral("2013-05-08 00:00:01")},
        {QStringLiteral("阿"), 7, QStringLiteral("1999-01-01")},
        {QStringLiteral("b"), 10, QStringLiteral("2013-05-08")},
    });
    RecordSet rs;
    // The last argument names the base table, from which the columns get their types. The
    // reference order chooses its comparison by those types.
    rs.open(c, QStringLiteral("SELECT * FROM 登记 ORDER BY ID"), {}, QStringLiteral("登记"));
    // rows with values of their own sort among the loaded ones
    rs.setValue(3, QStringLiteral("日期"), QStringLiteral("2013/5/8 9:05"));
    // Replaces a Null that was loaded from the table by a text, so the row must leave its place
    // among the Nulls.
    rs.setValue(5, QStringLiteral("名称"), QStringLiteral("Ab"));
    // Returns the new row's index, which the calls below need. Its name is left unset.
    const int added = rs.addRow();
    // Outside the 0 to 12 used by the loaded rows, so it cannot be mistaken for one of them and
    // comes last when sorted by tag.
    rs.setValue(added, QStringLiteral("标记"), 99);
    rs.setValue(added, QStringLiteral("金额"), 9.5);
    rs.setValue(added, QStringLiteral("日期"), QDate(2013, 5, 8));

    for (const QString column : {QStringLiteral("名称"), QStringLiteral("金额"), QStringLiteral("日期"),
                                 QStringLiteral("标记")}) {
        // The sorts follow one another on the same record set, so each starts from the order the
        // last one left, and ties are judged against that.
        for (bool ascending : {true, false}) {
            // Must be worked out before the sort, since it reads the rows and the order of ties as
            // they are now.
            const std::vector<int> expected = referenceOrder(rs, column, ascending);
            rs.sort(column, ascending);
            EXPECT_EQ(tags(rs), expected) << column.toStdString() << (ascending ? " ascending" : " descending");
        }
    }
    // edits travel with their rows
    rs.sort(QStringLiteral("标记"));
    // Sorted by tag, row 3 is again the row edited above. What was entered as 2013/5/8 9:05 reads
    // back with padded figures and seconds.
    EXPECT_EQ(rs.text(3, QStringLiteral("日期")), QStringLiteral("2013-05-08 09:05:00"));
    EXPECT_EQ(rs.rowState(3), RecordSet::RowState::Modified);
    EXPECT_EQ(rs.rowState(rs.rowCount() - 1), RecordSet::RowState::Added);
}

// Texts that all start alike are told apart past their common start: by
// length, by letter case, by a blank or a control character, inside one
// character's bytes, and among Nulls, texts of values of their own and
// stored bytes that are not well-formed UTF-8 or start with a byte-order
// mark.
TEST_F(RecordSetFixture, TextsSharingTheirStartSortAsTheValueOrder)
{
    const QVariant null;
    QList<QVariantList> rows;
    // Two texts occur twice: 收款单位1 at tags 1 and 7, 收款单位 at tags 2 and 11. These pairs must keep
    // their order in the ascending sort and in the descending one after it.
    for (const char *name : {"收款单位10", "收款单位1", "收款单位", "收款单位1 ", "收款单位A", "收款单位a",
                             "收款单位10有限公司", "收款单位1", "收款单位\x01", "收款单位张", "收款单位阿", "收款单位",
                             "收款单位\u4E00", "收款单位\u4E01", "收款单位\u00E9", "收款单位\u00E8"})
        rows.push_back({QString::fromUtf8(name), 1, null});
    // Three Null names with the tags 16 to 18. The last two are given raw bytes below and the
    // first stays Null.
    rows.push_back({null, 1, null});
    rows.push_back({null, 1, null});
    rows.push_back({null, 1, null});
    makeTable(rows);
    const int last = int(rows.size()) - 1;
    // Stored through a cast from bytes because a QString parameter would arrive as well-formed
    // text. The final byte E4 opens a three-byte character that does not follow.
    c.exec(QStringLiteral("UPDATE 登记 SET 名称 = CAST(x'E694B6E6ACBEE58D95E4BD8DE4' AS TEXT) WHERE 标记 = ?"), {last});
    // EFBBBF is the UTF-8 byte-order mark, put in front of an ordinary character.
    c.exec(QStringLiteral("UPDATE 登记 SET 名称 = CAST(x'EFBBBFE694B6' AS TEXT) WHERE 标记 = ?"), {last - 1});
    RecordSet rs;
    rs.open(c, QStringLiteral("SELECT * FROM 登记 ORDER BY ID"), {}, QStringLiteral("登记"));
    // The rows are still in ID order, so index 4 is tag 4; its new text is held by the record set
    // and not by the table.
    rs.setValue(4, QStringLiteral("名称"), QStringLiteral("收款单位0"));
    for (bool ascending : {true, false}) {
        const std::vector<int> expected = referenceOrder(rs, QStringLiteral("名称"), ascending);
        rs.sort(QStringLiteral("名称"), ascending);
        EXPECT_EQ(tags(rs), expected) << (ascending ? "ascending" : "descending");
    }
}

TEST_F(RecordSetFixture, DatesSortOnTheCalendarWhateverTheLocalTimeZone)
{
    // 02:30 on that day does not exist in local time in Berlin.
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
        GTEST_SKIP() << "no time zone data";
    // Kept so that the environment can be put back; the setting holds for the whole process and
    // would reach later tests.
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library read TZ again; setting the variable alone need not change the zone in
    // use.
    tzset();
    makeTable({
        {QStringLiteral("c"), 0, QStringLiteral("2013-03-31 03:15:00")},
        {QStringLiteral("b"), 0, QStringLiteral("2013-03-31 02:30:00")},
        {QStringLiteral("a"), 0, QStringLiteral("2013-03-31 01:59:00")},
        {QStringLiteral("d"), 0, QStringLiteral("2013-03-31 02:00:00")},
    });
    RecordSet rs;
    rs.open(c, QStringLiteral("SELECT * FROM 登记"), {}, QStringLiteral("登记"));
    rs.sort(QStringLiteral("日期"));
    // On that day the clocks went from 02:00 straight to 03:00. Moved on by an hour, 02:30 would
    // become 03:30 and sort behind 03:15; by the calendar the order is 01:59, 02:00, 02:30, 03:15.
    // EXPECT lets the test go on to restore the zone if this fails.
    EXPECT_EQ(tags(rs), (std::vector<int>{2, 3, 1, 0}));
    // Null means the variable was not set at all, which differs from set but empty, so it is
    // removed rather than set.
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
}

// Finds far from where they start (past the rows looked at one by one),
// in rows a sort has moved, edited and added: the first row at or after
// `from` whose value equals the wanted one without letter case, as a
// comparison row by row finds it.
TEST_F(RecordSetFixture, FindFarFromTheStartAgreesWithAComparisonRowByRow)
{
    // No rows: this just creates the table, which is then filled with two columns only.
    makeTable({});
    {
        // The block ends the transaction before the record set is opened.
        Transaction tx(c);
        for (int i = 0; i < 12000; ++i) {
            // The names repeat every 3000 rows, and as 3000 is even the letter repeats too: rows
            // 1, 3001, 6001 and 9001 are all 单位1a. Multiples of 997 are Null, 13 rows in all.
            const QVariant name = i % 997 == 0 ? QVariant() : QVariant(QStringLiteral("单位%1%2").arg(i % 3000).arg(i % 2 ? "a" : "A"));
            c.exec(QStringLiteral("INSERT INTO 登记 (标记, 名称) VALUES (?,?)"), {i, name});
        }
        tx.commit();
    }
    RecordSet rs;
    rs.open(c, QStringLiteral("SELECT * FROM 登记 ORDER BY ID"), {}, QStringLiteral("登记"));
    // Descending, so the Nulls come last and a row's index no longer says anything about its tag.
    rs.sort(QStringLiteral("名称"), false);
    // These indexes are places in the sorted order. The edits do not move the rows, so the column
    // is no longer fully sorted when the searches begin.
    rs.setValue(11000, QStringLiteral("名称"), QStringLiteral("改过"));
    rs.setValue(9000, QStringLiteral("名称"), QStringLiteral("单位2999A"));
    // The new row gets index 12000, behind all the loaded ones.
    const int added = rs.addRow();
    rs.setValue(added, QStringLiteral("名称"), QStringLiteral("单位1a"));
    const int col = rs.columnIndex(QStringLiteral("名称"));
    auto reference = [&](const QVariant &v, int from) {
        for (int i = std::max(0, from); i < rs.rowCount(); ++i) {
            const QVariant x = rs.value(i, col);
            // Null has to match Null: without the first test a Null could be taken for empty text
            // once both are turned into text.
            if (x.isNull() == v.isNull() && toText(x).compare(toText(v), Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    // Several are written in the other letter case from the stored text, such as 单位0a for 单位0A. 没有
    // occurs nowhere and must give -1; the last entry looks for Nulls.
    const QList<QVariant> wanted{QStringLiteral("单位1A"), QStringLiteral("单位2999a"), QStringLiteral("改过"),
                                 QStringLiteral("单位0a"), QStringLiteral("没有"), QVariant()};
    for (const QVariant &v : wanted) {
        // 8999 and 9001 lie on either side of the edited row 9000, 12000 is the added row itself,
        // and 12001 is already past the end.
        for (int from : {0, 1, 4000, 4097, 5000, 8999, 9001, 11999, 12000, 12001}) {
            EXPECT_EQ(rs.find(QStringLiteral("名称"), v, from), reference(v, from))
                << toText(v).toStdString() << " from " << from;
        }
        // every match, one after the other
        int expected = reference(v, 0), found = rs.find(QStringLiteral("名称"), v);
        // Follows up to six matches, starting each search one row behind the last hit.
        for (int k = 0; k < 6 && expected >= 0; ++k) {
            // Ends the test on a mismatch, as the next search starts from this result.
            ASSERT_EQ(found, expected) << toText(v).toStdString();
            expected = reference(v, expected + 1);
            found = rs.find(QStringLiteral("名称"), v, found + 1);
        }
    }
}

TEST_F(RecordSetFixture, FindMatchesTextWithoutLetterCaseAsAComparisonWould)
{
    makeTable({});
    // Letters whose case pairs lie outside ASCII, one of them needing two UTF-16 units, next to a
    // Null, an empty text, a number, a trailing blank and a byte-order mark. The position in the
    // list is both tag and row index.
    const QList<QVariant> names{
        QStringLiteral("ÄBC"), QStringLiteral("ΣΑΣ"), QStringLiteral("\u212A"), QStringLiteral("Ａ"),
        QStringLiteral("𐐀"), QVariant(), QStringLiteral(""), 12.5, QStringLiteral("abc "),
        QStringLiteral("\uFEFFx"), QStringLiteral("收款人"), QStringLiteral("äbc"),
    };
    for (int i = 0; i < names.size(); ++i)
        c.exec(QStringLiteral("INSERT INTO 登记 (标记, 名称) VALUES (?,?)"), {i, names[i]});
    // text that is not well-formed UTF-8 reads as QString::fromUtf8 makes it
    c.exec(QStringLiteral("INSERT INTO 登记 (标记, 名称) VALUES (99, CAST(x'ff41' AS TEXT))"));
    RecordSet rs;
    rs.open(c, QStringLiteral("SELECT * FROM 登记 ORDER BY ID"), {}, QStringLiteral("登记"));
    // Covers the loaded Kelvin sign, which equals k when case is ignored. The search for k must
    // therefore look at the new text and find nothing here.
    rs.setValue(2, QStringLiteral("名称"), QStringLiteral("edited"));

    // Mostly the same names in the other case. The lone 0xD801 is just the first half of the
    // two-unit letter in row 4 and must not match it; abc must not match the name that ends in a
    // blank.
    const QList<QVariant> wanted{
        QStringLiteral("äbc"), QStringLiteral("σας"), QStringLiteral("k"), QStringLiteral("ａ"),
        QStringLiteral("𐐨"), QVariant(), QStringLiteral(""), QStringLiteral("12.5"), QStringLiteral("abc"),
        QStringLiteral("\uFEFFX"), QStringLiteral("收款人"), QStringLiteral("EDITED"),
        QString(QChar(0xFFFD)) + QLatin1Char('A'), QStringLiteral("nothing"), QString(QChar(0xD801)),
    };
    const int col = rs.columnIndex(QStringLiteral("名称"));
    for (const QVariant &w : wanted) {
        // 0 takes in all rows, 1 skips the ÄBC in row 0, and 11 starts right on the äbc.
        for (int from : {0, 1, 11}) {
            int expected = -1;
            for (int r = from; r < rs.rowCount() && expected < 0; ++r) {
                const QVariant v = rs.value(r, col);
                if (v.isNull() == w.isNull() && toText(v).compare(toText(w), Qt::CaseInsensitive) == 0)
                    expected = r;
            }
            EXPECT_EQ(rs.find(QStringLiteral("名称"), w, from), expected)
                << toText(w).toStdString() << " from " << from;
        }
    }
    EXPECT_EQ(rs.find(QStringLiteral("名称"), QStringLiteral("äbc")), 0);
    // Started one row further on, the search passes row 0 and finds the lower-case spelling in row
    // 11.
    EXPECT_EQ(rs.find(QStringLiteral("名称"), QStringLiteral("äbc"), 1), 11);
    // A column that does not exist gives -1, the same as a value that is not found, and no
    // exception.
    EXPECT_EQ(rs.find(QStringLiteral("没有"), QStringLiteral("x")), -1);
}

TEST_F(RecordSetFixture, LoadedValuesReadBackAsTheQueryGivesThem)
{
    // The columns are declared without types, so one column can hold a number, a Null and a text
    // in different rows.
    c.execScript(QStringLiteral("CREATE TABLE t (a, b, c, d);"
                                "INSERT INTO t VALUES (1, 2.5, 'x', x'0001');"
                                "INSERT INTO t VALUES (NULL, '', x'', -7);"));
    const QString big(70000, QChar(0x6587)); // longer than a block of the text store
    c.exec(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"), {big, QStringLiteral("短"), big + big, 1e300});
    const QString sql = QStringLiteral("SELECT * FROM t ORDER BY rowid");
    RecordSet rs;
    // No base table is named, which leaves the record set to find the column types from the
    // values.
    rs.open(c, sql);
    const ResultSet plain = c.query(sql);
    // Both sides must have the same number of rows before they are compared cell by cell.
    ASSERT_EQ(rs.rowCount(), plain.size());
    for (int r = 0; r < plain.size(); ++r) {
        for (int col = 0; col < 4; ++col) {
            const QVariant got = rs.value(r, col), want = plain.value(r, col);
            // Checked apart from the value, because QVariant can call two numbers of different
            // types equal.
            EXPECT_EQ(got.typeId(), want.typeId()) << r << "," << col;
            EXPECT_EQ(got, want) << r << "," << col;
            EXPECT_EQ(got.isNull(), want.isNull()) << r << "," << col;
            // Nothing has been edited, so the stored value and the current one must agree.
            EXPECT_EQ(rs.storedValue(r, col), want);
        }
    }
    // without a base table a column takes the type of its first value
    EXPECT_EQ(rs.columnType(0), ColumnType::Integer);
    // The first row holds 1, 2.5, 'x' and x'0001'. Later rows have other types in the same
    // columns, for example -7 in the last, and must not alter the result.
    EXPECT_EQ(rs.columnType(1), ColumnType::Double);
    EXPECT_EQ(rs.columnType(2), ColumnType::Text);
    EXPECT_EQ(rs.columnType(3), ColumnType::Binary);

    // a copy keeps its values when the record set it came from moves on
    RecordSet copy = rs;
    // Closed after the copy was made: the long and the short text must still be readable through
    // the copy.
    rs.close();
    EXPECT_EQ(copy.value(2, 2).toString(), big + big);
    EXPECT_EQ(copy.value(2, 1).toString(), QStringLiteral("短"));

    // a query that fails leaves the rows as they were
    c.execScript(QStringLiteral("DROP TABLE t;"));
    // With the table gone the query cannot run. The error reaches the caller, and the three rows
    // loaded before must still be there.
    EXPECT_THROW(copy.requery(), DbError);
    EXPECT_EQ(copy.rowCount(), 3);
    EXPECT_EQ(copy.value(0, 2).toString(), QStringLiteral("x"));
}
