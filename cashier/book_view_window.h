#pragma once
#include "cashier/book_model.h"
#include "cashier/book_views.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>

class QAction;
class QComboBox;
class QMenu;
class QTableView;
class QToolBar;

namespace tw::core { class Session; }

namespace tw::cashier {

class BookHeaderView;
class FrmBookView;

// Page setup, the paged report and the export of a book grid; each unset
// hook says that the function is not available yet.
struct BookTools {
    std::function<void(FrmBookView &)> pageSetup;
    std::function<void(FrmBookView &, bool preview)> print;
    std::function<void(FrmBookView &)> exportGrid;
};

// 出纳管理_账表: the window in which every cashier list and report shows.
// Its caption names the view; AddTable builds that view from the public
// members and the account set each time the window becomes active.
class FrmBookView : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmBookView(core::Session &session, QWidget *parent = nullptr);
    ~FrmBookView() override;

    BookMembers members;
    BookTools tools;
    // The last window of opening unreconciled items this window opened.
    QPointer<FrmBookView> lastOpeningItems;

    void AddTable();
    void ApplyBookColumns();
    void ColourSummaryRows();
    // Runs a command of the bars by its caption.
    void RunBookCommand(const QString &caption);

    // The account list's class box: "现金" or "银行存款".
    QString accountClass() const;
    void setAccountClass(const QString &cls);

    // For the tests and the commands: what the window shows.
    QTableView *grid() const { return grid_; }
    BookModel *model() const { return model_; }
    BookHeaderView *header() const { return header_; }
    QToolBar *toolBar() const { return toolbar_; }
    // Whether an item of the bars shows now ("place:caption", see itemKey).
    bool isItemShown(int place, const QString &caption) const;
    bool isMenuShown(int place) const;
    int summaryColumn() const { return model_->summaryColumn(); }

signals:

protected:
    bool event(QEvent *e) override;

private:
    void buildBars();
    void applyVisibility();
    void onSectionResized(int logical, int oldSize, int newSize);
    void onDoubleClick();

    core::Session &session_;
    QTableView *grid_ = nullptr;
    BookHeaderView *header_ = nullptr;
    BookModel *model_ = nullptr;
    QToolBar *toolbar_ = nullptr;
    QComboBox *classBox_ = nullptr;
    QMenu *menus_[3] = {};
    QAction *columnsSeparator_ = nullptr;
    std::map<QString, QAction *> actions_; // itemKey → action
    bool building_ = false;
    bool applyingLayout_ = false;
};

} // namespace tw::cashier
