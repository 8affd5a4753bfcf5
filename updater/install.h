#pragma once
#include <QString>

// Putting a downloaded main program in place. Nothing here ever runs the
// download: it must be complete and an executable of this machine (read,
// not started), and, when a public key is set, carry a valid signature,
// before it replaces the old program; the replacement is a single rename,
// so either the old or the new program is always there.
namespace tw::updater {

// The files of the program folder, by their Linux names.
struct ProgramFiles {
    QString dir;
    QString mainProgram() const;   // "Tallworks"
    QString download() const;      // "Tallworks_Tmp"
    QString notice() const;        // "LastUpdateMsg.txt"
    QString signature() const;     // "Tallworks_Sig"
};

// The smallest file taken for a main program.
inline constexpr qint64 kMinProgramBytes = 4096;

// Checks a finished download without running it: exactly expectedSize
// bytes, at least kMinProgramBytes, an ELF executable for the machine this
// runs on (class, byte order and machine as this program's own), then made
// executable (mode 0755). Empty when it passes, else the reason.
QString verifyDownload(const QString &file, qint64 expectedSize);

// The public key of the setting Updater/PublicKey: the base64 text of an
// Ed25519 key as "openssl pkey -pubout" writes it, with or without its
// BEGIN/END lines. Empty text: no key (false, problem empty); a text that
// is no such key: false with the reason in problem.
bool readPublicKey(const QString &text, QByteArray *der, QString *problem);

// Verifies the detached Ed25519 signature (64 bytes) of the whole file
// with the key (DER, from readPublicKey). Empty when it holds, else the
// reason.
QString verifySignature(const QString &file, const QByteArray &signature, const QByteArray &publicKeyDer);

// Renames the download over the main program in one step (the old program
// stays in place when this fails). Empty on success, else the reason.
QString replaceProgram(const QString &download, const QString &mainProgram);

// Starts a program by its absolute path, detached, without arguments, in
// its own folder.
bool startDetached(const QString &program);

} // namespace tw::updater
