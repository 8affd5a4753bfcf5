/*
 * Tests the matching of bank journal rows against bank statement rows: automatic ticks, tick
 * writes, mismatch messages, the layout of the two grids, and the adjustment and long-outstanding
 * reports. The database tests insert rows through the fixture, call the function under test on the
 * same connection, then compare ids, counts or report cells. Both books share one table, and a
 * debit in one pairs with an equal credit in the other. Matching is checked with hand-written
 * cases and again against a slow reference on random rows.
 */
#include "cashier/recon_core.h"
#include "cashier_fixture.h"
#include "platform/num_text.h"

#include <functional>

#include <QRandomGenerator>
#include <algorithm>
#include <set>

using namespace tw::cashier;

namespace {

const QString J = QStringLiteral("银行日记账");
const QString S = QStringLiteral("银行对账单");

ReconSelection may(bool includeTicked = false)
{
    return {QStringLiteral("1002"), QDate(2013, 5, 1), QDate(2013, 5, 31), includeTicked};
}

// The same rule as autoMatch, by brute force over every pair.
std::set<qint64> naiveMatch(tw::db::Connection &c, const ReconSelection &s, const ReconSettings &set)
{
    // Amounts are held in cents so that equality is exact. Rows that fail sel are still loaded,
    // because a ticked or out-of-range row can still spoil another row's uniqueness.
    struct R { qint64 id; bool st; QDate d; QVariant sum; long long dr, cr; bool sel; };
    std::vector<R> rows;
    for (const auto &r : c.query(QStringLiteral("SELECT \"ID\", \"所属窗体\", \"日期\", \"摘要\", \"借方金额\", \"贷方金额\", "
                                                "\"勾对\" FROM \"出纳凭证\" WHERE \"账户代码\" = ?"), {s.account}).rows) {
        const QDate d = QDate::fromString(r.at(2).toString().left(10), Qt::ISODate);
        rows.push_back({r.at(0).toLongLong(), r.at(1).toString() == S, d, r.at(3),
                        tw::Money::fromStored(r.at(4)).cents(), tw::Money::fromStored(r.at(5)).cents(),
                        d >= s.begin && d <= s.end && (s.includeTicked || r.at(6).isNull())});
    }
    auto cands = [&](const R &a) {
        std::vector<size_t> out;
        for (size_t k = 0; k < rows.size(); ++k) {
            const R &b = rows[k];
            if (b.st == a.st)
                continue;
            // The nonzero tests matter: every one-sided row has a zero amount, and 0 == 0 would
            // otherwise make unrelated rows candidates.
            if ((a.dr != 0 && b.cr == a.dr) || (a.cr != 0 && b.dr == a.cr))
                out.push_back(k);
        }
        return out;
    };
    std::set<qint64> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto ci = cands(rows[i]);
        if (!rows[i].sel || ci.size() != 1 || !rows[ci[0]].sel)
            continue;
        const auto cj = cands(rows[ci[0]]);
        // Candidacy is symmetric, so i is in cj already and a second entry is what rejects the
        // pair. With one journal credit of 500 and two statement debits of 500, each debit sees a
        // single candidate, but the journal row sees two, so nothing is ticked.
        if (cj.size() != 1 || cj[0] != i)
            continue;
        // Date and summary are tested only after uniqueness. They can reject a pair but never
        // choose between two rows of equal amount.
        if (set.sameDate && rows[i].d != rows[ci[0]].d)
            continue;
        if (set.sameSummary && (rows[i].sum.isNull() || rows[ci[0]].sum.isNull()
                                || rows[i].sum.toString().compare(rows[ci[0]].sum.toString(), Qt::CaseInsensitive)))
            continue;
        // Only the row's own id goes in; the partner passes the same symmetric tests on its own
        // turn.
        out.insert(rows[i].id);
    }
    return out;
}

// Comparing as sets leaves the order of the returned ids out of the test.
std::set<qint64> asSet(const std::vector<qint64> &v) { return {v.begin(), v.end()}; }

} // namespace

