/*
 * Reconciles an account's bank journal with the bank's statement: settings, automatic and manual
 * matching, the two grids and the reports on open rows. Matching and grids take their rows through
 * forEachBankRow, which marks those inside the chosen dates and tick state; autoMatch only returns
 * ids, and writeTicks stores ticks for the ids it is given. The reports read through
 * readAccountRows instead. A row's state is its 勾对 column: NULL means open, while any other value,
 * even an empty text, counts as reconciled. Journal and statement mirror each other, so a debit in
 * one answers a credit in the other.
 */
#include "cashier/recon_core.h"
#include "cashier/cashier_records.h"
#include "cashier/journal_rows.h"
#include "platform/db.h"
#include "platform/num_text.h"

#include <sqlite3.h>

#include <unordered_map>

namespace tw::cashier {

ReconSettings readReconSettings(db::Connection &c)
{
    ReconSettings s;
    const auto rs = c.query(QStringLiteral("SELECT \"日期相同\", \"摘要相同\", \"结算方式相同\", \"结算号相同\", "
                                           "\"左右排列\" FROM \"对账设置\" LIMIT 1"));
    if (rs.empty())
        return s;
    s.sameDate = db::toBool(rs.value(0, 0));
    s.sameSummary = db::toBool(rs.value(0, 1));
    s.sameMethod = db::toBool(rs.value(0, 2));
    s.sameMethodNo = db::toBool(rs.value(0, 3));
    s.sideBySide = db::toBool(rs.value(0, 4));
    return s;
}

void saveReconSettings(db::Connection &c, const ReconSettings &s)
{
    // The two layout columns are written as opposites; readReconSettings reads only 左右排列.
    c.exec(QStringLiteral("UPDATE \"对账设置\" SET \"日期相同\" = ?, \"摘要相同\" = ?, \"结算方式相同\" = ?, "
                          "\"结算号相同\" = ?, \"左右排列\" = ?, \"上下排列\" = ?"),
           {s.sameDate, s.sameSummary, s.sameMethod, s.sameMethodNo, s.sideBySide, !s.sideBySide});
}

namespace {

// The account's bank rows with the columns the matcher and the grids need.
struct BankRow {
    qint64 id = 0;
    bool statement = false;
    QDate date;
    QVariant summary, method, methodNo, word, number, maker, tick;
    Money debit, credit;
    // Inside the chosen dates and tick state. Other rows are still delivered, because autoMatch
    // needs them to judge whether an amount is unique.
    bool selected = false;
};

// Hands every bank row of the account to `fn`, one row object filled again
// for each; the texts a row is matched on are read only when asked for.
template<typename Fn>
void forEachBankRow(db::Connection &c, const ReconSelection &s, bool withTexts, Fn &&fn)
{
    // The NULL placeholders keep the column numbers the same, so the reads of columns 6 to 11
    // below hold for both forms.
    const QString texts = withTexts ? QStringLiteral("\"摘要\", \"结算方式\", \"结算号\", \"凭证字\", \"凭证号\", \"制单人\"")
                                    : QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL");
    BankRow b;
    c.forEachRow(
        QStringLiteral("SELECT \"ID\", \"所属窗体\" = ?, \"日期\", \"借方金额\", \"贷方金额\", \"勾对\", ") + texts
            + QStringLiteral(" FROM \"出纳凭证\" WHERE \"账户代码\" = ? AND \"所属窗体\" IN (?, ?) ORDER BY \"ID\""),
        {kind::Statement, s.account, kind::BankJournal, kind::Statement}, [&](sqlite3_stmt *st) {
            b.id = sqlite3_column_int64(st, 0);
            b.statement = sqlite3_column_int(st, 1) != 0;
            const auto d = storedDate(db::readColumn(st, 2));
            b.date = d.value_or(QDate());
            b.debit = Money::fromStored(db::readColumn(st, 3));
            b.credit = Money::fromStored(db::readColumn(st, 4));
            b.tick = db::readColumn(st, 5);
            b.summary = db::readColumn(st, 6);
            b.method = db::readColumn(st, 7);
            b.methodNo = db::readColumn(st, 8);
            b.word = db::readColumn(st, 9);
            b.number = db::readColumn(st, 10);
            b.maker = db::readColumn(st, 11);
            // Both end days belong to the range, and a row without a readable date is never
            // selected.
            b.selected = d && !(b.date < s.begin) && !(s.end < b.date) && (s.includeTicked || b.tick.isNull());
            fn(b);
        });
}

bool textsEqual(const QVariant &a, const QVariant &b)
{
    // A missing text matches nothing, not even another missing one; two empty texts do match.
    if (a.isNull() || b.isNull())
        return false;
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) == 0;
}

bool textsHold(const BankRow &a, const BankRow &b, const ReconSettings &s)
{
    if (s.sameSummary && !textsEqual(a.summary, b.summary))
        return false;
    if (s.sameMethod && !textsEqual(a.method, b.method))
        return false;
    if (s.sameMethodNo && !textsEqual(a.methodNo, b.methodNo))
        return false;
    return true;
}

// Index key: kind, side (true = credit) and the amount in cents; one key
// is one amount.
std::uint64_t key(bool statement, bool credit, std::int64_t cents)
{
    // The shift frees the two low bits for the flags: 123.45 as a statement credit is 12345 * 4 +
    // 3 = 49383. A negative amount wraps around in the unsigned type but still gets a key of its
    // own, as long as the cents stay within 2^61 either way.
    return (std::uint64_t(cents) << 2) | (statement ? 2u : 0u) | (credit ? 1u : 0u);
}

} // namespace

