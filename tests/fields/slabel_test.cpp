/*
 * Checks label formatting in two layers. The first tests call formatLabelValue through labelFmt
 * and judge its result: the text to show, whether the old text is kept instead, a refusal message
 * and whether to repaint. The later tests drive a shown SLabel and read its text, its last layout
 * and its pixels. Setting Value formats and paints at once, layout and format settings wait for
 * Refresh, and a resize paints the text as it stands without formatting it. Refusal messages are
 * queued, so tests run the queue before they read the recorded calls.
 */
#include "fieldtesthelpers.h"

#include "fields/field_color.h"
#include "fields/field_registry.h"
#include "fields/label_format.h"
#include "fields/slabel.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace tw::fields;
using tw::test::EventLog;
using tw::test::HostWindow;
using tw::ui::Icon;

// ---- formatting ---------------------------------------------------------------

namespace {

// zeroStyle is on unless a case says otherwise, as in a new label, so zero amounts are mostly
// hidden.
LabelFormatResult labelFmt(const char *value, int type, bool zeroStyle = true, const char *proFix = "",
                      const char *formatStr = "")
{
    FormatInput in;
    in.value = QString::fromUtf8(value);
    in.formatType = type;
    in.zeroStyle = zeroStyle;
    in.proFix = QString::fromUtf8(proFix);
    in.formatStr = QString::fromUtf8(formatStr);
    return formatLabelValue(in);
}

struct ShownCase {
    const char *value;
    int type;
    bool zeroStyle;
    const char *proFix;
    const char *shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShownCase; without it a failed case prints as raw bytes.
void PrintTo(const ShownCase &c, std::ostream *os)
{
    *os << c.value << " type " << c.type << " zero " << c.zeroStyle << " prefix '" << c.proFix << "'";
}

} // namespace

class LabelShownText : public ::testing::TestWithParam<ShownCase> {};

TEST_P(LabelShownText, Formats)
{
    const ShownCase &c = GetParam();
    const LabelFormatResult r = labelFmt(c.value, c.type, c.zeroStyle, c.proFix);
    EXPECT_FALSE(r.result.refused()) << r.result.message.toStdString();
    EXPECT_FALSE(r.result.keepShown);
    EXPECT_TRUE(r.repaint);
    EXPECT_EQ(r.result.shown.toStdString(), std::string(c.shown));
}

// For 1234.5, types 1 to 3 end in 整, with type 3 writing 圆 for 元; type 4 counts both decimals as
// fen (50 gives 伍拾分) and type 5 names jiao and fen, even a zero one. Types 1 and 2 differ for
// 1000.5, where type 2 puts 零 after 元. 2.675 must give 2.68 although the nearest double lies just
// below it, so the exact value of that double would round to 2.67.
INSTANTIATE_TEST_SUITE_P(ChineseCapitals, LabelShownText, ::testing::Values(
    ShownCase{"1234.5", 1, true, "", "壹仟贰佰叁拾肆元伍角整"},
    ShownCase{"1234.5", 2, true, "", "壹仟贰佰叁拾肆元伍角整"},
    ShownCase{"1234.5", 3, true, "", "壹仟贰佰叁拾肆圆伍角整"},
    ShownCase{"1234.5", 4, true, "", "壹仟贰佰叁拾肆元伍拾分"},
    ShownCase{"1234.5", 5, true, "", "壹仟贰佰叁拾肆元伍角零分"},
    ShownCase{"1000.5", 1, true, "", "壹仟元伍角整"},
    ShownCase{"1000.5", 2, true, "", "壹仟元零伍角整"},
    ShownCase{"10005", 1, true, "", "壹万零伍元整"},
    ShownCase{"20000000.07", 1, true, "", "贰仟万元零柒分"},
    ShownCase{"-12.34", 1, true, "", "负壹拾贰元叁角肆分"},
    ShownCase{"0.5", 1, true, "", "零伍角整"},
    ShownCase{"1234.5", 1, true, "人民币", "人民币壹仟贰佰叁拾肆元伍角整"},
    // the 亿 place keeps its unit (one formatter for text fields and labels)
    ShownCase{"1000000000", 1, true, "", "壹拾亿元整"},
    ShownCase{"-1000000000", 3, true, "", "负壹拾亿圆整"},
    ShownCase{"9999999999.99", 1, true, "", "玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    ShownCase{"-999999999.99", 1, true, "", "负玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    // a half cent rounds away from zero
    ShownCase{"0.125", 1, true, "", "零壹角叁分"},
    ShownCase{"2.675", 1, true, "", "贰元陆角捌分"}));

INSTANTIATE_TEST_SUITE_P(ZeroAmounts, LabelShownText, ::testing::Values(
    // "0.00" is not caught by the "0" rule
    ShownCase{"0.00", 1, true, "", ""},
    ShownCase{"0.00", 2, true, "", ""},
    ShownCase{"0.00", 3, true, "", ""},
    ShownCase{"0.00", 4, true, "", "零分"},
    ShownCase{"0.00", 5, true, "", "零角零分"},
    ShownCase{"0.00", 0, true, "", "0.00"},
    ShownCase{"0.00", 11, true, "", "0.00"},
    ShownCase{"0.00", 9, true, "", "SAY ONLY"},
    ShownCase{"0.00", 1, false, "", "零元整"},
    ShownCase{"0.00", 2, false, "", "零元整"},
    ShownCase{"0.00", 3, false, "", "零圆整"},
    ShownCase{"0.00", 4, false, "", "零元整"},
    ShownCase{"0.00", 5, false, "", "零元零角零分"},
    ShownCase{"0", 0, true, "", ""},
    ShownCase{"0", 11, true, "", ""},
    ShownCase{"0", 12, true, "", ""},
    ShownCase{"0", 0, false, "", "0"}));

// The decimals are read as a count of cents, so 0.5 gives FIFTY and 12.05 gives FIVE. A prefix
// goes between SAY and the amount; the prefix 无 in angle brackets is a marker that is not printed
// and drops SAY as well.
INSTANTIATE_TEST_SUITE_P(EnglishWords, LabelShownText, ::testing::Values(
    ShownCase{"1234.56", 9, true, "", "SAY ONE THOUSAND TWO HUNDRED THIRTY FOUR AND CENTS FIFTY SIX ONLY"},
    ShownCase{"100", 9, true, "", "SAY ONE HUNDRED ONLY"},
    ShownCase{"1001", 9, true, "", "SAY ONE THOUSAND ONE ONLY"},
    ShownCase{"12.05", 9, true, "", "SAY TWELVE AND CENTS FIVE ONLY"},
    ShownCase{"0.5", 9, true, "", "SAY AND CENTS FIFTY ONLY"},
    ShownCase{"1200000000", 9, true, "", "SAY ONE BILLION TWO HUNDRED MILLION ONLY"},
    ShownCase{"100000000000", 9, true, "", "SAY ONE HUNDRED BILLION ONLY"},
    ShownCase{"1234.56", 9, true, "US DOLLARS",
              "SAY US DOLLARS ONE THOUSAND TWO HUNDRED THIRTY FOUR AND CENTS FIFTY SIX ONLY"},
    ShownCase{"1234.56", 9, true, "<无>", "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND CENTS FIFTY SIX ONLY"}));

// An empty value gives an empty text for types 0, 1 and 5, which replaces the text on show; types
// 9, 11 and 12 keep the old text instead, as ValuesThatKeepTheShownText checks.
INSTANTIATE_TEST_SUITE_P(NumbersAndText, LabelShownText, ::testing::Values(
    ShownCase{"1234.5", 11, true, "", "1234.5"},
    ShownCase{"ABC", 0, true, "", "ABC"},
    ShownCase{"", 0, true, "", ""},
    ShownCase{"", 1, true, "", ""},
    ShownCase{"", 5, true, "", ""}));

TEST(LabelFormat, CustomFormatUsesTheSharedNumberFormat)
{
    EXPECT_EQ(labelFmt("1234.5", 12, true, "", "#,##0.00").result.shown, "1,234.50");
    EXPECT_EQ(labelFmt("-3", 12, true, "", "0.0").result.shown, "-3.0");
}

// Two groups: empty or non-numeric values that types 9, 11 or 12 pass over, and type numbers that
// have no format. Both leave the old text without a message, yet still ask for a repaint.
TEST(LabelFormat, ValuesThatKeepTheShownText)
{
    struct Case {
        const char *value;
        int type;
    } cases[] = {
        {"", 9}, {"", 11}, {"", 12}, {"ABC", 11}, {"ABC", 12},
        {"12", 6}, {"12", 7}, {"12", 8}, {"12", 10}, {"12", 13}, {"12", -1},
    };
    for (const Case &c : cases) {
        const LabelFormatResult r = labelFmt(c.value, c.type);
        EXPECT_TRUE(r.result.keepShown) << c.value << " type " << c.type;
        EXPECT_FALSE(r.result.refused()) << c.value << " type " << c.type;
        EXPECT_TRUE(r.repaint);
    }
}

// The limits differ at the edge: the capitals accept 9999999999.99 and refuse 10000000000 itself,
// while the English words accept 100000000000 and refuse one cent more. Passing the limit for
// capitals is also the one refusal here that asks for no repaint.
TEST(LabelFormat, Refusals)
{
    struct Case {
        const char *value;
        int type;
        const char *message;
        Icon icon;
        bool repaint;
    } cases[] = {
        {"ABC", 1, "必须输入数字类型！", Icon::Information, true},
        {"ABC", 9, "必须输入数字类型！", Icon::Information, true},
        {"10000000000", 1, "只能转化百亿以下的金额！", Icon::Warning, false},
        {"-10000000000", 3, "只能转化百亿以下的金额！", Icon::Warning, false},
        {"100000000000.01", 9, "只能转化千亿以下的金额！", Icon::Warning, true},
    };
    for (const Case &c : cases) {
        const LabelFormatResult r = labelFmt(c.value, c.type);
        EXPECT_EQ(r.result.message, QString::fromUtf8(c.message)) << c.value;
        EXPECT_EQ(r.result.icon, c.icon) << c.value;
        EXPECT_TRUE(r.result.keepShown) << c.value;
        EXPECT_FALSE(r.result.refocus) << "the label never takes the focus";
        EXPECT_EQ(r.repaint, c.repaint) << c.value;
    }
}

// ---- the label field -------------------------------------------------------------

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lbl = new SLabel(&window);
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        // A known size, so the tests can expect a base size of 10.
        f.setPointSize(10);
        lbl->setFieldFont(f);
        lbl->setGeometry(10, 10, 120, 40);
        lbl->show();
        tw::test::pump();
    }

