/*
 * Shows one bill of a template for typing, from opening to closing. open picks or makes the window
 * and calls load, which reads the template and its field records and prepares the page; the first
 * show then builds the controls and decides what to fill in. The hidden or shown state of resizer_
 * tells whether that first show has happened. dataChanged_ records typing since the last
 * markUnchanged and decides whether moving, closing or reloading asks to save. When the template
 * changes, reloadDesign replaces the page in the open window; unloadBill releases records and
 * connection.
 */
#include "fillin/fillin_window.h"
#include "core/form_icon.h"
#include "platform/busy_retry.h"
#include "platform/keystroke.h"
#include "fields/control_items.h"
#include "fields/field_control.h"
#include "fillin/bill_printer.h"
#include "fillin/bill_status.h"
#include "fillin/command_bars.h"
#include "fillin/field_events.h"
#include "fillin/dropdowns.h"
#include "fillin/field_builder.h"
#include "fillin/fillin_commands.h"
#include "fillin/register_window.h"
#include "platform/messages.h"
#include "platform/picture_draw.h"
#include "platform/units.h"
#include "templates/field_queries.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <cmath>

namespace tw::fillin {

namespace {

// The fill-in windows of a session: the shared one and the loaded ones.
struct FillInWindows : QObject {
    using QObject::QObject;
    // Becomes null by itself when the window is deleted. The list below holds bare pointers, so
    // unloadBill has to take the window out.
    QPointer<FillInWindow> shared;
    QList<FillInWindow *> loaded;
};

FillInWindows &fillInWindows(core::Session &session) { return core::sessionPart<FillInWindows>(session); }

int twipsToPx(double twips) { return units::twipsToWholePixels(twips); }

} // namespace

QString missingTemplateMessage(const QString &name)
{
    return QStringLiteral("票据模板\"") + name + QStringLiteral("\"不存在！");
}

// ---- the page ----------------------------------------------------------------

PagePicture::PagePicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BackPic"));
    // Tells Qt that the widget paints its whole area itself and needs no background erased;
    // paintEvent must therefore fill the full rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PagePicture::clear()
{
    picture_ = QPixmap();
    fill_ = Qt::white;
    update();
}

void PagePicture::setPicture(const QPixmap &picture)
{
    picture_ = picture;
    update();
}

void PagePicture::setFill(const QColor &colour)
{
    // A colour replaces the picture, whereas setPicture keeps the fill beneath it.
    picture_ = QPixmap();
    fill_ = colour;
    update();
}

void PagePicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), fill_);
    if (!picture_.isNull())
        p.drawPixmap(0, 0, picture_);
}

// ---- the window --------------------------------------------------------------

FillInWindow::FillInWindow(core::Session &session, QWidget *parent) : QWidget(parent), session_(session)
{
    setObjectName(kFillInWindowName);
    // Closing deletes the window, so code that holds on to it across a close needs a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 600);
}

FillInWindow::~FillInWindow()
{
    // For a window deleted without a close event; after closeEvent loaded_ is already false.
    if (loaded_)
        unloadBill();
}

BillPrinting &billPrinting(core::Session &session)
{
    return core::sessionPart<BillPrinting>(session);
}

FillInWindow *FillInWindow::shared(core::Session &session) { return fillInWindows(session).shared.data(); }
QList<FillInWindow *> FillInWindow::loadedWindows(core::Session &session) { return fillInWindows(session).loaded; }

