#pragma once
#include "core/commands.h"
#include "registers/register_commands.h"
#include "registers/status_marks.h"

#include <QObject>
#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

namespace tw::core {
class Session;
}

// The register window's bars and its command handler: BuildRegisterCommandBars
// puts the mode's menus and toolbar on the window, RunRegisterCommand runs a
// caption's row of the command table through the window's dispatcher (the
// mode's right first), RefreshStatusView
// follows the current row in the management view.
namespace tw::registers {

class RegisterForm;

inline const QString kMsgSaved = QStringLiteral("保存成功！");

class RegisterCommands : public QObject {
    Q_OBJECT
public:
    RegisterCommands(core::Session &session, RegisterForm &form);

    void BuildRegisterCommandBars();
    // The window took another mode: the dispatcher follows it and the bars
    // are built afresh for it.
    void takeMode();
    // Runs a caption's command; false when no command has the caption.
    bool RunRegisterCommand(const QString &caption);
    // The command states from the current row (when it is a data row) and
    // the rows repainted; only in the management view.
    void RefreshStatusView();
    // After every layout of the grid: the status colours on the rows, no
    // current row for the states.
    void afterLayout();

    QMenuBar *menuBar() const { return menuBar_; }
    QToolBar *toolBar() const { return toolBar_; }
    QMenu *menu(RegisterMenu m) const;
    QAction *menuAction(int id) const;
    QAction *toolAction(int id) const;

    // ---- handlers (the table's) ------------------------------------------------------
    void print();
    void preview();
    void pageSetup();
    void importRows();
    void exportRows();
    void exit();
    void find();
    void replace();
    void sort();
    void filter();
    void columnProperties();
    void frozenColumns();
    void rowHeight();
    void save();
    void cancel();
    void batchPrint();
    void addRow();
    void deleteRow();
    void toQueryTable();
    void toBatchTable();
    void summary();
    void calculator();
    void numberRegistration();
    void statusCommand();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeBars();
    void findOrReplace(bool replace);
    void transfer(bool toQuery);
    void report(bool preview);
    std::vector<int> visibleColumns(int fromDisplay = 0) const;
    int currentRecord() const;

    core::Session &session_;
    RegisterForm &form_;
    QMenuBar *menuBar_ = nullptr;
    QToolBar *toolBar_ = nullptr;
    std::map<RegisterMenu, QMenu *> menus_;
    std::map<int, QAction *> menuActions_;
    std::map<int, QAction *> toolActions_;
    core::Dispatcher commands_;
    QString running_;        // the caption being run (the status handlers read it)
    bool dataRowCurrent_ = false;
};

} // namespace tw::registers