    QRgb pixel(int x, int y) const { return lbl->image().pixel(x, y); }
    // Skips the outermost ring of pixels, where the border is drawn, so a hit means text or an
    // opaque background.
    bool anyOpaqueInside() const
    {
        const QImage &img = lbl->image();
        for (int y = 1; y < img.height() - 1; ++y)
            for (int x = 1; x < img.width() - 1; ++x)
                if (qAlpha(img.pixel(x, y)) != 0)
                    return true;
        return false;
    }

    tw::ui::ScopedResponder responder;
    HostWindow window;
    SLabel *lbl = nullptr;
};

TEST_F(LabelTest, NewLabelDefaults)
{
    SLabel fresh(&window);
    EXPECT_EQ(fresh.borderColor(), 14001492u);
    EXPECT_EQ(fresh.borderStyle(), 1);
    EXPECT_EQ(fresh.foreColor(), kSysButtonText);
    EXPECT_EQ(fresh.backColor(), 16777215u);
    EXPECT_EQ(fresh.backStyle(), 0);
    EXPECT_TRUE(fresh.zeroStyle());
    EXPECT_EQ(fresh.alignHorizontal(), 0);
    EXPECT_EQ(fresh.alignVertical(), 2);
    EXPECT_EQ(fresh.prtFont(), kDefaultPrtFont);
    EXPECT_EQ(fresh.fieldFont(), window.font()) << "the container's font";
    EXPECT_TRUE(fresh.text().isEmpty()) << "a new label formats nothing";
    // no field mode, Enabled, ReadOnly, Required or hwnd among its properties
    const QMetaObject *mo = fresh.metaObject();
    // indexOfProperty gives -1 for an unknown name, so a value below 0 means the label lacks the
    // property.
    for (const char *name : {"Status", "Enabled", "ReadOnly", "Required", "hwnd"})
        EXPECT_LT(mo->indexOfProperty(name), 0) << name;
    EXPECT_GE(mo->indexOfProperty("hdc"), 0);
    // The fraction is dropped: only the whole 123 is put in words.
    EXPECT_EQ(fresh.NumToHundred(123.45), "ONE HUNDRED TWENTY THREE");
    EXPECT_EQ(QString(createFieldControl("CorvaneTallisk.SLabel", &window)->metaObject()->className()),
              "tw::fields::SLabel");
}