// Changed from one-sided ticks: only pairs that are each other's only
// candidate are ticked, both inside the selection.
TEST_F(CashierFixture, MatcherTicksUniquePairsUnderTheConditions)
{
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 0, 0, QDate(2013, 1, 1));
    account(QStringLiteral("银行存款"), QStringLiteral("1003"), 0, 0, QDate(2013, 1, 1));
    const QDate d(2013, 5, 10);
    struct Case {
        const char *name;
        std::function<std::set<qint64>(CashierFixture &)> setUp; // the rows; returns the expected ticks
        ReconSettings settings;
    };
    // Puts the amount on the journal's credit side and the statement's debit side, so the two rows
    // mirror each other. Returns both ids, which cases expecting no ticks ignore.
    auto pair = [&](double amount, QDate jd, QDate sd, QString js = QStringLiteral("x"), QString ss = QStringLiteral("x")) {
        const qint64 a = row(J, QStringLiteral("1002"), jd, 0, amount, js);
        const qint64 b = row(S, QStringLiteral("1002"), sd, amount, 0, ss);
        return std::set<qint64>{a, b};
    };
    ReconSettings none;
    ReconSettings date;
    date.sameDate = true;
    ReconSettings summary;
    summary.sameSummary = true;
    const Case cases[] = {
        {"unique pair", [&](CashierFixture &) { return pair(500, d, d); }, none},
        {"duplicate amounts: nothing", [&](CashierFixture &f) {
             pair(500, d, d);
             f.row(S, QStringLiteral("1002"), d.addDays(1), 500, 0);
             return std::set<qint64>{};
         }, none},
        {"another account is no candidate", [&](CashierFixture &f) {
             auto p = pair(500, d, d);
             f.row(S, QStringLiteral("1003"), d, 500, 0);
             return p;
         }, none},
        {"different dates under 日期相同", [&](CashierFixture &) { pair(500, d, d.addDays(1)); return std::set<qint64>{}; }, date},
        {"same dates under 日期相同", [&](CashierFixture &) { return pair(500, d, d); }, date},
        {"摘要 differing only in case", [&](CashierFixture &) {
             return pair(500, d, d, QStringLiteral("Rent"), QStringLiteral("rENT"));
         }, summary},
        {"empty 摘要 are equal", [&](CashierFixture &) { return pair(500, d, d, QString(), QString()); }, summary},
        {"partner outside the range", [&](CashierFixture &) {
             pair(500, d, QDate(2013, 6, 2));
             return std::set<qint64>{};
         }, none},
        {"an opening item as partner", [&](CashierFixture &) {
             pair(500, d, QDate(2012, 12, 20));
             return std::set<qint64>{}; // outside this range; a range covering it ticks both
         }, none},
        {"zero and Null amounts never match", [&](CashierFixture &f) {
             f.row(J, QStringLiteral("1002"), d, 0, 0);
             f.row(S, QStringLiteral("1002"), d, 0, 0);
             return std::set<qint64>{};
         }, none},
    };
    for (const Case &k : cases) {
        // Rows left from the previous case would become extra candidates and break uniqueness.
        c.exec(QStringLiteral("DELETE FROM \"出纳凭证\""));
        const std::set<qint64> expected = k.setUp(*this);
        EXPECT_EQ(asSet(autoMatch(c, may(), k.settings)), expected) << k.name;
    }
    // Null 摘要 on both sides never meets 摘要相同.
    c.exec(QStringLiteral("DELETE FROM \"出纳凭证\""));
    pair(500, d, d);
    // NULL is written directly because it differs from empty text: the case above with two empty
    // summaries does match.
    c.exec(QStringLiteral("UPDATE \"出纳凭证\" SET \"摘要\" = NULL"));
    EXPECT_TRUE(autoMatch(c, may(), summary).empty());
}

TEST_F(CashierFixture, MatcherAgreesWithABruteForceReference)
{
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 0, 0, QDate(2013, 1, 1));
    // The fixed seed gives the same rows on each run, so a failing round can be repeated.
    QRandomGenerator rnd(20131);
    for (int round = 0; round < 5; ++round) {
        c.exec(QStringLiteral("DELETE FROM \"出纳凭证\""));
        tw::db::Transaction t(c);
        for (int i = 0; i < 120; ++i) {
            // Gives 10 to 240 in steps of 10, half of them with 0.05 added. That is 48 possible
            // amounts for 120 rows, so duplicates are certain, while some amounts may still form
            // unique pairs.
            const double amount = 10.0 * rnd.bounded(1, 25) + (rnd.bounded(2) ? 0.05 : 0);
            // Dates run from 20 April to 8 June, so rows fall before, inside and after the May
            // selection.
            const QDate date = QDate(2013, 4, 20).addDays(rnd.bounded(50));
            const bool statement = rnd.bounded(2);
            const bool debit = rnd.bounded(2);
            const qint64 id = row(statement ? S : J, QStringLiteral("1002"), date, debit ? amount : 0,
                                  debit ? 0 : amount, rnd.bounded(3) ? QStringLiteral("a") : QStringLiteral("A"));
            if (rnd.bounded(6) == 0)
                c.exec(QStringLiteral("UPDATE \"出纳凭证\" SET \"勾对\" = '√' WHERE \"ID\" = ?"), {id});
        }
        t.commit();
        for (bool ticked : {false, true})
            for (bool sameDate : {false, true}) {
                ReconSettings set;
                set.sameDate = sameDate;
                // Odd rounds require equal summaries. The texts here are only "a" and "A", so this
                // checks that case is ignored.
                set.sameSummary = round % 2;
                EXPECT_EQ(asSet(autoMatch(c, may(ticked), set)), naiveMatch(c, may(ticked), set)) << round;
            }
    }
}

