#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The backup file (.KVR): the account-set file's length n as 4 bytes,
// signed little-endian, then one zlib stream of the whole file, byte for
// byte what compress2 gives at the level asked for (the backup uses 2).
// No magic number: a file is recognised by its extension, so reading
// checks everything it can before it writes anything.
namespace tw::maintenance {

// The outcome of a file routine: the zlib result code (Z_OK = 0 when the
// stream was fine) and, on failure, a message for the user.
struct KvrResult {
    int zlibCode = 0;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Checks a file written into a scratch file before it replaces the target:
// empty when it may, else the reason.
using ScratchCheck = std::function<QString(const QString &scratchPath)>;

// Hands out the next bytes of the input: the count read (at most max),
// 0 at its end, -1 when it cannot be read.
using ByteSource = std::function<qint64(char *buffer, qint64 max)>;

// The kind of account set a backup holds: our SQLite set, or a Jet 4
// account set (restored by conversion).
enum class BackupContent { SQLite, Jet };

// What the backup holds, from the first bytes its stream expands to
// (nothing else is expanded or written); nullopt when it is not a
// readable backup or holds something else (DecompressFile says why).
std::optional<BackupContent> backupContent(const QString &input);

// The zlib compression of backups: byte arrays, and whole files streamed.
class BackupCompressor {
public:
    // The output capacity for a length n: n + n * 0.01 + 12, rounded.
    static qint64 workingCapacity(qint64 n);

    // Replaces data by its zlib stream; returns compress2's result.
    int CompressByteArray(QByteArray &data, int level);
    // Replaces data by the bytes it expands to (sized from length); returns
    // uncompress's result.
    int DecompressByteArray(QByteArray &data, qint32 length);

    // Writes the backup of input at output, streamed with flat memory,
    // into a scratch file beside output that is renamed into place only
    // when complete. An empty input or one of 2 GiB or more is refused.
    KvrResult CompressFile(const QString &input, const QString &output, int level = 2);
    // The same for an input of n bytes read from source (inputName names it
    // in messages).
    KvrResult CompressStream(const ByteSource &source, qint64 n, const QString &inputName, const QString &output,
                             int level = 2);

    // Restores the file held by the backup input at output, the same way,
    // as an account set: output's journal, WAL and shared-memory files go
    // with the file it replaces, and an output that another process has
    // open is not replaced.
    // Refused, with output untouched: a file too short, a length n <= 0 or
    // more than the stream can expand to, a bad zlib header, a truncated
    // or damaged stream, bytes after it, an output other than n bytes,
    // and content that is not an SQLite database (a Jet database when
    // content says so). check, when given, runs on the scratch file last.
    KvrResult DecompressFile(const QString &input, const QString &output, const ScratchCheck &check = {},
                             BackupContent content = BackupContent::SQLite);
};

// The most a deflate stream expands: 1032 output bytes per input byte.
inline constexpr qint64 kMaxDeflateRatio = 1032;

} // namespace tw::maintenance
