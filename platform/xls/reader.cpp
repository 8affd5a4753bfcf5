#include "platform/xls/workbook.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

// Our own reader of BIFF8 workbooks. Every length, count, offset and index
// in the file is checked against the bytes that are really there before it
// is used, nothing is allocated from a size the file declares, and a sheet
// never grows past the format's 65,536 rows and 256 columns: a damaged or
// hostile file is refused (or read as far as its records are sound), never
// followed out of bounds.
namespace tw::xls {

QString Sheet::text(int row, int column) const
{
    if (row < 1 || row > int(rows.size()))
        return {};
    const QStringList &r = rows[row - 1];
    return column >= 1 && column <= r.size() ? r[column - 1] : QString();
}

QString numberText(double value)
{
    QString t = QString::number(value, 'g', 15);
    if (t.contains(QLatin1Char('e')))
        t = t.toUpper();
    return t;
}

namespace {

// Reading a workbook stops with this (caught below, never leaves the file).
struct Refused {
    QString why;
};

[[noreturn]] void refuse(const QString &why) { throw Refused{why}; }

quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }

// ---- compound file -------------------------------------------------------------

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kMaxSectorNumber = 0xFFFFFFFA;

class CompoundFile {
public:
    explicit CompoundFile(const QByteArray &bytes) : b_(bytes)
    {
        static const char magic[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
        if (b_.size() < 512 || std::memcmp(b_.constData(), magic, 8) != 0)
            refuse(QStringLiteral("not an Excel 97-2003 workbook"));
        const char *h = b_.constData();
        const quint16 shift = u16(h + 0x1E);
        const quint16 miniShift = u16(h + 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6 || u16(h + 0x1C) != 0xFFFE)
            refuse(QStringLiteral("damaged compound file header"));
        sector_ = 1 << shift;
        miniSector_ = 1 << miniShift;
        // Sector n starts at (n + 1) * sector size; a partial last sector counts.
        sectors_ = quint32((b_.size() - sector_ + sector_ - 1) / sector_);
        if (b_.size() <= sector_)
            sectors_ = 0;
        miniCutoff_ = u32(h + 0x38);
        readFat(h);
        // The directory.
        dir_ = chain(fat_, u32(h + 0x30), sector_, std::numeric_limits<qint64>::max(), true);
        if (dir_.size() < 128)
            refuse(QStringLiteral("no directory"));
        const char *root = dir_.constData();
        if (root[0x42] != 5)
            refuse(QStringLiteral("no root entry"));
    }

    // The bytes of the first stream of that name (letter case aside);
    // nullopt when there is none.
    std::optional<QByteArray> findStream(const QString &name) const
    {
        const qint64 entries = dir_.size() / 128;
        for (qint64 i = 1; i < entries; ++i) {
            const char *e = dir_.constData() + i * 128;
            if (e[0x42] != 2)
                continue;
            const int nameBytes = std::clamp(int(u16(e + 0x40)), 0, 64);
            QString n;
            for (int k = 0; k + 1 < nameBytes; k += 2) {
                const QChar c(u16(e + k));
                if (c.isNull())
                    break;
                n += c;
            }
            if (n.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(e + 0x74);
            quint64 size = u32(e + 0x78);
            if (sector_ == 4096)
                size |= quint64(u32(e + 0x7C)) << 32;
            if (size > quint64(b_.size()))
                refuse(QStringLiteral("stream longer than the file"));
            if (size < miniCutoff_)
                return miniStream(start, qint64(size));
            return chain(fat_, start, sector_, qint64(size), false);
        }
        return std::nullopt;
    }

private:
    void readFat(const char *h)
    {
        const quint32 fatSectors = u32(h + 0x2C);
        if (fatSectors > sectors_)
            refuse(QStringLiteral("damaged sector table"));
        std::vector<quint32> fatList;
        fatList.reserve(fatSectors);
        for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i)
            fatList.push_back(u32(h + 0x4C + 4 * i));
        // DIFAT sectors: 127 entries and the next DIFAT sector each.
        quint32 next = u32(h + 0x44);
        quint32 seen = 0;
        while (fatList.size() < fatSectors) {
            if (next > kMaxSectorNumber || next >= sectors_ || ++seen > sectors_)
                refuse(QStringLiteral("damaged sector table"));
            const char *s = sectorData(next);
            const int perSector = sector_ / 4 - 1;
            for (int i = 0; i < perSector && fatList.size() < fatSectors; ++i)
                fatList.push_back(u32(s + 4 * i));
            next = u32(s + 4 * perSector);
        }
        fat_.reserve(std::size_t(fatSectors) * std::size_t(sector_ / 4));
        for (quint32 f : fatList) {
            if (f >= sectors_)
                refuse(QStringLiteral("damaged sector table"));
            const char *s = sectorData(f);
            for (int i = 0; i < sector_ / 4; ++i)
                fat_.push_back(u32(s + 4 * i));
        }
    }

    // Sector n, whole; a partial last sector is padded with zeros.
    const char *sectorData(quint32 n) const
    {
        const qint64 at = (qint64(n) + 1) * sector_;
        if (at + sector_ <= b_.size())
            return b_.constData() + at;
        padded_ = b_.mid(at);
        padded_.append(sector_ - padded_.size(), '\0');
        return padded_.constData();
    }

    // The chain of sectors from start in a table, as bytes; stops at the end
    // mark or once `size` bytes are there. toEnd: take the whole chain.
    QByteArray chain(const std::vector<quint32> &table, quint32 start, int unit, qint64 size, bool toEnd,
                     const QByteArray *from = nullptr) const
    {
        QByteArray out;
        quint32 n = start;
        // A chain visits a sector once at most.
        std::vector<bool> visited(table.size());
        while (toEnd ? n != kEndOfChain : out.size() < size) {
            if (n >= table.size() || n > kMaxSectorNumber || visited[n])
                refuse(QStringLiteral("damaged sector chain"));
            visited[n] = true;
            if (from) {
                const qint64 at = qint64(n) * unit;
                if (at + unit > from->size())
                    refuse(QStringLiteral("damaged mini stream"));
                out.append(from->constData() + at, unit);
            } else {
                if (n >= sectors_)
                    refuse(QStringLiteral("sector past the end of the file"));
                out.append(sectorData(n), unit);
            }
            n = table[n];
        }
        if (!toEnd)
            out.truncate(size);
        return out;
    }

    QByteArray miniStream(quint32 start, qint64 size) const
    {
        if (size == 0)
            return {};
        const char *h = b_.constData();
        const quint32 miniFatStart = u32(h + 0x3C);
        const QByteArray miniFatBytes = chain(fat_, miniFatStart, sector_, 0, true);
        std::vector<quint32> miniFat(std::size_t(miniFatBytes.size() / 4));
        for (std::size_t i = 0; i < miniFat.size(); ++i)
            miniFat[i] = u32(miniFatBytes.constData() + 4 * i);
        const char *root = dir_.constData();
        const quint32 rootStart = u32(root + 0x74);
        const qint64 rootSize = qint64(u32(root + 0x78));
        if (rootSize > b_.size())
            refuse(QStringLiteral("damaged mini stream"));
        const QByteArray container = chain(fat_, rootStart, sector_, rootSize, false);
        return chain(miniFat, start, miniSector_, size, false, &container);
    }

    const QByteArray &b_;
    int sector_ = 512;
    int miniSector_ = 64;
    quint32 sectors_ = 0;
    quint32 miniCutoff_ = 4096;
    std::vector<quint32> fat_;
    QByteArray dir_;
    mutable QByteArray padded_;
};

// ---- BIFF8 records -------------------------------------------------------------

struct Record {
    quint16 type = 0;
    qint64 at = 0; // of its data in the stream
    int size = 0;
};

class Records {
public:
    explicit Records(const QByteArray &stream) : s_(stream) {}

