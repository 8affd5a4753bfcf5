#include "fields/space_model.h"

#include <gtest/gtest.h>

using namespace tw::fields;

namespace {

constexpr int kBoxW = 400; // box width in twips
constexpr int P = 700; // pitch of separate boxes

SpaceModel amount(int max = 5, int min = 11, const char *mark = "×", bool seal = true)
{
    SpaceModel m;
    m.max = max;
    m.min = min;
    m.proFix = QString::fromUtf8(mark);
    m.seal = seal;
    m.writeValue(QString());
    return m;
}

SpaceModel code(int style, int count = 6)
{
    SpaceModel m;
    m.style = style;
    m.numberCount = count;
    m.writeValue(QString());
    return m;
}

// Focus entry as the field does it: the boxes for editing, then its own click.
void enter(SpaceModel &m)
{
    m.beginEdit();
    m.placeCaret(m.focusClickX(kBoxW), kBoxW, P);
}

// Digits and characters go through key press; "<", ">" and "D" are key downs.
void type(SpaceModel &m, const QString &keys)
{
    for (QChar k : keys) {
        if (k == QLatin1Char('<'))
            m.keyDown(37);
        else if (k == QLatin1Char('>'))
            m.keyDown(39);
        else if (k == QLatin1Char('D'))
            m.keyDown(46);
        else
            m.keyPress(k);
    }
}

} // namespace

TEST(SpaceModel, AmountValueToBoxes)
{
    struct Case {
        int max, min;
        const char *mark;
        bool seal;
        const char *value;
        const char *stored;
        const char *boxes;
    };
    const Case cases[] = {
        {5, 11, "×", true, "1234.5", "1234.50", "×壹贰叁肆伍零"},
        {5, 11, "×", false, "1234.5", "1234.50", "×壹贰叁肆伍零"},
        {5, 11, "×", true, "34.5", "34.50", "×××叁肆伍零"},
        {5, 11, "×", false, "34.5", "34.50", "  ×叁肆伍零"},
        {5, 11, "零", true, "34.5", "34.50", "零零零叁肆伍零"},
        {5, 11, "<无>", true, "34.5", "34.50", "   叁肆伍零"},
        {5, 11, "<无>", false, "34.5", "34.50", "   叁肆伍零"},
        {5, 11, "×", true, "0", "", "       "},
        {5, 11, "×", true, "", "", "       "},
        {5, 11, "×", true, "0.00", ".00", "       "},
        {5, 11, "×", true, "0.5", ".50", "×××××伍零"},
        // 十 元 角: the 分 digit falls below the boxes
        {8, 10, "×", false, "23.45", "23.45", "贰叁肆"},
        {5, 10, "×", false, "12.34", "12.34", "  ×壹贰叁"},
        {9, 9, "×", true, "7", "7.00", "柒"},
    };
    for (const Case &c : cases) {
        SpaceModel m = amount(c.max, c.min, c.mark, c.seal);
        EXPECT_EQ(m.writeValue(QString::fromUtf8(c.value)), SpaceModel::Write::Stored) << c.value;
        EXPECT_EQ(m.value, QString::fromUtf8(c.stored)) << c.value;
        EXPECT_EQ(m.text, QString::fromUtf8(c.boxes)) << c.value << " " << c.mark << " " << c.seal;
    }
}

