/*
 * Forms the main work tab: a menu bar, a section bar on the left, one frame per section, and
 * folder tabs with a scrolling surface of template tiles. Menu entries and section links both end
 * in RunCommand(), which finds a row of one command table by its caption. The constructor makes
 * widgets and commands; load() must follow to open the connection and fill them. SelRow, SelCol,
 * TileNames and CurTemplate tie the drawn tiles to mouse, search and opening, while FoldersLoaded
 * and suppressTabReaction_ keep tab changes made by code from redrawing them. Closing the tab or
 * the frame passes through QueryExit() once.
 */
#include "app/main_window.h"
#include "app/bill_overview.h"
#include "app/folder_ops.h"
#include "app/frame_window.h"
#include "app/menu_about.h"
#include "core/form_icon.h"
#include "core/rights.h"
#include "core/work_area.h"
#include "app/search_box.h"
#include "app/section_bar.h"
#include "app/section_pictures.h"
#include "platform/accessible_parts.h"
#include "app/task_commands.h"
#include "app/tile_view.h"
#include "app/user_management.h"
#include "core/account_settings.h"
#include "core/command_bars.h"
#include "core/bill_accounts.h"
#include "core/windows.h"
#include "platform/dates.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/units.h"
#include "templates/template_record.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>

namespace tw::app {
namespace {

// The task item whose caption follows the selection: it names the folder after a tab change and
// the template after a click on a tile.
constexpr int kRenameItem = 1306;
const QString kRenameFolder = QStringLiteral("重命名票夹");
const QString kRenameTemplate = QStringLiteral("重命名票据");

// A plain child widget shows its parent's background; the palette colour appears only with
// autoFillBackground on.
void setWhite(QWidget *w)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
}

} // namespace

MainFrm::MainFrm(MDIFrm *frame, QWidget *parent) : QWidget(parent), frame_(frame), session_(frame->session())
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("主界面"));
    setWhite(this);

    // Calls that reach outside the program go through these four replaceable functions. endProgram
    // may be empty, since its callers test it; the other three are called without a test and must
    // be set.
    endProgram = [] { QCoreApplication::quit(); };
    cursorPos = [] { return QCursor::pos(); };
    startProgram = [](const QString &program) {
        // A missing file is not executable either, so it gives false and the caller's warning. The
        // program starts with its own folder as working directory.
        if (!QFileInfo(program).isExecutable())
            return false;
        return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
    };
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("CommandBars"));
    // The bar must stay inside the window on every platform: the layout and the background picture
    // count on a strip of 24 pixels at the top.
    menuBar_->setNativeMenuBar(false);

    leftImage_ = new QLabel(this);
    leftImage_->setObjectName(QStringLiteral("LeftImage"));
    leftImage_->setGeometry(section::kBarLeft, section::kBarTop, section::kBarWidth, section::kBarHeight);
    leftImage_->setPixmap(section::barPicture(section::BillPrinting));
    // Without tracking, Qt sends mouse moves only while a button is held, and the hover mark would
    // not follow the pointer.
    leftImage_->setMouseTracking(true);
    leftImage_->installEventFilter(this);
    ui::setAccessibleParts(leftImage_, [this] {
        std::vector<ui::AccessiblePart> parts;
        // The marks' tops are window coordinates; taking off kBarTop turns them into the label's
        // own. The selected part is the open section.
        for (int k = 0; k < section::kSectionCount; ++k)
            parts.push_back({section::sectionTitle(k),
                             QRect(0, section::markTopForBand(k) - section::kBarTop, section::kMarkWidth,
                                   section::kMarkHeight),
                             k == openSection_});
        return parts;
    });

    // A child of the window and not of the section bar, so its positions are window coordinates.
    // It lies over the bar and receives the click that opens a section.
    moveImage_ = new QLabel(this);
    moveImage_->setObjectName(QStringLiteral("MoveImage"));
    moveImage_->setGeometry(0, section::markTopForBand(0), section::kMarkWidth, section::kMarkHeight);
    moveImage_->setCursor(Qt::PointingHandCursor);
    moveImage_->hide();
    moveImage_->installEventFilter(this);

    buildSections();
    registerCommands();

    if (frame_)
        frame_->installEventFilter(this);
    // The overview shows the bill accounts: it follows their changes,
    // whichever window made them.
    connect(&session_, &core::Session::changed, this, [this](const QString &table) {
        if (table == core::bills::kTable)
            AddManager();
    });
}

MainFrm::~MainFrm()
{
    // Ends the filtering before the members that eventFilter() reads are destroyed.
    if (frame_)
        frame_->removeEventFilter(this);
}

// ---- construction ----------------------------------------------------------

