/*
 * Shows one template as a page with rulers, a field name list, and a property sheet or format
 * panel beside it. The constructor builds the panes, reads the field rows, fills the bars and
 * sizes the page; field controls wait for the first activation. rows_ is the working copy that the
 * controls, the layout model, the name list and the save draw on. A selection goes from the model
 * to the overlay's marks and then to the name list, whose change handler picks the current control
 * and fills the sheet. Bar and panel commands meet in runCommand, and closing goes through
 * queryClose.
 */
#include "designer/designerwindow.h"

#include "designer/commandbars.h"
#include "designer/hittest.h"
#include "fields/controlitems.h"
#include "fields/fieldcolor.h"
#include "fields/scombobox.h"
#include "fields/sframe.h"
#include "platform/fonttext.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/picture_draw.h"
#include "platform/propertygrid/propertysheet.h"

#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QMdiSubWindow>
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

// Twips to whole pixels: the value to the nearest whole twip, divided by 15
// with the remainder dropped.
int twipsToPixels(double twips) { return int(std::llround(twips)) / 15; }

const QColor kCornerColour(84, 165, 213);
const QColor kGuideColour(255, 0, 0);

} // namespace

// ---- canvas ----

CanvasPage::CanvasPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BackPic"));
    // Qt does not erase the background of an opaque widget, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A null image takes the picture away and lets the back colour show again.
void CanvasPage::setPicture(const QImage &picture)
{
    picture_ = picture;
    update();
}

void CanvasPage::setBackColour(const QColor &colour)
{
    colour_ = colour;
    update();
}

void CanvasPage::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    // The fill comes first and covers everything: white under a picture, so transparent parts show
    // as paper, or the back colour when there is none. The picture is then stretched to the
    // widget's current size.
    g.fillRect(rect(), picture_.isNull() ? colour_ : QColor(Qt::white));
    if (!picture_.isNull())
        g.drawImage(QRect(0, 0, width(), height()), picture_);
}

// ---- rulers ----

RulerBar::RulerBar(Kind kind, QWidget *parent) : QWidget(parent), kind_(kind)
{
    // Qt fills the bar with the window colour before paintEvent, which therefore draws only lines
    // and figures.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    QFont f(substituteFontFamily(QStringLiteral("Arial")));
    f.setPointSizeF(6.75);
    f.setBold(true);
    setFont(f);
}

// Only the two values are kept; the lines and figures are worked out afresh in paintEvent, so a
// resize needs no extra call.
void RulerBar::setScale(int unit, double zoom)
{
    unit_ = unit;
    zoom_ = zoom;
    update();
}

// The position is in the ruler's own pixels, counted from its left or top end, with the ruler
// origin already added by showGuideLines.
void RulerBar::showGuide(int position)
{
    guide_ = position;
    update();
}

void RulerBar::hideGuide()
{
    guide_.reset();
    update();
}

void RulerBar::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    // The corner piece has fixed lines and no scale, figures or guide, so it returns before unit_
    // and zoom_ are used.
    if (kind_ == Corner) {
        g.setPen(kCornerColour);
        for (const QLine &l : rulerCornerLines())
            g.drawLine(l);
        return;
    }
    g.setPen(palette().color(QPalette::WindowText));
    const RulerDrawing d = rulerDrawing(kind_ == Across ? RulerSide::Horizontal : RulerSide::Vertical, unit_, zoom_,
                                        width(), height());
    for (const QLine &l : d.lines)
        g.drawLine(l);
    // TextDontClip lets a figure wider than its box run past the edge instead of being cut off.
    for (const RulerFigure &f : d.figures)
        g.drawText(f.box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, f.text);
    // The guide is drawn last so that it lies over the ticks. It runs from 8 to 24 across the
    // bar's thickness.
    if (guide_) {
        g.setPen(kGuideColour);
        if (kind_ == Across)
            g.drawLine(*guide_, 8, *guide_, 24);
        else
            g.drawLine(8, *guide_, 24, *guide_);
    }
}

// ---- format panel ----

