/*
 * Runs the template designer: field records become controls on a canvas, and gestures and commands
 * change them. Three views have to stay in step: the records in rows_, which saving writes, the
 * layout model's entries, rebuilt from those records, and the live controls, found by name. Mouse
 * input from the canvas, the overlay and the controls is turned into canvas pixels and fed to one
 * gesture object, which answers through the bridge class. Menus and bars go by caption through one
 * command table. Records are loaded in the constructor, but their controls are built at the first
 * activation. Pending changes are marked in modified_, which closing asks about.
 */
#include "designer/designer_window.h"
#include "platform/input_codes.h"
#include "platform/units.h"
#include "fields/shape_controls.h"
#include "core/session.h"
#include "core/windows.h"
#include "core/work_area.h"
#include "templates/data_catalogue.h"
#include "templates/template_properties_dialog.h"
#include "designer/sheet_items.h"

#include "designer/command_bars.h"
#include "designer/field_edits.h"
#include "designer/format_commands.h"
#include "designer/hit_test.h"
#include "designer/rulers.h"
#include "designer/smart_position.h"
#include "fields/sdatebox.h"
#include "fields/control_items.h"
#include "fields/field_control.h"
#include "fields/field_color.h"
#include "fields/scombobox.h"
#include "fields/sframe.h"
#include "platform/font_text.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/picture_draw.h"
#include "platform/property_grid/property_sheet.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace tw::designer {

using templates::FieldRecord;

namespace {

// Twips to whole pixels: the value to the nearest whole twip, then the
// remainder of a pixel dropped.
int twipsToPixels(double twips) { return units::twipsToPixelsTruncated(int(std::llround(twips))); }

} // namespace

// ---- the window ----

// The gestures' view of the window.
class DesignerWindow::GestureBridge : public GestureHost {
public:
    explicit GestureBridge(DesignerWindow &w) : w_(w) {}
    LayoutModel &layout() override { return w_.model_; }
    const DatePartsSource &dateParts() const override { return w_.dateParts_; }
    // popup returns at once, without waiting for a choice; the chosen action arrives later through
    // the triggered connection made in buildBars.
    void popUpContextMenu() override
    {
        ++w_.contextMenuRequests_;
        w_.contextMenu_->popup(QCursor::pos());
    }
    void hidePanelAndOverlay() override
    {
        w_.panel_->hide();
        w_.sheet_->show();
        w_.frame_->hide();
    }
    // Row 0 of the name list is the "no field" row, which rebuildEntries puts in before the field
    // names.
    void chooseNoField() override { w_.setNameListIndex(0); }
    void showClickSelection(int count, const QString &fieldName) override
    {
        if (count > 1) {
            w_.sheet_->hide();
            // The panel has to be visible before the list goes to row 0: nameListChanged clears
            // the whole selection when that row is chosen while the panel isn't visible.
            w_.panel_->show();
            w_.setNameListIndex(0);
            return;
        }
        w_.panel_->hide();
        w_.sheet_->show();
        // No selected field leads to row 0 and one field to its own row. A name the list doesn't
        // hold gives a negative index, and the list stays as it was.
        const int at = count == 1 ? w_.nameList_->FindItem(0, fieldName, true) : 0;
        if (at >= 0)
            w_.setNameListIndex(at);
    }
    void showGuideLines(int x, int y) override { w_.showGuideLines(x, y); }
    void showPointer(const HitResult &hit) override
    {
        w_.backPic_->setCursor(fields::cursorShapeFor(hit.canvasCursor));
        if (hit.framePointer)
            w_.frame_->setMousePointer(*hit.framePointer);
    }
    void applyDragStep(const DragStepResult &step) override { w_.applyDragStep(step); }
    void commitDrag() override { w_.commitDrag(); }
    void addNewField(const QString &tool, int fromX, int fromY, int toX, int toY, bool redLine) override
    {
        w_.addNewField(tool, fromX, fromY, toX, toY, redLine);
    }
    void refreshSelectionMarks() override { w_.refreshSelectionMarks(); }

private:
    DesignerWindow &w_;
};

namespace {

// The feedback of a gesture over the canvas: the rubber band or the outline
// of the field being drawn, the drag outlines and the line preview, drawn
// while the button is held and gone at the release. The pointer goes
// through it.
class FeedbackLayer : public QWidget {
public:
    FeedbackLayer(Gestures &g, QWidget *canvas, QWidget *parent) : QWidget(parent), g_(g), canvas_(canvas)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("Feedback"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Gesture coordinates count from the canvas's corner, but this layer covers the whole
        // sheet area, so the painter is shifted by the canvas's offset in it.
        p.translate(canvas_->pos());
        QPen dotted(Qt::black, 1, Qt::DotLine);
        p.setPen(dotted);
        // A QRect made from two points includes both of them: left 10 and right 20 give a width of
        // 11, not 10.
        auto box = [&](const Outline &o) { p.drawRect(QRect(QPoint(o.left, o.top), QPoint(o.right, o.bottom))); };
        if (auto b = g_.band())
            box(*b);
        for (const Outline &o : g_.outlines().shown())
            box(o);
        if (auto l = g_.previewLine()) {
            p.setPen(QPen(g_.previewRed() ? QColor(255, 0, 0) : QColor(0, 0, 255), 1));
            p.drawLine(*l);
        }
    }

private:
    Gestures &g_;
    QWidget *canvas_;
};

} // namespace

