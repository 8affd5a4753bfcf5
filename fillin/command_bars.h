#pragma once
#include "core/command_bars.h"
#include "fillin/field_builder.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QWidget;

// The menu bar and the toolbar "Standard" of the fill-in window, built from
// the places of its command rows; a picked item reports its caption (the
// limit box also its list index).
namespace tw::fillin {

namespace cmd {
inline constexpr int Save = 101, NewBill = 102, First = 103, Previous = 104, Next = 105, Last = 106;
inline constexpr int Preview = 107, Print = 108, SaveData = 109, DataTables = 111, Exit = 117;
inline constexpr int Query = 119, Calculator = 120, LinkPlans = 121, Generate = 122;
inline constexpr int LimitLabel = 123, LimitBox = 124, LinkedTemplate = 2201;
} // namespace cmd

inline const QString kLimitLabelCaption = QStringLiteral("限额：");
inline const QString kLimitBoxCaption = QStringLiteral("限额框");
inline const QString kGenerateCaption = QStringLiteral("生成票据");

// The window's menus, in the order of the rows' menu indexes.
const std::vector<core::MenuTitle> &menuTitles();
inline constexpr int kToolButtonWidth = 58, kToolItemHeight = 42;

// The built bars. Enabling and disabling by id touches the menu item and
// the toolbar item together.
class CommandBars : public QObject, public LimitBox {
    Q_OBJECT
public:
    // The bars of the rows' places; the limit label and box stay hidden
    // until a field asks for them (show()).
    CommandBars(QWidget *window, const std::vector<core::Command> &rows);

    QMenuBar *menuBar() const { return menuBar_; }
    QToolBar *toolBar() const { return toolBar_; }

    void setEnabled(int id, bool enabled);
    bool isEnabled(int id) const;
    QAction *menuAction(int id) const { return menuActions_.value(id); }
    QAction *toolAction(int id) const { return toolActions_.value(id); }
    QLabel *limitLabel() const { return limitLabel_; }
    QComboBox *limitCombo() const { return limitCombo_; }
    QToolButton *generateButton() const { return generateButton_; }
    QMenu *generateMenu() const { return generateMenu_; }
    QMenu *generateSubMenu() const { return generateSubMenu_; }

    // Entries under 生成票据 (id 2201), in the toolbar's drop-down and in
    // the menu's sub-menu.
    void setLinkedTemplates(const QStringList &names);

    // LimitBox
    bool isShown() const override;
    void show(const QStringList &entries) override;
    // Hidden again, without entries (the fields are built anew).
    void hideLimitBox();

    // Runs an item as the user would pick it.
    void trigger(int id);

signals:
    // caption of the item; index: the limit box's list index (0 first), -1 otherwise
    void executed(const QString &caption, int index);

private:
    QIcon iconFor(int id) const;

    QWidget *window_;
    QMenuBar *menuBar_ = nullptr;
    QToolBar *toolBar_ = nullptr;
    QHash<int, QAction *> menuActions_;
    QHash<int, QAction *> toolActions_;
    QLabel *limitLabel_ = nullptr;
    QComboBox *limitCombo_ = nullptr;
    QToolButton *generateButton_ = nullptr;
    QMenu *generateMenu_ = nullptr;
    QMenu *generateSubMenu_ = nullptr;
};

} // namespace tw::fillin