void MainFrm::buildSections()
{
    for (int k = 0; k < section::kSectionCount; ++k) {
        frames_[k] = new QWidget(this);
        frames_[k]->setObjectName(QStringLiteral("Frame1_%1").arg(k));
        setWhite(frames_[k]);
        frames_[k]->setMouseTracking(true);
        frames_[k]->installEventFilter(this);
        // Section 0 is the one shown at the start, matching the bar picture set in the
        // constructor.
        frames_[k]->setVisible(k == 0);
        // Provisional places only: LayoutWindow() sets the real ones on the first resize that
        // yields a layout.
        frames_[k]->setGeometry(161, k == section::Cashier ? 162 : 168, 400, 300);
    }
    for (int k = 0; k < 3; ++k) {
        taskPanels_[k] = new QWidget(frames_[k]);
        taskPanels_[k]->setObjectName(QStringLiteral("TaskPanel1_%1").arg(k));
        taskPanels_[k]->setAutoFillBackground(true);
        QPalette p = taskPanels_[k]->palette();
        p.setColor(QPalette::Window, QColor(214, 229, 250));
        taskPanels_[k]->setPalette(p);
    }

    buildTileArea();

    // Task panel 0 holds the template search until the task panel is built.
    auto *searchTitle = new QLabel(QStringLiteral("模板搜索"), taskPanels_[0]);
    searchTitle->setObjectName(QStringLiteral("SearchGroupTitle"));
    searchTitle->setGeometry(12, 10, 160, 20);
    QFont tf = searchTitle->font();
    tf.setBold(true);
    searchTitle->setFont(tf);
    search_ = new TemplateSearchBox(taskPanels_[0]);
    search_->move(20, 36);
    // The box works in steps: focus loads the candidate names into its item data, opening the list
    // picks suggestions from them, and the picture button searches. The suggestions are therefore
    // as fresh as the last focus.
    connect(search_, &TemplateSearchBox::gotFocus, this, &MainFrm::loadSearchCandidates);
    connect(search_, &TemplateSearchBox::dropDownOpen, this, &MainFrm::listSearchSuggestions);
    connect(search_, &TemplateSearchBox::dropDownPicClick, this, &MainFrm::findTemplate);
    connect(search_, &TemplateSearchBox::radioClicked, this, &MainFrm::setSearchScope);

    overview_ = new QWidget(frames_[section::BillManagement]);
    overview_->setObjectName(QStringLiteral("fpSpread1Host"));

    image1_ = new QLabel(frames_[section::Cashier]);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(30, 60, 640, 480);
    image1_->setPixmap(section::cashierPicture(QSize(640, 480)));
    image1_->setMouseTracking(true);
    image1_->installEventFilter(this);

    // A link's index is its place in subLabels_ and subIcons_ (0 to 14). Its caption must equal
    // that of a row in registerCommands(), because a click runs the command by the label's text.
    for (const section::Link &link : section::links()) {
        QWidget *host = frames_[link.section];
        auto *label = new QLabel(link.caption, host);
        label->setObjectName(QStringLiteral("SubLabel%1").arg(link.index));
        const int left = section::twipsToPx(link.leftTwips);
        const int top = section::twipsToPx(link.topTwips);
        // At least as wide as its caption needs in the font in use (the
        // design width was measured for another font).
        const int width = std::max(section::twipsToPx(link.widthTwips) + 8, label->sizeHint().width() + 2);
        const int height = std::max(section::twipsToPx(link.heightTwips) + 4, label->sizeHint().height());
        label->setGeometry(left, top, width, height);
        label->setCursor(Qt::PointingHandCursor);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        auto *icon = new QLabel(host);
        icon->setObjectName(QStringLiteral("SubIcon%1").arg(link.index));
        icon->setPixmap(section::linkIcon(link.index));
        // Starting 40 pixels left of the label and 32 wide, the icon leaves a gap of 8 before the
        // text.
        icon->setGeometry(left - 40, top - 9, 32, 32);
        icon->setCursor(Qt::PointingHandCursor);
        icon->setMouseTracking(true);
        icon->installEventFilter(this);
        subLabels_[link.index] = label;
        subIcons_[link.index] = icon;
    }
    // Gives the new labels their resting look, black and not underlined; setLinkHover() relies on
    // the missing underline.
    clearLinkHover();
}

void MainFrm::buildTileArea()
{
    tabControl_ = new QWidget(frames_[section::BillPrinting]);
    tabControl_->setObjectName(QStringLiteral("TabControl1"));
    tabControl_->setAutoFillBackground(true);
    QPalette p = tabControl_->palette();
    p.setColor(QPalette::Window, QColor(214, 229, 250));
    tabControl_->setPalette(p);

    tabBar_ = new QTabBar(tabControl_);
    tabBar_->setObjectName(QStringLiteral("FolderTabs"));
    tabBar_->setShape(QTabBar::RoundedSouth);
    tabBar_->setExpanding(false);
    tabBar_->setDrawBase(false);
    tabBar_->setUsesScrollButtons(true);
    // currentChanged also fires when code adds, removes or selects tabs; onTabChanged() sorts
    // those out by its two flags.
    connect(tabBar_, &QTabBar::currentChanged, this, &MainFrm::onTabChanged);

    backPic_ = new QWidget(tabControl_);
    backPic_->setObjectName(QStringLiteral("BackPic"));
    setWhite(backPic_);

    drawPic_ = new tiles::TileSurface(backPic_);
    drawPic_->setObjectName(QStringLiteral("DrawPic"));
    connect(drawPic_, &tiles::TileSurface::pressed, this, &MainFrm::selectTileAt);
    connect(drawPic_, &tiles::TileSurface::moved, this, &MainFrm::hoverTileAt);
    connect(drawPic_, &tiles::TileSurface::doubleClicked, this, &MainFrm::openSelectedTile);

    vscroll_ = new QScrollBar(Qt::Vertical, backPic_);
    vscroll_->setObjectName(QStringLiteral("VScroll1"));
    vscroll_->setRange(0, 0);
    // The bar counts in scroll steps and not in pixels; scrollTiles() turns its value into the
    // surface's position.
    vscroll_->setSingleStep(1);
    vscroll_->setPageStep(1);
    vscroll_->hide();
    connect(vscroll_, &QScrollBar::valueChanged, this, &MainFrm::scrollTiles);

    // The key sink lies outside the visible part of the tile area.
    keySink_ = new QComboBox(backPic_);
    keySink_->setObjectName(QStringLiteral("KeySink"));
    // From x -200 with a width of 81 it ends at -119, so the parent clips it away. It is not
    // hidden instead, because a hidden widget cannot take the focus and would get no arrow keys.
    keySink_->setGeometry(-200, 32, 81, 20);
    keySink_->installEventFilter(this);

    timerFrame_ = new QTimer(this);
    timerFrame_->setObjectName(QStringLiteral("TimerFrame"));
    // The surface's moves say nothing once the pointer has left it, so while the timer runs the
    // pointer is polled every 10 ms to take the hover frame away.
    timerFrame_->setInterval(10);
    connect(timerFrame_, &QTimer::timeout, this, &MainFrm::followPointer);
}