TEST_F(LabelTest, BaseFontSizeRoundsHalvesToEven)
{
    struct Case {
        double points;
        int base;
    } cases[] = {{10.5, 10}, {11.5, 12}, {9.0, 9}, {9.25, 9}};
    // 10.5 lies halfway and goes to the even 10, 11.5 to the even 12; 9.25 is no half and goes to
    // the nearest. Rounding halves up would give 11 for the first.
    for (const Case &c : cases) {
        QFont f = lbl->fieldFont();
        f.setPointSizeF(c.points);
        lbl->setFieldFont(f);
        EXPECT_EQ(lbl->baseFontSize(), c.base) << c.points;
        lbl->setValue("AB");
        EXPECT_DOUBLE_EQ(lbl->drawnFont().pointSizeF(), c.base) << "paints at the base size";
        EXPECT_DOUBLE_EQ(lbl->fieldFont().pointSizeF(), c.points) << "Font keeps the design size";
        const PropertyBag bag = lbl->writeDesign();
        EXPECT_DOUBLE_EQ(bag.read("Font", QVariant()).value<QFont>().pointSizeF(), c.points) << "saved as designed";
    }
}

TEST_F(LabelTest, ValueFormatsAndPaintsOtherSettersWaitForRefresh)
{
    lbl->setFormatType(1);
    lbl->setValue("1234.5");
    EXPECT_EQ(lbl->text(), "壹仟贰佰叁拾肆元伍角整");
    ASSERT_FALSE(lbl->lastLayout().runs.isEmpty());
    const QPoint before = lbl->lastLayout().runs[0].origin;

    lbl->setTextAngle(90);
    lbl->setAlignHorizontal(1);
    lbl->setFormatType(9);
    // A new angle and alignment would change this run at the next paint, so an unchanged place and
    // kind show that none happened.
    EXPECT_EQ(lbl->lastLayout().runs[0].origin, before) << "no repaint from setters";
    EXPECT_EQ(lbl->lastLayout().runs[0].kind, LabelTextRun::Line);

    lbl->Refresh();
    EXPECT_EQ(lbl->text(), "SAY ONE THOUSAND TWO HUNDRED THIRTY FOUR AND CENTS FIFTY ONLY");
    EXPECT_EQ(lbl->lastLayout().runs[0].kind, LabelTextRun::Turned);

    // Text set directly shows at the next resize; Refresh formats it away
    lbl->setText("DIRECT");
    EXPECT_NE(lbl->lastLayout().runs[0].text, "DIRECT");
    // The resize paints Text as it stands. Refresh starts again from Value, still 1234.5, and
    // overwrites DIRECT.
    lbl->resize(130, 40);
    EXPECT_EQ(lbl->lastLayout().runs[0].text, "DIRECT");
    lbl->Refresh();
    EXPECT_NE(lbl->text(), "DIRECT");
}

