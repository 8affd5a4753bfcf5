/*
 * Runs the preview window: a toolbar, a preview widget over a print surface and a status bar. An
 * opener draws on the surface from VSPrinter1() and then calls showPreview(), which puts a waiting
 * surface in place, links the bill and sets up the bars. Toolbar clicks go by caption through the
 * dispatch table to their handlers. Closing ends in unload(), which drops the bill link, the
 * records and the shown surface, while PrtClick carries the print request back to the opener.
 */
#include "printing/preview_window.h"

#include "core/form_icon.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/print/preview_widget.h"
#include "platform/print/surface.h"
#include "printing/printing_link.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <optional>

namespace tw::printing {

namespace {

// A missing file and one that does not load as a picture both give the fallback shape. QCursor(pm)
// puts the hot spot at the centre of the picture.
QCursor cursorFile(const QString &name, Qt::CursorShape fallback)
{
    const QString file = paths::binFile(name);
    QPixmap pm(file);
    if (!QFileInfo(file).isFile() || pm.isNull())
        return QCursor(fallback);
    return QCursor(pm);
}

// 显示背景 through a connection of its own; nullopt when the account set
// cannot be reached.
std::optional<bool> storedShowBackground(const ConnectionSource &source)
{
    if (!source)
        return std::nullopt;
    try {
        db::Connection c = source();
        return readShowBackground(c);
    } catch (const db::DbError &) {
        return std::nullopt;
    }
}

// A database error is dropped here, so the button and the page keep the new state for this showing
// even when the setting was not stored.
void storeShowBackground(const ConnectionSource &source, bool on)
{
    if (!source)
        return;
    try {
        db::Connection c = source();
        writeShowBackground(c, on);
    } catch (const db::DbError &) {
    }
}

// A magnifier with a plus or a minus, for the zoom buttons.
QIcon magnifier(bool in)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn first because it starts inside the lens: (19, 19) is about 8.5 from the
    // centre (13, 13) and the radius is 10. The filled circle then covers that end.
    p.drawLine(QPointF(19, 19), QPointF(29, 29));
    p.setBrush(QColor(235, 245, 255));
    p.setPen(QPen(QColor(40, 90, 170), 2.5));
    p.drawEllipse(QPointF(13, 13), 10, 10);
    p.setPen(QPen(QColor(40, 90, 170), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 13), QPointF(18, 13));
    if (in)
        p.drawLine(QPointF(13, 8), QPointF(13, 18));
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pm);
}

// Four arrows from a centre, for the drag button: the style's pictures have
// none, and its window glyphs come out smaller than the other pictures.
QIcon moveArrows()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 90, 170);
    p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 6), QPointF(16, 26));
    p.drawLine(QPointF(6, 16), QPointF(26, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Each head has its point 1 pixel from the edge and its base 8 pixels in, so it covers the end
    // of its line, which stops at 6.
    const QPointF tips[4][3] = {{{16, 1}, {11, 8}, {21, 8}},
                                {{16, 31}, {11, 24}, {21, 24}},
                                {{1, 16}, {8, 11}, {8, 21}},
                                {{31, 16}, {24, 11}, {24, 21}}};
    for (const auto &tip : tips)
        p.drawPolygon(tip, 3);
    p.end();
    return QIcon(pm);
}

// The toolbar's pictures, from the style as the other windows' bars take them.
QIcon buttonIcon(const QStyle *style, int id)
{
    // The drawn pictures and unknown ids return from inside the switch; in the other cases p is
    // set before it is used below.
    QStyle::StandardPixmap p;
    switch (id) {
    case 101: p = QStyle::SP_FileIcon; break;               // 打印
    case 102: return magnifier(true);                        // 放大
    case 103: return magnifier(false);                       // 缩小
    case 104: p = QStyle::SP_MediaSkipBackward; break;      // 最前
    case 105: p = QStyle::SP_MediaSeekBackward; break;      // 上一
    case 106: p = QStyle::SP_MediaSeekForward; break;       // 下一
    case 107: p = QStyle::SP_MediaSkipForward; break;       // 最后
    case 201: p = QStyle::SP_DialogSaveButton; break;       // 保存
    case 202: p = QStyle::SP_DialogCancelButton; break;     // 取消
    case 110: p = QStyle::SP_DesktopIcon; break;            // 背景
    case 112: p = QStyle::SP_ArrowRight; break;             // 移动
    case 113: return moveArrows();                           // 拖动
    case 114: p = QStyle::SP_ArrowUp; break;                // 微调
    case 111: p = QStyle::SP_FileDialogContentsView; break; // 显示比例
    case 108: p = QStyle::SP_DialogCloseButton; break;      // 退出, 返回
    default: return {};
    }
    return style->standardIcon(p);
}

constexpr int kZoomButton = 111;
} // namespace

