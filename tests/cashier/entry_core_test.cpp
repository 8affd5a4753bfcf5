/*
 * Checks the cashier entry rules without a window: how a caption maps to the stored kind, how one
 * typed cell is judged, and how a record set is filled, checked and saved. Rows get their defaults
 * from addEntryRow, are judged together by checkEntryRows and go to 出纳凭证 through saveEntries. The
 * save works on the same connection that the tests count with, so a refused save can be compared
 * with the rows still held in memory. The last test passes one period lock to both the cell check
 * and the save.
 */
#include "cashier/entry_core.h"
#include "cashier_fixture.h"

using namespace tw::cashier;

TEST(EntryCore, CaptionRulesAndTheCellCheck)
{
    // The two opening-item captions cross over: 企业 items are kept under the bank statement kind
    // and 银行 items under the bank journal kind. The cash journal caption just loses its 录入 ending.
    EXPECT_EQ(entryKind(QStringLiteral("企业期初未达账录入")), QStringLiteral("银行对账单"));
    EXPECT_EQ(entryKind(QStringLiteral("银行期初未达账录入")), QStringLiteral("银行日记账"));
    EXPECT_EQ(entryKind(QStringLiteral("现金日记账录入")), QStringLiteral("现金日记账"));
    const QDate start(2013, 9, 1);
    // An empty refusal means the text is accepted, and only then is value compared. A refused case
    // can therefore leave value as {}.
    struct Case { const char *caption, *column, *text; const char *refusal; QVariant value; };
    const Case cases[] = {
        {"现金日记账录入", "日期", "2013-10-01", "", QDate(2013, 10, 1)},
        {"现金日记账录入", "日期", "2013-08-31", "不能录入启用日期前的记录！", {}},
        {"现金日记账录入", "日期", "", "不能录入启用日期前的记录！", {}}, // the zero date is before the start
        {"银行期初未达账录入", "日期", "2013-09-01", "期初未达账不能录入启用日期后的记录！", {}},
        {"银行期初未达账录入", "日期", "2013-08-31", "", QDate(2013, 8, 31)},
        {"现金日记账录入", "日期", "abc", "请输入正确的日期格式！", {}},
        {"现金日记账录入", "借方金额", "abc", "请输入正确的数字格式！", {}},
        {"现金日记账录入", "借方金额", "1,234.5", "", 1234.5},
        {"现金日记账录入", "借方金额", "", "", 0},
        {"现金日记账录入", "摘要", "", "", QStringLiteral("0")},
        {"现金日记账录入", "摘要", "abc", "", QStringLiteral("abc")},
    };
    for (const Case &k : cases) {
        const auto out = checkEntryCell(QString::fromUtf8(k.caption), QString::fromUtf8(k.column),
                                        QString::fromUtf8(k.text), start);
        EXPECT_EQ(out.refusal, QString::fromUtf8(k.refusal)) << k.caption << k.column << k.text;
        if (out.refusal.isEmpty())
            EXPECT_EQ(out.value, k.value) << k.column << k.text;
    }
}

