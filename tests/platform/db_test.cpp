/*
 * Tests the database layer over SQLite: quoting of names, connection strings, table rebuilds,
 * nested transactions, value conversion, locks and the wording of errors. Tests that need a
 * database get their own scratch file and connection from the fixture, and usually start with two
 * sample bills. Table changes are checked by reading back both the data and the column
 * description. A RecordSet loads rows, holds edits, additions and deletions in memory, and writes
 * them as one batch that succeeds or fails whole. Tests with a second connection on the same file
 * stand for another program changing or locking it.
 */
#include "platform/db.h"
#include "platform/busy_retry.h"
#include "platform/recordset.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace tw::db;

namespace {

// GoogleTest builds a new fixture object for each test, so tables, keys and open transactions do
// not carry over from one test to the next.
struct DbFixture : ::testing::Test {
    // Must be declared before the connection: members are built in order and destroyed in reverse,
    // so the path exists before the file is created and the connection closes before the scratch
    // object goes.
    tw::test::Scratch scratch;
    Connection c{scratch.path(QStringLiteral("t.db")), Connection::Mode::Create};

    // Neither insert gives an ID, so the rows get keys 1 and 2. Tests below depend on that: they
    // address ID=2 directly and expect the next new row to be 3.
    void makeBills()
    {
        c.createTable(QStringLiteral("票据"), {
            ColumnDef{QStringLiteral("ID"), ColumnType::Integer, 0, true},
            ColumnDef{QStringLiteral("收款人"), ColumnType::Text, 50},
            ColumnDef{QStringLiteral("金额"), ColumnType::Currency},
            ColumnDef{QStringLiteral("日期"), ColumnType::DateTime},
            ColumnDef{QStringLiteral("出票"), ColumnType::YesNo},
        });
        c.exec(QStringLiteral("INSERT INTO 票据 (收款人, 金额, 日期, 出票) VALUES (?,?,?,?)"),
               {QStringLiteral("甲"), 100.5, QDate(2013, 5, 8), true});
        c.exec(QStringLiteral("INSERT INTO 票据 (收款人, 金额, 日期, 出票) VALUES (?,?,?,?)"),
               {QStringLiteral("乙"), 20, QDate(2013, 12, 1), false});
    }
    // Ordered by key, so that tests can compare the whole list. Reads through the fixture's
    // connection and therefore shows what is in the database, not what a RecordSet still holds in
    // memory.
    QStringList payees()
    {
        QStringList out;
        for (const auto &r : c.query(QStringLiteral("SELECT 收款人 FROM 票据 ORDER BY ID")).rows)
            out << toText(r[0]);
        return out;
    }
};

} // namespace

