#pragma once
#include <QList>
#include <QString>
#include <memory>

class QLockFile;

// One running copy of a program per user, and finding a program's running
// processes by name (the updater closes the main program this way).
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

// Process ids of running processes whose executable name is `name`
// (case-insensitive, without the folder), this process excluded.
QList<qint64> processesNamed(const QString &name);
// Asks a process to end (SIGTERM), then ends it (SIGKILL) after waitMs.
bool terminateProcess(qint64 pid, int waitMs = 2000);

} // namespace tw::instance