FormatPanel::FormatPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TaskPanel1"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    for (const PanelGroup &group : formatPanelGroups()) {
        auto *box = new QGroupBox(group.caption, this);
        // The group id is stored on the box because link() finds a group by this property.
        box->setProperty("groupId", group.id);
        auto *links = new QVBoxLayout(box);
        links->setContentsMargins(5, 5, 5, 5);
        for (const PanelItem &item : group.items) {
            auto *b = new QToolButton(box);
            b->setText(item.caption);
            b->setIcon(IconSource::forPanel(item.icon, item.caption));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setAutoRaise(true);
            b->setCursor(Qt::PointingHandCursor);
            b->setProperty("itemId", item.id);
            b->setProperty("iconIndex", item.icon);
            // Caption and id are copied into locals and captured by value, because the click
            // handler runs long after this loop has ended.
            const QString caption = item.caption;
            const int id = item.id;
            connect(b, &QToolButton::clicked, this, [this, caption, id] { emit itemClicked(caption, id); });
            links->addWidget(b);
        }
        column->addWidget(box);
    }
    column->addStretch(1);
}

// The boxes are direct children of the panel, so a group box nested deeper would not be listed.
QList<QGroupBox *> FormatPanel::groups() const { return findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly); }

// Looks in the boxes with the given group id only, so the same caption in another group is not
// returned by mistake. Gives null when no link matches.
QToolButton *FormatPanel::link(int groupId, const QString &caption) const
{
    for (QGroupBox *box : groups())
        if (box->property("groupId").toInt() == groupId)
            for (QToolButton *b : box->findChildren<QToolButton *>())
                if (b->text() == caption)
                    return b;
    return nullptr;
}

// ---- the window ----

DesignerWindow::DesignerWindow(DesignerHost &host, QWidget *parent) : QWidget(parent), host_(host)
{
    setObjectName(kDesignerWindowName);
    // An accepted close also deletes the window, so a pointer to it must not be used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // The name is what follows the mode prefix in the load caption. Only the prefix's length is
    // used, so the caption has to begin with it.
    templateName_ = host_.loadCaption().mid(kDesignerModePrefix.size());
    setWindowTitle(host_.loadCaption());

    ctrlItems_ = new fields::ControlItems(this);
    // The panes come first: buildBars fills the menu bar and toolbar made here, and
    // loadTemplateBackground sizes the page and the overlay.
    buildPanes();
    // MainPic stays hidden until activate() has made the field controls, so the page is not seen
    // half filled.
    mainPic_->hide();
    // Both the field rows and the template are read through this connection, so it is opened
    // before either load.
    connection_ = host_.openConnection();
    rows_ = templates::loadFields(connection_, templateName_);
    const QString icon = paths::binFile(QStringLiteral("MyIcon.ico"));
    if (QFile::exists(icon)) {
        const QIcon i(icon);
        if (!i.isNull())
            setWindowIcon(i);
    }
    buildBars();
    loadTemplateBackground();
}

DesignerWindow::~DesignerWindow()
{
    // The property frame listens to the sheet; it goes first.
    frameSheet_.reset();
}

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
    // The filter lets the window see MainPic's resizes, on which it lays out the panes again.
    mainPic_->installEventFilter(this);
    column->addWidget(mainPic_, 1);

    resizer_ = new QScrollArea(mainPic_);
    resizer_->setObjectName(QStringLiteral("Resizer1"));
    // The scroll area must not stretch its content: layoutPanes sets the content's size from the
    // page and its margins, and the scroll range follows from that.
    resizer_->setWidgetResizable(false);
    resizer_->setFrameShape(QFrame::NoFrame);
    sheetArea_ = new QWidget;
    // With tracking on, moves arrive without a button held, so the guide lines can go as soon as
    // the pointer is over the margin around the page. The content has no parent here because
    // setWidget takes ownership of it.
    sheetArea_->setMouseTracking(true);
    sheetArea_->installEventFilter(this);
    resizer_->setWidget(sheetArea_);
    backPic_ = new CanvasPage(sheetArea_);
    // The overlay is a sibling of the page, not its child. It therefore has to be given the page's
    // geometry whenever the page is moved or resized.
    frame_ = new fields::SFrame(sheetArea_);
    frame_->setObjectName(QStringLiteral("SFrame1"));
    frame_->hide();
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
    // Any change of the list's text runs nameListChanged. Code that refills the list or sets it
    // quietly blocks the signals and calls the handler itself, once.
    connect(nameList_, &fields::SComboBox::TextChanged, this, &DesignerWindow::nameListChanged);

    sheet_ = new propgrid::PropertySheet(mainPic_);
    sheet_->setObjectName(QStringLiteral("PropertyGrid1"));
    // The property frame takes the sheet by reference, so the sheet must exist first.
    frameSheet_ = std::make_unique<PropertyFrame>(*sheet_, static_cast<SheetContext &>(*this));
    panel_ = new FormatPanel(mainPic_);
    panel_->hide();
    // The panel's item id is dropped here; its clicks go by caption, like those of the menus and
    // the toolbar.
    connect(panel_, &FormatPanel::itemClicked, this, [this](const QString &caption, int) { runCommand(caption); });
}