// The connection comes first because LoadFolders() reads through it; the task panel is built last,
// when menus and folders exist. An exception from here reaches createMainWindow().
void MainFrm::load()
{
    OpenConnection();
    core::SetFormIcon(this);
    BuildMenuBar();
    LoadFolders();
    if (taskPanelBuilder)
        taskPanelBuilder(*this);
}

void MainFrm::BuildMenuBar()
{
    menuBar_->clear();
    QFont f = menuBar_->font();
    f.setPointSize(9);
    menuBar_->setFont(f);
    auto hook = [this](QAction *action, const core::BarItem &item) {
        action->setData(item.id);
        // Chosen by caption: ids are not unique across the program.
        connect(action, &QAction::triggered, this, [this, action] { RunCommand(action->text()); });
    };
    const core::BarPlan plan = core::planBars(commands_.rows(), menu::menuTitles(), core::kEveryMode);
    // Popup menus are windows of their own and do not inherit the bar's font, so each gets it
    // separately.
    for (QMenu *popup : core::fillMenuBar(menuBar_, plan.menus, hook))
        popup->setFont(f);
    menuBar_->setGeometry(0, 0, width(), 24);
}

// ---- connection, rights, windows --------------------------------------------

void MainFrm::OpenConnection()
{
    cn_ = frame_ ? frame_->openConnection() : db::Connection();
}

void MainFrm::CloseConnection() { cn_.close(); }

// Closing first matters: the assignment in OpenConnection() obtains the new connection before it
// drops the old one, so both would be open for a moment.
void MainFrm::ReopenConnection()
{
    CloseConnection();
    OpenConnection();
}

// The steps build on each other: the frame's AddAccount(), then a connection obtained from the
// frame, then the folders read through that connection, then the tiles. With reloadFolders false
// the present tabs stay.
void MainFrm::RefreshAccountSet(bool reloadFolders)
{
    if (frame_)
        frame_->AddAccount();
    ReopenConnection();
    if (reloadFolders)
        LoadFolders();
    ShowFolderTemplates(currentFolder(), QString());
}

bool MainFrm::rightDenied(const QString &right) { return session_.rightDenied(cn_, right); }

core::OpenResult MainFrm::OpenWindow(const QString &name, const QString &caption, bool modal,
                               std::map<QString, QString> members, QWidget *owner)
{
    core::OpenRequest request;
    request.name = name;
    request.caption = caption;
    request.owner = owner ? owner : this;
    request.modal = modal;
    request.members = std::move(members);
    return session_.open(request);
}

core::OpenResult MainFrm::OpenWorkWindow(const QString &name, const core::WorkMode &work, bool modal,
                                         std::map<QString, QString> members)
{
    // Set before open(), so the session already holds the mode while the window is being built;
    // the same mode also travels in the request.
    session_.setLoadMode(work);
    return session_.open({.name = name,
                          .caption = work.caption(),
                          .owner = this,
                          .modal = modal,
                          .members = std::move(members),
                          .work = work});
}

// ---- commands -----------------------------------------------------------------

bool MainFrm::RunCommand(const QString &caption) { return commands_.run(caption); }

void MainFrm::registerCommands()
{
    commands_.setRightsCheck([this](const QString &right) { return rightDenied(right); });
    // Makes a handler for a row that only opens a window. The name is captured as a QString by
    // value, since the handler runs long after this function has returned.
    auto open = [this](const char *window) {
        const QString name = QString::fromUtf8(window);
        return [this, name] { OpenWindow(name); };
    };
    // A precondition shows its own warning before it returns false, so a refused command is not
    // silent.
    auto isAdministrator = [this] {
        if (currentUser() == menu::kAdministrator)
            return true;
        ui::warn(menu::userManagementDenied(), this);
        return false;
    };
    // The cast is needed because the two branches of the conditional have different pointer types.
    QWidget *frameOrThis = frame_ ? static_cast<QWidget *>(frame_) : this;
    // The menu bar's rows (their ids and places in app/menu_commands), then
    // the section links {id, caption, right, precondition, handler}, which
    // carry their link numbers.
    commands_.add(menu::menuBarCommands({
        .openAccountSet = [this] { openAccountSet(); },
        .exit = [this] { frame_ ? void(frame_->close()) : void(close()); },
        .help = [this] { openHelp(); },
        .webSite = [this] { openWebSite(); },
        .about = [this] { OpenWindow(kAboutWindowName); },
    }));
    // An empty right leaves the test to the handler or the precondition. Captions are the keys of
    // RunCommand(), so a new row needs one that no other row has.
    commands_.add(std::vector<core::Command>{
        // Cashier links (the book commands test their right themselves).
        {9, QStringLiteral("现金日记账"), {}, {}, [this] { cashierBook(QStringLiteral("现金日记账")); }},
        {10, QStringLiteral("银行日记账"), {}, {}, [this] { cashierBook(QStringLiteral("银行日记账")); }},
        {11, QStringLiteral("银行对账单"), {}, {}, [this] { cashierBook(QStringLiteral("银行对账单")); }},
        {12, QStringLiteral("现金盘点"), QStringLiteral("现金盘点"), {}, open("Frm出纳管理_现金盘点")},
        {13, QStringLiteral("银行对账"), QStringLiteral("银行对账"), {},
         [this] {
             // The filter dialog is modal; only when it was accepted does the second window open,
             // and that one is not modal.
             if (OpenWindow(QStringLiteral("Frm出纳管理_对账过滤")).accepted)
                 OpenWindow(QStringLiteral("Frm出纳管理_银行对账"), QString(), false);
         }},
        {14, QStringLiteral("出纳结账"), QStringLiteral("出纳结账"), {}, open("Frm出纳管理_出纳结账")},
        // System links.
        {0, QStringLiteral("打印方案"), QStringLiteral("打印方案"), {}, open("Frm系统管理_打印方案")},
        {1, QStringLiteral("用户管理"), {}, isAdministrator,
         [this] { OpenWindow(QStringLiteral("Frm系统管理_用户管理"), QString(), true, {}, frame_); }},
        {2, QStringLiteral("修改密码"), {}, {},
         [this, frameOrThis] { session_.open(changePasswordRequest(currentUser(), frameOrThis)); }},
        {3, QStringLiteral("新建账套"), QStringLiteral("新建账套"), {}, [this] { newAccountSet(); }},
        {4, QStringLiteral("账套备份"), {}, {}, [this] { BackUpAcc(); }},
        {5, QStringLiteral("账套恢复"), QStringLiteral("账套恢复"), {}, [this] { RestoreAcc(); }},
        {6, QStringLiteral("账套整理"), QStringLiteral("账套整理"), {}, [this] { CompactAcc(); }},
        {7, QStringLiteral("账套设置"), QStringLiteral("账套设置"), {}, open("Frm系统管理_账套设置")},
        {8, QStringLiteral("Kestrun"), QStringLiteral("Kestrun"), {}, [this] { startUpdater(); }},
    });
}

