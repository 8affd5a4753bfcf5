#include "platform/xls/grid_export.h"
#include "platform/xls/workbook.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace tw;
using namespace tw::xls;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Column widths (characters) of the COLINFO records, found in the bytes.
std::vector<int> colinfoWidths(const QByteArray &b)
{
    std::vector<int> out;
    const QByteArray head("\x7D\x00\x0C\x00", 4);
    for (qsizetype at = b.indexOf(head); at >= 0; at = b.indexOf(head, at + 1))
        out.push_back(qFromLittleEndian<quint16>(b.constData() + at + 8) / 256);
    return out;
}

struct XlsFixture : ::testing::Test {
    test::Scratch scratch;
    QString file(const QString &name) { return scratch.path(name); }
};

TEST_F(XlsFixture, RoundTripKeepsEveryTextAndTheWidths)
{
    SheetData s;
    s.rows = {{"名称", "备注", "金额"},
              {"甲\"乙\"", "", "12.50"},
              {"", "it's, \"quoted\"", ""},
              {"换行\n第二行", "😀 emoji", "=1+1"}};
    s.widthsTwips = {1260, 125, 40000};
    const QString path = file("a.xls");
    QString error;
    ASSERT_TRUE(writeWorkbook(path, s, &error)) << error.toStdString();
    const auto book = readWorkbook(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheets.size(), 1u);
    const Sheet &sh = book->sheets[0];
    EXPECT_EQ(sh.name, "Sheet1");
    EXPECT_EQ(sh.lastRow, 4);
    EXPECT_EQ(sh.lastColumn, 3);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(sh.text(r + 1, c + 1), s.rows[r][c]) << r << "," << c;
    EXPECT_EQ(colinfoWidths(readAll(path)), (std::vector<int>{10, 0, 255})); // twips \ 126, at most 255
    EXPECT_EQ(readAll(path).size() % 512, 0);
    EXPECT_GE(readAll(path).size(), 512 + 4096); // the stream never goes into the mini stream
    // No sheet protection record anywhere.
    EXPECT_EQ(readAll(path).indexOf(QByteArray("\x12\x00\x02\x00\x01\x00", 6)), -1);
}

