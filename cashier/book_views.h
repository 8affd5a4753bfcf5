#pragma once
#include "cashier/cashier_records.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace tw::db { class Connection; }

// The views of the shared book window, built without a window: each builder
// runs its queries (values as parameters) and returns the columns and rows
// the grid shows, with the row kinds and the presentation the view asks for.
// Amounts are added up as whole cents (Money).
namespace tw::cashier {

enum class RowKind { Plain = -1, Opening = 0, Detail = 1, DayTotal = 2, PeriodTotal = 3, YearTotal = 4 };

// The public members of the book window that the views read.
struct BookMembers {
    QString myAcc, myAcc2, beginDate, endDate;
    QString c1 = QStringLiteral("TRUE"), c2 = QStringLiteral("TRUE"),
            c3 = QStringLiteral("TRUE"), c4 = QStringLiteral("TRUE");
};

struct HeaderSpan {
    int column = 0; // first query column (0-based, ID = 0)
    int count = 2;
    QString text;
    int row = 0;    // header row
};

struct BookView {
    QString caption;
    QStringList columns;                // query columns, "ID" first
    std::vector<QVariantList> rows;     // one value per column
    std::vector<RowKind> kinds;         // one per row
    int redColumn = -1;                 // query column whose text is red
    std::vector<int> hiddenColumns;     // query columns the view hides itself
    std::vector<HeaderSpan> spans;      // header cells spanning columns
    int headerRows = 1;                 // 1, or 2 with texts of the second row
    QStringList secondRowTexts;         // per query column (two header rows)
    int summaryColumn = -1;             // the 摘要 column when not named 摘要
    bool known = false;                 // false: the caption names no view

    int column(const QString &name) const { return int(columns.indexOf(name)); }
    QVariant value(int row, const QString &name) const { return rows.at(row).value(column(name)); }
};

// 出纳初始数据: the accounts of one class ("现金" / "银行存款") with their
// opening figures, the four sums of their opening unreconciled items (rows
// before each account's own 启用日期) and the adjusted balances.
BookView buildInitialData(db::Connection &c, const QString &accountClass);

// 银行期初未达账 / 企业期初未达账 of one account.
BookView buildOpeningItems(db::Connection &c, const QString &caption, const QString &account);

// 现金日记账 / 银行日记账 / 银行对账单 of members.myAcc over the member dates.
BookView buildJournal(db::Connection &c, const QString &caption, const BookMembers &members);

// Dispatch on the caption; a caption that names no view gives an empty view.
BookView buildBookView(db::Connection &c, const QString &caption, const BookMembers &members,
                       const QString &accountClass);

bool isJournalCaption(const QString &caption);
bool isOpeningItemsCaption(const QString &caption);
bool isReportCaption(const QString &caption);

// The 摘要 colours of ColourSummaryRows; an invalid colour for other texts.
QColor summaryRowColour(const QString &summaryText);

// A date of the members ("2013-05-01" and the other forms the program reads).
std::optional<QDate> memberDate(const QString &text);

} // namespace tw::cashier