TEST_F(LabelTest, RefusalsShowAMessageAndKeepTheText)
{
    lbl->setFormatType(1);
    lbl->setValue("12");
    ASSERT_EQ(lbl->text(), "壹拾贰元整");
    lbl->setValue("abc");
    // The setter only queues a refusal and this call shows it, so the recorded calls must be read
    // afterwards.
    FieldControl::processPendingRefusals();
    EXPECT_EQ(lbl->text(), "壹拾贰元整");
    ASSERT_EQ(responder.script.calls().size(), 1u);
    EXPECT_EQ(responder.script.calls()[0].text, "必须输入数字类型！");
    EXPECT_EQ(responder.script.calls()[0].icon, Icon::Information);
    EXPECT_EQ(lbl->value(), "abc") << "the value is kept";

    // too large: warning, the label is not painted again
    lbl->setTextAngle(90);
    lbl->setValue("10000000000");
    FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.lastText(), "只能转化百亿以下的金额！");
    EXPECT_EQ(lbl->lastLayout().runs[0].kind, LabelTextRun::Line) << "not repainted";

    // while loading: no message
    {
        // A value refused inside this scope queues no message, so the count stays at the two
        // refusals before it.
        LoadingScope loading;
        lbl->setValue("xyz");
    }
    FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.calls().size(), 2u);
}