    // The record at pos (and pos moved past it); false at the end of the stream.
    bool next(qint64 &pos, Record &r) const
    {
        if (pos + 4 > s_.size())
            return false;
        r.type = u16(s_.constData() + pos);
        r.size = u16(s_.constData() + pos + 2);
        r.at = pos + 4;
        if (r.at + r.size > s_.size())
            refuse(QStringLiteral("record past the end of the stream"));
        pos = r.at + r.size;
        return true;
    }
    const char *data(const Record &r) const { return s_.constData() + r.at; }
    qint64 size() const { return s_.size(); }

private:
    const QByteArray &s_;
};

// The data of a record and of the CONTINUE records after it, read across
// their boundaries; character data that crosses one starts again with an
// option byte (compressed or not).
class Segments {
public:
    Segments(const Records &records, const Record &first, qint64 after) : records_(records)
    {
        parts_.push_back(first);
        qint64 pos = after;
        for (;;) {
            const qint64 at = pos;
            Record r;
            if (!records.next(pos, r) || r.type != 0x003C) {
                end_ = at;
                break;
            }
            parts_.push_back(r);
        }
    }
    // Where the records after the last CONTINUE start.
    qint64 end() const { return end_; }

    bool atEnd()
    {
        skipEmpty();
        return part_ >= parts_.size();
    }
    quint8 byte()
    {
        need(1);
        return quint8(records_.data(parts_[part_])[off_++]);
    }
    quint16 word()
    {
        const quint8 lo = byte();
        return quint16(lo | (quint16(byte()) << 8));
    }
    quint32 dword()
    {
        const quint16 lo = word();
        return lo | (quint32(word()) << 16);
    }
    void skip(qint64 n)
    {
        while (n > 0) {
            need(1);
            const qint64 step = std::min<qint64>(n, parts_[part_].size - off_);
            off_ += int(step);
            n -= step;
        }
    }
    // A unicode string of `chars` characters after its option byte.
    QString characters(int chars, bool compressed)
    {
        QString out;
        out.reserve(std::min(chars, 8224));
        while (chars > 0) {
            if (off_ >= parts_[part_].size) {
                // The characters go on in the next record, which starts
                // with its own option byte.
                next();
                compressed = (byte() & 1) == 0;
            }
            const Record &r = parts_[part_];
            const int left = r.size - off_;
            const char *p = records_.data(r) + off_;
            if (compressed) {
                const int n = std::min(chars, left);
                for (int i = 0; i < n; ++i)
                    out += QChar(quint8(p[i]));
                off_ += n;
                chars -= n;
            } else {
                const int n = std::min(chars, left / 2);
                if (n == 0)
                    refuse(QStringLiteral("damaged string"));
                for (int i = 0; i < n; ++i)
                    out += QChar(u16(p + 2 * i));
                off_ += 2 * n;
                chars -= n;
            }
        }
        return out;
    }
    // A BIFF8 unicode string: length, option byte, runs, extension.
    QString unicodeString(bool longLength)
    {
        const int chars = longLength ? word() : byte();
        const quint8 options = byte();
        const int runs = (options & 0x08) ? word() : 0;
        const quint32 ext = (options & 0x04) ? dword() : 0;
        QString s = characters(chars, (options & 0x01) == 0);
        skip(qint64(runs) * 4);
        skip(qint64(ext));
        return s;
    }

private:
    void skipEmpty()
    {
        while (part_ < parts_.size() && off_ >= parts_[part_].size) {
            ++part_;
            off_ = 0;
        }
    }
    void next()
    {
        ++part_;
        off_ = 0;
        if (part_ >= parts_.size())
            refuse(QStringLiteral("string past the end of its record"));
    }
    void need(int)
    {
        skipEmpty();
        if (part_ >= parts_.size())
            refuse(QStringLiteral("record shorter than its contents"));
    }