// The order of the steps matters. The panes come first because the later steps use their widgets,
// the connection is opened before the records and the background are read through it, and the
// command table is filled before the bars are built from it. The date lookup casts what it finds,
// so the name of another kind of control reads as no date control.
DesignerWindow::DesignerWindow(core::Session &session, const QString &templateName, QWidget *parent)
    : QWidget(parent), session_(session), templateName_(templateName), gestureBridge_(std::make_unique<GestureBridge>(*this)),
      dateParts_([this](const QString &name) { return qobject_cast<const fields::SDateBox *>(controls_.find(name)); }),
      gestures_(*gestureBridge_)
{
    setObjectName(kDesignerWindowName);
    // An accepted close deletes this object, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(core::WorkMode{kDesignerMode, templateName_}.caption());

    ctrlItems_ = new fields::ControlItems(this);
    buildPanes();
    // Stays hidden until activate has built the controls and then shows it.
    mainPic_->hide();
    connection_ = session_.openConnection();
    rows_ = templates::loadFields(connection_, templateName_);
    // A deleted template takes its designer with it, unsaved changes and all.
    connect(&session_, &core::Session::templateChanged, this, [this](const QString &name, core::TemplateChange change) {
        if (change == core::TemplateChange::Deleted && name == templateName_) {
            // queryClose looks at this flag, so the close event passes without the save question
            // even while modified_ is set.
            closeAgreed_ = true;
            closeWindow();
        }
    });
    connect(&session_, &core::Session::templateWindowsWanted, this,
            [this](const QString &name, QList<QPointer<QWidget>> *windows) {
                // The slot writes into a list that the signal passes by pointer, so it must run
                // while the emit is still in progress.
                if (name == templateName_)
                    windows->append(this);
            });
    const QString icon = paths::binFile(QStringLiteral("MyIcon.ico"));
    // A missing or unreadable icon file leaves the window's icon as it was.
    if (QFile::exists(icon)) {
        const QIcon i(icon);
        if (!i.isNull())
            setWindowIcon(i);
    }
    // buildBars reads commands_.rows(), so the table has to be filled before it runs.
    buildCommands();
    buildBars();
    loadTemplateBackground();
    // The window opens with the canvas to work on; the name list, first
    // in the focus order, would open its list on taking the focus.
    resizer_->setFocus();
}

DesignerWindow::~DesignerWindow()
{
    // The property frame listens to the sheet; it goes first.
    frameSheet_.reset();
}

// Creates the widgets and connects them but gives the panes inside mainPic_ no final geometry:
// they are in no layout, and layoutPanes places them by hand whenever mainPic_ is resized.
void DesignerWindow::buildPanes()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    toolBar_ = new QToolBar(this);
    column->setMenuBar(menuBar_);
    column->addWidget(toolBar_);

    mainPic_ = new QWidget(this);
    mainPic_->setObjectName(QStringLiteral("MainPic"));
    mainPic_->installEventFilter(this);
    column->addWidget(mainPic_, 1);

    resizer_ = new QScrollArea(mainPic_);
    resizer_->setObjectName(QStringLiteral("Resizer1"));
    // The sheet keeps the size that layoutPanes gives it; were it resized with the view, a large
    // page would have nothing to scroll.
    resizer_->setWidgetResizable(false);
    resizer_->setFrameShape(QFrame::NoFrame);
    sheetArea_ = new QWidget;
    // With tracking on, moves without a pressed button arrive too; eventFilter needs them to hide
    // the guide lines when the pointer is on the margin around the page.
    sheetArea_->setMouseTracking(true);
    sheetArea_->installEventFilter(this);
    resizer_->setWidget(sheetArea_);
    resizer_->viewport()->setMouseTracking(true);
    resizer_->viewport()->installEventFilter(this);
    // The canvas, the overlay and the feedback layer are siblings on the sheet area, so their
    // order of creation stacks them: canvas lowest, feedback highest. Field controls are children
    // of the canvas, so raising one of them never lifts it above the overlay.
    backPic_ = new CanvasPage(sheetArea_);
    frame_ = new fields::SFrame(sheetArea_);
    frame_->setObjectName(QStringLiteral("SFrame1"));
    frame_->hide();
    feedback_ = new FeedbackLayer(gestures_, backPic_, sheetArea_);
    backPic_->setMouseTracking(true);
    connect(backPic_, &CanvasPage::MouseDown, this, &DesignerWindow::canvasMouseDown);
    connect(backPic_, &CanvasPage::MouseMove, this, &DesignerWindow::canvasMouseMove);
    connect(backPic_, &CanvasPage::MouseUp, this, &DesignerWindow::canvasMouseUp);
    // The first argument numbers the event for overlayMouse and controlMouse: 0 is a press, 1 a
    // move and 2 a release.
    connect(frame_, &fields::SFrame::MouseDown, this,
            [this](int b, int s, float x, float y) { overlayMouse(0, b, s, x, y); });
    connect(frame_, &fields::SFrame::MouseMove, this,
            [this](int b, int s, float x, float y) { overlayMouse(1, b, s, x, y); });
    connect(frame_, &fields::SFrame::MouseUp, this,
            [this](int b, int s, float x, float y) { overlayMouse(2, b, s, x, y); });
    // One router reports the mouse events of the field controls and says which control each came
    // from, so no control needs connections of its own here.
    connect(ctrlItems_, &fields::ControlItems::MouseDown, this,
            [this](fields::ControlItem *i, int b, int s, float x, float y, bool) { controlMouse(0, i->control(), b, s, x, y); });
    connect(ctrlItems_, &fields::ControlItems::MouseMove, this,
            [this](fields::ControlItem *i, int b, int s, float x, float y, bool) { controlMouse(1, i->control(), b, s, x, y); });
    connect(ctrlItems_, &fields::ControlItems::MouseUp, this,
            [this](fields::ControlItem *i, int b, int s, float x, float y, bool) { controlMouse(2, i->control(), b, s, x, y); });
    connect(resizer_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DesignerWindow::scrolledAcross);
    connect(resizer_->verticalScrollBar(), &QScrollBar::valueChanged, this, &DesignerWindow::scrolledDown);

    // The rulers lie in strips beside the scrolling area and move inside
    // them as it scrolls.
    rulerWClip_ = new QWidget(mainPic_);
    rulerHClip_ = new QWidget(mainPic_);
    rulerW_ = new RulerBar(RulerBar::Across, rulerWClip_);
    rulerW_->setObjectName(QStringLiteral("PicRulerW"));
    rulerH_ = new RulerBar(RulerBar::Down, rulerHClip_);
    rulerH_->setObjectName(QStringLiteral("PicRulerH"));
    rulerHead_ = new RulerBar(RulerBar::Corner, mainPic_);
    rulerHead_->setObjectName(QStringLiteral("PicRulerHead"));
    rulerHead_->setGeometry(0, 0, kRulerThickness, kRulerThickness);

    nameList_ = new fields::SComboBox(mainPic_);
    nameList_->setObjectName(QStringLiteral("ComboBox1"));
    nameList_->setStatus(1);
    // Covers changes made in the list itself. Changes made by code go through setNameListIndex,
    // which blocks this signal and calls the slot directly.
    connect(nameList_, &fields::SComboBox::TextChanged, this, &DesignerWindow::nameListChanged);

    sheet_ = new propgrid::PropertySheet(mainPic_);
    sheet_->setObjectName(QStringLiteral("PropertyGrid1"));
    frameSheet_ = std::make_unique<PropertyFrame>(*sheet_, static_cast<SheetContext &>(*this));
    installPropertySheets(*frameSheet_);
    panel_ = new FormatPanel(mainPic_);
    panel_->hide();
    connect(panel_, &FormatPanel::itemClicked, this,
            [this](const QString &caption, int) { formatPanelItemClick(caption); });
    // Filtering on the application lets eventFilter see the Delete key whichever widget has the
    // focus. The objects given this filter directly pass through it twice, so what it does for
    // them must bear repeating.
    qApp->installEventFilter(this);
}