void DesignerWindow::buildBars()
{
    QFont barFont = font();
    barFont.setPointSize(9);
    menuBar_->setFont(barFont);
    toolBar_->setFont(barFont);
    fillMenuBar(menuBar_, menuBarCommands());
    fillToolBar(toolBar_, toolBarCommands());
    // tickTool needs this menu later. If no menu has the caption, toolMenu_ stays null and only
    // the toolbar is ticked.
    for (QAction *a : menuBar_->actions())
        if (commandCaption(a) == QStringLiteral("控件(&C)"))
            toolMenu_ = a->menu();
    contextMenu_ = new QMenu(QStringLiteral("Context Menu"), this);
    contextMenu_->setObjectName(QStringLiteral("Context Menu"));
    contextMenu_->setProperty("commandBarId", kContextMenuId);
    contextMenu_->setFont(barFont);
    fillMenu(contextMenu_, contextMenuCommands());

    auto route = [this](QAction *a) {
        const QString caption = commandCaption(a);
        // An action with an empty caption names no command and is passed over.
        if (!caption.isEmpty())
            runCommand(caption);
    };
    for (QMenu *m : menuBar_->findChildren<QMenu *>())
        connect(m, &QMenu::triggered, this, route);
    for (QMenu *m : contextMenu_->findChildren<QMenu *>())
        connect(m, &QMenu::triggered, this, route);
    connect(contextMenu_, &QMenu::triggered, this, route);
    connect(toolBar_, &QToolBar::actionTriggered, this, route);
    // The pointer is the tool at the start, and it can be ticked only once the bars hold their
    // actions.
    tickTool(kPointerTool);
}

void DesignerWindow::tickTool(const QString &caption)
{
    auto tick = [&](const QList<QAction *> &actions) {
        // Setting a tick does not trigger the action, so this cannot lead back into runCommand.
        // Actions that are not checkable keep their state.
        for (QAction *a : actions)
            if (a->isCheckable())
                a->setChecked(commandCaption(a) == caption);
    };
    if (toolMenu_)
        tick(toolMenu_->actions());
    tick(toolBar_->actions());
}

void DesignerWindow::runCommand(const QString &caption)
{
    // A tool action's tick follows the chosen tool only, whatever Qt's
    // own toggling did.
    if (isToolCaption(caption))
        tickTool(tool_.isEmpty() ? kPointerTool : tool_);
    // Listeners hear of the command before 退出 is acted on here. An empty tool_ counted as the
    // pointer in the tick above.
    emit commandChosen(caption);
    if (caption == QStringLiteral("退出"))
        closeWindow();
}

// ---- page and fields ----