TEST_F(LabelTest, ZeroValueShowsOnlyBackgroundAndBorder)
{
    lbl->setBackStyle(1);
    lbl->setFormatType(4);
    // The zero style is on by default, so the value 0 draws no text even for type 4.
    lbl->setValue("0");
    EXPECT_TRUE(lbl->lastLayout().runs.isEmpty());
    EXPECT_EQ(pixel(0, 0), toQColor(kDefaultBorderColor).rgb());
    lbl->setFormatType(0);
    // The paint decides by Value, still 0, so a text set by hand is not drawn either. The width
    // below must differ from 120, because a resize to the same size causes no paint.
    lbl->setText("NOT SHOWN");
    lbl->resize(121, 40);
    EXPECT_TRUE(lbl->lastLayout().runs.isEmpty()) << "Text is not looked at";
}

TEST_F(LabelTest, TransparencyByTheBackColour)
{
    lbl->setForeColor(0); // black
    lbl->setValue("HELLO");
    EXPECT_EQ(qAlpha(pixel(5, 5)), 0) << "transparent by default";
    EXPECT_EQ(qAlpha(pixel(0, 0)), 255) << "border";
    EXPECT_TRUE(anyOpaqueInside()) << "text";

    // The back colour acts as the transparent colour for the text as well, so white text on a
    // white back colour leaves only clear pixels.
    lbl->setForeColor(kWhite); // the back colour: only the border shows
    lbl->Refresh();
    EXPECT_FALSE(anyOpaqueInside());
    EXPECT_EQ(qAlpha(pixel(0, 0)), 255);

    lbl->setBackStyle(1);
    lbl->Refresh();
    EXPECT_EQ(pixel(5, 5), QColor(Qt::white).rgb());

    lbl->setBorderStyle(0);
    lbl->Refresh();
    EXPECT_EQ(pixel(0, 0), QColor(Qt::white).rgb()) << "no border";
}

TEST_F(LabelTest, ShrinkKeepsTheReducedFontUntilTheNextPaint)
{
    lbl->setTextStyle(LabelShrinkToLine);
    lbl->setValue("A LONG TEXT THAT CANNOT FIT ON ONE LINE");
    const double reduced = lbl->drawnFont().pointSizeF();
    EXPECT_LT(reduced, 10);
    EXPECT_EQ(lbl->lastLayout().runs.size(), 1);
    EXPECT_EQ(lbl->baseFontSize(), 10) << "the base stays";
    EXPECT_DOUBLE_EQ(lbl->fieldFont().pointSizeF(), 10) << "Font keeps the design font";
    const PropertyBag bag = lbl->writeDesign();
    EXPECT_DOUBLE_EQ(bag.read("Font", QVariant()).value<QFont>().pointSizeF(), 10) << "saved unshrunk";
    // Each paint starts from the base size and not from the reduced font, so the short text is
    // back at 10.
    lbl->setValue("SHORT");
    EXPECT_DOUBLE_EQ(lbl->drawnFont().pointSizeF(), 10);
}