void DesignerWindow::buildBars()
{
    QFont barFont = font();
    barFont.setPointSize(9);
    menuBar_->setFont(barFont);
    toolBar_->setFont(barFont);
    contextMenu_ = new QMenu(QStringLiteral("Context Menu"), this);
    contextMenu_->setObjectName(QStringLiteral("Context Menu"));
    contextMenu_->setProperty("commandBarId", kContextMenuId);
    contextMenu_->setFont(barFont);
    fillBars(menuBar_, toolBar_, contextMenu_, commands_.rows());
    // The tool menu is recognised by its caption, so renaming that menu means changing the text
    // here as well; tickTool copes with the menu not being found.
    for (QAction *a : menuBar_->actions())
        if (commandCaption(a) == QStringLiteral("控件(&C)"))
            toolMenu_ = a->menu();

    // Actions are told apart by caption alone; one without a caption runs nothing.
    auto route = [this](QAction *a) {
        const QString caption = commandCaption(a);
        if (!caption.isEmpty())
            runCommand(caption);
    };
    for (QMenu *m : menuBar_->findChildren<QMenu *>())
        connect(m, &QMenu::triggered, this, route);
    for (QMenu *m : contextMenu_->findChildren<QMenu *>())
        connect(m, &QMenu::triggered, this, route);
    connect(contextMenu_, &QMenu::triggered, this, route);
    connect(toolBar_, &QToolBar::actionTriggered, this, route);
    tickTool(kPointerTool);
}

// Ticks the actions with this caption and unticks the other checkable ones, so menu and tool bar
// agree. setChecked doesn't emit triggered, so ticking never runs a command.
void DesignerWindow::tickTool(const QString &caption)
{
    auto tick = [&](const QList<QAction *> &actions) {
        for (QAction *a : actions)
            if (a->isCheckable())
                a->setChecked(commandCaption(a) == caption);
    };
    if (toolMenu_)
        tick(toolMenu_->actions());
    tick(toolBar_->actions());
}

namespace {

// Serves two places that must agree: buildCommands makes a command of each caption, and
// formatPanelItemClick lets the same captions through from the panel.
const QStringList &formatCaptions()
{
    static const QStringList captions = {caption::AlignLeft,  caption::AlignCentre, caption::AlignRight,
                                         caption::AlignTop,   caption::AlignMiddle, caption::AlignBottom,
                                         caption::SameWidth,  caption::SameHeight,  caption::SameSize,
                                         caption::SpaceAcross, caption::SpaceDown,  caption::CentreAcross,
                                         caption::CentreDown, caption::Lock};
    return captions;
}

const QString kTemplatePropertiesWindow = QStringLiteral("Frm票据打印_模板属性");

} // namespace

// Pairs captions with handlers. Captions are the keys that runCommand looks up, so they must equal
// the texts on the bars and the panel. Of these rows only 删除 names a right for the table to check;
// handlers such as paste or templateProperties ask rightDenied themselves.
void DesignerWindow::buildCommands()
{
    auto row = [](const QString &caption, std::function<void()> handler, const QString &right = QString()) {
        return core::Command{0, caption, right, {}, std::move(handler)};
    };
    commands_.setRightsCheck([this](const QString &right) { return rightDenied(right); });
    std::vector<core::Command> rows{
        row(QStringLiteral("模板属性"), [this] { templateProperties(); }),
        row(QStringLiteral("退出"), [this] { closeWindow(); }),
        row(QStringLiteral("保存"), [this] { save(); }),
        row(QStringLiteral("取消"), [this] { cancelEdits(); }),
        row(QStringLiteral("复制"), [this] { copyPending_ = model_.selectedCount() > 0; }),
        row(QStringLiteral("粘贴"), [this] { paste(); }),
        row(QStringLiteral("置于顶层"), [this] { setZOrder(0); }),
        row(QStringLiteral("置于底层"), [this] { setZOrder(1); }),
        row(QStringLiteral("删除"), [this] { deleteSelectedFields(); }, QStringLiteral("删除")),
        row(QStringLiteral("模板公式"), [this] { templateText(QStringLiteral("模板公式")); }),
        row(QStringLiteral("模板代码"), [this] { templateText(QStringLiteral("模板代码")); }),
        row(QStringLiteral("智能定位"), [this] { smartPositionSelected(false); }),
        row(QStringLiteral("全部智能定位"), [this] { smartPositionSelected(true); }),
        row(QStringLiteral("定位"), [this] { smartPositionSelected(true); }),
        row(kPointerTool, [this] { choosePointer(); }),
    };
    // The pointer already has its row above with a handler of its own. Each handler copies its
    // caption, because the loop variable is gone by the time the handler runs.
    for (const QString &tool : toolCaptions())
        if (tool != kPointerTool)
            rows.push_back(row(tool, [this, tool] { chooseTool(tool); }));
    for (const QString &format : formatCaptions())
        rows.push_back(row(format, [this, format] { applyFormat(format); }));
    // Done before the rows go into the table, since buildBars later fills the menus and bars from
    // the table.
    placeOnBars(rows);
    commands_.add(rows);
}

void DesignerWindow::runCommand(const QString &c)
{
    // Sent before the command runs, so a listener also hears of a command that is then refused or
    // that its user calls off.
    emit commandChosen(c);
    commands_.run(c);
}

void DesignerWindow::applyFormat(const QString &c)
{
    // formatSelection works on the model and the records; the rest of this method carries its
    // result over to the widgets. The canvas size is passed in twips. isHidden reports the panel's
    // own state, even while a parent widget isn't shown.
    const FormatResult r = formatSelection(model_, rows_, c, !panel_->isHidden(), units::pixelsToTwips(backPic_->width()),
                                           units::pixelsToTwips(backPic_->height()));
    if (r.hideOverlay)
        frame_->hide();
    for (int i : r.moved)
        placeControl(i);
    if (r.modified)
        modified_ = true;
    // Comes after the possible hide above, so when a result asks for both, the overlay ends up
    // visible with fresh marks.
    if (r.redrawMarks) {
        frame_->Clear();
        for (const fields::SelectionItem &m : model_.marks())
            frame_->AddItem(m.frameStyle, m.locked, m.left, m.top, m.width, m.height, m.lineStyle);
        frame_->Draw();
        frame_->show();
        frame_->raise();
    }
    // Shown last, when the canvas already displays the outcome that the warnings refer to.
    for (const QString &w : r.warnings)
        ui::warn(w, this);
}