FrmPreview::FrmPreview(ConnectionSource connection) : QDialog(nullptr), source_(std::move(connection))
{
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(kPreviewCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    bar_ = new QToolBar(QStringLiteral("Standard"), this);
    QFont f = bar_->font();
    f.setPointSize(9);
    bar_->setFont(f);
    bar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar_->setIconSize(QSize(16, 16));
    layout_->addWidget(bar_);
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(true);
    const QColor workspace = palette().color(QPalette::Dark);
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(status);
        // The second and fourth panes have a fixed width, and the first is the one that stretches.
        if (i == 1 || i == 3)
            l->setFixedWidth(250);
        status->addWidget(l, i == 0 ? 1 : 0);
        panes_ << l;
    }
    QPalette p = panes_[2]->palette();
    p.setColor(QPalette::WindowText, workspace);
    panes_[2]->setPalette(p);
    layout_->addWidget(status, 0);
    // The surface must exist before attachSurface() builds a view on it, and the bar and the
    // status line are already in the layout so that the view can go between them.
    shown_ = std::make_unique<print::PrintSurface>();
    attachSurface();
    // buildToolbar() plans from the dispatch table's rows, so the commands are added first.
    dispatch_.setOwner(this);
    dispatch_.add(commandTable());
    buildToolbar();
    resize(900, 700);
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
}

FrmPreview::~FrmPreview()
{
    // Clears the bill's pointer back to this window; otherwise the bill's destructor would write
    // into a destroyed preview.
    linkBill(nullptr);
}

BillRenderHost::~BillRenderHost()
{
    // The other half of the link: a bill that goes first clears the preview's pointer, which is
    // why the handlers here test bill_ before they draw.
    if (preview_)
        preview_->bill_ = nullptr;
}

// Keeps the two pointers in agreement: a linked bill points back at this window, and a bill
// belongs to one preview at a time. The old bill is released first, then the new one is taken from
// any other preview that held it. nullptr just unlinks.
void FrmPreview::linkBill(BillRenderHost *bill)
{
    if (bill_)
        bill_->preview_ = nullptr;
    if (bill) {
        if (bill->preview_ && bill->preview_ != this)
            bill->preview_->bill_ = nullptr;
        bill->preview_ = this;
    }
    bill_ = bill;
}

void FrmPreview::attachSurface()
{
    if (view_) {
        layout_->removeWidget(view_);
        delete view_;
    }
    view_ = new print::PreviewWidget(shown_.get(), this);
    // Place 1 lies between the toolbar at 0 and the status line.
    layout_->insertWidget(1, view_, 1);
    // Signal connections end with the surface that sends them, so they are made again for each new
    // surface.
    connect(shown_.get(), &print::PrintSurface::pageChanged, this, &FrmPreview::ShowPageStatus);
    connect(shown_.get(), &print::PrintSurface::clicked, this, &FrmPreview::surfaceClicked);
    connect(shown_.get(), &print::PrintSurface::mouseDown, this,
            [this](int, int, double x, double y) { pressed(x, y); });
    connect(shown_.get(), &print::PrintSurface::mouseMove, this, [this](int, int, double x, double y) { moved(x, y); });
    connect(shown_.get(), &print::PrintSurface::mouseUp, this, [this](int, int, double x, double y) { released(x, y); });
    connect(shown_.get(), &print::PrintSurface::doubleClicked, this, &FrmPreview::doubleClicked);
}

void FrmPreview::load()
{
    // Runs once per showing: both VSPrinter1() and showPreview() call it, and unload() clears the
    // flag. A second run would reset PrtClick and FieldPicked in the middle of a showing.
    if (loaded_)
        return;
    loaded_ = true;
    barsBuilt_ = false;
    core::SetFormIcon(this);
    shown_->setMouseIcon(cursorFile(QStringLiteral("ZoomIn.cur"), Qt::CrossCursor));
    shown_->setMousePointer(print::Pointer::Custom);
    PrtClick = false;
    FieldPicked = false;
}

