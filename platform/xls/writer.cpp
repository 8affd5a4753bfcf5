#include "platform/xls/workbook.h"

#include "platform/num_text.h"

#include <QHash>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

// BIFF8 records in a compound file of 512-byte sectors. The "Workbook"
// stream is padded to 4,096 bytes so that it lives in ordinary sectors
// (no mini stream); FAT sectors past the 109 the header lists are chained
// through DIFAT sectors.
namespace tw::xls {

namespace {

// ---- little-endian buffer ----------------------------------------------------------

struct Bytes {
    QByteArray b;
    void u8(quint8 v) { b.append(char(v)); }
    void u16(quint16 v)
    {
        char x[2];
        qToLittleEndian(v, x);
        b.append(x, 2);
    }
    void u32(quint32 v)
    {
        char x[4];
        qToLittleEndian(v, x);
        b.append(x, 4);
    }
    void utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
    }
    void zeros(int n) { b.append(n, '\0'); }
    int size() const { return int(b.size()); }
};

// Record data stays below the format's 8,224 bytes: some readers refuse a
// shared-string record filled to the last byte.
constexpr int kMaxRecordData = 8220;

void record(Bytes &out, quint16 type, const QByteArray &data)
{
    out.u16(type);
    out.u16(quint16(data.size()));
    out.b.append(data);
}

// A short unicode string with an 8-bit length (sheet names, font names).
QByteArray shortString(const QString &s)
{
    Bytes d;
    d.u8(quint8(s.size()));
    d.u8(1); // UTF-16
    d.utf16(s);
    return d.b;
}

// ---- workbook globals ------------------------------------------------------------

QByteArray bof(quint16 kind)
{
    Bytes d;
    d.u16(0x0600); // BIFF8
    d.u16(kind);   // 0x0005 globals, 0x0010 worksheet
    d.u16(0x0DBB);
    d.u16(0x07CC);
    d.u32(0x00000000);
    d.u32(0x00000006);
    return d.b;
}

void fonts(Bytes &out)
{
    // Four fonts; index 4 is never used, so these are fonts 0 to 3.
    for (int i = 0; i < 4; ++i) {
        Bytes d;
        d.u16(200);    // height, twentieths of a point
        d.u16(0);      // attributes
        d.u16(0x7FFF); // colour: automatic
        d.u16(400);    // weight
        d.u16(0);      // escapement
        d.u8(0);       // underline
        d.u8(0);       // family
        d.u8(134);     // charset: GB2312
        d.u8(0);
        d.b.append(shortString(QStringLiteral("宋体")));
        record(out, 0x0031, d.b);
    }
}

// The number formats of the sheets' columns of numbers other than General,
// in order of first use; format k is written as number format 164 + k and
// its cells use cell format 16 + k.
QStringList numberFormatsOf(const std::vector<SheetData> &sheets)
{
    QStringList formats;
    for (const SheetData &s : sheets)
        for (const QString &f : s.numberFormats)
            if (!f.isEmpty() && f != QLatin1String("General") && !formats.contains(f))
                formats << f;
    return formats;
}

constexpr quint16 kTextXf = 15;
constexpr quint16 kFirstNumberXf = 16;
constexpr quint16 kFirstNumberFormat = 164; // the first index of a format of the workbook's own

void numberFormats(Bytes &out, const QStringList &formats)
{
    for (int k = 0; k < formats.size(); ++k) {
        Bytes d;
        d.u16(quint16(kFirstNumberFormat + k));
        d.u16(quint16(formats[k].size()));
        d.u8(1); // UTF-16
        d.utf16(formats[k]);
        record(out, 0x041E, d.b);
    }
}

void xfs(Bytes &out, const QStringList &formats)
{
    // Fifteen style formats, the cell format (index 15) text cells and
    // General numbers use, then one cell format per number format.
    for (int i = 0; i < 16 + int(formats.size()); ++i) {
        const bool style = i < 15;
        const bool number = i >= int(kFirstNumberXf);
        Bytes d;
        d.u16(0);                                                      // font
        d.u16(number ? quint16(kFirstNumberFormat + i - kFirstNumberXf) : 0); // number format (0: General)
        d.u16(style ? 0xFFF5 : 0x0001);      // style flag and parent; cell: locked, parent 0
        d.u16(0x0020);                       // bottom alignment, no rotation
        d.u16(style ? 0xF400 : number ? 0x0400 : 0x0000); // indent, shrink, direction; used attributes
        d.u32(0);                            // borders
        d.u32(0);
        d.u16(0x20C0);                       // pattern colours: automatic
        record(out, 0x00E0, d.b);
    }
    Bytes st; // the built-in "Normal" style on format 0
    st.u16(0x8000);
    st.u8(0);
    st.u8(0xFF);
    record(out, 0x0293, st.b);
}

void window1(Bytes &out)
{
    Bytes d;
    d.u16(0);
    d.u16(0);
    d.u16(0x3000);
    d.u16(0x2000);
    d.u16(0x0038); // show scroll bars and tabs
    d.u16(0);      // active sheet
    d.u16(0);      // first tab shown
    d.u16(1);      // selected sheets
    d.u16(600);    // tab bar width
    record(out, 0x003D, d.b);
}

// The shared strings and the index of each text, in SST and CONTINUE
// records. A string's header never splits; its characters may, and the
// CONTINUE that takes the rest starts with the option byte again.
// The number a cell of a column of numbers holds, when its text reads as one.
std::optional<double> cellNumber(const SheetData &sheet, int column, const QString &text)
{
    if (column >= sheet.numberFormats.size() || sheet.numberFormats[column].isEmpty() || text.isEmpty())
        return std::nullopt;
    QString plain = text;
    plain.remove(QLatin1Char(','));
    return num::toNumber(plain);
}

QHash<QString, quint32> sst(Bytes &out, const std::vector<SheetData> &sheets)
{
    QHash<QString, quint32> index;
    QStringList unique;
    quint32 total = 0;
    for (const SheetData &sheet : sheets) {
        for (const QStringList &row : sheet.rows) {
            for (int c = 0; c < int(row.size()); ++c) {
                const QString &t = row[c];
                if (t.isEmpty() || cellNumber(sheet, c, t))
                    continue;
                ++total;
                if (!index.contains(t)) {
                    index.insert(t, quint32(unique.size()));
                    unique << t;
                }
            }
        }
    }
    std::vector<QByteArray> records;
    Bytes cur;
    cur.u32(total);
    cur.u32(quint32(unique.size()));
    const auto flush = [&] {
        records.push_back(cur.b);
        cur.b.clear();
    };
    for (QString t : unique) {
        if (t.size() > 32767)
            t.truncate(32767);
        // The header and one character at least; a text that would run over
        // two record ends from here starts a record of its own instead
        // (readers handle a text split once more reliably).
        const int bytes = 3 + 2 * int(t.size());
        if (cur.size() + 3 + 2 > kMaxRecordData ||
            (cur.size() + bytes > kMaxRecordData && cur.size() + bytes > 2 * kMaxRecordData - 1 && cur.size() > 8))
            flush();
        cur.u16(quint16(t.size()));
        cur.u8(1);
        int pos = 0;
        while (pos < t.size()) {
            const int room = (kMaxRecordData - cur.size()) / 2;
            if (room <= 0) {
                flush();
                cur.u8(1); // the rest continues as UTF-16
                continue;
            }
            const int n = std::min(room, int(t.size()) - pos);
            cur.utf16(t.mid(pos, n));
            pos += n;
        }
    }
    flush();
    for (std::size_t i = 0; i < records.size(); ++i)
        record(out, i == 0 ? 0x00FC : 0x003C, records[i]);
    return index;
}

// ---- the sheet ------------------------------------------------------------------

int columnCount(const SheetData &s)
{
    int n = int(s.widthsTwips.size());
    for (const QStringList &r : s.rows)
        n = std::max(n, int(r.size()));
    return n;
}

void sheetStream(Bytes &out, const SheetData &s, const QHash<QString, quint32> &strings, const QStringList &formats)
{
    std::vector<quint16> numberXf; // per column
    for (const QString &f : s.numberFormats)
        numberXf.push_back(f.isEmpty() || f == QLatin1String("General") ? kTextXf
                                                                       : quint16(kFirstNumberXf + formats.indexOf(f)));
    const int cols = columnCount(s);
    record(out, 0x0809, bof(0x0010));
    Bytes dim;
    dim.u32(0);
    dim.u32(quint32(s.rows.size()));
    dim.u16(0);
    dim.u16(quint16(cols));
    dim.u16(0);
    record(out, 0x0200, dim.b);
    for (int c = 0; c < int(s.widthsTwips.size()); ++c) {
        const int chars = std::clamp(int(s.widthsTwips[c] / 126), 0, 255);
        Bytes d;
        d.u16(quint16(c));
        d.u16(quint16(c));
        d.u16(quint16(chars * 256));
        d.u16(15);
        d.u16(0);
        d.u16(0);
        record(out, 0x007D, d.b);
    }
    for (int r = 0; r < int(s.rows.size()); ++r) {
        const QStringList &row = s.rows[r];
        for (int c = 0; c < int(row.size()); ++c) {
            if (row[c].isEmpty())
                continue;
            Bytes d;
            d.u16(quint16(r));
            d.u16(quint16(c));
            if (const std::optional<double> n = cellNumber(s, c, row[c])) {
                d.u16(numberXf[std::size_t(c)]);
                char x[8];
                qToLittleEndian(*n, x);
                d.b.append(x, 8);
                record(out, 0x0203, d.b);
                continue;
            }
            d.u16(kTextXf);
            d.u32(strings.value(row[c]));
            record(out, 0x00FD, d.b);
        }
    }
    Bytes w2;
    w2.u16(0x06B6); // gridlines, headers, zeros, outline symbols, first sheet selected and shown
    w2.u16(0);
    w2.u16(0);
    w2.u16(64);
    w2.u16(0);
    w2.u16(0);
    w2.u16(0);
    w2.u32(0);
    record(out, 0x023E, w2.b);
    // Merged ranges, at most 1026 to a record.
    for (std::size_t i = 0; i < s.merges.size(); i += 1026) {
        const std::size_t n = std::min<std::size_t>(1026, s.merges.size() - i);
        Bytes d;
        d.u16(quint16(n));
        for (std::size_t k = i; k < i + n; ++k) {
            const CellRange &m = s.merges[k];
            d.u16(quint16(m.firstRow));
            d.u16(quint16(m.lastRow));
            d.u16(quint16(m.firstColumn));
            d.u16(quint16(m.lastColumn));
        }
        record(out, 0x00E5, d.b);
    }
    record(out, 0x000A, {});
}

QByteArray workbookStream(const std::vector<SheetData> &sheets)
{
    Bytes out;
    record(out, 0x0809, bof(0x0005));
    Bytes cp;
    cp.u16(1200); // UTF-16
    record(out, 0x0042, cp.b);
    window1(out);
    fonts(out);
    const QStringList formats = numberFormatsOf(sheets);
    numberFormats(out, formats);
    xfs(out, formats);
    std::vector<int> sheetPosAt; // each BOUNDSHEET's stream offset, set below
    for (const SheetData &s : sheets) {
        sheetPosAt.push_back(out.size() + 4);
        Bytes bs;
        bs.u32(0);
        bs.u16(0); // visible worksheet
        bs.b.append(shortString(s.name));
        record(out, 0x0085, bs.b);
    }
    const QHash<QString, quint32> strings = sst(out, sheets);
    record(out, 0x000A, {});
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        qToLittleEndian(quint32(out.size()), out.b.data() + sheetPosAt[i]);
        sheetStream(out, sheets[i], strings, formats);
    }
    return out.b;
}