// Passes on the format commands, copy and paste; a click on another caption of the panel does
// nothing.
void DesignerWindow::formatPanelItemClick(const QString &c)
{
    if (formatCaptions().contains(c) || c == QStringLiteral("复制") || c == QStringLiteral("粘贴"))
        runCommand(c);
}

// Brings the live control to the geometry the model holds for entry i. An entry without a control
// is skipped, so callers needn't check.
void DesignerWindow::placeControl(int i)
{
    QWidget *w = controls_.find(model_.entry(i).name);
    if (!w)
        return;
    const ControlGeometry g = model_.control(i);
    // For a line the model's width and height hold the second end point, not a size: left 10, top
    // 20, width 110, height 20 is a level line from (10, 20) to (110, 20), 100 pixels long.
    // setGeometry with these values would be wrong for it.
    if (auto *line = qobject_cast<fields::LineShape *>(w)) {
        line->setX1(wholePixels(g.left));
        line->setY1(wholePixels(g.top));
        line->setX2(wholePixels(g.width));
        line->setY2(wholePixels(g.height));
    } else {
        w->setGeometry(model_.controlPixels(i));
    }
}

// Control and record are changed together: the date parts are read back from the live control,
// while saving writes the record. Changing just one would make the screen and the stored design
// differ.
void DesignerWindow::writeSplit(int i, const QString &ctlSplit)
{
    const LayoutEntry &e = model_.entry(i);
    if (QWidget *w = controls_.find(e.name))
        w->setProperty("CtlSplit", ctlSplit);
    // Every date field whose parts change keeps them in its row.
    for (FieldRecord &r : rows_)
        if (r.name == e.fieldName() && r.typeCaption == kDateKind)
            templates::setParam(r, QStringLiteral("日期间隔"), ctlSplit);
}

// Blocks the list's own signal and then calls the handler by hand, so nameListChanged runs exactly
// once, also when the index was already chosen and the list might stay silent.
void DesignerWindow::setNameListIndex(int index)
{
    {
        const QSignalBlocker quiet(nameList_);
        nameList_->setListIndex(index);
    }
    nameListChanged();
}

// ---- gestures ----

void DesignerWindow::canvasMouseDown(int button, int shift, double x, double y)
{
    // Runs first because it settles buttonDown, on which the grab below depends. The test of the
    // current grabber avoids grabbing a second time.
    gestures_.press(button, shift, x, y);
    // The press hides the overlay, which may be the widget that got it (a
    // handle): the canvas then holds the pointer until the release, so the
    // moves and the release of the gesture reach it.
    if (gestures_.buttonDown && backPic_->isVisible() && QWidget::mouseGrabber() != backPic_)
        backPic_->grabMouse();
}

void DesignerWindow::canvasMouseMove(int button, int shift, double x, double y)
{
    gestures_.move(button, shift, x, y);
    // The grab is also let go here, not just at the release, as soon as the gestures report no
    // button held; otherwise the canvas would keep catching the pointer.
    if (!gestures_.buttonDown)
        releaseCanvasPointer();
    feedback_->update();
}

void DesignerWindow::canvasMouseUp(int button, int shift, double x, double y)
{
    gestures_.release(button, shift, x, y);
    if (!gestures_.buttonDown)
        releaseCanvasPointer();
    feedback_->update();
}

void DesignerWindow::releaseCanvasPointer()
{
    // Another widget may hold the pointer by now, and its grab is left alone.
    if (QWidget::mouseGrabber() == backPic_)
        backPic_->releaseMouse();
}

// The overlay always gets the canvas's geometry, so its coordinates need a change of unit but no
// offset.
void DesignerWindow::overlayMouse(int kind, int button, int shift, double xTwips, double yTwips)
{
    // At 15 twips to a pixel, 44.6 twips round to 45 and give pixel 3, while 44.4 round to 44 and
    // give pixel 2.
    const double x = twipsToPixels(xTwips), y = twipsToPixels(yTwips);
    kind == 0 ? canvasMouseDown(button, shift, x, y)
              : kind == 1 ? canvasMouseMove(button, shift, x, y) : canvasMouseUp(button, shift, x, y);
}

void DesignerWindow::controlMouse(int kind, QWidget *control, int button, int shift, double xTwips, double yTwips)
{
    if (!control)
        return;
    // The event counts from the control's corner, and the control is a child of the canvas, so
    // adding its position gives canvas pixels: 150 twips inside a control at x 100 is canvas x
    // 110.
    const double x = twipsToPixels(xTwips) + control->x(), y = twipsToPixels(yTwips) + control->y();
    kind == 0 ? canvasMouseDown(button, shift, x, y)
              : kind == 1 ? canvasMouseMove(button, shift, x, y) : canvasMouseUp(button, shift, x, y);
}

// Applies one step of a running drag. Of the controls, just the lines in linePushes are placed
// here; the fields listed as moved by the drag follow in commitDrag, and until then the feedback
// layer shows their outlines.
void DesignerWindow::applyDragStep(const DragStepResult &step)
{
    for (int i : step.linePushes)
        placeControl(i);
    for (const SplitChange &c : step.splits)
        writeSplit(c.entry, c.ctlSplit);
    for (int i : step.refresh)
        if (QWidget *w = controls_.find(model_.entry(i).name))
            w->update();
    // The flag is only ever raised here: a later step without a change must not cancel an earlier
    // one.
    if (step.modified)
        modified_ = true;
    feedback_->update();
}