    const Records &records_;
    std::vector<Record> parts_;
    std::size_t part_ = 0;
    int off_ = 0;
    qint64 end_ = 0;
};

// ---- cell values ----------------------------------------------------------------

enum class NumberKind { Plain, Date, DateTime, Time };

// What a number format shows: a date, a time, both, or a plain number.
// Quoted texts, escaped characters and bracketed parts (colours,
// conditions; an elapsed "[h]" counts as a time) are passed over.
NumberKind kindOfFormat(const QString &format)
{
    bool date = false, time = false, minute = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i).toLower();
        if (c == QLatin1Char('"')) {
            const int close = format.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                break;
            i = close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int close = format.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                break;
            const QString inside = format.mid(i + 1, close - i - 1).toLower();
            if (!inside.isEmpty() && std::all_of(inside.begin(), inside.end(), [](QChar k) {
                    return k == QLatin1Char('h') || k == QLatin1Char('m') || k == QLatin1Char('s');
                }))
                time = true;
            i = close;
        } else if (c == QLatin1Char('y') || c == QLatin1Char('d')) {
            date = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            time = true;
        } else if (c == QLatin1Char('m')) {
            minute = true;
        } else if (c == QLatin1Char(';')) {
            break; // the first section decides
        }
    }
    if (minute && !time)
        date = true;
    if (date && time)
        return NumberKind::DateTime;
    if (date)
        return NumberKind::Date;
    if (time)
        return NumberKind::Time;
    return NumberKind::Plain;
}

