#pragma once
#include <QString>

// Putting a downloaded main program in place. Nothing here runs the
// download unchecked: it must be complete, executable and answer
// "--version" before it replaces the old program, and the replacement is a
// single rename, so either the old or the new program is always there.
namespace tw::updater {

// The files of the program folder, by their Linux names.
struct ProgramFiles {
    QString dir;
    QString mainProgram() const;   // "Tallworks"
    QString download() const;      // "Tallworks_Tmp"
    QString notice() const;        // "LastUpdateMsg.txt"
};

// Checks a finished download: exactly expectedSize bytes, made executable
// (mode 0755), and a trial start "<file> --version" in the program folder
// that exits with 0 within trialMs. Empty when it passes, else the reason.
QString verifyDownload(const QString &file, qint64 expectedSize, int trialMs);

// Renames the download over the main program in one step (the old program
// stays in place when this fails). Empty on success, else the reason.
QString replaceProgram(const QString &download, const QString &mainProgram);

// Starts a program by its absolute path, detached, without arguments, in
// its own folder.
bool startDetached(const QString &program);

} // namespace tw::updater
