// The supplied account set and the files beside the program, as the build
// puts them into the program's folder.
#include "platform/db.h"
#include "platform/paths.h"
#include "support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tw;

namespace {

// The rights tree in order: each group's rights, a sub-right being its
// right's key, "_" and its own caption.
QStringList expectedRightKeys()
{
    // The order of appending is part of the result: the administrator test compares entry i with
    // the table's column i + 2, so a right moved here without its column fails from that place on.
    QStringList keys;
    // Appends the right itself, then one key for each sub-right. 票据查询 with 修改 gives 票据查询 and
    // 票据查询_修改; the prefix keeps it apart from 批量套打_修改, which has the same caption.
    auto right = [&](const char *name, std::initializer_list<const char *> subs = {}) {
        const QString r = QString::fromUtf8(name);
        keys << r;
        for (const char *s : subs)
            keys << r + QLatin1Char('_') + QString::fromUtf8(s);
    };
    right("票据打印");
    right("票据查询", {"修改", "删除", "导入", "导出", "汇总", "连续套打"});
    right("票据设计", {"模板属性", "模板公式", "模板代码", "智能定位", "新增", "删除", "直线", "矩形", "按钮", "标签",
                       "编辑框", "日期", "下拉框", "金额明细", "间隔框", "检查框", "条形码", "图片"});
    right("批量套打", {"新增", "修改", "删除", "导入", "导出", "汇总", "连续套打"});
    right("多票联查");
    right("资料表", {"新增表", "修改表", "删除表", "新增列", "修改列", "删除列", "新增行", "修改行", "删除行", "导入",
                     "导出", "数据优化", "保护"});
    // These rights have no sub-rights, so each gives a single key: 36 here, after the 50 from the
    // groups above.
    for (const char *r : {"新建票夹", "删除票夹", "导入模板", "导出模板", "新建票据", "剪切票据", "复制票据", "粘贴票据",
                          "删除票据", "重命名", "模板搜索",
                          "票据登记", "领用票据", "报销票据", "核销票据", "作废票据", "新建票据账户", "修改票据账户",
                          "删除票据账户", "设置状态属性",
                          "现金日记账", "银行日记账", "银行对账单", "现金盘点", "银行对账", "出纳结账", "账户管理",
                          "基础资料", "出纳账表",
                          "打印方案", "新建账套", "账套备份", "账套恢复", "账套整理", "账套设置", "Kestrun"})
        right(r);
    return keys;
}

QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

TEST(SuppliedAccountSet, OpensWithVersion13)
{
    // The supplied file itself is opened read-only, since other tests read and copy it; a test
    // that has to write works on a scratch copy instead.
    const QString path = test::suppliedAccountSet();
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    db::Connection c(path, db::Connection::Mode::ReadOnly);
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM VER"))), 1);
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT Ver FROM VER"))), 13);
}

TEST(SuppliedAccountSet, AdministratorHoldsEveryRight)
{
    db::Connection c(test::suppliedAccountSet(), db::Connection::Mode::ReadOnly);
    const QStringList keys = expectedRightKeys();
    // 50 keys from the groups and 36 single rights make 86. A right added to the list has to
    // change this number as well as the table.
    ASSERT_EQ(keys.size(), 86);
    // removeDuplicates returns how many entries it took out. It works on a temporary copy, so keys
    // keeps its order and length for the comparisons below.
    ASSERT_EQ(QStringList(keys).removeDuplicates(), 0);

    // The table is the name, the password and exactly the right columns, in
    // the order of the rights tree, each a yes/no column that is never empty.
    const auto cols = c.columns(u("系统登录表"));
    // 2 + 86 = 88 columns. This must stop the test on a mismatch, because the loop below indexes
    // cols by the number of keys and would run past the end of a shorter table.
    ASSERT_EQ(int(cols.size()), 2 + keys.size());
    EXPECT_EQ(cols[0].name, u("用户名称"));
    EXPECT_TRUE(cols[0].primaryKey);
    EXPECT_EQ(cols[1].name, u("用户密码"));
    EXPECT_EQ(cols[1].type, db::ColumnType::Text);
    EXPECT_GE(cols[1].size, 94) << "a password record is up to 94 characters";
    for (int i = 0; i < keys.size(); ++i) {
        // The name and the password take places 0 and 1, so keys[0], 票据打印, is compared with
        // cols[2] and the last key with cols[87].
        const db::ColumnInfo &col = cols[size_t(i) + 2];
        EXPECT_EQ(col.name, keys[i]) << i;
        EXPECT_EQ(col.type, db::ColumnType::YesNo) << col.name.toStdString();
        EXPECT_TRUE(col.notNull) << col.name.toStdString();
    }

    const db::ResultSet rs = c.query(QStringLiteral("SELECT * FROM \"系统登录表\""));
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.value(0, u("用户名称")).toString(), u("系统管理员"));
    // A NULL also turns into an empty string, so the null check is what tells a stored empty
    // password from a missing one.
    const QVariant pw = rs.value(0, u("用户密码"));
    EXPECT_FALSE(pw.isNull());
    EXPECT_EQ(pw.toString(), QString());
    for (const QString &k : keys)
        EXPECT_TRUE(db::toBool(rs.value(0, k))) << k.toStdString();