TEST(DbNames, QuotingAndRefusals)
{
    // Inside double quotes a closing bracket has no special meaning and stays single. Only the
    // double quote itself has to be doubled, as the next case shows.
    EXPECT_EQ(quoteIdent(QStringLiteral("a]b")), QStringLiteral("\"a]b\""));
    EXPECT_EQ(quoteIdent(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    // QString(QChar(0)) is a string of one NUL character, not an empty one, so it is a separate
    // case from QString(). The last name falls in the range SQLite reserves for its own tables.
    for (const QString &bad : {QString(), QStringLiteral("  "), QStringLiteral("a\nb"), QString(QChar(0)),
                               QStringLiteral("sqlite_master")}) {
        // The two functions have to agree: a name for which nameProblem returns a reason must also
        // make quoteIdent throw, so that it cannot reach an SQL text.
        EXPECT_FALSE(nameProblem(bad).isEmpty()) << bad.toStdString();
        EXPECT_THROW(quoteIdent(bad), NameError);
    }
}

TEST_F(DbFixture, HostileNamesAreStoredAndUsedWithoutHarm)
{
    makeBills();
    // The first name would close a bracket-quoted identifier and begin a second statement; the
    // others carry a single quote, double quotes and a full pair of brackets.
    const QStringList names{QStringLiteral("x]; DROP TABLE 票据;--"), QStringLiteral("it's"),
                            QStringLiteral("say \"hi\""), QStringLiteral("[金额]")};
    for (const QString &n : names) {
        // Each name serves as table name, column name and stored value, so one pass covers it in
        // all three places. The value is bound as a parameter and needs no quoting.
        c.createTable(n, {ColumnDef{QStringLiteral("ID"), ColumnType::Integer, 0, true}, ColumnDef{n, ColumnType::Text}});
        c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(quoteIdent(n), quoteIdent(n)), {n});
        EXPECT_EQ(toText(c.scalar(QStringLiteral("SELECT %1 FROM %2").arg(quoteIdent(n), quoteIdent(n)))), n);
        // SQLite can take a double-quoted name that matches no column as a string, which here
        // would equal the expected value as well. Asking for the column itself rules that out.
        EXPECT_TRUE(c.hasColumn(n, n));
    }
    // Had the DROP TABLE inside the first name run as a statement, this table would be gone.
    EXPECT_TRUE(c.hasTable(QStringLiteral("票据")));
    EXPECT_EQ(payees().size(), 2);
}

TEST_F(DbFixture, ConnectionStringNamesTheFile)
{
    // The semicolon in the directory name is also the separator between connection-string keys, so
    // this path has to be written in quotes and unquoted again on reading.
    const QString path = QStringLiteral("/tmp/a;b/账套.KVB");
    const QString cs = buildConStr(path, QStringLiteral("pw"));
    EXPECT_EQ(cs, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/tmp/a;b/账套.KVB\";Persist Security "
                                 "Info=False;Jet OLEDB:Database Password=pw"));
    EXPECT_EQ(dataSourceOf(cs), path);
    // a plain path is written as it stands
    EXPECT_EQ(buildConStr(QStringLiteral("/tmp/账套.KVB"), QStringLiteral("pw")),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/tmp/账套.KVB;Persist Security "
                             "Info=False;Jet OLEDB:Database Password=pw"));
    // paths holding connection-string keys, quotes or outer blanks are read back exactly
    const QString odd[] = {
        QStringLiteral("/tmp/a.KVB;Persist Security Info=x.KVB"),
        QStringLiteral("/tmp/x;Data Source=/etc/other.KVB"),
        QStringLiteral("/tmp/a.KVB;Jet OLEDB:Database Password=y"),
        QStringLiteral("/tmp/\"q\";\"\".KVB"),
        QStringLiteral("\"/tmp/starts with quote.KVB"),
        QStringLiteral(" /tmp/blank.KVB "),
        QStringLiteral("/tmp/a=b.KVB"),
    };
    for (const QString &p : odd) {
        EXPECT_EQ(dataSourceOf(buildConStr(p, QStringLiteral("pw"))), p) << p.toStdString();
        // The second password holds a separator and a quote of its own, and neither may change
        // what is read as the path.
        EXPECT_EQ(dataSourceOf(buildConStr(p, QStringLiteral("p;w\""))), p) << p.toStdString();
    }
    // an older unquoted text with a ';' in its path still reads
    EXPECT_EQ(dataSourceOf(QStringLiteral("Provider=x;Data Source=/tmp/a;b.KVB;Persist Security Info=False")),
              QStringLiteral("/tmp/a;b.KVB"));
    // SQLite by default creates a file that is missing. Here a missing file has to be an error, or
    // a mistyped path would open as a new, empty database.
    EXPECT_THROW(Connection::fromConStr(buildConStr(scratch.path(QStringLiteral("missing.KVB")))), DbError);
    QFile junk(scratch.path(QStringLiteral("junk.KVB")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Content without the SQLite file header. SQLite reads the header only on first access, so for
    // the constructor to throw it has to read from the file and not merely open it.
    junk.write(QByteArray(4096, 'x'));
    // Closing flushes the buffered bytes, so the connection below sees the whole file.
    junk.close();
    EXPECT_THROW(Connection(junk.fileName()), DbError);
}

TEST_F(DbFixture, TableOperationsKeepData)
{
    makeBills();
    // The last argument decides whether rows come along: with true the copy has both bills, with
    // false only the table's structure.
    c.copyTable(QStringLiteral("票据"), QStringLiteral("副本"), true);
    c.copyTable(QStringLiteral("票据"), QStringLiteral("结构"), false);
    EXPECT_EQ(toInt(c.scalar(QStringLiteral("SELECT count(*) FROM 副本"))), 2);
    EXPECT_EQ(toInt(c.scalar(QStringLiteral("SELECT count(*) FROM 结构"))), 0);
    // the copy keeps types and the autoincrement key
    auto id = c.column(QStringLiteral("结构"), QStringLiteral("ID"));
    // An assertion, because the result is dereferenced on the next line and the test cannot go on
    // without it.
    ASSERT_TRUE(id);
    EXPECT_TRUE(id->autoIncrementKey);
    EXPECT_EQ(c.column(QStringLiteral("结构"), QStringLiteral("收款人"))->size, 50);
    EXPECT_EQ(c.column(QStringLiteral("结构"), QStringLiteral("金额"))->type, ColumnType::Currency);
    // The structure copy numbers its own rows from 1; it does not continue from the source table's
    // 2.
    c.exec(QStringLiteral("INSERT INTO 结构 (收款人) VALUES ('丙')"));
    EXPECT_EQ(toInt(c.scalar(QStringLiteral("SELECT ID FROM 结构"))), 1);

    // Four changes in a row on one table, each working on the result of the one before. The checks
    // after them therefore show that rows, column order and key survive the whole chain, not just
    // a single step.
    c.renameColumn(QStringLiteral("副本"), QStringLiteral("收款人"), QStringLiteral("户名"));
    c.dropColumn(QStringLiteral("副本"), QStringLiteral("出票"));
    c.changeColumnType(QStringLiteral("副本"), QStringLiteral("金额"), ColumnType::Text, 20);
    c.renameTable(QStringLiteral("副本"), QStringLiteral("新表"));
    EXPECT_FALSE(c.hasTable(QStringLiteral("副本")));
    auto rs = c.query(QStringLiteral("SELECT * FROM 新表 ORDER BY ID"));
    // SELECT * gives the columns in table order: the renamed column keeps its place, the dropped
    // one is gone, and the retyped one has not moved to the end.
    EXPECT_EQ(rs.columns, (QStringList{QStringLiteral("ID"), QStringLiteral("户名"), QStringLiteral("金额"),
                                       QStringLiteral("日期")}));
    EXPECT_EQ(toText(rs.value(0, QStringLiteral("户名"))), QStringLiteral("甲"));
    // The amount 100.5 becomes the text "100.5", with no padding zeros or currency sign.
    EXPECT_EQ(toText(rs.value(0, QStringLiteral("金额"))), QStringLiteral("100.5"));
    EXPECT_EQ(c.column(QStringLiteral("新表"), QStringLiteral("金额"))->type, ColumnType::Text);
    EXPECT_TRUE(c.column(QStringLiteral("新表"), QStringLiteral("ID"))->autoIncrementKey);
    c.dropTable(QStringLiteral("新表"));
    EXPECT_FALSE(c.hasTable(QStringLiteral("新表")));
}

TEST_F(DbFixture, RebuildsKeepCaseInsensitiveKeys)
{
    // NOCASE on the key makes 'Abc' and 'ABC' the same entry. The collation belongs to the column
    // definition, so a rebuild that wrote only name and type would lose it silently.
    c.exec(QStringLiteral("CREATE TABLE 种类 (名称 TEXT(50) NOT NULL PRIMARY KEY COLLATE NOCASE, 排序 INTEGER, 备注 TEXT(20))"));
    c.exec(QStringLiteral("INSERT INTO 种类 VALUES ('Abc', 1, 'x')"));
    // The column is dropped before the copy is made, so the second table inherits whatever the
    // first rebuild left and both can be checked alike.
    c.dropColumn(QStringLiteral("种类"), QStringLiteral("备注"));
    c.copyTable(QStringLiteral("种类"), QStringLiteral("种类2"), true);
    for (const QString &t : {QStringLiteral("种类"), QStringLiteral("种类2")}) {
        auto col = c.column(t, QStringLiteral("名称"));
        EXPECT_TRUE(col->noCase);
        EXPECT_TRUE(col->primaryKey);
        // The comparison uses the column's own collation; without it 'ABC' would not match the
        // stored 'Abc' and the count would be 0.
        EXPECT_EQ(toInt(c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE 名称='ABC'").arg(quoteIdent(t)))), 1);
        // Same rule for uniqueness: if the key had become case-sensitive, 'aBC' would be accepted
        // as a new entry instead of clashing.
        EXPECT_THROW(c.exec(QStringLiteral("INSERT INTO %1 (名称) VALUES ('aBC')").arg(quoteIdent(t))), DbError);
    }
}

TEST_F(DbFixture, RebuildKeepsTheAutoincrementCounter)
{
    makeBills();
    // Deleting the highest key leaves 1 as the largest ID in the table. A rebuild that restarted
    // from the remaining rows would hand out 2 again; with the counter kept, the next row gets 3.
    c.exec(QStringLiteral("DELETE FROM 票据 WHERE ID=2"));
    c.dropColumn(QStringLiteral("票据"), QStringLiteral("出票"));
    c.exec(QStringLiteral("INSERT INTO 票据 (收款人) VALUES ('新')"));
    EXPECT_EQ(toInt(c.scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 收款人='新'"))), 3);
}

TEST_F(DbFixture, AFailedCommitRollsBackAndLeavesNoOpenTransaction)
{
    c.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    c.exec(QStringLiteral("CREATE TABLE 父 (ID INTEGER PRIMARY KEY)"));
    c.exec(QStringLiteral("CREATE TABLE 子 (ID INTEGER PRIMARY KEY, 父ID INTEGER REFERENCES 父(ID) DEFERRABLE INITIALLY DEFERRED)"));
    {
        Transaction tx(c);
        c.exec(QStringLiteral("INSERT INTO 子 (父ID) VALUES (7)")); // checked only at COMMIT
        // When COMMIT fails on a deferred foreign key, SQLite leaves the transaction open.
        // Something has to roll it back explicitly, by the end of this block at the latest.
        EXPECT_THROW(tx.commit(), DbError);
    }
    EXPECT_EQ(c.transactionDepth(), 0);
    EXPECT_EQ(toInt(c.scalar(QStringLiteral("SELECT count(*) FROM 子"))), 0);
    // later work is not swallowed by a transaction left open
    c.exec(QStringLiteral("INSERT INTO 父 (ID) VALUES (1)"));
    // The same insert pattern with a parent that exists. It commits only if the failed attempt
    // left nothing behind.
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO 子 (父ID) VALUES (1)"));
    tx.commit();
    EXPECT_EQ(toInt(c.scalar(QStringLiteral("SELECT count(*) FROM 子"))), 1);
}

TEST_F(DbFixture, TextBecomingDatesTakesTheStorageForm)
{
    c.exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, 日期 TEXT(50))"));
    for (const char *v : {"2013/5/8", "2013年5月9日 10:20", "无", "2013-05-10"})
        c.exec(QStringLiteral("INSERT INTO t (日期) VALUES (?)"), {QString::fromUtf8(v)});
    // Changing the type also rewrites the stored text: "2013/5/8" becomes "2013-05-08", and a
    // value with a time gains its seconds. Text that is not a date, such as 无, is left as it
    // stands and does not make the change fail.
    c.changeColumnType(QStringLiteral("t"), QStringLiteral("日期"), ColumnType::DateTime);
    QStringList got;
    for (const auto &r : c.query(QStringLiteral("SELECT 日期 FROM t ORDER BY ID")).rows)
        got << toText(r[0]);
    EXPECT_EQ(got, (QStringList{QStringLiteral("2013-05-08"), QStringLiteral("2013-05-09 10:20:00"), QStringLiteral("无"),
                                QStringLiteral("2013-05-10")}));
}

TEST_F(DbFixture, PrimaryKeyOnIdAddedToAKeylessCopy)
{
    // ID is an ordinary integer column here, as in a table copied without its key, so inserts
    // would not fill it.
    c.exec(QStringLiteral("CREATE TABLE t (ID INTEGER, 名称 TEXT(20))"));
    c.exec(QStringLiteral("INSERT INTO t VALUES (5, 'a')"));
    c.setPrimaryKeyOnId(QStringLiteral("t"));
    EXPECT_TRUE(c.column(QStringLiteral("t"), QStringLiteral("ID"))->autoIncrementKey);
    c.exec(QStringLiteral("INSERT INTO t (名称) VALUES ('b')"));
    // The existing row keeps its 5 and numbering goes on from there, giving 6.
    EXPECT_EQ(toInt(c.scalar(QStringLiteral("SELECT max(ID) FROM t"))), 6);
}

TEST_F(DbFixture, DatesCompareAsDates)
{
    makeBills();
    // Raw SQL goes past RecordSet's conversion, so the date is stored unpadded, exactly as
    // written.
    c.exec(QStringLiteral("INSERT INTO 票据 (收款人, 日期) VALUES ('丙', '2013-6-1')"));
    // as free text '2013-6-1' > '2013-12-01'; as dates it is earlier
    auto n = c.scalar(QStringLiteral("SELECT count(*) FROM 票据 WHERE cdate(日期) < cdate(?)"), {QStringLiteral("2013-7-1")});
    // The two are 2013-05-08 and the unpadded 2013-6-1. Compared as text, '2013-12-01' would also
    // sort before '2013-7-1' and the count would be 3.
    EXPECT_EQ(toInt(n), 2);
}

TEST_F(DbFixture, TransactionRollsBackEverything)
{
    makeBills();
    {
        Transaction tx(c);
        c.exec(QStringLiteral("DELETE FROM 票据"));
        {
            Transaction inner(c);
            c.exec(QStringLiteral("INSERT INTO 票据 (收款人) VALUES ('x')"));
            // Committing the inner level makes nothing permanent. When the outer transaction goes
            // out of scope uncommitted, it undoes this insert along with the earlier delete.
            inner.commit();
        }
    } // no commit
    EXPECT_EQ(payees(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_EQ(c.transactionDepth(), 0);
}

TEST_F(DbFixture, RecordSetBatchRoundTrip)
{
    makeBills();
    RecordSet rs;
    // The last argument names the table that updateBatch writes to.
    rs.open(c, QStringLiteral("SELECT * FROM 票据 ORDER BY ID"), {}, QStringLiteral("票据"));
    ASSERT_EQ(rs.rowCount(), 2);
    // No key column was passed to open, so it has been worked out from the table.
    EXPECT_EQ(rs.keyColumn(), QStringLiteral("ID"));
    EXPECT_EQ(rs.columnType(rs.columnIndex(QStringLiteral("金额"))), ColumnType::Currency);

    rs.setValue(0, QStringLiteral("收款人"), QStringLiteral("甲改"));
    // Conversion happens on setValue, not on saving: the row holds the storage form "2014-01-02"
    // at once. storedValue still gives the value from the last load or save.
    rs.setValue(0, QStringLiteral("日期"), QStringLiteral("2014年1月2日"));
    EXPECT_EQ(rs.text(0, QStringLiteral("日期")), QStringLiteral("2014-01-02"));
    EXPECT_EQ(rs.storedValue(0, rs.columnIndex(QStringLiteral("收款人"))).toString(), QStringLiteral("甲"));
    rs.deleteRow(1);
    int added = rs.addRow();
    rs.setValue(added, QStringLiteral("收款人"), QStringLiteral("丙"));
    rs.setValue(added, QStringLiteral("金额"), QStringLiteral("1,234.5"));
    rs.setValue(added, QStringLiteral("出票"), true);
    EXPECT_TRUE(rs.hasChanges());
    // nothing is written before updateBatch
    EXPECT_EQ(payees(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));

    // One modified row, one deleted and one added make three; the count is of rows, not of changed
    // cells.
    EXPECT_EQ(rs.updateBatch(), 3);
    EXPECT_FALSE(rs.hasChanges());
    EXPECT_EQ(payees(), (QStringList{QStringLiteral("甲改"), QStringLiteral("丙")}));
    // The deleted row has left the set, so the added one is now at index 1. Its key is 3, not 2,
    // because an autoincrement key is not given out again after a delete.
    EXPECT_EQ(toInt(rs.value(1, QStringLiteral("ID"))), 3); // new key read back
    EXPECT_DOUBLE_EQ(toDouble(c.scalar(QStringLiteral("SELECT 金额 FROM 票据 WHERE ID=3"))), 1234.5);
    EXPECT_TRUE(toBool(c.scalar(QStringLiteral("SELECT 出票 FROM 票据 WHERE ID=3"))));

    // cancel drops edits, additions and deletions
    rs.setValue(0, QStringLiteral("收款人"), QStringLiteral("不要"));
    rs.deleteRow(1);
    rs.addRow();
    // One pending change of each kind is set up above. After cancelling, both rows are back at
    // their last saved values and a further updateBatch has nothing to write.
    rs.cancelBatch();
    EXPECT_FALSE(rs.hasChanges());
    EXPECT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.text(0, QStringLiteral("收款人")), QStringLiteral("甲改"));
    EXPECT_EQ(rs.updateBatch(), 0);

    rs.requery();
    EXPECT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.find(QStringLiteral("收款人"), QStringLiteral("丙")), 1);
    // False sorts descending, which puts 1234.5 ahead of 100.5.
    rs.sort(QStringLiteral("金额"), false);
    EXPECT_EQ(rs.text(0, QStringLiteral("收款人")), QStringLiteral("丙"));
}

TEST_F(DbFixture, FailedBatchWritesNothingAndKeepsEdits)
{
    makeBills();
    // The unique index lets the update and the delete be valid on their own while the added row
    // clashes with the new name in row 0.
    c.exec(QStringLiteral("CREATE UNIQUE INDEX u ON 票据(收款人)"));
    RecordSet rs;
    rs.open(c, QStringLiteral("SELECT * FROM 票据 ORDER BY ID"), {}, QStringLiteral("票据"));
    rs.setValue(0, QStringLiteral("收款人"), QStringLiteral("改"));
    rs.deleteRow(1);
    int added = rs.addRow();
    rs.setValue(added, QStringLiteral("收款人"), QStringLiteral("改")); // duplicate: the insert fails last
    EXPECT_THROW(rs.updateBatch(), DbError);
    // The update and the delete had already been carried out when the insert failed; the old names
    // show that they were rolled back too.
    EXPECT_EQ(payees(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_TRUE(rs.hasChanges());
    // Row states may be reset only after the whole batch is committed. If row 0 were already
    // marked as saved, the retry below would leave its change out and return fewer than 3.
    EXPECT_EQ(rs.rowState(0), RecordSet::RowState::Modified);
    EXPECT_EQ(c.transactionDepth(), 0);
    // mend the clash and the same batch goes through
    rs.setValue(added, QStringLiteral("收款人"), QStringLiteral("丁"));
    EXPECT_EQ(rs.updateBatch(), 3);
    EXPECT_EQ(payees(), (QStringList{QStringLiteral("改"), QStringLiteral("丁")}));
}

TEST(RecordSetCoerce, ValuesTakeTheColumnsStoredForm)
{
    struct Case { ColumnType type; QVariant in; QVariant out; };
    // An empty string becomes null, not 0. Separators are dropped from "1,000.25", yes/no values
    // become 1 or 0, and a date gets a time part only if the input had one, with "9:05" filled out
    // to "09:05:00".
    const Case cases[] = {
        {ColumnType::Integer, QStringLiteral("12"), QVariant(qint64(12))},
        {ColumnType::Integer, QStringLiteral("2.5"), QVariant(qint64(2))},
        {ColumnType::Integer, QStringLiteral(""), QVariant()},
        {ColumnType::Double, QStringLiteral("1,000.25"), QVariant(1000.25)},
        {ColumnType::YesNo, QStringLiteral("True"), QVariant(qint64(1))},
        {ColumnType::YesNo, 0, QVariant(qint64(0))},
        {ColumnType::DateTime, QStringLiteral("2013/5/8 9:05"), QVariant(QStringLiteral("2013-05-08 09:05:00"))},
        {ColumnType::DateTime, QDate(2013, 5, 8), QVariant(QStringLiteral("2013-05-08"))},
        {ColumnType::Text, 12.5, QVariant(QStringLiteral("12.5"))},
    };
    for (const Case &cs : cases)
        EXPECT_EQ(RecordSet::coerce(cs.type, cs.in), cs.out) << cs.in.toString().toStdString();
    EXPECT_THROW(RecordSet::coerce(ColumnType::Double, QStringLiteral("abc"), QStringLiteral("金额")), DbError);
    // There is no month 13, so this throws. That is stricter than changeColumnType, which leaves
    // unreadable text already in the table alone.
    EXPECT_THROW(RecordSet::coerce(ColumnType::DateTime, QStringLiteral("2013-13-40")), DbError);
}

TEST(DbValues, WholeNumbersPastTheRangeAreHeldToItNeverConvertedOutOfIt)
{
    // In C++ converting a double outside the target's range to an integer is undefined, so the
    // bounds have to be checked before the cast and not on its result.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max(), kMin = std::numeric_limits<qint64>::min();
    // whole is the result with the full 64-bit range, held the result with the bounds -32768 to
    // 32767 passed in.
    struct Case { QVariant v; qint64 whole; int held; };
    // 9.3e18 lies just above the largest qint64, about 9.22e18. The unsigned value would turn into
    // -1 if simply reinterpreted as signed. 2.5 gives 2 and -3.5 gives -4, which neither
    // truncation nor rounding halves away from zero would produce for both. NaN and null give 0.
    const Case cases[] = {
        {1e308, kMax, 32767},
        {-1e308, kMin, -32768},
        {9.3e18, kMax, 32767},
        {QStringLiteral("9.3e18"), kMax, 32767},
        {std::numeric_limits<double>::infinity(), kMax, 32767},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {2.5, 2, 2},
        {-3.5, -4, -4},
        {QVariant(qulonglong(18446744073709551615ull)), kMax, 32767},
        {QVariant(qint64(40000)), 40000, 32767},
        {QVariant(), 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toInt(c.v), c.whole) << c.v.toString().toStdString();
        EXPECT_EQ(toInt(c.v, -32768, 32767), c.held) << c.v.toString().toStdString();
    }
}

// Two windows (two connections, as two programs have) load the same rows;
// the second to save a column the first changed meanwhile gets the conflict
// and keeps its edit; columns only one of them changed both go through.
TEST_F(DbFixture, SavingOverAnotherWindowsChangeIsAConflictNotALoss)
{
    makeBills();
    Connection other(c.path());
    const QString sql = QStringLiteral("SELECT * FROM 票据 ORDER BY ID");
    RecordSet a, b;
    a.open(c, sql, {}, QStringLiteral("票据"));
    b.open(other, sql, {}, QStringLiteral("票据"));

    b.setValue(0, QStringLiteral("收款人"), QStringLiteral("乙窗口"));
    b.setValue(1, QStringLiteral("金额"), 77.0);
    // The second window saves first: a new payee in row 0 and a new amount in row 1. From here on
    // the first window's loaded values are out of date.
    ASSERT_EQ(b.updateBatch(), 2);

    a.setValue(0, QStringLiteral("收款人"), QStringLiteral("甲窗口"));
    a.setValue(1, QStringLiteral("收款人"), QStringLiteral("丙")); // a column nobody else changed
    try {
        a.updateBatch();
        ADD_FAILURE() << "the save went through";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), tw::db::kRowChangedMessage);
    }
    // Row 1 had no clash, yet its payee is still 乙: one conflict holds back the whole batch.
    EXPECT_EQ(payees(), (QStringList{QStringLiteral("乙窗口"), QStringLiteral("乙")}));
    EXPECT_EQ(a.text(0, QStringLiteral("收款人")), QStringLiteral("甲窗口")); // the edit stays on screen
    EXPECT_EQ(a.rowState(0), RecordSet::RowState::Modified);

    // Without the clashing edit the rest goes through, beside the other window's change.
    a.cancelBatch();
    // Only the edited column is compared with the database. This window still holds the old amount
    // 20 for the row, but that neither causes a conflict nor overwrites the 77 checked below.
    a.setValue(1, QStringLiteral("收款人"), QStringLiteral("丙"));
    ASSERT_EQ(a.updateBatch(), 1);
    EXPECT_EQ(payees(), (QStringList{QStringLiteral("乙窗口"), QStringLiteral("丙")}));
    EXPECT_DOUBLE_EQ(toDouble(c.scalar(QStringLiteral("SELECT 金额 FROM 票据 WHERE ID=2"))), 77.0);
    // Its own saved values are what it compares with next time: no false conflict.
    a.setValue(1, QStringLiteral("收款人"), QStringLiteral("丁"));
    a.setValue(1, QStringLiteral("日期"), QStringLiteral("2014-1-2"));
    EXPECT_EQ(a.updateBatch(), 1);
    // The previous save has to have become the new basis for comparison. Measured against the date
    // first loaded, the window's own 2014-01-02 would look like somebody else's change.
    a.setValue(1, QStringLiteral("日期"), QStringLiteral("2014-1-3"));
    EXPECT_EQ(a.updateBatch(), 1);

    // A row the other window deleted.
    other.exec(QStringLiteral("DELETE FROM 票据 WHERE ID=2"));
    a.setValue(1, QStringLiteral("收款人"), QStringLiteral("戊"));
    // An update by key that finds no row is not an error to SQLite, so the missing row has to be
    // noticed and reported; otherwise the edit would vanish unseen.
    EXPECT_THROW(a.updateBatch(), DbError);
}

TEST_F(DbFixture, ALockedAccountSetIsBusyNotInvalid)
{
    makeBills();
    tw::test::ShortBusyTimeout shortWait;
    // The fixture's connection was opened with the full busy timeout; this
    // one waits briefly before it reports the set busy.
    Connection user(c.path());
    Connection writer(c.path());
    // An exclusive transaction shuts out readers too, unless the file is in WAL mode, so a new
    // connection already meets the lock while it opens.
    writer.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        Connection reader(c.path());
        ADD_FAILURE() << "opened a locked set";
    } catch (const BusyError &e) {
        EXPECT_EQ(e.message(), busyMessage(c.path()));
        // Being locked must not be reported with the wording for a file that is not a valid
        // account set, since the file is fine and trying again later will work.
        EXPECT_FALSE(e.message().contains(QStringLiteral("不是有效")));
    }
    // This connection was opened before the lock, so here it is the statement that fails and not
    // the opening.
    EXPECT_THROW(user.exec(QStringLiteral("UPDATE 票据 SET 收款人='x'")), BusyError);

    // The user is asked and may try again: the writer finishes meanwhile.
    {
        // The lock is released at the moment the question appears, between the first attempt and
        // the retry.
        tw::test::StepOnFirstMessage ask([&] { writer.execScript(QStringLiteral("COMMIT")); });
        ask.answer(tw::ui::Answer::Retry);
        int runs = 0;
        EXPECT_TRUE(retryWhileBusy([&] {
            ++runs;
            user.exec(QStringLiteral("UPDATE 票据 SET 收款人='重试' WHERE ID=1"));
        }));
        // The first run meets the lock and the second succeeds. The callback is run again from its
        // start, so whatever it does must bear repeating.
        EXPECT_EQ(runs, 2);
        ASSERT_EQ(ask.calls().size(), 1u);
        EXPECT_EQ(ask.calls()[0].buttons, tw::ui::Buttons::RetryCancel);
        EXPECT_EQ(ask.calls()[0].text, busyQuestion(busyMessage(c.path())));
    }
    EXPECT_EQ(payees().first(), QStringLiteral("重试"));
    // 取消 gives up; other errors are not asked about.
    writer.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    tw::ui::ScopedResponder cancel;
    cancel.script.answer(tw::ui::Answer::Cancel);
    // Cancelling is reported by a false return, not by an exception.
    EXPECT_FALSE(retryWhileBusy([&] { user.exec(QStringLiteral("UPDATE 票据 SET 收款人='不' WHERE ID=1")); }));
    // The lock has to go before the next check, or the statement could fail as busy instead of for
    // its missing table.
    writer.execScript(QStringLiteral("ROLLBACK"));
    EXPECT_THROW(retryWhileBusy([&] { user.exec(QStringLiteral("SELECT * FROM 没有这张表")); }), DbError);
    // Still the single question from the cancelled attempt: the missing table went straight to the
    // caller without asking.
    EXPECT_EQ(cancel.script.calls().size(), 1u);
}

namespace {

// Failures of the engine reach a user as Chinese sentences naming what
// they name; a message of our own passes unchanged.
TEST_F(DbFixture, EngineFailuresReadInChinese)
{
    makeBills();
    c.execScript(QStringLiteral("CREATE TABLE 唯一 (编号 TEXT UNIQUE NOT NULL); INSERT INTO 唯一 VALUES ('a');"));
    // SQLite names both table and column when an INSERT lists an unknown column, but only the
    // column for a SELECT, hence two different sentences for the same missing column. For broken
    // constraints the sentence gives the column without its table.
    struct Case {
        const char *sql, *expected;
    } cases[] = {
        {"INSERT INTO \"票据查询_\" (票据号码) VALUES ('1')", "数据表“票据查询_”不存在，不能执行此操作！"},
        {"INSERT INTO 票据 (票据号码) VALUES ('1')", "数据表“票据”没有“票据号码”列，不能执行此操作！"},
        {"SELECT 票据号码 FROM 票据", "找不到“票据号码”列，不能执行此操作！"},
        {"INSERT INTO 唯一 VALUES ('a')", "“编号”的内容不能重复！"},
        {"INSERT INTO 唯一 VALUES (NULL)", "“编号”不能为空！"},
        {"SELEC 1", "查询语句有误，不能执行此操作！"},
    };
    for (const Case &k : cases) {
        try {
            c.exec(QString::fromUtf8(k.sql));
            ADD_FAILURE() << k.sql;
        } catch (const DbError &e) {
            EXPECT_EQ(userMessage(e.message()), QString::fromUtf8(k.expected)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(userMessage(QStringLiteral("磁盘已满")), QStringLiteral("磁盘已满"));
    // English text that matches no known pattern is replaced by a general sentence, so a user does
    // not see raw engine wording.
    EXPECT_EQ(userMessage(QStringLiteral("unexpected failure")), QStringLiteral("数据库操作失败，未能完成！"));
}

} // namespace