TEST_F(CashierFixture, TickWritesAreAllOrNothing)
{
    const qint64 a = row(J, QStringLiteral("1002"), QDate(2013, 5, 1), 1, 0);
    const qint64 b = row(S, QStringLiteral("1002"), QDate(2013, 5, 1), 0, 1);
    // The trigger fails the update of b only. Since a comes first in the list, its tick could
    // already be written when b is refused, and the count of 0 below shows that nothing of it
    // remains.
    c.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF \"勾对\" ON \"出纳凭证\" WHEN NEW.\"ID\" = %1 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(b));
    EXPECT_THROW(writeTicks(c, {a, b}, true), tw::db::DbError);
    EXPECT_EQ(tw::db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\" WHERE \"勾对\" IS NOT NULL"))), 0);
    c.exec(QStringLiteral("DROP TRIGGER refuse"));
    writeTicks(c, {a, b}, true);
    EXPECT_EQ(clearAllTicks(c, may(false)), 0); // unticked view: nothing to cancel
    EXPECT_EQ(clearAllTicks(c, may(true)), 2);
}

TEST(ReconCore, ManualMessagesAndArrangement)
{
    ManualSums m;
    // The statement's debit is compared with the journal's credit first, and the opposite pair is
    // reported only once these agree. 120050 cents appear as 1,200.50.
    m.statementDebit = tw::Money::fromCents(120050);
    m.journalCredit = tw::Money::fromCents(100000);
    EXPECT_EQ(*manualMismatch(m),
              QStringLiteral("银行对账单的借方金额为：1,200.50，银行日记账的贷方金额为：1,000.00，两者不相等！"));
    m.journalCredit = m.statementDebit;
    m.statementCredit = tw::Money::fromCents(5);
    EXPECT_EQ(*manualMismatch(m),
              QStringLiteral("银行对账单的贷方金额为：0.05，银行日记账的借方金额为：0.00，两者不相等！"));
    m.journalDebit = m.statementCredit;
    EXPECT_FALSE(manualMismatch(m));

    // The grid rectangle is relative to its frame, so one value serves both frames. Where moves is
    // false, no arrangement is returned and the rectangles are not read.
    struct Case { int w, h; bool side; bool moves; QRect statement, journal, grid; };
    const Case cases[] = {
        {9300, 6000, true, true, QRect(90, 1110, 4500, 4830), QRect(4740, 1110, 4500, 4830), QRect(60, 210, 4380, 4560)},
        {9300, 6000, false, true, QRect(0, 1110, 9300, 2415), QRect(0, 3555, 9300, 2415), QRect(60, 210, 9180, 2145)},
        {9300, 1400, true, false, {}, {}, {}},
        {9300, 1700, false, false, {}, {}, {}},
        {400, 6000, true, false, {}, {}, {}},
    };
    for (const Case &k : cases) {
        const auto a = arrangeReconGrids(k.w, k.h, k.side);
        ASSERT_EQ(a.has_value(), k.moves) << k.w << "x" << k.h;
        if (a) {
            EXPECT_EQ(a->statementFrame, k.statement);
            EXPECT_EQ(a->journalFrame, k.journal);
            EXPECT_EQ(a->grid, k.grid);
        }
    }
}

