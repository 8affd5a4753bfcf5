/*
 * Wraps each request to the user in a Call and passes it to the responder in use, which either
 * shows a Qt dialog or answers from a queue of scripted replies. The public functions differ in
 * how they fill the Call and in what they do with the reply, such as adding an extension or
 * splitting a list of names. The rest loads Qt's Chinese texts and adjusts the locale variables
 * around the creation of the application object. The responder, the translator and the saved
 * variables are globals kept without a lock.
 */
#include "platform/messages.h"
#include "platform/db.h"
#include "platform/file_dialog_start.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QFileDialog>
#include <algorithm>
#include <clocale>
#include <QTreeView>
#include <QHeaderView>
#include <QFileInfo>
#include <QGridLayout>
#include <QSpacerItem>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTranslator>
#include <QMessageBox>

namespace tw::ui {
namespace {

// Room a title bar takes beside its title: the icon, the buttons and the
// frame (pixels).
constexpr int kTitleBarAllowance = 150;
// The least width of an input box (pixels).
constexpr int kInputBoxWidth = 320;

// The window a dialog is centred over: the caller's while it is shown,
// else the active one, else the program's main window. A caller's window
// that is hidden (closing, or not shown yet) stays the owner when no other
// is shown; the box is then centred on the screen (centreWithoutOwner).
QWidget *ownerOf(QWidget *parent)
{
    // The test is on the top-level window, so a hidden child of a shown window still serves as
    // owner.
    if (parent && parent->window()->isVisible())
        return parent;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow *>(w))
            return w;
    return parent;
}

// A dialog with no shown window to centre over opens in the middle of the
// screen the pointer is on, never at a corner where the window system
// would place it.
void centreWithoutOwner(QDialog &dialog)
{
    const QWidget *owner = dialog.parentWidget();
    if (owner && owner->window()->isVisible())
        return;
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A dialog given an explicit size keeps it, as after fitInputBox() or showColumnsWhole().
    // Others are sized here first, because centring needs the final size.
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dialog.move(frame.topLeft());
}

// A file dialog large enough that its list shows each file's size, type and
// date whole.
void showColumnsWhole(QFileDialog &dlg)
{
    // Grows the dialog to at least 760 by 480 and never shrinks it.
    dlg.resize(std::max(dlg.width(), 760), std::max(dlg.height(), 480));
    // Looks the list up by its object name; when no such child exists the columns stay as they
    // are. The loop starts at 1, so the first column keeps its own resize mode.
    if (auto *list = dlg.findChild<QTreeView *>(QStringLiteral("treeView")))
        for (int column = 1; column < list->header()->count(); ++column)
            list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// An input box as large as its prompt, box and buttons need, and wide
// enough for a name of some length: never cut at its bottom.
void fitInputBox(QInputDialog &dlg)
{
    dlg.adjustSize();
    const QSize need = dlg.sizeHint().expandedTo(dlg.minimumSizeHint());
    // The minimum is set as well as the size, so the user cannot shrink the box until something is
    // cut. A hint 250 wide gives 320; one 400 wide stays 400.
    dlg.setMinimumSize(std::max(need.width(), kInputBoxWidth), need.height());
    dlg.resize(dlg.minimumSize());
}

// A short message makes a narrow box, whose title bar then cuts the title
// ("C…k"): the box is made wide enough for the whole title beside the
// window manager's icon and buttons.
void keepTitleReadable(QMessageBox &box)
{
    // Relies on the message box being laid out in a grid; with another layout the box keeps its
    // usual width. The window title must be set before, since it is measured here.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarAllowance;
    // An item of zero height in a new last row, spanning all columns, forces the width without
    // adding visible space. A title 90 pixels wide asks for 240. The layout takes ownership of the
    // item.
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// Builds each dialog on the stack, fits and centres it, then blocks in exec() until the user
// answers.
class QtResponder : public Responder {
public:
    Answer message(const Call &call, QWidget *parent) override
    {
        // The window's own answer is returned as it is; title, text and icon of the call are not
        // read on this path.
        if (call.window)
            return call.window(ownerOf(parent));
        QMessageBox box(ownerOf(parent));
        box.setWindowTitle(call.title);
        box.setText(call.text);
        switch (call.icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        }
        struct B { QMessageBox::StandardButton b; const char *caption; };
        std::vector<B> buttons;
        switch (call.buttons) {
        case Buttons::OK: buttons = {{QMessageBox::Ok, "确定"}}; break;
        case Buttons::OKCancel: buttons = {{QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}}; break;
        case Buttons::YesNo: buttons = {{QMessageBox::Yes, "是(&Y)"}, {QMessageBox::No, "否(&N)"}}; break;
        case Buttons::YesNoCancel:
            buttons = {{QMessageBox::Yes, "是(&Y)"}, {QMessageBox::No, "否(&N)"}, {QMessageBox::Cancel, "取消"}};
            break;
        case Buttons::RetryCancel: buttons = {{QMessageBox::Retry, "重试(&R)"}, {QMessageBox::Cancel, "取消"}}; break;
        }
        // The standard buttons keep their identity and only their captions are replaced, so the
        // result of exec() can be matched below whatever the captions say. A button must be added
        // before button() can find it.
        for (const B &b : buttons) {
            box.addButton(b.b);
            box.button(b.b)->setText(QString::fromUtf8(b.caption));
        }
        // The first button listed takes Enter: OK, Yes or Retry. Each Buttons value fills the
        // list, so front() has an element.
        box.setDefaultButton(buttons.front().b);
        keepTitleReadable(box);
        centreWithoutOwner(box);
        switch (box.exec()) {
        case QMessageBox::Ok: return Answer::OK;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Retry: return Answer::Retry;
        default: return Answer::Cancel;
        }
    }

    std::optional<QString> input(const Call &call, QWidget *parent) override
    {
        QInputDialog dlg(ownerOf(parent));
        dlg.setWindowTitle(call.title);
        dlg.setLabelText(call.text);
        dlg.setTextValue(call.defaultValue);
        fitInputBox(dlg);
        centreWithoutOwner(dlg);
        // Accepting an empty box returns an empty string, which callers can tell from the nullopt
        // of a cancelled one.
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.textValue();
    }

    std::optional<QString> file(const Call &call, QWidget *parent) override
    {
        const FileRequest &r = call.file;
        const QString start = fileDialogStart(r);
        QString result;
        // A folder dialog uses only the title and the directory; filter, extension and proposed
        // name play no part.
        if (call.kind == Call::Kind::Folder) {
            result = QFileDialog::getExistingDirectory(ownerOf(parent), r.title, r.directory);
        } else if (call.kind == Call::Kind::OpenFile || call.kind == Call::Kind::OpenFiles
                   || call.kind == Call::Kind::SaveFile) {
            QFileDialog dlg(ownerOf(parent), r.title, start, toQtFilter(r.filter));
            if (call.kind == Call::Kind::SaveFile) {
                dlg.setAcceptMode(QFileDialog::AcceptSave);
                // The dialog adds the extension itself here, so the name it returns already has
                // one and withDefaultExt() leaves it alone.
                if (!r.defaultExt.isEmpty())
                    dlg.setDefaultSuffix(r.defaultExt);
            } else {
                dlg.setFileMode(call.kind == Call::Kind::OpenFiles ? QFileDialog::ExistingFiles
                                                                   : QFileDialog::ExistingFile);
            }
            showColumnsWhole(dlg);
            centreWithoutOwner(dlg);
            // Several names travel as one string joined by kFileListSeparator, which
            // openFileNames() splits again.
            if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
                result = call.kind == Call::Kind::OpenFiles ? dlg.selectedFiles().join(kFileListSeparator)
                                                            : dlg.selectedFiles().front();
        }
        // An empty result stands for a cancelled dialog, and also for a call whose kind is not a
        // file or folder kind.
        if (result.isEmpty())
            return std::nullopt;
        return result;
    }
};

QtResponder g_qtResponder;
// Not owned. Null selects g_qtResponder, so a responder set here must outlive its use or be
// replaced before it is destroyed.
Responder *g_responder = nullptr;

// Adds the extension only to a name without one: "Q1" with "KVB" becomes "Q1.KVB", while "Q1.bak"
// stays. A cancelled dialog passes through as nullopt.
std::optional<QString> withDefaultExt(std::optional<QString> name, const QString &ext)
{
    if (name && !ext.isEmpty() && QFileInfo(*name).suffix().isEmpty())
        *name += QLatin1Char('.') + ext;
    return name;
}

} // namespace

Responder &responder() { return g_responder ? *g_responder : g_qtResponder; }
void setResponder(Responder *r) { g_responder = r; }

// The shorthands below all end here. The window of the Call stays empty, so the default responder
// shows an ordinary message box.
Answer msgBox(const QString &text, Buttons buttons, Icon icon, const QString &title, QWidget *parent)
{
    Call c;
    c.kind = Call::Kind::Message;
    c.text = text;
    c.title = title;
    c.buttons = buttons;
    c.icon = icon;
    return responder().message(c, parent);
}

void warn(const QString &text, QWidget *parent) { msgBox(text, Buttons::OK, Icon::Warning, kAppTitle, parent); }
void inform(const QString &text, QWidget *parent) { msgBox(text, Buttons::OK, Icon::Information, kAppTitle, parent); }
void error(const QString &text, QWidget *parent) { msgBox(text, Buttons::OK, Icon::Critical, kAppTitle, parent); }

void error(const db::DbError &failure, QWidget *parent) { error(failure.userText(), parent); }

// No, Cancel and Retry all give false.
bool confirm(const QString &text, Buttons buttons, QWidget *parent)
{
    Answer a = msgBox(text, buttons, Icon::Question, kAppTitle, parent);
    return a == Answer::Yes || a == Answer::OK;
}

std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultValue,
                                QWidget *parent)
{
    Call c;
    c.kind = Call::Kind::Input;
    c.text = prompt;
    c.title = title;
    c.defaultValue = defaultValue;
    return responder().input(c, parent);
}

// Shared by the four file and folder functions. The proposed name is copied to defaultValue as
// well, so a responder can read it without looking into the request.
static std::optional<QString> fileCall(Call::Kind kind, const FileRequest &request, QWidget *parent)
{
    Call c;
    c.kind = kind;
    c.text = request.title;
    c.title = request.title;
    c.defaultValue = request.fileName;
    c.file = request;
    return responder().file(c, parent);
}

std::optional<QString> openFileName(const FileRequest &request, QWidget *parent)
{
    return fileCall(Call::Kind::OpenFile, request, parent);
}

std::optional<QStringList> openFileNames(const FileRequest &request, QWidget *parent)
{
    const std::optional<QString> names = fileCall(Call::Kind::OpenFiles, request, parent);
    if (!names)
        return std::nullopt;
    // Empty parts are dropped, so a trailing separator in a scripted answer adds no empty name.
    return names->split(kFileListSeparator, Qt::SkipEmptyParts);
}

std::optional<QString> saveFileName(const FileRequest &request, QWidget *parent)
{
    // The extension is completed here too, whichever responder answered, so a scripted "Q1" comes
    // back the same way as one typed by the user.
    return withDefaultExt(fileCall(Call::Kind::SaveFile, request, parent), request.defaultExt);
}

std::optional<QString> folderName(const QString &title, const QString &directory, QWidget *parent)
{
    FileRequest r;
    r.title = title;
    r.directory = directory;
    return fileCall(Call::Kind::Folder, r, parent);
}

QString fileDialogStart(const FileRequest &request)
{
    const QString &name = request.fileName;
    // A proposal with wildcards, such as "*.KVB", is a pattern and not a name, so the dialog
    // starts in the directory alone. Otherwise "/data" and "a.KVB" give "/data/a.KVB".
    if (name.isEmpty() || name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        return request.directory;
    return request.directory.isEmpty() ? name : request.directory + QLatin1Char('/') + name;
}

QString toQtFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList out;
    // Descriptions and patterns alternate, so the loop moves by pairs, and a last description
    // without patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the parentheses, separated by spaces. "A|*.a;*.b" gives "A
        // (*.a *.b)". Parentheses that lack exactly this text are replaced, so
        // "A(*.a;*.b)|*.a;*.b" gives "A(*.a *.b)"; anything after them is lost.
        if (!desc.contains(QLatin1Char('(')))
            desc += QStringLiteral(" (") + patterns + QLatin1Char(')');
        else if (!desc.contains(patterns))
            desc = desc.left(desc.indexOf(QLatin1Char('('))) + QLatin1Char('(') + patterns + QLatin1Char(')');
        out << desc;
    }
    // Text without any '|' yields no pair and is handed to Qt unchanged.
    if (out.isEmpty() && !pipeFilter.isEmpty())
        out << pipeFilter;
    return out.join(QStringLiteral(";;"));
}