// ---- compound file ---------------------------------------------------------------

constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
constexpr int kSector = 512;
constexpr int kPerSector = kSector / 4;

QByteArray dirEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    Bytes d;
    QString n = name.left(31);
    d.utf16(n);
    d.zeros(64 - n.size() * 2);
    d.u16(name.isEmpty() ? 0 : quint16((n.size() + 1) * 2));
    d.u8(type);
    d.u8(1); // black
    d.u32(kFree);
    d.u32(kFree);
    d.u32(child);
    d.zeros(16 + 4 + 8 + 8);
    d.u32(start);
    d.u32(size);
    d.u32(0);
    return d.b;
}

QByteArray compoundFile(QByteArray stream)
{
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    const quint32 size = quint32(stream.size());
    const int streamSectors = (stream.size() + kSector - 1) / kSector;
    stream.append(streamSectors * kSector - stream.size(), '\0');

    // FAT and DIFAT sectors cover themselves too.
    int fat = 1, difat = 0;
    for (;;) {
        const int total = streamSectors + 1 + fat + difat;
        const int needFat = (total + kPerSector - 1) / kPerSector;
        const int needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = needFat;
        difat = needDifat;
    }
    const int dirSector = streamSectors;
    const int firstFat = dirSector + 1;
    const int firstDifat = firstFat + fat;

    std::vector<quint32> table(std::size_t(fat) * kPerSector, kFree);
    for (int i = 0; i < streamSectors; ++i)
        table[i] = i + 1 < streamSectors ? quint32(i + 1) : kEnd;
    table[dirSector] = kEnd;
    for (int i = 0; i < fat; ++i)
        table[firstFat + i] = kFatSect;
    for (int i = 0; i < difat; ++i)
        table[firstDifat + i] = kDifSect;

    Bytes h;
    h.b.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.zeros(16);
    h.u16(0x003E);
    h.u16(0x0003);
    h.u16(0xFFFE);
    h.u16(9); // 512-byte sectors
    h.u16(6);
    h.zeros(6);
    h.u32(0); // directory sectors (version 3)
    h.u32(quint32(fat));
    h.u32(quint32(dirSector));
    h.u32(0);
    h.u32(4096);
    h.u32(kEnd); // no mini FAT
    h.u32(0);
    h.u32(difat ? quint32(firstDifat) : kEnd);
    h.u32(quint32(difat));
    for (int i = 0; i < 109; ++i)
        h.u32(i < fat ? quint32(firstFat + i) : kFree);

    Bytes body;
    body.b = stream;
    Bytes dir;
    dir.b.append(dirEntry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0));
    dir.b.append(dirEntry(QStringLiteral("Workbook"), 2, kFree, 0, size));
    dir.b.append(dirEntry(QString(), 0, kFree, 0, 0));
    dir.b.append(dirEntry(QString(), 0, kFree, 0, 0));
    body.b.append(dir.b);
    for (quint32 v : table)
        body.u32(v);
    for (int d = 0; d < difat; ++d) {
        for (int k = 0; k < 127; ++k) {
            const int f = 109 + d * 127 + k;
            body.u32(f < fat ? quint32(firstFat + f) : kFree);
        }
        body.u32(d + 1 < difat ? quint32(firstDifat + d + 1) : kEnd);
    }
    return h.b + body.b;
}

} // namespace

QByteArray workbookBytes(const SheetData &sheet) { return workbookBytes(std::vector<SheetData>{sheet}); }

QByteArray workbookBytes(const std::vector<SheetData> &sheets) { return compoundFile(workbookStream(sheets)); }

QByteArray compoundFileBytes(const QByteArray &workbookStream) { return compoundFile(workbookStream); }

bool writeWorkbook(const QString &path, const SheetData &sheet, QString *error)
{
    return writeWorkbook(path, std::vector<SheetData>{sheet}, error);
}

bool writeWorkbook(const QString &path, const std::vector<SheetData> &sheets, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    for (const SheetData &sheet : sheets)
        if (int(sheet.rows.size()) > kMaxRows || columnCount(sheet) > kMaxColumns)
            return fail(QStringLiteral("表格超过 %1 行或 %2 列").arg(kMaxRows).arg(kMaxColumns));
    const QByteArray bytes = workbookBytes(sheets);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace tw::xls