NumberKind kindOfBuiltIn(int index)
{
    if ((index >= 14 && index <= 17) || index == 30 || index == 31 || (index >= 50 && index <= 58))
        return NumberKind::Date;
    if (index == 22)
        return NumberKind::DateTime;
    if ((index >= 18 && index <= 21) || (index >= 45 && index <= 47) || index == 32 || index == 33)
        return NumberKind::Time;
    return NumberKind::Plain;
}

struct Globals {
    bool date1904 = false;
    std::vector<int> xfFormat;             // number format of each cell format
    QHash<int, NumberKind> customFormats;  // by format index
    QSet<int> damagedFormats;              // format records that could not be read, by index
    std::vector<QString> strings;          // the shared strings
    struct SheetEntry {
        QString name;
        quint32 offset = 0;
    };
    std::vector<SheetEntry> sheets;

    NumberKind kindOf(int xf) const
    {
        if (xf < 0 || xf >= int(xfFormat.size()))
            return NumberKind::Plain;
        const int format = xfFormat[std::size_t(xf)];
        if (damagedFormats.contains(format))
            refuse(QStringLiteral("number format %1 of a cell is damaged").arg(format));
        const auto it = customFormats.constFind(format);
        return it != customFormats.constEnd() ? *it : kindOfBuiltIn(format);
    }
};

// A number as its cell shows it: a date, time or date-time text under a
// date format (serial days from the workbook's base date), else the number.
QString numberCell(double v, NumberKind kind, bool date1904)
{
    if (!std::isfinite(v))
        return {};
    if (kind == NumberKind::Plain || v < 0 || v >= 2958466) // past 9999-12-31
        return numberText(v);
    double days = std::floor(v);
    qint64 seconds = qint64(std::llround((v - days) * 86400.0));
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    // Day 0 of the 1900 base is no date (it shows as "1900-01-00"): a
    // serial below 1 is a time of day.
    if (!date1904 && days == 0)
        return time.toString(QStringLiteral("hh:mm:ss"));
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(qint64(days));
    else if (days < 61) // the base counts a 29 February 1900 that never was
        date = QDate(1899, 12, 31).addDays(qint64(days));
    else
        date = QDate(1899, 12, 30).addDays(qint64(days));
    switch (kind) {
    case NumberKind::Date: return date.toString(QStringLiteral("yyyy-MM-dd"));
    case NumberKind::Time: return time.toString(QStringLiteral("hh:mm:ss"));
    default: return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
    }
}

double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

// The globals: sheets, shared strings, cell formats, the date base.
Globals readGlobals(const Records &records)
{
    Globals g;
    qint64 pos = 0;
    Record r;
    if (!records.next(pos, r) || r.type != 0x0809 || r.size < 4)
        refuse(QStringLiteral("not an Excel 97-2003 workbook"));
    const quint16 version = u16(records.data(r));
    if (version != 0x0600)
        refuse(QStringLiteral("a workbook older than Excel 97"));
    while (records.next(pos, r)) {
        const char *d = records.data(r);
        switch (r.type) {
        case 0x000A: return g; // EOF
        case 0x002F: refuse(QStringLiteral("encrypted workbook"));
        case 0x0022:
            if (r.size >= 2)
                g.date1904 = u16(d) == 1;
            break;
        case 0x00E0:
            if (r.size >= 4)
                g.xfFormat.push_back(u16(d + 2));
            break;
        case 0x041E: {
            if (r.size < 2)
                break;
            Segments seg(records, r, pos);
            const int index = seg.word();
            // A damaged format is refused only when a cell needs it.
            try {
                g.customFormats.insert(index, kindOfFormat(seg.unicodeString(true)));
                g.damagedFormats.remove(index);
            } catch (const Refused &) {
                g.customFormats.remove(index);
                g.damagedFormats.insert(index);
            }
            break;
        }
        case 0x0085: {
            if (r.size < 8)
                refuse(QStringLiteral("damaged sheet list"));
            Segments seg(records, r, pos);
            const quint32 offset = seg.dword();
            seg.byte(); // visibility
            const quint8 kind = seg.byte();
            const QString name = seg.unicodeString(false);
            if (kind == 0) // worksheets; charts and modules hold no cells
                g.sheets.push_back({name, offset});
            break;
        }
        case 0x00FC: {
            Segments seg(records, r, pos);
            seg.dword(); // strings in the workbook
            const quint32 unique = seg.dword();
            // Every string takes three bytes at least: no more can follow.
            g.strings.reserve(std::min<std::size_t>(unique, std::size_t(records.size() / 3)));
            for (quint32 i = 0; i < unique && !seg.atEnd(); ++i)
                g.strings.push_back(seg.unicodeString(true));
            pos = seg.end();
            break;
        }
        default: break;
        }
    }
    refuse(QStringLiteral("workbook globals without an end"));
}

