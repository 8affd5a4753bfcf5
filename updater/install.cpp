/*
 * Takes a finished download through the checks that decide whether it may become the main program,
 * and then puts it there. verifyDownload compares its ELF header with the running program's own,
 * and verifySignature uses the key bytes that readPublicKey has decoded. replaceProgram checks
 * nothing itself, so the checks must come before it. Apart from readPublicKey and startDetached,
 * the steps report through their result: an empty string means go on, any other text is the reason
 * for the user.
 */
#include "updater/install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QCoreApplication>
#include <QRegularExpression>
#include <cerrno>
#include <elf.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <optional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tw::updater {
namespace {
// Free functions have no QObject::tr, so the translation context is named here.
QString tr(const char *text) { return QCoreApplication::translate("tw::updater", text); }
}

QString ProgramFiles::mainProgram() const { return QDir(dir).filePath(QStringLiteral("Tallworks")); }
// In the same folder as the main program, so that replaceProgram can rename it: a rename cannot
// cross file systems.
QString ProgramFiles::download() const { return QDir(dir).filePath(QStringLiteral("Tallworks_Tmp")); }
QString ProgramFiles::notice() const { return QDir(dir).filePath(QStringLiteral("LastUpdateMsg.txt")); }
QString ProgramFiles::signature() const { return QDir(dir).filePath(QStringLiteral("Tallworks_Sig")); }

