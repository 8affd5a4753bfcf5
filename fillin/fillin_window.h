#pragma once
#include "core/commands.h"
#include "core/session.h"
#include "core/window_registry.h"
#include "core/work_area.h"
#include "fillin/linked_bill.h"
#include "fillin/page.h"
#include "platform/db.h"
#include "platform/recordset.h"
#include "platform/script/engine.h"
#include "templates/template_record.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QScrollArea;

namespace tw::fields {
class ControlItems;
}

// Frm票据打印_票据打印, the fill-in window: one bill template shown as a
// page, its background with one live control per field, in which one bill
// is filled in. The window reads its template from the session's load mode
// when it loads ({"票据打印", template name}) and decides its mode at its
// first show from the open register windows (register_window.h).
namespace tw::fillin {

class BillPrinter;
class CommandBars;
class FieldEvents;

inline const QString kFillInWindowName = QStringLiteral("Frm票据打印_票据打印");
inline const QString kBillMode = QStringLiteral("票据打印");
inline const QString kBillModePrefix = kBillMode + QStringLiteral(" - ");
// "该功能尚未提供：" + caption: a command of the window that this build
// does not carry yet.
inline const QString kNotAvailablePrefix = QStringLiteral("该功能尚未提供：");
// Asked before a typed bill would be left (a navigation command, closing).
inline const QString kAskSaveBill = QStringLiteral("数据已修改,是否保存？");
// "票据模板\"<name>\"不存在！"
QString missingTemplateMessage(const QString &name);

// The page: the background picture or a blank page in the template's
// colour; every field control is its child.
class PagePicture : public QWidget {
    Q_OBJECT
public:
    explicit PagePicture(QWidget *parent = nullptr);
    void clear();
    void setPicture(const QPixmap &picture);
    void setFill(const QColor &colour);
    const QPixmap &picture() const { return picture_; }
    QColor fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap picture_;
    QColor fill_;
};

class FillInWindow : public QWidget, public core::CloseQuestion {
    Q_OBJECT
    Q_PROPERTY(bool BatchPrt MEMBER BatchPrt)
    Q_PROPERTY(bool CreatNew MEMBER CreatNew)
    Q_PROPERTY(bool SqlForm MEMBER SqlForm)
    Q_PROPERTY(bool PrintBackPic MEMBER PrintBackPic)
    Q_PROPERTY(bool PrintMoveSet MEMBER PrintMoveSet)
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)

public:
    explicit FillInWindow(core::Session &session, QWidget *parent = nullptr);
    ~FillInWindow() override;

    // Public members (also reachable from scripts through "My").
    bool BatchPrt = false;
    bool CreatNew = false;
    bool SqlForm = false;
    bool PrintBackPic = false;
    bool PrintMoveSet = false;

    core::Session &session() const { return session_; }

    // Loads the window for the template of the session's mode text: the
    // script object, the event router, the field records, the icon, the
    // command bars and the page. False (after a warning) when the template
    // has no record; the window is then not loaded.
    bool load();
    bool isLoaded() const { return loaded_; }
    // The first show: builds the fields, decides the mode, shows the
    // viewport. Does its work once.
    void FirstShow();
    Q_INVOKABLE void MyShow();
    // Builds the fields of the bill on the page.
    Q_INVOKABLE void AddCtl();
    // The rights check: true (after a warning) when the user lacks the right.
    bool rightDenied(const QString &right);
    // The rights check under the name template scripts call it by.
    Q_INVOKABLE bool CheckLimit(const QString &right) { return rightDenied(right); }
    void LoadTemplatePage();
    // Lays the viewport and the page out for the window's inner size.
    void layoutViewportToWindow();
    // Releases the connection and the printer form; clears CreatNew.
    void unloadBill();

    // Runs the procedure of an event from a script text when the text
    // names the event; a failure is reported and the caller goes on.
    void RunScript(const QString &script, const QString &event);

