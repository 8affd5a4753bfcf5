#include "fields/money_model.h"

#include <gtest/gtest.h>

using namespace tw::fields;

namespace {

constexpr int W = 300; // box width in twips

MoneyModel model(int max = 1, int min = 11, const char *sign = "￥")
{
    MoneyModel m;
    m.max = max;
    m.min = min;
    m.moneySign = QString::fromUtf8(sign);
    m.text = QString(m.boxCount(), QLatin1Char(' '));
    return m;
}

// Types a sequence: digits, ".", "-", "<" (left), ">" (right), "D" (Delete).
void type(MoneyModel &m, const char *keys)
{
    for (const char *k = keys; *k; ++k) {
        switch (*k) {
        case '<': m.keyDown(37); break;
        case '>': m.keyDown(39); break;
        case 'D': m.keyDown(46); break;
        default: m.keyPress(QLatin1Char(*k)); break;
        }
    }
}

// Focus entry: the caret on 元 (or the last box), as the field's own click.
void enter(MoneyModel &m)
{
    m.placeCaret((m.focusBox() - 0.5) * W, W);
}

} // namespace

TEST(MoneyModel, ValueToBoxes)
{
    struct Case {
        int max, min;
        const char *sign;
        bool zeroStyle;
        const char *value;
        const char *stored;
        const char *boxes;
        bool negative;
    };
    const Case cases[] = {
        // sign in 万, then 1 2 3 4 5 0 in 千 .. 分; 亿 .. 十万 blank
        {1, 11, "￥", false, "1234.5", "1234.50", "    ￥123450", false},
        {1, 11, "￥", false, "-12.3", "-12.30", "      ￥1230", true},
        {1, 11, "￥", false, "0.5", ".50", "        ￥50", false},
        // a zero written other than as "0" shows the sign in 元 and 0 0
        {1, 11, "￥", false, "0.00", ".00", "        ￥00", false},
        {1, 11, "￥", false, "1,234.5", "1234.50", "    ￥123450", false},
        {1, 11, "￥", false, "", "", "           ", false},
        {1, 11, "￥", false, "0", "0", "           ", false},
        // ZeroStyle: "0" from 元 down to min for an empty or "0" value
        {1, 10, "￥", true, "", "", "        00", false},
        {1, 11, "￥", true, "0", "0", "        000", false},
        {1, 8, "￥", true, "", "", "        ", false},
        // with min 10 the 分 digit is not shown
        {1, 10, "￥", false, "1234.56", "1234.56", "    ￥12345", false},
        {9, 9, "<无>", false, "0.05", ".05", " ", false},
        // the sign goes first when the amount fills the boxes
        {5, 11, "￥", false, "12345.67", "12345.67", "1234567", false},
        {5, 11, "<无>", false, "345.6", "345.60", "  34560", false},
        // rounding to two decimals, halves away from zero as typed
        {1, 11, "￥", false, "2.675", "2.68", "       ￥268", false},
        {1, 11, "￥", false, "0.125", ".13", "        ￥13", false},
        {1, 11, "￥", false, "1.005", "1.01", "       ￥101", false},
        {1, 11, "￥", false, "-0.125", "-.13", "        ￥13", true},
    };
    for (const Case &c : cases) {
        MoneyModel m = model(c.max, c.min, c.sign);
        m.zeroStyle = c.zeroStyle;
        EXPECT_EQ(m.writeValue(QString::fromUtf8(c.value)), MoneyModel::Write::Stored) << c.value;
        EXPECT_EQ(m.value, QString::fromUtf8(c.stored)) << c.value;
        EXPECT_EQ(m.text, QString::fromUtf8(c.boxes)) << c.value;
        EXPECT_EQ(m.negative, c.negative) << c.value;
    }
}