void DesignerWindow::commitDrag()
{
    // finishDrag reads the date parts from the live controls, so it has to run before writeSplit
    // changes them.
    const DragCommit c = finishDrag(model_, gestures_.dragSession(), rows_, dateParts_);
    for (const SplitChange &s : c.splits)
        writeSplit(s.entry, s.ctlSplit);
    for (int i : c.moved)
        placeControl(i);
    for (int i : c.linePushes)
        placeControl(i);
    // The single current field's position items follow.
    const int hit = gestures_.hitIndex;
    // Holds when the sheet shows a single field: a name is chosen, the format panel is away and
    // the gesture's hit is a valid entry.
    if (nameList_->text() != kNoField && panel_->isHidden() && hit >= 0 && hit < model_.entryCount()) {
        const LayoutEntry &e = model_.entry(hit);
        // The order has to match positionItem: 0 is left, 1 top, 2 width and 3 height. The values
        // are put into the items directly, and the refresh below makes the sheet show them.
        const int values[] = {e.left, e.top, e.width, e.height};
        for (int k = 0; k < 4; ++k)
            if (propgrid::PropertyItem *item = frameSheet_->positionItem(k))
                item->value = values[k];
        sheet_->refresh();
    }
    for (int r : c.rowsWritten)
        if (QWidget *w = controls_.find(templates::controlName(rows_[size_t(r)].name)))
            w->update();
    feedback_->update();
}

// New fields are numbered after the stored ones and after those drawn but
// not saved yet.
int DesignerWindow::nextTab()
{
    // If the stored fields give 8 as the next number and the rows in memory give 10, the new field
    // gets 10. Going by the database alone would give two unsaved fields the same number.
    return std::max(templates::nextTabNumber(connection_, templateName_), templates::nextTabNumber(rows_));
}

int DesignerWindow::nextOrder()
{
    return std::max(templates::nextRegisterOrder(connection_, templateName_), templates::nextRegisterOrder(rows_));
}

// Adds the drawn field to the records first and then to the canvas, the model and the name list.
// Nothing is written to the database; the field exists in memory until the design is saved.
void DesignerWindow::addNewField(const QString &tool, int fromX, int fromY, int toX, int toY, bool redLine)
{
    const QString name = freeFieldName(tool, nameList());
    FieldRecord row = drawnField(tool, templateName_, name, fromX, fromY, toX, toY, redLine, nextTab(), nextOrder());
    rows_.push_back(row);
    // A refused control comes back as null. The control is shown explicitly because Qt doesn't
    // show a child that is added to an already visible parent.
    if (QWidget *w = createFieldControl(row, backPic_, controls_, ctrlItems_)) {
        w->show();
        w->raise();
    }
    // Works on the record inside rows_; the local row is a copy and doesn't receive what changes
    // here.
    smartPosition(rows_, name, template_);
    if (nameList_->text() != kNoField && panel_->isHidden())
        frameSheet_->showFieldProperties();
    rebuildEntries();
    // The new record was appended, so its entry is taken to be the last one. The anchor is set
    // after the rebuild because rebuilding makes the entries anew and resets the name list.
    model_.entry(model_.entryCount() - 1).state = kAnchor;
    refreshSelectionMarks();
    modified_ = true;
    // A drawing tool serves for one field; the next one needs the tool to be chosen again.
    choosePointer();
}

// ---- commands ----

void DesignerWindow::choosePointer()
{
    tickTool(kPointerTool);
    backPic_->setCursor(Qt::ArrowCursor);
    gestures_.pointerMode = mode::Arrow;
    // An empty tool stands for the pointer; chooseTool reads it that way when it puts the tick
    // back.
    gestures_.tool.clear();
}

void DesignerWindow::chooseTool(const QString &c)
{
    // Drawing takes two rights, the one named like the tool and the general one for new fields;
    // lacking either refuses the tool.
    const bool deniedTool = rightDenied(c);
    const bool deniedNew = rightDenied(QStringLiteral("新增"));
    if (deniedTool || deniedNew) {
        // Clicking a checkable action has already changed its tick, so the tick goes back to the
        // tool still in force.
        tickTool(gestures_.tool.isEmpty() ? kPointerTool : gestures_.tool);
        return;
    }
    tickTool(c);
    backPic_->setCursor(Qt::CrossCursor);
    gestures_.pointerMode = mode::Cross;
    gestures_.tool = c;
}

void DesignerWindow::save()
{
    // Text still open in the sheet's editor is committed first; otherwise the records would be
    // written without it.
    sheet_->setFocus();
    sheet_->commitEditor();
    if (registerFieldCount(rows_) > kMaxRegisterFields &&
        ui::msgBox(tooManyRegisterFieldsQuestion(), ui::Buttons::YesNo, ui::Icon::Question, ui::kAppTitle, this) !=
            ui::Answer::Yes)
        return; // nothing written; the changes stay pending and marked
    if (!writeFields())
        return;
    ui::inform(QStringLiteral("保存成功！"), this);
    // Sent after the writing has succeeded, so listeners that reload find the new design. This
    // window hears it too but reacts to deletion alone.
    session_.notifyTemplateChanged(templateName_, core::TemplateChange::Design);
}

// Shared by save and saveOnClose, which both stop when it returns false. modified_ is cleared just
// after a successful write, so a failed one still leads to the question at closing.
bool DesignerWindow::writeFields()
{
    // The template's bills and registers settle their unsaved work on the
    // design it was typed on first: the writing may drop or rename the
    // columns it goes into.
    return session_.writeDesignSettled(templateName_, this, [this] {
        try {
            templates::saveFields(connection_, templateName_, rows_);
        } catch (const db::DbError &e) {
            // Nothing was written; the window and its changes stay.
            ui::error(e, this);
            return false;
        }
        modified_ = false;
        return true;
    });
}

// Throws the unsaved changes away by loading the stored records again. No question is asked.
void DesignerWindow::cancelEdits()
{
    rows_ = templates::loadFields(connection_, templateName_);
    copyPending_ = false;
    modified_ = false;
    // The old controls have to go before the new ones are built: createFieldControl refuses a name
    // that the table still holds.
    controls_.clear();
    loadAllFields();
}

