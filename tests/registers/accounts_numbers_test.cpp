/*
 * Checks the rules for bill number ranges and reminder days as plain functions, and the bill
 * account functions against a database. The database tests share one path: a template is made,
 * createAccount turns its register into a managed one, rows go in through insertRow or
 * registerNumbers, and the result is read back through conn. That order matters, because creating
 * an account empties the register and adds the columns that the later steps fill.
 */
#include "register_fixture.h"
#include "platform/dates.h"
#include "registers/bill_account_core.h"
#include "registers/number_registration.h"
#include "templates/register_tables.h"

namespace tw::test::registers {

using namespace tw::registers;

TEST(NumberRange, ChecksInOrderAndDigitStrings)
{
    struct Case {
        const char *start, *end;
        // An empty message means that the range is accepted.
        QString message;
    } cases[] = {
        {"9", "10", kNumbersLengthDiffer},   {"09", "10", QString()},          {"", "", kNumbersStartNotNumeric},
        {"-1", "+2", kNumbersStartNotNumeric}, {"01", "1.", kNumbersEndNotNumeric}, {"1e", "12", kNumbersStartNotNumeric},
        {" 1", "12", kNumbersStartNotNumeric}, {"１２", "34", kNumbersStartNotNumeric}, {"20", "19", kNumbersStartAfterEnd},
        {"5", "5", QString()},
    };
    // The first two members of the range are prefix and suffix, left empty because only start and
    // end are judged. When both ends are bad, as in -1 and +2, the message for the start wins. Two
    // empty strings have equal lengths, so they fail as a start that is not numeric.
    for (const Case &c : cases)
        EXPECT_EQ(numberRangeProblem({{}, {}, QString::fromUtf8(c.start), QString::fromUtf8(c.end)}), c.message)
            << c.start << " " << c.end;
    // The carry keeps the leading zeros, so 0099 becomes 0100; the text grows only when the carry
    // runs out of digits, as with 99.
    EXPECT_EQ(nextDigitString(QStringLiteral("0099")), QStringLiteral("0100"));
    EXPECT_EQ(nextDigitString(QStringLiteral("99")), QStringLiteral("100"));
    // A 1 followed by 29 nines is far beyond 64 bits, so the step cannot go through a built-in
    // integer: the next value is a 2 followed by 29 zeros.
    const QString big = QString(30, QLatin1Char('9')).replace(0, 1, QLatin1Char('1')); // 30 digits
    EXPECT_EQ(nextDigitString(big).right(3), QStringLiteral("000"));
    // Both ends count: 100 - 1 + 1 = 100, and a range of one number gives 1.
    EXPECT_EQ(numberCount({{}, {}, QStringLiteral("0001"), QStringLiteral("0100")}), 100u);
    EXPECT_EQ(numberCount({{}, {}, QStringLiteral("5"), QStringLiteral("5")}), 1u);
}

class BillAccounts : public RegisterFixture {
protected:
    const QString t = QStringLiteral("支票单");
    // The register table that belongs to the template t. The SQL literals in this fixture and its
    // tests spell the name out again and have to change with it.
    const QString reg = QStringLiteral("票据查询_支票单");
    // Two date fields, so that a test can tell which of them an account has stored.
    void makeDated()
    {
        makeTemplate(t, {field(FieldType::TextBox, QStringLiteral("客户")), field(FieldType::Date, QStringLiteral("出票日期")),
                         field(FieldType::Date, QStringLiteral("到账日"))});
    }
    // Returns the numbers in ID order, so the expected lists follow the order of the rows and not
    // that of the text. The column exists only once createAccount has run.
    QStringList numbers()
    {
        QStringList out;
        for (const QVariantList &r : conn->query(QStringLiteral("SELECT 票据号码 FROM \"票据查询_支票单\" ORDER BY ID")).rows)
            out << r.at(0).toString();
        return out;
    }
};

TEST_F(BillAccounts, NumbersOfTheExamples)
{
    makeDated();
    core::bills::createAccount(*conn, t, 10, QString());
    // The members are prefix, suffix, start and end; the return value is the count of rows added.
    EXPECT_EQ(registerNumbers(*conn, t, {QStringLiteral("NO."), QString(), QStringLiteral("0001"), QStringLiteral("0100")}), 100);
    QStringList n = numbers();
    ASSERT_EQ(n.size(), 100);
    EXPECT_EQ(n.front(), QStringLiteral("NO.0001"));
    EXPECT_EQ(n[1], QStringLiteral("NO.0002"));
    EXPECT_EQ(n.back(), QStringLiteral("NO.0100"));
    // Emptied so that the next list holds just the three numbers registered below.
    conn->exec(QStringLiteral("DELETE FROM \"票据查询_支票单\""));
    registerNumbers(*conn, t, {QStringLiteral("A"), QStringLiteral("-尾号"), QStringLiteral("09"), QStringLiteral("10")});
    registerNumbers(*conn, t, {QString(), QString(), QStringLiteral("7"), QStringLiteral("7")});
    EXPECT_EQ(numbers(), (QStringList{"A09-尾号", "A10-尾号", "7"}));
    // New rows are blank bills: no mark.
    EXPECT_EQ(db::toInt(conn->scalar(QStringLiteral("SELECT count(*) FROM \"票据查询_支票单\" WHERE 出票 IS NULL AND 作废 IS NULL"))), 3);
}

// Deleting an account drops the management columns from the bill register,
// keeps its rows, and keeps a column of that name the batch table has too.
TEST_F(BillAccounts, DeleteDropsTheManagementColumnsOnly)
{
    makeDated();
    core::bills::createAccount(*conn, t, 10, QString());
    // A marked row, so that dropping the mark column has to leave a row that used it in place.
    insertRow(reg, {{"客户", "甲"}, {"出票", "√"}});
    // With this the batch table has a 作废 column too, which is the case in which the register must
    // keep its own.
    conn->exec(QStringLiteral("ALTER TABLE \"批量套打_支票单\" ADD COLUMN 作废 TEXT"));
    core::bills::deleteAccount(*conn, t);
    EXPECT_FALSE(core::bills::readAccount(*conn, t));
    QStringList kept;
    for (const QString &col : templates::managementColumns())
        if (conn->hasColumn(reg, col))
            kept << col;
    EXPECT_EQ(kept, QStringList{"作废"});
    EXPECT_EQ(registerRowCount(*conn, t), 1);
    EXPECT_TRUE(conn->hasColumn(reg, QStringLiteral("客户")));
}

// The templates offered for a new account, in name order; an account names
// its template without regard to the case of Latin letters, as the name
// column compares.
TEST_F(BillAccounts, TemplatesWithoutAccountInNameOrder)
{
    // In the expected order the Latin names come first, whatever their case, and then 甲 (jia)
    // before 乙 (yi).
    const QStringList made{"乙单", "Ab单", "甲单", "b单"};
    for (const QString &name : made)
        makeTemplate(name, {field(FieldType::TextBox, QStringLiteral("客户"))});
    // Drops templates that this test did not make but leaves the order from
    // templatesWithoutAccount untouched, since the order is what is checked.
    const auto offered = [&] {
        QStringList out = core::bills::templatesWithoutAccount(*conn);
        out.removeIf([&](const QString &name) { return !made.contains(name); });
        return out;
    };
    EXPECT_EQ(offered(), (QStringList{"Ab单", "b单", "甲单", "乙单"}));
    // The account says aB单 while the template is Ab单, and it must still take that template off the
    // list.
    conn->exec(QStringLiteral("INSERT INTO 票据账户 (票据模板名称, 提醒日期) VALUES ('aB单', 5), ('乙单', 5)"));
    EXPECT_EQ(offered(), (QStringList{"b单", "甲单"}));
}

TEST_F(BillAccounts, CreateClearsRowsAddsColumnsChangeLeavesRegister)
{
    makeDated();
    EXPECT_TRUE(core::bills::templatesWithoutAccount(*conn).contains(t));
    EXPECT_EQ(dateFieldNames(*conn, t), (QStringList{"出票日期", "到账日"}));
    // A row from before the account, there to be cleared by createAccount.
    insertRow(reg, {{"客户", "甲"}});
    EXPECT_EQ(registerRowCount(*conn, t), 1);
    EXPECT_EQ(accountClearRowsQuestion(t), QStringLiteral("模板\"支票单\"已存在数据,创建票据管理需删除所有记录后,是否继续？"));
    EXPECT_TRUE(tw::templates::managementColumnClash(*conn, t).isEmpty());
    core::bills::createAccount(*conn, t, 15, QStringLiteral("到账日"));
    EXPECT_EQ(registerRowCount(*conn, t), 0);
    for (const QString &col : templates::managementColumns())
        EXPECT_TRUE(conn->hasColumn(reg, col)) << col.toStdString();
    std::optional<tw::core::bills::AccountRow> a = core::bills::readAccount(*conn, t);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->reminderDays, 15);
    EXPECT_EQ(a->dateField, QStringLiteral("到账日"));
    EXPECT_FALSE(core::bills::templatesWithoutAccount(*conn).contains(t));
    // The register now has the management columns itself, so the check reports one of them. It
    // tells something about the template's own fields only before createAccount.
    EXPECT_EQ(tw::templates::managementColumnClash(*conn, t), QStringLiteral("票据号码"));
    EXPECT_EQ(managementColumnClashMessage(QStringLiteral("出票")), QStringLiteral("模板中不能含有\"出票\"控件！"));

