// The program's order of texts: Chinese by pinyin, Latin letters without
// regard to case, digits by character; and the same order through the
// collation every connection carries.
#include "platform/db.h"
#include "platform/text_order.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace tw;

namespace {

int sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

} // namespace

TEST(TextOrder, PairsCompareByPinyinThenLettersAndDigitsAsBefore)
{
    struct Case {
        const char *a, *b;
        int expected;
    };
    const Case cases[] = {
        // pinyin, not character codes (乙 U+4E59 has the lower code)
        {"甲", "乙", -1},
        {"甲公司", "乙公司", -1},
        {"丙", "丁", -1},
        {"丁", "甲", -1},
        {"北京", "上海", -1},
        {"银行存款", "现金", 1},
        // the first character that differs decides, later ones do not
        {"甲z", "乙a", -1},
        {"甲a", "甲b", -1},
        // a text before its longer continuations
        {"", "甲", -1},
        {"甲", "甲乙", -1},
        {"ab", "abc", -1},
        // Latin letters without regard to case; then upper case first
        {"a", "B", -1},
        {"abc", "ABD", -1},
        {"b", "Z", -1},
        {"A", "a", -1},
        {"Abc", "abc", -1},
        // digits by character, before letters and Chinese
        {"10", "9", -1},
        {"9", "A", -1},
        {"2a", "2b", -1},
        // Latin and digits before Chinese
        {"z", "阿", -1},
        {"Z公司", "阿公司", -1},
        {"1号", "一号", -1},
        {"abc甲", "abc乙", -1},
        // equal only when the same
        {"甲乙丙", "甲乙丙", 0},
        {"", "", 0},
    };
    for (const Case &k : cases) {
        const QString a = QString::fromUtf8(k.a), b = QString::fromUtf8(k.b);
        SCOPED_TRACE(std::string(k.a) + " vs " + k.b);
        EXPECT_EQ(sign(text::compare(a, b)), k.expected);
        EXPECT_EQ(sign(text::compare(b, a)), -k.expected);
    }
}

// Characters of one reading (张 and 章 are both zhang) are told apart, the
// same way in every text, so that the order is total and consistent.
TEST(TextOrder, CharactersOfOneReadingAreToldApartConsistently)
{
    const QString zhang1 = QStringLiteral("张"), zhang2 = QStringLiteral("章");
    const int tie = sign(text::compare(zhang1, zhang2));
    ASSERT_NE(tie, 0);
    EXPECT_EQ(sign(text::compare(zhang1 + "三", zhang2 + "三")), tie);
    EXPECT_EQ(sign(text::compare(zhang1 + "b", zhang2 + "a")), tie);
    // both between their neighbours in pinyin
    for (const QString &z : {zhang1, zhang2}) {
        EXPECT_LT(text::compare(QStringLiteral("杨"), z), 0); // yang
        EXPECT_LT(text::compare(z, QStringLiteral("赵")), 0); // zhao
    }

    QStringList names{"赵六", "乙", "丁", "Beta", "章三", "甲", "10", "alpha", "张三", "丙", "9", "李四"};
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return text::less(a, b); });
    QStringList zhangs{"张三", "章三"};
    if (tie > 0)
        std::swap(zhangs[0], zhangs[1]);
    EXPECT_EQ(names, (QStringList{"10", "9", "alpha", "Beta", "丙", "丁", "甲", "李四", "乙"} + zhangs + QStringList{"赵六"}));
}

// Texts read as UTF-8 in place compare as compare() compares their
// QStrings: pinyin, letter case, digits, prefixes, characters outside the
// Basic Multilingual Plane, and texts that differ only inside one
// character's bytes. UTF-8 that reading would change is not compared so.
TEST(TextOrder, Utf8InPlaceOrdersPairsAsCompareDoes)
{
    const QStringList texts{
        "", "a", "A", "ab", "aB", "abc", "b", "Z", "z", "9", "10", "2a", "ä", "Ä", "\u212A", "k", "K", "ｋ",
        "甲", "乙", "甲乙", "张三", "章三", "张", "章", "一号", "1号", "阿", "z阿", "阿z", "\uE000", "\uFFFF",
        QString::fromUcs4(U"\U00010400"), QString::fromUcs4(U"\U00010428"), QString::fromUcs4(U"\U00020000"),
        QString::fromUcs4(U"\U00020001"), QString(QChar(0xD801)), QString(QChar(0xDC00)) + "a", "ΣΑΣ", "σας", "Жж", "收款单位000007有限公司",
        "收款单位000070有限公司", "收款单位00007有限公司", "\u4E00", "\u4E01", "\u00E9", "\u00E8", "ab\u00E9", "ab\u00E8z"};
    for (const QString &a : texts) {
        if (!QStringView(a).isValidUtf16())
            continue;
        const QByteArray ua = a.toUtf8();
        EXPECT_TRUE(text::isComparableUtf8(ua.constData(), std::size_t(ua.size()))) << a.toStdString();
        for (const QString &b : texts) {
            if (!QStringView(b).isValidUtf16())
                continue;
            const QByteArray ub = b.toUtf8();
            EXPECT_EQ(sign(text::compareUtf8(std::string_view(ua.constData(), std::size_t(ua.size())),
                                             std::string_view(ub.constData(), std::size_t(ub.size())))),
                      sign(text::compare(a, b)))
                << a.toStdString() << " vs " << b.toStdString();
        }
    }
    // a byte-order mark, overlong forms, surrogates, past U+10FFFF, cut short
    for (const char *bad : {"\xEF\xBB\xBF" "ab", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xE4\xB8", "a\xC3", "a\x80", "\xFF", "\xC0\x80"})
        EXPECT_FALSE(text::isComparableUtf8(bad, std::strlen(bad))) << bad;
}

// Every connection, a read-only one too, sorts by it on request.
TEST(TextOrder, EveryConnectionOrdersByIt)
{
    test::Scratch scratch;
    const QString path = scratch.path(QStringLiteral("order.db"));
    {
        db::Connection c(path, db::Connection::Mode::Create);
        c.exec(QStringLiteral("CREATE TABLE 客户 (名称 TEXT)"));
        for (const char *name : {"乙公司", "甲公司", "丁公司", "Beta", "alpha", "丙公司"})
            c.exec(QStringLiteral("INSERT INTO 客户 VALUES (?)"), {QString::fromUtf8(name)});
    }
    db::Connection c(path, db::Connection::Mode::ReadOnly);
    const auto column = [](const db::ResultSet &rs) {
        QStringList out;
        for (const QVariantList &r : rs.rows)
            out << db::toText(r.at(0));
        return out;
    };
    const QString select = QStringLiteral("SELECT 名称 FROM 客户 ORDER BY ") + text::collated(QStringLiteral("名称"));
    EXPECT_EQ(column(c.query(select)), (QStringList{"alpha", "Beta", "丙公司", "丁公司", "甲公司", "乙公司"}));
    EXPECT_EQ(column(c.query(select + QStringLiteral(" DESC"))),
              (QStringList{"乙公司", "甲公司", "丁公司", "丙公司", "Beta", "alpha"}));
}