ScriptedResponder &ScriptedResponder::answer(Answer a)
{
    Reply r;
    r.isAnswer = true;
    r.answer = a;
    replies_.push_back(r);
    return *this;
}

ScriptedResponder &ScriptedResponder::answerText(std::optional<QString> text)
{
    Reply r;
    // Cancelling is kept apart from the text, so an empty string can still be scripted as a real
    // answer.
    r.cancelled = !text.has_value();
    r.text = text.value_or(QString());
    replies_.push_back(r);
    return *this;
}

Answer ScriptedResponder::message(const Call &call, QWidget *)
{
    calls_.push_back(call);
    // Only the front reply is looked at, and only if it is an answer. A text reply there stays
    // queued and holds back those behind it: with a text and then No queued, a message gets the
    // unscripted answer and both replies remain pending.
    if (!replies_.empty() && replies_.front().isAnswer) {
        const Answer a = replies_.front().answer;
        replies_.pop_front();
        return a;
    }
    ++unscripted_;
    switch (call.buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
    default: return Answer::OK;
    }
}

std::optional<QString> ScriptedResponder::input(const Call &call, QWidget *)
{
    calls_.push_back(call);
    if (!replies_.empty() && !replies_.front().isAnswer) {
        // Copied before pop_front(), which destroys the element.
        const Reply r = replies_.front();
        replies_.pop_front();
        if (r.cancelled)
            return std::nullopt;
        return r.text;
    }
    ++unscripted_;
    return call.defaultValue;
}

