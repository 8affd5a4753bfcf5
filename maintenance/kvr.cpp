/*
 * Packs an account-set file into a backup and unpacks it again, passing the data through zlib in
 * pieces of 1 MiB so that memory use does not grow with the file. Both directions write to a
 * scratch file beside the output and rename it only after the last check, so an early return
 * leaves the output as it was. The length stored in front of the stream ties the two together:
 * packing fails if the input did not deliver exactly that many bytes, and unpacking fails if the
 * stream does not expand to it. backupContent() expands just the first bytes, to tell which kind
 * of set is inside.
 */
#include "maintenance/kvr.h"

#include "maintenance/beside_file.h"
#include "platform/jet/jet_file.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <limits>
#include <vector>
#include <zlib.h>

namespace tw::maintenance {
namespace {

constexpr qint64 kChunk = 1 << 20;
// The explicit length 16 keeps the final zero byte, which belongs to the SQLite header; built from
// the bare literal, the array would end one byte earlier.
const QByteArray kSqliteMagic("SQLite format 3\0", 16);
constexpr qsizetype kContentProbe = 32; // enough for both kinds of header

// Input shorter than the SQLite magic simply does not match, so callers may pass whatever they
// managed to expand.
bool holds(const QByteArray &start, BackupContent content)
{
    return content == BackupContent::Jet ? jet::isJetHeader(start) : start.startsWith(kSqliteMagic);
}

// Leaves %1 open for the file name, and why may bring %2 and %3. Callers fill them all in one
// arg() call, which replaces in a single pass, so a file name that itself contains "%2" is not
// mistaken for a place marker.
QString notABackup(const QString &why) { return QStringLiteral("“%1”不是有效的账套备份文件：") + why; }

// Errors of the file system keep the code Z_OK, so success has to be read from ok(), which looks
// at the message, and not from zlibCode.
KvrResult failed(const QString &error, int code = Z_OK) { return {code, error}; }

// Accepts the deflate method with a window of at most 32 KB and no preset dictionary, and checks
// that the two bytes form a multiple of 31. For 0x78 0x9C that is 120 * 256 + 156 = 30876 = 31 *
// 996, so the pair passes.
bool validZlibHeader(unsigned char cmf, unsigned char flg)
{
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0 && !(flg & 0x20);
}

} // namespace

// For n = 1000 this gives 1000 + 10 + 12 = 1022; for n = 0 it gives 12, so there is room even for
// the stream of an empty array.
qint64 BackupCompressor::workingCapacity(qint64 n) { return std::llround(double(n) + double(n) * 0.01 + 12.0); }

// m goes in as the capacity and comes back as the length used. data is replaced only on Z_OK;
// after an error the caller still has the original bytes.
int BackupCompressor::CompressByteArray(QByteArray &data, int level)
{
    const qint64 c = workingCapacity(data.size());
    QByteArray buffer(c + 1, Qt::Uninitialized);
    uLongf m = uLongf(c);
    const int rc = compress2(reinterpret_cast<Bytef *>(buffer.data()), &m,
                             reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), level);
    if (rc == Z_OK)
        data = buffer.left(qsizetype(m));
    return rc;
}

// length only sizes the buffer and is not compared with the result. With length 1000, a stream of
// up to 1022 bytes succeeds and data takes its real size; a longer one gives zlib's error and
// leaves data unchanged.
int BackupCompressor::DecompressByteArray(QByteArray &data, qint32 length)
{
    if (length < 0)
        return Z_DATA_ERROR;
    const qint64 c = workingCapacity(length);
    QByteArray buffer(c + 1, Qt::Uninitialized);
    uLongf m = uLongf(c);
    const int rc = uncompress(reinterpret_cast<Bytef *>(buffer.data()), &m,
                              reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()));
    if (rc == Z_OK)
        data = buffer.left(qsizetype(m));
    return rc;
}

KvrResult BackupCompressor::CompressFile(const QString &input, const QString &output, int level)
{
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("无法读取“%1”：%2").arg(input, in.errorString()));
    // The size is taken once, here. A file that shrinks while it is being read is caught by the
    // comparison of readTotal with n in CompressStream().
    return CompressStream([&](char *buffer, qint64 max) { return in.read(buffer, max); }, in.size(), input, output,
                          level);
}