TEST_F(XlsFixture, LargeSheetsSharedStringContinuationsAndDifat)
{
    // 256 columns; 65,535 rows; strings far past one SST record; a text
    // split between two records; a stream past 109 FAT sectors.
    SheetData s;
    QStringList wide;
    for (int c = 0; c < 256; ++c)
        wide << QStringLiteral("列%1").arg(c + 1);
    s.rows.push_back(wide);
    // (freexl misreads a text spanning three records or more when others
    // follow it, so the long text here spans two.)
    s.rows.push_back({QString(7000, QChar(0x6C49)) + "尾"});
    for (int r = 3; r <= 65535; ++r)
        s.rows.push_back({QStringLiteral("行%1").arg(r), QString::number(r % 7), QStringLiteral("x%1y").arg(r),
                          QStringLiteral("第%1").arg(r * 3), QStringLiteral("备注"), QString::number(r)});
    const QString path = file("big.xls");
    ASSERT_TRUE(writeWorkbook(path, s));
    const QByteArray bytes = readAll(path);
    EXPECT_GT(qFromLittleEndian<quint32>(bytes.constData() + 0x2C), 109u); // FAT sectors
    EXPECT_GT(qFromLittleEndian<quint32>(bytes.constData() + 0x48), 0u);   // DIFAT sectors
    QString error;
    const auto book = readWorkbook(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const Sheet &sh = book->sheets[0];
    EXPECT_EQ(sh.lastRow, 65535);
    EXPECT_EQ(sh.lastColumn, 256);
    EXPECT_EQ(sh.text(1, 256), "列256");
    EXPECT_EQ(sh.text(2, 1), s.rows[1][0]);
    EXPECT_EQ(sh.text(65535, 1), "行65535");
    EXPECT_EQ(sh.text(65535, 6), "65535");
    EXPECT_EQ(sh.text(40000, 4), "第120000");
}

TEST_F(XlsFixture, OverLimitsAndUnwritablePathsAreRefusedLeavingNothing)
{
    SheetData tooWide;
    tooWide.rows = {QStringList(257, "x")};
    QString error;
    EXPECT_FALSE(writeWorkbook(file("w.xls"), tooWide, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(file("w.xls")));

    SheetData ok;
    ok.rows = {{"a"}};
    QDir().mkpath(file("dir.xls"));
    error.clear();
    EXPECT_FALSE(writeWorkbook(file("dir.xls"), ok, &error)); // a folder stands there
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writeWorkbook(file("missing/x.xls"), ok, &error));
    EXPECT_EQ(QDir(scratch.path(QString())).entryList(QDir::Files), QStringList{}); // no temporary left

    // An existing file is replaced whole.
    ASSERT_TRUE(writeWorkbook(file("r.xls"), ok));
    ok.rows = {{"b"}, {"c"}};
    ASSERT_TRUE(writeWorkbook(file("r.xls"), ok));
    EXPECT_EQ(readWorkbook(file("r.xls"))->sheets[0].text(2, 1), "c");
}

TEST_F(XlsFixture, BadFilesAreRefusedWithoutCrashing)
{
    SheetData s;
    s.rows = {{"a", "b"}, {"1", "2"}};
    const QByteArray good = workbookBytes(s);
    QByteArray encrypted = good;
    // The code page record becomes a FILEPASS record (XOR obfuscation).
    const qsizetype cp = encrypted.indexOf(QByteArray("\x42\x00\x02\x00\xB0\x04", 6));
    ASSERT_GT(cp, 0);
    encrypted.replace(cp, 6, QByteArray("\x2F\x00\x02\x00\x00\x00", 6));
    struct Case { const char *name; QByteArray bytes; };
    const Case cases[] = {
        {"text.xls", "名称,金额\n甲,1\n"},
        {"renamed.xls", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(3000, 'z')},
        {"truncated.xls", good.left(good.size() / 2)},
        {"header-only.xls", good.left(512)},
        {"empty.xls", QByteArray()},
        {"encrypted.xls", encrypted},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(writeAll(file(c.name), c.bytes));
        QString error;
        EXPECT_FALSE(readWorkbook(file(c.name), &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    EXPECT_FALSE(readWorkbook(file("nothing-here.xls")));
    EXPECT_TRUE(readWorkbookData(good));

    // Damaged copies: refused or read, never a crash.
    QRandomGenerator rng(42);
    for (int i = 0; i < 300; ++i) {
        QByteArray b = good;
        for (int k = 0; k < 8; ++k)
            b[rng.bounded(int(b.size()))] = char(rng.bounded(256));
        (void)readWorkbookData(b);
    }
}

TEST_F(XlsFixture, NumberTexts)
{
    struct Case { double v; const char *text; };
    for (const Case &c : {Case{12.5, "12.5"}, Case{0.1 + 0.2, "0.3"}, Case{1.0 / 3, "0.333333333333333"},
                          Case{-1234567.25, "-1234567.25"}, Case{1e20, "1E+20"}, Case{100, "100"}})
        EXPECT_EQ(numberText(c.v), c.text) << c.v;
}

TEST_F(XlsFixture, GridExportShownColumnsTitlesWidthsAndRefusals)
{
    grid::GridSnapshot g;
    g.columns = {{"名称", 1500, grid::ColumnAlign::Left}, {"金额", 2520, grid::ColumnAlign::Right}};
    g.rows = {{"甲", "1.50"}, {"", "2"}};
    const QString path = file("资料表 - 甲");
    ASSERT_TRUE(exportGridToXls(g, path));
    const auto book = readWorkbook(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheets[0].rows, (std::vector<QStringList>{{"名称", "金额"}, {"甲", "1.50"}, {"", "2"}}));
    EXPECT_EQ(colinfoWidths(readAll(path)), (std::vector<int>{11, 20}));

    grid::GridSnapshot big;
    big.columns.resize(1);
    big.rows.resize(65535);
    EXPECT_TRUE(exportRefusal(big).isEmpty());
    big.rows.resize(65536);
    EXPECT_FALSE(exportRefusal(big).isEmpty());
    grid::GridSnapshot wide;
    wide.columns.resize(257);
    EXPECT_FALSE(exportRefusal(wide).isEmpty());
    EXPECT_FALSE(exportGridToXls(wide, file("wide.xls")));
    EXPECT_FALSE(QFile::exists(file("wide.xls")));
}

// The cells of a workbook's stream as written: number cells with the
// format their cell format names, text cells by position.
struct WrittenCells {
    struct Number {
        double value;
        QString format;
    };
    std::map<std::pair<int, int>, Number> numbers;
    std::set<std::pair<int, int>> texts;
};

WrittenCells writtenCells(const QByteArray &file)
{
    WrittenCells out;
    std::map<int, QString> formats{{0, QStringLiteral("General")}};
    std::vector<int> xfFormat;
    const char *at = file.constData() + 512; // the stream starts in the first sector after the header
    const char *end = file.constData() + file.size();
    while (at + 4 <= end) {
        const quint16 type = qFromLittleEndian<quint16>(at), size = qFromLittleEndian<quint16>(at + 2);
        const char *d = at + 4;
        if (type == 0 && size == 0)
            break;
        if (type == 0x041E) {
            const int n = qFromLittleEndian<quint16>(d + 2);
            formats[qFromLittleEndian<quint16>(d)] = QString(reinterpret_cast<const QChar *>(d + 5), n);
        } else if (type == 0x00E0) {
            xfFormat.push_back(qFromLittleEndian<quint16>(d + 2));
        } else if (type == 0x0203) {
            const int xf = qFromLittleEndian<quint16>(d + 4);
            out.numbers[{qFromLittleEndian<quint16>(d), qFromLittleEndian<quint16>(d + 2)}] =
                {qFromLittleEndian<double>(d + 6), formats[xfFormat.at(std::size_t(xf))]};
        } else if (type == 0x00FD) {
            out.texts.insert({qFromLittleEndian<quint16>(d), qFromLittleEndian<quint16>(d + 2)});
        }
        at = d + size;
    }
    return out;
}

// Columns of numbers go out as numbers in the grid's format; their titles,
// empty cells and texts that are no numbers stay texts, and so does every
// cell of a text column, digits or not.
TEST_F(XlsFixture, GridExportWritesNumbersInTheirFormat)
{
    grid::GridSnapshot g;
    g.columns = {{"凭证号", 1500, grid::ColumnAlign::Left},
                 {"金额", 2520, grid::ColumnAlign::Right, "#,##0.00"},
                 {"数量", 1500, grid::ColumnAlign::Right, "General"},
                 {"比率", 1500, grid::ColumnAlign::Right, "0.000"}};
    g.rows = {{"0012", "1,200.10", "4500", "0.650"}, {"7", "-0.65", "", "合计"}, {"8", "12,345,678.00", "7", "1"}};
    const QString path = file("numbers.xls");
    ASSERT_TRUE(exportGridToXls(g, path));
    const WrittenCells cells = writtenCells(readAll(path));
    using Key = std::pair<int, int>;
    struct Case { Key cell; double value; const char *format; };
    for (const Case &c : {Case{{1, 1}, 1200.1, "#,##0.00"}, Case{{2, 1}, -0.65, "#,##0.00"},
                          Case{{3, 1}, 12345678, "#,##0.00"}, Case{{1, 2}, 4500, "General"}, Case{{3, 2}, 7, "General"},
                          Case{{1, 3}, 0.65, "0.000"}, Case{{3, 3}, 1, "0.000"}}) {
        SCOPED_TRACE(c.cell.first * 10 + c.cell.second);
        ASSERT_EQ(cells.numbers.count(c.cell), 1u);
        EXPECT_DOUBLE_EQ(cells.numbers.at(c.cell).value, c.value);
        EXPECT_EQ(cells.numbers.at(c.cell).format, QString::fromUtf8(c.format));
    }
    EXPECT_EQ(cells.numbers.size(), 7u);
    for (const Key &text : {Key{0, 1}, Key{1, 0}, Key{2, 0}, Key{2, 3}})
        EXPECT_EQ(cells.texts.count(text), 1u) << text.first << "," << text.second;
    // The reader sees the numbers as numbers.
    const auto book = readWorkbook(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheets[0].text(2, 2), QStringLiteral("1200.1"));
    EXPECT_EQ(book->sheets[0].text(2, 1), QStringLiteral("0012"));
}

TEST_F(XlsFixture, MergedRangesAreWritten)
{
    SheetData s;
    s.rows = {{"企业", "", "银行", ""}, {"日期", "金额", "日期", "金额"}};
    s.merges = {{0, 0, 0, 1}, {0, 0, 2, 3}};
    const QByteArray b = workbookBytes(s);
    const qsizetype at = b.indexOf(QByteArray("\xE5\x00\x12\x00\x02\x00", 6));
    ASSERT_GT(at, 0);
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + at + 6 + 8 + 4), 2); // second range's first column
    ASSERT_TRUE(writeAll(file("m.xls"), b));
    EXPECT_EQ(readWorkbook(file("m.xls"))->sheets[0].text(1, 3), "银行");
}

} // namespace

// ---- workbooks made record by record ------------------------------------------

namespace {

QByteArray le16(quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); }
QByteArray le32(quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); }
QByteArray leDouble(double v) { return QByteArray(reinterpret_cast<const char *>(&v), 8); }