TEST(SpaceModel, AmountsThatAreNotTakenKeepValueAndBoxes)
{
    SpaceModel m = amount(8, 10, "×", false);
    m.writeValue(QStringLiteral("23.45"));
    // 123.45 would lose its 百 digit in front of the 十 box: refused.
    EXPECT_EQ(m.writeValue(QStringLiteral("123.45")), SpaceModel::Write::TooLong);
    EXPECT_EQ(m.value, QStringLiteral("23.45"));
    EXPECT_EQ(m.text, QStringLiteral("贰叁肆"));
    EXPECT_EQ(m.writeValue(QStringLiteral("12abc")), SpaceModel::Write::NotNumeric);
    EXPECT_EQ(m.value, QStringLiteral("23.45"));
    EXPECT_EQ(m.text, QStringLiteral("贰叁肆"));
    // The boxes have no place for a sign: a negative amount is refused.
    EXPECT_EQ(m.writeValue(QStringLiteral("-12.5")), SpaceModel::Write::Negative);
    EXPECT_EQ(m.value, QStringLiteral("23.45"));
    EXPECT_EQ(m.text, QStringLiteral("贰叁肆"));
    EXPECT_FALSE(m.negative);
    EXPECT_TRUE(spaceAmountFits(QStringLiteral("99.99"), 8));
    EXPECT_FALSE(spaceAmountFits(QStringLiteral("100.00"), 8));

    // A reversed range shows no boxes and never divides by zero.
    SpaceModel r = amount(10, 9);
    EXPECT_EQ(r.boxCount(), 0);
    EXPECT_EQ(r.writeValue(QStringLiteral("12")), SpaceModel::Write::Stored);
    EXPECT_EQ(r.text, QString());
    enter(r);
    type(r, QStringLiteral("5D"));
    EXPECT_EQ(r.text, QString());
}

TEST(SpaceModel, AmountTypingSequences)
{
    struct Case {
        int max, min;
        const char *start;
        const char *keys;
        const char *boxes;
        int caretPlace;
        const char *value; // committed on leaving
        const char *shown; // boxes after leaving
    };
    const Case cases[] = {
        // the caret starts on 元; each digit fills the places right of it with 0
        {5, 11, "", "5", "    500", 10, "5.00", "××××伍零零"},
        {5, 11, "", "52", "    520", 11, "5.20", "××××伍贰零"},
        {5, 11, "", "527", "    527", 11, "5.27", "××××伍贰柒"},
        // the amount in plain digits while editing; the minus takes a box
        {5, 11, "12.5", "", "   1250", 9, "12.50", "×××壹贰伍零"},
        {5, 11, "1234.5", "<<<9", " 923450", 7, "9234.50", "×玖贰叁肆伍零"},
        // places 万..元: the boxes are edited in whole 元, as they show the
        // amount; boxes left as they were keep the 角 and 分
        {5, 9, "12345.67", "", "12345", 9, "12345.67", "壹贰叁肆伍"},
        {5, 9, "2345.67", "<9", " 2395", 9, "2395.00", "×贰叁玖伍"},
        {5, 10, ".5", "", "     5", 9, ".50", "×××××伍"},
        // with 元 the last box, typing replaces the last digit each time
        {5, 9, "", "123", "    3", 9, "3.00", "××××叁"},
        // Delete empties every box; leaving then empties the value
        {5, 11, "34.5", "D", "       ", 9, "", "       "},
        // arrows stay within the boxes
        {5, 11, "", ">>>>", "       ", 11, "", "       "},
        {5, 11, "", "<<<<<<<", "       ", 5, "", "       "},
    };
    for (const Case &c : cases) {
        SpaceModel m = amount(c.max, c.min);
        m.writeValue(QString::fromUtf8(c.start));
        enter(m);
        type(m, QString::fromUtf8(c.keys));
        EXPECT_EQ(m.text, QString::fromUtf8(c.boxes)) << c.start << " " << c.keys;
        EXPECT_EQ(m.caret, c.caretPlace) << c.start << " " << c.keys;
        const std::optional<QString> v = m.finishEdit();
        ASSERT_TRUE(v.has_value()) << c.start << " " << c.keys;
        EXPECT_EQ(*v, QString::fromUtf8(c.value));
        m.writeValue(*v);
        EXPECT_EQ(m.text, QString::fromUtf8(c.shown)) << c.start << " " << c.keys;
        EXPECT_FALSE(m.placed);
    }
}

TEST(SpaceModel, AmountBoxesThatDoNotReadAsANumberAreNotCommitted)
{
    // Boxes given a text (as the Text property may) that is no amount.
    SpaceModel m = amount();
    m.writeValue(QStringLiteral("12.5"));
    m.beginEdit();
    m.placeCaret(0, kBoxW, P);
    m.text = QStringLiteral("30-1250");
    EXPECT_TRUE(m.textChanged());
    EXPECT_EQ(m.finishEdit(), std::nullopt);
    EXPECT_EQ(m.value, QStringLiteral("12.50"));
}

