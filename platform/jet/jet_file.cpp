/*
 * Reads Jet databases in a forked child, so that a crash, a hang or runaway memory use on a
 * damaged file ends the child and not the program. Database::open and readRows each give runChild
 * two callbacks: one runs in the child, reads with pages::Reader and sends frames down a pipe; the
 * other runs in this process and decodes them with Cursor. The writing side (putValue,
 * tablesPayload) and the reading side (Cursor, readTablesPayload) must stay in step field for
 * field. A Database keeps its path and table list only, so each reading of rows opens the file
 * again.
 */
#include "platform/jet/jet_file.h"
#include "platform/jet/jet_pages.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tw::jet {

namespace {

// The longest wait for the child's next bytes, in milliseconds. It starts anew with each wait, so
// a long reading may go on as long as data keeps coming.
int g_stallMs = 30000;

// ---- what the child sends ------------------------------------------------
//
// Frames of one kind byte, a 32-bit length and the payload. 'T' the tables,
// 'R' one row, 'E' an error text, 'D' done. Values are tagged.

enum : char { kTables = 'T', kRow = 'R', kError = 'E', kDone = 'D' };
// putValue and Cursor::value must know the same tags. Both ends run the same program image, so the
// numbers themselves may change.
enum : uchar { vNull, vFalse, vTrue, vInt, vReal, vText, vBytes, vDate, vDateTime };

// Limits the length a frame may claim, so that a garbled header cannot make this process buffer
// without end.
constexpr quint32 kMaxFrame = 512u * 1024 * 1024;

// Lowest byte first, as Cursor::u32 reads it: 0x01020304 goes out as 04 03 02 01.
void putU32(QByteArray &b, quint32 v)
{
    char c[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    b.append(c, 4);
}
void putU64(QByteArray &b, quint64 v)
{
    putU32(b, quint32(v));
    putU32(b, quint32(v >> 32));
}
void putText(QByteArray &b, const QString &s)
{
    // The length counts bytes, not characters: a text of three UTF-16 units is sent as 6 and six
    // bytes.
    putU32(b, quint32(s.size() * 2));
    b.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
}

void putValue(QByteArray &b, const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        b += char(vNull);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: b += char(v.toBool() ? vTrue : vFalse); return;
    case QMetaType::LongLong:
    case QMetaType::Int:
        b += char(vInt);
        putU64(b, quint64(v.toLongLong()));
        return;
    case QMetaType::Double: {
        b += char(vReal);
        const double d = v.toDouble();
        quint64 bits;
        // The bits travel unchanged, so the double comes back exactly, without a detour through
        // text.
        std::memcpy(&bits, &d, 8);
        putU64(b, bits);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray d = v.toByteArray();
        b += char(vBytes);
        putU32(b, quint32(d.size()));
        b += d;
        return;
    }
    case QMetaType::QDate:
        b += char(vDate);
        putU64(b, quint64(v.toDate().toJulianDay()));
        return;
    case QMetaType::QDateTime: {
        // The wall clock only: Jet's times have no zone.
        const QDateTime dt = v.toDateTime();
        b += char(vDateTime);
        putU64(b, quint64(dt.date().toJulianDay()));
        // Whole seconds since midnight: 13:05:10 is sent as 47110.
        putU32(b, quint32(QTime(0, 0).secsTo(dt.time())));
        return;
    }
    // Types without a case of their own arrive at the other end as text.
    default:
        b += char(vText);
        putText(b, v.toString());
        return;
    }
}

QByteArray tablesPayload(const std::vector<Table> &tables)
{
    QByteArray b;
    // Each list is preceded by its count, which is how readTablesPayload knows where it ends.
    putU32(b, quint32(tables.size()));
    for (const Table &t : tables) {
        putText(b, t.name);
        putU64(b, quint64(t.rowCount));
        putU32(b, quint32(t.columns.size()));
        for (const Column &c : t.columns) {
            putText(b, c.name);
            b += char(c.type);
            putU32(b, quint32(c.size));
            b += char(c.autoNumber ? 1 : 0);
            b += char(c.precision);
            b += char(c.scale);
        }
        putU32(b, quint32(t.primaryKey.size()));
        for (const QString &k : t.primaryKey)
            putText(b, k);
    }
    return b;
}

// Reads a payload; every read checks what is left.
class Cursor {
public:
    // Points into the array without copying it, so the array must outlive the cursor and stay
    // unchanged.
    explicit Cursor(const QByteArray &b) : p_(reinterpret_cast<const uchar *>(b.constData())), n_(b.size()) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == n_; }

