#pragma once
#include "core/register_rows.h"
#include "core/session.h"
#include "core/work_area.h"
#include "fillin/register_window.h"
#include "platform/grid/frozen_columns.h"
#include "platform/grid/grid_view.h"
#include "datatables/filter_spec.h"
#include "platform/recordset.h"
#include "registers/register_layout.h"
#include "registers/register_model.h"
#include "registers/register_query.h"
#include "registers/row_formula.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace tw::core {
class Session;
}

// The register window Frm票据打印_票据查询: one template's bill register,
// batch table or management view, or a summary or linked-query result, in
// one grid over an editable client-side record set. Mode and template come
// once from the mode text it loads with; the grid loads the rows without
// filter or order and its proxy applies FilterStr and the template's sort.
namespace tw::registers {

class RegisterCommands;

inline const QString kRegisterWindowName = QStringLiteral("Frm票据打印_票据查询");
inline const QString kAskSaveChanges = QStringLiteral("是否保存对数据的更改？");
inline const QString kFillInOpen = QStringLiteral("已存在票据打印,请从主界面直接进入票据查询后操作!");
inline const QString kPictureFilter =
    QStringLiteral("图像文件(*.bmp;*.ico;*.jpg;*.png;*.gif)|*.bmp;*.ico;*.jpg;*.png;*.gif");
inline constexpr int kGridTopTwips = 1035; // below the menu bar and toolbar

class RegisterForm : public QWidget, public fillin::RegisterWindow, public core::CloseQuestion {
    Q_OBJECT
public:
    // The window takes its mode and template from the session's load mode
    // when it loads.
    explicit RegisterForm(core::Session &session, QWidget *parent = nullptr);
    ~RegisterForm() override;

    // Public members.
    QString MySum;
    QVariantList MySumParams;   // the values of MySum's "?" placeholders
    QString MyGroup;
    QString FilterStr;          // " WHERE " + condition, or empty
    QVariantList FilterParams;  // the values of FilterStr's "?" placeholders
    bool IsChanged = false;
    int GridTopRow = 1;
    QString FormulaStr;
    std::vector<QColor> StatusColor;

    // Form load: mode and template from the session's load mode, then AddTable.
    void load();
    // Binds the grid to the query of the window's mode (its own mode and
    // template, whatever the session's load mode says now).
    void AddTable() override;
    // A new filter (FilterStr and its values) or new sort keys applied to
    // the rows held, without loading them again.
    void applyFilter(const QString &where, const QVariantList &params);
    // A filter of the filter dialog: FilterStr becomes its SQL form and the
    // proxy applies its predicate to the rows held.
    void applyFilter(const datatables::FilterSpec &spec);
    void applySort(const datatables::SortOrder &order);
    // The right check of the register (true: denied, warned).
    bool rightDenied(const QString &right);

    // Shown again by an opener: with another mode or template the window
    // asks about pending edits, then takes the new mode and template and
    // binds again. False when the user cancelled.
    bool showFor(const core::WorkMode &work, bool requery = false);
    // The close question; true when the window may close.
    bool tryClose();

    // Grid events and row commands.
    void RunTemplateFormula(int record);
    void SaveColumnWidth(int column, double twips);
    void OpenRowForEdit(int viewRow, int column);
    void SetRowHeight();
    void AddRegisterRow();
    void DeleteRegisterRow();
    // Loads a picture file into a record's picture column (bytes read from
    // the file); false when the file cannot be read.
    bool loadPicture(int record, int column, const QString &path);

    RegisterMode mode() const { return mode_.mode; }
    // The mode and template as the caption shows them (the key of the
    // grid dialogs' stored settings).
    QString modeText() const { return work_.caption(); }
    QString templateName() const { return mode_.templateName; }
    const RegisterQuery &query() const { return query_; }
    const LayoutPlan &layout() const { return plan_; }
    // The bars and commands (built when the window loads).
    RegisterCommands *commands() const { return commands_; }
    // Writes the pending changes in one batch (false: failed, shown).
    bool writeBatch();
    // Asks about unwritten changes: Yes writes them, No drops them; false
    // for Cancel or a failed write.
    bool askPendingChanges();
    // The same for another window's save: the keyboard goes back to where
    // it was, so that window stays the one in front.
    bool settlePendingChanges() override;
    // core::CloseQuestion: the close question, asked before the closing
    // and before the template's designer writes a design.
    bool askToClose() override;
    void keepAfterAll() override { closeAgreed_ = false; }
    // Repaints one record's row.
    void refreshRow(int record);
    // The grid bound again to the rows held (after an import) and laid out.
    void rebind();

    // The reason a query failed, shown over the empty grid; empty when bound.
    QString bindError() const { return errorText_; }

    grid::GridView *view() const { return view_; }
    grid::GridProxy *proxy() const { return proxy_; }
    RegisterModel *model() const { return model_; }
    grid::FrozenColumns *frozen() const { return frozen_; }
    db::RecordSet &recordSet() { return rs_; }
    db::Connection &connection() { return conn_; }
    RowFormula &formula() { return formula_; }
    // The grid's columns in display order (record-set indexes).
    std::vector<int> displayColumns() const;

    // The register's rows: the grid's rows by view index; the current row
    // is the grid's current row, and making one current selects it.
    int rowCount() const override { return proxy_->rowCount(); }
    std::vector<int> selectionBlockRows() const override;
    QStringList columnNames() const override;
    QVariant value(int row, const QString &column) const override;
    QString registerTable() const override { return query_.table; }
    bool hasColumn(const QString &column) const override;
    int currentRow() const override;
    void setCurrentRow(int row) override;
    // fillin::RegisterWindow
    core::WorkMode work() const override { return work_; }
    void setRowHighlight(bool wholeRow) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Loaded windows are counted by the registry (the print job keeps the
    // template's paper form while one is loaded).
    void leaveRegistry();
    QPointer<core::Session> registry_; // set while counted (windows may outlive a test's session)

protected:

private:
    void takeMode(const core::WorkMode &work);
    // The rows of its table changed elsewhere (rows added, deleted or
    // written over by another window): read again once the command that
    // changed them is over, keeping the current bill where it still is.
    void rowsChangedElsewhere(const QString &table);
    // Reads the rows (and columns) again once the running command is over,
    // asking about pending changes first (reloadRows).
    void scheduleReload();
    void reloadRows();
    void followTemplate(const QString &name, core::TemplateChange change);
    void applySortAndFilter();
    void ApplyRegisterColumns();
    void showBindError(const QString &message);

    core::Session &session_;
    core::WorkMode work_;
    ModeText mode_;
    db::Connection conn_;
    db::RecordSet rs_;
    RegisterQuery query_;
    std::optional<datatables::FilterSpec> filterSpec_; // FilterStr's own predicate, when it came as a spec
    LayoutPlan plan_;
    RegisterModel *model_ = nullptr;
    grid::GridProxy *proxy_ = nullptr;
    grid::GridView *view_ = nullptr;
    grid::FrozenColumns *frozen_ = nullptr;
    QLabel *error_ = nullptr;
    QString errorText_;
    RowFormula formula_;
    bool closing_ = false;
    bool loaded_ = false;
    bool closeAgreed_ = false;  // the close question was answered No before the closing
    bool reloadPending_ = false;
    RegisterCommands *commands_ = nullptr;
};

// Registers the register window's opener: one shared window for the table
// modes and 多票联查, a new one for every summary.
void registerRegisterWindows(core::Session &session);
// The shared window, or null.
RegisterForm *sharedRegister(core::Session &session);

} // namespace tw::registers
