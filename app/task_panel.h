#pragma once
#include <QIcon>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QToolButton;
class QVBoxLayout;

// The task panels of the main window's three working sections (0 bill
// printing, 1 bill management, 2 cashier): columns of titled groups of link
// items. Commands are chosen by the caption of the clicked item; item ids
// are not unique (the four bill-account items share 2101).
namespace tw::app {

struct TaskItemDef {
    int id;
    QString caption;
    int icon;             // index into the task panel icons
    bool control = false; // hosts a window control instead of being a link
};

struct TaskGroupDef {
    int id;
    QString caption;
    std::vector<TaskItemDef> items;
};

inline constexpr int kTaskPanelCount = 3;
inline constexpr int kRenameItemId = 1306;
inline const QString kRenameFolderCaption = QStringLiteral("重命名票夹");
inline const QString kRenameTemplateCaption = QStringLiteral("重命名票据");
inline const QString kSearchItemCaption = QStringLiteral("搜索内容");

// The groups and items of a panel (0, 1, 2), in display order.
const std::vector<TaskGroupDef> &taskPanelGroups(int panel);

// What a command needs before it runs, tested after the right.
enum class TaskNeed {
    Nothing,
    Tile,   // a selected tile, else "请选择一张票据！"
    Folder, // at least one folder tab, else nothing happens
};

struct TaskCommandDef {
    QString caption;
    QString right; // given to rightDenied; empty: no right is tested
    TaskNeed need = TaskNeed::Nothing;
};

// The command of a caption; nullopt for a caption that names none (the
// control item "搜索内容").
std::optional<TaskCommandDef> taskCommand(const QString &caption);
// Every caption that names a command, in panel order.
QStringList taskCommandCaptions();

// The picture of icon number n (1 to 38), drawn for the panels.
QIcon taskPanelIcon(int n);

// One task panel: the groups of taskPanelGroups(panel) with their items.
class TaskPanel : public QWidget {
    Q_OBJECT
public:
    explicit TaskPanel(int panel, QWidget *parent = nullptr);

    int panel() const { return panel_; }
    // The link of an item: the first with this id (ids repeat in group 21),
    // or the one with this caption.
    QToolButton *item(int id) const;
    QToolButton *itemByCaption(const QString &caption) const;
    QStringList groupCaptions() const;
    QStringList itemCaptions(int groupId) const;
    void setItemCaption(int id, const QString &caption);
    // Puts a window control into the control item of a group (the search
    // box into group 14).
    void setControl(int groupId, QWidget *control);
    QWidget *control(int groupId) const;

    // Clicks an item as the user does: emits itemClicked.
    void clickItem(QToolButton *item);

signals:
    void itemClicked(int id, const QString &caption);

private:
    struct Item {
        int groupId;
        int id;
        QToolButton *button = nullptr; // links
        QWidget *slot = nullptr;       // control items
    };
    int panel_;
    std::vector<Item> items_;
    std::vector<std::pair<int, QLabel *>> headers_;
};

} // namespace tw::app
