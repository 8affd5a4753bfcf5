#pragma once
#include "cashier/column_layout.h"
#include "cashier/entry_core.h"
#include "core/work_area.h"
#include "platform/db.h"
#include "platform/grid/recordset_model.h"
#include "platform/recordset.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>

class QAction;
class QTableView;
class QStyledItemDelegate;
class QToolBar;

namespace tw::core { class Session; }

namespace tw::cashier {

inline const QString kEntryWindowName = QStringLiteral("Frm出纳管理_数据录入");

// The entry grid's model over the entry record set: texts as the grid shows
// them (amounts of a 实数 column as "#,##0.00", dates in the short form),
// the alignment of each column by its layout type, 序号 centred on light
// yellow and not editable, and the cell check before a typed text is
// stored: a refused text is warned about and the cell keeps its value.
class EntryModel : public grid::RecordSetModel {
    Q_OBJECT
public:
    explicit EntryModel(QObject *parent = nullptr);

    void setCaption(const QString &caption) { caption_ = caption; }
    // 启用日期 of the entry's account, read afresh for each date check.
    void setAccountStart(std::function<std::optional<QDate>()> start) { start_ = std::move(start); }
    // The closed periods, asked when a date is typed.
    void setPeriodLock(std::function<PeriodLock()> lock) { lock_ = std::move(lock); }
    void setLayout(const std::vector<core::ColumnLayout> &layout);
    void setWarningParent(QWidget *w) { warnParent_ = w; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a cell shows.
    QString shownText(int row, int column) const;
    QString columnType(int column) const;

private:
    QString caption_;
    std::function<std::optional<QDate>()> start_;
    std::function<PeriodLock()> lock_;
    std::map<QString, QString> types_; // column name → 数据类型
    QWidget *warnParent_ = nullptr;
};

// Print, preview, page setup, import and export of the entry grid; each
// unset hook says that the function is not available yet.
struct EntryTools {
    std::function<void(class FrmEntry &, bool preview)> print;
    std::function<void(FrmEntry &)> pageSetup;
    std::function<bool(FrmEntry &)> import; // true when the dialog ran
    std::function<void(FrmEntry &)> exportGrid;
};

// 出纳管理_数据录入: new rows of a journal, a statement or opening items, or
// the correction of one row, typed into a batch and written by 保存.
class FrmEntry : public QMainWindow, public core::CloseQuestion {
    Q_OBJECT
public:
    explicit FrmEntry(core::Session &session, QWidget *parent = nullptr);
    ~FrmEntry() override;

    // The row to correct; empty for new rows.
    QString ID;
    bool EntryChanged = false;
    EntryTools tools;

    bool Save();
    void RunEntryCommand(const QString &caption);
    void LoadEntryGrid();
    void ApplyEntryColumns();

    // What a new row takes: caption, MyAcc of the book window, the current
    // period, the user and the account's start date.
    NewRowContext newRowContext();

    // Unsaved changes: the batch flag or any edit held by the record set.
    bool pending() const;
    // Asks "是否保存对数据的更改？" when something is pending; false when the
    // user cancelled or the save failed (the rows stay).
    bool settlePending();
    // core::CloseQuestion: the same question, asked before the closing.
    bool askToClose() override;
    void keepAfterAll() override { closeAgreed_ = false; }

    QTableView *grid() const { return grid_; }
    EntryModel *model() const { return model_; }
    db::RecordSet &records() { return rs_; }
    QToolBar *toolBar() const { return toolbar_; }
    QAction *action(const QString &key) const; // "menu:新增", "tool:新增", …
    // The visible grid columns in their shown order (record set fields).
    std::vector<int> shownColumns() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;

private:
    bool closeAgreed_ = false; // the question was answered No before the closing
    void buildBars();
    void onActivated();
    void saveColumnWidth(int logical, int newSize);
    void commitEdit();
    std::optional<QDate> accountStart();
    PeriodLock periodLock();
    QString myAcc() const;
    void notAvailable(const QString &caption);

    core::Session &session_;
    db::Connection conn_;
    db::RecordSet rs_;
    EntryModel *model_ = nullptr;
    QTableView *grid_ = nullptr;
    QToolBar *toolbar_ = nullptr;
    std::map<QString, QAction *> actions_;
    QStringList wordItems_, methodItems_;
    std::vector<QStyledItemDelegate *> delegates_; // the column editors, owned by the grid
    bool laying_ = false;
    bool loaded_ = false;
};

// Opens the one entry window of the session for a row (`id`, empty for new
// rows) and caption. A window already open with pending rows asks first
// whether to save them; Cancel (or a failed save) leaves it as it was and
// returns null.
FrmEntry *openEntryWindow(core::Session &session, const QString &id, const QString &caption);
FrmEntry *sharedEntryWindow(core::Session &session);

} // namespace tw::cashier
