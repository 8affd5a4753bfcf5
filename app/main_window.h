#pragma once
#include "app/menu_commands.h"
#include "app/tile_geometry.h"
#include "core/session.h"
#include "platform/db.h"

#include <QPoint>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <map>

class QComboBox;
class QLabel;
class QMenuBar;
class QScrollBar;
class QTabBar;
class QTimer;

namespace tw::app {

class MDIFrm;
class TemplateSearchBox;
namespace tiles {
class TileSurface;
}

// The main window: the hub inside the main frame. A section bar at its
// left chooses one of four sections: bill printing (folder tabs, template
// tiles, task panel 0 with the template search), bill management (task
// panel 1, the bill-account overview), cashier (links over the workflow
// picture, task panel 2) and system (administration links). Closing it is
// the exit of the program.
//
// Every command — menu item, section link, task panel item — runs through
// RunCommand(caption); the task panel adds its captions to commands().
class MainFrm : public QWidget {
    Q_OBJECT
public:
    explicit MainFrm(MDIFrm *frame, QWidget *parent = nullptr);
    ~MainFrm() override;

    MDIFrm *frame() const { return frame_; }
    core::Session &session() const { return session_; }

    // The load: the window's connection, icon, menu bar, folder tabs and
    // task panels. Throws db::DbError when the account set cannot be opened.
    void load();

    // ---- tile state, shared with the task panel commands and the search --
    bool FoldersLoaded = false;  // the tab-change reaction acts only when true
    int TileCount = 0;
    QStringList TileNames;       // tile index 4 * row + column
    int SelRow = -1;             // selected tile, -1 / -1 for none
    int SelCol = -1;
    QString CurTemplate;         // the template of the last selected tile
    QString ClipMark;            // "复制|name", "剪切|name" or empty
    bool KeySinkFocused = false;

    // Rebuilds the folder tabs from 票据种类表 (ordered by 排序); no tile is
    // selected afterwards and ClipMark is emptied. Shows no tiles.
    void LoadFolders();
    // Selects the folder's tab (without the tab-change reaction), draws its
    // tiles and, when a name is given, selects that tile and scrolls to it.
    void ShowFolderTemplates(const QString &folder, const QString &selectName = QString());

    // ---- folders ------------------------------------------------------
    QTabBar *TabControl1() const { return tabBar_; }
    int folderCount() const;
    QString currentFolder() const; // caption of the selected tab, empty when none

    // ---- connection ---------------------------------------------------
    db::Connection &Cn() { return cn_; }
    void OpenConnection();   // from the frame's ConStr
    void CloseConnection();
    void ReopenConnection(); // close, then open again
    // After another login (another account set, a restore, a new account
    // set): the frame's AddAccount, a new connection, the folder tabs
    // rebuilt when asked, and the tiles of the selected folder.
    void RefreshAccountSet(bool reloadFolders);

    // ---- rights and windows ---------------------------------------------
    QString currentUser() const { return session_.user(); }
    // The rights check for the main window's commands: true when denied
    // (the warning has been shown).
    bool rightDenied(const QString &right);
    // Opens a window through the registry of openable windows, owned by
    // this window unless an owner is given.
    core::OpenResult OpenWindow(const QString &name, const QString &caption = QString(), bool modal = true,
                                std::map<QString, QString> members = {}, QWidget *owner = nullptr);
    // Writes the work mode into the session and opens the window on it (its
    // caption "mode - template").
    core::OpenResult OpenWorkWindow(const QString &name, const core::WorkMode &work, bool modal,
                                    std::map<QString, QString> members = {});

    // ---- commands -------------------------------------------------------
    core::Dispatcher &commands() { return commands_; }
    bool RunCommand(const QString &caption);
    QMenuBar *menuBar() const { return menuBar_; }
    void BuildMenuBar();
    // The maintenance procedures of the main window (their windows come
    // through the registry: "BackUpAcc", "RestoreAcc", "CompactAcc").
    void BackUpAcc();
    void RestoreAcc();
    void CompactAcc();
    // Section link i (label or icon): runs the link's caption.
    void runSectionLink(int index);
    QLabel *SubLabel(int index) const;
    QLabel *SubIcon(int index) const;