    // The name is looked up without regard to letter case, as the login and
    // the user editor expect of the key.
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM \"系统登录表\" WHERE \"用户名称\"=?"),
                                 {u("系统管理员")})),
              1);
}

TEST(SuppliedAccountSet, NewUserStartsWithoutRights)
{
    test::Scratch s;
    db::Connection c(s.copyAccountSet());
    // No right column is named, so each takes its default. They are all NOT NULL, so the insert
    // succeeds only because the table supplies those defaults, and the loop below shows that each
    // of them means no.
    c.exec(QStringLiteral("INSERT INTO \"系统登录表\" (\"用户名称\", \"用户密码\") VALUES (?, ?)"),
           {u("Cashier"), QString()});
    // Stored as Cashier and looked up as cashier: the row is found only if the column compares
    // without regard to letter case.
    const db::ResultSet rs =
        c.query(QStringLiteral("SELECT * FROM \"系统登录表\" WHERE \"用户名称\"=?"), {u("cashier")});
    ASSERT_EQ(rs.size(), 1);
    for (const QString &k : expectedRightKeys())
        EXPECT_FALSE(db::toBool(rs.value(0, k))) << k.toStdString();
    // A name that differs only in letter case is the same user.
    EXPECT_THROW(c.exec(QStringLiteral("INSERT INTO \"系统登录表\" (\"用户名称\") VALUES (?)"), {u("CASHIER")}),
                 db::DbError);
}

