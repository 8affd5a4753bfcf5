/*
 * Keeps a grid of bill accounts in step with the main window, which reaches it through two hooks
 * set in the constructor. A refill empties the grid, opens its own connection, reads the accounts
 * and counts each one's bills for a single day. The grid is the only record of which account a row
 * stands for: both the selection hook and the double-click read the template name back from column
 * 0. The object is a child of the window and is found again by its object name.
 */
#include "app/bill_overview.h"
#include "app/main_window.h"
#include "core/session.h"
#include "core/windows.h"
#include "platform/dates.h"
#include "platform/db.h"
#include "registers/bill_account_core.h"

#include <QDebug>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tw::app {

namespace {
constexpr int kRowHeight = 25;
// The order is fixed by the cells AddManager writes: the name in column 0, the six counts in 1 to
// 6 and the due count in 7. A new header also needs the column count in the constructor changed.
const char *const kHeaders[] = {"票据模板名称", "空白票", "出票", "报销", "核销", "作废", "合计", "到期"};
} // namespace

BillOverview::BillOverview(MainFrm &window) : QObject(&window), w_(window)
{
    setObjectName(QStringLiteral("BillOverview"));
    // AddManager calls this at each fill, so a replacement set later takes effect with the next
    // refill.
    today = [] { return dates::today(); };
    QWidget *host = w_.OverviewHost();
    fpSpread1 = new QTableWidget(0, 8, host);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    QStringList headers;
    for (const char *h : kHeaders)
        headers << QString::fromUtf8(h);
    fpSpread1->setHorizontalHeaderLabels(headers);
    fpSpread1->verticalHeader()->hide();
    fpSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fpSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    fpSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    fpSpread1->setSortingEnabled(false);
    if (host) {
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(fpSpread1);
    }
    // Qt counts cells from 0 while the handler keeps row 0 for the header, so a double-click on
    // cell (2, 0) arrives as row 3, column 1.
    connect(fpSpread1, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { fpSpread1_DblClick(column + 1, row + 1); });
    connect(fpSpread1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { fpSpread1_DblClick(column + 1, 0); });
    w_.onAddManager = [this] { AddManager(); };
    w_.billAccountSelection = [this] { return selection(); };
}

void BillOverview::AddManager()
{
    // Emptied before the connection is opened, so a failed read leaves an empty grid and not the
    // counts of an earlier account set.
    fpSpread1->setRowCount(0);
    // Held outside the try block because the counting loop below goes on using the same
    // connection.
    std::optional<db::Connection> c;
    std::vector<core::bills::AccountRow> accounts;
    try {
        c = w_.session().openConnection();
        accounts = core::bills::readAccounts(*c);
    } catch (const db::DbError &e) {
        qWarning() << "票据账户:" << e.message();
        return;
    }
    // Taken once, so every row is measured against the same day even when the fill runs past
    // midnight.
    const QDate day = today();
    for (const core::bills::AccountRow &a : accounts) {
        const int row = fpSpread1->rowCount();
        fpSpread1->insertRow(row);
        fpSpread1->setRowHeight(row, kRowHeight);
        fpSpread1->setItem(row, 0, new QTableWidgetItem(a.templateName));
        try {
            const registers::AccountCounts n = registers::countAccount(*c, a, day);
            // The order must follow the headers: values[0] goes to column 1 and values[5], the
            // total, to column 6.
            const qint64 values[] = {n.blank, n.issued, n.reimbursed, n.writtenOff, n.voided, n.total};
            for (int i = 0; i < 6; ++i)
                fpSpread1->setItem(row, i + 1, new QTableWidgetItem(QString::number(values[i])));
            // Without a due value the cell gets no item, which keeps "not applicable" apart from a
            // count of 0.
            if (n.due)
                fpSpread1->setItem(row, 7, new QTableWidgetItem(QString::number(*n.due)));
        } catch (const db::DbError &e) {
            // A register that cannot be read leaves its counts empty; the
            // other accounts are still counted.
            qWarning() << a.templateName << e.message();
        }
    }
}

QString BillOverview::selection() const
{
    const int row = fpSpread1->currentRow();
    if (row < 0 || row >= fpSpread1->rowCount())
        return QString();
    const QTableWidgetItem *item = fpSpread1->item(row, 0);
    return item ? item->text() : QString();
}

void BillOverview::fpSpread1_DblClick(int, int row)
{
    // With three accounts rows 1 to 3 pass; 0, a double-click on the header, ends here.
    if (row < 1 || row > fpSpread1->rowCount())
        return;
    const QTableWidgetItem *item = fpSpread1->item(row - 1, 0);
    if (!item)
        return;
    core::windows::openRegister(w_.session(), QStringLiteral("票据管理"), item->text(), QString(), &w_);
}

BillOverview &installBillOverview(MainFrm &window)
{
    // Matches the name given in the constructor; if the two differ, each call would make another
    // overview and take over the hooks.
    if (auto *o = window.findChild<BillOverview *>(QStringLiteral("BillOverview"), Qt::FindDirectChildrenOnly))
        return *o;
    return *new BillOverview(window);
}

} // namespace tw::app