    insertRow(reg, {{"客户", "乙"}, {"出票", "√"}});
    core::bills::changeAccount(*conn, t, 3, QString()); // no date field: Null
    a = core::bills::readAccount(*conn, t);
    EXPECT_EQ(a->reminderDays, 3);
    EXPECT_FALSE(a->dateFieldId);
    EXPECT_TRUE(a->dateField.isEmpty());
    // The row added after creation survives the change, since only creating an account clears the
    // register.
    EXPECT_EQ(registerRowCount(*conn, t), 1);

    // A stored date field that is gone reads as none.
    core::bills::changeAccount(*conn, t, 3, QStringLiteral("出票日期"));
    conn->exec(QStringLiteral("DELETE FROM 模板明细表 WHERE 控件名称='出票日期'"));
    a = core::bills::readAccount(*conn, t);
    // The stored id stays while the name comes back empty, so a set dateFieldId alone does not
    // prove that the field still exists.
    EXPECT_TRUE(a->dateFieldId);
    EXPECT_TRUE(a->dateField.isEmpty());
}

TEST_F(BillAccounts, WithoutDateFieldTheAccountHasNoDueCount)
{
    makeTemplate(t, {field(FieldType::TextBox, QStringLiteral("客户"))});
    EXPECT_TRUE(dateFieldNames(*conn, t).isEmpty());
    core::bills::createAccount(*conn, t, 10, QString());
    const AccountCounts c = countAccount(*conn, *core::bills::readAccount(*conn, t), QDate(2024, 3, 31));
    // Left unset and not 0, which keeps "no date field" apart from "nothing is due".
    EXPECT_FALSE(c.due);
    EXPECT_EQ(c.total, 0);
}