bool FillInWindow::load()
{
    if (loaded_)
        return true;
    // The template name comes from the session's load mode, which open must set before calling
    // load.
    const QString name = session_.loadMode().subject;
    templateName_ = name;
    engine_ = std::make_unique<script::Engine>();
    // Template scripts reach this window under the name My.
    engine_->addObject(QStringLiteral("My"), this);
    ctrlItems_ = new fields::ControlItems(this);
    events_ = new FieldEvents(*this);
    qApp->installEventFilter(new KeyPreview(this));
    connectDropDowns(*this);
    // Installed on the application, since a filter on the window itself would not see events sent
    // to its child widgets.
    qApp->installEventFilter(new FocusMemory(this));

    resizer_ = new QScrollArea(this);
    resizer_->setObjectName(QStringLiteral("Resizer1"));
    resizer_->setFrameShape(QFrame::NoFrame);
    resizer_->setWidgetResizable(false);
    resizer_->setBackgroundRole(QPalette::Dark);
    // The page scrolls with the wheel and its bars; the keyboard goes from
    // field to field, never to the page.
    resizer_->setFocusPolicy(Qt::NoFocus);
    pageHolder_ = new QWidget;
    backPic_ = new PagePicture(pageHolder_);
    resizer_->setWidget(pageHolder_);
    // Hidden until FirstShow has built the page; viewportShown reads this state.
    resizer_->hide();

    // A busy account set is said so, and the user may try again.
    std::optional<templates::TemplateRecord> t;
    const bool read = db::retryWhileBusy([&] {
        // Opened inside the retried block, so a new attempt starts with a new connection and reads
        // template and fields again.
        conn_ = session_.openConnection();
        t = templates::loadTemplate(conn_, name);
        if (t)
            templates::openFieldRecords(fields_, conn_, name, templates::FieldOrder::Stored);
    }, this);
    if (!read) {
        conn_.close();
        return false;
    }
    if (!t) {
        // loaded_ is still false here, so unloadBill would do nothing and the connection is closed
        // by hand.
        conn_.close();
        ui::warn(missingTemplateMessage(name), this);
        return false;
    }
    template_ = *t;
    core::SetFormIcon(this);
    // Before the bars, which are made from the finished rows.
    buildCommands();
    bars_ = new CommandBars(this, commands_.rows());
    connect(bars_, &CommandBars::executed, this, [this](const QString &caption, int index) { execute(caption, index); });
    LoadTemplatePage();
    // Set after the page is ready; edits, closing questions and template changes are ignored until
    // then. The two lines below it are undone in unloadBill.
    loaded_ = true;
    fillInWindows(session_).loaded.append(this);
    session_.windows().enterLoaded(kFillInWindowName);
    registry_ = &session_;
    connect(&session_, &core::Session::templateChanged, this, &FillInWindow::followTemplate, Qt::UniqueConnection);
    connect(&session_, &core::Session::templateWindowsWanted, this, &FillInWindow::addIfOfTemplate,
            Qt::UniqueConnection);
    // The register it shows read its rows again (rows deleted or written
    // elsewhere): an untouched bill shows the register's current row anew.
    connect(&registerWindows(session_), &RegisterWindows::reloaded, this, [this](RegisterWindow *reg) {
        // The bill is refreshed when it has no edits and the register that was read again is the
        // first one, the same that navigation and the first show use.
        if (loaded_ && BatchPrt && viewportShown() && !dataChanged_ && reg == registerWindows(session_).first()) {
            ShowBillStatus();
            markUnchanged();
        }
    });
    layoutViewportToWindow();
    return true;
}

void FillInWindow::LoadTemplatePage()
{
    backPic_->clear();
    pageTwips_ = pageSizeTwips(template_);
    const QSize px = pagePixels(pageTwips_);
    backPic_->resize(px);
    if (!template_.blankPage) {
        // A painter needs a pixmap with some area, so an empty page size falls back to 1 × 1.
        QPixmap picture(px.isEmpty() ? QSize(1, 1) : px);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        bool drawn = false;
        // An embedded picture goes before the file: if its bytes cannot be drawn, the file is not
        // tried and the page stays white.
        if (template_.embedded)
            drawn = picture::DrawImageFromBytes(painter, template_.backgroundPicture, 0, 0, px.width(), px.height(),
                                                picture::FitStretch);
        else if (!template_.filePath.isEmpty() && QFileInfo::exists(template_.filePath))
            drawn = picture::DrawImageFromFile(painter, template_.filePath, 0, 0, px.width(), px.height(),
                                               picture::FitStretch);
        // Ended before the pixmap is handed on, as it should not be copied while a painter is
        // still active on it.
        painter.end();
        if (drawn)
            backPic_->setPicture(picture);
    } else {
        backPic_->setFill(colorFromNumber(template_.backColor));
    }
    backPic_->setCursor(Qt::ArrowCursor);
}