    uchar byte()
    {
        if (!need(1))
            return 0;
        return p_[at_++];
    }
    quint32 u32()
    {
        if (!need(4))
            return 0;
        const quint32 v = quint32(p_[at_]) | (quint32(p_[at_ + 1]) << 8) | (quint32(p_[at_ + 2]) << 16) |
                          (quint32(p_[at_ + 3]) << 24);
        at_ += 4;
        return v;
    }
    quint64 u64()
    {
        // The low half is read in a statement of its own, because the order in which operands of |
        // are evaluated is not fixed.
        const quint64 lo = u32();
        return lo | (quint64(u32()) << 32);
    }
    QString text()
    {
        const quint32 n = u32();
        if ((n & 1) || !need(n))
            return {};
        QString s(reinterpret_cast<const QChar *>(p_ + at_), qsizetype(n / 2));
        at_ += n;
        return s;
    }
    QByteArray bytes()
    {
        const quint32 n = u32();
        if (!need(n))
            return {};
        QByteArray b(reinterpret_cast<const char *>(p_ + at_), qsizetype(n));
        at_ += n;
        return b;
    }
    QVariant value()
    {
        // After a failed read byte() gives 0, which is vNull, so the result looks like a real
        // Null. Callers must check ok() to tell the two apart.
        switch (byte()) {
        case vNull: return {};
        case vFalse: return false;
        case vTrue: return true;
        case vInt: return qint64(u64());
        case vReal: {
            const quint64 bits = u64();
            double d;
            std::memcpy(&d, &bits, 8);
            return d;
        }
        case vText: return text();
        case vBytes: return bytes();
        case vDate: return QDate::fromJulianDay(qint64(u64()));
        case vDateTime: {
            const QDate d = QDate::fromJulianDay(qint64(u64()));
            const quint32 s = u32();
            // A day has seconds 0 to 86399; anything above would wrap round to a wrong time, so it
            // marks the payload as bad.
            if (s >= 86400)
                ok_ = false;
            return QDateTime(d, QTime(0, 0).addSecs(int(s)));
        }
        // The length of an unknown value is unknown too, so nothing after it could be read.
        default: ok_ = false; return {};
        }
    }

private:
    bool need(quint64 k)
    {
        // The first failure sticks, so a caller can read several fields and check ok() once. at_
        // moves only after this test, so the difference is not negative, and comparing in 64 bits
        // keeps a large length from wrapping.
        if (!ok_ || quint64(n_ - at_) < k) {
            ok_ = false;
            return false;
        }
        return true;
    }
    const uchar *p_;
    qsizetype n_;
    qsizetype at_ = 0;
    bool ok_ = true;
};