// One caption serves three ends: it is the right to test, the title of the filter dialog and the
// work mode of the book window. The right is tested first, so a refused user does not even see the
// filter.
void MainFrm::cashierBook(const QString &caption)
{
    if (rightDenied(caption))
        return;
    if (!OpenWindow(QStringLiteral("Frm出纳管理_账簿过滤"), caption).accepted)
        return;
    OpenWorkWindow(QStringLiteral("Frm出纳管理_账表"), {caption, {}}, false);
}

void MainFrm::openAccountSet()
{
    // A failure part way ends the command quietly.
    try {
        OpenWindow(QStringLiteral("FrmLogin"), QString(), true, {{QStringLiteral("AccName.Enabled"), QStringLiteral("True")}},
                   frame_);
        // Runs after a cancelled login as well, because the login's result is not looked at.
        RefreshAccountSet(true);
    } catch (const std::exception &e) {
        qWarning() << "打开账套:" << e.what();
    }
}

void MainFrm::newAccountSet()
{
    const core::OpenResult created = OpenWindow(QStringLiteral("Frm系统管理_新建账套"));
    if (!created.accepted)
        return;
    // The login offers the new file: the dialog hands its path over.
    std::map<QString, QString> login{{QStringLiteral("AccName.Enabled"), QStringLiteral("True")}};
    // When the dialog gave no path, the member is left out; a login whose box is empty then takes
    // the text of Login.ini.
    if (const auto path = created.members.find(QStringLiteral("AccName.Text")); path != created.members.end())
        login.insert(*path);
    OpenWindow(QStringLiteral("FrmLogin"), QString(), true, login, frame_);
    RefreshAccountSet(false);
}

void MainFrm::openHelp()
{
    const QString file = menu::helpFile();
    // The order saves a call: a missing file is not handed to the desktop at all. A missing file
    // and a failed opening give the same warning.
    if (!QFileInfo(file).isFile() || !openUrl(QUrl::fromLocalFile(file)))
        ui::warn(menu::cannotOpen(file), this);
}

void MainFrm::openWebSite()
{
    const QString address = settings::value(menu::kWebSiteSetting).toString().trimmed();
    if (address.isEmpty()) {
        ui::inform(menu::kMsgNoWebSite, this);
        return;
    }
    // Only a web address is handed to the desktop, never a file or program.
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // A bare host name has no scheme and so ends in the warning, as does an address the desktop
    // could not open. openUrl stands last so that it runs only for an accepted address.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !openUrl(url))
        ui::warn(menu::cannotOpen(address), this);
}

void MainFrm::startUpdater()
{
    const QString program = menu::updaterProgram();
    if (!startProgram(program))
        ui::warn(menu::cannotOpen(program), this);
}

void MainFrm::BackUpAcc() { OpenWindow(QStringLiteral("BackUpAcc")); }
void MainFrm::RestoreAcc() { OpenWindow(QStringLiteral("RestoreAcc")); }
void MainFrm::CompactAcc() { OpenWindow(QStringLiteral("CompactAcc")); }

// The bound 15 is the size of the label and icon arrays. Any other index gives a null pointer,
// which runSectionLink() and setLinkHover() test for.
QLabel *MainFrm::SubLabel(int index) const { return index >= 0 && index < 15 ? subLabels_[index] : nullptr; }
QLabel *MainFrm::SubIcon(int index) const { return index >= 0 && index < 15 ? subIcons_[index] : nullptr; }

void MainFrm::runSectionLink(int index)
{
    if (QLabel *label = SubLabel(index))
        RunCommand(label->text());
}

// ---- task panels and overview -----------------------------------------------

QWidget *MainFrm::TaskPanelHost(int panel) const { return panel >= 0 && panel < 3 ? taskPanels_[panel] : nullptr; }

void MainFrm::SetTaskItemCaption(int itemId, const QString &caption)
{
    // Stored as well as signalled, so that a panel built later can still ask for the present
    // caption. The signal goes out even when the text is unchanged.
    taskItemCaptions_[itemId] = caption;
    emit taskItemCaptionChanged(itemId, caption);
}

QString MainFrm::TaskItemCaption(int itemId) const
{
    auto it = taskItemCaptions_.find(itemId);
    if (it != taskItemCaptions_.end())
        return it->second;
    // Before its first change the rename item names the folder, as no tile is selected then; any
    // other unset item has an empty caption.
    return itemId == kRenameItem ? kRenameFolder : QString();
}

QWidget *MainFrm::OverviewHost() const { return overview_; }

void MainFrm::AddManager()
{
    // Does nothing until the hook is set, so a call from a session change or a section switch may
    // come before the overview exists.
    if (onAddManager)
        onAddManager();
}

// ---- sections and layout ------------------------------------------------------

QWidget *MainFrm::sectionFrame(int k) const { return k >= 0 && k < section::kSectionCount ? frames_[k] : nullptr; }

