/*
 * Checks the small conversions the cashier records rest on: dates to period numbers, keys and
 * month ends, and the texts for vouchers, accounts, directions and marks.
 */
#include "cashier/cashier_records.h"

#include <gtest/gtest.h>

using namespace tw::cashier;

TEST(CashierRecords, PeriodsAsNumbersAndKeys)
{
    // A period number is the year plus a hundredth of the month, so January is 2013.01 and October
    // 2013.1. The key is the same as a whole number, 201310; 2013.02 has no exact binary form, so
    // cutting off instead of rounding could give the wrong month.
    struct Case { QDate date; double number; int key; QDate end; };
    const Case cases[] = {
        {QDate(2013, 10, 5), 2013.1, 201310, QDate(2013, 10, 31)},
        {QDate(2013, 1, 31), 2013.01, 201301, QDate(2013, 1, 31)},
        {QDate(2013, 2, 1), 2013.02, 201302, QDate(2013, 2, 28)},
        {QDate(2012, 12, 24), 2012.12, 201212, QDate(2012, 12, 31)},
        {QDate(2016, 2, 9), 2016.02, 201602, QDate(2016, 2, 29)},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(periodNumber(c.date), c.number) << c.date.toString().toStdString();
        EXPECT_EQ(periodKey(periodNumber(c.date)), c.key);
        EXPECT_EQ(periodKey(c.date), c.key);
        EXPECT_EQ(periodEndDate(c.key), c.end);
    }
    // 2013.1 and 2013.10 are one number, so October groups together.
    EXPECT_EQ(periodKey(2013.10), periodKey(2013.1));
    EXPECT_EQ(periodStart(QStringLiteral("2013年03月")), QDate(2013, 3, 1));
}

TEST(CashierRecords, VoucherAccountAndDirectionTexts)
{
    // A positive number keeps a blank where a negative one has its minus sign: two spaces before
    // 12, one before -3.
    EXPECT_EQ(voucherText(QStringLiteral("记"), 12), QStringLiteral("记 -  12"));
    EXPECT_EQ(voucherText(QStringLiteral("银"), -3), QStringLiteral("银 - -3"));
    EXPECT_EQ(voucherText(QVariant(), 12), QString());
    EXPECT_EQ(voucherText(QStringLiteral("记"), QVariant()), QString());
    // The name has a dash of its own, which must not disturb reading the code back.
    EXPECT_EQ(accountCodeFromListText(accountListText(QStringLiteral("1001"), QStringLiteral("现金 - 备用"))),
              QStringLiteral("1001"));
    EXPECT_EQ(directionOf(tw::Money::fromCents(1)), QStringLiteral("借"));
    EXPECT_EQ(directionOf(tw::Money::fromCents(-1)), QStringLiteral("贷"));
    EXPECT_EQ(directionOf(tw::Money()), QStringLiteral("平"));
    EXPECT_TRUE(isMarked(QStringLiteral("√")));
    EXPECT_FALSE(isMarked(QString()));
    EXPECT_FALSE(isMarked(QVariant()));
}
