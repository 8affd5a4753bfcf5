/*
 * Runs the backup compressor over files in a scratch folder and checks the result byte by byte. A
 * backup is a 4-byte little-endian length followed by a zlib stream, and what CompressFile writes
 * must equal compress2 at level 2. The reading tests build good and broken backups by hand with
 * test::kvr and pass them to DecompressFile. Refusals are checked for their message, an unchanged
 * target and, through a folder listing, the absence of scratch files.
 */
#include "maintenance/kvr.h"
#include "maintenance_fixture.h"

#include <csignal>
#include <sys/resource.h>

using namespace tw;
using namespace tw::maintenance;

namespace {

TEST(BackupFormat, HeaderAndStreamAreCompress2AtLevel2)
{
    test::Scratch s;
    // sizes around and beyond the streaming buffer of 1 MiB
    for (qint64 n : {qint64(1), qint64(1000), qint64(1 << 20) - 1, qint64(3 << 20) + 17}) {
        SCOPED_TRACE(n);
        const QByteArray data = test::tableLikeData(n, quint32(n));
        test::writeAll(s.path("in.KVB"), data);
        const KvrResult r = BackupCompressor().CompressFile(s.path("in.KVB"), s.path("out.KVR"), 2);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        const QByteArray file = test::readAll(s.path("out.KVR"));
        EXPECT_EQ(qFromLittleEndian<qint32>(file.constData()), n);
        // 78 5E is the zlib header that levels 2 to 5 share, so the full comparison below is what
        // pins level 2.
        EXPECT_EQ(file.mid(4, 2), QByteArray("\x78\x5E"));
        // A plain bool check keeps a mismatch from printing megabytes of binary data, as EXPECT_EQ
        // would.
        EXPECT_TRUE(file.mid(4) == test::compress2Level2(data)) << "stream differs from compress2";

        // len is the room in back on entry. With exactly n bytes of it, a stream that unpacks to
        // more makes uncompress fail.
        uLongf len = uLongf(n);
        QByteArray back(n, Qt::Uninitialized);
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(back.data()), &len,
                             reinterpret_cast<const Bytef *>(file.constData() + 4), uLong(file.size() - 4)),
                  Z_OK);
        EXPECT_TRUE(back == data);
    }
    EXPECT_EQ(test::filesIn(s.path("")), (QStringList{"in.KVB", "out.KVR"}));
}

TEST(BackupFormat, InMemoryRoutines)
{
    EXPECT_EQ(BackupCompressor::workingCapacity(1000), 1022);
    const QByteArray data = test::tableLikeData(50000);
    QByteArray a = data;
    BackupCompressor api;
    // Both in-memory routines replace the array they are given. No length field is added here, so
    // the caller has to hand the original size to DecompressByteArray.
    ASSERT_EQ(api.CompressByteArray(a, 2), Z_OK);
    EXPECT_TRUE(a == test::compress2Level2(data));
    ASSERT_EQ(api.DecompressByteArray(a, qint32(data.size())), Z_OK);
    EXPECT_TRUE(a == data);
    // The first 100 bytes have a valid header but no end of stream, so the call must report an
    // error rather than a short result.
    QByteArray cut = test::compress2Level2(data).left(100);
    EXPECT_NE(api.DecompressByteArray(cut, qint32(data.size())), Z_OK);
}

TEST(BackupFormat, ShorterBackupLeavesNoOldBytes)
{
    test::Scratch s;
    // The old file of 2 MiB is far longer than the new backup. Overwriting it in place without
    // cutting it would leave 0xAB bytes at the end, which the comparison of the whole file
    // catches.
    test::writeAll(s.path("out.KVR"), QByteArray(2 << 20, '\xAB'));
    const QByteArray data = test::tableLikeData(10000);
    test::writeAll(s.path("in.KVB"), data);
    // No level is passed, so this also pins that the default gives the level 2 stream.
    ASSERT_TRUE(BackupCompressor().CompressFile(s.path("in.KVB"), s.path("out.KVR")).ok());
    EXPECT_TRUE(test::readAll(s.path("out.KVR")) == test::kvr(10000, test::compress2Level2(data)));
}