// One worksheet's cells from its BOF to its EOF.
class SheetReader {
public:
    SheetReader(const Records &records, const Globals &g, Sheet &sheet) : records_(records), g_(g), sheet_(sheet) {}

    // Returns the stream bytes the sheet took.
    qint64 read(quint32 offset)
    {
        qint64 pos = offset;
        Record r;
        if (!records_.next(pos, r) || r.type != 0x0809 || r.size < 4)
            refuse(QStringLiteral("sheet without a beginning"));
        if (u16(records_.data(r) + 2) != 0x0010)
            return pos - offset; // not a worksheet (a chart, a macro sheet)
        int depth = 0;   // charts embedded in the sheet have a BOF and EOF of their own
        int formulaRow = -1, formulaColumn = -1;
        while (records_.next(pos, r)) {
            const char *d = records_.data(r);
            if (r.type == 0x0809) {
                ++depth;
                continue;
            }
            if (r.type == 0x000A) {
                if (depth == 0) {
                    finish();
                    return pos - offset;
                }
                --depth;
                continue;
            }
            if (depth > 0)
                continue;
            const bool pendingString = r.type == 0x0207 && formulaRow >= 0;
            // A formula's text result is in the STRING record after it;
            // a filled-down formula's SHRFMLA, or an ARRAY or TABLE
            // record, may stand between them.
            if (r.type != 0x0207 && r.type != 0x003C && r.type != 0x04BC && r.type != 0x0221 && r.type != 0x0236)
                formulaRow = -1;
            switch (r.type) {
            case 0x00FD: // LABELSST
                if (r.size >= 10) {
                    const quint32 index = u32(d + 6);
                    if (index >= g_.strings.size())
                        refuse(QStringLiteral("shared string out of range"));
                    put(u16(d), u16(d + 2), g_.strings[index]);
                }
                break;
            case 0x0204: { // LABEL
                if (r.size < 8)
                    break;
                Segments seg(records_, r, pos);
                const int row = seg.word(), col = seg.word();
                seg.word();
                put(row, col, seg.unicodeString(true));
                pos = seg.end();
                break;
            }
            case 0x0203: // NUMBER
                if (r.size >= 14) {
                    double v;
                    std::memcpy(&v, d + 6, sizeof v);
                    v = qFromLittleEndian(v);
                    put(u16(d), u16(d + 2), numberCell(v, g_.kindOf(u16(d + 4)), g_.date1904));
                }
                break;
            case 0x027E: // RK
                if (r.size >= 10)
                    put(u16(d), u16(d + 2), rk(u32(d + 6), u16(d + 4)));
                break;
            case 0x00BD: { // MULRK: row, first column, (format, value)..., last column
                if (r.size < 6)
                    break;
                const int row = u16(d), first = u16(d + 2);
                const int count = (r.size - 6) / 6;
                for (int i = 0; i < count; ++i)
                    put(row, first + i, rk(u32(d + 4 + 6 * i + 2), u16(d + 4 + 6 * i)));
                break;
            }
            case 0x0205: // BOOLERR: a truth value as 1 or 0; errors stay empty
                if (r.size >= 8 && d[7] == 0)
                    put(u16(d), u16(d + 2), QString::number(quint8(d[6]) ? 1 : 0));
                break;
            case 0x0006:   // FORMULA: its last result
            case 0x0206: { // the FORMULA record of BIFF3/4, which some writers put in BIFF8 sheets: the same result
                if (r.size < (r.type == 0x0006 ? 20 : 16))
                    break;
                const int row = u16(d), col = u16(d + 2);
                if (quint8(d[12]) == 0xFF && quint8(d[13]) == 0xFF) {
                    switch (quint8(d[6])) {
                    case 0: // a text in the STRING record that follows
                        formulaRow = row;
                        formulaColumn = col;
                        break;
                    case 1: put(row, col, QString::number(quint8(d[8]) ? 1 : 0)); break;
                    default: break; // an error or an empty text
                    }
                } else {
                    double v;
                    std::memcpy(&v, d + 6, sizeof v);
                    v = qFromLittleEndian(v);
                    put(row, col, numberCell(v, g_.kindOf(u16(d + 4)), g_.date1904));
                }
                break;
            }
            case 0x0207: // STRING: the text result of the formula before it
                if (pendingString && r.size >= 3) {
                    Segments seg(records_, r, pos);
                    put(formulaRow, formulaColumn, seg.unicodeString(true));
                    pos = seg.end();
                }
                formulaRow = -1;
                break;
            default: break;
            }
        }
        refuse(QStringLiteral("sheet without an end"));
    }

private:
    QString rk(quint32 value, int xf) const
    {
        const double v = rkValue(value);
        const NumberKind kind = g_.kindOf(xf);
        if (kind == NumberKind::Plain && (value & 0x03) == 0x02)
            return QString::number(qint32(value) >> 2);
        return numberCell(v, kind, g_.date1904);
    }