TEST(MoneyModel, AnAmountTooLongForTheBoxesIsRefused)
{
    // A cheque must not lose the highest digits: 123456.78 needs the 十万
    // box, which a field from 万 down does not have.
    MoneyModel m = model(5, 11);
    ASSERT_EQ(m.writeValue(QStringLiteral("99.5")), MoneyModel::Write::Stored);
    const QString before = m.text;
    EXPECT_EQ(m.writeValue(QStringLiteral("123456.78")), MoneyModel::Write::TooLong);
    EXPECT_EQ(m.value, QStringLiteral("99.50"));
    EXPECT_EQ(m.text, before);
    EXPECT_EQ(m.writeValue(QStringLiteral("-123456.78")), MoneyModel::Write::TooLong);
    EXPECT_FALSE(m.negative);
    EXPECT_EQ(m.writeValue(QStringLiteral("1e20")), MoneyModel::Write::TooLong);

    EXPECT_TRUE(moneyAmountFits(QStringLiteral("99999.99"), 5));
    EXPECT_FALSE(moneyAmountFits(QStringLiteral("100000.00"), 5));
    EXPECT_TRUE(moneyAmountFits(QStringLiteral(".05"), 11)) << "a leading zero holds no amount";
    EXPECT_FALSE(moneyAmountFits(QStringLiteral(".15"), 11));
}

TEST(MoneyModel, ValuesThatAreNotTakenKeepTheOldOnes)
{
    MoneyModel m = model();
    m.writeValue(QStringLiteral("12"));
    EXPECT_EQ(m.writeValue(QStringLiteral("abc")), MoneyModel::Write::NotNumeric);
    EXPECT_EQ(m.value, QStringLiteral("12.00"));
    // While the caret blinks a host's write is ignored ...
    enter(m);
    EXPECT_EQ(m.writeValue(QStringLiteral("100")), MoneyModel::Write::IgnoredWhileEditing);
    EXPECT_EQ(m.value, QStringLiteral("12.00"));
    // ... and leaving takes the boxes' amount.
    EXPECT_EQ(m.finishEdit(), QStringLiteral("12.00"));
}

TEST(MoneyModel, QuotaShowsOnlyTheSign)
{
    EXPECT_EQ(moneyQuotaText(1, 11, 5, QStringLiteral("￥")), QStringLiteral("    ￥      "));
    EXPECT_EQ(moneyQuotaText(1, 11, 0, QStringLiteral("￥")), QString(11, QLatin1Char(' ')));
    EXPECT_EQ(moneyQuotaText(5, 11, 3, QStringLiteral("￥")), QString(7, QLatin1Char(' '))) << "outside the boxes";
    MoneyModel m = model();
    m.quota = 5;
    EXPECT_EQ(m.writeValue(QStringLiteral("123")), MoneyModel::Write::Stored);
    EXPECT_EQ(m.value, QStringLiteral("123")) << "stored as written";
    EXPECT_EQ(m.text, QStringLiteral("    ￥      "));
}

TEST(MoneyModel, TypingSequencesWithCaret)
{
    struct Case {
        int max, min;
        const char *start; // value before the focus entry
        const char *keys;
        const char *boxes;
        int caretPlace;
        const char *value; // after focus out
    };
    const Case cases[] = {
        // calculator-like entry at 元: each digit pushes the others left
        {1, 11, "", "5", "        500", 9, "5.00"},
        {1, 11, "", "53", "       5300", 9, "53.00"},
        {1, 11, "", "53.2", "       5320", 11, "53.20"},
        {1, 11, "", "53.27", "       5327", 11, "53.27"},
        // the point jumps to 角, where digits overwrite
        {1, 11, "", ".5", "         50", 11, ".50"},
        {1, 11, "", ".53", "         53", 11, ".53"},
        {1, 10, "", "7.5", "        75", 10, "7.50"},
        // "-" turns the amount negative
        {1, 11, "", "8-", "        800", 9, "-8.00"},
        // Delete on 分 sets "0"; on 角 it shifts 分 into 角
        {1, 11, "12.34", ">>D", "       1230", 11, "12.30"},
        {1, 11, "12.34", ">D", "       1240", 10, "12.40"},
        // Delete elsewhere removes the box, higher digits move right
        {1, 11, "123.45", "D", "       1245", 9, "12.45"},
        {1, 11, "123.45", "<D", "       1345", 8, "13.45"},
        // Left moves over digits and stops on the blank before them
        {1, 11, "123.45", "<<<<<<", "      12345", 6, "123.45"},
        {3, 11, "1234567.00", "<<<<<<<<<<", "123456700", 3, "1234567.00"},
        // with 元 the last box, digits still enter at 元 and push left
        {1, 9, "", "578", "      578", 9, "578.00"},
    };
    for (const Case &c : cases) {
        MoneyModel m = model(c.max, c.min);
        m.writeValue(QString::fromUtf8(c.start));
        enter(m);
        type(m, c.keys);
        EXPECT_EQ(m.text, QString::fromUtf8(c.boxes)) << c.start << " " << c.keys;
        EXPECT_EQ(m.caret, c.caretPlace - c.max + 1) << c.start << " " << c.keys;
        EXPECT_EQ(m.finishEdit(), QString::fromUtf8(c.value)) << c.start << " " << c.keys;
        EXPECT_EQ(m.caret, 0);
        EXPECT_FALSE(m.editing);
    }
}