TEST_F(LabelTest, PointerEventsOnlyNoHover)
{
    EventLog log(lbl);
    tw::test::mouse(lbl, QEvent::MouseButtonPress, QPoint(4, 6));
    tw::test::mouse(lbl, QEvent::MouseMove, QPoint(5, 6), Qt::NoButton, Qt::NoButton);
    tw::test::mouse(lbl, QEvent::MouseButtonRelease, QPoint(5, 6));
    tw::test::mouse(lbl, QEvent::MouseButtonDblClick, QPoint(5, 6));
    // Pixels become twips at 15 each: (4, 6) gives 60 and 90. The double click leaves no entry in
    // the log, unlike on SImage.
    EXPECT_EQ(log.names, (QStringList{"MouseDown(1,0,60,90)", "MouseMove(0,0,75,90)", "MouseUp(1,0,75,90)"}));
    EXPECT_FALSE(lbl->hoverRunning());
    EXPECT_EQ(lbl->focusPolicy(), Qt::NoFocus);
}

TEST_F(LabelTest, StoredDesignRoundTripAndLoadingDoesNotFormat)
{
    lbl->setFormatType(1);
    lbl->setProFix("人民币");
    lbl->setAlignHorizontal(2);
    lbl->setTextStyle(3);
    lbl->setChrSpace(2);
    lbl->setLineSpace(4);
    lbl->setTextAngle(270);
    lbl->setZeroStyle(false);
    lbl->setPrtLeft(12.5);
    lbl->setPrtChrSpace(1.5);
    lbl->setRunCode("x = 1");
    lbl->setValue("5");
    const PropertyBag bag = lbl->writeDesign();

    SLabel loaded(&window);
    loaded.resize(120, 40);
    QStringList changed;
    // Connected before the load, or a notification during it would go unseen.
    QObject::connect(&loaded, &FieldControl::PropertyChanged, [&](const QString &n) { changed << n; });
    // Formatting the value 5 gives 人民币伍元整, so a Text that formatting cannot produce shows whether
    // the load formatted.
    PropertyBag edited = bag;
    edited.write("Text", QStringLiteral("SAVED TEXT"));
    loaded.readDesign(edited);
    EXPECT_TRUE(changed.isEmpty()) << "loading notifies nothing";
    EXPECT_EQ(loaded.text(), "SAVED TEXT") << "loading does not format";
    EXPECT_EQ(loaded.value(), "5");
    EXPECT_EQ(loaded.proFix(), "人民币");
    EXPECT_EQ(loaded.alignHorizontal(), 2);
    EXPECT_EQ(loaded.textStyle(), 3);
    EXPECT_EQ(loaded.chrSpace(), 2);
    EXPECT_EQ(loaded.lineSpace(), 4);
    EXPECT_EQ(loaded.textAngle(), 270);
    EXPECT_FALSE(loaded.zeroStyle());
    EXPECT_DOUBLE_EQ(loaded.prtLeft(), 12.5);
    EXPECT_DOUBLE_EQ(loaded.prtChrSpace(), 1.5);
    EXPECT_EQ(loaded.runCode(), "x = 1");
    EXPECT_EQ(loaded.baseFontSize(), 10);
    // value(0) gives a default run when there are none, so a missing layout fails the check
    // instead of reading past the end.
    EXPECT_EQ(loaded.lastLayout().runs.value(0).text, "SAVED TEXT") << "shown as saved";
    loaded.Refresh();
    EXPECT_EQ(loaded.text(), "人民币伍元整");

    // missing keys take the defaults
    SLabel empty(&window);
    empty.readDesign(PropertyBag());
    EXPECT_EQ(empty.borderColor(), 14001492u);
    EXPECT_EQ(empty.alignVertical(), 2);
    EXPECT_TRUE(empty.zeroStyle());
    EXPECT_EQ(empty.foreColor(), kSysButtonText);
    EXPECT_EQ(empty.fieldFont(), window.font());
}