print::PrintSurface &FrmPreview::VSPrinter1()
{
    load();
    // While a modeless preview is on screen, a new document is drawn on a second surface, so the
    // visible pages stay as they are until showPreview() swaps it in. The surface is moved and not
    // copied, so the reference still names the same object after the swap.
    if (isVisible() && !isModal()) {
        if (!next_)
            next_ = std::make_unique<print::PrintSurface>();
        return *next_;
    }
    return *shown_;
}

void FrmPreview::setBillTemplate(const QString &templateName)
{
    billTemplate_ = templateName;
    setWindowTitle(templateName.isEmpty() ? kPreviewCaption : kPreviewCaption + QStringLiteral(" - ") + templateName);
}

bool FrmPreview::showPreview(bool modal, QWidget *owner, BillRenderHost *bill)
{
    load();
    // The link comes before activate(), because BuildPreviewBars() draws through the bill.
    linkBill(bill);
    if (next_) {
        shown_ = std::move(next_);
        attachSurface();
        // load() gave its cursor to the surface just replaced, so the new one needs it set again.
        // Clearing barsBuilt_ makes activate() reset the buttons for the new document.
        shown_->setMouseIcon(cursorFile(QStringLiteral("ZoomIn.cur"), Qt::CrossCursor));
        shown_->setMousePointer(print::Pointer::Custom);
        barsBuilt_ = false;
    }
    // The flags are passed along because setParent() without them would turn the dialog into a
    // child widget inside its owner. An unchanged owner is skipped, since setParent() also hides
    // the window.
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags() | Qt::Dialog);
    activate();
    if (modal) {
        if (isVisible())
            hide(); // shown modeless until now: modality applies from the next show
        setWindowModality(Qt::ApplicationModal);
        exec();
    } else {
        setWindowModality(Qt::NonModal);
        show();
        raise();
    }
    // After exec() the window is already unloaded, but unload() leaves PrtClick alone, so the
    // user's choice is still there. A modeless show returns at once, before 打印 can be pressed in
    // it.
    return PrtClick;
}

void FrmPreview::activate()
{
    // The bars come first: BuildPreviewBars() enables every button and writes the plain caption,
    // and ShowPageStatus() then corrects both for the page. A document without pages keeps the
    // plain state.
    if (!barsBuilt_)
        BuildPreviewBars();
    if (shown_->pageCount() >= 1) {
        shown_->setPreviewPage(1);
        ShowPageStatus();
    }
    if (isBillPreview() && PrtStyle == 0) {
        // A set FieldPicked skips the loading for one activation and is then cleared, so the next
        // activation loads the records again.
        if (!FieldPicked)
            loadMoveRecords();
        FieldPicked = false;
    }
}

QAction *FrmPreview::command(const QString &caption) const
{
    // An unknown caption gives nullptr, and the callers in this file use the result unchecked, so
    // the captions they pass must match those in commandTable().
    return commands_.value(caption, nullptr);
}

QAction *FrmPreview::zoomEntry(int n) const
{
    // n counts from 1, as in ShowZoomStatus(): 4 is 200%.
    return n >= 1 && n <= zoomActions_.size() ? zoomActions_[n - 1] : nullptr;
}

QString FrmPreview::paneText(int pane) const
{
    return pane >= 1 && pane <= panes_.size() ? panes_[pane - 1]->text() : QString();
}

bool FrmPreview::paneVisible(int pane) const
{
    // isHidden() reports the pane's own state, so the answer holds even while the window itself is
    // not on screen.
    return pane >= 1 && pane <= panes_.size() && !panes_[pane - 1]->isHidden();
}