// Accepts a pair only when each row is the other's sole candidate among all bank rows of the
// account, selected or not. One journal debit of 100 and one statement credit of 100 pair up; a
// second statement credit of 100, even outside the dates, keeps all three out of the result.
// Candidates come from a hash index, so no row is compared with every other.
std::vector<qint64> autoMatch(db::Connection &c, const ReconSelection &s, const ReconSettings &settings)
{
    const bool withTexts = settings.sameSummary || settings.sameMethod || settings.sameMethodNo;
    // What matching needs of a row, kept small: at 200,000 rows the whole
    // row with its texts costs more in memory traffic than the match.
    struct MatchRow {
        qint64 id = 0;
        Money debit, credit;
        QDate date;
        bool statement = false;
        bool selected = false;
        size_t texts = 0; // index in `texts` when a condition compares them
    };
    std::vector<MatchRow> rows;
    std::vector<BankRow> texts;
    forEachBankRow(c, s, withTexts, [&](const BankRow &b) {
        // texts.size() is read before the push below, so it is the index this row's texts will
        // get.
        rows.push_back({b.id, b.debit, b.credit, b.date, b.statement, b.selected, texts.size()});
        if (withTexts) {
            BankRow t;
            t.summary = b.summary;
            t.method = b.method;
            t.methodNo = b.methodNo;
            texts.push_back(std::move(t));
        }
    });
    // For every kind, side and amount: the first row holding it and whether
    // more rows do. A row needs to know no more than that, so repeated
    // amounts cost no more than unique ones.
    struct Holders {
        size_t first = 0;
        bool several = false;
    };
    std::unordered_map<std::uint64_t, Holders> index;
    index.reserve(rows.size() * 2);
    auto add = [&](std::uint64_t k, size_t i) {
        // An existing entry is left as it is, so first stays the earliest row and only several
        // changes.
        auto [it, fresh] = index.try_emplace(k, Holders{i, false});
        if (!fresh)
            it->second.several = true;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].debit.isZero())
            add(key(rows[i].statement, false, rows[i].debit.cents()), i);
        if (!rows[i].credit.isZero())
            add(key(rows[i].statement, true, rows[i].credit.cents()), i);
    }
    // The one candidate of a row, or -1 (none or several): a debit meets the
    // other kind's credit of the same amount, a credit its debit.
    auto onlyCandidate = [&](size_t i) -> long {
        const MatchRow &r = rows[i];
        long found = -1;
        int count = 0;
        auto look = [&](bool credit, Money m) {
            if (m.isZero())
                return;
            const auto it = index.find(key(!r.statement, credit, m.cents()));
            if (it == index.end())
                return;
            // Adding 2 for several holders rules the row out at once, since only a count of 1 is
            // accepted; found is then set but not returned.
            count += it->second.several ? 2 : 1;
            found = long(it->second.first);
        };
        look(true, r.debit);
        look(false, r.credit);
        return count == 1 ? found : -1;
    };
    std::vector<qint64> ticks;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].selected)
            continue;
        const long partner = onlyCandidate(i);
        if (partner < 0 || !rows[size_t(partner)].selected)
            continue;
        // The check back is needed when the repeat is on this row's own side: two journal debits
        // of 100 each find the one statement credit of 100, but that credit finds two debits and
        // so has no partner.
        if (onlyCandidate(size_t(partner)) != long(i))
            continue;
        const MatchRow &a = rows[i];
        const MatchRow &b = rows[size_t(partner)];
        // Testing a.date alone is enough, as an invalid b.date can't equal a valid one.
        if (settings.sameDate && (!a.date.isValid() || a.date != b.date))
            continue;
        if (withTexts && !textsHold(texts[a.texts], texts[b.texts], settings))
            continue;
        ticks.push_back(rows[i].id); // the partner adds itself in its turn
    }
    return ticks;
}

