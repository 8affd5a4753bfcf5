#pragma once
#include <QString>
#include <QTemporaryDir>

// Helpers shared by the tests of every folder.
namespace tw::test {

// The program's folder of this build (holds the supplied account set).
QString programDir();
// The source tree (fixtures).
QString sourceDir();
// Path of the supplied account set in the program's folder.
QString suppliedAccountSet();

// A scratch folder that lives as long as the object; copyAccountSet()
// puts a fresh copy of the supplied account set into it.
class Scratch {
public:
    Scratch();
    QString path(const QString &name) const;
    QString copyAccountSet(const QString &name = QStringLiteral("test.KVB")) const;
    bool isValid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};

// A short wait for another connection's lock while the object lives, for
// cases that hold a lock on purpose (the waiting is not what they check).
class ShortBusyTimeout {
public:
    explicit ShortBusyTimeout(int ms = 50);
    ~ShortBusyTimeout();
    ShortBusyTimeout(const ShortBusyTimeout &) = delete;
    ShortBusyTimeout &operator=(const ShortBusyTimeout &) = delete;

private:
    int previous_;
};

} // namespace tw::test
