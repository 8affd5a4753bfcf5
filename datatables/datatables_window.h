#pragma once
#include "datatables/catalogue.h"
#include "datatables/commands.h"
#include "core/window_registry.h"
#include "datatables/filter_spec.h"
#include "platform/grid/grid_view.h"
#include "platform/recordset.h"

#include <QDialog>
#include <QHash>
#include <map>

class QAction;
class QTabBar;
class QToolBar;
class QMenuBar;

// The data-table window: one tab per data table over one grid that edits
// the selected table's rows in a batch written by 保存. Opened modally in
// normal mode or in pick mode (RowNoEdit = -1), where a double-click on a
// row returns its ID in ResultDlg.
namespace tw::core {
class Session;
}

namespace tw::datatables {

inline const QString kDataTablesWindowName = QStringLiteral("Frm票据打印_资料表");

// A window the data-table window opens through the registry, modally.
struct DialogCall {
    QString name;                        // the window's name
    QString caption;                     // its caption; work.caption() when empty
    core::WorkMode work;                 // {资料表, table}: the window key
    std::map<QString, QString> members;  // set before (the declared ones travel), read after the show
    bool available = false;              // false: not in this build (it said so)
    bool accepted = false;               // its DialogResult
};

class DataTablesWindow : public QDialog {
    Q_OBJECT
public:
    // The window reads the session's account set, rights, status panes and
    // report preview, and opens its dialogs through the session's registry.
    explicit DataTablesWindow(core::Session &session, QWidget *parent = nullptr);
    ~DataTablesWindow() override;

    QString SelTab;
    int RowNoEdit = 0;
    qint64 ResultDlg = 0; // the picked row's whole ID

    // Loads the window (connection, commands, tabs); run() also shows it
    // modally.
    void load();
    int run();

    bool pickMode() const { return RowNoEdit != 0; }
    core::ModeMask mode() const { return pickMode() ? kPickMode : kEditMode; }
    QString currentTable() const;
    bool tableChanged() const { return tableChanged_; }
    QStringList tabCaptions() const;
    bool tabProtected(int tab) const;
    // The filter laid over the rows (no rows: none), as a WHERE text.
    const FilterSpec &filter() const { return filter_; }
    QString filterWhere() const
    {
        const QString t = filter_.displayText();
        return t.isEmpty() ? t : QStringLiteral(" WHERE ") + t;
    }

    // Runs a command by id, as its menu item or toolbar button does.
    void runCommand(int id);
    // The window's command rows, as loaded.
    const core::Dispatcher &commands() const { return commands_; }
    QAction *action(int id) const { return actions_.value(id); }
    QAction *toolbarAction(int id) const { return toolActions_.value(id); }
    // The user selecting a tab (refused in pick mode; asks for pending edits).
    void selectTabByUser(int tab);
    // A double-click on a view row.
    void activateRow(int viewRow);
    // Closing by the close box or 退出: true when the window closed.
    bool tryClose();

    grid::GridView *view() const { return view_; }
    grid::GridProxy *proxy() const { return proxy_; }
    grid::RecordSetModel *model() const { return model_; }
    db::RecordSet &recordSet() { return rs_; }
    db::Connection &connection() { return conn_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    std::vector<core::Command> commandTable();
    void buildCommandBars();
    void cancelEdits();
    void LoadTableTabs();
    void ShowSelectedTable();
    void LoadDataTable();
    void ApplyDataTableColumns(const QString &table);
    void setTabProtected(int tab, bool on);
    OpContext context();
    void applyOutcome(const Outcome &out);
    bool denied(const QString &right);
    bool save(bool inform);
    bool askPendingChanges(); // false: cancelled
    void onCellEdited(int record, int column);
    // The edit guard: a text a 无重复 column holds in another row is refused.
    bool takesCellText(int record, int column, const QString &text);
    void reopenConnection();
    void findOrReplace(bool replace);
    void copyRows();
    void pasteRows();
    void optimize();
    void protect();
    void setRowHeight();
    void openSort();
    void openFilter();
    void openColumnProperties();
    void printReport(int id);
    void ImportDataTableRows();
    void ExportDataTableToExcel();
    void editPageSetup();
    QString pane(int position) const;
    void openDialog(DialogCall &call);
    std::vector<int> visibleColumns() const;
    QStringList headers() const;

    core::Session &session_;
    db::Connection conn_;
    db::RecordSet rs_;
    grid::RecordSetModel *model_ = nullptr;
    grid::GridProxy *proxy_ = nullptr;
    grid::GridView *view_ = nullptr;
    QTabBar *tabs_ = nullptr;
    QMenuBar *menus_ = nullptr;
    QToolBar *toolbar_ = nullptr;
    QHash<int, QAction *> actions_;
    QHash<int, QAction *> toolActions_;
    core::Dispatcher commands_;
    FilterSpec filter_;
    bool tableChanged_ = false;
    bool loadingTabs_ = false;
    bool closing_ = false;
    int copyFrom_ = -1;
    int copyTo_ = -1;
};

} // namespace tw::datatables