TEST_F(CashierFixture, EntryDefaultsRowChecksAndAnAllOrNothingSave)
{
    tw::db::RecordSet rs;
    openEntryRecords(c, rs, QString());
    EXPECT_EQ(rs.rowCount(), 0);
    // The context holds caption, account code, current period, operator and the account's start
    // date. The period is February while the account starts in January, so a default date shows
    // which of the two it came from.
    NewRowContext ctx{QStringLiteral("现金日记账录入"), QStringLiteral("1001"), QStringLiteral("2013年02月"),
                      QStringLiteral("出纳"), QDate(2013, 1, 15)};
    addEntryRow(rs, ctx);
    // With no row before it, the first row takes the last day of the period, here 28 February
    // 2013.
    EXPECT_EQ(rs.value(0, QStringLiteral("日期")).toDate(), QDate(2013, 2, 28));
    rs.setValue(0, QStringLiteral("日期"), QDate(2013, 2, 10));
    addEntryRow(rs, ctx);
    addEntryRow(rs, ctx);
    // Later rows copy the date of the row before them, so the 10th that was set on row 0 reaches
    // row 2 through row 1, in place of the month's end.
    EXPECT_EQ(rs.value(2, QStringLiteral("日期")).toDate(), QDate(2013, 2, 10));
    EXPECT_EQ(rs.value(2, QStringLiteral("序号")).toInt(), 3);
    EXPECT_EQ(rs.text(2, QStringLiteral("制单人")), QStringLiteral("出纳"));
    deleteEntryRow(rs, 1);
    // Deleting index 1 moves the third row up and renumbers it from 3 to 2, so the serials stay
    // without a gap.
    EXPECT_EQ(rs.value(1, QStringLiteral("序号")).toInt(), 2);

    // The row checks in order, each with its row number.
    struct Case { QVariant date, debit, credit, word, number; const char *message; };
    // Null and zero differ here: two null amounts count as empty, while 0 and 0 pass both amount
    // checks. An empty word with a null number is a valid pair, but one without the other is not.
    const Case cases[] = {
        {QVariant(), 1, QVariant(), QString(), QVariant(), "第2行的日期为空！"},
        {QDate(2013, 2, 1), QVariant(), QVariant(), QString(), QVariant(), "第2行的借方金额和贷方金额全为空！"},
        {QDate(2013, 2, 1), 100, 50, QString(), QVariant(), "第2行的借方金额和贷方金额同时输入！"},
        {QDate(2013, 2, 1), 100, QVariant(), QStringLiteral("记"), QVariant(), "第2行的凭证字已存在，必须同时输入凭证号！"},
        {QDate(2013, 2, 1), 100, QVariant(), QString(), 5, "第2行的凭证号已存在，必须同时输入凭证字！"},
        {QDate(2013, 2, 1), 0, 0, QString(), QVariant(), ""},
    };
    // Row 0 needs an amount to pass its own checks, otherwise the message would name row 1 and the
    // cases for row 2 would not be reached.
    rs.setValue(0, QStringLiteral("借方金额"), 100);
    for (const Case &k : cases) {
        rs.setValue(1, QStringLiteral("日期"), k.date);
        rs.setValue(1, QStringLiteral("借方金额"), k.debit);
        rs.setValue(1, QStringLiteral("贷方金额"), k.credit);
        rs.setValue(1, QStringLiteral("凭证字"), k.word);
        rs.setValue(1, QStringLiteral("凭证号"), k.number);
        EXPECT_EQ(checkEntryRows(rs), QString::fromUtf8(k.message));
    }
    // The period is a number, the year plus the month as hundredths, so 2013-02-10 belongs to
    // 2013.02.
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("会计期间")).toDouble(), 2013.02);

    // A write that fails part way leaves 出纳凭证 unchanged and keeps the batch.
    c.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"出纳凭证\" WHEN NEW.\"序号\" = 2 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger accepts serial 1 and aborts on serial 2. A count of 0 afterwards shows that the
    // first row was not kept either.
    auto out = saveEntries(rs);
    EXPECT_FALSE(out.saved);
    EXPECT_FALSE(out.message.isEmpty());
    EXPECT_EQ(tw::db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\""))), 0);
    EXPECT_EQ(rs.rowCount(), 2);
    c.exec(QStringLiteral("DROP TRIGGER refuse"));
    // The same record set is saved again without being refilled, which works only if the failed
    // save left both rows pending.
    out = saveEntries(rs);
    EXPECT_TRUE(out.saved) << out.message.toStdString();
    EXPECT_EQ(tw::db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\""))), 2);

    // The opening-item windows start on the last day before the start month.
    tw::db::RecordSet opening;
    openEntryRecords(c, opening, QString());
    ctx.caption = QStringLiteral("企业期初未达账录入");
    addEntryRow(opening, ctx);
    // The context still says February, so this date comes from the start date 2013-01-15: the
    // month begins on 1 January, and the day before is 31 December 2012.
    EXPECT_EQ(opening.value(0, QStringLiteral("日期")).toDate(), QDate(2012, 12, 31));
    EXPECT_EQ(opening.text(0, QStringLiteral("所属窗体")), QStringLiteral("银行对账单"));
}

// Dates in a closed month are refused where they are typed and where an
// import put them; the opening items before the account's start are not.
TEST_F(CashierFixture, ClosedPeriodsRefuseDatesTypedOrImported)
{
    const PeriodLock lock = readPeriodLock(c); // 当前期间 2013年05月
    // The lock holds the first day still open. Dates before it are closed, and the day itself can
    // be used.
    ASSERT_EQ(lock.openFrom, QDate(2013, 5, 1));
    const QDate start(2013, 3, 1);
    struct Case { const char *caption, *text; QString refusal; };
    // 2013-03-01 is the start date itself, so it passes the start rule and is refused by the lock
    // alone. 2013-02-27 is also before openFrom, but an opening item has to lie before the start
    // and is exempt.
    const Case cases[] = {
        {"银行日记账录入", "2013-04-30", kMsgClosedDate},
        {"银行日记账录入", "2013-05-01", QString()},
        {"银行日记账录入", "2013-03-01", kMsgClosedDate},
        {"银行期初未达账录入", "2013-02-27", QString()},
    };
    for (const Case &k : cases)
        EXPECT_EQ(checkEntryCell(QString::fromUtf8(k.caption), QStringLiteral("日期"), QString::fromUtf8(k.text),
                                 start, lock).refusal,
                  k.refusal)
            << k.caption << k.text;

    tw::db::RecordSet rs;
    openEntryRecords(c, rs, QString());
    NewRowContext ctx{QStringLiteral("银行日记账录入"), QStringLiteral("1002"), QStringLiteral("2013年05月"),
                      QStringLiteral("出纳"), start};
    addEntryRow(rs, ctx);
    addEntryRow(rs, ctx);
    rs.setValue(0, QStringLiteral("借方金额"), 1);
    rs.setValue(1, QStringLiteral("借方金额"), 2);
    // setValue on the record set does not go through checkEntryCell, so the save has to find the
    // closed date itself.
    rs.setValue(1, QStringLiteral("日期"), QDate(2013, 4, 2)); // as an import writes it
    const SaveResult out = saveEntries(rs, lock, start);
    EXPECT_FALSE(out.saved);
    EXPECT_EQ(out.message, QStringLiteral("第2行的日期所在的期间已结账，不能保存！"));
    // Row 1 has an open date and an amount, yet it is not written while row 2 is refused.
    EXPECT_EQ(tw::db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\""))), 0);
    rs.setValue(1, QStringLiteral("日期"), QDate(2013, 5, 2));
    EXPECT_TRUE(saveEntries(rs, lock, start).saved);
}