void DesignerWindow::paste()
{
    // Copying stores no fields, just this flag; pasteFields works from the model as it stands at
    // the time of pasting. The flag stays set, so pasting can be repeated.
    if (rightDenied(QStringLiteral("新增")) || !copyPending_)
        return;
    QStringList names = nameList();
    const int before = int(names.size());
    const std::vector<int> made = pasteFields(rows_, model_, names, nextTab(), nextOrder());
    // pasteFields appends the new names to the list passed to it, so those from index before
    // onwards are the copies.
    for (int k = before; k < names.size(); ++k)
        nameList_->AddItem(names[k]);
    for (int r : made)
        if (QWidget *w = createFieldControl(rows_[size_t(r)], backPic_, controls_, ctrlItems_)) {
            w->show();
            w->raise();
        }
    // The marks are redrawn from the model without rebuildEntries, which would hide the overlay
    // and send the name list back to row 0.
    frame_->Clear();
    for (const fields::SelectionItem &m : model_.marks())
        frame_->AddItem(m.frameStyle, m.locked, m.left, m.top, m.width, m.height, m.lineStyle);
    frame_->Draw();
    frame_->raise();
    gestures_.tool.clear();
    modified_ = true;
    // The copies are the selection now: the sheet shows the one copy, the
    // format panel stands for several.
    if (made.size() == 1) {
        panel_->hide();
        sheet_->show();
        const int at = nameList_->FindItem(0, rows_[size_t(made.front())].name, true);
        if (at >= 0)
            setNameListIndex(at);
    } else if (made.size() > 1) {
        // The panel is shown before row 0 is chosen, for the same reason as in showClickSelection:
        // the selection would be cleared otherwise.
        sheet_->hide();
        panel_->show();
        setNameListIndex(0);
    }
}

// 0 brings the selected unlocked fields to the front, another value sends them to the back. The
// number is kept in the record too, since rebuildEntries restores the stacking from there.
void DesignerWindow::setZOrder(int z)
{
    for (const LayoutEntry &e : model_.entries()) {
        if (!e.selected() || e.isLocked())
            continue;
        if (QWidget *w = controls_.find(e.name))
            z == 0 ? w->raise() : w->lower();
        for (FieldRecord &r : rows_)
            if (r.name == e.fieldName()) {
                r.zOrder = z;
                break;
            }
    }
    // The feedback layer is raised after the overlay so that it stays the topmost of the two.
    frame_->raise();
    feedback_->raise();
    modified_ = true;
}

// Removes the fields from the records, the canvas and the name list. The database isn't touched,
// so until the design is saved cancelEdits brings them back.
void DesignerWindow::deleteSelectedFields()
{
    if (ui::msgBox(QStringLiteral("确定删除选中的控件吗？"), ui::Buttons::OKCancel, ui::Icon::Question, ui::kAppTitle,
                   this) != ui::Answer::OK)
        return;
    frame_->hide();
    // r moves on just when nothing was erased, because erasing shifts the next record into place
    // r. With records A, B, C and B selected, r stays 1 after the erase and then looks at C.
    for (size_t r = 0; r < rows_.size();) {
        const QString control = templates::controlName(rows_[r].name);
        // The model is looked up by name, not by r: it keeps its old entries and their selection
        // until the rebuild after the loop, while the records already shrink.
        const int i = model_.indexOf(control);
        if (i >= 0 && model_.entry(i).selected()) {
            const int item = nameList_->FindItem(0, rows_[r].name, true);
            if (item >= 0)
                nameList_->RemoveItem(item);
            controls_.remove(control);
            rows_.erase(rows_.begin() + std::ptrdiff_t(r));
        } else {
            ++r;
        }
    }
    rebuildEntries();
    panel_->hide();
    sheet_->show();
    setNameListIndex(0);
    modified_ = true;
}

void DesignerWindow::smartPositionSelected(bool all)
{
    if (rightDenied(QStringLiteral("智能定位")))
        return;
    const QString question = all ? QStringLiteral("确定对所有控件进行智能定位吗?")
                                 : QStringLiteral("确定对选择的控件进行智能定位吗?");
    if (ui::msgBox(question, ui::Buttons::OKCancel, ui::Icon::Question, ui::kAppTitle, this) != ui::Answer::OK)
        return;
    // With all set, locked and unselected fields are included; otherwise locked ones are passed
    // over even when selected.
    for (const LayoutEntry &e : model_.entries())
        if (all || (e.selected() && !e.isLocked()))
            smartPosition(rows_, e.fieldName(), template_);
    modified_ = true;
    // The sheet may still show values from before, so it is filled again when it stands for a
    // single field.
    if (nameList_->text() != kNoField && panel_->isHidden())
        frameSheet_->showFieldProperties();
    ui::inform(all ? QStringLiteral("全部智能定位成功！") : QStringLiteral("智能定位成功！"), this);
}

void DesignerWindow::templateProperties()
{
    if (rightDenied(QStringLiteral("模板属性")))
        return;
    // The connection is closed for as long as the properties window is open, so nothing may use
    // connection_ until it is opened again below. The lines after open count on it returning once
    // the modal window is done.
    connection_.close();
    session_.open({.name = kTemplatePropertiesWindow,
                   .owner = this,
                   .modal = true,
                   .members = {},
                   .work = {templates::kTemplatePropertiesMode, templateName_}});
    connection_ = session_.openConnection();
    // Size, zoom or background may have changed in the dialog. The page is reloaded first because
    // layoutPanes takes the canvas size and the ruler unit from it.
    loadTemplateBackground();
    layoutPanes();
    for (const QString &name : controls_.names())
        controls_.find(name)->update();
}

void DesignerWindow::templateText(const QString &c)
{
    // The same caption names the right to check and titles the dialog.
    if (rightDenied(c))
        return;
    openDialog(core::windows::kFormulaEditorName, c, {{core::windows::kTname, templateName_}});
}

// The Delete key bypasses the command table, which checks the right for the menu command, so the
// right is asked here.
void DesignerWindow::deleteKey()
{
    if (!rightDenied(QStringLiteral("删除")))
        deleteSelectedFields();
}

// ---- page and fields ----