    // ---- task panels (filled by the task panel) ---------------------------
    QWidget *TaskPanelHost(int panel) const;
    // Builds the task panels into the hosts at the end of the load (set by
    // the start-up; empty: the hosts keep the search only).
    std::function<void(MainFrm &)> taskPanelBuilder;
    TemplateSearchBox *searchBox() const { return search_; }
    // The item captions the tile view changes (item 1306: 重命名票夹 /
    // 重命名票据); the task panel follows taskItemCaptionChanged.
    void SetTaskItemCaption(int itemId, const QString &caption);
    QString TaskItemCaption(int itemId) const;
    // The bill-account overview of section 1 (its grid goes here) and its
    // refresh, set by the overview.
    QWidget *OverviewHost() const;
    std::function<void()> onAddManager;
    void AddManager();
    // The template name of the selected row of the overview (empty when
    // none); set by the overview.
    std::function<QString()> billAccountSelection;

    // ---- sections -------------------------------------------------------
    int OpenSection() const { return openSection_; }
    QWidget *sectionFrame(int section) const;
    QLabel *LeftImage() const { return leftImage_; }
    QLabel *MoveImage() const { return moveImage_; }
    void showSectionHover(int x, int y);
    void openHoveredSection();
    // The layout of the window for its current size.
    void LayoutWindow();

    // ---- tiles ------------------------------------------------------------
    tiles::TileSurface *DrawPic() const { return drawPic_; }
    QWidget *BackPic() const { return backPic_; }
    QScrollBar *VScroll1() const { return vscroll_; }
    QComboBox *keySink() const { return keySink_; }
    QTimer *TimerFrame() const { return timerFrame_; }
    tiles::Geometry TileGeometry() const;
    void selectTileAt(int xTwips, int yTwips);
    void hoverTileAt(int xTwips, int yTwips);
    void openSelectedTile();
    void followPointer();
    void scrollTiles();
    void tileKeyDown(int keyCode);
    void restoreTileSelection();
    // The window's tab came back to the front: the tile selection shows
    // again and the bill accounts' counts are read again.
    void tabShownAgain();
    // The tile area's rectangle on the screen, in pixels.
    tiles::Edges TileAreaOnScreen() const;

    // ---- template search ----------------------------------------------
    void loadSearchCandidates();
    void listSearchSuggestions();
    void findTemplate();
    void setSearchScope(int index);

    // ---- exit -----------------------------------------------------------
    // The backup reminder and the exit question; true when the program
    // is to end (the tray icon is then removed).
    bool QueryExit();

    // ---- hooks (tests replace them) ---------------------------------------
    std::function<void()> endProgram;               // default: quit the application
    std::function<QPoint()> cursorPos;              // default: the pointer's screen position
    std::function<bool(const QString &)> startProgram; // default: start detached, no arguments
    std::function<bool(const QUrl &)> openUrl;      // default: the desktop's "open"

signals:
    void taskItemCaptionChanged(int itemId, const QString &caption);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSections();
    void buildTileArea();
    void registerCommands();
    void showSection(int section);
    void setLinkHover(int index);
    void clearLinkHover();
    void onTabChanged(int index);
    void placeSelectionFrame();
    void setScrollValue(int value);
    void openHelp();
    void openWebSite();
    void startUpdater();
    void openAccountSet();
    void newAccountSet();
    void cashierBook(const QString &caption);

    MDIFrm *frame_ = nullptr;
    core::Session &session_;
    db::Connection cn_;
    core::Dispatcher commands_;
    std::map<int, QString> taskItemCaptions_;
    bool exiting_ = false;
    int openSection_ = 0;
    bool suppressTabReaction_ = false;

    QMenuBar *menuBar_ = nullptr;
    QLabel *leftImage_ = nullptr;
    QLabel *moveImage_ = nullptr;
    int moveImageTop_ = -1;
    QWidget *frames_[4] = {};
    QWidget *taskPanels_[3] = {};
    QWidget *overview_ = nullptr;
    QLabel *image1_ = nullptr;
    QLabel *subLabels_[15] = {};
    QLabel *subIcons_[15] = {};
    QWidget *tabControl_ = nullptr;
    QTabBar *tabBar_ = nullptr;
    QWidget *backPic_ = nullptr;
    tiles::TileSurface *drawPic_ = nullptr;
    QScrollBar *vscroll_ = nullptr;
    QComboBox *keySink_ = nullptr;
    QTimer *timerFrame_ = nullptr;
    TemplateSearchBox *search_ = nullptr;
};

// Creates the main window inside the frame, loads it and shows it
// maximised: the frame's mainWindowFactory.
QWidget *createMainWindow(MDIFrm *frame);

} // namespace tw::app