QByteArray rec(quint16 type, const QByteArray &data) { return le16(type) + le16(quint16(data.size())) + data; }

QByteArray bofRecord(quint16 kind, quint16 version = 0x0600)
{
    return rec(0x0809, le16(version) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6));
}

// A unicode string with a 16-bit length, as UTF-16 or compressed to bytes.
QByteArray ustr(const QString &s, bool compressed = false)
{
    QByteArray d = le16(quint16(s.size())) + char(compressed ? 0 : 1);
    for (QChar c : s)
        d += compressed ? QByteArray(1, char(c.unicode())) : le16(c.unicode());
    return d;
}

QByteArray cellHead(int row, int col, int xf) { return le16(quint16(row)) + le16(quint16(col)) + le16(quint16(xf)); }

// Globals with the given cell formats (the first 16 are General) and
// extra records, one worksheet holding `cells`, wrapped as a file.
struct BookParts {
    QByteArray globals; // FORMAT, XF, DATEMODE, SST records
    QByteArray cells;
    int sheets = 1;     // BOUNDSHEETs, all pointing at the one sheet
    quint16 version = 0x0600;
};

QByteArray bookBytes(const BookParts &p)
{
    QByteArray g = bofRecord(0x0005, p.version);
    for (int i = 0; i < 16; ++i)
        g += rec(0x00E0, le16(0) + le16(0) + QByteArray(16, '\0'));
    g += p.globals;
    std::vector<int> patch;
    for (int i = 0; i < p.sheets; ++i) {
        patch.push_back(int(g.size()) + 4);
        const QString name = QStringLiteral("表%1").arg(i + 1);
        g += rec(0x0085, le32(0) + le16(0) + QByteArray(1, char(name.size())) + char(1)
                             + ustr(name).mid(3));
    }
    g += rec(0x000A, {});
    for (int at : patch)
        qToLittleEndian(quint32(g.size()), g.data() + at);
    g += bofRecord(0x0010) + p.cells + rec(0x000A, {});
    return compoundFileBytes(g);
}