TEST_F(CashierFixture, AdjustmentStatementAndLongOutstandingItems)
{
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 10000, 10000, QDate(2013, 1, 1));
    c.exec(QStringLiteral("UPDATE \"账套设置\" SET \"启用期间\" = '2013年01月'"));
    row(J, QStringLiteral("1002"), QDate(2013, 1, 5), 500, 0, QStringLiteral("企收"));
    row(S, QStringLiteral("1002"), QDate(2013, 1, 6), 0, 500, QStringLiteral("银收"));
    row(S, QStringLiteral("1002"), QDate(2013, 1, 7), 30, 0, QStringLiteral("银付"));
    row(J, QStringLiteral("1002"), QDate(2013, 1, 8), 70, 0, QStringLiteral("二"));
    row(J, QStringLiteral("1002"), QDate(2013, 1, 9), 80, 0, QStringLiteral("三"));
    const qint64 done = row(J, QStringLiteral("1002"), QDate(2013, 1, 9), 99, 0);
    c.exec(QStringLiteral("UPDATE \"出纳凭证\" SET \"勾对\" = '' WHERE \"ID\" = ?"), {done}); // empty counts as reconciled
    BookMembers m;
    m.myAcc = QStringLiteral("1002");
    m.beginDate = QStringLiteral("2013-01-31");
    m.c1 = QStringLiteral("FALSE");
    auto v = buildAdjustmentStatement(c, m);
    // Captures v by reference, so after v is assigned a new report the same helper reads that one.
    auto line = [&](int r) {
        return v.value(r, QStringLiteral("企业项目")).toString() + QLatin1Char('|')
            + tw::num::numberToText(v.value(r, QStringLiteral("企业金额")).toDouble()) + QLatin1Char('|')
            + v.value(r, QStringLiteral("银行项目")).toString() + QLatin1Char('|')
            + tw::num::numberToText(v.value(r, QStringLiteral("银行金额")).toDouble());
    };
    ASSERT_EQ(v.rows.size(), 4u);
    // Journal: 10000 + 500 + 70 + 80 + 99 = 10749. Statement: 10000 + 500 - 30 = 10470. Reconciled
    // rows count in the balances.
    EXPECT_EQ(line(0), QStringLiteral("银行日记账余额|10749|银行对账单余额|10470"));
    EXPECT_EQ(line(1), QStringLiteral("加：银行已收企业未收|500|加：企业已收银行未收|650"));
    EXPECT_EQ(line(2), QStringLiteral("减：银行已付企业未付|30|减：企业已付银行未付|0"));
    // 10749 + 500 - 30 = 11219 and 10470 + 650 = 11120. The gap of 99 is the row marked
    // reconciled, which has no statement counterpart and is left out of the outstanding items.
    EXPECT_EQ(line(3), QStringLiteral("日记账调整后余额|11219|对账单调整后余额|11120"));
    EXPECT_EQ(v.headerRows, 2);
    EXPECT_EQ(v.secondRowTexts.at(8), QStringLiteral("凭证字号"));

    m.c1 = QStringLiteral("TRUE");
    v = buildAdjustmentStatement(c, m);
    QStringList sides;
    for (int r = 0; r < int(v.rows.size()); ++r)
        sides << v.value(r, QStringLiteral("企业项目")).toString() + QLatin1Char('/')
                     + v.value(r, QStringLiteral("银行项目")).toString();
    // With c1 true the single items stand above their totals. The two sides fill independently, so
    // the shorter one leaves blank cells.
    EXPECT_EQ(sides, (QStringList{"银行日记账余额/银行对账单余额", "银收/企收", "/二", "/三",
                                  "加：银行已收企业未收/加：企业已收银行未收", "银付/",
                                  "减：银行已付企业未付/减：企业已付银行未付", "日记账调整后余额/对账单调整后余额"}));

    // An overdrawn statement keeps its sign, so the two adjusted balances agree.
    c.exec(QStringLiteral("DELETE FROM \"出纳凭证\""));
    c.exec(QStringLiteral("UPDATE \"账户管理\" SET \"日记账启用期初余额\" = -200, \"对账单启用期初余额\" = -200"));
    m.c1 = QStringLiteral("FALSE");
    v = buildAdjustmentStatement(c, m);
    EXPECT_EQ(line(3), QStringLiteral("日记账调整后余额|-200|对账单调整后余额|-200"));

    // Long-outstanding: strictly before D − N, one side, unreconciled only.
    row(J, QStringLiteral("1002"), QDate(2013, 1, 1), 5, 0, QStringLiteral("早"));
    row(J, QStringLiteral("1002"), QDate(2013, 1, 21), 6, 0, QStringLiteral("正好"));
    row(S, QStringLiteral("1002"), QDate(2013, 1, 1), 7, 0, QStringLiteral("对账单"));
    // In this report beginDate holds the day D and endDate a number of days N. 31 January less 10
    // days is 21 January, so the row dated that day is not yet overdue, while those of 1 January
    // are.
    m.endDate = QStringLiteral("10");
    m.c1 = QStringLiteral("True");
    v = buildLongOutstanding(c, m);
    ASSERT_EQ(v.rows.size(), 1u);
    EXPECT_EQ(v.value(0, QStringLiteral("摘要")).toString(), QStringLiteral("早"));
    // c1 now picks the book: true lists the journal, false the statement.
    m.c1 = QStringLiteral("False");
    v = buildLongOutstanding(c, m);
    ASSERT_EQ(v.rows.size(), 1u);
    EXPECT_EQ(v.value(0, QStringLiteral("借方")).toString(), QStringLiteral("7.00"));
}