void MainFrm::showSectionHover(int x, int y)
{
    const section::Hover h = section::hoverAt(x, y, openSection_);
    if (!h.show) {
        moveImage_->hide();
        return;
    }
    // Without a top the mark keeps its place and picture and is only shown again. The picture
    // number counts from 1 and hoverPicture() from 0: picture 3 asks for index 2.
    if (h.top) {
        // Kept because openHoveredSection() finds the section to open from this top alone.
        moveImageTop_ = *h.top;
        moveImage_->move(0, moveImageTop_);
        moveImage_->setPixmap(section::hoverPicture(h.picture - 1));
    }
    moveImage_->show();
    moveImage_->raise();
}

void MainFrm::openHoveredSection()
{
    moveImage_->hide();
    for (QWidget *f : frames_)
        f->hide();
    const int k = section::sectionForMarkTop(moveImageTop_);
    if (k < 0)
        return;
    showSection(k);
}

// Expects the other frames to be hidden already, which openHoveredSection() does, and a k within
// the section count, as frames_ is indexed without a test.
void MainFrm::showSection(int k)
{
    openSection_ = k;
    leftImage_->setPixmap(section::barPicture(k));
    frames_[k]->show();
    if (k == section::BillPrinting) {
        // Folders are read afresh on each visit, so changes made elsewhere appear. Rebuilding the
        // tabs makes the first folder current, whichever one was open before.
        LoadFolders();
        if (folderCount() > 0)
            ShowFolderTemplates(currentFolder(), QString());
    } else if (k == section::BillManagement) {
        AddManager();
    }
}

void MainFrm::setLinkHover(int index)
{
    QLabel *label = SubLabel(index);
    // The underline doubles as the mark of a highlighted link: the many further moves over the
    // same label return here without touching palette or font.
    if (!label || label->font().underline())
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(255, 128, 0));
    label->setPalette(p);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
}

// Runs when the mouse moves over a section frame or the cashier picture, which means that it is on
// no link. Moves over a link are not passed on to the frame, or they would undo the highlight at
// once.
void MainFrm::clearLinkHover()
{
    for (QLabel *label : subLabels_) {
        if (!label)
            continue;
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(p);
        QFont f = label->font();
        f.setUnderline(false);
        label->setFont(f);
    }
}

void MainFrm::LayoutWindow()
{
    menuBar_->setGeometry(0, 0, width(), 24);
    const section::Layout l = section::layoutFor(width(), height());
    // A size that yields no layout leaves the widgets where they were; only the menu bar has taken
    // the new width.
    if (!l.apply)
        return;
    FoldersLoaded = false;
    drawPic_->setSelectionVisible(false);
    drawPic_->setHoverVisible(false);
    for (int k = 0; k < section::kSectionCount; ++k)
        frames_[k]->setGeometry(l.frame[k]);
    tabControl_->setGeometry(l.tabs);
    taskPanels_[0]->setGeometry(l.taskPanel[0]);
    backPic_->setGeometry(l.tileArea);
    // QRect::bottom() is the last row inside, so 1 is added for the first row below: a tile area
    // from 0 with height 400 has bottom 399, and the tabs start at 400.
    const int barTop = l.tileArea.bottom() + 1;
    tabBar_->setGeometry(2, barTop, std::max(0, l.tabs.width() - 4), std::max(0, l.tabs.height() - barTop));
    drawPic_->setGeometry(l.drawSurface);
    vscroll_->setGeometry(l.scrollBar);
    overview_->setGeometry(l.grid);
    taskPanels_[1]->setGeometry(l.taskPanel[1]);
    taskPanels_[2]->setGeometry(l.taskPanel[2]);
    // The tile geometry derives from the surface's width, so tiles drawn for the old width must be
    // drawn again.
    if (folderCount() > 0)
        ShowFolderTemplates(currentFolder(), QString());
    FoldersLoaded = true;
}

void MainFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutWindow();
}

void MainFrm::paintEvent(QPaintEvent *)
{
    // Static, so the picture is made once, at the first paint, and not on every repaint. It is
    // drawn from y 24, just below the menu bar.
    static const QPixmap background = section::backgroundPicture();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawPixmap(0, 24, background);
}

// ---- folders and tiles -------------------------------------------------------

int MainFrm::folderCount() const { return tabBar_->count(); }

QString MainFrm::currentFolder() const
{
    const int i = tabBar_->currentIndex();
    return i >= 0 ? tabBar_->tabText(i) : QString();
}

// Worked out anew from the present width at each call, so drawing, hit tests and frames agree
// after a resize.
tiles::Geometry MainFrm::TileGeometry() const { return tiles::Geometry::fromPixels(drawPic_->width()); }

tiles::Edges MainFrm::TileAreaOnScreen() const
{
    const QPoint tl = backPic_->mapToGlobal(QPoint(0, 0));
    // Right and bottom lie one past the last pixel: an area at (100, 200) of 300 × 150 gives the
    // edges 100, 200, 400, 350.
    return {tl.x(), tl.y(), tl.x() + backPic_->width(), tl.y() + backPic_->height()};
}

// Replaces all tabs and draws no tiles: callers follow with ShowFolderTemplates() or leave that to
// the next LayoutWindow(). FoldersLoaded stays false meanwhile, because removing and adding tabs
// fires currentChanged. After a database error the tab bar is empty.
void MainFrm::LoadFolders()
{
    FoldersLoaded = false;
    while (tabBar_->count() > 0)
        tabBar_->removeTab(tabBar_->count() - 1);
    try {
        for (const QString &folder : core::folders::readFolders(cn_))
            tabBar_->addTab(folder);
    } catch (const db::DbError &e) {
        qWarning() << "LoadFolders:" << e.message();
    }
    // Selection and clip mark belong to the tiles shown before and must not carry over to a fresh
    // set of folders.
    SelRow = SelCol = -1;
    ClipMark.clear();
    FoldersLoaded = true;
}