    // ---- the bill: formula, Enter, reset, saving, register rows ----------
    // (formulas.cpp, enter_order.cpp, bill_save.cpp, bill_status.cpp)
    // Runs the template formula over the field values and writes the
    // results that differ back; an error is reported, values written stay.
    virtual void RecalcFormulas();
    // A key pressed anywhere in the window, before the field gets it: Enter
    // (13) runs the current field's "KeyReturnDown" and, when the field asks
    // for it, swallows the key (code 0, true) and moves the focus on.
    bool previewEnterKey(int &keyAscii);
    // Puts the fields marked for it back to their presets, then the formula.
    virtual void NewBillReset();
    // Saves the bill as a row of the template's bill register; false when
    // nothing was written (cancelled, a required field, a database error).
    Q_INVOKABLE virtual bool Save();
    // Shows the register window's current row in the fields, with the
    // navigation commands and, in bill management, the status stamp.
    virtual void ShowBillStatus();

    // A command of the window by its caption (the limit box passes its
    // list index); a caption that is no command names a linked template.
    void execute(const QString &caption, int index = -1);
    // The list index the last command was given (the limit box), else -1.
    int commandIndex() const { return commandIndex_; }
    // "该功能尚未提供：" + caption.
    void notAvailable(const QString &caption);

    // ---- the changed-data flag ----------------------------------------
    // Set by an edit of a field's value; what the window fills in itself (a
    // register row shown, a new bill's presets, formulas, scripts) does not
    // set it. A successful 保存 clears it, and so does showing another bill.
    bool dataChanged() const { return dataChanged_; }
    // A field's value was edited (its Change, a picture chosen).
    void noteEdit();
    void markUnchanged();
    // The field being edited hands its input over (and raises its Change):
    // a Tab key when the window has the keyboard, else the field's leaving
    // as if the focus had moved on inside the window.
    void commitInput();
    // Before a navigation command leaves the bill: with the flag set, asks
    // "数据已修改,是否保存？" (Yes, No); Yes saves. False when the save
    // failed or was called off: the bill stays.
    bool settleBeforeMove();
    // core::CloseQuestion: with the flag set, asks the same with Yes, No
    // and Cancel. The window's closing asks it unless it was answered; so
    // does the template's designer before it writes a design.
    bool askToClose() override;
    void keepAfterAll() override { discardOnClose_ = false; }
    // The template's design was saved: the page and the fields are built
    // anew from the stored design (a typed bill is asked about first, as
    // when it is left, answered No it is dropped; or dropped without a
    // word when it was given up before the design was written), and the
    // bill shown is decided as at the first show. False where the page
    // stays as it was (the question called off, the design not read).
    enum class DesignReload { AskTyped, DropTyped };
    bool reloadDesign(DesignReload typed = DesignReload::AskTyped);

    // The template the window loaded.
    QString templateName() const { return templateName_; }
    db::Connection &connection() { return conn_; }
    db::RecordSet &fieldRecords() { return fields_; }
    const templates::TemplateRecord &templateRecord() const { return template_; }
    PagePicture *BackPic() const { return backPic_; }
    QScrollArea *pageScroller() const { return resizer_; }
    QWidget *statusStamp() const { return mbox_; }
    CommandBars *commandBars() const { return bars_; }
    fields::ControlItems *CtrlItems() const { return ctrlItems_; }
    script::Engine &engine() { return *engine_; }
    core::Dispatcher &commands() { return commands_; }
    QSizeF pageTwips() const { return pageTwips_; }
    // The control of a field (金额 -> 金额_Name), or null.
    QWidget *fieldControl(const QString &fieldName) const;
    // The field whose amount control took the limit box; empty when none.
    QString limitField() const { return limitField_; }
    bool viewportShown() const;

    // The field that last had the focus; the print shifts (mm, across and
    // down) and the required-field stop of the bill rendering.
    QString currentField;
    double printOffsetX = 0;
    double printOffsetY = 0;
    bool PrintStopped = false;

    // The paper forms of the default printer (window_printer.cpp): the
    // 1-based position of the form named exactly so, 0 when none; the
    // feed-position shift (mm) of the template's page in a printer wider
    // than it, by the template's 进纸位置.
    Q_INVOKABLE int NumberPrt(const QString &paperName) const;
    Q_INVOKABLE int MovePaperWidth() const;

    // The preset values of a generated linked bill (linked_bill.h): set by
    // the generating window before this one loads, applied once at the
    // first show and then dropped.
    std::optional<std::vector<LinkedFieldValue>> linkedPresets;

