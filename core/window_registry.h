#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QWidget;

// The openable windows of the program, by name ("Frm票据打印_票据设计",
// "MainFrm", …). Subsystems register a function that opens their window;
// commands open windows only through here, so a command whose window is
// not part of this build says so plainly instead of failing.
namespace tw::app {

struct OpenRequest {
    QString name;         // the window's name
    QString caption;      // caption / mode text given by the opener
    QWidget *owner = nullptr;
    bool modal = false;
    std::map<QString, QString> members; // public members set before the show
};

struct OpenResult {
    bool available = false; // false: no such window in this build
    bool accepted = false;  // the dialog's DialogResult / ResultDlg
    std::map<QString, QString> members; // public members read after the show
};

using WindowOpener = std::function<OpenResult(const OpenRequest &)>;

class WindowRegistry {
public:
    static WindowRegistry &instance();
    void add(const QString &name, WindowOpener opener);
    void remove(const QString &name);
    bool has(const QString &name) const;
    QStringList names() const;
    // Opens the window; when none is registered, shows
    // "该功能窗口尚未提供：" + name (information icon) and returns
    // available = false.
    OpenResult open(const OpenRequest &request) const;

private:
    std::map<QString, WindowOpener> openers_;
};

} // namespace tw::app