TEST_F(BillAccounts, CountsAndTheDueRule)
{
    makeDated();
    // With 30 days and 2024-03-31 as today, the limit is 2024-03-01. A bill is due when it is
    // marked issued, is not void and is dated before the limit.
    core::bills::createAccount(*conn, t, 30, QStringLiteral("出票日期"));
    struct Bill {
        // An empty date is stored as Null, and an empty mark leaves the row without any mark.
        const char *date;
        const char *mark;
    } bills[] = {
        {"2024-03-01", "出票"}, // on the limit: not due
        {"2024-02-29", "出票"}, // before it: due
        {"2023-12-31", "出票"}, // due
        {"2024-01-01", "作废"}, // void: never due
        {"2024-01-01", "报销"},
        {"2024-01-01", "核销"},
        {"2024-01-01", ""},
        {"", ""},
    };
    for (const Bill &b : bills) {
        QVariantMap v{{"出票日期", b.date[0] ? QVariant(QString::fromUtf8(b.date)) : QVariant()}};
        if (b.mark[0])
            v[QString::fromUtf8(b.mark)] = QStringLiteral("√");
        insertRow(reg, v);
    }
    // Issued and void at once (not something the commands do): not due.
    insertRow(reg, {{"出票日期", "2020-01-01"}, {"出票", "√"}, {"作废", "√"}});
    const AccountCounts c = countAccount(*conn, *core::bills::readAccount(*conn, t), QDate(2024, 3, 31));
    EXPECT_EQ(c.total, 9);
    EXPECT_EQ(c.issued, 4);
    EXPECT_EQ(c.voided, 2);
    EXPECT_EQ(c.reimbursed, 1);
    EXPECT_EQ(c.writtenOff, 1);
    EXPECT_EQ(c.blank, 1); // 9 - 4 - 1 - 1 - 2: the bill with both marks is counted twice
    ASSERT_TRUE(c.due);
    // These are the bills of 2024-02-29 and 2023-12-31. The rows marked only 报销 or 核销 are old
    // enough but do not carry the issued mark.
    EXPECT_EQ(*c.due, 2);

    // With 0 days a bill is due from the day after its date.
    core::bills::changeAccount(*conn, t, 0, QStringLiteral("出票日期"));
    // On 03-01 the bill of that day is not due yet, which leaves 2; one day later it becomes the
    // third.
    EXPECT_EQ(*countAccount(*conn, *core::bills::readAccount(*conn, t), QDate(2024, 3, 1)).due, 2);
    EXPECT_EQ(*countAccount(*conn, *core::bills::readAccount(*conn, t), QDate(2024, 3, 2)).due, 3);
}

TEST(ReminderDays, TextChecks)
{
    // Zero is a valid number of days. A negative number parses and gets its own message, while
    // 99999999999, too large for a 32-bit int, counts as no number.
    struct Case {
        const char *text;
        QString message;
    } cases[] = {{"10", QString()}, {"0", QString()}, {"", kDaysNotNumber}, {"1x", kDaysNotNumber},
                 {"-1", kDaysNegative}, {"99999999999", kDaysNotNumber}};
    for (const Case &c : cases)
        EXPECT_EQ(reminderDaysProblem(QString::fromUtf8(c.text)), c.message) << c.text;
}

} // namespace tw::test::registers
