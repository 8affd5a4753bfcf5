#pragma once
#include <QList>
#include <QString>
#include <memory>

class QLockFile;

// One running copy of a program per user, and finding the running
// processes of a program file (the updater closes the main program this way).
namespace tw::instance {

class SingleInstance {
public:
    // key names the program ("Tallworks"); the lock lives in the user's
    // runtime folder, or in dir when given (tests).
    explicit SingleInstance(const QString &key, const QString &dir = {});
    ~SingleInstance();
    // True when this process now holds the lock; false when another
    // running process holds it.
    bool acquire();
    bool held() const;
    void release();

private:
    std::unique_ptr<QLockFile> lock_;
};

// Process ids of this user's running processes whose executable is the
// file `program` (the same file, or a file that stood at that path and was
// replaced since the process started), this process excluded. Processes
// of other users and copies of the program elsewhere are not listed.
QList<qint64> processesRunning(const QString &program);
// Asks a process to end (SIGTERM), then ends it (SIGKILL) after waitMs.
bool terminateProcess(qint64 pid, int waitMs = 2000);

} // namespace tw::instance
