/*
 * Tests the reader of Jet database files against files written on the spot. Each test describes
 * its tables to the writer, has the file checked by a second reader, then opens it with
 * jet::Database and compares catalog and rows with what was written. Rows are fetched whole with
 * rows() or handed one by one to a sink with readRows(), which works in a child process. The last
 * test damages a good file in many ways and expects a refusal with a message, not a crash.
 */
#include "jetcheck.h"
#include "jetwriter.h"
#include "platform/jet/jet_file.h"
#include "testsupport.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace tw;
namespace jw = tw::test::jetwriter;

namespace {

using tw::test::S;

// Shows a value with its type in failure messages. Texts are cut at 60 characters and byte arrays
// give only their size, so a wrong memo or picture does not flood the output.
std::string str(const QVariant &v)
{
    if (v.isNull())
        return "Null";
    if (v.typeId() == QMetaType::QByteArray)
        return "bytes(" + std::to_string(v.toByteArray().size()) + ")";
    return std::string(v.typeName()) + ":" + v.toString().left(60).toStdString();
}

class JetReader : public ::testing::Test {
protected:
    QString path(const QString &name) const { return scratch_.path(name); }
    // Writes the fixture and has mdbtools read it back first.
    QString fixture(const QString &name, const std::vector<jw::Table> &tables)
    {
        const QString p = path(name);
        const QStringList diffs = test::jetcheck::writeChecked(p, tables);
        // A difference marks the test as failed but does not stop it, since a function that
        // returns a value cannot use ASSERT. The path is returned either way.
        EXPECT_TRUE(diffs.isEmpty()) << diffs.join(QLatin1Char('\n')).toStdString();
        return p;
    }
    test::Scratch scratch_;
};

// Every kind of column, each read as our files keep it: a table test whose
// cases are the columns of one row (and Null in a second row).
TEST_F(JetReader, ReadsEveryKindOfValue)
{
    struct Case {
        const char *what;
        jw::Column column;
        QVariant written;
        QVariant read;
    };
    // i * 31 taken as a byte repeats every 256 positions; the shifted part changes every 128, so
    // stretches of the picture differ and a lost or misplaced piece shows up.
    QByteArray picture(20000, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 31) ^ (i >> 7));
    const QString cjkLong = S("出纳票据").repeated(1250);  // 5000 characters: a chain of pages
    const QString asciiMid = QStringLiteral("memo ").repeated(400); // 2000 characters, one page
    // Written and read differ where the reader converts. Whole numbers of any size come as qint64.
    // Currency is rounded to cents with halves going to the even cent: 0.0050 gives 0.00, 0.0150
    // gives 0.02 and -2.0050 gives -2.00. A Single written as 0.1 must read as the double 0.1, not
    // as the nearest float widened to a double.
    const std::vector<Case> cases = {
        {"yes", {S("是"), jw::Type::YesNo}, true, true},
        {"no", {S("否"), jw::Type::YesNo}, false, false},
        {"byte", {S("字节"), jw::Type::Byte}, 255, qint64(255)},
        {"integer", {S("整数"), jw::Type::Integer}, -32768, qint64(-32768)},
        {"long", {S("长整数"), jw::Type::Long}, qint64(-2147483647) - 1, qint64(-2147483647) - 1},
        {"four decimals", {S("金额1"), jw::Type::Currency}, S("1234.5678"), 1234.57},
        {"half cent to even down", {S("金额2"), jw::Type::Currency}, S("0.0050"), 0.0},
        {"half cent to even up", {S("金额3"), jw::Type::Currency}, S("0.0150"), 0.02},
        {"negative half cent", {S("金额4"), jw::Type::Currency}, S("-2.0050"), -2.0},
        {"negative past half", {S("金额5"), jw::Type::Currency}, S("-0.0151"), -0.02},
        {"large amount", {S("金额6"), jw::Type::Currency}, S("12345678901.2349"), 12345678901.23},
        {"single", {S("单精度"), jw::Type::Single}, 0.1, 0.1},
        {"double", {S("双精度"), jw::Type::Double}, 0.1 + 0.2, 0.1 + 0.2},
        {"date", {S("日期"), jw::Type::DateTime}, QDate(2013, 5, 8), QDate(2013, 5, 8)},
        {"date and time", {S("时间"), jw::Type::DateTime}, QDateTime(QDate(2013, 5, 8), QTime(10, 11, 12)),
         QDateTime(QDate(2013, 5, 8), QTime(10, 11, 12))},
        {"before the epoch", {S("早"), jw::Type::DateTime}, QDateTime(QDate(1899, 12, 29), QTime(6, 0)),
         QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {"empty text", {S("空"), jw::Type::Text, 10}, QString(), QString()},
        {"latin text", {S("拉丁"), jw::Type::Text, 50}, S("Cheque No. 12"), S("Cheque No. 12")},
        {"chinese text", {S("中文"), jw::Type::Text, 50}, S("现金支票"), S("现金支票")},
        {"mixed text", {S("混合"), jw::Type::Text, 50}, S("A中B文C"), S("A中B文C")},
        {"low byte zero", {S("一"), jw::Type::Text, 50}, S("一二三"), S("一二三")},
        {"memo in the row", {S("备注1"), jw::Type::Memo}, S("short"), S("short")},
        {"memo on a page", {S("备注2"), jw::Type::Memo}, asciiMid, asciiMid},
        {"memo on a chain", {S("备注3"), jw::Type::Memo}, cjkLong, cjkLong},
        {"ole in the row", {S("图1"), jw::Type::Ole}, QByteArray("\x01\x00\x02", 3), QByteArray("\x01\x00\x02", 3)},
        {"ole on a page", {S("图2"), jw::Type::Ole}, picture.left(3000), picture.left(3000)},
        {"ole on a chain", {S("图3"), jw::Type::Ole}, picture, picture},
    };
    jw::Table t;
    t.name = S("各类");
    QVariantList row, nulls;
    for (const Case &c : cases) {
        t.columns.push_back(c.column);
        row << c.written;
        nulls << QVariant();
    }
    // One table carries the cases as its columns: the first row holds the values, the second an
    // empty QVariant for each column, which is written as Null.
    t.rows = {row, nulls};
    const QString file = fixture(QStringLiteral("kinds.mdb"), {t});

    QString error;
    const std::optional<jet::Database> db = jet::Database::open(file, &error);
    ASSERT_TRUE(db) << error.toStdString();
    const std::optional<std::vector<jet::Row>> rows = db->rows(t.name, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    ASSERT_EQ(rows->size(), 2u);
    for (size_t i = 0; i < cases.size(); ++i) {
        const QVariant got = rows->at(0).at(qsizetype(i));
        // The type is compared on its own because QVariant's == converts between number types: an
        // int 255 would equal the expected qint64 255. For the empty text it tells a QString from
        // Null.
        EXPECT_EQ(got.typeId(), cases[i].read.typeId()) << cases[i].what << " " << str(got);
        EXPECT_EQ(got, cases[i].read) << cases[i].what << " " << str(got);
        const QVariant null = rows->at(1).at(qsizetype(i));
        // A Yes/No column has no Null; the missing value reads as false.
        if (cases[i].column.type == jw::Type::YesNo)
            EXPECT_EQ(null, QVariant(false)) << cases[i].what;
        else
            EXPECT_TRUE(null.isNull()) << cases[i].what << " " << str(null);
    }
}

// The catalog: user tables in order, columns with types and sizes, the
// AutoNumber column and the primary key; the row count the definition
// records. A definition longer than a page (many columns) reads whole.
TEST_F(JetReader, ListsTablesColumnsAndKeys)
{
    // The key is the text column, not the AutoNumber one, so a reader that took the first or the
    // counting column for the key would fail.
    jw::Table a{S("系统登录表"), {{S("ID"), jw::Type::Long, 0, true}, {S("用户名称"), jw::Type::Text, 50}}, {}, {S("用户名称")}};
    a.rows = {{1, S("系统管理员")}, {2, S("出纳")}};
    jw::Table wide{S("宽表"), {}, {}, {}};
    QVariantList values;
    // Even columns are texts holding their own number and odd ones are Yes/No, true where i
    // divides by 3. Neighbours differ in type, so a column read out of place shows at once.
    for (int i = 0; i < 150; ++i) {
        wide.columns.push_back({S("权限列%1").arg(i), i % 2 ? jw::Type::YesNo : jw::Type::Text, 20});
        values << (i % 2 ? QVariant(i % 3 == 0) : QVariant(QString::number(i)));
    }
    wide.rows = {values};
    const QString file = fixture(QStringLiteral("tables.mdb"), {a, wide});

    const std::optional<jet::Database> db = jet::Database::open(file);
    ASSERT_TRUE(db);
    ASSERT_EQ(db->tables().size(), 2u);
    const jet::Table &users = db->tables()[0];
    EXPECT_EQ(users.name, S("系统登录表"));
    EXPECT_EQ(users.rowCount, 2);
    EXPECT_EQ(users.primaryKey, QStringList{S("用户名称")});
    ASSERT_EQ(users.columns.size(), 2u);
    EXPECT_TRUE(users.columns[0].autoNumber);
    EXPECT_EQ(users.columns[0].type, jet::ColumnType::Long);
    EXPECT_EQ(users.columns[1].type, jet::ColumnType::Text);
    EXPECT_EQ(users.columns[1].size, 50);
    EXPECT_EQ(db->table(S("宽表"))->columns.size(), 150u);
    // An unknown name gives a null pointer, not an error.
    EXPECT_EQ(db->table(QStringLiteral("nope")), nullptr);

    const std::optional<std::vector<jet::Row>> rows = db->rows(S("宽表"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front(), values);
}

// Decimal columns: precision and scale as the column's definition gives
// them, every value exactly, in the form of the column our files keep it
// in (whole numbers, cents, a double of up to 15 digits, else the text).
TEST_F(JetReader, DecimalsComeExactlyInTheirStoredForm)
{
    struct Case {
        const char *what;
        int precision, scale;
        db::ColumnType stored;
        QVariantList written, read;
    };
    // The stored form follows from precision and scale. The 18 nines fit a qint64 but not a
    // double, so a detour through floating point would change them. With 28 digits only text is
    // exact, and it comes without padding zeros: "5", not "5.000000".
    const std::vector<Case> cases = {
        {"whole", 18, 0, db::ColumnType::Integer,
         {S("1"), S("0"), S("4"), S("-1"), S("999999999999999999")},
         {qint64(1), qint64(0), qint64(4), qint64(-1), qint64(999999999999999999)}},
        {"cents", 10, 2, db::ColumnType::Currency,
         {S("12.34"), S("0.01"), S("-0.1"), S("99999999.99"), S("7")},
         {12.34, 0.01, -0.1, 99999999.99, 7.0}},
        {"four decimals", 12, 4, db::ColumnType::Double,
         {S("1.2345"), S("-0.0001"), S("12345678.9012"), S("0"), S("3.5")},
         {1.2345, -0.0001, 12345678.9012, 0.0, 3.5}},
        {"too long for a double", 28, 6, db::ColumnType::Text,
         {S("1234567890123456789012.123456"), S("-0.000001"), S("0"), S("5"), S("-7.25")},
         {S("1234567890123456789012.123456"), S("-0.000001"), S("0"), S("5"), S("-7.25")}},
    };
    jw::Table t{S("小数"), {}, {}, {}};
    for (const Case &c : cases) {
        jw::Column col{QString::fromLatin1(c.what), jw::Type::Numeric};
        col.precision = c.precision;
        col.scale = c.scale;
        t.columns.push_back(col);
    }
    // Turns the table of cases on its side: a case lists one column from top to bottom, while the
    // writer wants rows. Each case must therefore hold the same number of values, five here.
    for (qsizetype r = 0; r < cases.front().written.size(); ++r) {
        QVariantList row;
        for (const Case &c : cases)
            row << c.written.at(r);
        t.rows.push_back(row);
    }
    // A list of default QVariants, one for each column: the Null row, checked through rows->back()
    // below.
    t.rows.push_back(QVariantList(qsizetype(cases.size())));
    const QString file = fixture(QStringLiteral("decimals.mdb"), {t});

    QString error;
    const std::optional<jet::Database> db = jet::Database::open(file, &error);
    ASSERT_TRUE(db) << error.toStdString();
    const std::optional<std::vector<jet::Row>> rows = db->rows(t.name, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    ASSERT_EQ(rows->size(), t.rows.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        // The definition keeps Numeric with its precision and scale; only storedColumn() turns it
        // into the type the values are kept in.
        const jet::Column &col = db->tables().front().columns.at(i);
        EXPECT_EQ(col.type, jet::ColumnType::Numeric) << c.what;
        EXPECT_EQ(col.precision, c.precision) << c.what;
        EXPECT_EQ(col.scale, c.scale) << c.what;
        EXPECT_EQ(jet::storedColumn(col).type, c.stored) << c.what;
        for (qsizetype r = 0; r < c.read.size(); ++r) {
            const QVariant got = rows->at(size_t(r)).at(qsizetype(i));
            EXPECT_EQ(got.typeId(), c.read.at(r).typeId()) << c.what << " row " << r << " " << str(got);
            EXPECT_EQ(got, c.read.at(r)) << c.what << " row " << r << " " << str(got);
        }
        EXPECT_TRUE(rows->back().at(qsizetype(i)).isNull()) << c.what;
    }
}

// A table whose first columns were deleted numbers its columns from above
// 0: its primary key is still found, its values still read.
TEST_F(JetReader, PrimaryKeyWhenColumnNumbersStartLater)
{
    jw::Table t{S("票据账户"), {{S("账号"), jw::Type::Text, 30}, {S("余额"), jw::Type::Long}}, {{S("A-1"), 5}, {S("B-2"), QVariant()}},
                {S("账号")}};
    // The table has two columns, so a key column looked up by its number as if that were a
    // position would not be found.
    t.firstColumnNumber = 3;
    const QString file = fixture(QStringLiteral("renumbered.mdb"), {t});
    const std::optional<jet::Database> db = jet::Database::open(file);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->tables().front().primaryKey, QStringList{S("账号")});
    EXPECT_EQ(*db->rows(t.name), (std::vector<jet::Row>{{S("A-1"), qint64(5)}, {S("B-2"), QVariant()}}));
}

// Jet leaves a deleted row's bytes on its page and moves a grown row to
// another page, leaving a pointer behind: only live rows come, in order.
TEST_F(JetReader, SkipsDeletedRowsAndFollowsMovedOnes)
{
    jw::Table t{S("票据"), {{S("ID"), jw::Type::Long}, {S("收款人"), jw::Type::Text, 50}}, {}, {}};
    for (int i = 1; i <= 6; ++i)
        t.rows.push_back({i, S("收款人%1").arg(i)});
    // The IDs 99 and 98 occur nowhere else, so a deleted row that slips through is easy to spot in
    // the comparison.
    t.deletedRows = {{99, S("已删除")}, {98, S("也已删除")}};
    t.movedRows = {1, 4};
    const QString file = fixture(QStringLiteral("moved.mdb"), {t});
    const std::optional<jet::Database> db = jet::Database::open(file);
    ASSERT_TRUE(db);
    const std::optional<std::vector<jet::Row>> rows = db->rows(t.name);
    ASSERT_TRUE(rows);
    std::vector<jet::Row> want;
    // The writer was given ints and the reader returns qint64. The expected rows stand in the
    // order of t.rows, so moved rows must keep their place.
    for (const QVariantList &r : t.rows)
        want.push_back({qint64(r[0].toInt()), r[1]});
    EXPECT_EQ(*rows, want);
}

// Reading stops when the sink says so; an exception from the sink passes
// on. Either way the child process is gone.
TEST_F(JetReader, SinkStopsOrThrows)
{
    jw::Table t{S("T"), {{S("N"), jw::Type::Long}}, {}, {}};
    for (int i = 0; i < 3000; ++i)
        t.rows.push_back({i});
    const QString file = fixture(QStringLiteral("many.mdb"), {t});
    const std::optional<jet::Database> db = jet::Database::open(file);
    ASSERT_TRUE(db);
    int seen = 0;
    // The sink returns true to go on. It returns false at the tenth row, so no eleventh arrives,
    // and the call still returns true: stopping early is not a failure.
    EXPECT_TRUE(db->readRows(S("T"), [&](jet::Row &&) { return ++seen < 10; }));
    EXPECT_EQ(seen, 10);
    EXPECT_THROW(db->readRows(S("T"), [](jet::Row &&) -> bool { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    // With WNOHANG, waitpid gives -1 and ECHILD only if the process has no children at all. A
    // child still running would give 0, and one that ended without being collected would give its
    // process number.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// What cannot be read is refused with a message naming the file; the
// program goes on. Damage that libmdb itself does not survive ends only
// the child process.
TEST_F(JetReader, RefusesWhatItCannotRead)
{
    jw::Table t{S("票据"), {{S("ID"), jw::Type::Long}, {S("摘要"), jw::Type::Text, 50}, {S("图"), jw::Type::Ole},
                          {S("说明"), jw::Type::Memo}},
                {}, {}};
    // Pictures of 5000 bytes and memos of 6000 characters fill a good many pages of their own, so
    // the cases below have long-value pages as well as data pages to damage.
    for (int i = 1; i <= 200; ++i)
        t.rows.push_back({i, S("第%1张").arg(i), QByteArray(5000, char(i)), S("说明").repeated(3000)});
    const QString good = fixture(QStringLiteral("good.mdb"), {t});
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const int pages = int(bytes.size() / jw::kPageSize);
    // Byte offset at which page n begins.
    auto page = [](int n) { return qsizetype(n) * jw::kPageSize; };

    struct Case {
        const char *what;
        std::function<QByteArray()> content;
    };
    const std::vector<Case> cases = {
        {"not a database", [] { return QByteArray("hello, not a database"); }},
        {"an SQLite file", [] { return QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\0'); }},
        {"a Jet 3 file", [&] { QByteArray b = bytes; b[0x14] = 0; return b; }},
        {"the header alone", [&] { return bytes.left(page(1)); }},
        {"cut inside a page", [&] { return bytes.left(page(pages / 2) + 100); }},
        {"last pages missing", [&] { return bytes.left(page(pages - 3)); }},
        {"catalog page cleared", [&] { QByteArray b = bytes; b.replace(page(2), page(1), QByteArray(page(1), '\0')); return b; }},
        {"every page after the header scrambled",
         [&] {
             QByteArray b = bytes;
             // A fixed seed makes the damage the same in each run. The 32-bit product wraps by
             // design, and the top byte is taken because the low bits of such a generator repeat
             // quickly.
             quint32 x = 12345;
             for (qsizetype i = page(1); i < b.size(); ++i) {
                 x = x * 1103515245u + 12345u;
                 b[i] = char(x >> 24);
             }
             return b;
         }},
        {"row tables of the data pages scrambled",
         [&] {
             QByteArray b = bytes;
             for (int p = 3; p < pages; ++p)
                 if (b[page(p)] == 0x01 && b.mid(page(p) + 4, 4) != "LVAL")
                     for (int k = 14; k < 40; ++k)
                         b[page(p) + k] = char(0xf7 ^ k);
             return b;
         }},
        {"long-value pages cleared",
         [&] {
             QByteArray b = bytes;
             // Goes by the "LVAL" mark alone. The rows themselves stay whole, and the damage shows
             // only when a memo or picture is followed to its page.
             for (int p = 3; p < pages; ++p)
                 if (b.mid(page(p) + 4, 4) == "LVAL")
                     b.replace(page(p), page(1), QByteArray(page(1), '\0'));
             return b;
         }},
    };
    for (const Case &c : cases) {
        // The distance from the start of the vector is the case's index and gives each case a file
        // of its own. It works because c is a reference into the vector, not a copy.
        const QString file = path(QStringLiteral("damaged-%1.mdb").arg(&c - cases.data()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content());
        out.close();
        QString error;
        // A refusal may come at open() or only while rows are read, as damaged data pages can
        // leave the catalog readable. Each listed table is read, and one failure is enough.
        bool refused = false;
        const std::optional<jet::Database> db = jet::Database::open(file, &error);
        if (!db) {
            refused = true;
        } else {
            for (const jet::Table &table : db->tables())
                if (!db->readRows(table.name, [](jet::Row &&) { return true; }, &error))
                    refused = true;
        }
        EXPECT_TRUE(refused) << c.what;
        // The error comes from whichever call refused, so both must name the file.
        EXPECT_TRUE(error.contains(QFileInfo(file).fileName())) << c.what << ": " << error.toStdString();
    }
    // A caller that does not want the message may pass a null pointer.
    EXPECT_FALSE(jet::Database::open(path(QStringLiteral("missing.mdb")), nullptr));
}

} // namespace