KvrResult BackupCompressor::CompressStream(const ByteSource &source, qint64 n, const QString &input, const QString &output,
                                       int level)
{
    if (n <= 0)
        return failed(QStringLiteral("“%1”是空文件，不能备份。").arg(input));
    // The length field is a signed 32-bit number, so 2147483647 bytes is the largest input it can
    // record.
    if (n > std::numeric_limits<qint32>::max())
        return failed(QStringLiteral("“%1”达到 2 GB，超出备份文件能记录的长度。").arg(input));

    BesideFile scratch(output);
    QString error;
    if (!scratch.create(&error))
        return failed(error);
    QFile out(scratch.path());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(QStringLiteral("无法写入“%1”：%2").arg(output, out.errorString()));

    const auto writeFailed = [&] { return failed(QStringLiteral("无法写入“%1”：%2").arg(output, out.errorString())); };
    char head[4];
    // Written before any data is read, on the caller's word: n = 1000 becomes the bytes E8 03 00
    // 00. The comparison after the loop makes sure that the word was kept.
    qToLittleEndian<qint32>(qint32(n), head);
    if (out.write(head, 4) != 4)
        return writeFailed();

    z_stream zs{};
    int rc = deflateInit(&zs, level);
    if (rc != Z_OK)
        return failed(QStringLiteral("无法压缩（zlib %1）。").arg(rc), rc);
    std::vector<char> src(kChunk), dst(kChunk);
    qint64 readTotal = 0;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 got = source(src.data(), kChunk);
        if (got < 0) {
            deflateEnd(&zs);
            return failed(QStringLiteral("无法读取“%1”。").arg(input));
        }
        readTotal += got;
        // The piece that reaches n already finishes the stream, without another read to find the
        // end. With n = 2500000 and full reads, the totals are 1048576, 2097152 and 2500000, and
        // the third piece carries Z_FINISH. A source that ends early also finishes, and is then
        // refused for its length.
        flush = (got == 0 || readTotal >= n) ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = reinterpret_cast<Bytef *>(src.data());
        zs.avail_in = uInt(got);
        // A completely filled dst means that zlib may hold more output, so deflate runs again on
        // the same input until it leaves space. Reading the next piece sooner would overwrite
        // input not yet consumed.
        do {
            zs.next_out = reinterpret_cast<Bytef *>(dst.data());
            zs.avail_out = uInt(kChunk);
            rc = deflate(&zs, flush);
            const qint64 have = kChunk - zs.avail_out;
            if (have > 0 && out.write(dst.data(), have) != have) {
                deflateEnd(&zs);
                return writeFailed();
            }
        } while (zs.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return failed(QStringLiteral("无法压缩（zlib %1）。").arg(rc), rc);
    if (readTotal != n)
        return failed(QStringLiteral("“%1”在备份时改变了长度，备份没有完成。").arg(input));
    // QFile buffers what is written, so a full disk may show only here; the rename must not happen
    // before this has succeeded.
    if (!out.flush())
        return writeFailed();
    out.close();
    error = scratch.commit();
    if (!error.isEmpty())
        return failed(QStringLiteral("无法写入“%1”：%2").arg(output, error));
    return {};
}

std::optional<BackupContent> backupContent(const QString &input)
{
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Skips the length field without judging it. A file of four bytes or fewer leaves packed
    // empty, which the size test below catches.
    const QByteArray packed = in.read(4 + 4096).mid(4);
    z_stream zs{};
    // inflateInit stands last in the condition, so when an earlier test fails there is no zlib
    // state to release.
    if (packed.size() < 2 || !validZlibHeader(uchar(packed[0]), uchar(packed[1])) || inflateInit(&zs) != Z_OK)
        return std::nullopt;
    QByteArray start(kContentProbe, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    zs.avail_in = uInt(packed.size());
    zs.next_out = reinterpret_cast<Bytef *>(start.data());
    zs.avail_out = uInt(start.size());
    const int rc = inflate(&zs, Z_SYNC_FLUSH);
    const qsizetype got = start.size() - qsizetype(zs.avail_out);
    inflateEnd(&zs);
    // Z_OK is the usual result, as the small output buffer fills long before the stream ends. The
    // other two accepted codes cover very short contents and input that ran out; holds() then
    // judges what was expanded.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        return std::nullopt;
    // Cuts off the zero filling. Otherwise a stream holding only the 15 characters "SQLite format
    // 3" would borrow a zero from the filling and pass for a database.
    start.truncate(got);
    for (BackupContent c : {BackupContent::SQLite, BackupContent::Jet})
        if (holds(start, c))
            return c;
    return std::nullopt;
}

// Works from cheap to costly: size, recorded length and zlib header are checked before the scratch
// file is created, the stream while it expands, and the content and the caller's check before the
// rename.
KvrResult BackupCompressor::DecompressFile(const QString &input, const QString &output, const ScratchCheck &check,
                                       BackupContent content)
{
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("无法读取“%1”：%2").arg(input, in.errorString()));
    const QString name = QFileInfo(input).fileName();
    const qint64 streamLength = in.size() - 4;
    // the length field, a zlib header and the Adler-32 trailer at least
    if (streamLength < 2 + 4)
        return failed(notABackup(QStringLiteral("文件太短。")).arg(name), Z_DATA_ERROR);
    char head[6];
    if (in.read(head, 6) != 6)
        return failed(QStringLiteral("无法读取“%1”：%2").arg(input, in.errorString()));
    const qint32 n = qFromLittleEndian<qint32>(head);
    if (n <= 0)
        return failed(notABackup(QStringLiteral("记录的账套长度 %2 无效。")).arg(name, QString::number(n)), Z_DATA_ERROR);
    // Stops an absurd length before anything is written: a stream of 100 bytes can give at most
    // 103200, so a recorded length of 103201 is refused.
    if (qint64(n) > streamLength * kMaxDeflateRatio)
        return failed(notABackup(QStringLiteral("压缩数据不可能还原出记录的 %2 字节。")).arg(name, QString::number(n)), Z_DATA_ERROR);
    if (!validZlibHeader(uchar(head[4]), uchar(head[5])))
        return failed(notABackup(QStringLiteral("压缩数据的开头不对。")).arg(name), Z_DATA_ERROR);
    // Goes back over the two header bytes read for the check, since inflate needs the stream from
    // its beginning.
    in.seek(4);

    BesideFile scratch(output);
    QString error;
    if (!scratch.create(&error))
        return failed(error);
    QFile out(scratch.path());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(QStringLiteral("无法写入“%1”：%2").arg(output, out.errorString()));
    const auto writeFailed = [&] { return failed(QStringLiteral("无法写入“%1”：%2").arg(output, out.errorString())); };

    z_stream zs{};
    int rc = inflateInit(&zs);
    if (rc != Z_OK)
        return failed(QStringLiteral("无法解压（zlib %1）。").arg(rc), rc);
    std::vector<char> src(kChunk), dst(kChunk);
    qint64 written = 0;
    QByteArray start; // the first bytes written, to recognise the content
    rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const qint64 got = in.read(src.data(), kChunk);
        if (got < 0) {
            inflateEnd(&zs);
            return failed(QStringLiteral("无法读取“%1”：%2").arg(input, in.errorString()));
        }
        // The file ended but the stream did not announce its end, so the backup was cut short.
        if (got == 0) {
            inflateEnd(&zs);
            return failed(notABackup(QStringLiteral("压缩数据不完整。")).arg(name), Z_BUF_ERROR);
        }
        zs.next_in = reinterpret_cast<Bytef *>(src.data());
        zs.avail_in = uInt(got);
        do {
            zs.next_out = reinterpret_cast<Bytef *>(dst.data());
            zs.avail_out = uInt(kChunk);
            rc = inflate(&zs, Z_NO_FLUSH);
            // Z_BUF_ERROR is no damage here: it appears when the previous call filled dst exactly
            // and nothing was left to do. The loop then ends and more input is read.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                inflateEnd(&zs);
                return failed(notABackup(QStringLiteral("压缩数据已损坏。")).arg(name), rc == Z_NEED_DICT ? Z_DATA_ERROR : rc);
            }
            const qint64 have = kChunk - zs.avail_out;
            // Tested before the write, so the scratch file never grows beyond the recorded length,
            // whatever the stream expands to.
            if (written + have > n) {
                inflateEnd(&zs);
                return failed(notABackup(QStringLiteral("还原的数据多于记录的 %2 字节。")).arg(name, QString::number(n)), Z_DATA_ERROR);
            }
            // Collected over several rounds if need be, because one call of inflate may yield
            // fewer than the 32 bytes wanted.
            if (start.size() < kContentProbe)
                start += QByteArray(dst.data(), qMin<qint64>(have, kContentProbe - start.size()));
            if (have > 0 && out.write(dst.data(), have) != have) {
                inflateEnd(&zs);
                return writeFailed();
            }
            written += have;
        } while (zs.avail_out == 0 && rc != Z_STREAM_END);
        // Left-over bytes can be in src, already read but unused by inflate, or still in the file;
        // both places have to be looked at.
        if (rc == Z_STREAM_END && (zs.avail_in > 0 || !in.atEnd())) {
            inflateEnd(&zs);
            return failed(notABackup(QStringLiteral("压缩数据之后还有多余的内容。")).arg(name), Z_DATA_ERROR);
        }
    }
    inflateEnd(&zs);
    // Too much output was refused inside the loop, so only a stream that expands to less than n
    // fails here.
    if (written != n)
        return failed(notABackup(QStringLiteral("还原出 %2 字节，应为 %3 字节。")).arg(name, QString::number(written), QString::number(n)), Z_DATA_ERROR);
    if (!holds(start, content))
        return failed(QStringLiteral("“%1”中的账套不是本程序能打开的账套文件。").arg(name), Z_DATA_ERROR);
    if (!out.flush())
        return writeFailed();
    out.close();
    // Runs after out is closed, so that the check finds the complete file when it opens the path
    // itself.
    if (check) {
        error = check(scratch.path());
        if (!error.isEmpty())
            return failed(error);
    }
    // The restored file is an account set: nothing of the file it replaces
    // may be applied to it.
    error = scratch.commitDatabase();
    if (!error.isEmpty())
        return failed(error);
    return {};
}

} // namespace tw::maintenance