void DesignerWindow::loadTemplateBackground()
{
    // The old picture goes first, since neither the blank page nor a picture that fails to draw
    // sets a new one.
    backPic_->setPicture(QImage());
    // A template with no stored row falls back to a default record instead of failing.
    template_ = templates::loadTemplate(connection_, templateName_).value_or(templates::TemplateRecord{});
    const templates::TemplateRecord &t = template_;
    if (!t.blankPage) {
        // Sizes go through twips, 15 to a pixel, with the zoom in percent. A width of 101 at zoom
        // 33 gives 499.95 twips, which rounds to 500 and, divided by 15, leaves 33 pixels.
        const double w = t.pixelWidth * 15.0 * t.zoom / 100.0, h = t.pixelHeight * 15.0 * t.zoom / 100.0;
        const QSize size(twipsToPixels(w), twipsToPixels(h));
        backPic_->resize(size);
        // The picture is drawn once at the canvas's size, stretched; a
        // missing file or bytes that are no picture leave the page blank.
        QImage drawn(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is whitened before drawing. It is at least 1
        // by 1 because an image with no size is null and cannot be painted on.
        drawn.fill(Qt::white);
        QPainter g(&drawn);
        const bool drawnAny =
            t.embedded ? picture::DrawImageFromBytes(g, t.backgroundPicture, 0, 0, size.width(), size.height(),
                                                     picture::FitStretch)
                       : picture::DrawImageFromFile(g, t.filePath, 0, 0, size.width(), size.height(),
                                                    picture::FitStretch);
        // The painter lets go of the image before the page takes it over.
        g.end();
        backPic_->setBackColour(Qt::white);
        if (drawnAny)
            backPic_->setPicture(drawn);
        rulerUnit_ = 5;
    } else {
        // A blank page has 4 pixels to each unit of page size. A width of 210 at zoom 100 gives
        // 12600 twips, or 840 pixels.
        const double w = t.pageWidth * 4 * 15 * t.zoom / 100.0, h = t.pageHeight * 4 * 15 * t.zoom / 100.0;
        backPic_->resize(twipsToPixels(w), twipsToPixels(h));
        backPic_->setBackColour(fields::toQColor(quint32(t.backColor)));
        rulerUnit_ = 4;
    }
    // The overlay follows the page's new size. The ruler unit chosen above reaches the rulers and
    // the margin only through layoutPanes.
    frame_->setGeometry(backPic_->geometry());
    backPic_->setCursor(Qt::ArrowCursor);
    pointerMode_ = mode::Arrow;
}

void DesignerWindow::loadAllFields()
{
    // Qt puts a new child above its older siblings, so going from last to first leaves the earlier
    // rows on top until rebuildEntries applies the z-orders. The signed index makes an empty batch
    // end at once.
    for (int i = int(rows_.size()) - 1; i >= 0; --i)
        createFieldControl(rows_[size_t(i)], backPic_, controls_, ctrlItems_);
    rebuildEntries();
}

// Rebuilds the layout entries, the name list and the stacking from rows_. It makes no controls, so
// those have to exist already.
void DesignerWindow::rebuildEntries()
{
    frame_->hide();
    model_.rebuild(rows_);
    {
        // Clearing and refilling would otherwise run nameListChanged on a half-built list; it runs
        // once at the end instead.
        const QSignalBlocker quiet(nameList_);
        nameList_->Clear();
        nameList_->AddItem(kNoField);
        for (const FieldRecord &r : rows_)
            nameList_->AddItem(r.name);
        nameList_->setListIndex(0);
    }
    // A z-order of -1 leaves the control where it is, 0 raises it and any other value lowers it.
    // Rows are taken in turn, so with A at 0, B at 1 and C at 0, C ends above A and A above B.
    for (const FieldRecord &r : rows_) {
        if (r.zOrder == -1)
            continue;
        if (QWidget *w = controls_.find(controlNameOf(r.name)))
            r.zOrder == 0 ? w->raise() : w->lower();
    }
    nameListChanged();
}

void DesignerWindow::activate()
{
    // The flag is set before the loading, so an activation that arrives meanwhile does not create
    // the controls twice. The layout below runs on each call.
    if (!fieldsLoaded_) {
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
    // ActivationChange is also sent when the window loses activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activate();
}

// ---- layout ----

void DesignerWindow::layoutPanes()
{
    const int W = mainPic_->width(), H = mainPic_->height();
    // 4125 × 360 twips for the canvas area, 3750 × 375 for the right column.
    if (W < 275 || H < kRulerThickness)
        return;
    // The right column is taken off the width first. At W = 1000 the canvas area is 725 wide, the
    // list starts at 749 and the sheet at 750.
    resizer_->setGeometry(kRulerThickness, kRulerThickness, W - 275, H - kRulerThickness);
    rulerWClip_->setGeometry(kRulerThickness, 0, W - 275, kRulerThickness);
    rulerHClip_->setGeometry(0, kRulerThickness, kRulerThickness, H - kRulerThickness);
    nameList_->setGeometry(W - 251, 0, 251, kRulerThickness);
    // W is at least 275 by now, so only the height can fail; the test keeps H - 25 from going
    // negative.
    if (W >= 250 && H >= 25) {
        sheet_->setGeometry(W - 250, kRulerThickness, 250, H - 25);
        // Panel and sheet share one rectangle, and refreshSelectionMarks shows one of them at a
        // time.
        panel_->setGeometry(W - 250, kRulerThickness, 250, H - 25);
    }
    // The page is set in by the ruler origin, the same offset showGuideLines adds, so a canvas
    // point and its mark on the ruler line up.
    const int m = rulerOrigin(rulerUnit_);
    backPic_->move(m, m);
    frame_->setGeometry(backPic_->geometry());
    rulerW_->setGeometry(0, 0, kHorizontalRulerLength, kRulerThickness);
    rulerH_->setGeometry(0, 0, kRulerThickness, kVerticalRulerLength);
    sheetArea_->resize(backPic_->width() + 2 * m, backPic_->height() + 2 * m);
    resizer_->horizontalScrollBar()->setValue(0);
    resizer_->verticalScrollBar()->setValue(0);
    // A scroll bar already at 0 sends no valueChanged, so the rulers are put back by direct calls.
    scrolledAcross(0);
    scrolledDown(0);
    rulerW_->setScale(rulerUnit_, template_.zoom);
    rulerH_->setScale(rulerUnit_, template_.zoom);
    rulerHead_->raise();
    rulerHead_->update();
}

int DesignerWindow::rulerAcrossLeft() const { return rulerW_->mapTo(mainPic_, QPoint(0, 0)).x(); }
int DesignerWindow::rulerDownTop() const { return rulerH_->mapTo(mainPic_, QPoint(0, 0)).y(); }

void DesignerWindow::scrolledAcross(int value)
{
    // The ruler slides the opposite way inside its strip, which cuts off what runs past it. A
    // scroll of 100 puts it at -100.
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
    // Scrolling in either direction repaints the 条形码 controls whose CodeType is 1. An entry
    // without a control, or a control without that property, is passed over.
    for (const LayoutEntry &e : model_.entries())
        if (e.kind == QStringLiteral("条形码"))
            if (QWidget *w = controls_.find(e.name); w && w->property("CodeType").toInt() == 1)
                w->update();
}

void DesignerWindow::showGuideLines(int x, int y)
{
    // The scroll position is not added, because the ruler itself has already moved by it.
    rulerW_->showGuide(x + rulerOrigin(rulerUnit_));
    rulerH_->showGuide(y + rulerOrigin(rulerUnit_));
}

void DesignerWindow::hideGuideLines()
{
    rulerW_->hideGuide();
    rulerH_->hideGuide();
}

// Only watches: the event goes on to the base class, so MainPic and the sheet area still handle it
// themselves.
bool DesignerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainPic_ && event->type() == QEvent::Resize)
        layoutPanes();
    else if (watched == sheetArea_ && event->type() == QEvent::MouseMove)
        hideGuideLines();
    return QWidget::eventFilter(watched, event);
}