TEST(SpaceModel, CodeValueToBoxes)
{
    EXPECT_EQ(spaceCodeText(QStringLiteral("12"), 6), QStringLiteral("12    "));
    EXPECT_EQ(spaceCodeText(QString(), 6), QStringLiteral("      "));
    EXPECT_EQ(spaceCodeText(QStringLiteral("1234567"), 6), QStringLiteral("123456"));
    for (int style : {1, 2, 3}) {
        SpaceModel m = code(style);
        m.writeValue(QStringLiteral("1234567"));
        EXPECT_EQ(m.value, QStringLiteral("1234567")) << "the code is kept whole";
        EXPECT_EQ(m.text, QStringLiteral("123456"));
        m.beginEdit();
        EXPECT_EQ(m.text, QStringLiteral("123456"));
        // Leaving without a change keeps the whole code.
        EXPECT_EQ(m.finishEdit(), std::nullopt);
    }
}

TEST(SpaceModel, CodeInsertVersusOverwrite)
{
    struct Case {
        int style;
        int caret; // box of the caret, 1..6
        const char *keys;
        const char *boxes;
        int caretAfter;
    };
    const Case cases[] = {
        // style 1 inserts, the last character drops off
        {1, 3, "9", "129345", 4},
        {1, 1, "ab9", "912345", 2},
        // styles 2 and 3 overwrite
        {2, 3, "9", "129456", 4},
        {3, 3, "9", "129456", 4},
        // on the last box every style replaces it and the caret stays
        {1, 6, "9", "123459", 6},
        {2, 6, "98", "123458", 6},
        // styles 1 and 2 ignore letters; style 3 takes letters and signs
        {2, 1, "x", "123456", 1},
        {3, 1, "AB-", "AB-456", 4},
        // control characters never go into a box
        {3, 2, "\x08\x0d\x1b", "123456", 2},
        // arrows move within 1..N; Delete empties every box
        {2, 1, "<", "123456", 1},
        {2, 5, ">>>", "123456", 6},
        {1, 4, "D", "      ", 4},
    };
    for (const Case &c : cases) {
        SpaceModel m = code(c.style);
        m.writeValue(QStringLiteral("123456"));
        m.beginEdit();
        const int pitch = c.style == 1 ? kBoxW : P;
        m.placeCaret((c.caret - 1) * pitch + 1, kBoxW, P);
        ASSERT_EQ(m.caret, c.caret);
        type(m, QString::fromUtf8(c.keys));
        EXPECT_EQ(m.text, QString::fromUtf8(c.boxes)) << c.style << " " << c.keys;
        EXPECT_EQ(m.caret, c.caretAfter) << c.style << " " << c.keys;
    }
}

TEST(SpaceModel, CodeTypingAndLeaving)
{
    // Focus entry puts the caret on box 1; typing into an empty field.
    SpaceModel m = code(2);
    enter(m);
    EXPECT_EQ(m.caret, 1);
    EXPECT_DOUBLE_EQ(m.focusClickX(kBoxW), 1);
    type(m, QStringLiteral("12"));
    EXPECT_EQ(m.text, QStringLiteral("12    "));
    EXPECT_EQ(m.finishEdit(), QStringLiteral("12    ")) << "blanks included";

    SpaceModel e = code(1);
    e.writeValue(QStringLiteral("12"));
    enter(e);
    type(e, QStringLiteral("D"));
    EXPECT_EQ(e.finishEdit(), QString()) << "all boxes empty: an empty value";

    // A click right of the last box stays on the last box.
    SpaceModel r = code(3);
    r.placeCaret(50 * P, kBoxW, P);
    EXPECT_EQ(r.caret, 6);

    // A longer code that was edited is committed as the boxes show it.
    SpaceModel l = code(2);
    l.writeValue(QStringLiteral("1234567"));
    enter(l);
    type(l, QStringLiteral("9"));
    EXPECT_EQ(l.finishEdit(), QStringLiteral("923456"));
}