void MainFrm::onTabChanged(int index)
{
    SetTaskItemCaption(kRenameItem, kRenameFolder);
    // Code that moves or rebuilds the tabs sees to the tiles itself; without this test a switch
    // from ShowFolderTemplates() would call that function again from inside itself.
    if (suppressTabReaction_ || !FoldersLoaded)
        return;
    SelRow = SelCol = -1;
    ShowFolderTemplates(index >= 0 ? tabBar_->tabText(index) : QString(), QString());
}

void MainFrm::setScrollValue(int value) { vscroll_->setValue(std::clamp(value, 0, vscroll_->maximum())); }

void MainFrm::placeSelectionFrame()
{
    drawPic_->setSelectionFrame(TileGeometry().selectionFrame(SelCol, SelRow));
}

void MainFrm::ShowFolderTemplates(const QString &folder, const QString &selectName)
{
    // 1. An empty surface as high as the tile area, no scroll bar.
    TileCount = 0;
    TileNames.clear();
    // A maximum of 0 also pulls the value back to 0, so the new folder starts at its top.
    vscroll_->setMaximum(0);
    vscroll_->hide();
    drawPic_->setGeometry(drawPic_->x(), 0, drawPic_->width(), backPic_->height());
    drawPic_->setSelectionVisible(false);
    drawPic_->clearDrawing(backPic_->height());
    drawPic_->setTileParts({});

    // 2.
    if (tabBar_->count() == 0 || folder.isEmpty())
        return;

    // 3. Select the folder's tab; the tiles are drawn once, here.
    if (currentFolder() != folder) {
        for (int i = 0; i < tabBar_->count(); ++i)
            if (tabBar_->tabText(i) == folder) {
                // The tab change would otherwise reset the selection and draw the folder once more
                // before this call has finished.
                suppressTabReaction_ = true;
                tabBar_->setCurrentIndex(i);
                suppressTabReaction_ = false;
                break;
            }
    }

    // 4.
    std::vector<templates::TemplateTile> rs;
    try {
        rs = templates::templateTiles(cn_, folder);
    } catch (const db::DbError &e) {
        qWarning() << "ShowFolderTemplates:" << e.message();
        // The surface was emptied in step 1 and TileCount is 0, so after a failed read no outdated
        // tile can be clicked.
        return;
    }

    // 5.
    const tiles::Geometry g = TileGeometry();
    const int rowsFit = g.rowsThatFit(backPic_->height() * tiles::kTwipsPerPixel);
    const tiles::Layout layout = tiles::layoutTiles(int(rs.size()), g, rowsFit);
    // Without a height from the layout the surface keeps the size of the tile area from step 1.
    // With one, clearDrawing() must run before the painter below opens on the drawing, so that the
    // rows further down have room.
    if (layout.surfaceHeightTwips) {
        const int h = units::twipsToWholePixels(*layout.surfaceHeightTwips);
        drawPic_->resize(drawPic_->width(), h);
        drawPic_->clearDrawing(h);
    }
    vscroll_->setMaximum(layout.scrollMax);
    vscroll_->setVisible(layout.scrollVisible);

    std::vector<ui::AccessiblePart> parts;
    QPainter painter(&drawPic_->drawing());
    painter.setFont(drawPic_->font());
    painter.setPen(drawPic_->textColor());
    for (int i = 0; i < int(rs.size()); ++i) {
        const templates::TemplateTile &row = rs[size_t(i)];
        const QString name = row.name;
        ++TileCount;
        TileNames << name;
        const tiles::Cell cell = layout.cells[size_t(i)];

        tiles::TileContent content;
        content.name = name;
        const QVariant icon = row.icon;
        const QString file = paths::resolveBesideProgram(row.file);
        const bool blank = row.blank;
        const bool embedded = row.embedded;
        // The disk is asked only for a template that is neither blank nor embedded and names a
        // file, which spares the other tiles a lookup.
        content.picture = tiles::choosePicture(blank, !icon.isNull(), embedded,
                                               !blank && !embedded && !file.isEmpty() && QFileInfo(file).isFile());
        if (content.picture == tiles::Picture::Icon)
            content.bytes = icon.toByteArray();
        else if (content.picture == tiles::Picture::Embedded)
            content.bytes = row.background.toByteArray();
        else if (content.picture == tiles::Picture::File)
            content.file = file;
        content.markFile = tiles::clipMarkFile(ClipMark, name);
        tiles::paintTile(painter, g, cell, content);
        const tiles::Edges inner = g.inner(cell.col, cell.row);
        parts.push_back({name, QRect(inner.left, inner.top, inner.width(), inner.height()), name == selectName});

        if (name == selectName) {
            SelCol = cell.col;
            SelRow = cell.row;
            CurTemplate = name;
        }
    }
    // The painter must let go of the drawing before the surface paints from it.
    painter.end();
    drawPic_->setTileParts(std::move(parts));
    drawPic_->update();

    // 6.
    if (!selectName.isEmpty() && SelRow >= 0 && SelCol >= 0) {
        placeSelectionFrame();
        drawPic_->setSelectionVisible(true);
        if (const auto v = tiles::scrollForRow(SelRow, vscroll_->maximum()))
            setScrollValue(*v);
    }
}

void MainFrm::selectTileAt(int x, int y)
{
    const auto hit = TileGeometry().hitTest(x, y, TileCount);
    if (!hit) {
        drawPic_->setSelectionVisible(false);
        // CurTemplate keeps its old name, so whether a tile is selected must be read from SelRow
        // and SelCol, as openSelectedTile() does.
        SelRow = SelCol = -1;
        return;
    }
    SelCol = hit->col;
    SelRow = hit->row;
    // Tiles run row by row: row 2, column 1 is tile 2 × kColumns + 1, counted from 0, the order in
    // which TileNames was filled.
    CurTemplate = TileNames.value(tiles::kColumns * hit->row + hit->col);
    placeSelectionFrame();
    drawPic_->setSelectionVisible(true);
    SetTaskItemCaption(kRenameItem, kRenameTemplate);
}

