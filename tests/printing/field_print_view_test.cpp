/*
 * Checks how a template record and its live control are combined into the flat view that printing
 * works from. A test builds a record and a placed control whose numbers differ on purpose, sets
 * what is special to its field type, takes the view and compares. The shared check covers the
 * values common to fields with a control, and the test itself adds the type's own. The final test
 * covers the list version, which looks controls up by name.
 */
#include "fields/scheckbox.h"
#include "fields/scode.h"
#include "fields/scombobox.h"
#include "fields/sdatebox.h"
#include "fields/simage.h"
#include "fields/slabel.h"
#include "fields/smoney.h"
#include "fields/sspace.h"
#include "fields/stextbox.h"
#include "printing/field_print_view.h"
#include "templates/field_record.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

using namespace tw::printing;
using tw::fields::FieldControl;
using tw::templates::FieldRecord;
using tw::templates::FieldType;

namespace {

// A record whose print box differs from its control's, so each value shows
// where it was read.
FieldRecord record(FieldType type, const QString &name)
{
    FieldRecord r = tw::templates::newField(type, QStringLiteral("支票"), name, 0, 0);
    // The record's print box. The view must show these as left, top, width and height, while the
    // control's placement goes to the members beginning with prt.
    r.printLeft = 1;
    r.printTop = 2;
    r.printWidth = 30;
    r.printHeight = 8;
    // The size on the design form, which the view keeps as designWidth and designHeight. The
    // renderer needs it to turn design pixels into millimetres.
    r.width = 120;
    r.height = 32;
    r.setParam(7, QStringLiteral("2"));
    return r;
}

// The control's print placement, font, colour and spacing.
void place(FieldControl &c)
{
    // None of these equals the record's 1, 2, 30 and 8, so a value read from the wrong side shows.
    // Halves and quarters are exact in binary, which lets the checks compare doubles with plain
    // equality.
    c.setPrtLeft(10.5);
    c.setPrtTop(20.25);
    c.setPrtWidth(31);
    c.setPrtHeight(9);
    c.setPrtFont(QStringLiteral("Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=黑体,Size=12"));
    // The red component is in the low byte, so 255 is pure red.
    c.setPrtFontColor(255);
    c.setPrtChrSpace(2.5);
}

// What every view holds of its record and of a placed control.
void expectCommon(const FieldPrintView &v, const FieldRecord &r, const FieldControl &c)
{
    EXPECT_EQ(v.name, r.name);
    EXPECT_EQ(v.type, r.type());
    // `record` does not set this; "1" is what a newly created field starts with.
    EXPECT_EQ(v.print, QStringLiteral("1"));
    EXPECT_EQ(v.left, 1);
    EXPECT_EQ(v.top, 2);
    EXPECT_EQ(v.width, 30);
    EXPECT_EQ(v.height, 8);
    EXPECT_EQ(v.designWidth, 120);
    EXPECT_EQ(v.designHeight, 32);
    EXPECT_EQ(v.param(7), QStringLiteral("2"));
    EXPECT_TRUE(v.hasControl);
    EXPECT_EQ(v.prtLeft, 10.5);
    EXPECT_EQ(v.prtTop, 20.25);
    EXPECT_EQ(v.prtWidth, 31);
    EXPECT_EQ(v.prtHeight, 9);
    EXPECT_EQ(v.prtFont, c.prtFont());
    EXPECT_EQ(v.prtFontColor, 255);
    // This only ties the view to the control's own text. It would hold for a wrong text too if
    // both agreed, which is why most tests also compare with a literal. Character spacing is
    // likewise left to the tests of the types that use it.
    EXPECT_EQ(v.text, c.text());
}

template <typename Control> std::unique_ptr<Control> placed()
{
    // The caller owns the control and hands the view function a bare pointer, so the control has
    // to live until the comparisons with it are done.
    auto c = std::make_unique<Control>();
    place(*c);
    return c;
}

TEST(FieldPrintView, LineHasOnlyItsRecord)
{
    FieldRecord r = record(FieldType::Line, QStringLiteral("线1"));
    r.setParam(1, QStringLiteral("3"));
    // A null control is allowed: the record's values are still filled in, and `hasControl` tells
    // the renderer that the rest was not read.
    const FieldPrintView v = fieldPrintView(r, nullptr);
    EXPECT_FALSE(v.hasControl);
    EXPECT_EQ(v.param(1), QStringLiteral("3"));
    EXPECT_EQ(v.width, 30) << "X2 of a line";
}

TEST(FieldPrintView, TextBoxReadsTextAndRequired)
{
    FieldRecord r = record(FieldType::TextBox, QStringLiteral("收款人"));
    auto c = placed<tw::fields::STextBox>();
    c->setRequired(true);
    c->setValue(QStringLiteral("某公司"));
    const FieldPrintView v = fieldPrintView(r, c.get());
    expectCommon(v, r, *c);
    EXPECT_EQ(v.text, QStringLiteral("某公司"));
    EXPECT_TRUE(v.required);
    EXPECT_EQ(v.prtChrSpace, 2.5);
}

TEST(FieldPrintView, DropDownReadsItsShownText)
{
    FieldRecord r = record(FieldType::ComboBox, QStringLiteral("用途"));
    auto c = placed<tw::fields::SComboBox>();
    c->setText(QStringLiteral("货款"));
    const FieldPrintView v = fieldPrintView(r, c.get());
    expectCommon(v, r, *c);
    EXPECT_EQ(v.text, QStringLiteral("货款"));
    // Required is the text box's property; for a drop-down the view is expected to hold false.
    EXPECT_FALSE(v.required);
}

TEST(FieldPrintView, DateReadsItsWidthListAndLabels)
{
    FieldRecord r = record(FieldType::Date, QStringLiteral("日期"));
    auto c = placed<tw::fields::SDateBox>();
    c->setPrtChrSpaceList(QStringLiteral("14,8,8"));
    c->setShowLabel(false);
    c->setValue(QStringLiteral("2013-03-01"));
    const FieldPrintView v = fieldPrintView(r, c.get());
    expectCommon(v, r, *c);
    // The exact form of the date is not fixed here; the shared check has already matched it with
    // the control's text. The width list is passed on as the string it was set to, still unsplit.
    EXPECT_FALSE(v.text.isEmpty());
    EXPECT_EQ(v.prtChrSpaceList, QStringLiteral("14,8,8"));
    EXPECT_FALSE(v.showLabel);
}

TEST(FieldPrintView, AmountReadsItsColumnText)
{
    FieldRecord r = record(FieldType::Money, QStringLiteral("金额"));
    auto c = placed<tw::fields::SMoney>();
    c->setStatus(1);
    c->setValue(QStringLiteral("12.3"));
    const FieldPrintView v = fieldPrintView(r, c.get());
    expectCommon(v, r, *c);
    // The value 12.3 is filled up to two decimals and loses its point, one digit to a column: 1,
    // 2, 3, 0. Comparing only the end leaves the leading blanks and currency sign open.
    EXPECT_TRUE(v.text.endsWith(QStringLiteral("1230"))) << "the columns, not the value";
    EXPECT_EQ(v.prtChrSpace, 2.5) << "the column pitch";
}

TEST(FieldPrintView, SpacedBoxesReadTheirBoxText)
{
    FieldRecord r = record(FieldType::Space, QStringLiteral("大写"));
    auto c = placed<tw::fields::SSpace>();
    c->setValue(QStringLiteral("34.5"));
    const FieldPrintView v = fieldPrintView(r, c.get());
    expectCommon(v, r, *c);
    // The amount becomes 34.50 and each digit its formal Chinese numeral: 3, 4, 5, 0 are 叁, 肆, 伍,
    // 零.
    EXPECT_TRUE(v.text.endsWith(QStringLiteral("叁肆伍零")));
}

TEST(FieldPrintView, LabelReadsItsSpacings)
{
    FieldRecord r = record(FieldType::Label, QStringLiteral("标签1"));
    auto c = placed<tw::fields::SLabel>();
    // These two are the label's own spacings, separate from the print spacing of 2.5 that `place`
    // has set, so a mix-up would show.
    c->setChrSpace(5);
    c->setLineSpace(3);
    c->setValue(QStringLiteral("说明"));
    const FieldPrintView v = fieldPrintView(r, c.get());
    expectCommon(v, r, *c);
    EXPECT_EQ(v.text, QStringLiteral("说明"));
    EXPECT_EQ(v.chrSpace, 5);
    EXPECT_EQ(v.lineSpace, 3);
}

TEST(FieldPrintView, CheckBoxReadsItsMark)
{
    FieldRecord r = record(FieldType::CheckBox, QStringLiteral("现金"));
    auto c = placed<tw::fields::SCheckBox>();
    c->setCtlStyle(QStringLiteral("×√"));
    c->setValue(QStringLiteral("1"));
    const FieldPrintView v = fieldPrintView(r, c.get());
    expectCommon(v, r, *c);
    // The view carries the mark to print, here the second of the style's two characters, and not
    // the stored value "1".
    EXPECT_EQ(v.text, QStringLiteral("√"));
}

TEST(FieldPrintView, CodeReadsTheCodeNotItsScreenPicture)
{
    FieldRecord r = record(FieldType::Code, QStringLiteral("条码"));
    auto c = placed<tw::fields::SCode>();
    c->setCodeType(1);
    c->setSymbolStyle(2);
    c->setValue(QStringLiteral("4901234567894"));
    const FieldPrintView v = fieldPrintView(r, c.get());
    expectCommon(v, r, *c);
    ASSERT_TRUE(v.code.has_value());
    // Code type 1 with symbol style 2 comes out as EAN-13. The view carries symbology and value so
    // that the printer can draw the bars itself, and the picture stays null.
    EXPECT_EQ(v.code->symbology, tw::barcode::Symbology::Ean13);
    EXPECT_EQ(v.code->value, QStringLiteral("4901234567894"));
    EXPECT_TRUE(v.picture.isNull());
}

TEST(FieldPrintView, PictureReadsThePrintPicture)
{
    FieldRecord r = record(FieldType::Image, QStringLiteral("印章"));
    auto c = placed<tw::fields::SImage>();
    // The control has the same 2:1 proportions as the 8 by 4 picture below, so the picture can
    // fill it without bands at the sides.
    c->resize(40, 20);
    c->show();
    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    // The path holds only the marker for an embedded picture; the image itself is the PNG bytes
    // handed over next.
    c->setFilePath(tw::fields::kEmbeddedPicture);
    c->setImageStream(png);
    const FieldPrintView v = fieldPrintView(r, c.get());
    expectCommon(v, r, *c);
    ASSERT_FALSE(v.picture.isNull());
    EXPECT_FALSE(v.code.has_value());
    // A fixed pixel format makes the colour comparison independent of how the control stored the
    // picture. The middle pixel is sampled because the edges may be affected by scaling.
    const QImage shown = v.picture.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
}

TEST(FieldPrintView, ViewsFollowTheRecordOrder)
{
    std::vector<FieldRecord> records{record(FieldType::Line, QStringLiteral("线")),
                                     record(FieldType::Label, QStringLiteral("标签"))};
    tw::fields::SLabel label;
    // The lookup is called with a field's name and may return null. The return type is spelled out
    // so that the label's pointer is converted to the base class the function expects.
    const auto views = fieldPrintViews(records, [&](const QString &name) -> FieldControl * {
        return name == QStringLiteral("标签") ? &label : nullptr;
    });
    ASSERT_EQ(views.size(), 2u);
    EXPECT_FALSE(views[0].hasControl);
    EXPECT_TRUE(views[1].hasControl);
}

} // namespace