void DesignerWindow::loadTemplateBackground()
{
    backPic_->setPicture(QImage());
    // A template that isn't found reads as a default record instead of stopping the window.
    template_ = templates::loadTemplate(connection_, templateName_).value_or(templates::TemplateRecord{});
    const templates::TemplateRecord &t = template_;
    // The zoom is a percentage applied in twips: at 15 twips to a pixel, 800 pixels at zoom 50 are
    // 12000 × 0.5 = 6000 twips, which is 400 pixels.
    if (!t.blankPage) {
        const double w = units::pixelsToTwips(t.pixelWidth) * t.zoom / 100.0,
                     h = units::pixelsToTwips(t.pixelHeight) * t.zoom / 100.0;
        const QSize size(twipsToPixels(w), twipsToPixels(h));
        backPic_->resize(size);
        // The picture is drawn once at the canvas's size, stretched; a
        // missing file or bytes that are no picture leave the page blank.
        QImage drawn(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before drawing. Its size of at least
        // 1 × 1 above matters as well: an empty size would make a null image, on which a painter
        // can't work.
        drawn.fill(Qt::white);
        QPainter g(&drawn);
        const bool drawnAny =
            t.embedded ? picture::DrawImageFromBytes(g, t.backgroundPicture, 0, 0, size.width(), size.height(),
                                                     picture::FitStretch)
                       : picture::DrawImageFromFile(g, t.filePath, 0, 0, size.width(), size.height(),
                                                    picture::FitStretch);
        // The painter has to finish before the image is handed on to the canvas.
        g.end();
        backPic_->setBackColour(Qt::white);
        if (drawnAny)
            backPic_->setPicture(drawn);
        // This value sets both the scale of the rulers and, through rulerOrigin, the margin around
        // the page, so layoutPanes must run after it changes.
        rulerUnit_ = 5;
    } else {
        const double w = units::pixelsToTwips(t.pageWidth * units::BlankPagePixelsPerMm) * t.zoom / 100.0,
                     h = units::pixelsToTwips(t.pageHeight * units::BlankPagePixelsPerMm) * t.zoom / 100.0;
        backPic_->resize(twipsToPixels(w), twipsToPixels(h));
        backPic_->setBackColour(fields::toQColor(quint32(t.backColor)));
        rulerUnit_ = 4;
    }
    // The overlay has to cover the canvas exactly, because overlayMouse passes its coordinates on
    // without an offset.
    frame_->setGeometry(backPic_->geometry());
    backPic_->setCursor(Qt::ArrowCursor);
    gestures_.pointerMode = mode::Arrow;
}

void DesignerWindow::loadAllFields()
{
    // Going backwards puts the first record on top, since a child created later lies above its
    // older siblings. The stored stacking is applied after that, in rebuildEntries.
    for (int i = int(rows_.size()) - 1; i >= 0; --i)
        createFieldControl(rows_[size_t(i)], backPic_, controls_, ctrlItems_);
    rebuildEntries();
}

// Derives the model and the name list from rows_ again, so it belongs after each change in the set
// of records. It ends with the list on row 0 and the overlay hidden; a caller that wants a
// selection sets it afterwards.
void DesignerWindow::rebuildEntries()
{
    frame_->hide();
    model_.rebuild(rows_);
    {
        // Without the blocker, clearing and filling the list could run nameListChanged on a
        // half-filled list. It is called once at the end instead.
        const QSignalBlocker quiet(nameList_);
        nameList_->Clear();
        nameList_->AddItem(kNoField);
        for (const FieldRecord &r : rows_)
            nameList_->AddItem(r.name);
        nameList_->setListIndex(0);
    }
    // Records with -1 keep the order they were created in. Each raise goes above the ones before
    // it, so of several with 0 the last record ends on top; likewise the last one lowered ends at
    // the very bottom.
    for (const FieldRecord &r : rows_) {
        if (r.zOrder == -1)
            continue;
        if (QWidget *w = controls_.find(templates::controlName(r.name)))
            r.zOrder == 0 ? w->raise() : w->lower();
    }
    nameListChanged();
}

void DesignerWindow::activate()
{
    if (!fieldsLoaded_) {
        // Set before loading, so that an activation arriving in the middle of it can't build the
        // fields a second time.
        fieldsLoaded_ = true;
        loadAllFields();
    }
    mainPic_->show();
    layoutPanes();
}

void DesignerWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    activate();
}

void DesignerWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt sends this event both when a window gains and when it loses activation; the second test
    // leaves the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activate();
}

// ---- layout ----

void DesignerWindow::layoutPanes()
{
    // A pane too small for the columns is left as it was, which keeps the widths and heights below
    // from going negative.
    const int W = mainPic_->width(), H = mainPic_->height();
    // 4125 × 360 twips for the canvas area, 3750 × 375 for the right column.
    if (W < 275 || H < kRulerThickness)
        return;
    // In a pane 1000 pixels wide the canvas area gets 725, the name list starts at 749 and the
    // sheet at 750.
    resizer_->setGeometry(kRulerThickness, kRulerThickness, W - 275, H - kRulerThickness);
    rulerWClip_->setGeometry(kRulerThickness, 0, W - 275, kRulerThickness);
    rulerHClip_->setGeometry(0, kRulerThickness, kRulerThickness, H - kRulerThickness);
    nameList_->setGeometry(W - 251, 0, 251, kRulerThickness);
    // The sheet and the panel share one place, as they are shown in turn. Below a height of 25
    // they keep their old geometry, since H - 25 would be negative.
    if (W >= 250 && H >= 25) {
        sheet_->setGeometry(W - 250, kRulerThickness, 250, H - 25);
        panel_->setGeometry(W - 250, kRulerThickness, 250, H - 25);
    }
    // The page starts this far inside the sheet, where the rulers have their zero, and the same
    // margin follows it on the far side. A page 400 wide with a margin of 30 would need a sheet of
    // 460.
    const int m = rulerOrigin(rulerUnit_);
    backPic_->move(m, m);
    frame_->setGeometry(backPic_->geometry());
    rulerW_->setGeometry(0, 0, kHorizontalRulerLength, kRulerThickness);
    rulerH_->setGeometry(0, 0, kRulerThickness, kVerticalRulerLength);
    sheetArea_->resize(backPic_->width() + 2 * m, backPic_->height() + 2 * m);
    feedback_->setGeometry(sheetArea_->rect());
    feedback_->raise();
    // Each layout scrolls back to the start. setValue is silent when a bar is already at 0, so the
    // two handlers are also called by hand.
    resizer_->horizontalScrollBar()->setValue(0);
    resizer_->verticalScrollBar()->setValue(0);
    scrolledAcross(0);
    scrolledDown(0);
    rulerW_->setScale(rulerUnit_, template_.zoom);
    rulerH_->setScale(rulerUnit_, template_.zoom);
    rulerHead_->raise();
    rulerHead_->update();
}

// Measured in mainPic_, these include the strip's place and the scrolling: scrolled by 30, the
// ruler begins at kRulerThickness - 30.
int DesignerWindow::rulerAcrossLeft() const { return rulerW_->mapTo(mainPic_, QPoint(0, 0)).x(); }
int DesignerWindow::rulerDownTop() const { return rulerH_->mapTo(mainPic_, QPoint(0, 0)).y(); }

void DesignerWindow::scrolledAcross(int value)
{
    // The ruler moves against the scroll value and so stays in step with the page; its strip cuts
    // off what sticks out.
    rulerW_->move(-value, 0);
    refreshLinearCodes();
}

void DesignerWindow::scrolledDown(int value)
{
    rulerH_->move(0, -value);
    refreshLinearCodes();
}