// Nothing is committed until the last batch has run, so the marks take effect together. 1,200 ids
// go out as 500, 500 and 200; an empty list runs no update.
void writeTicks(db::Connection &c, const std::vector<qint64> &ids, bool ticked)
{
    // A few hundred rows per statement: one statement per row would cost
    // more in preparing than in writing.
    constexpr size_t kBatch = 500;
    // Clearing writes NULL and not an empty text, which the tests for open rows would take for a
    // tick.
    const QVariant mark = ticked ? QVariant(Mark) : QVariant();
    db::Transaction t(c);
    for (size_t from = 0; from < ids.size(); from += kBatch) {
        const size_t n = std::min(kBatch, ids.size() - from);
        QString sql = QStringLiteral("UPDATE \"出纳凭证\" SET \"勾对\" = ? WHERE \"ID\" IN (");
        QVariantList params;
        params.reserve(qsizetype(n) + 1);
        // The mark comes first, as its placeholder stands before the id list. A full batch binds
        // 501 values, which SQLite's limit on bound parameters has to allow.
        params << mark;
        for (size_t k = 0; k < n; ++k) {
            sql += k == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
            params << ids[from + k];
        }
        sql += QLatin1Char(')');
        c.exec(sql, params);
    }
    t.commit();
}

int clearAllTicks(db::Connection &c, const ReconSelection &s)
{
    if (!s.includeTicked)
        return 0; // a view of unticked rows has no tick to cancel
    db::Transaction t(c);
    const int n = c.exec(QStringLiteral(
        "UPDATE \"出纳凭证\" SET \"勾对\" = NULL WHERE \"账户代码\" = ? AND \"所属窗体\" IN (?, ?) "
        "AND cdate(\"日期\") >= cdate(?) AND cdate(\"日期\") <= cdate(?)"),
        {s.account, kind::BankJournal, kind::Statement, s.begin, s.end});
    t.commit();
    return n;
}

std::optional<QString> manualMismatch(const ManualSums &m)
{
    // The sides are compared crosswise, since money the bank books as a debit stands as a credit
    // in the journal. Only the first difference is reported; no value means both pairs agree.
    if (m.statementDebit != m.journalCredit)
        return QStringLiteral("银行对账单的借方金额为：") + m.statementDebit.formatted()
            + QStringLiteral("，银行日记账的贷方金额为：") + m.journalCredit.formatted() + QStringLiteral("，两者不相等！");
    if (m.statementCredit != m.journalDebit)
        return QStringLiteral("银行对账单的贷方金额为：") + m.statementCredit.formatted()
            + QStringLiteral("，银行日记账的借方金额为：") + m.journalDebit.formatted() + QStringLiteral("，两者不相等！");
    return std::nullopt;
}

std::optional<ReconArrangement> arrangeReconGrids(int W, int H, bool sideBySide)
{
    ReconArrangement a;
    if (!sideBySide) {
        // The frames share what is left after 1110 above them, 30 between and 30 below. With H =
        // 6000 half is 2415: the first frame ends at 3525, the second runs from 3555 to 5970.
        const int half = (H - 1170) / 2;
        if (half <= 0 || half + 1140 <= 0 || W - 120 <= 0 || half - 270 <= 0)
            return std::nullopt;
        a.statementFrame = QRect(0, 1110, W, half);
        a.journalFrame = QRect(0, half + 1140, W, half);
        // One grid rectangle serves both frames, measured from the frame's own corner: 60 at the
        // sides and below, 210 on top.
        a.grid = QRect(60, 210, W - 120, half - 270);
    } else {
        // The 300 are 90 on the left, 150 between and 60 on the right: W = 9000 gives a half of
        // 4350 and frames starting at 90 and 4590.
        const int half = (W - 300) / 2;
        if (half <= 0 || H - 1170 <= 0 || half - 120 <= 0 || H - 1440 <= 0)
            return std::nullopt;
        a.statementFrame = QRect(90, 1110, half, H - 1170);
        a.journalFrame = QRect(half + 240, 1110, half, H - 1170);
        a.grid = QRect(60, 210, half - 120, H - 1440);
    }
    return a;
}