// An empty input, and one too long for the length field (a sparse file of
// 2 GiB), are refused before the output is touched.
TEST(BackupFormat, InputsWithoutAUsableLengthAreRefused)
{
    test::Scratch s;
    // 1 << 31 is 2147483648, one more than the largest value the signed 32-bit length field can
    // hold.
    for (qint64 size : {qint64(0), qint64(1) << 31}) {
        SCOPED_TRACE(size);
        QFile in(s.path("in.KVB"));
        ASSERT_TRUE(in.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(in.resize(size));
        in.close();
        test::writeAll(s.path("out.KVR"), "old backup");
        const KvrResult r = BackupCompressor().CompressFile(s.path("in.KVB"), s.path("out.KVR"));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(test::readAll(s.path("out.KVR")), QByteArray("old backup"));
        EXPECT_EQ(test::filesIn(s.path("")), (QStringList{"in.KVB", "out.KVR"}));
    }
}

// A write that fails part way (the file size limit stands in for a full
// disk) keeps the old backup and leaves no scratch file.
TEST(BackupFormat, FailedWriteKeepsTheOldBackup)
{
    test::Scratch s;
    const QByteArray old = test::kvr(3, test::compress2Level2("abc"));
    test::writeAll(s.path("out.KVR"), old);
    QByteArray noise(4 << 20, Qt::Uninitialized);
    quint32 x = 1;
    for (char &c : noise) {
        // Only the top byte of the generator is used. The lowest byte would repeat after at most
        // 256 steps and compress well, and the output might then stay below the 1 MiB limit set
        // further down.
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    test::writeAll(s.path("in.KVB"), noise);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. When it is ignored, a write past the limit fails with
    // an error the compressor can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const KvrResult r = BackupCompressor().CompressFile(s.path("in.KVB"), s.path("out.KVR"));
    // The limit holds for the whole process, so it is lifted before anything else is written. The
    // signal handler comes back after it, so that the default action is never active under the
    // small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r.ok());
    // The message must speak of writing, which shows that the refusal came from the limit and not
    // from reading the input.
    EXPECT_TRUE(r.error.contains(QStringLiteral("无法写入"))) << r.error.toStdString();
    EXPECT_TRUE(test::readAll(s.path("out.KVR")) == old);
    EXPECT_EQ(test::filesIn(s.path("")), (QStringList{"in.KVB", "out.KVR"}));
}

// Every refusal of reading leaves the target as it was and no scratch file.
TEST(BackupFormat, BadBackupsAreRefusedTouchingNothing)
{
    test::Scratch s;
    const QByteArray set = test::readAll(test::suppliedAccountSet());
    ASSERT_TRUE(set.startsWith("SQLite format 3"));
    const QByteArray stream = test::compress2Level2(set);
    const qint32 n = qint32(set.size());
    QByteArray damaged = stream;
    // XOR with 0x5A changes each of these 60 bytes for certain. They lie past the middle, so the
    // header and the stream's length stay correct and only the contents are wrong.
    for (int i = 200; i < 260; ++i)
        damaged[stream.size() / 2 + i] = char(damaged[stream.size() / 2 + i] ^ 0x5A);
    const QByteArray text = "plain text, not an account set";

    struct Case {
        const char *name;
        QByteArray file;
        // UTF-8 text that the error must contain. It ties a case to its own check, since a refusal
        // for some other reason would fail the test.
        const char *fragment;
    };
    // Deflate expands by at most about 1032 to 1, so a length of 1033 times the stream cannot be
    // true. 1F 8B is the start of a gzip file. An account set starts with "SQLi", which as a
    // length reads 1766609235, so a test for positive values alone would let it through.
    const Case cases[] = {
        {"too short", QByteArray("\x10\x00\x00", 3), "文件太短"},
        {"n zero", test::kvr(0, stream), "无效"},
        {"n negative", test::kvr(-5, stream), "无效"},
        {"n beyond any expansion", test::kvr(qint32(stream.size() * 1033), stream), "不可能还原"},
        {"bad zlib header", test::kvr(n, QByteArray("\x1f\x8b") + stream.mid(2)), "开头不对"},
        {"truncated stream", test::kvr(n, stream.left(stream.size() - 50)), "不完整"},
        {"damaged stream", test::kvr(n, damaged), "损坏"},
        {"bytes after the stream", test::kvr(n, stream + "tail"), "多余"},
        {"n too small", test::kvr(n - 1, stream), "多于记录"},
        {"n too large", test::kvr(n + 1, stream), "应为"},
        {"not an account set", test::kvr(qint32(text.size()), test::compress2Level2(text)), "不是本程序能打开的账套"},
        {"an account set picked as backup", set, "不是有效的账套备份文件"},
    };
    const QByteArray before = "the existing target";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::writeAll(s.path("in.KVR"), c.file);
        test::writeAll(s.path("target.KVB"), before);
        const KvrResult r = BackupCompressor().DecompressFile(s.path("in.KVR"), s.path("target.KVB"));
        EXPECT_FALSE(r.ok());
        // The code must differ from Z_OK even where zlib itself found no error, as with the
        // three-byte file or the plain text that unpacks correctly.
        EXPECT_NE(r.zlibCode, Z_OK);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.fragment))) << r.error.toStdString();
        EXPECT_EQ(test::readAll(s.path("target.KVB")), before);
        EXPECT_EQ(test::filesIn(s.path("")), (QStringList{"in.KVR", "target.KVB"}));
    }
}

TEST(BackupFormat, AnyValidZlibHeaderIsRead)
{
    test::Scratch s;
    const QByteArray set = test::readAll(test::suppliedAccountSet());
    // These levels give the headers 78 01, 78 9C and 78 DA, none of them the 78 5E that
    // CompressFile writes.
    for (int level : {1, 6, 9}) {
        uLongf len = compressBound(uLong(set.size()));
        QByteArray stream(qsizetype(len), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef *>(stream.data()), &len, reinterpret_cast<const Bytef *>(set.constData()),
                  uLong(set.size()), level);
        // compressBound gives the worst case. The unused rest has to be cut off, because bytes
        // after the stream are refused.
        stream.resize(qsizetype(len));
        test::writeAll(s.path("in.KVR"), test::kvr(qint32(set.size()), stream));
        // From the second level on, out.KVB already exists, so this also covers restoring over an
        // existing file.
        const KvrResult r = BackupCompressor().DecompressFile(s.path("in.KVR"), s.path("out.KVB"));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_TRUE(test::readAll(s.path("out.KVB")) == set);
    }
}

} // namespace