TEST(MoneyModel, CaretPlacementByClick)
{
    MoneyModel m = model();
    m.writeValue(QStringLiteral("123.45"));
    // A click left of the amount lands on the empty box just left of it.
    m.placeCaret(0.5 * W, W);
    EXPECT_EQ(m.caret, 6);
    EXPECT_TRUE(m.editing);
    EXPECT_EQ(m.text, QStringLiteral("      12345")) << "editing shows no sign";
    // A click on a digit puts the caret on it.
    m.placeCaret(8.5 * W, W);
    EXPECT_EQ(m.caret, 9);
    // A click right of the boxes stays on the last box.
    m.placeCaret(40 * W, W);
    EXPECT_EQ(m.caret, 11);

    MoneyModel e = model();
    e.placeCaret(2.5 * W, W);
    EXPECT_EQ(e.caret, 3) << "an empty field puts the caret where it was clicked";
    MoneyModel r = model();
    r.keyDown(39);
    EXPECT_EQ(r.caret, 1) << "the right key places a caret on the first box";
    r = model();
    r.keyPress(QLatin1Char('5'));
    r.keyDown(37);
    r.keyDown(46);
    EXPECT_EQ(r.text, QString(11, QLatin1Char(' '))) << "without a caret digits, left and Delete change nothing";
}

TEST(MoneyModel, TypingNeverPushesAHighDigitOut)
{
    // 十 元 角 分 holding 52.00, the caret on 元: the next digit would push
    // the 5 out of the first box; it is refused and nothing changes.
    MoneyModel m = model(8, 11);
    m.writeValue(QStringLiteral("52"));
    enter(m);
    ASSERT_EQ(m.text, QStringLiteral("5200"));
    EXPECT_EQ(m.keyPress(QLatin1Char('3')), MoneyModel::Press::TooLong);
    EXPECT_EQ(m.text, QStringLiteral("5200"));
    EXPECT_EQ(m.finishEdit(), QStringLiteral("52.00"));

    // Leading zeros may go: they hold no amount.
    MoneyModel z = model(8, 11);
    enter(z);
    type(z, "005");
    EXPECT_EQ(z.text, QStringLiteral("0500"));
    EXPECT_EQ(z.keyPress(QLatin1Char('7')), MoneyModel::Press::Done);
    EXPECT_EQ(z.text, QStringLiteral("5700"));
}

TEST(MoneyModel, BoxesEmptiedOfAnAmountEmptyTheValue)
{
    MoneyModel m = model(7, 9);
    m.writeValue(QStringLiteral("12"));
    enter(m);
    type(m, "DD");
    EXPECT_EQ(m.text, QStringLiteral("   "));
    EXPECT_EQ(m.finishEdit(), QString());

    // An empty or "0" value with blank boxes is kept as it is.
    MoneyModel z = model(7, 9);
    z.writeValue(QStringLiteral("0"));
    enter(z);
    EXPECT_EQ(z.finishEdit(), std::nullopt);
    EXPECT_EQ(z.value, QStringLiteral("0"));
}

TEST(MoneyModel, ReversedRangeHasNoBoxes)
{
    MoneyModel m = model(10, 9);
    EXPECT_EQ(m.boxCount(), 0);
    EXPECT_EQ(m.writeValue(QStringLiteral("12.5")), MoneyModel::Write::Stored);
    EXPECT_EQ(m.text, QString());
    m.placeCaret(100, 0);
    EXPECT_EQ(m.caret, 0);
    type(m, "5.>D");
    EXPECT_EQ(m.text, QString());
}