void DesignerWindow::refreshLinearCodes()
{
    // Repaints just the 条形码 controls whose CodeType is 1. A control without that property reads as
    // 0 and is passed over.
    for (const LayoutEntry &e : model_.entries())
        if (e.kind == QStringLiteral("条形码"))
            if (QWidget *w = controls_.find(e.name); w && w->property("CodeType").toInt() == 1)
                w->update();
}

void DesignerWindow::showGuideLines(int x, int y)
{
    // Canvas coordinates start at the page's corner and the rulers' at the sheet's, so the margin
    // is added.
    rulerW_->showGuide(x + rulerOrigin(rulerUnit_));
    rulerH_->showGuide(y + rulerOrigin(rulerUnit_));
}

void DesignerWindow::hideGuideLines()
{
    rulerW_->hideGuide();
    rulerH_->hideGuide();
}

// Re-lays the panes when mainPic_ changes size, hides the guide lines when the pointer is beside
// the page, and turns the Delete key into deleting fields. Just the last of these swallows the
// event. Delete with a modifier is passed on.
bool DesignerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainPic_ && event->type() == QEvent::Resize)
        layoutPanes();
    else if (event->type() == QEvent::MouseMove && resizer_ && (watched == sheetArea_ || watched == resizer_->viewport()))
        hideGuideLines();
    else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete &&
             static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        QWidget *focus = QApplication::focusWidget();
        // An application filter sees the same key press again at other receivers, such as the
        // parents it travels up to; acting at the focus widget alone handles it once. The ancestor
        // test keeps a key typed in another window from deleting fields here.
        if (watched == focus && focus && (focus == this || isAncestorOf(focus)) && isActiveWindow()) {
            // Text being edited keeps its Delete key: an open editor of the
            // sheet and the name list; the sheet's picture item asks itself.
            const bool editing = (sheet_->isAncestorOf(focus) || nameList_->isAncestorOf(focus) || focus == nameList_) &&
                                 (qobject_cast<QLineEdit *>(focus) || qobject_cast<QAbstractSpinBox *>(focus) ||
                                  qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus) ||
                                  qobject_cast<QComboBox *>(focus));
            const propgrid::PropertyItem *item = sheet_->selectedItem();
            const bool pictureItem = (focus == sheet_ || sheet_->isAncestorOf(focus)) && item &&
                                     sheetCaption(item->caption) == QStringLiteral("按钮图像");
            if (!editing && !pictureItem) {
                deleteKey();
                // Swallowing the key keeps the focus widget from acting on it as well.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the name list and the selection ----

void DesignerWindow::nameListChanged()
{
    const QString t = nameList_->text();
    // A text that matches no row exactly is treated like the "no field" row.
    if (t != kNoField && nameList_->FindItem(0, t, true) >= 0) {
        currentControl_ = controls_.find(templates::controlName(t));
        // The flag holds back the filling of the sheet; currentControl_ is updated either way.
        if (!nameListSilent_)
            frameSheet_->showFieldProperties();
        return;
    }
    currentControl_ = nullptr;
    sheet_->clear();
    sheet_->refresh();
    // Row 0 is also where the list stands while several fields are selected. The visible format
    // panel marks that case, and the selection must then survive.
    if (!panel_->isVisible())
        clearSelection();
}

void DesignerWindow::clearSelection()
{
    model_.clearSelection();
    frame_->Clear();
    frame_->hide();
}

// Carries the model's selection over to the overlay, to the choice between sheet and panel, and to
// the name list. The panel is switched before the list, because nameListChanged decides by it
// whether to clear the selection.
void DesignerWindow::refreshSelectionMarks()
{
    const SelectionSync sync = model_.refreshSelection();
    frame_->Clear();
    for (const fields::SelectionItem &m : sync.marks)
        frame_->AddItem(m.frameStyle, m.locked, m.left, m.top, m.width, m.height, m.lineStyle);
    frame_->Draw();
    if (sync.panelShown) {
        sheet_->hide();
        panel_->show();
    } else {
        panel_->hide();
        sheet_->show();
    }
    const int at = nameList_->FindItem(0, sync.listText, true);
    if (at >= 0)
        setNameListIndex(at);
    // Shown after the list has been set, since choosing its row can run clearSelection, which
    // hides the overlay.
    frame_->show();
    frame_->raise();
    feedback_->raise();
}

bool DesignerWindow::rightDenied(const QString &right)
{
    return session_.rightDenied(connection_, right, core::RightsCaller::Designer);
}

void DesignerWindow::openDialog(const QString &name, const QString &caption, std::map<QString, QString> members)
{
    session_.open({.name = name, .caption = caption, .owner = this, .modal = true, .members = std::move(members)});
}

// ---- closing ----

bool DesignerWindow::askToClose()
{
    // An answer from an earlier attempt to close must not carry over to this one.
    closeAgreed_ = false;
    if (!modified_)
        return true;
    const ui::Answer answer =
        ui::msgBox(kSaveQuestion, ui::Buttons::YesNoCancel, ui::Icon::Question, ui::kAppTitle, this);
    if (answer == ui::Answer::No)
        closeAgreed_ = true;
    return answer == ui::Answer::No || (answer == ui::Answer::Yes && saveOnClose());
}

bool DesignerWindow::queryClose()
{
    // Nothing is asked when there is nothing to save or when the close was agreed beforehand.
    if (!modified_ || closeAgreed_)
        return true;
    switch (ui::msgBox(kSaveQuestion, ui::Buttons::YesNoCancel, ui::Icon::Question, ui::kAppTitle, this)) {
    case ui::Answer::Cancel: return false;
    case ui::Answer::No: return true;
    // Leaves the Yes, which lets the window close just when the save succeeds.
    default: break;
    }
    return saveOnClose();
}

// Commits the open editor and writes like save, but without the question about too many register
// fields and without the message of success.
bool DesignerWindow::saveOnClose()
{
    sheet_->commitEditor();
    if (!writeFields())
        return false; // called off or failed: the window and its changes stay
    session_.notifyTemplateChanged(templateName_, core::TemplateChange::Design);
    return true;
}

bool DesignerWindow::closeWindow()
{
    return core::closeWorkWindow(this);
}

void DesignerWindow::closeEvent(QCloseEvent *event)
{
    if (!queryClose()) {
        // An ignored close event keeps the window open with its changes; an accepted one deletes
        // it, as set in the constructor.
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace tw::designer