void FillInWindow::FirstShow()
{
    // Runs on later shows too and must then do nothing, or the controls would be built twice.
    if (!loaded_ || viewportShown())
        return;
    // Linked bills are loaded before the controls exist; filling follows once they do. The page is
    // shown last, so it appears complete.
    LoadLinkedBills(*this);
    AddCtl();
    applyFirstShowPlan();
    resizer_->show();
    layoutViewportToWindow();
}

void FillInWindow::applyFirstShowPlan()
{
    BatchPrt = false;
    SqlForm = false;
    // Decided from the session's first register window and from whether this is a new bill. Also
    // run after a design reload, so it must not count on earlier results.
    const FirstShowPlan plan = planFirstShow(registerWindows(session_).first(), CreatNew);
    SqlForm = plan.sqlForm;
    BatchPrt = plan.batchPrt;
    if (plan.statusStamp) {
        mbox_ = new StatusStamp(this);
        // Above the page, which would otherwise cover it.
        mbox_->raise();
    }
    if (plan.disableNavigation)
        for (int id : {cmd::First, cmd::Previous, cmd::Next, cmd::Last})
            bars_->setEnabled(id, false);
    // Set both ways, while navigation above is just switched off.
    bars_->setEnabled(cmd::Query, !plan.disableQuery);
    // The order counts: the register's row is shown first, then Form_Activate runs, then new data
    // is filled in and the formulas are worked out on the result.
    if (plan.showRegisterRow)
        ShowBillStatus();
    if (plan.runFormActivate)
        RunScript(template_.script, QStringLiteral("Form_Activate"));
    if (plan.fillFromNewData) {
        FillFromNewData(*this);
        RecalcFormulas();
    }
    // What the window filled in is no edit.
    markUnchanged();
}

bool FillInWindow::viewportShown() const { return resizer_ && !resizer_->isHidden(); }

void FillInWindow::MyShow()
{
    if (!viewportShown())
        FirstShow();
}

void FillInWindow::AddCtl()
{
    // The page is the parent, ctrlItems_ the router and bars_ the limit box. The builder is needed
    // for this one pass; the controls belong to the page.
    FieldBuilder builder(backPic_, BuildOptions::fillIn(), ctrlItems_, bars_);
    builder.build(fields_);
    // An amount field that has the box already keeps it. reloadDesign clears the name first so
    // that the new page can claim the box.
    if (!builder.limitField().isEmpty() && limitField_.isEmpty())
        limitField_ = builder.limitField();
}

bool FillInWindow::rightDenied(const QString &right)
{
    return session_.rightDenied(conn_, right, core::RightsCaller::FillIn);
}

QWidget *FillInWindow::fieldControl(const QString &fieldName) const
{
    // Direct children alone, so a widget inside a field control is not mistaken for a field. Null
    // before load and for an unknown name.
    return backPic_ ? backPic_->findChild<QWidget *>(templates::controlName(fieldName), Qt::FindDirectChildrenOnly) : nullptr;
}

void FillInWindow::layoutViewportToWindow()
{
    // Resize events can arrive before load has made the viewport.
    if (!resizer_)
        return;
    // The layout is worked out in twips and turned back into pixels below. Without a result
    // everything stays where it is.
    const std::optional<ViewportLayout> l =
        layoutViewport(width() * double(units::TwipsPerPixel), height() * double(units::TwipsPerPixel), pageTwips_);
    if (!l)
        return;
    const QRect viewport(twipsToPx(l->viewport.left()), twipsToPx(l->viewport.top()), twipsToPx(l->viewport.width()),
                         twipsToPx(l->viewport.height()));
    if (bars_) {
        const int menuHeight = bars_->menuBar()->sizeHint().height();
        bars_->menuBar()->setGeometry(0, 0, width(), menuHeight);
        // The toolbar gets the height between the menu and the viewport, at least 0.
        bars_->toolBar()->setGeometry(0, menuHeight, width(), qMax(0, viewport.top() - menuHeight));
    }
    resizer_->setGeometry(viewport);
    resizer_->horizontalScrollBar()->setValue(0);
    resizer_->verticalScrollBar()->setValue(0);
    const QPoint page(twipsToPx(l->page.x()), twipsToPx(l->page.y()));
    backPic_->move(page);
    // The holder covers the margin as well as the page: a page of 800 × 500 at (20, 10) needs 820
    // × 510, or its right and lower edges could not be scrolled to.
    pageHolder_->resize(page.x() + backPic_->width(), page.y() + backPic_->height());
}