std::optional<std::vector<Table>> readTablesPayload(const QByteArray &payload)
{
    Cursor c(payload);
    std::vector<Table> tables;
    const quint32 count = c.u32();
    // The counts come from the payload itself. Testing ok() in each loop stops at the end of the
    // data instead of adding up to four billion empty entries.
    for (quint32 i = 0; c.ok() && i < count; ++i) {
        Table t;
        t.name = c.text();
        t.rowCount = qint64(c.u64());
        const quint32 columns = c.u32();
        for (quint32 k = 0; c.ok() && k < columns; ++k) {
            Column col;
            col.name = c.text();
            const uchar type = c.byte();
            // Refused before the cast, so later switches see known types only. This relies on
            // Other being the last value of ColumnType.
            if (type > uchar(ColumnType::Other))
                return std::nullopt;
            col.type = ColumnType(type);
            col.size = int(c.u32());
            col.autoNumber = c.byte() != 0;
            col.precision = c.byte();
            col.scale = c.byte();
            t.columns.push_back(col);
        }
        const quint32 keys = c.u32();
        for (quint32 k = 0; c.ok() && k < keys; ++k)
            t.primaryKey << c.text();
        tables.push_back(std::move(t));
    }
    // Bytes left over mean that the two sides disagree about the layout, which counts as damage
    // just as missing bytes do.
    if (!c.ok() || !c.atEnd())
        return std::nullopt;
    return tables;
}

// ---- the child process ---------------------------------------------------

// The child's side of the pipe: frames written in full, buffered.
class FrameOut {
public:
    explicit FrameOut(int fd) : fd_(fd) {}
    bool send(char kind, const QByteArray &payload)
    {
        buffer_ += kind;
        putU32(buffer_, quint32(payload.size()));
        buffer_ += payload;
        // Frames gather up to 64 KiB and go out together, so that small rows do not cost a write
        // each. The last ones need a flush, which Child::start does after the work; false means
        // the pipe failed.
        return buffer_.size() < (1 << 16) || flush();
    }
    bool flush()
    {
        qsizetype at = 0;
        while (at < buffer_.size()) {
            // A write may take only part of the data, so the loop goes on from where it stopped.
            const ssize_t n = ::write(fd_, buffer_.constData() + at, size_t(buffer_.size() - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            at += n;
        }
        buffer_.clear();
        return true;
    }

private:
    int fd_;
    QByteArray buffer_;
};

using ChildWork = std::function<void(FrameOut &)>;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature; either way limitMemory is
// left out.
#define TW_JET_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_JET_SANITIZED 1
#endif
#endif

#ifndef TW_JET_SANITIZED
// A damaged file must not let the child take the machine's memory: it may
// grow by 2 GiB beyond the copy of this process it starts as. (Address
// sanitizer builds reserve far more address space and go without.)
void limitMemory()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char text[64] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return;
    // The first number in statm is the address space in pages, the quantity RLIMIT_AS limits in
    // bytes. With 50000 pages of 4096 bytes the limit is 204800000 + 2147483648 = 2352283648.
    const unsigned long long pages = std::strtoull(text, nullptr, 10);
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(2) << 30);
    const rlimit l{limit, limit};
    ::setrlimit(RLIMIT_AS, &l);
}
#endif

// A short-lived child process running `work` on a copy of this process;
// this process reads its frames.
class Child {
public:
    // Covers every early return: a child still running is killed and waited for, and the pipe is
    // closed.
    ~Child() { stop(); }