TEST(SuppliedAccountSet, SettingsRowHoldsEveryOption)
{
    db::Connection c(test::suppliedAccountSet(), db::Connection::Mode::ReadOnly);
    struct Col { const char *name; db::ColumnType type; };
    // Each entry is looked up by name, so the order of the columns does not matter and further
    // columns in the table do not fail the test. A renamed column or one of another type does.
    const Col expected[] = {
        {"单位名称", db::ColumnType::Text},          {"启用期间", db::ColumnType::Text},
        {"当前期间", db::ColumnType::Text},          {"打印后自动保存票据", db::ColumnType::YesNo},
        {"打印后自动保存资料", db::ColumnType::YesNo}, {"保存后自动编号累加1", db::ColumnType::YesNo},
        {"允许最小化到任务栏", db::ColumnType::YesNo}, {"开启网店打印管理功能", db::ColumnType::YesNo},
        {"显示背景", db::ColumnType::YesNo},         {"结账前备份", db::ColumnType::YesNo},
        {"退出提醒备份", db::ColumnType::YesNo},     {"备份周期", db::ColumnType::Integer},
        {"备份路径", db::ColumnType::Text},          {"最后备份日期", db::ColumnType::DateTime},
        {"资料表行高", db::ColumnType::Integer},
    };
    for (const Col &e : expected) {
        const auto col = c.column(u("账套设置"), u(e.name));
        // The lookup gives an optional, so a missing column has to end the test before the type is
        // read through it.
        ASSERT_TRUE(col.has_value()) << e.name;
        EXPECT_EQ(col->type, e.type) << e.name;
    }

    const db::ResultSet rs = c.query(QStringLiteral("SELECT * FROM \"账套设置\""));
    ASSERT_EQ(rs.size(), 1);
    EXPECT_FALSE(rs.value(0, u("单位名称")).toString().isEmpty());
    // The month always has two digits: 2026年01月 matches, 2026年1月 and 2026年13月 do not. The anchors
    // rule out text before or after the period.
    const QRegularExpression period(QStringLiteral("^\\d{4}年(0[1-9]|1[0-2])月$"));
    const QString first = rs.value(0, u("启用期间")).toString();
    const QString current = rs.value(0, u("当前期间")).toString();
    EXPECT_TRUE(period.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(period.match(current).hasMatch()) << current.toStdString();
    // Periods are compared as text. This agrees with the order in time only because the pattern
    // above fixes the width: 2025年12月 sorts before 2026年01月, as the year's digits decide first.
    EXPECT_LE(first, current) << "the current period never lies before the start period";
    // The demo does not ask for a backup on exit; a reminder, once switched
    // on, has an interval and a last backup date to count from.
    EXPECT_FALSE(db::toBool(rs.value(0, u("退出提醒备份"))));
    // With an interval of 0 days or less there would be no span to count from the last backup.
    EXPECT_GT(db::toInt(rs.value(0, u("备份周期"))), 0);
    EXPECT_TRUE(db::toDateTime(rs.value(0, u("最后备份日期"))).has_value());
    EXPECT_GT(db::toInt(rs.value(0, u("资料表行高"))), 0);
    // The exit reminder's query runs on the row as stored.
    EXPECT_EQ(c.query(QStringLiteral("SELECT \"最后备份日期\",\"备份周期\" FROM \"账套设置\" WHERE \"退出提醒备份\"=0"))
                  .size(),
              1);
}

TEST(SuppliedAccountSet, BillFoldersInOrder)
{
    db::Connection c(test::suppliedAccountSet(), db::Connection::Mode::ReadOnly);
    const db::ResultSet rs =
        c.query(QStringLiteral("SELECT \"票据种类\", \"排序\" FROM \"票据种类表\" ORDER BY \"排序\""));
    ASSERT_GE(rs.size(), 1);
    for (int i = 0; i < rs.size(); ++i) {
        EXPECT_FALSE(rs.value(i, 0).toString().isEmpty());
        // The orders run from 1 without gaps or repeats. Folders numbered 1, 2, 2 fail at the
        // third row, where 3 is expected.
        EXPECT_EQ(db::toInt(rs.value(i, 1)), i + 1);
    }
    // A new folder's order is the largest plus 1, from one row of the
    // settings table, so exactly one row is inserted.
    test::Scratch s;
    // c is read-only, so the insert goes to a second connection on a copy, and rs still holds the
    // folders as supplied.
    db::Connection w(s.copyAccountSet());
    // exec returns the number of rows inserted. The coalesce lets the numbering start at 1 when
    // there is no folder yet, as max over no rows is NULL.
    EXPECT_EQ(w.exec(QStringLiteral("INSERT INTO \"票据种类表\" (\"票据种类\", \"排序\") "
                                    "SELECT ?, (SELECT coalesce(max(\"排序\"), 0) + 1 FROM \"票据种类表\") "
                                    "FROM \"账套设置\""),
                     {u("新票夹")}),
              1);
    // The stored orders are 1 to rs.size(), so the largest plus 1 is also the old count plus 1.
    EXPECT_EQ(db::toInt(w.scalar(QStringLiteral("SELECT \"排序\" FROM \"票据种类表\" WHERE \"票据种类\"=?"),
                                 {u("新票夹")})),
              rs.size() + 1);
}

TEST(SuppliedAccountSet, LoginIniNamesTheBareFile)
{
    QFile f(test::programDir() + QStringLiteral("/Login.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is opened without text translation, so the comparison is byte for byte: the bare
    // name and one CR LF, with no folder, byte order mark or second line.
    EXPECT_EQ(bytes, (paths::kSuppliedAccountSet + QStringLiteral("\r\n")).toUtf8());
}

TEST(BinFiles, EveryFileLoadsAsAPicture)
{
    struct File { const char *name; int width; int height; };
    // The size of the first (or only) picture in each file.
    const File files[] = {
        {"MyIcon.ico", 16, 16},    {"复制.ico", 16, 16},      {"剪切.ico", 16, 16},       {"DropDown.Ico", 16, 16},
        {"CheckImage.bmp", 32, 16}, {"PreView.ico", 16, 16},  {"ZoomIn.cur", 32, 32},    {"ZoomOut.cur", 32, 32},
        {"hand.cur", 32, 32},      {"image.bmp", 32, 32},     {"EditImage.png", 32, 32}, {"FixImage.jpg", 64, 30},
        {"Update_32.ico", 16, 16}, {"Help.png", 40, 40},
    };
    for (const File &f : files) {
        const QString path = test::programDir() + QStringLiteral("/Bin/") + u(f.name);
        ASSERT_TRUE(QFileInfo::exists(path)) << f.name;
        QImageReader reader(path);
        // imageCount gives 0 when the format cannot tell how many pictures it holds; such a file
        // is still read once.
        const int count = qMax(1, reader.imageCount());
        for (int i = 0; i < count; ++i) {
            // A format without random access refuses the jump even to picture 0, where the reader
            // already stands. For later pictures a refused jump is an error.
            ASSERT_TRUE(reader.jumpToImage(i) || i == 0) << f.name << " #" << i;
            const QImage img = reader.read();
            ASSERT_FALSE(img.isNull()) << f.name << " #" << i << ": " << reader.errorString().toStdString();
            if (i == 0) {
                EXPECT_EQ(img.width(), f.width) << f.name;
                EXPECT_EQ(img.height(), f.height) << f.name;
            }
        }
    }
    // The window icon offers the small and the large size.
    const QList<QSize> sizes = QIcon(test::programDir() + QStringLiteral("/Bin/MyIcon.ico")).availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
}

TEST(BinFiles, CheckPicturesAreTwoCellsOnMagenta)
{
    QImage strip(test::programDir() + QStringLiteral("/Bin/CheckImage.bmp"));
    // The pixel reads below go up to column 31 and row 15, so a strip of another size has to stop
    // here.
    ASSERT_EQ(strip.size(), QSize(32, 16));
    strip = strip.convertToFormat(QImage::Format_RGB32);
    const QRgb magenta = qRgb(255, 0, 255);
    EXPECT_EQ(strip.pixel(0, 0), magenta);
    EXPECT_EQ(strip.pixel(31, 15), magenta);
    // Both cells have a white box; only the second one is ticked.
    auto darkInside = [&](int cell) {
        // Counts the dark pixels in the middle 8 by 8 of a cell, columns 4 to 11 for cell 0 and 20
        // to 27 for cell 1, which leaves out the box edge. Magenta has a grey value of 127 and
        // would count as dark, so the 0 expected for the first cell rules it out there too.
        int dark = 0;
        for (int y = 4; y < 12; ++y)
            for (int x = cell * 16 + 4; x < cell * 16 + 12; ++x)
                dark += qGray(strip.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    EXPECT_EQ(darkInside(0), 0);
    EXPECT_GT(darkInside(1), 4);
    // No pixel blends the box edge with the transparent colour.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = strip.pixel(x, y);
            if (p == magenta)
                continue;
            // Catches near-magenta such as (255, 64, 255). Only exact magenta is taken as
            // transparent, so a blended pixel would stay visible as a pink fringe. White passes,
            // its green being 255.
            EXPECT_FALSE(qRed(p) > 200 && qBlue(p) > 200 && qGreen(p) < 120) << x << "," << y;
        }
}

TEST(BinFiles, CursorsCarryTheirHotSpot)
{
    struct Cursor { const char *name; int x; int y; };
    const Cursor cursors[] = {{"ZoomIn.cur", 12, 12}, {"ZoomOut.cur", 12, 12}, {"hand.cur", 11, 1}};
    for (const Cursor &cur : cursors) {
        QFile f(test::programDir() + QStringLiteral("/Bin/") + u(cur.name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << cur.name;
        // 22 bytes are the 6-byte file header and the 16-byte directory entry of the first
        // picture.
        const QByteArray b = f.read(22);
        ASSERT_EQ(b.size(), 22);
        // Numbers in the file are stored low byte first: 0C 00 is 12. The casts to quint8 keep a
        // byte of 0x80 or more from turning negative.
        auto u16 = [&](int at) { return int(quint8(b[at])) | (int(quint8(b[at + 1])) << 8); };
        EXPECT_EQ(u16(2), 2) << cur.name << ": cursor resource type";
        // The number of pictures in the file; with just one, the entry read here is the one that
        // counts.
        EXPECT_EQ(u16(4), 1) << cur.name;
        // The hot spot lies 4 and 6 bytes into the entry, at 10 and 12 in the file. An icon keeps
        // its planes and bit depth in these places, so they are a hot spot only because the type
        // above is 2.
        EXPECT_EQ(u16(10), cur.x) << cur.name;
        EXPECT_EQ(u16(12), cur.y) << cur.name;
        // The hot spot lies on a drawn pixel.
        const QImage img(f.fileName());
        ASSERT_FALSE(img.isNull());
        EXPECT_GT(qAlpha(img.pixel(cur.x, cur.y)), 0) << cur.name;
    }
}