std::optional<QString> ScriptedResponder::file(const Call &call, QWidget *)
{
    calls_.push_back(call);
    if (!replies_.empty() && !replies_.front().isAnswer) {
        const Reply r = replies_.front();
        replies_.pop_front();
        if (r.cancelled)
            return std::nullopt;
        return r.text;
    }
    // No name can be made up for a file dialog, so without a reply it counts as cancelled.
    ++unscripted_;
    return std::nullopt;
}

QStringList ScriptedResponder::texts() const
{
    QStringList out;
    // File and folder calls are left out, although their text holds the dialog title.
    for (const Call &c : calls_)
        if (c.kind == Call::Kind::Message || c.kind == Call::Kind::Input)
            out << c.text;
    return out;
}

QString ScriptedResponder::lastText() const
{
    const QStringList t = texts();
    return t.isEmpty() ? QString() : t.back();
}

void ScriptedResponder::clear()
{
    replies_.clear();
    calls_.clear();
    unscripted_ = 0;
}

namespace {
// Non-null exactly while a loaded translator is installed.
QTranslator *g_qtTranslator = nullptr;
}

bool installQtTranslations()
{
    if (g_qtTranslator)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    // After a failed load the global stays null, so a later call tries again.
    if (!t->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    g_qtTranslator = t;
    return true;
}

namespace {
// Values saved by prepareChineseLocale() for settleChineseLocale(); empty when the variable was
// unset or empty.
QByteArray g_allBefore, g_timeBefore;
}

void prepareChineseLocale()
{
    // The C library's locale from the environment as it is: the one the
    // application object sets later fails where zh_CN is not installed, and
    // then leaves this one in place.
    std::setlocale(LC_ALL, "");
    // Both are read before the changes below overwrite them.
    g_allBefore = qgetenv("LC_ALL");
    g_timeBefore = qgetenv("LC_TIME");
    // Its value moves to LANG, so categories without a variable of their own still follow it once
    // LC_ALL is gone.
    if (!g_allBefore.isEmpty()) { // it would hide LC_TIME
        qputenv("LANG", g_allBefore);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", QByteArrayLiteral("zh_CN.UTF-8"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

void settleChineseLocale()
{
    (void)QLocale::system().dateTimeFormat(QLocale::ShortFormat); // read now, kept for the run
    // Needs prepareChineseLocale() to have run, as the saved values come from there. An LC_TIME
    // that was empty is removed and not set to an empty string.
    if (g_timeBefore.isEmpty())
        qunsetenv("LC_TIME");
    else
        qputenv("LC_TIME", g_timeBefore);
    if (!g_allBefore.isEmpty())
        qputenv("LC_ALL", g_allBefore);
}

void removeQtTranslations()
{
    if (!g_qtTranslator)
        return;
    QCoreApplication::removeTranslator(g_qtTranslator);
    delete g_qtTranslator;
    // Cleared so that installQtTranslations() loads afresh next time and does not take the deleted
    // translator for an installed one.
    g_qtTranslator = nullptr;
}

} // namespace tw::ui