    bool start(const ChildWork &work, QString *error)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        // The child gets a copy of this process's memory, so the work can use its captures
        // directly, but what it changes there stays in the child. Results come back as frames
        // only.
        pid_ = ::fork();
        if (pid_ < 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fds[0]);
            ::close(fds[1]);
            return false;
        }
        if (pid_ == 0) {
            ::close(fds[0]);
            // libmdb reports on stderr; the program's output is not for it.
            const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (devnull >= 0) {
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            // The program may ignore SIGPIPE, and the child would inherit that. With the default
            // action, writing to a pipe nobody reads any more ends it.
            std::signal(SIGPIPE, SIG_DFL);
#ifndef TW_JET_SANITIZED
            limitMemory();
#endif
            FrameOut out(fds[1]);
            work(out);
            // _exit skips exit handlers and static destructors, which belong to the parent
            // process. Code 1 tells finish() that the last frames did not get out.
            _exit(out.flush() ? 0 : 1);
        }
        ::close(fds[1]);
        // This process's copy of the writing end had to be closed first; while it stayed open, the
        // child's death would not show as end of file.
        fd_ = fds[0];
        return true;
    }

    // End means the pipe ran out with nothing left in the buffer, Broken that part of a frame was
    // left or a frame claimed too great a length.
    enum class Got { Frame, End, Stalled, Broken };

    // The next whole frame.
    Got next(char *kind, QByteArray *payload)
    {
        for (;;) {
            // Kind and length take 5 bytes, so a payload of 10 is complete at 15. One read can
            // bring several frames, so the buffer is emptied of whole ones before the pipe is
            // asked again.
            if (buffer_.size() >= 5) {
                const auto *h = reinterpret_cast<const uchar *>(buffer_.constData());
                const quint32 n = quint32(h[1]) | (quint32(h[2]) << 8) | (quint32(h[3]) << 16) | (quint32(h[4]) << 24);
                if (n > kMaxFrame)
                    return Got::Broken;
                if (quint64(buffer_.size()) >= 5 + quint64(n)) {
                    *kind = char(h[0]);
                    *payload = buffer_.mid(5, qsizetype(n));
                    buffer_.remove(0, 5 + qsizetype(n));
                    return Got::Frame;
                }
            }
            pollfd p{fd_, POLLIN, 0};
            const int r = ::poll(&p, 1, g_stallMs);
            if (r < 0 && errno == EINTR)
                continue;
            if (r == 0)
                return Got::Stalled;
            char chunk[1 << 16];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return buffer_.isEmpty() ? Got::End : Got::Broken;
            buffer_.append(chunk, qsizetype(n));
        }
    }

    // Waits for the child; true when it ended normally.
    bool finish()
    {
        // Closed before the wait: a child still writing to a full pipe then gets SIGPIPE instead
        // of blocking, and the wait can end.
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (pid_ <= 0)
            return false;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // Forgotten once waited for, so that a later stop() cannot hit another process that was
        // given the same number.
        pid_ = -1;
        // Death by a signal, as in a crash, counts as failure just like a nonzero exit code.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    void stop()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGKILL);
        finish();
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    QByteArray buffer_;
};

QString shownName(const QString &path) { return QFileInfo(path).fileName(); }

QString failure(const QString &path, const QString &why)
{
    // The sentence brings its own full stop and the file name, so `why` is passed without either.
    return QStringLiteral("无法读取数据库文件“%1”：%2。").arg(shownName(path), why);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Runs the reading in a child and hands each frame to `frame` until the
// child reports done. False with the message in `error` otherwise.
bool runChild(const QString &path, const ChildWork &work,
              const std::function<bool(char kind, const QByteArray &payload)> &frame, QString *error)
{
    Child child;
    QString why;
    if (!child.start(work, &why)) {
        setError(error, failure(path, why));
        return false;
    }
    for (;;) {
        char kind = 0;
        QByteArray payload;
        const Child::Got got = child.next(&kind, &payload);
        if (got == Child::Got::Stalled) {
            child.stop();
            setError(error, failure(path, QStringLiteral("读取没有进展，已停止（文件可能已损坏）")));
            return false;
        }
        // A pipe that ends before 'D' is damage as well: a child that crashed between two frames
        // looks exactly like this.
        if (got != Child::Got::Frame) {
            child.stop();
            setError(error, failure(path, QStringLiteral("文件已损坏，读取时出错")));
            return false;
        }
        if (kind == kError) {
            Cursor c(payload);
            const QString text = c.text();
            child.stop();
            setError(error, failure(path, c.ok() ? text : QStringLiteral("文件已损坏")));
            return false;
        }
        if (kind == kDone) {
            // 'D' alone is not enough; the child must also exit with code 0.
            if (!child.finish()) {
                setError(error, failure(path, QStringLiteral("文件已损坏，读取时出错")));
                return false;
            }
            return true;
        }
        // A false from the callback ends the reading early and still returns true here. The
        // callback has to note for itself whether it stopped because of an error.
        if (!frame(kind, payload)) {
            child.stop();
            return true;
        }
    }
}

QByteArray errorPayload(const QString &text)
{
    QByteArray b;
    putText(b, text);
    return b;
}

} // namespace