namespace {

// The identity of an ELF file: class, byte order, type and machine.
struct ElfIdentity {
    unsigned char elfClass = 0;
    unsigned char byteOrder = 0;
    quint16 type = 0;
    quint16 machine = 0;
};

// Gives nullopt for a file that cannot be opened, is too short or has no valid ELF identification,
// so a caller sees fields only from a plausible header.
std::optional<ElfIdentity> readElfIdentity(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The 64-bit header (64 bytes) is the larger one, so this read covers the 32-bit header (52
    // bytes) too.
    const QByteArray h = f.read(sizeof(Elf64_Ehdr));
    // The 16 identification bytes plus two 16-bit fields make 20; this must hold before any index
    // below is used.
    if (h.size() < EI_NIDENT + 4 || !h.startsWith(QByteArray(ELFMAG, SELFMAG)))
        return std::nullopt;
    ElfIdentity id;
    id.elfClass = uchar(h[EI_CLASS]);
    id.byteOrder = uchar(h[EI_DATA]);
    if (uchar(h[EI_VERSION]) != EV_CURRENT || (id.elfClass != ELFCLASS32 && id.elfClass != ELFCLASS64)
        || (id.byteOrder != ELFDATA2LSB && id.byteOrder != ELFDATA2MSB))
        return std::nullopt;
    // Joins two bytes in the order the file declares, whatever this machine uses: 02 01 is 0x0102
    // in a little-endian file and 0x0201 in a big-endian one. byteOrder must be set before the
    // call.
    auto half = [&](int at) {
        const auto lo = uchar(h[at]), hi = uchar(h[at + 1]);
        return quint16(id.byteOrder == ELFDATA2LSB ? lo | hi << 8 : hi | lo << 8);
    };
    id.type = half(EI_NIDENT);
    id.machine = half(EI_NIDENT + 2);
    // The size needed depends on the class, which is known only now: a file cut off inside its
    // header is refused.
    const qint64 headerSize = id.elfClass == ELFCLASS64 ? qint64(sizeof(Elf64_Ehdr)) : qint64(sizeof(Elf32_Ehdr));
    if (h.size() < headerSize)
        return std::nullopt;
    return id;
}

// This program's own identity: what a program for this machine carries.
const std::optional<ElfIdentity> &ownIdentity()
{
    // Read once and kept for the life of the process. A failed read is kept as well, and
    // verifyDownload then refuses all downloads.
    static const std::optional<ElfIdentity> id = readElfIdentity(QStringLiteral("/proc/self/exe"));
    return id;
}

} // namespace

QString verifyDownload(const QString &file, qint64 expectedSize)
{
    const QFileInfo info(file);
    // Compared with the length the caller expects before the contents are looked at; a missing
    // file is reported with 0 bytes.
    if (!info.isFile() || info.size() != expectedSize)
        return tr("下载的文件不完整（%1 字节，应为 %2 字节）。").arg(info.size()).arg(expectedSize);
    if (info.size() < kMinProgramBytes)
        return tr("下载的文件只有 %1 字节，不可能是Tallworks主程序。").arg(info.size());
    const std::optional<ElfIdentity> id = readElfIdentity(file);
    // ET_DYN must be accepted because position-independent executables carry that type.
    if (!id || (id->type != ET_EXEC && id->type != ET_DYN))
        return tr("下载的文件不是可执行的程序。");
    const std::optional<ElfIdentity> &own = ownIdentity();
    if (!own || id->elfClass != own->elfClass || id->byteOrder != own->byteOrder || id->machine != own->machine)
        return tr("下载的程序不是为本机的处理器编译的（机器类型 %1）。").arg(id->machine);
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                      | QFile::ReadOther | QFile::ExeOther;
    // Comes last, so a file that failed a check above is not made executable here.
    if (!QFile::setPermissions(file, mode))
        return tr("无法把下载的文件设为可执行。");
    return {};
}

bool readPublicKey(const QString &text, QByteArray *der, QString *problem)
{
    // Cleared first because the caller tells "no key set" from "bad key" by whether this is empty
    // when the result is false.
    problem->clear();
    QString body = text.trimmed();
    if (body.isEmpty())
        return false;
    body.remove(QRegularExpression(QStringLiteral("-----(BEGIN|END) PUBLIC KEY-----")));
    // The key text may be wrapped over several lines, and the strict decoding below would stop at
    // a line break.
    body.remove(QRegularExpression(QStringLiteral("\\s")));
    const auto result = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &decoded = result.decoded;
    bool ok = bool(result) && !decoded.isEmpty();
    if (ok) {
        const unsigned char *p = reinterpret_cast<const unsigned char *>(decoded.constData());
        // d2i_PUBKEY moves p past what it has read. Comparing p with the end of the data then
        // refuses a key followed by extra bytes.
        EVP_PKEY *key = d2i_PUBKEY(nullptr, &p, long(decoded.size()));
        ok = key && EVP_PKEY_id(key) == EVP_PKEY_ED25519
             && p == reinterpret_cast<const unsigned char *>(decoded.constData()) + decoded.size();
        // Also reached with a null key, which EVP_PKEY_free accepts.
        EVP_PKEY_free(key);
    }
    if (!ok) {
        *problem = tr("设置中的升级公钥（[Updater] 一节的 PublicKey）不是有效的 Ed25519 公钥。");
        return false;
    }
    *der = decoded;
    return true;
}

QString verifySignature(const QString &file, const QByteArray &signature, const QByteArray &publicKeyDer)
{
    if (signature.size() != 64)
        return tr("签名文件的长度是 %1 字节，不是 Ed25519 签名的 64 字节。").arg(signature.size());
    // A separate pointer, since d2i_PUBKEY advances the one it is given.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(publicKeyDer.constData());
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(d2i_PUBKEY(nullptr, &p, long(publicKeyDer.size())),
                                                           EVP_PKEY_free);
    if (!key)
        return tr("升级公钥无效。");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return tr("无法读取下载的文件：%1").arg(f.errorString());
    // Ed25519 signs the message whole: the file is mapped, not read into memory.
    const qint64 size = f.size();
    // An empty file cannot be mapped, so null is an error only when the size is above zero.
    uchar *data = size > 0 ? f.map(0, size) : nullptr;
    if (size > 0 && !data)
        return tr("无法读取下载的文件：%1").arg(f.errorString());
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The digest argument is null because Ed25519 does its own hashing, and OpenSSL takes the
    // message in a single call. Only a result of 1 means valid; 0 and negative values are both
    // failures.
    const bool valid = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1
                       && EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                           size_t(signature.size()), data, size_t(size))
                              == 1;
    // The mapping must last until the verification above is done.
    if (data)
        f.unmap(data);
    if (!valid)
        return tr("签名不符：下载的程序不是持有升级私钥的人发布的，或在途中被改动。");
    return {};
}

QString replaceProgram(const QString &download, const QString &mainProgram)
{
    const QByteArray from = QFile::encodeName(download);
    const QByteArray to = QFile::encodeName(mainProgram);
    // rename() replaces an existing target in one step, and errno is read before another call can
    // change it.
    if (::rename(from.constData(), to.constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // Make the rename itself durable.
    const int dir = ::open(QFile::encodeName(QFileInfo(mainProgram).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    // The new program is already in place here, so a folder that cannot be opened does not turn
    // the result into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

bool startDetached(const QString &program)
{
    return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

} // namespace tw::updater