// ---- the name list and the selection ----

void DesignerWindow::nameListChanged()
{
    const QString t = nameList_->text();
    // Text that matches no item in the list counts as no field, just as kNoField does.
    if (t != kNoField && nameList_->FindItem(0, t, true) >= 0) {
        currentControl_ = controls_.find(controlNameOf(t));
        // In the silent case the current control is still looked up, but the sheet keeps what it
        // shows.
        if (!nameListSilent_)
            frameSheet_->showFieldProperties();
        return;
    }
    currentControl_ = nullptr;
    sheet_->clear();
    sheet_->refresh();
    // While the format panel is up the selection must survive a list showing no field, so it is
    // cleared only when the panel is hidden.
    if (!panel_->isVisible())
        clearSelection();
}

// Empties the model's selection and the overlay together. The name list and the sheet are left as
// they are.
void DesignerWindow::clearSelection()
{
    model_.clearSelection();
    frame_->Clear();
    frame_->hide();
}

void DesignerWindow::refreshSelectionMarks()
{
    const SelectionSync sync = model_.refreshSelection();
    frame_->Clear();
    for (const fields::SelectionItem &m : sync.marks)
        frame_->AddItem(m.frameStyle, m.locked, m.left, m.top, m.width, m.height, m.lineStyle);
    frame_->Draw();
    // The switch between panel and sheet comes before the list is set, because nameListChanged
    // looks at the panel's visibility to decide whether to clear the selection.
    if (sync.panelShown) {
        sheet_->hide();
        panel_->show();
    } else {
        panel_->hide();
        sheet_->show();
    }
    const int at = nameList_->FindItem(0, sync.listText, true);
    if (at >= 0) {
        // Setting the index that already stands would change no text and send no signal, so the
        // handler is called directly.
        if (at == nameList_->listIndex())
            nameListChanged();
        else
            nameList_->setListIndex(at);
    }
    // This has to come last: nameListChanged may have hidden the overlay through clearSelection.
    frame_->show();
    frame_->raise();
}

