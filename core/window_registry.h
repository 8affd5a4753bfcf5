#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <stdexcept>

class QWidget;

// The openable windows of the program, by name ("Frm票据打印_票据设计",
// "MainFrm", …). Window folders register a function that opens their
// window; commands open windows only through here, so a command whose
// window is not part of this build says so plainly instead of failing.
//
// A window's public members travel as a map of texts. Each window declares
// the members it takes and gives back (WindowSpec, a constant in its
// header); the registry refuses any other, so a misspelt member fails at
// once instead of doing nothing.
namespace tw::core {

struct WindowSpec {
    QString name;
    QStringList members; // the public members set before the show or read after it
};

// What a work window works on: its mode ("票据打印", "票据查询",
// "修改密码", …) and the template (or, for the user windows, the user) it
// is about. The window's caption shows the two as "mode - subject", or the
// mode alone; windows take mode and subject from here, never by reading a
// caption back.
struct WorkMode {
    QString mode;
    QString subject;

    // "票据查询 - 发票"; the mode alone without a subject.
    QString caption() const;
    bool isEmpty() const { return mode.isEmpty() && subject.isEmpty(); }
    friend bool operator==(const WorkMode &, const WorkMode &) = default;
};

struct OpenRequest {
    QString name;         // the window's name
    QString caption;      // the caption given by the opener; work.caption() when empty
    QWidget *owner = nullptr;
    bool modal = false;
    std::map<QString, QString> members; // public members set before the show
    WorkMode work{};                    // the mode and template of a work window
};

struct OpenResult {
    bool available = false; // false: no such window in this build
    bool accepted = false;  // the dialog's DialogResult / ResultDlg
    std::map<QString, QString> members; // public members read after the show

    // A member read after the show; empty when the window gave none.
    QString member(const QString &name) const
    {
        auto it = members.find(name);
        return it == members.end() ? QString() : it->second;
    }
};

// Thrown when a request or a result names a member the window does not
// declare: a fault of the program, not of the user.
class UnknownMember : public std::logic_error {
public:
    UnknownMember(const QString &window, const QString &member);
};

using WindowOpener = std::function<OpenResult(const OpenRequest &)>;

class WindowRegistry {
public:
    WindowRegistry();

    // Declares what a window takes and gives back; a later declaration of
    // the same name replaces the earlier. Declarations outlive remove().
    void declare(const WindowSpec &spec);
    // Registers a window's opener (and its declaration).
    void add(const WindowSpec &spec, WindowOpener opener);
    // Registers an opener under a name declared elsewhere (or of a window
    // without members).
    void add(const QString &name, WindowOpener opener);
    void remove(const QString &name);
    bool has(const QString &name) const;
    QStringList names() const;
    // The members a window declares (empty when none or undeclared).
    QStringList members(const QString &name) const;

    // Opens the window (a request without a caption takes its work's
    // caption); when none is registered, shows
    // "该功能窗口尚未提供：" + name (information icon) and returns
    // available = false. Throws UnknownMember for a member of the request
    // or the result the window does not declare.
    OpenResult open(const OpenRequest &request) const;

    // Windows loaded now, by name: a window enters when it loads and leaves
    // when it unloads (once per instance), so that code of other folders
    // can ask whether one is open without knowing the window.
    void enterLoaded(const QString &name);
    void leaveLoaded(const QString &name);
    bool isLoaded(const QString &name) const;

private:
    void check(const QString &name, const std::map<QString, QString> &members) const;

    std::map<QString, WindowOpener> openers_;
    std::map<QString, QStringList> declared_;
    std::map<QString, int> loaded_;
};

} // namespace tw::core
