/*
 * Turns a caption and the window's members into a BookView: column names, rows of cells and one
 * kind for each row. buildBookView picks the builder by caption; the initial data, opening items
 * and journals are built here, the reports by functions from elsewhere. The builders read accounts
 * and entries through the given connection, compute in Money and format only when they fill the
 * cells. The journal is the involved one: it gathers details and totals as Line records, sorts
 * them, runs the balance over all of them and only then drops the kinds that are switched off.
 */
#include "cashier/book_views.h"
#include "cashier/fund_reports.h"
#include "cashier/journal_rows.h"
#include "cashier/recon_core.h"
#include "platform/dates.h"
#include "platform/db.h"
#include "platform/num_text.h"
#include "platform/text_order.h"

#include <algorithm>
#include <map>

namespace tw::cashier {

namespace {

const QString Summary = QStringLiteral("摘要");

// Gives an empty text for a zero amount unless blankWhenZero is false, in which case zero is
// formatted like any other amount.
QVariant amountCell(Money m, bool blankWhenZero = true)
{
    if (blankWhenZero && m.isZero())
        return QString();
    return m.formatted();
}

// Turns a database null into an empty text, so the cell is never a null value.
QVariant textCell(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

std::optional<QDate> memberDate(const QString &text)
{
    return storedDate(text);
}

// These captions are also the kinds stored with the entries, so buildJournal can compare a row's
// kind directly with the caption.
bool isJournalCaption(const QString &caption)
{
    return caption == kind::CashJournal || caption == kind::BankJournal || caption == kind::Statement;
}

bool isOpeningItemsCaption(const QString &caption)
{
    return caption == QStringLiteral("银行期初未达账") || caption == QStringLiteral("企业期初未达账");
}

bool isReportCaption(const QString &caption)
{
    static const QStringList reports = {
        QStringLiteral("现金日报表"), QStringLiteral("银行存款日报表"), QStringLiteral("银行对账日报表"),
        QStringLiteral("资金月报表"), QStringLiteral("银行存款余额调节表"), QStringLiteral("长期未达账")};
    return reports.contains(caption);
}

// Matches the whole text, so a longer text that merely contains one of these gets no colour. The
// invalid colour returned at the end means that the row keeps its normal look.
QColor summaryRowColour(const QString &t)
{
    if (t == QStringLiteral("期初余额") || t == QStringLiteral("年初余额") || t == QStringLiteral("银行日记账余额"))
        return QColor(241, 245, 240);
    if (t == QStringLiteral("本日合计") || t == QStringLiteral("加：银行已收企业未收")
        || t == QStringLiteral("减：银行已付企业未付"))
        return QColor(250, 244, 239);
    if (t == QStringLiteral("本期合计") || t == QStringLiteral("日记账调整后余额"))
        return QColor(255, 255, 218);
    if (t == QStringLiteral("本年累计"))
        return QColor(222, 239, 199);
    return {};
}

// Lists the accounts of one class with their opening balances, the unreconciled sums from before
// the start date and the two adjusted balances. The cells of a row must keep the order of
// v.columns, since they are pushed by position.
BookView buildInitialData(db::Connection &c, const QString &accountClass)
{
    BookView v;
    v.caption = QStringLiteral("出纳初始数据");
    v.known = true;
    v.columns = {QStringLiteral("ID"), QStringLiteral("账户代码"), QStringLiteral("账户名称"), QStringLiteral("币别"),
                 QStringLiteral("开户银行"), QStringLiteral("银行账号"), QStringLiteral("日记账启用期初余额"),
                 QStringLiteral("对账单启用期初余额"), QStringLiteral("银收企未收"), QStringLiteral("银付企未付"),
                 QStringLiteral("企收银未收"), QStringLiteral("企付银未付"), QStringLiteral("日记账调整后余额"),
                 QStringLiteral("对账单调整后余额"), QStringLiteral("启用日期"), QStringLiteral("启用")};
    v.redColumn = 15;
    // A cash account has no bank details, statement or unreconciled items. The columns stay in the
    // view and are only hidden, so positions such as redColumn are the same for both classes.
    if (accountClass != accountClass::Bank)
        v.hiddenColumns = {4, 5, 7, 8, 9, 10, 11, 12, 13};

    // Sums over each account's rows before its own start date, in cents.
    struct Sums { Money bankIn, bankOut, companyIn, companyOut; };
    // Keyed by the case-folded account code, here and in the lookup below, so that codes differing
    // only in case share one sum.
    std::map<QString, Sums> sums;
    {
        // Only entries strictly before the start date count; one dated on that day is already a
        // movement. An account without a start date matches nothing here, because comparing with
        // null is never true in SQL.
        const auto rs = c.query(QStringLiteral(
            "SELECT v.\"账户代码\", v.\"所属窗体\", v.\"借方金额\", v.\"贷方金额\", v.\"日期\", a.\"启用日期\" "
            "FROM \"出纳凭证\" v JOIN \"账户管理\" a ON a.\"账户代码\" = v.\"账户代码\" "
            "WHERE a.\"账户类别\" = ? AND v.\"所属窗体\" IN (?, ?) "
            "AND cdate(v.\"日期\") < cdate(a.\"启用日期\")"),
            {accountClass, kind::BankJournal, kind::Statement});
        for (const auto &r : rs.rows) {
            Sums &s = sums[db::toText(r.at(0)).toCaseFolded()];
            const Money debit = Money::fromStored(r.at(2));
            const Money credit = Money::fromStored(r.at(3));
            // The sides are mirrored: a credit on the bank's statement is money received, while in
            // the company's own journal money received is a debit.
            if (db::toText(r.at(1)) == kind::Statement) {
                s.bankIn += credit;
                s.bankOut += debit;
            } else {
                s.companyIn += debit;
                s.companyOut += credit;
            }
        }
    }
    const auto rs = c.query(QStringLiteral(
        "SELECT \"ID\", \"账户代码\", \"账户名称\", \"币别\", \"开户银行\", \"银行账号\", "
        "\"日记账启用期初余额\", \"对账单启用期初余额\", \"启用日期\", \"启用\" "
        "FROM \"账户管理\" WHERE \"账户类别\" = ?"), {accountClass});
    // A zero sum becomes an empty cell, while the balances are shown even when they are zero.
    auto sumCell = [](Money m) -> QVariant { return m.isZero() ? QVariant() : QVariant(m.toDouble()); };
    for (const auto &r : rs.rows) {
        // An account without early entries gets a fresh record of zero sums from the map, so no
        // separate test is needed.
        const Sums s = sums[db::toText(r.at(1)).toCaseFolded()];
        const Money journal = Money::fromStored(r.at(6));
        const Money statement = Money::fromStored(r.at(7));
        const auto start = storedDate(r.at(8));
        // Each side is adjusted by what only the other has booked. With a journal balance of 1000,
        // 200 received and 50 paid by the bank alone, the adjusted journal is 1150; a statement of
        // 1100 with 80 received and 30 paid by the company alone also gives 1150, and the account
        // agrees.
        v.rows.push_back({r.at(0), textCell(r.at(1)), textCell(r.at(2)), textCell(r.at(3)), textCell(r.at(4)),
                          textCell(r.at(5)), journal.toDouble(), statement.toDouble(),
                          sumCell(s.bankIn), sumCell(s.bankOut), sumCell(s.companyIn), sumCell(s.companyOut),
                          (journal + s.bankIn - s.bankOut).toDouble(),
                          (statement + s.companyIn - s.companyOut).toDouble(),
                          start ? QVariant(*start) : QVariant(), textCell(r.at(9))});
        v.kinds.push_back(RowKind::Plain);
    }
    return v;
}

// Lists the entries of one account dated before its start date. The two captions differ in the
// kind of entry they take and in their columns, so each column list has its own matching row
// below.
BookView buildOpeningItems(db::Connection &c, const QString &caption, const QString &account)
{
    BookView v;
    v.caption = caption;
    v.known = true;
    const bool bankSide = caption == QStringLiteral("银行期初未达账");
    if (bankSide)
        v.columns = {QStringLiteral("ID"), QStringLiteral("审核"), QStringLiteral("过账"), QStringLiteral("日期"),
                     QStringLiteral("凭证字号"), QStringLiteral("摘要"), QStringLiteral("结算方式"),
                     QStringLiteral("结算号"), QStringLiteral("借方"), QStringLiteral("贷方"),
                     QStringLiteral("制单人"), QStringLiteral("勾对")};
    else
        v.columns = {QStringLiteral("ID"), QStringLiteral("日期"), QStringLiteral("摘要"), QStringLiteral("结算方式"),
                     QStringLiteral("结算号"), QStringLiteral("借方"), QStringLiteral("贷方"),
                     QStringLiteral("制单人"), QStringLiteral("勾对")};
    v.redColumn = 1;
    // Without an account or a start date there is no "before the start", so the view keeps its
    // columns but has no rows.
    const Account a = readAccount(c, account);
    if (!a.found || !a.startDate)
        return v;
    // The bank caption takes the entries of the bank journal, the other one those of the
    // statement.
    const QString rowKind = bankSide ? kind::BankJournal : kind::Statement;
    for (const JournalRow &j : readAccountRows(c, account)) {
        if (j.kind != rowKind || !(j.date < *a.startDate))
            continue;
        if (bankSide)
            v.rows.push_back({j.id, textCell(j.audit), textCell(j.posted), j.date, voucherText(j.word, j.number),
                              j.summary, j.method, j.methodNo, amountCell(j.debit), amountCell(j.credit), j.maker,
                              textCell(j.ticked)});
        else
            v.rows.push_back({j.id, j.date, j.summary, j.method, j.methodNo, amountCell(j.debit),
                              amountCell(j.credit), j.maker, textCell(j.ticked)});
        v.kinds.push_back(RowKind::Plain);
    }
    return v;
}

namespace {

// A journal row before it becomes cells. Totals and the opening row have no entry behind them and
// leave row null, which the sort and the cell loop both test.
struct Line {
    RowKind kind = RowKind::Detail;
    // Points into the list of entries read by buildJournal, so that list must outlive the lines
    // and must not change.
    const JournalRow *row = nullptr; // detail rows
    QDate date;
    QString voucher;                 // sort key (and shown in the journals)
    Money debit, credit;
    // Cleared for the year totals, which show a zero amount where other rows leave the cell blank.
    bool blankZero = true;
    QString summary;
    // Set for the opening row when it is made; the others get it in the balance pass, after
    // sorting.
    Money balance;
};

} // namespace

// Builds the cash journal, the bank journal or the statement for one account and a range of dates
// that includes both ends. The steps depend on each other: the opening figure needs the earlier
// entries, the balance needs the sorted lines, and the display switches may act only after the
// balance is known.
BookView buildJournal(db::Connection &c, const QString &caption, const BookMembers &m)
{
    BookView v;
    v.caption = caption;
    v.known = true;
    const bool cash = caption == kind::CashJournal;
    const bool statement = caption == kind::Statement;
    if (cash)
        v.columns = {QStringLiteral("ID"), QStringLiteral("审核"), QStringLiteral("过账"), QStringLiteral("日期"),
                     QStringLiteral("凭证字号"), Summary, QStringLiteral("借方金额"), QStringLiteral("贷方金额"),
                     QStringLiteral("借贷方向"), QStringLiteral("余额"), QStringLiteral("制单人")};
    else if (!statement)
        v.columns = {QStringLiteral("ID"), QStringLiteral("审核"), QStringLiteral("过账"), QStringLiteral("勾对"),
                     QStringLiteral("日期"), QStringLiteral("凭证字号"), Summary, QStringLiteral("结算方式"),
                     QStringLiteral("结算号"), QStringLiteral("借方金额"), QStringLiteral("贷方金额"),
                     QStringLiteral("借贷方向"), QStringLiteral("余额"), QStringLiteral("制单人")};
    else
        v.columns = {QStringLiteral("ID"), QStringLiteral("勾对"), QStringLiteral("日期"), Summary,
                     QStringLiteral("结算方式"), QStringLiteral("结算号"), QStringLiteral("借方金额"),
                     QStringLiteral("贷方金额"), QStringLiteral("借贷方向"), QStringLiteral("余额"),
                     QStringLiteral("制单人")};
    v.redColumn = cash ? -1 : 1;
    const int dirCol = v.column(QStringLiteral("借贷方向"));
    // One header text covers the direction column and the one to its right, so 余额 must directly
    // follow 借贷方向 in all three column lists.
    v.spans.push_back({dirCol, 2, QStringLiteral("余额")});

    const auto begin = memberDate(m.beginDate);
    const auto end = memberDate(m.endDate);
    const Account a = readAccount(c, m.myAcc);
    if (!a.found || !begin || !end)
        return v; // no account, no journal
    // Rows before the account's start (the bank kinds: nor before the first
    // period) are its opening items: in its opening balance already.
    const auto firstDay = firstMovementDay(a, cash ? std::nullopt : firstPeriodDay(c));
    // Without a first day every entry is a movement; otherwise those from that day on are.
    auto movement = [&](const JournalRow &j) { return !firstDay || !(j.date < *firstDay); };
    // The details keep pointers into this vector; being const, it can't reallocate under them.
    const std::vector<JournalRow> all = readAccountRows(c, m.myAcc);

    // The rows the journal takes: the cash journal by account alone, the bank
    // journal and the statement by their own kind.
    auto ofJournal = [&](const JournalRow &j) { return (cash || j.kind == caption) && movement(j); };

    // Opening figure.
    Money opening = statement ? -a.statementOpening : a.journalOpening;
    // Carries the balance forward from the first day to the day before the range. With a stored
    // opening of 1000 and earlier entries of 300 debit and 100 credit, the journal opens at 1200.
    for (const JournalRow &j : all) {
        if (j.kind != caption || !(j.date < *begin) || !movement(j))
            continue;
        opening += j.debit - j.credit;
    }

    std::vector<Line> lines;
    Line open;
    open.kind = RowKind::Opening;
    open.date = *begin;
    open.summary = begin->day() == 1 ? QStringLiteral("年初余额") : QStringLiteral("期初余额");
    open.balance = opening;
    lines.push_back(open);

    // The totals are collected while the details are made, so a day or period without entries in
    // the range gets no total row.
    std::map<QDate, std::pair<Money, Money>> byDay;
    std::map<int, std::pair<Money, Money>> byPeriod;
    for (const JournalRow &j : all) {
        if (!ofJournal(j) || j.date < *begin || *end < j.date)
            continue;
        Line d;
        d.kind = RowKind::Detail;
        d.row = &j;
        d.date = j.date;
        d.debit = j.debit;
        d.credit = j.credit;
        d.summary = j.summary;
        // In the bank journal an empty word counts as missing, like a null one; in the cash
        // journal only a null does. Without a word or number the voucher stays empty and sorts as
        // an empty text.
        const bool noWord = j.word.isNull() || (!cash && !statement && j.word.toString().isEmpty());
        if (statement)
            d.voucher = j.word.toString() + QStringLiteral(" - ")
                + (j.number.isNull() ? QString() : voucherText(QStringLiteral("x"), j.number).mid(4));
        else if (!noWord && !j.number.isNull())
            d.voucher = voucherText(j.word, j.number);
        lines.push_back(d);
        auto &day = byDay[j.date];
        day.first += j.debit;
        day.second += j.credit;
        auto &per = byPeriod[j.period];
        per.first += j.debit;
        per.second += j.credit;
    }
    for (const auto &[day, s] : byDay) {
        Line t;
        t.kind = RowKind::DayTotal;
        t.date = day;
        t.debit = s.first;
        t.credit = s.second;
        t.summary = QStringLiteral("本日合计");
        lines.push_back(t);
    }
    for (const auto &[period, s] : byPeriod) {
        Line t;
        t.kind = RowKind::PeriodTotal;
        // Dating the total on the last day of the period puts it behind the period's entries in
        // the sort.
        t.date = periodEndDate(period);
        t.debit = s.first;
        t.credit = s.second;
        t.summary = QStringLiteral("本期合计");
        lines.push_back(t);
        // Year to date: the movements the journal would select from 1
        // January of the period's year to the period's end.
        Line y;
        y.kind = RowKind::YearTotal;
        y.date = t.date;
        y.summary = QStringLiteral("本年累计");
        y.blankZero = false;
        // A period is year times 100 plus month, so 202403 gives 1 January 2024. The whole list is
        // scanned again because the range may begin later: a journal from March on still counts
        // January and February here.
        const QDate from(period / 100, 1, 1);
        for (const JournalRow &j : all) {
            if (!ofJournal(j) || j.date < from || t.date < j.date)
                continue;
            y.debit += j.debit;
            y.credit += j.credit;
        }
        lines.push_back(y);
    }

    auto cmpText = [](const QString &x, const QString &y) { return text::compare(x, y); };
    // Sorts by date, then by the number of the row kind, then by voucher, amounts and id. The kind
    // numbers thus fix where totals stand among rows of the same date; reordering RowKind would
    // reorder the journal and also break the indexing of show below. The opening row is left out
    // of the sort.
    std::stable_sort(lines.begin() + 1, lines.end(), [&](const Line &x, const Line &y) {
        if (x.date != y.date)
            return x.date < y.date;
        if (x.kind != y.kind)
            return int(x.kind) < int(y.kind);
        if (int r = cmpText(x.voucher, y.voucher))
            return r < 0;
        if (x.debit != y.debit)
            return x.debit < y.debit;
        if (x.credit != y.credit)
            return x.credit < y.credit;
        // Lines without an entry count as id -1.
        const qint64 xi = x.row ? x.row->id : -1, yi = y.row ? y.row->id : -1;
        if (xi != yi)
            return xi < yi;
        if (!statement && x.row && y.row) {
            if (int r = cmpText(textCell(x.row->audit).toString(), textCell(y.row->audit).toString()))
                return r < 0;
            return cmpText(textCell(x.row->posted).toString(), textCell(y.row->posted).toString()) < 0;
        }
        return false;
    });
    // The opening row is first whatever its date: nothing dated before
    // BeginDate is selected, and on BeginDate itself kind 0 sorts first.

    // Balance pass over every selected row, whatever the detail switch shows:
    // detail rows move the balance, total rows show it unchanged.
    Money balance = opening;
    for (size_t i = 1; i < lines.size(); ++i) {
        // Totals must not be added, as their amounts are already in through the details. From
        // 1200, a detail of 200 debit gives 1400, and the day total after it shows 200 debit with
        // the balance still 1400.
        if (lines[i].kind == RowKind::Detail)
            balance += lines[i].debit - lines[i].credit;
        lines[i].balance = balance;
    }

    // Indexed by the number of RowKind. The opening row always shows; the other four need exactly
    // "TRUE" in capitals, and any other text hides them.
    const bool show[5] = {true, m.c1 == QStringLiteral("TRUE"), m.c2 == QStringLiteral("TRUE"),
                          m.c3 == QStringLiteral("TRUE"), m.c4 == QStringLiteral("TRUE")};
    for (const Line &l : lines) {
        if (!show[int(l.kind)])
            continue;
        QVariantList row;
        row.reserve(v.columns.size());
        const JournalRow *j = l.row;
        // Cells are chosen by column name, so one loop serves the three column lists. Every name
        // must add exactly one cell, even an unknown one, or the cells after it would slip under
        // the wrong headers.
        for (const QString &col : std::as_const(v.columns)) {
            // Rows without an entry carry -1, which tells them apart from rows that stand for a
            // stored entry.
            if (col == QStringLiteral("ID"))
                row << (j ? QVariant(j->id) : QVariant(qint64(-1)));
            else if (col == QStringLiteral("审核"))
                row << (j ? textCell(j->audit) : QString());
            else if (col == QStringLiteral("过账"))
                row << (j ? textCell(j->posted) : QString());
            else if (col == QStringLiteral("勾对"))
                row << (j ? textCell(j->ticked) : QString());
            else if (col == QStringLiteral("日期"))
                row << l.date;
            else if (col == QStringLiteral("凭证字号"))
                row << l.voucher;
            else if (col == Summary)
                row << l.summary;
            else if (col == QStringLiteral("结算方式"))
                row << (j ? j->method : QString());
            else if (col == QStringLiteral("结算号"))
                row << (j ? j->methodNo : QString());
            else if (col == QStringLiteral("借方金额"))
                row << (l.kind == RowKind::Opening ? QVariant(QString()) : amountCell(l.debit, l.blankZero));
            else if (col == QStringLiteral("贷方金额"))
                row << (l.kind == RowKind::Opening ? QVariant(QString()) : amountCell(l.credit, l.blankZero));
            else if (col == QStringLiteral("借贷方向"))
                row << directionOf(l.balance);
            else if (col == QStringLiteral("余额")) {
                // The opening figure reads like every other balance; a zero one is blank.
                if (l.kind == RowKind::Opening && l.balance.isZero())
                    row << QString();
                else
                    row << l.balance.abs().formatted();
            } else if (col == QStringLiteral("制单人"))
                row << (j ? j->maker : QString());
            else
                row << QVariant();
        }
        // Rows and kinds are pushed together and share their index, so a row skipped above is
        // missing from both.
        v.rows.push_back(row);
        v.kinds.push_back(l.kind);
    }
    return v;
}

// The single entry point from a caption to its view. The account class matters only for the
// initial data; the other builders take what they need from the members.
BookView buildBookView(db::Connection &c, const QString &caption, const BookMembers &members,
                       const QString &accountClass)
{
    if (caption == QStringLiteral("出纳初始数据"))
        return buildInitialData(c, accountClass);
    if (isOpeningItemsCaption(caption))
        return buildOpeningItems(c, caption, members.myAcc);
    if (isJournalCaption(caption))
        return buildJournal(c, caption, members);
    if (caption == QStringLiteral("银行存款余额调节表"))
        return buildAdjustmentStatement(c, members);
    if (caption == QStringLiteral("长期未达账"))
        return buildLongOutstanding(c, members);
    if (caption == QStringLiteral("资金月报表"))
        return buildMonthlyReport(c, members);
    if (isFundReportCaption(caption))
        return buildDailyReport(c, caption, members);
    // An unrecognised caption gives a view without columns or rows that still carries the caption;
    // known is not set, unlike in the builders above.
    BookView empty;
    empty.caption = caption;
    return empty;
}

} // namespace tw::cashier