void FillInWindow::unloadBill()
{
    if (!loaded_)
        return;
    // Cleared first, so a second call, such as the destructor's after closeEvent, returns at once.
    loaded_ = false;
    if (registry_) {
        fillInWindows(*registry_).loaded.removeAll(this);
        registry_->windows().leaveLoaded(kFillInWindowName);
    }
    registry_.clear();
    // The records are closed before the connection they were read through.
    fields_.close();
    conn_.close();
    DeleteTemplatePaper();
    if (CreatNew)
        CreatNew = false;
}

void FillInWindow::DeleteTemplatePaper()
{
    if (const auto &deletePaper = billPrinting(session_).deleteTemplatePaper)
        deletePaper(*this);
}

void FillInWindow::RunScript(const QString &script, const QString &event)
{
    // A plain text search that saves starting the engine for scripts without the event. The name
    // may stand anywhere in the script, so a match does not prove that a handler exists.
    if (script.isEmpty() || !script.contains(event))
        return;
    // run is reached only if the code was accepted; a failure of either gives the same warning
    // with the engine's error.
    if (!engine_->addCode(script) || !engine_->run(event))
        ui::warn(script::codeErrorMessage(engine_->error(), script), this);
}

void FillInWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutViewportToWindow();
}

void FillInWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FirstShow();
}

void FillInWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open, with the bill as typed. An answer given earlier is
    // not asked for again.
    if (!discardOnClose_ && !askToClose()) {
        event->ignore();
        return;
    }
    discardOnClose_ = false; // answered for this closing only
    unloadBill();
    QWidget::closeEvent(event);
}

// ---- the changed-data flag ------------------------------------------------------

void FillInWindow::noteEdit()
{
    // Values set while controls are being loaded come from the program and are no edit.
    if (loaded_ && !fields::FieldControl::loading())
        dataChanged_ = true;
}

void FillInWindow::markUnchanged()
{
    dataChanged_ = false;
    // events_ is made in load, so it is null before that.
    if (events_)
        events_->rebase();
}