QByteArray xfWithFormat(int format) { return rec(0x00E0, le16(0) + le16(quint16(format)) + QByteArray(16, '\0')); }

} // namespace

TEST_F(XlsFixture, NumbersDatesFormulasAndTextsReadAsTheCellsShowThem)
{
    BookParts p;
    // Cell formats 16.. : built-in date, date-time, time; custom date; custom scientific.
    p.globals = rec(0x041E, le16(164) + ustr(QStringLiteral("yyyy\"年\"m\"月\"d\"日\""))) +
                rec(0x041E, le16(165) + ustr(QStringLiteral("0.00E+00"))) +
                rec(0x041E, le16(166) + ustr(QStringLiteral("[Red]#,##0.00;\"d\"0"))) + xfWithFormat(14) +
                xfWithFormat(22) + xfWithFormat(20) + xfWithFormat(164) + xfWithFormat(165) + xfWithFormat(166);
    const int date = 16, dateTime = 17, time = 18, custom = 19, sci = 20, money = 21;
    // The shared strings: one split over three CONTINUE records, the
    // parts switching between compressed and UTF-16; a rich text whose runs
    // cross a record end.
    const QString longText = QStringLiteral("开头") + QString(10, 'x') + QStringLiteral("中间") + QString(5, 'y');
    QByteArray sst = le32(4) + le32(4) + ustr(QStringLiteral("甲"));
    sst += le16(quint16(longText.size())) + char(1) + ustr(longText.left(4)).mid(3);
    const QByteArray c1 = QByteArray(1, char(0)) + longText.mid(4, 8).toLatin1();
    const QByteArray c2 = QByteArray(1, char(1)) + ustr(longText.mid(12, 2)).mid(3);
    QByteArray c3 = QByteArray(1, char(0)) + longText.mid(14).toLatin1();
    c3 += le16(2) + char(0x08) + le16(2) + "ri" + le32(0x00010000); // two runs of 4 bytes, one here
    const QByteArray c4 = le32(0x00020001) + ustr(QStringLiteral("末"));
    p.globals += rec(0x00FC, sst) + rec(0x003C, c1) + rec(0x003C, c2) + rec(0x003C, c3) + rec(0x003C, c4);

    QByteArray &c = p.cells;
    c += rec(0x0200, le32(0) + le32(4000000000u) + le16(0) + le16(200) + le16(0)); // a lying DIMENSION
    c += rec(0x0203, cellHead(0, 0, 15) + leDouble(12.5));
    c += rec(0x027E, cellHead(0, 1, 15) + le32((42u << 2) | 2));           // whole number
    c += rec(0x027E, cellHead(0, 2, 15) + le32((1234u << 2) | 3));         // 12.34
    c += rec(0x027E, cellHead(0, 3, 15) + le32(0x3FE00000));               // 0.5, IEEE
    c += rec(0x00BD, le16(1) + le16(0) + le16(15) + le32((1u << 2) | 2) + le16(15) + le32((2u << 2) | 2) +
                         le16(15) + le32((3u << 2) | 2) + le16(2));
    c += rec(0x0203, cellHead(2, 0, date) + leDouble(45658));
    c += rec(0x0203, cellHead(2, 1, dateTime) + leDouble(45658.5));
    c += rec(0x0203, cellHead(2, 2, time) + leDouble(0.75));
    c += rec(0x027E, cellHead(2, 3, custom) + le32((61u << 2) | 2));
    c += rec(0x0203, cellHead(2, 4, date) + leDouble(59));
    c += rec(0x0203, cellHead(2, 5, sci) + leDouble(1500));
    c += rec(0x0203, cellHead(2, 6, money) + leDouble(-3));
    c += rec(0x0205, cellHead(3, 0, 15) + char(1) + char(0));             // TRUE
    c += rec(0x0205, cellHead(3, 1, 15) + char(7) + char(1));             // #DIV/0!
    c += rec(0x0006, cellHead(3, 2, 15) + leDouble(7) + le16(0) + le32(0) + le16(0));
    c += rec(0x0006, cellHead(3, 3, 15) + QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) + le16(0) + le32(0) +
                         le16(0));
    c += rec(0x0207, ustr(QStringLiteral("合计")));
    c += rec(0x0006, cellHead(3, 4, 15) + QByteArray("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8) + le16(0) + le32(0) +
                         le16(0));
    c += rec(0x0204, cellHead(4, 0, 15) + ustr(QStringLiteral("标签")));
    c += rec(0x0204, cellHead(4, 1, 15) + ustr(QStringLiteral("abc"), true));
    for (int i = 0; i < 4; ++i)
        c += rec(0x00FD, cellHead(5, i, 15) + le32(quint32(i)));
    c += rec(0x0201, cellHead(6, 9, 15)); // a blank cell adds nothing
    // A chart inside the sheet: its records are not the sheet's.
    c += bofRecord(0x0020) + rec(0x0203, cellHead(0, 0, 15) + leDouble(99)) + rec(0x000A, {});

    ASSERT_TRUE(writeAll(file("kinds.xls"), bookBytes(p)));
    QString error;
    const auto book = readWorkbook(file("kinds.xls"), &error);
    ASSERT_TRUE(book) << error.toStdString();
    const Sheet &s = book->sheets.at(0);
    EXPECT_EQ(s.name, "表1");
    EXPECT_EQ(s.rows, (std::vector<QStringList>{
                          {"12.5", "42", "12.34", "0.5"},
                          {"1", "2", "3"},
                          {"2025-01-01", "2025-01-01 12:00:00", "18:00:00", "1900-03-01", "1900-02-28", "1500", "-3"},
                          {"1", "", "7", "合计", "1"},
                          {"标签", "abc"},
                          {"甲", longText, "ri", "末"},
                      }));
    EXPECT_EQ(s.lastRow, 6);
    EXPECT_EQ(s.lastColumn, 7);

    p.globals = rec(0x0022, le16(1)) + xfWithFormat(14); // the 1904 date base
    p.cells = rec(0x0203, cellHead(0, 0, 16) + leDouble(0));
    ASSERT_TRUE(writeAll(file("1904.xls"), bookBytes(p)));
    EXPECT_EQ(readWorkbook(file("1904.xls"))->sheets.at(0).text(1, 1), "1904-01-01");
}

