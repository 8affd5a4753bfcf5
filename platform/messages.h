#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tw::db {
class DbError;
}

// Every message box, input box and file or folder dialog of the program goes
// through these functions. The default responder shows real Qt dialogs;
// tests install a ScriptedResponder that answers in order and records each
// call, so message texts and icons can be asserted.
namespace tw::ui {

inline const QString kAppTitle = QStringLiteral("CorvaneTallisk");

// A name as messages quote it: "name".
inline QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Critical, Question };
enum class Answer { OK, Cancel, Yes, No, Retry };

struct FileRequest {
    QString title;
    QString filter;      // "描述(*.KVB)|*.KVB|所有文件(*.*)|*.*"
    QString defaultExt;  // "KVB", appended when the name has none
    QString directory;   // initial folder
    QString fileName;    // proposed name
};

struct Call {
    enum class Kind { Message, Input, OpenFile, SaveFile, Folder, OpenFiles } kind = Kind::Message;
    QString text;   // message or prompt; the title of a file dialog
    QString title;
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    QString defaultValue; // input default or proposed file name
    FileRequest file;
    // A question with buttons of its own: their captions in the order of
    // the Buttons value (Yes, No, Cancel), and the window that asks it. The
    // default responder shows that window instead of a message box; a
    // scripted responder answers like any message and never shows it.
    QStringList buttonCaptions;
    std::function<Answer(QWidget *parent)> window;
};

class Responder {
public:
    virtual ~Responder() = default;
    virtual Answer message(const Call &call, QWidget *parent) = 0;
    // nullopt when cancelled
    virtual std::optional<QString> input(const Call &call, QWidget *parent) = 0;
    virtual std::optional<QString> file(const Call &call, QWidget *parent) = 0;
};

// Shows a modal message box; the title defaults to the application title.
Answer msgBox(const QString &text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString &title = kAppTitle, QWidget *parent = nullptr);

// Shorthands for the usual kinds.
void warn(const QString &text, QWidget *parent = nullptr);   // OK, warning icon
void inform(const QString &text, QWidget *parent = nullptr); // OK, information icon
void error(const QString &text, QWidget *parent = nullptr);  // OK, critical icon
// A database failure, as db::DbError::userText() words it.
void error(const db::DbError &failure, QWidget *parent = nullptr);
bool confirm(const QString &text, Buttons buttons = Buttons::YesNo, QWidget *parent = nullptr); // Yes or OK

// An input box; nullopt when cancelled.
std::optional<QString> inputBox(const QString &prompt, const QString &title = kAppTitle,
                                const QString &defaultValue = {}, QWidget *parent = nullptr);

// File and folder dialogs; nullopt when cancelled (the caller ends quietly).
std::optional<QString> openFileName(const FileRequest &request, QWidget *parent = nullptr);
// An open dialog in which several files may be chosen, in the order the
// dialog hands them out (a responder answers with the names joined by
// kFileListSeparator).
inline constexpr QChar kFileListSeparator = u'\n';
std::optional<QStringList> openFileNames(const FileRequest &request, QWidget *parent = nullptr);
std::optional<QString> saveFileName(const FileRequest &request, QWidget *parent = nullptr);
std::optional<QString> folderName(const QString &title, const QString &directory = {}, QWidget *parent = nullptr);

// Qt's own texts (standard buttons, file dialogs, input boxes) in Chinese:
// loads qtbase_zh_CN from Qt's translations folder once. False when the
// file is missing (Qt's texts stay English). removeQtTranslations() undoes it.
bool installQtTranslations();
void removeQtTranslations();

// The program's locale is Chinese whatever the environment's: the dates
// Qt shows itself (file dialogs, calendars) read as in zh_CN, whether or
// not the system has that locale; the C library keeps the environment's
// character set. Qt reads the system's locale once: prepare before the
// application object is made, settle right after (programs started later
// get the environment as it was).
void prepareChineseLocale();
void settleChineseLocale();

// "描述(*.KVB)|*.KVB|所有文件(*.*)|*.*" -> "描述(*.KVB);;所有文件(*.*)".
QString toQtFilter(const QString &pipeFilter);

// The responder in use (never null). Passing nullptr restores the default.
Responder &responder();
void setResponder(Responder *r);

// Answers in order and records every call. When its queue holds no answer
// for a call, it answers with the first button (OK or Yes), an unchanged
// input default, or a cancelled file dialog, and counts the call as
// unscripted.
class ScriptedResponder : public Responder {
public:
    ScriptedResponder &answer(Answer a);
    ScriptedResponder &answerText(std::optional<QString> text); // input box or file dialog
    ScriptedResponder &cancel() { return answerText(std::nullopt); }

    Answer message(const Call &call, QWidget *parent) override;
    std::optional<QString> input(const Call &call, QWidget *parent) override;
    std::optional<QString> file(const Call &call, QWidget *parent) override;

    const std::vector<Call> &calls() const { return calls_; }
    QStringList texts() const;          // every message text in order
    QString lastText() const;
    int unscripted() const { return unscripted_; }
    int pending() const { return int(replies_.size()); }
    void clear();

private:
    struct Reply {
        bool isAnswer = false;
        Answer answer = Answer::OK;
        bool cancelled = false; // a text reply: the dialog was cancelled
        QString text;
    };
    std::deque<Reply> replies_;
    std::vector<Call> calls_;
    int unscripted_ = 0;
};

// Installs a scripted responder for the lifetime of the guard (tests).
class ScopedResponder {
public:
    ScopedResponder() { setResponder(&script); }
    ~ScopedResponder() { setResponder(nullptr); }
    ScriptedResponder script;
};

} // namespace tw::ui