void FillInWindow::commitInput()
{
    // The window's own focus widget, which it remembers even while another window has the
    // keyboard.
    QWidget *focus = focusWidget();
    if (!focus || !backPic_ || !backPic_->isAncestorOf(focus))
        return;
    if (focus->hasFocus()) {
        SendKeyStroke();
        return;
    }
    // The keyboard went to another window (a tab, a dialog) and the field
    // kept its edit through that; it leaves the edit now.
    QFocusEvent leave(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(focus, &leave);
}

bool FillInWindow::settleBeforeMove()
{
    if (!dataChanged_)
        return true;
    // "No" also returns true but leaves dataChanged_ set; the caller goes on and marks the bill
    // unchanged afterwards.
    if (ui::msgBox(kAskSaveBill, ui::Buttons::YesNo, ui::Icon::Question, ui::kAppTitle, this) != ui::Answer::Yes)
        return true;
    return Save();
}

bool FillInWindow::askToClose()
{
    // Answered No already (a closing under way, or a design about to be
    // written): that stands.
    if (discardOnClose_ || !loaded_)
        return true;
    // First, so that text still being typed in a field counts as a change.
    commitInput();
    if (!dataChanged_)
        return true;
    switch (ui::msgBox(kAskSaveBill, ui::Buttons::YesNoCancel, ui::Icon::Question, ui::kAppTitle, this)) {
    case ui::Answer::Yes:
        // A failed save keeps the window open, so the typing is not lost.
        if (!Save())
            return false;
        markUnchanged();
        return true;
    case ui::Answer::No:
        // Remembered so that the closeEvent that follows does not ask a second time.
        discardOnClose_ = true;
        return true;
    default:
        return false;
    }
}

void FillInWindow::followTemplate(const QString &name, core::TemplateChange change)
{
    if (!loaded_ || name != templateName_)
        return;
    if (change == core::TemplateChange::Deleted) {
        // Its register went with it: nothing is left to save into.
        discardOnClose_ = true;
        core::closeWorkWindow(this);
        return;
    }
    // The typed bill was given up before the design was written (asked
    // before its closing or before the design's saving): the page is built
    // anew without asking again, and the typing goes. A window still to
    // close then closes on an untouched bill.
    const bool givenUp = discardOnClose_;
    discardOnClose_ = false;
    if (!reloadDesign(givenUp ? DesignReload::DropTyped : DesignReload::AskTyped))
        discardOnClose_ = givenUp; // still on the old page: an answer given stands
}

void FillInWindow::addIfOfTemplate(const QString &name, QList<QPointer<QWidget>> *windows)
{
    // The sender passes its own list, and the windows of this template add themselves to it.
    if (loaded_ && name == templateName_)
        windows->append(this);
}

bool FillInWindow::reloadDesign(DesignReload typed)
{
    // False from here on means that the old page is still in place.
    if (!loaded_)
        return false;
    if (viewportShown() && typed == DesignReload::AskTyped) {
        commitInput();
        if (!settleBeforeMove())
            return false; // the typed bill stays, on the layout it was typed on
    }
    // The new design is read before anything of the old page goes: a
    // failure keeps the page as it was.
    db::RecordSet fresh;
    std::optional<templates::TemplateRecord> stored;
    try {
        // Both reads go into locals, so an error in either leaves fields_, template_ and the
        // controls as they were.
        templates::openFieldRecords(fresh, conn_, templateName_, templates::FieldOrder::Stored);
        stored = templates::loadTemplate(conn_, templateName_);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return false;
    }
    {
        // The fields that go raise no message on their way out.
        fields::LoadingScope quiet;
        // Focus is taken away while the quiet scope is still in force, before the field that has
        // it is deleted.
        if (QWidget *focus = focusWidget(); focus && backPic_->isAncestorOf(focus))
            focus->clearFocus();
        // Deleted at once and not later, because the new controls may carry the same object names
        // and would be confused with them in lookups.
        for (QWidget *control : backPic_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            delete control;
    }
    delete mbox_;
    mbox_ = nullptr;
    // The box must be free again, or the builder would warn and refuse it to the new amount field.
    bars_->hideLimitBox();
    limitField_.clear();
    currentField.clear();
    fields_.close();
    fields_ = std::move(fresh);
    // If the template's own record was not found, the old one stays in use with the new fields.
    if (stored)
        template_ = *stored;
    LoadTemplatePage();
    // A page not shown yet gets its controls from FirstShow later.
    if (viewportShown()) {
        // A new bill starts again from the values it was opened with, put back before the linked
        // bills are loaded.
        if (CreatNew)
            linkedPresets = openedWith_;
        LoadLinkedBills(*this);
        AddCtl();
        applyFirstShowPlan();
    }
    layoutViewportToWindow();
    return true;
}

// ---- commands ----------------------------------------------------------------

void FillInWindow::notAvailable(const QString &caption) { ui::inform(kNotAvailablePrefix + caption, this); }

void FillInWindow::buildCommands()
{
    // Rights are asked through the window, so they are checked on its own connection.
    commands_.setRightsCheck([this](const QString &right) { return rightDenied(right); });
    commands_.add(fillInCommands(*this));
}

void FillInWindow::execute(const QString &caption, int index)
{
    // Stored before the command runs, because the limit box command reads it to learn which entry
    // was chosen.
    commandIndex_ = index;
    // Any other caption names a linked template; generating commits the
    // input first.
    if (!commands_.run(caption))
        GenerateLinkedBill(*this, caption);
}

void FillInWindow::SendKeyStroke() { ui::SendKeyStroke(9); }

// The field the user works in: noted at each key and click in the window,
// not at every focus change (the work area moves the focus about when it
// shows another window).
bool FillInWindow::FocusMemory::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    QWidget *focus = QApplication::focusWidget();
    // Noted when the event belongs to this window and the focus lies on the page; a click on the
    // menu or toolbar leaves the earlier field remembered as long as the focus is elsewhere.
    if (widget && focus && window_->isAncestorOf(widget) && window_->backPic_
        && window_->backPic_->isAncestorOf(focus))
        window_->lastFieldFocus_ = focus;
    // The filter just watches; the event goes on to its receiver.
    return false;
}

void FillInWindow::restoreFieldFocus()
{
    // After the work area has given the focus where it would.
    QTimer::singleShot(0, this, [this] {
        QWidget *field = lastFieldFocus_;
        // The field may have been deleted, hidden or disabled in the meantime, or the window may
        // have left the screen again.
        if (!field || !field->isVisible() || !field->isEnabled() || field->hasFocus() || !isVisible())
            return;
        field->setFocus(Qt::OtherFocusReason);
    });
}

void FillInWindow::ReloadRecords()
{
    fields_.close();
    conn_.close();
    // A new connection, not the old one reused. The fields come back in tab order here, while load
    // and reloadDesign read them in stored order; the controls on the page are not rebuilt.
    conn_ = session_.openConnection();
    templates::openFieldRecords(fields_, conn_, templateName(), templates::FieldOrder::ByTab);
    // A template that is no longer found keeps the record read before.
    if (const std::optional<templates::TemplateRecord> t = templates::loadTemplate(conn_, templateName()))
        template_ = *t;
}

// ---- opening -----------------------------------------------------------------

FillInWindow *FillInWindow::open(core::Session &session, const QString &templateName, bool newInstance,
                                 bool creatNew, std::optional<std::vector<LinkedFieldValue>> presets)
{
    const core::WorkMode work{kBillMode, templateName};
    FillInWindow *w = nullptr;
    if (newInstance) {
        w = new FillInWindow(session);
        w->CreatNew = creatNew;
        // Copied before presets is moved away below; reloadDesign needs this copy. creatNew and
        // presets have an effect for a new instance alone.
        w->openedWith_ = presets;
        w->linkedPresets = std::move(presets);
    } else {
        w = fillInWindows(session).shared.data();
        // The shared window asked for another template loads anew, once
        // its typed bill is settled.
        if (w && w->isLoaded() && w->templateName() != templateName) {
            // When the user keeps the typed bill, that window is shown and the requested template
            // is not opened.
            if (!core::closeWorkWindow(w)) {
                core::showWorkWindow(session, w);
                return nullptr;
            }
            // The closed window deletes itself, so the pointer is dropped and not used again.
            w = nullptr;
        }
        if (!w || !w->isLoaded()) {
            if (w)
                w->deleteLater();
            w = new FillInWindow(session);
            fillInWindows(session).shared = w;
        }
    }
    // Has to come before load, which takes the template name from it.
    session.setLoadMode(work);
    w->setWindowTitle(work.caption());
    if (!w->isLoaded()) {
        bool ok = false;
        try {
            ok = w->load();
        } catch (const db::DbError &e) {
            ui::error(e);
        }
        if (!ok) {
            // If load gave up early this returns at once; after an error later on it undoes the
            // registration. Deleting the window also empties the session's shared pointer if it
            // was this one.
            w->unloadBill();
            delete w;
            return nullptr;
        }
    }
    // Back in its tab (Ctrl+Tab, a click on the tab), the keyboard returns
    // to the field that had it.
    QPointer<FillInWindow> back = w;
    core::showWorkWindow(session, w, [back] {
        // The callback can outlive the window, hence the guarded pointer.
        if (back)
            back->restoreFieldFocus();
    });
    return w;
}

void registerFillInWindows(core::Session &session)
{
    session.windows().add(kFillInWindow, [&session](const core::OpenRequest &request) {
        auto flag = [&](const QString &name) {
            auto it = request.members.find(name);
            // Members are texts: "True" in any letter case is yes; another text or a missing
            // member is no.
            return it != request.members.end() && it->second.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
        };
        FillInWindow *w =
            FillInWindow::open(session, request.work.subject, flag(kNewInstance), flag(kCreatNew));
        core::OpenResult result;
        // Not accepted when open gave no window: the load failed, or the shared window kept its
        // typed bill.
        result.accepted = w != nullptr;
        result.members[kLoaded] = w ? QStringLiteral("True") : QStringLiteral("False");
        return result;
    });
}

} // namespace tw::fillin