TEST_F(XlsFixture, DamagedStructuresAreRefusedNotFollowed)
{
    const QByteArray good = [] {
        BookParts p;
        p.cells = rec(0x0203, cellHead(0, 0, 15) + leDouble(1));
        return bookBytes(p);
    }();
    ASSERT_TRUE(readWorkbookData(good));

    BookParts wide;
    wide.cells = rec(0x0203, cellHead(0, 256, 15) + leDouble(1));
    BookParts wideRun; // a run of numbers passing the last column
    wideRun.cells = rec(0x00BD, le16(0) + le16(255) + le16(15) + le32(6) + le16(15) + le32(6) + le16(256));
    BookParts badString;
    badString.globals = rec(0x00FC, le32(1) + le32(1) + ustr("a"));
    badString.cells = rec(0x00FD, cellHead(0, 0, 15) + le32(5));
    BookParts oldVersion;
    oldVersion.version = 0x0500;
    BookParts shortString; // a text claiming more characters than its records hold
    shortString.cells = rec(0x0204, cellHead(0, 0, 15) + le16(60000) + char(1) + "ab");
    BookParts manySheets; // one big sheet listed again and again
    manySheets.sheets = 40;
    for (int i = 0; i < 400; ++i)
        manySheets.cells += rec(0x0203, cellHead(i, 0, 15) + leDouble(i));

    QByteArray loop = good; // the Workbook stream's chain points at itself
    {
        const quint32 fatSector = qFromLittleEndian<quint32>(loop.constData() + 0x4C);
        qToLittleEndian(quint32(0), loop.data() + 512 * (fatSector + 1));
    }
    QByteArray pastEnd = good; // the directory lies past the file's end
    qToLittleEndian(quint32(900000), pastEnd.data() + 0x30);
    QByteArray fatCount = good; // more sector-table sectors than the file has
    qToLittleEndian(quint32(0x7FFFFFFF), fatCount.data() + 0x2C);

    struct Case { const char *name; QByteArray bytes; };
    const Case cases[] = {
        {"column 257", bookBytes(wide)},      {"run past column 256", bookBytes(wideRun)},
        {"shared string index", bookBytes(badString)}, {"Excel 5 workbook", bookBytes(oldVersion)},
        {"short text", bookBytes(shortString)}, {"sheets overlap", bookBytes(manySheets)},
        {"chain loop", loop},                 {"directory past the end", pastEnd},
        {"sector table size", fatCount},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(readWorkbookData(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST_F(XlsFixture, HostileFilesAreRefusedOrReadWithinTheSheetLimits)
{
    const QDir dir(test::sourceDir() + QStringLiteral("/tests/fixtures/hostile"));
    const QStringList files = dir.entryList({QStringLiteral("*.xls")}, QDir::Files);
    ASSERT_EQ(files.size(), 5);
    for (const QString &name : files) {
        QString error;
        const auto book = readWorkbook(dir.filePath(name), &error);
        if (!book) {
            EXPECT_FALSE(error.isEmpty()) << name.toStdString();
            continue;
        }
        for (const Sheet &s : book->sheets) {
            EXPECT_LE(s.rows.size(), std::size_t(kMaxRows)) << name.toStdString();
            EXPECT_LE(s.lastColumn, kMaxColumns) << name.toStdString();
        }
    }
}

// ---- workbooks as other writers make them -----------------------------------

namespace {

// A FORMULA record (BIFF8 0x0006, or 0x0206 as BIFF3 wrote it) whose cached
// result is a number, or a text that follows in a STRING record.
QByteArray formulaNumber(int row, int col, double v, quint16 type = 0x0006)
{
    return rec(type, cellHead(row, col, 15) + leDouble(v) + le16(0) + le32(0) + le16(0));
}
QByteArray formulaText(int row, int col, quint16 type = 0x0006)
{
    return rec(type, cellHead(row, col, 15) + QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) + le16(0) + le32(0) +
                         le16(0));
}

// The bytes with the workbook stream's directory entry renamed.
QByteArray withStreamName(QByteArray file, const QString &name)
{
    QByteArray old;
    for (QChar c : QStringLiteral("Workbook"))
        old += le16(c.unicode());
    const qsizetype at = file.indexOf(old);
    if (at < 0 || name.size() > 31)
        return {};
    QByteArray entry(64, '\0');
    for (int i = 0; i < name.size(); ++i)
        qToLittleEndian(name.at(i).unicode(), entry.data() + 2 * i);
    file.replace(at, 64, entry);
    qToLittleEndian(quint16(2 * (name.size() + 1)), file.data() + at + 0x40);
    return file;
}

} // namespace

// A filled-down block of text formulas: Excel writes the shared formula
// (SHRFMLA) between the first cell's FORMULA and its STRING; ARRAY and
// TABLE records stand there likewise.
TEST_F(XlsFixture, FormulaTextSurvivesTheRecordsBetweenItAndItsString)
{
    const struct {
        const char *what;
        quint16 type;
    } between[] = {{"SHRFMLA", 0x04BC}, {"ARRAY", 0x0221}, {"TABLE", 0x0236}};
    for (const auto &b : between) {
        BookParts p;
        p.cells = formulaText(1, 0) + rec(b.type, le16(1) + le16(3) + QByteArray(8, '\0')) +
                  rec(0x0207, ustr(QStringLiteral("产品甲"))) + formulaText(2, 0) + rec(0x0207, ustr(QStringLiteral("产品乙")));
        QString error;
        const auto book = readWorkbookData(bookBytes(p), &error);
        ASSERT_TRUE(book) << b.what << ": " << error.toStdString();
        EXPECT_EQ(book->sheets.at(0).text(2, 1), QStringLiteral("产品甲")) << b.what;
        EXPECT_EQ(book->sheets.at(0).text(3, 1), QStringLiteral("产品乙")) << b.what;
    }
    // A cell record between them still ends the wait: the STRING belongs to
    // no formula then.
    BookParts p;
    p.cells = formulaText(0, 0) + rec(0x0203, cellHead(0, 1, 15) + leDouble(1)) + rec(0x0207, ustr(QStringLiteral("x")));
    EXPECT_EQ(readWorkbookData(bookBytes(p))->sheets.at(0).rows, (std::vector<QStringList>{{"", "1"}}));
}

// Excel 97 content in a stream named as Excel 5 named it is read; Excel 5
// content is refused as older, whatever its stream is called.
TEST_F(XlsFixture, Biff8UnderTheBookStreamNameIsRead)
{
    BookParts p;
    p.cells = rec(0x0203, cellHead(0, 0, 15) + leDouble(3));
    BookParts old = p;
    old.version = 0x0500;
    const struct {
        const char *what;
        QByteArray bytes;
        QString error; // empty: read
    } cases[] = {
        {"Book", withStreamName(bookBytes(p), QStringLiteral("Book")), {}},
        {"BOOK", withStreamName(bookBytes(p), QStringLiteral("BOOK")), {}},
        {"Excel 5 in Book", withStreamName(bookBytes(old), QStringLiteral("Book")), QStringLiteral("older than Excel 97")},
        {"another stream", withStreamName(bookBytes(p), QStringLiteral("Books")), QStringLiteral("no Workbook stream")},
    };
    for (const auto &c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        QString error;
        const auto book = readWorkbookData(c.bytes, &error);
        if (c.error.isEmpty()) {
            ASSERT_TRUE(book) << c.what << ": " << error.toStdString();
            EXPECT_EQ(book->sheets.at(0).text(1, 1), QStringLiteral("3")) << c.what;
        } else {
            EXPECT_FALSE(book) << c.what;
            EXPECT_TRUE(error.contains(c.error)) << c.what << ": " << error.toStdString();
        }
    }
}

// FORMULA records of the BIFF3 type inside a BIFF8 sheet give their cached
// results like BIFF8's own.
TEST_F(XlsFixture, OlderFormulaRecordsGiveTheirResults)
{
    BookParts p;
    p.cells = rec(0x0203, cellHead(3, 0, 15) + leDouble(1)) + formulaNumber(3, 1, 2.5, 0x0206) +
              formulaText(3, 2, 0x0206) + rec(0x0207, ustr(QStringLiteral("合计"))) +
              rec(0x0206, cellHead(3, 3, 15) + QByteArray("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8) + le16(0) + le16(0));
    QString error;
    const auto book = readWorkbookData(bookBytes(p), &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->sheets.at(0).rows.at(3), (QStringList{"1", "2.5", "合计", "1"}));
}

// A number format record whose text runs past its record is skipped when no
// cell shows through it; a number that needs it refuses the workbook.
TEST_F(XlsFixture, DamagedNumberFormatMattersOnlyToTheCellsThatUseIt)
{
    BookParts p;
    p.globals = rec(0x041E, le16(170) + le16(40) + char(0) + "yyyy") + rec(0x041E, le16(171) + ustr(QStringLiteral("yyyy-mm-dd"))) +
                xfWithFormat(171) + xfWithFormat(170);
    p.cells = rec(0x0203, cellHead(0, 0, 15) + leDouble(7)) + rec(0x0203, cellHead(0, 1, 16) + leDouble(45658)) +
              rec(0x0204, cellHead(0, 2, 17) + ustr(QStringLiteral("文本")));
    QString error;
    const auto book = readWorkbookData(bookBytes(p), &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->sheets.at(0).rows.at(0), (QStringList{"7", "2025-01-01", "文本"}));

    p.cells += rec(0x0203, cellHead(1, 0, 17) + leDouble(45658));
    EXPECT_FALSE(readWorkbookData(bookBytes(p), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("number format 170"))) << error.toStdString();
}

// Under a date format a serial below 1 is a time of day (day 0 of the 1900
// base is no date); the 1904 base has a day 0.
TEST_F(XlsFixture, DateSerialsBelowOneReadAsTimes)
{
    const struct {
        double serial;
        int xf;
        bool base1904;
        const char *text;
    } cases[] = {
        {0.5, 16, false, "12:00:00"},  {0.75, 17, false, "18:00:00"}, {0, 16, false, "00:00:00"},
        {0.99999999, 16, false, "1900-01-01"}, // rounds up to the next day
        {1.25, 17, false, "1900-01-01 06:00:00"}, {0.5, 16, true, "1904-01-01"},
    };
    for (const auto &c : cases) {
        BookParts p;
        p.globals = (c.base1904 ? rec(0x0022, le16(1)) : QByteArray()) + xfWithFormat(14) + xfWithFormat(22);
        p.cells = rec(0x0203, cellHead(0, 0, c.xf) + leDouble(c.serial));
        const auto book = readWorkbookData(bookBytes(p));
        ASSERT_TRUE(book) << c.serial;
        EXPECT_EQ(book->sheets.at(0).text(1, 1), QString::fromLatin1(c.text)) << c.serial << " xf " << c.xf;
    }
}