BookView loadReconGrid(db::Connection &c, const ReconSelection &s, bool statement)
{
    BookView v;
    v.caption = statement ? kStatementGridKey : kJournalGridKey;
    v.known = true;
    v.columns = {QStringLiteral("ID"), QStringLiteral("勾对"), QStringLiteral("日期")};
    // Only the journal grid has this column; the loop below adds its cell under the same
    // condition, which keeps cells and headings aligned.
    if (!statement)
        v.columns << QStringLiteral("凭证字号");
    v.columns << QStringLiteral("摘要") << QStringLiteral("结算方式") << QStringLiteral("结算号")
              << QStringLiteral("借方金额") << QStringLiteral("贷方金额") << QStringLiteral("制单人");
    v.redColumn = 1;
    std::vector<BankRow> rows;
    forEachBankRow(c, s, true, [&](const BankRow &b) { rows.push_back(b); });
    std::stable_sort(rows.begin(), rows.end(), [](const BankRow &a, const BankRow &b) {
        return a.date != b.date ? a.date < b.date : a.id < b.id;
    });
    auto amount = [](Money m) { return m.isZero() ? QVariant() : QVariant(m.toDouble()); };
    auto text = [](const QVariant &x) { return x.isNull() ? QString() : x.toString(); };
    for (const BankRow &r : rows) {
        if (!r.selected || r.statement != statement)
            continue;
        QVariantList row = {r.id, text(r.tick), r.date};
        if (!statement)
            row << voucherText(r.word, r.number);
        row << text(r.summary) << text(r.method) << text(r.methodNo) << amount(r.debit) << amount(r.credit)
            << text(r.maker);
        v.rows.push_back(row);
        v.kinds.push_back(RowKind::Plain);
    }
    return v;
}

BookView buildAdjustmentStatement(db::Connection &c, const BookMembers &m)
{
    BookView v;
    v.caption = QStringLiteral("银行存款余额调节表");
    v.known = true;
    v.columns = {QStringLiteral("ID"), QStringLiteral("企业项目"), QStringLiteral("企业日期"),
                 QStringLiteral("企业结算方式"), QStringLiteral("企业结算号"), QStringLiteral("企业金额"),
                 QStringLiteral("银行项目"), QStringLiteral("银行日期"), QStringLiteral("银行凭证字号"),
                 QStringLiteral("银行结算方式"), QStringLiteral("银行结算号"), QStringLiteral("银行金额")};
    v.headerRows = 2;
    for (const QString &name : std::as_const(v.columns)) {
        // remove() changes the text it is called on, so it works on a copy: 企业日期 becomes 日期 in the
        // second heading row, under the group named by the spans.
        QString t = name;
        v.secondRowTexts << t.remove(QStringLiteral("企业")).remove(QStringLiteral("银行"));
    }
    v.secondRowTexts[0] = QString();
    v.spans = {{1, 5, QStringLiteral("企业未达账"), 0}, {6, 6, QStringLiteral("银行未达账"), 0}};
    v.summaryColumn = 1;

    const Account a = readAccount(c, m.myAcc);
    const auto d = memberDate(m.beginDate);
    if (!a.found || !d)
        return v;
    // The balances count movements from the start day on, not the opening
    // items dated before the account's start; the unreconciled sums count
    // every open row.
    const auto start = firstMovementDay(a, firstPeriodDay(c));
    // J and S run as the journal and statement balances. A1 and A2 sum the open statement credits
    // and debits, B1 and B2 the open journal debits and credits; L1, L2, R1 and R2 keep the rows
    // behind those four sums.
    Money J = a.journalOpening, S = a.statementOpening, A1, A2, B1, B2;
    // The pointers lead into the vector rows below, which therefore must stay unchanged until the
    // sections are written.
    struct Item { const JournalRow *row; Money amount; };
    std::vector<Item> L1, R1, L2, R2;
    const std::vector<JournalRow> rows = readAccountRows(c, m.myAcc);
    for (const JournalRow &j : rows) {
        if (*d < j.date)
            continue;
        const bool fromStart = !start || !(j.date < *start);
        const bool open = j.ticked.isNull(); // "" counts as reconciled
        if (j.kind == kind::BankJournal) {
            if (fromStart)
                J += j.debit - j.credit;
            if (open) {
                B1 += j.debit;
                B2 += j.credit;
                if (!j.debit.isZero())
                    R1.push_back({&j, j.debit});
                if (!j.credit.isZero())
                    R2.push_back({&j, j.credit});
            }
        } else if (j.kind == kind::Statement) {
            // The statement balance from the bank's side, signed.
            if (fromStart)
                S += j.credit - j.debit;
            if (open) {
                A1 += j.credit;
                A2 += j.debit;
                if (!j.credit.isZero())
                    L1.push_back({&j, j.credit});
                if (!j.debit.isZero())
                    L2.push_back({&j, j.debit});
            }
        }
    }
    auto byDate = [](std::vector<Item> &l) {
        std::stable_sort(l.begin(), l.end(), [](const Item &x, const Item &y) {
            return x.row->date != y.row->date ? x.row->date < y.row->date : x.row->id < y.row->id;
        });
    };
    byDate(L1), byDate(R1), byDate(L2), byDate(R2);

    auto summary = [&](const QString &left, Money l, const QString &right, Money r) {
        v.rows.push_back({qint64(0), left, QString(), QString(), QString(), l.toDouble(), right, QString(), QString(),
                          QString(), QString(), r.toDouble()});
        v.kinds.push_back(RowKind::Plain);
    };
    // Compared with letter case: any other spelling leaves only the sum lines.
    const bool details = m.c1 == QStringLiteral("TRUE");
    // Left and right rows share a line only by their position; they aren't matched to each other.
    // With 3 rows left and 1 right, the second and third lines have an empty right half.
    auto section = [&](const std::vector<Item> &left, const std::vector<Item> &right) {
        if (!details)
            return;
        const size_t n = std::max(left.size(), right.size());
        for (size_t k = 0; k < n; ++k) {
            QVariantList row(v.columns.size(), QString());
            row[0] = QVariant();
            if (k < left.size()) {
                const JournalRow *j = left[k].row;
                row[1] = j->summary;
                row[2] = j->date;
                row[3] = j->method;
                row[4] = j->methodNo;
                row[5] = left[k].amount.formatted();
            }
            if (k < right.size()) {
                const JournalRow *j = right[k].row;
                row[6] = j->summary;
                row[7] = j->date;
                row[8] = voucherText(j->word, j->number);
                row[9] = j->method;
                row[10] = j->methodNo;
                row[11] = right[k].amount.formatted();
            }
            v.rows.push_back(row);
            v.kinds.push_back(RowKind::Detail);
        }
    };
    summary(QStringLiteral("银行日记账余额"), J, QStringLiteral("银行对账单余额"), S);
    // The left half lists open statement rows, the right half open journal rows.
    section(L1, R1);
    summary(QStringLiteral("加：银行已收企业未收"), A1, QStringLiteral("加：企业已收银行未收"), B1);
    section(L2, R2);
    summary(QStringLiteral("减：银行已付企业未付"), A2, QStringLiteral("减：企业已付银行未付"), B2);
    // Both sides agree when open rows explain the whole difference. Openings of 1000, an open
    // journal debit of 200 and an open statement credit of 50 give J 1200 and S 1050, then 1200 +
    // 50 = 1250 and 1050 + 200 = 1250.
    summary(QStringLiteral("日记账调整后余额"), J + A1 - A2, QStringLiteral("对账单调整后余额"), S + B1 - B2);
    return v;
}