// ---- public ----------------------------------------------------------------

int Table::columnIndex(const QString &name) const
{
    // The first match wins, ignoring case; -1 when no column has the name.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool isJetHeader(const QByteArray &firstBytes)
{
    // The signature fills bytes 4 to 19: 15 characters and a zero. The explicit length 16 keeps
    // that zero in the comparison.
    return firstBytes.size() >= 0x15 && firstBytes.mid(4, 16) == QByteArray("Standard Jet DB\0", 16);
}

bool isJetFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened or is too short gives false, the same answer as a file of
    // another kind.
    return f.open(QIODevice::ReadOnly) && isJetHeader(f.read(0x20));
}

bool isAccdbHeader(const QByteArray &firstBytes)
{
    return firstBytes.size() >= 0x15 && firstBytes.mid(4, 16) == QByteArray("Standard ACE DB\0", 16);
}

bool isAccdbFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && isAccdbHeader(f.read(0x20));
}

QString accdbRefusal()
{
    // Worded to stand as the reason inside failure(), hence no file name and no full stop.
    return QStringLiteral("是Access 2007及以后版本（.accdb）格式的数据库，本程序只能读取Jet 4格式");
}

db::ColumnType storedType(ColumnType type)
{
    // Without a default the compiler can warn when a type is added to the enum but not here.
    switch (type) {
    case ColumnType::YesNo: return db::ColumnType::YesNo;
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::Long: return db::ColumnType::Integer;
    case ColumnType::Currency: return db::ColumnType::Currency;
    case ColumnType::Single:
    case ColumnType::Double:
    // The general answer for Numeric; storedColumn refines it by precision and scale.
    case ColumnType::Numeric: return db::ColumnType::Double;
    case ColumnType::DateTime: return db::ColumnType::DateTime;
    case ColumnType::Binary:
    case ColumnType::Ole: return db::ColumnType::Binary;
    case ColumnType::Memo: return db::ColumnType::Memo;
    case ColumnType::Text:
    case ColumnType::Guid:
    case ColumnType::Other: return db::ColumnType::Text;
    }
    return db::ColumnType::Text;
}

db::ColumnDef storedColumn(const Column &column)
{
    db::ColumnDef d;
    d.name = column.name;
    d.type = storedType(column.type);
    // Picks a type that keeps the digits: a 64-bit integer holds any 18 digits, a double any 15.
    // Precision 10 with scale 0 becomes Integer, 12 with 2 Currency, 20 with 4 Text of size 22,
    // and 10 with 4 stays Double.
    if (column.type == ColumnType::Numeric) {
        if (column.scale == 0 && column.precision <= 18)
            d.type = db::ColumnType::Integer;
        else if (column.scale <= 2 && column.precision <= 15)
            d.type = db::ColumnType::Currency;
        else if (column.precision > 15) {
            d.type = db::ColumnType::Text;
            d.size = column.precision + 2; // the sign and the point
        }
    }
    // A text column that records no size gets 255.
    if (column.type == ColumnType::Text)
        d.size = column.size > 0 ? column.size : 255;
    else if (column.type == ColumnType::Guid)
        d.size = 38;
    return d;
}

