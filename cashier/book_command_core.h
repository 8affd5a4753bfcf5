#pragma once
#include "cashier/book_views.h"
#include "core/window_registry.h"

#include <QString>

class QWidget;

namespace tw::db { class Connection; }

// The commands of the book window without the window: each command reads
// the view the window shows and talks to the window through BookCommandHost,
// so tests drive every command with a fake host over a scratch account set.
namespace tw::cashier {

class BookCommandHost {
public:
    virtual ~BookCommandHost() = default;

    virtual QString caption() const = 0;          // the view name
    virtual const BookView &view() const = 0;
    virtual int currentRow() const = 0;           // -1: no active row
    virtual QString accountClass() const = 0;     // the account list's 类别
    virtual BookMembers &members() = 0;
    virtual QWidget *dialogParent() const = 0;
    virtual db::Connection openConnection() = 0;

    // Shows a new mark (or the 启用 cell) in the grid without a re-query.
    virtual void setCell(int row, int column, const QVariant &value) = 0;
    // AddTable; `reopen`: the window first opens its connection afresh.
    virtual void requery(bool reopen) = 0;
    // A window of the registry (dialogs, filters, column properties).
    virtual core::OpenResult openWindow(const core::OpenRequest &request) = 0;
    // The shared entry window for a new row (id empty) or a correction.
    virtual void openEntry(const QString &id, const QString &entryCaption) = 0;
    // A new book window of an account's opening unreconciled items.
    virtual void openOpeningItems(const QString &caption, const QString &account) = 0;

    // Page setup, the paged report and the export of the grid.
    virtual void pageSetup() = 0;
    virtual void printReport(bool preview) = 0;
    virtual void exportGrid() = 0;
    virtual void closeWindow() = 0;
};

// The filter dialog of a view and the caption it is given; empty name: the
// view has none (过滤 does nothing).
struct FilterDialogRef {
    QString name;
    QString caption;
};
FilterDialogRef filterDialogOf(const QString &view);

// Whether a row is audited: its 审核 cell where the view shows one, else the
// stored mark of the 出纳凭证 row (a reconciled statement line is not taken
// for audited).
bool rowAudited(BookCommandHost &host, db::Connection &c, int row);

// Runs a command of the book window by its caption. Messages go through the
// message service; a refused command changes nothing.
void runBookCommand(BookCommandHost &host, const QString &caption);

inline const QString kNothingToPrint = QStringLiteral("没有可以打印的内容！");

} // namespace tw::cashier