void MainFrm::hoverTileAt(int x, int y)
{
    if (!timerFrame_->isActive())
        timerFrame_->start();
    // Hovering is enough to make the arrow keys scroll the tiles. The flag avoids asking for the
    // focus again at every mouse move.
    if (!KeySinkFocused)
        keySink_->setFocus(Qt::OtherFocusReason);
    const tiles::Geometry g = TileGeometry();
    const auto hit = g.hitTest(x, y, TileCount);
    if (!hit) {
        drawPic_->setHoverVisible(false);
        drawPic_->setCursor(Qt::ArrowCursor);
        return;
    }
    const tiles::FrameTwips hover = g.hoverFrame(hit->col, hit->row);
    drawPic_->setHoverFrame(hover);
    drawPic_->setCursor(Qt::PointingHandCursor);
    const tiles::FrameTwips sel = drawPic_->selectionFrame();
    // Around the same tile the hover frame begins 15 twips further left and up than the selection
    // frame: 285 against 300. The visibility test is needed because the surface still returns the
    // last selection frame after it is hidden.
    const bool aroundSelected = hover.left + 15 == sel.left && hover.top + 15 == sel.top && drawPic_->selectionVisible();
    drawPic_->setHoverVisible(!aroundSelected);
}

void MainFrm::followPointer()
{
    const QPoint pos = cursorPos();
    const tiles::AreaTest t = tiles::testPointer(pos.x(), pos.y(), TileAreaOnScreen());
    if (t.outside) {
        // Outside the area the polling ends until the next move over the tiles starts it again;
        // over the scroll strip only the frame goes and the polling continues.
        timerFrame_->stop();
        drawPic_->setHoverVisible(false);
    } else if (t.overScrollStrip) {
        drawPic_->setHoverVisible(false);
    }
}

void MainFrm::scrollTiles()
{
    const double top = TileGeometry().surfaceTopTwips(vscroll_->value());
    // Scrolling only shifts the finished drawing behind the tile area, which clips it; no tile is
    // painted again.
    drawPic_->move(drawPic_->x(), units::twipsToWholePixels(top));
}

void MainFrm::tileKeyDown(int keyCode)
{
    // 38 and 40 are the Windows key codes for Up and Down, into which eventFilter() turns the Qt
    // keys. At either end of the range the key does nothing.
    if (keyCode == 38 && vscroll_->value() > 0)
        vscroll_->setValue(vscroll_->value() - 1);
    else if (keyCode == 40 && vscroll_->value() < vscroll_->maximum())
        vscroll_->setValue(vscroll_->value() + 1);
}

void MainFrm::openSelectedTile()
{
    if (SelRow == -1 || SelCol == -1)
        return;
    // A bill window opens only for a user with the right to print bills.
    if (rightDenied(core::kBillPrintRight))
        return;
    // The notice stops nothing: after it the template opens like any other.
    if (CurTemplate.contains(QStringLiteral("发票")))
        ui::inform(QStringLiteral("根据法规，使用本软件开具发票的，应当将本软件程序说明资料报主管税务机关备案，并按照规定保存、报送开具发票的数据。"),
                   this);
    // Stays false when the lookup fails, so an unreadable bill-account table is logged and does
    // not keep the user from printing.
    bool managed = false;
    try {
        managed = core::bills::isManaged(cn_, CurTemplate);
    } catch (const db::DbError &e) {
        qWarning() << "票据账户:" << e.message();
    }
    if (managed) {
        ui::inform(underManagementMessage(CurTemplate), this);
        return;
    }
    OpenWorkWindow(QStringLiteral("Frm票据打印_票据打印"), {core::kBillPrintRight, CurTemplate}, false);
}

void MainFrm::tabShownAgain()
{
    restoreTileSelection();
    // What other windows did meanwhile (numbers registered, bills issued)
    // shows in the bill accounts' counts.
    if (openSection_ == section::BillManagement)
        AddManager();
}

void MainFrm::restoreTileSelection()
{
    if (SelCol < 0 || SelRow < 0)
        return;
    // The folder may hold fewer tiles than when the selection was made. With 7 tiles left, a
    // selected index 7 is one past the end (the last is 6), so the selection is dropped.
    if (SelCol + tiles::kColumns * SelRow >= TileCount) {
        drawPic_->setSelectionVisible(false);
        SelRow = SelCol = -1;
        return;
    }
    placeSelectionFrame();
    drawPic_->setSelectionVisible(true);
    if (SelRow > 0)
        if (const auto v = tiles::scrollForRow(SelRow, vscroll_->maximum()))
            setScrollValue(*v);
}

// ---- template search -----------------------------------------------------------

void MainFrm::loadSearchCandidates()
{
    search_->Clear();
    // Emptied before the query, so that names of another scope or folder cannot be suggested if
    // the query fails.
    search_->setItemData(QString());
    QStringList names;
    try {
        names = search::candidates(cn_, search_->scope(), currentFolder());
    } catch (const db::DbError &e) {
        qWarning() << "模板搜索:" << e.message();
    }
    search_->setItemData(search::joinItemData(names));
}

void MainFrm::listSearchSuggestions()
{
    // The online scope offers no suggestions. For the other scopes the names come from the item
    // data, without a database query each time the list opens.
    if (search_->text().isEmpty() || search_->scope() == search::Scope::Online)
        return;
    search_->Clear();
    for (const QString &name : search::suggestions(search_->itemData(), search_->text()))
        search_->AddItem(name);
}