// The toolbar, once, from the command rows.
void FrmPreview::buildToolbar()
{
    core::fillToolBar(bar_, toolbarPlan(kReportBar), [this](QAction *a, const core::BarItem &item) {
        a->setData(item.id);
        const QString caption = item.caption;
        // The entries go into zoomActions_ in plan order and return before commands_, so command()
        // does not find them. Their ticks are set by ShowZoomStatus().
        if (item.id > 300 && item.id <= 308) { // the zoom list's entries
            connect(a, &QAction::triggered, this, [this, caption] { RunPreviewCommand(caption); });
            zoomActions_ << a;
            return;
        }
        // Qt flips a checkable action before it sends triggered. The slot connected first flips it
        // back, so the command's handler, connected after it, sees the state from before the click
        // and sets the tick itself. The order of the two connections must stay.
        if (item.kind == core::BarKind::Popup)
            bar_->widgetForAction(a)->setMinimumWidth(70);
        else if (a->isCheckable())
            connect(a, &QAction::triggered, this, [a](bool) { a->setChecked(!a->isChecked()); }); // the handler ticks
        connect(a, &QAction::triggered, this, [this, caption] { RunPreviewCommand(caption); });
        commands_.insert(caption, a);
    });
}

// The buttons' pictures, when the window is first shown: a job printed
// straight to its device never shows it, and the style's pictures are
// read from files.
void FrmPreview::setButtonIcons()
{
    if (iconsSet_)
        return;
    iconsSet_ = true;
    const QStyle *s = style();
    for (QAction *a : bar_->findChildren<QAction *>()) {
        // Actions that buildToolbar() gave no id have no picture to look up.
        if (!a->data().isValid())
            continue;
        const QIcon icon = buttonIcon(s, a->data().toInt());
        a->setIcon(icon);
        // An action that wraps a widget of its own does not pass its icon on to that widget, so
        // the button inside gets it directly.
        if (auto *w = qobject_cast<QWidgetAction *>(a))
            if (auto *button = qobject_cast<QToolButton *>(w->defaultWidget()))
                button->setIcon(icon);
    }
}

// Each showing shows the toolbar as its kind of preview has it, every
// button enabled and unticked but the tools' defaults.
void FrmPreview::BuildPreviewBars()
{
    barsBuilt_ = true;
    setButtonIcons();
    showToolbar(isBillPreview() ? kBillBar : kReportBar);
    for (QAction *a : std::as_const(commands_)) {
        a->setEnabled(true);
        a->setChecked(false);
    }
    // These follow the loop that clears every tick; 放大 matches the ZoomIn cursor that the surface
    // starts with.
    command(QStringLiteral("放大"))->setChecked(true);
    command(QStringLiteral("微调"))->setChecked(true);
    command(QStringLiteral("背景"))->setEnabled(!PrtBack);
    for (QAction *a : std::as_const(zoomActions_))
        a->setChecked(false);
    // The index is a place in zoomEntries(), so a new order there would move this starting tick.
    zoomActions_[2]->setChecked(true); // 实际

    // These are starting texts and are not read from the surface.
    panes_[0]->setText(kPreviewCaption);
    panes_[1]->clear();
    panes_[1]->hide();
    panes_[2]->setText(QStringLiteral("|"));
    panes_[2]->hide();
    panes_[3]->setText(QStringLiteral("显示比例: 100%"));


    // An account set that cannot be reached counts as background off.
    const bool show = storedShowBackground(source_).value_or(false);
    command(QStringLiteral("背景"))->setChecked(show);
    if (BillRenderHost *host = bill_) {
        // The flag is set before the drawing so that the redrawn bill already follows it.
        host->setPrintBackPic(show);
        host->drawPrt(*shown_);
    }
}

std::vector<core::BarItem> FrmPreview::toolbarPlan(core::ModeMask mode) const
{
    std::vector<core::BarItem> items = core::planBars(dispatch_.rows(), {}, mode).toolbar;
    // Group lines are placed on the list planned for this mode, after the rows have been chosen.
    core::placeGroupLines(items);
    return items;
}

void FrmPreview::showToolbar(core::ModeMask mode) { core::showPlanned(bar_, toolbarPlan(mode)); }

void FrmPreview::ShowPageStatus()
{
    const int page = shown_->previewPage(), count = shown_->pageCount();
    const auto enabled = pageButtons(page, count);
    // The order must be that of pageButtons(), whose result is read by the same index.
    const char *names[] = {"最前", "上一", "下一", "最后"};
    for (int i = 0; i < 4; ++i)
        command(QString::fromUtf8(names[i]))->setEnabled(enabled[std::size_t(i)]);
    panes_[0]->setText(pageStatusText(page, count));
}

