// Writes the seed corpus of the workbook fuzzer into a folder: workbooks of
// our writer (whole files) and workbook streams made record by record with
// numbers, dates, formulas and split shared strings (streams), each behind
// the fuzz target's leading byte.
#include "platform/xls/workbook.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cstdio>

using namespace tw::xls;

namespace {

QByteArray le16(quint16 v) { QByteArray b(2, '\0'); qToLittleEndian(v, b.data()); return b; }
QByteArray le32(quint32 v) { QByteArray b(4, '\0'); qToLittleEndian(v, b.data()); return b; }
QByteArray leDouble(double v) { QByteArray b(8, '\0'); qToLittleEndian(v, b.data()); return b; }
// Prefixes the payload with its type and its length, both 16-bit little-endian. The length is cast
// to 16 bits, so a payload must stay below 65,536 bytes or the reader would lose its place in the
// stream.
QByteArray rec(quint16 type, const QByteArray &d) { return le16(type) + le16(quint16(d.size())) + d; }
QByteArray bof(quint16 kind) { return rec(0x0809, le16(0x0600) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6)); }
// The length counts UTF-16 units, not bytes, and the flag byte 1 marks two-byte characters: "金额"
// becomes 02 00 01 and four more bytes.
QByteArray ustr(const QString &s)
{
    QByteArray d = le16(quint16(s.size())) + char(1);
    for (QChar c : s)
        d += le16(c.unicode());
    return d;
}
QByteArray cell(int row, int col, int xf) { return le16(quint16(row)) + le16(quint16(col)) + le16(quint16(xf)); }

