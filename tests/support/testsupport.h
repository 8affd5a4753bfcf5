#pragma once
#include <QString>
#include <QTemporaryDir>
#include <Qt>

class QWidget;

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

// A key as the window system delivers it to a widget: the shortcut check
// first (a window's command may take the key), then press and release.
void deliverKey(QWidget *to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {});

} // namespace tw::test