// True means the right is denied, not granted.
bool DesignerWindow::CheckLimit(const QString &right) { return host_.denied(connection_, right); }

// ---- SheetContext ----

QSize DesignerWindow::canvasPixels() const { return backPic_->size(); }

void DesignerWindow::hideFormatPanel()
{
    panel_->hide();
    sheet_->show();
}

// Replaces the marks on the overlay with this one; the model's selection is not touched.
void DesignerWindow::markField(const fields::SelectionItem &mark)
{
    frame_->Clear();
    frame_->AddItem(mark.frameStyle, mark.locked, mark.left, mark.top, mark.width, mark.height, mark.lineStyle);
    frame_->Draw();
    frame_->show();
    frame_->raise();
}

QStringList DesignerWindow::nameList() const
{
    QStringList out;
    for (int i = 0; i < nameList_->listCount(); ++i)
        out << nameList_->List(i);
    return out;
}

int DesignerWindow::nameListIndex() const { return nameList_->listIndex(); }
QString DesignerWindow::nameListText() const { return nameList_->text(); }
void DesignerWindow::setNameListItem(int index, const QString &text) { nameList_->setList(index, text); }

// Sets the text and finds the current control for it without filling the sheet again. Signals are
// blocked so that the handler runs once, with the flag up; text not in the list is set as plain
// text.
void DesignerWindow::setNameListTextSilently(const QString &text)
{
    nameListSilent_ = true;
    const int at = nameList_->FindItem(0, text, true);
    {
        const QSignalBlocker quiet(nameList_);
        if (at >= 0)
            nameList_->setListIndex(at);
        else
            nameList_->setText(text);
    }
    nameListChanged();
    nameListSilent_ = false;
}

void DesignerWindow::setControlProperty(const QString &property, const QVariant &value)
{
    if (currentControl_)
        currentControl_->setProperty(property.toUtf8().constData(), value);
}

void DesignerWindow::refreshControl()
{
    if (currentControl_)
        currentControl_->update();
}

void DesignerWindow::recreateControl(int row, const QString &oldControlName)
{
    const FieldRecord &r = rows_.at(size_t(row));
    // The new control is made before the old one is removed, so a failure throws with the old one
    // still in place. A row out of range throws from at().
    if (!createFieldControl(r, backPic_, controls_, ctrlItems_))
        throw std::runtime_error(QStringLiteral("控件无法创建：%1").arg(r.name).toStdString());
    // A child added to a parent already on screen stays hidden until it is shown.
    if (QWidget *made = controls_.find(controlNameOf(r.name)))
        made->show();
    controls_.remove(oldControlName);
    frame_->raise();
}

// ---- closing ----

bool DesignerWindow::queryClose()
{
    // With no changes there is no question and nothing is written.
    if (!modified_)
        return true;
    switch (ui::msgBox(kSaveQuestion, ui::Buttons::YesNoCancel, ui::Icon::Question, ui::kAppTitle, this)) {
    case ui::Answer::Cancel: return false;
    // No lets the window close but leaves modified_ set, so a further call asks again.
    case ui::Answer::No: return true;
    default: break;
    }
    // A value still being typed in the sheet is committed first, so that the save can include it.
    sheet_->commitEditor();
    try {
        templates::saveFields(connection_, templateName_, rows_);
    } catch (const db::DbError &e) {
        // Nothing was written; the window and its changes stay.
        ui::error(e.message(), this);
        return false;
    }
    // Cleared only after the save went through; a failed one returns above with the mark still
    // set.
    modified_ = false;
    return true;
}

bool DesignerWindow::closeWindow()
{
    // Inside the frame the sub-window closes, asking this window first.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub->close();
    // Returns false when the closing was refused, as does the sub-window's close above.
    return close();
}

void DesignerWindow::closeEvent(QCloseEvent *event)
{
    // The question is asked here so that closing by the title bar and by 退出 both meet it. Ignoring
    // the event keeps the window open with its rows.
    if (!queryClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace tw::designer