    // Commits the field being edited (one Tab key, pending events run).
    virtual void SendKeyStroke();
    // Reads the field records (by TAB) and the template record again.
    void ReloadRecords();
    // Gives the keyboard back to the field that last had it (once the
    // events pending ran); run when the window's tab is shown again.
    void restoreFieldFocus();
    // The widget of a field that last had the keyboard; null before any.
    QWidget *lastFieldFocus() const { return lastFieldFocus_; }

    // The session's shared window of the template tiles and register rows.
    static FillInWindow *shared(core::Session &session);
    // The session's loaded fill-in windows, in load order. Whether one is
    // loaded is asked as of any window:
    // session.windows().isLoaded(kFillInWindowName).
    static QList<FillInWindow *> loadedWindows(core::Session &session);

    // Opens a template: the frame's mode text and the window's caption
    // become "票据打印 - " + name, the window is loaded when it is not (the
    // shared window loaded for another template is unloaded first) and
    // shown, not modal. newInstance gives a window of its own (a generated
    // linked bill, with creatNew and the preset values). Returns the
    // window, or null when the template could not be loaded.
    static FillInWindow *open(core::Session &session, const QString &templateName, bool newInstance = false,
                              bool creatNew = false,
                              std::optional<std::vector<LinkedFieldValue>> presets = std::nullopt);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildCommands();
    void applyFirstShowPlan();
    void followTemplate(const QString &name, core::TemplateChange change);
    // Adds itself to the windows of a template about to be renamed or
    // replaced (Session::closeTemplateWindows), or its design written
    // (Session::writeDesignSettled).
    void addIfOfTemplate(const QString &name, QList<QPointer<QWidget>> *windows);
    void DeleteTemplatePaper();
    void focusField(QWidget *control);

    // Key preview for previewEnterKey: an application event filter that
    // takes Enter pressed in any widget of the window.
    class KeyPreview : public QObject {
    public:
        explicit KeyPreview(FillInWindow *window) : QObject(window), window_(window) {}
        bool eventFilter(QObject *watched, QEvent *event) override;

    private:
        FillInWindow *window_;
        QEvent *last_ = nullptr;
        quint64 lastTime_ = 0;
        QPointer<QWidget> lastReceiver_;
    };

    class FocusMemory : public QObject {
    public:
        explicit FocusMemory(FillInWindow *window) : QObject(window), window_(window) {}
        bool eventFilter(QObject *watched, QEvent *event) override;

    private:
        FillInWindow *window_;
    };

    core::Session &session_;
    QPointer<core::Session> registry_; // set while loaded (windows may outlive a test's session)
    bool loaded_ = false;
    QString templateName_;
    db::Connection conn_;
    db::RecordSet fields_;
    templates::TemplateRecord template_;
    std::unique_ptr<script::Engine> engine_;
    fields::ControlItems *ctrlItems_ = nullptr;
    CommandBars *bars_ = nullptr;
    QScrollArea *resizer_ = nullptr;
    QWidget *pageHolder_ = nullptr;
    PagePicture *backPic_ = nullptr;
    QWidget *mbox_ = nullptr;
    QSizeF pageTwips_;
    QString limitField_;
    core::Dispatcher commands_;
    int commandIndex_ = -1;
    QPointer<QWidget> lastFieldFocus_;
    FieldEvents *events_ = nullptr;
    bool dataChanged_ = false;
    bool discardOnClose_ = false;
    // What a generated linked bill was opened with, for building it anew.
    std::optional<std::vector<LinkedFieldValue>> openedWith_;
};

// The window in the registry of openable windows. A request opens the
// shared window on the template named by its caption ("票据打印 - " +
// name); the member "NewInstance" "True" opens a window of its own, and
// "CreatNew" "True" marks it a generated linked bill. The result's member
// "Loaded" tells whether the window is loaded afterwards.
inline const QString kNewInstance = QStringLiteral("NewInstance");
inline const QString kCreatNew = QStringLiteral("CreatNew");
inline const QString kLoaded = QStringLiteral("Loaded");
inline const core::WindowSpec kFillInWindow{kFillInWindowName, {kNewInstance, kCreatNew, kLoaded}};
void registerFillInWindows(core::Session &session);

} // namespace tw::fillin