void MainFrm::findTemplate()
{
    if (folderCount() == 0) {
        ui::inform(search::kMsgNoFolder, this);
        return;
    }
    if (rightDenied(search::kRight))
        return;
    const QString text = search_->text();
    const search::Scope scope = search_->scope();
    if (scope == search::Scope::Online) {
        OpenWindow(core::windows::kOnlineTemplatesName, QString(), true,
                   {{core::windows::kFindText, text}, {core::windows::kImportFolder, currentFolder()}});
        // Templates may have been imported into the current folder while the modal window was
        // open, so its tiles are read again.
        ShowFolderTemplates(currentFolder(), QString());
        return;
    }
    // Only the searches in the account set need a text; the online window above opens with an
    // empty one too.
    if (text.isEmpty())
        return;
    std::optional<search::Hit> hit;
    try {
        hit = search::find(cn_, scope, currentFolder(), text);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    if (!hit) {
        ui::inform(search::notFoundMessage(text), this);
        return;
    }
    if (scope == search::Scope::Local) {
        for (int i = 0; i < tabBar_->count(); ++i)
            if (tabBar_->tabText(i) == hit->folder) {
                tabBar_->setCurrentIndex(i); // the tab-change reaction runs
                break;
            }
    }
    // After a change of tab this is the second drawing: the reaction has reset the selection and
    // shown the folder, and this call selects the found tile and scrolls to it.
    ShowFolderTemplates(currentFolder(), hit->name);
}

void MainFrm::setSearchScope(int index)
{
    // The radio index is cast straight to Scope, so the buttons must stand in the order of the
    // enum's values.
    search_->AutoFilter = search::autoFilter(search::Scope(index));
    search_->update();
}

// ---- exit ------------------------------------------------------------------------

bool MainFrm::QueryExit()
{
    // Stays empty without an open connection, without a reminder setting or after a database
    // error; the backup question is then skipped and the exit goes on.
    std::optional<int> days;
    try {
        if (cn_.isOpen()) {
            if (const auto reminder = core::settings::backupReminder(cn_))
                days = menu::overdueBackupDays(reminder->lastBackup, reminder->interval, dates::now());
        }
    } catch (const db::DbError &e) {
        qWarning() << "退出提醒备份:" << e.message();
    }
    if (days && ui::msgBox(menu::backupReminder(*days), ui::Buttons::YesNo, ui::Icon::Question, ui::kAppTitle, this)
                    == ui::Answer::Yes)
        BackUpAcc();
    if (ui::msgBox(menu::kExitQuestion, ui::Buttons::OKCancel, ui::Icon::Question, ui::kAppTitle, this) != ui::Answer::OK)
        return false;
    // Work windows with unsaved work are all asked before any closes; a
    // Cancel keeps every one and the program running.
    if (!core::closeWorkWindows(session_, this))
        return false;
    // Comes after the last point at which the user can call the exit off; hidden earlier, the icon
    // would be missing from a program that keeps running.
    if (frame_ && frame_->trayIcon())
        frame_->trayIcon()->hide();
    return true;
}

void MainFrm::closeEvent(QCloseEvent *event)
{
    // Set once the exit has been agreed to. Tab and frame can both receive a close event on the
    // way out, and the second must not ask all the questions again.
    if (exiting_) {
        event->accept();
        return;
    }
    if (!QueryExit()) {
        event->ignore();
        return;
    }
    exiting_ = true;
    event->accept();
    if (endProgram)
        endProgram();
}

bool MainFrm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();

    // Closing the frame is the exit of the program as well.
    if (watched == frame_ && type == QEvent::Close) {
        if (exiting_)
            return false;
        if (!QueryExit()) {
            event->ignore();
            // True swallows the event, so the frame never handles the refused close; false further
            // down lets the agreed one go on to it.
            return true;
        }
        exiting_ = true;
        if (endProgram)
            endProgram();
        return false;
    }

    if (watched == leftImage_ && type == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        showSectionHover(p.x(), p.y());
        return false;
    }
    if (watched == moveImage_ && type == QEvent::MouseButtonRelease) {
        // Only a release inside the mark counts: whoever presses, drags off and lets go there
        // opens nothing.
        if (moveImage_->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            openHoveredSection();
        return true;
    }
    if (watched == keySink_) {
        if (type == QEvent::FocusIn)
            KeySinkFocused = true;
        else if (type == QEvent::FocusOut)
            KeySinkFocused = false;
        else if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                tileKeyDown(key == Qt::Key_Up ? 38 : 40);
                // Swallowed, as the combo box would otherwise use the arrow for its own list.
                // Other keys go on to it.
                return true;
            }
        }
        return false;
    }
    if (type == QEvent::MouseMove) {
        if (watched == image1_) {
            clearLinkHover();
            return false;
        }
        for (QWidget *f : frames_)
            if (watched == f) {
                clearLinkHover();
                return false;
            }
    }
    for (int i = 0; i < 15; ++i) {
        if (watched != subLabels_[i] && watched != subIcons_[i])
            continue;
        if (type == QEvent::MouseMove) {
            setLinkHover(i);
            return true; // not passed on to the frame behind the link
        }
        // As with the section mark, a release outside the label or icon runs no command.
        if (type == QEvent::MouseButtonRelease
                 && static_cast<QWidget *>(watched)->rect().contains(
                     static_cast<QMouseEvent *>(event)->position().toPoint()))
            runSectionLink(i);
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- start-up ---------------------------------------------------------------------

QWidget *createMainWindow(MDIFrm *frame)
{
    // Without a parent until addWorkWindow() takes it, which is why a failed load() has to delete
    // it here. The panel builder must be set before load(), which calls it.
    auto *window = new MainFrm(frame);
    window->taskPanelBuilder = BuildTaskPanel;
    installBillOverview(*window);
    try {
        window->load();
    } catch (...) {
        delete window;
        throw;
    }
    // The first tab of the work area; closing it is the exit.
    QMdiSubWindow *sub = core::addWorkWindow(frame->mdiArea(), window);
    // With the window as context object the connection ends when the window is destroyed, so the
    // lambda cannot run on a deleted pointer.
    QObject::connect(frame->mdiArea(), &QMdiArea::subWindowActivated, window, [window, sub](QMdiSubWindow *active) {
        if (active == sub)
            window->tabShownAgain();
    });
    sub->showMaximized();
    return window;
}

} // namespace tw::app