void FrmPreview::ShowZoomStatus(int n)
{
    // Zero clears every tick and leaves the zoom text alone; surfaceClicked() uses it because a
    // clicked zoom need not match an entry.
    for (QAction *a : std::as_const(zoomActions_))
        a->setChecked(false);
    if (n >= 1 && n <= zoomActions_.size()) {
        zoomActions_[n - 1]->setChecked(true);
        panes_[3]->setText(zoomStatusText(shown_->zoom()));
    }
}

void FrmPreview::surfaceClicked()
{
    // 拖动 is hidden on the report and bill bars, so seeing it means the move bar is up and a click
    // must not zoom.
    if (command(QStringLiteral("拖动"))->isVisible())
        return; // the move mode
    ShowZoomStatus(0);
    shown_->setZoom(clickedZoom(shown_->zoom(), command(QStringLiteral("放大"))->isChecked()));
    // The zoom is read back instead of reusing the computed one, because the surface limits it:
    // from 1000 a click asks for 1025 and the surface stays at 1000.
    panes_[3]->setText(zoomStatusText(shown_->zoom()));
}

void FrmPreview::toggleBackground()
{
    QAction *bg = command(QStringLiteral("背景"));
    // buildToolbar() has undone Qt's own flip, so isChecked() is still the old state and its
    // opposite is the one wanted.
    const bool on = !bg->isChecked();
    bg->setChecked(on);
    storeShowBackground(source_, on);
    if (BillRenderHost *host = bill_) {
        host->setPrintBackPic(on);
        host->drawPrt(*shown_);
    }
}

// The toolbar's commands and the zoom list's entries, by caption, with
// their places on the toolbar.
std::vector<core::Command> FrmPreview::commandTable()
{
    // The target is worked out at the click from the page then shown. 上一 and 下一 do no range check
    // of their own; ShowPageStatus() disables them at the ends.
    auto page = [this](int (*to)(const print::PrintSurface &)) {
        return [this, to] {
            shown_->setPreviewPage(to(*shown_));
            ShowPageStatus();
        };
    };
    auto zoomTool = [this](bool in) {
        return [this, in] {
            shown_->setMouseIcon(in ? cursorFile(QStringLiteral("ZoomIn.cur"), Qt::CrossCursor)
                                    : cursorFile(QStringLiteral("ZoomOut.cur"), Qt::PointingHandCursor));
            // The two tools exclude each other only through these two lines, and surfaceClicked()
            // reads the tick of 放大 to choose the direction.
            command(QStringLiteral("放大"))->setChecked(in);
            command(QStringLiteral("缩小"))->setChecked(!in);
        };
    };
    // On the toolbar: its slot, a line before it, the kinds of preview that
    // hide it, whether it ticks.
    auto at = [](int slot, bool group, core::ModeMask hiddenIn, bool ticks = false) {
        return core::BarPlace{.position = slot, .groupStart = group, .hiddenIn = hiddenIn, .checkable = ticks};
    };
    auto row = [](int id, const QString &caption, std::function<void()> handler, core::BarPlace place) {
        core::Command c{id, caption, {}, {}, std::move(handler)};
        c.toolbar = place;
        return c;
    };
    // The popup button has no handler; the zoom entries name its id in place.popup and so appear
    // in its list.
    core::BarPlace zoomList = at(14, true, kReportBar);
    zoomList.kind = core::BarKind::Popup;
    // Id 108 stands twice, for 退出 and 返回, so an id does not identify a command. The caption does,
    // and it has to be unique among these rows.
    std::vector<core::Command> rows{
        row(101, QStringLiteral("打印"), [this] { printFromPreview(); }, at(1, false, kMoveBar)),
        row(102, QStringLiteral("放大"), zoomTool(true), at(2, true, kMoveBar, true)),
        row(103, QStringLiteral("缩小"), zoomTool(false), at(3, false, kMoveBar, true)),
        row(104, QStringLiteral("最前"), page([](const print::PrintSurface &) { return 1; }), at(4, true, kMoveBar)),
        row(105, QStringLiteral("上一"), page([](const print::PrintSurface &s) { return s.previewPage() - 1; }),
            at(5, false, kMoveBar)),
        row(106, QStringLiteral("下一"), page([](const print::PrintSurface &s) { return s.previewPage() + 1; }),
            at(6, false, kMoveBar)),
        row(107, QStringLiteral("最后"), page([](const print::PrintSurface &s) { return s.pageCount(); }),
            at(7, false, kMoveBar)),
        row(201, QStringLiteral("保存"), [this] { saveMoves(); }, at(8, true, kReportBar | kBillBar)),
        row(202, QStringLiteral("取消"), [this] { cancelMoves(); }, at(9, false, kReportBar | kBillBar)),
        row(110, QStringLiteral("背景"), [this] { toggleBackground(); }, at(10, true, kReportBar, true)),
        row(112, QStringLiteral("移动"), [this] { enterMoveMode(); }, at(11, false, kReportBar | kMoveBar)),
        row(113, QStringLiteral("拖动"), [this] { setDragging(true); }, at(12, true, kReportBar | kBillBar, true)),
        row(114, QStringLiteral("微调"), [this] { setDragging(false); }, at(13, false, kReportBar | kBillBar, true)),
        row(kZoomButton, QStringLiteral("显示比例"), {}, zoomList), // its list picks
        row(108, QStringLiteral("退出"), [this] { close(); }, at(15, true, kMoveBar)),
        row(108, QStringLiteral("返回"), [this] { leaveMoveMode(); }, at(16, true, kReportBar | kBillBar)),
    };
    // The zoom list: a line before 200%.
    for (int i = 0; i < int(zoomEntries().size()); ++i) {
        const ZoomEntry &e = zoomEntries()[std::size_t(i)];
        core::BarPlace place = at(i + 1, e.id == 308, 0, true);
        place.popup = kZoomButton;
        rows.push_back(row(e.id, e.caption, [this, i] {
                               // The handler keeps the index and looks the entry up when it runs.
                               // For i = 3 the mode is 0, so the zoom is set to 200 and entry 4 is
                               // ticked; 整页 has mode 3 and leaves the zoom to the surface.
                               const ZoomEntry &z = zoomEntries()[std::size_t(i)];
                               if (z.mode == 0)
                                   shown_->setZoom(z.zoom);
                               else
                                   shown_->setZoomMode(z.mode);
                               ShowZoomStatus(i + 1);
                           }, place));
    }
    return rows;
}