BookView buildLongOutstanding(db::Connection &c, const BookMembers &m)
{
    BookView v;
    v.caption = QStringLiteral("长期未达账");
    v.known = true;
    v.columns = {QStringLiteral("ID"), QStringLiteral("日期"), QStringLiteral("摘要"), QStringLiteral("结算方式"),
                 QStringLiteral("结算号"), QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("制单人")};
    const auto d = memberDate(m.beginDate);
    // endDate carries a number of days here, not a date.
    const auto days = num::toNumber(m.endDate);
    if (!d || !days)
        return v;
    // Rows must lie strictly before this day: 2024-03-31 with 30 days gives 2024-03-01, so an open
    // row of 2024-02-29 is listed and one of 2024-03-01 isn't.
    const QDate cutOff = d->addDays(-qint64(num::roundHalfEven(*days, 0)));
    // The comparison is exact: only "True" picks the journal, any other text the statement.
    const QString wanted = m.c1 == QStringLiteral("True") ? kind::BankJournal : kind::Statement;
    std::vector<JournalRow> rows = readAccountRows(c, m.myAcc);
    std::stable_sort(rows.begin(), rows.end(), [](const JournalRow &a, const JournalRow &b) { return a.date < b.date; });
    auto amount = [](Money x) { return x.isZero() ? QString() : x.formatted(); };
    for (const JournalRow &j : rows) {
        if (j.kind != wanted || !j.ticked.isNull() || !(j.date < cutOff))
            continue;
        v.rows.push_back({qint64(0), j.date, j.summary, j.method, j.methodNo, amount(j.debit), amount(j.credit),
                          j.maker});
        v.kinds.push_back(RowKind::Plain);
    }
    return v;
}

} // namespace tw::cashier
