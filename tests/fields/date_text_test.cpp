/*
 * Checks the text of a date field at three levels: single numerals for year, month and day, the
 * whole text with its labels or separators, and the layout of cells, labels and dotted lines for
 * drawing. A value is parsed, its parts are put in the template's order and written in the chosen
 * style, and the layout gives both positions and the same text. Drawing is tested as data, with a
 * fixed character width in place of a font. Values that are no date must give an empty or
 * unchanged text, never an error.
 */
#include "fields/date_drawing.h"
#include "fields/date_text.h"

#include <gtest/gtest.h>

using namespace tw::fields;

namespace {

// Texts are kept as UTF-8 and go through fromUtf8 before use; comparing the raw bytes as Latin-1
// would fail for the Chinese numerals.
struct NumeralCase {
    const char *kind; // "y", "m", "d"
    int style;
    const char *number;
    const char *expected;
};

// The three time parts of the default value differ, so style 4 shows which one was read: 08 for a
// year, 05 for a month and 09 for a day.
QString convert(const NumeralCase &c, const QString &value = QStringLiteral("2013-03-01 08:05:09"))
{
    const QString n = QString::fromUtf8(c.number);
    switch (c.kind[0]) {
    case 'y': return numToYear(n, c.style, value);
    case 'm': return numToMonth(n, c.style, value);
    default: return numToDay(n, c.style, value);
    }
}

// Styles 0 and 1 write cheque numerals, 2 plain ones and 3 digits, with months and days padded to
// two. Style 4 takes the hour, minute or second from the value, and higher styles give empty text.
// A month out of range, such as 13, comes back as its digits.
TEST(DateNumerals, TableOfParts)
{
    const NumeralCase cases[] = {
        // years
        {"y", 0, "2013", "贰零壹叁"}, {"y", 1, "2013", "贰零壹叁"}, {"y", 2, "2013", "二○一三"},
        {"y", 2, "2000", "二○○○"}, {"y", 3, "2013", "2013"}, {"y", 4, "2013", "08"}, {"y", 5, "2013", ""},
        {"y", 9, "2013", ""},
        // cheque months: 零 before 1 to 10 in style 0, before 1, 2, 10 in style 1
        {"m", 0, "1", "零壹"}, {"m", 1, "1", "零壹"}, {"m", 0, "2", "零贰"}, {"m", 1, "2", "零贰"},
        {"m", 0, "3", "零叁"}, {"m", 1, "3", "叁"}, {"m", 0, "9", "零玖"}, {"m", 1, "9", "玖"},
        {"m", 0, "10", "零壹拾"}, {"m", 1, "10", "零壹拾"}, {"m", 0, "11", "壹拾壹"}, {"m", 1, "12", "壹拾贰"},
        {"m", 0, "13", "13"}, {"m", 2, "13", "13"},
        // plain and digit months
        {"m", 2, "3", "三"}, {"m", 2, "10", "十"}, {"m", 2, "11", "十一"}, {"m", 2, "12", "十二"},
        {"m", 3, "3", "03"}, {"m", 3, "12", "12"}, {"m", 4, "3", "05"}, {"m", 5, "3", ""},
        // cheque days: styles 0 and 1 agree
        {"d", 0, "1", "零壹"}, {"d", 1, "7", "零柒"}, {"d", 0, "10", "零壹拾"}, {"d", 1, "20", "零贰拾"},
        {"d", 0, "30", "零叁拾"}, {"d", 1, "11", "壹拾壹"}, {"d", 0, "15", "壹拾伍"}, {"d", 1, "19", "壹拾玖"},
        {"d", 0, "21", "贰拾壹"}, {"d", 1, "31", "叁拾壹"},
        // plain days
        {"d", 2, "1", "一"}, {"d", 2, "10", "十"}, {"d", 2, "11", "十一"}, {"d", 2, "19", "十九"},
        {"d", 2, "20", "二十"}, {"d", 2, "25", "二十五"}, {"d", 2, "30", "三十"}, {"d", 2, "31", "三十一"},
        {"d", 3, "1", "01"}, {"d", 3, "31", "31"}, {"d", 4, "1", "09"}, {"d", 7, "1", ""},
    };
    for (const NumeralCase &c : cases)
        EXPECT_EQ(convert(c), QString::fromUtf8(c.expected))
            << c.kind << " style " << c.style << " of " << c.number;
}

TEST(DateNumerals, PlainZeroIsTheWhiteCircleAndTimeStyleReadsTheValue)
{
    // Position 1 is the first zero of 2000. The code point is checked because other round zeros,
    // such as U+3007, look almost the same in an editor.
    EXPECT_EQ(numToYear(QStringLiteral("2000"), 2, {}).at(1), QChar(0x25CB));
    // the time style ignores its argument; a value without a time is midnight
    EXPECT_EQ(numToYear(QStringLiteral("1999"), 4, QStringLiteral("2013-5-1")), QStringLiteral("00"));
    // The 5 is ignored: in the time style the month's place holds the minutes, and the day's place
    // below holds the seconds.
    EXPECT_EQ(numToMonth(QStringLiteral("5"), 4, QStringLiteral("2013-05-01 23:59:58")), QStringLiteral("59"));
    EXPECT_EQ(numToDay(QStringLiteral("5"), 4, QStringLiteral("2013-05-01 23:59:58")), QStringLiteral("58"));
    // a value that is no date has no time: empty, never an error
    EXPECT_EQ(numToDay(QStringLiteral("5"), 4, QStringLiteral("soon")), QString());
    // an argument that is no number comes back as it was
    EXPECT_EQ(numToMonth(QStringLiteral("x"), 0, {}), QStringLiteral("x"));
    EXPECT_EQ(numToDay(QStringLiteral("x"), 3, {}), QStringLiteral("x"));
}

// One row of the table. labelStyle has an effect only with showLabel; without labels the parts are
// joined by commas, which is the form datePrintParts takes apart again.
struct TextCase {
    const char *dateType;
    int style;
    bool showLabel;
    const char *labelStyle;
    // The text depends on how many widths there are, not on their size: "0,60,60" gives all three
    // parts, "60,60" drops the third, and an empty list gives no text at all.
    const char *widths;
    const char *value;
    const char *expected;
};

TEST(DateFieldText, TableOfTexts)
{
    // Month and day differ, so a wrong order shows: the day-first template must give 01,05,2013.
    const char *v = "2013-05-01 08:30:00";
    const TextCase cases[] = {
        {"＿年＿月＿日", 3, false, "年月日", "60,60,60", v, "2013,05,01"},
        {"＿年＿月＿日", 3, true, "日期字符", "60,60,60", v, "2013年05月01日"},
        {"＿年＿月＿日", 3, true, "年月日", "60,60,60", v, "2013年05月01日"},
        {"＿年＿月＿日", 3, true, "连字符(－)", "60,60,60", v, "2013-05-01"},
        {"＿年＿月＿日", 3, true, "斜杠(/)", "60,60,60", v, "2013/05/01"},
        {"＿年＿月＿日", 3, true, "冒号(：)", "60,60,60", v, "2013:05:01"},
        {"＿年＿月＿日", 0, true, "年月日", "60,60,60", v, "贰零壹叁年零伍月零壹日"},
        {"＿年＿月＿日", 1, true, "年月日", "60,60,60", v, "贰零壹叁年伍月零壹日"},
        {"＿年＿月＿日", 2, true, "年月日", "60,60,60", v, "二○一三年五月一日"},
        {"＿年＿月＿日", 4, true, "时间字符", "60,60,60", v, "08时30分00秒"},
        {"＿月＿年", 3, true, "日期字符", "60,60,60", v, "05月2013年"},
        {"＿日＿月＿年", 3, false, "年月日", "60,60,60", v, "01,05,2013"},
        {"＿年＿日＿月", 3, true, "日期字符", "60,60,60", v, "2013年01日05月"},
        {"＿年", 3, true, "日期字符", "60,60,60", v, "2013年"},
        // a part of width 0 still gives its number to Text
        {"＿年＿月＿日", 3, true, "年月日", "0,60,60", v, "2013年05月01日"},
        // fewer widths than parts: only those parts
        {"＿年＿月＿日", 3, true, "年月日", "60,60", v, "2013年05月"},
        {"＿年＿月＿日", 3, false, "年月日", "60", v, "2013"},
        // more widths than parts: a label with no number of its own is not
        // written over the label before it
        {"＿年＿月", 3, true, "年月日", "60,60,60", v, "2013年05月"},
        {"＿年＿月", 3, true, "日期字符", "60,60,60", v, "2013年05月"},
        {"＿年＿月", 4, true, "时间字符", "60,60,60", v, "08时30分"},
        {"＿年＿月＿日", 3, true, "年月日", "60,60,60,60", v, "2013年05月01日"},
        {"＿年＿月＿日", 3, false, "年月日", "60,60,60,60", v, "2013,05,01"},
        // a separator stands only between the template's parts
        {"＿年＿月", 3, true, "连字符(－)", "60,60", v, "2013-05"},
        {"＿年＿月", 3, true, "连字符(－)", "60,60,60", v, "2013-05"},
        // an unknown template, an empty value, a value that is no date
        {"年月日", 3, true, "年月日", "60,60,60", v, ""},
        {"＿年＿月＿日", 3, true, "年月日", "60,60,60", "", ""},
        {"＿年＿月＿日", 0, true, "年月日", "60,60,60", "2013-13-45", ""},
        {"＿年＿月＿日", 3, true, "年月日", "", v, ""},
        // the free format; a value that is no date is shown as it is
        {"＿年＿月＿日", 5, true, "年月日", "60,60,60", v, "2013年05月01日"},
        {"＿年＿月＿日", 5, true, "年月日", "60,60,60", "tomorrow", "tomorrow"},
        {"＿年＿月＿日", 5, true, "年月日", "60,60,60", "", ""},
    };
    for (const TextCase &c : cases) {
        // formatStr keeps its default here, and that default is what turns the free-format case
        // into 2013年05月01日.
        DateTextFormat f;
        f.dateType = QString::fromUtf8(c.dateType);
        f.dateStyle = c.style;
        f.showLabel = c.showLabel;
        f.labelStyle = QString::fromUtf8(c.labelStyle);
        const QString widths = QString::fromUtf8(c.widths);
        // Just the number of widths is passed on, so this function cannot know that a part has no
        // width; hiding such a part is left to the layout.
        EXPECT_EQ(dateFieldText(QString::fromUtf8(c.value), f, int(dateWidthList(widths).size())),
                  QString::fromUtf8(c.expected))
            << c.dateType << " style " << c.style << " labels " << c.labelStyle << " widths " << c.widths;
    }
}

TEST(DateFieldText, PrintPartsAndWidthLists)
{
    EXPECT_EQ(datePrintParts(QStringLiteral("2013,03,01")), (QStringList{"2013", "03", "01"}));
    EXPECT_TRUE(datePrintParts(QString()).isEmpty());
    EXPECT_EQ(dateWidthList(QStringLiteral("14,8.5,8")), (QList<double>{14, 8.5, 8}));
    // Widths belong to parts by position, so an empty or unreadable entry becomes 0 and keeps its
    // place instead of moving the later ones forward. A negative number passes through.
    EXPECT_EQ(dateWidthList(QStringLiteral("60,,x,-5")), (QList<double>{60, 0, 0, -5}));
    EXPECT_TRUE(dateWidthList(QString()).isEmpty());
}

// mm means the month after a year but the minutes after hours, so "yyyy-mm-dd hh:mm:ss" gives 03
// first and 05 later; n gives the minutes directly. Single letters are not padded, and a letter
// without a meaning, like q, stays as text.
TEST(DatePatterns, LettersWithoutRegardToCase)
{
    const QDateTime dt(QDate(2013, 3, 1), QTime(8, 5, 9));
    const struct {
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"yyyy年MM月dd日", "2013年03月01日"},
        {"YYYY-MM-DD hh:nn:ss", "2013-03-01 08:05:09"},
        {"yyyy-mm-dd hh:mm:ss", "2013-03-01 08:05:09"},
        {"yy/m/d h:n:s", "13/3/1 8:5:9"},
        {"dddd", "星期五"},
        {"第q季", "第q季"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatDatePattern(dt, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected)) << c.pattern;
    // The value's month and day need no leading zeros to be parsed.
    EXPECT_EQ(formatDateValue(QStringLiteral("2013-5-1 14:03:22"), QStringLiteral("hh时nn分")),
              QStringLiteral("14时03分"));
    // Text that is no date is returned as it came, so what the user typed is not lost.
    EXPECT_EQ(formatDateValue(QStringLiteral("not a date"), QStringLiteral("yyyy")), QStringLiteral("not a date"));
}

// Input with the default format, label width and back style; tests change the members they are
// about.
DateDrawingInput drawingInput(const QString &widths, const QString &value = QStringLiteral("2013-05-01 08:30:00"))
{
    DateDrawingInput in;
    in.value = value;
    in.ctlSplit = widths;
    in.height = 20;
    // Ten pixels for any text make the positions independent of the fonts on the machine.
    in.charWidth = [](const QString &) { return 10; };
    return in;
}

TEST(DateDrawingLayout, CellsLabelsAndDottedLines)
{
    const DateDrawing d = layoutDateDrawing(drawingInput(QStringLiteral("60,60,60")));
    ASSERT_EQ(d.numbers.size(), 3);
    EXPECT_EQ(d.numbers[0].text, QStringLiteral("2013"));
    // A part takes its own 60 pixels and 20 for its label, so number cells start at -1, 79 and
    // 159. Both corners are given as points, and QRect counts the second one as inside.
    EXPECT_EQ(d.numbers[0].cell, QRect(QPoint(-1, 0), QPoint(59, 20)));
    EXPECT_EQ(d.numbers[1].cell, QRect(QPoint(79, 0), QPoint(139, 20)));
    EXPECT_EQ(d.numbers[2].cell, QRect(QPoint(159, 0), QPoint(219, 20)));
    ASSERT_EQ(d.labels.size(), 3);
    EXPECT_EQ(d.labels[1].text, QStringLiteral("月"));
    EXPECT_EQ(d.labels[1].cell, QRect(QPoint(139, 0), QPoint(159, 20)));
    // a line after each number cell, and after each label but the last
    EXPECT_EQ(d.dotColumns, (QList<int>{59, 78, 139, 158, 219}));
    EXPECT_EQ(d.fills.size(), 3); // BackStyle 2: number cells filled
    EXPECT_FALSE(d.fillAll);
    EXPECT_EQ(d.text, QStringLiteral("2013年05月01日"));
}

TEST(DateDrawingLayout, PartOfNoWidthTakesNoRoomAndEmptyValueKeepsLabels)
{
    // The year has no width, so it takes no cell and moves nothing, yet the text still contains
    // it: what is stored does not depend on what is visible.
    DateDrawing d = layoutDateDrawing(drawingInput(QStringLiteral("0,60,60")));
    ASSERT_EQ(d.numbers.size(), 2);
    EXPECT_EQ(d.numbers[0].text, QStringLiteral("05"));
    EXPECT_EQ(d.numbers[0].cell.left(), -1) << "the month cell starts at the left edge";
    EXPECT_EQ(d.text, QStringLiteral("2013年05月01日"));

    // An empty value keeps the labels and all five lines, so the field still looks like a form to
    // fill in. Back style 1 fills the whole surface instead of the number cells.
    DateDrawingInput in = drawingInput(QStringLiteral("60,60,60"), QString());
    in.backStyle = 1;
    d = layoutDateDrawing(in);
    EXPECT_TRUE(d.numbers.isEmpty());
    EXPECT_EQ(d.labels.size(), 3);
    EXPECT_EQ(d.dotColumns.size(), 5);
    EXPECT_TRUE(d.fillAll);
    EXPECT_TRUE(d.fills.isEmpty());
    EXPECT_TRUE(d.text.isEmpty());

    // a width past the template's parts draws its label, no number
    in = drawingInput(QStringLiteral("60,60,60"));
    // Drawing and text differ on purpose: three widths draw three labels, while the text ends with
    // the template's second part.
    in.format.dateType = QStringLiteral("＿年＿月");
    d = layoutDateDrawing(in);
    EXPECT_EQ(d.numbers.size(), 2);
    EXPECT_EQ(d.labels.size(), 3);
    EXPECT_EQ(d.text, QStringLiteral("2013年05月"));

    // separators: none drawn after the third part
    in = drawingInput(QStringLiteral("60,60,60"));
    // The input was built anew above, so the two-part template does not carry over. The hyphen is
    // drawn full width, but the text gets the plain ASCII one.
    in.format.labelStyle = kLabelHyphen;
    d = layoutDateDrawing(in);
    ASSERT_EQ(d.labels.size(), 2);
    EXPECT_EQ(d.labels[0].text, QStringLiteral("－"));
    EXPECT_EQ(d.text, QStringLiteral("2013-05-01"));
}

// The free format has no parts, so cells, labels, lines and fills stay empty and the pattern's
// result is placed one character at a time.
TEST(DateDrawingLayout, FreeFormatDrawsCharacterByCharacter)
{
    DateDrawingInput in = drawingInput(QStringLiteral("60,60,60"));
    in.format.dateStyle = DateFreeFormat;
    in.format.formatStr = QStringLiteral("yyyy-MM");
    // A character advances by its width plus this value, 10 + 4 = 14, so the second starts at 14
    // and the seventh at 6 * 14 = 84.
    in.labelWidth = 4;
    const DateDrawing d = layoutDateDrawing(in);
    // The indexes below need all seven characters of 2013-05, so the test stops here if the count
    // is wrong.
    ASSERT_EQ(d.chars.size(), 7);
    EXPECT_EQ(d.chars[0].text, QStringLiteral("2"));
    EXPECT_EQ(d.chars[1].cell.left(), 14);
    EXPECT_EQ(d.chars[6].cell.left(), 84);
    EXPECT_TRUE(d.numbers.isEmpty());
    EXPECT_TRUE(d.labels.isEmpty());
    EXPECT_TRUE(d.dotColumns.isEmpty());
    EXPECT_TRUE(d.fills.isEmpty());
    EXPECT_EQ(d.text, QStringLiteral("2013-05"));
}

} // namespace