std::optional<Database> Database::open(const QString &path, QString *error)
{
    // These checks run before any child is started and give a precise reason; past them, the
    // content is read in the child only.
    if (!QFileInfo(path).isFile()) {
        setError(error, failure(path, QStringLiteral("文件不存在")));
        return std::nullopt;
    }
    if (!isJetFile(path)) {
        setError(error, failure(path, isAccdbFile(path) ? accdbRefusal() : QStringLiteral("不是Jet数据库文件")));
        return std::nullopt;
    }
    std::optional<std::vector<Table>> tables;
    bool broken = false;
    const bool ok = runChild(
        path,
        [path](FrameOut &out) {
            QString why;
            std::unique_ptr<pages::Reader> reader = pages::Reader::openFile(path, &why);
            std::vector<Table> found;
            if (!reader || !reader->readTables(&found, &why)) {
                // No 'D' follows an error, because runChild stops at the 'E' frame.
                out.send(kError, errorPayload(why));
                return;
            }
            out.send(kTables, tablesPayload(found));
            out.send(kDone, {});
        },
        [&](char kind, const QByteArray &payload) {
            // Exactly one table frame is expected, so a second one or another kind counts as
            // damage.
            if (kind != kTables || tables) {
                broken = true;
                return false;
            }
            tables = readTablesPayload(payload);
            broken = !tables;
            return !broken;
        },
        error);
    if (!ok)
        return std::nullopt;
    // runChild also returns true when the callback stopped it, so the flag decides. Empty `tables`
    // covers a child that sent 'D' and nothing before it.
    if (broken || !tables) {
        setError(error, failure(path, QStringLiteral("文件已损坏")));
        return std::nullopt;
    }
    Database db;
    db.path_ = path;
    db.tables_ = std::move(*tables);
    return db;
}

const Table *Database::table(const QString &name) const
{
    // An exact match goes first, so tables whose names differ only in case can each be reached.
    // The pointer refers into tables_ and is good only while that list stands.
    for (const Table &t : tables_)
        if (t.name == name)
            return &t;
    for (const Table &t : tables_)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool Database::readRows(const QString &tableName, const RowSink &sink, QString *error) const
{
    const Table *t = table(tableName);
    if (!t) {
        setError(error, failure(path_, QStringLiteral("没有表“%1”").arg(tableName)));
        return false;
    }
    // The stored spelling, since the caller's name may have matched only when case was ignored.
    const QString name = t->name;
    const qsizetype columns = qsizetype(t->columns.size());
    const QString path = path_;
    bool broken = false;
    const bool ok = runChild(
        path,
        [path, name](FrameOut &out) {
            QString why;
            std::unique_ptr<pages::Reader> reader = pages::Reader::openFile(path, &why);
            // Turns false when a row could not be written; the same value tells the reader to
            // stop, and 'D' is then left out.
            bool sent = true;
            if (!reader || !reader->readRows(name,
                                             [&](Row &&row) {
                                                 QByteArray b;
                                                 putU32(b, quint32(row.size()));
                                                 for (const QVariant &v : row)
                                                     putValue(b, v);
                                                 sent = out.send(kRow, b);
                                                 return sent;
                                             },
                                             &why)) {
                out.send(kError, errorPayload(why));
                return;
            }
            if (sent)
                out.send(kDone, {});
        },
        [&](char kind, const QByteArray &payload) {
            if (kind != kRow) {
                broken = true;
                return false;
            }
            Cursor c(payload);
            const quint32 n = c.u32();
            // Each row must have as many values as the table has columns, so a sink may index a
            // row by column.
            if (qsizetype(n) != columns) {
                broken = true;
                return false;
            }
            Row row;
            row.reserve(columns);
            for (quint32 i = 0; i < n && c.ok(); ++i)
                row << c.value();
            if (!c.ok() || !c.atEnd()) {
                broken = true;
                return false;
            }
            // The sink's false stops the child, but `broken` stays unset, so a reading the caller
            // cut short still counts as a success.
            return sink(std::move(row));
        },
        error);
    // Rows sent before the failure have already reached the sink; a caller that wants all or
    // nothing must drop them itself.
    if (!ok)
        return false;
    if (broken) {
        setError(error, failure(path_, QStringLiteral("文件已损坏")));
        return false;
    }
    return true;
}

std::optional<std::vector<Row>> Database::rows(const QString &table, QString *error) const
{
    std::vector<Row> out;
    // The sink accepts every row, so the whole table is held in memory; after an error the rows
    // gathered so far are dropped.
    if (!readRows(table, [&](Row &&row) { out.push_back(std::move(row)); return true; }, error))
        return std::nullopt;
    return out;
}

} // namespace tw::jet