// 打印: a bill or batch preview hands the print back to its opener; a
// paged report prints from here.
void FrmPreview::printFromPreview()
{
    auto &s = *shown_;
    if (PrtStyle == 0 || PrtStyle == 1) {
        // Set before close(), so that showPreview() finds it when exec() returns.
        PrtClick = true;
        close();
    } else if (PrtStyle == 2) {
        // A failed print without an error text passes silently; with one, the text is shown.
        if (!s.printDoc(true, s.fromPage(), s.toPage(), this) && !s.lastError().isEmpty())
            ui::warn(s.lastError(), this);
    }
}

void FrmPreview::RunPreviewCommand(const QString &caption) { dispatch_.run(caption); }

void FrmPreview::closeEvent(QCloseEvent *event)
{
    // For a visible dialog the base class goes through reject() and so through done(), which
    // already unloads. The call below then finds loaded_ false and does nothing more.
    QDialog::closeEvent(event);
    if (event->isAccepted())
        unload();
}

void FrmPreview::done(int result)
{
    // accept() and reject(), the Esc key included, arrive here without a close event, so the
    // unloading is needed in this place as well.
    QDialog::done(result);
    unload();
}

void FrmPreview::unload()
{
    if (isVisible())
        hide();
    if (!loaded_)
        return;
    // This has to come before linkBill(nullptr), which would leave no bill to tell.
    if (inMoveMode()) {
        // Closed in the move mode: the fields keep the positions last
        // applied; the pending moves go with the records.
        if (BillRenderHost *host = bill_)
            host->setPrintMoveSet(false);
    }
    linkBill(nullptr);
    // The records were loaded on conn_, so they are closed before the connection goes.
    records_.close();
    conn_.reset();
    current_ = -1;
    loaded_ = false;
    barsBuilt_ = false;
    setBillTemplate({});
    // The next document starts on a surface in its default state.
    shown_ = next_ ? std::move(next_) : std::make_unique<print::PrintSurface>();
    attachSurface();
}

} // namespace tw::printing