// Builds the workbook globals first, then one sheet whose cells refer back to the formats and
// shared strings by index. The sheet's position is written as zero and filled in once the globals
// are complete.
QByteArray recordStream()
{
    QByteArray g = bof(0x0005) + rec(0x0022, le16(0));
    g += rec(0x041E, le16(164) + ustr(QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")));
    // These sixteen take indexes 0 to 15, so the two after them are 16 (built-in date format 14)
    // and 17 (the custom format 164). The cells below depend on this order.
    for (int i = 0; i < 16; ++i)
        g += rec(0x00E0, le16(0) + le16(0) + QByteArray(16, '\0'));
    g += rec(0x00E0, le16(0) + le16(14) + QByteArray(16, '\0'));
    g += rec(0x00E0, le16(0) + le16(164) + QByteArray(16, '\0'));
    // Skips the record's 4-byte header to reach the sheet offset, the first field of the payload.
    const int at = int(g.size()) + 4;
    g += rec(0x0085, le32(0) + le16(0) + QByteArray(1, 2) + char(1) + le16(0x8868) + le16(0x0031));
    // The second string announces 12 characters but only six, one byte each, fit here. The
    // CONTINUE record opens with a new flag byte and holds the other six as two-byte characters,
    // giving "abcdefg中ijkl". The third string starts exactly on a record boundary.
    QByteArray sst = le32(3) + le32(3) + ustr(QStringLiteral("名称")) + le16(12) + char(0) + "abcdef";
    g += rec(0x00FC, sst) + rec(0x003C, QByteArray(1, 1) + le16('g') + le16(0x4E2D) + le16('i') + le16('j') + le16('k') + le16('l'))
         + rec(0x003C, ustr(QStringLiteral("金额")));
    g += rec(0x000A, {});
    qToLittleEndian(quint32(g.size()), g.data() + at);
    g += bof(0x0010) + rec(0x0200, le32(0) + le32(4) + le16(0) + le16(4) + le16(0));
    g += rec(0x00FD, cell(0, 0, 15) + le32(0)) + rec(0x00FD, cell(0, 1, 15) + le32(2));
    // The low bits of an RK value say how to read it: 2 marks an integer, so this is 45658, which
    // date format 16 shows as 2025-01-01.
    g += rec(0x0203, cell(1, 0, 15) + leDouble(12.5)) + rec(0x027E, cell(1, 1, 16) + le32((45658u << 2) | 2));
    // Two RK values in one record: 6 is the integer 1, and 0x3FE00000 is the upper half of the
    // double 0.5.
    g += rec(0x00BD, le16(2) + le16(0) + le16(15) + le32(6) + le16(17) + le32(0x3FE00000) + le16(1));
    g += rec(0x0204, cell(3, 0, 15) + ustr(QStringLiteral("标签")));
    g += rec(0x0205, cell(3, 1, 15) + char(1) + char(0));
    // A result ending in FF FF is no number: the text comes in the STRING record that must follow.
    g += rec(0x0006, cell(3, 2, 15) + QByteArray("\0\0\0\0\0\0\xFF\xFF", 8) + le16(0) + le32(0) + le16(0));
    g += rec(0x0207, ustr(QStringLiteral("合计")));
    g += rec(0x0006, cell(3, 3, 15) + leDouble(7) + le16(0) + le32(0) + le16(0));
    g += rec(0x00FD, cell(4, 0, 15) + le32(1));
    // A filled-down text formula (SHRFMLA before its STRING), a BIFF3
    // FORMULA record, a time under a date format.
    g += rec(0x0006, cell(5, 0, 15) + QByteArray("\0\0\0\0\0\0\xFF\xFF", 8) + le16(8) + le32(0) + le16(0));
    g += rec(0x04BC, le16(5) + le16(6) + char(0) + char(0) + le16(0) + le16(0));
    g += rec(0x0207, ustr(QStringLiteral("产品")));
    g += rec(0x0206, cell(5, 1, 15) + leDouble(2.5) + le16(0) + le16(0));
    g += rec(0x0203, cell(5, 2, 16) + leDouble(0.5));
    // The first EOF closes the nested substream, the second the sheet.
    g += bof(0x0020) + rec(0x000A, {}) + rec(0x000A, {});
    return g;
}

// The same stream with a number format whose text runs past its record.
QByteArray damagedFormatStream()
{
    QByteArray g = recordStream();
    // Must match the format record in recordStream() byte for byte, since it is searched for to
    // find the insertion point.
    const QByteArray good = rec(0x041E, le16(164) + ustr(QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")));
    // Announces 200 characters but holds four.
    const QByteArray bad = rec(0x041E, le16(165) + le16(200) + char(0) + "yyyy");
    const qsizetype at = g.indexOf(good) + good.size();
    g.insert(at, bad);
    // The sheet's offset in BOUNDSHEET moves with it.
    const qsizetype sheet = g.indexOf(QByteArray("\x85\x00", 2)) + 4;
    qToLittleEndian(qFromLittleEndian<quint32>(g.constData() + sheet) + quint32(bad.size()), g.data() + sheet);
    return g;
}

// A compound file whose workbook stream has the Excel 5 name "Book".
QByteArray bookStreamFile()
{
    QByteArray f = compoundFileBytes(recordStream());
    QByteArray name;
    for (QChar c : QStringLiteral("Workbook"))
        name += le16(c.unicode());
    const qsizetype at = f.indexOf(name);
    if (at < 0)
        return f;
    // Covers the whole 64-byte name field, so nothing of the longer name remains and the file
    // keeps its size.
    QByteArray entry(64, '\0');
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(QStringLiteral("Book").at(i).unicode(), entry.data() + 2 * i);
    f.replace(at, 64, entry);
    // The name's length in bytes with its terminating zero: (4 + 1) * 2 = 10.
    qToLittleEndian(quint16(10), f.data() + at + 0x40);
    return f;
}

bool write(const QString &path, char lead, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QByteArray(1, lead) + bytes) == bytes.size() + 1;
}

} // namespace

// The folder must already exist; otherwise the files cannot be opened and the exit code is 1.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xls_seed <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    SheetData a;
    a.rows = {{"名称", "金额", "日期"}, {"甲", "12.50", "2013-03-01"}, {"", "换行\n第二行", "😀"}};
    a.widthsTwips = {1260, 2000};
    a.merges = {{0, 0, 0, 1}};
    SheetData b;
    b.name = QStringLiteral("第二页");
    // 5,001 characters take 10,002 bytes, more than the 8,224 a BIFF8 record holds, so the text
    // has to be split.
    b.rows = {{QString(5000, QChar(0x6C49)) + "尾", "x"}};
    bool ok = write(dir.filePath("writer-one.xls"), 1, workbookBytes(a));
    // The write stands before "&& ok" so that it still runs after an earlier failure.
    ok = write(dir.filePath("writer-two.xls"), 1, workbookBytes(std::vector<SheetData>{a, b})) && ok;
    ok = write(dir.filePath("records.stream"), 0, recordStream()) && ok;
    ok = write(dir.filePath("records.xls"), 1, compoundFileBytes(recordStream())) && ok;
    ok = write(dir.filePath("damaged-format.stream"), 0, damagedFormatStream()) && ok;
    ok = write(dir.filePath("book-stream.xls"), 1, bookStreamFile()) && ok;
    return ok ? 0 : 1;
}