    void put(int row, int col, const QString &text)
    {
        if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxColumns)
            refuse(QStringLiteral("a cell outside the sheet"));
        if (text.isEmpty())
            return;
        if (row >= int(sheet_.rows.size()))
            sheet_.rows.resize(std::size_t(row) + 1);
        QStringList &r = sheet_.rows[std::size_t(row)];
        while (r.size() <= col)
            r.append(QString());
        r[col] = text;
    }

    void finish()
    {
        sheet_.lastRow = int(sheet_.rows.size());
        for (const QStringList &r : sheet_.rows)
            sheet_.lastColumn = std::max(sheet_.lastColumn, int(r.size()));
    }

    const Records &records_;
    const Globals &g_;
    Sheet &sheet_;
};

Workbook readBytes(const QByteArray &bytes)
{
    const CompoundFile file(bytes);
    // Some report tools write Excel 97 content under the stream name of
    // Excel 5 ("Book"); its first BOF says which it is, and readGlobals
    // refuses anything older than BIFF8.
    std::optional<QByteArray> found = file.findStream(QStringLiteral("Workbook"));
    if (!found)
        found = file.findStream(QStringLiteral("Book"));
    if (!found)
        refuse(QStringLiteral("no Workbook stream (not an Excel 97-2003 workbook)"));
    const QByteArray stream = std::move(*found);
    const Records records(stream);
    const Globals g = readGlobals(records);
    if (g.sheets.empty())
        refuse(QStringLiteral("no worksheet"));
    Workbook book;
    qint64 read = 0;
    for (const Globals::SheetEntry &entry : g.sheets) {
        Sheet sheet;
        sheet.name = entry.name;
        read += SheetReader(records, g, sheet).read(entry.offset);
        // Sheets do not share records: more than the stream is a loop.
        if (read > stream.size())
            refuse(QStringLiteral("sheets overlap"));
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

std::optional<Workbook> readWorkbook(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        fail(error, QStringLiteral("no such file"));
        return std::nullopt;
    }
    if (info.size() == 0) {
        fail(error, QStringLiteral("empty file"));
        return std::nullopt;
    }
    if (info.size() > kMaxWorkbookBytes) {
        fail(error, QStringLiteral("file larger than %1 MB").arg(kMaxWorkbookBytes >> 20));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, file.errorString());
        return std::nullopt;
    }
    return readWorkbookData(file.read(kMaxWorkbookBytes + 1), error);
}

std::optional<Workbook> readWorkbookData(const QByteArray &data, QString *error)
{
    if (data.size() > kMaxWorkbookBytes) {
        fail(error, QStringLiteral("file larger than %1 MB").arg(kMaxWorkbookBytes >> 20));
        return std::nullopt;
    }
    try {
        return readBytes(data);
    } catch (const Refused &r) {
        fail(error, r.why);
    } catch (const std::bad_alloc &) {
        fail(error, QStringLiteral("out of memory"));
    }
    return std::nullopt;
}

} // namespace tw::xls
