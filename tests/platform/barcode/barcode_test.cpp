/*
 * Checks barcodes from the lookup tables through encoding to the drawn result, and reads many of
 * them back with an outside reader. Tests build a Code with codeOf, adjust single fields, and pass
 * it to renderImage for a new image or to paint for a painter already open on an image, a PDF or a
 * recorded picture. Results are then compared as pixels, as painter commands or as the text read
 * back. Measured shapes are kept between draws, so the last test clears them with
 * forgetMeasuredShapes to compare fresh drawings with reused ones. The print test also runs
 * pdfimages and pdftoppm.
 */
#include "platform/barcode/barcode.h"
#include "zbarread.h"
#include "testsupport.h"

#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPdfWriter>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tw::barcode;

namespace {

// Fields other than these two keep the defaults of Code, so a test sets only what it is about,
// such as quietZone, direction or showText.
Code codeOf(Symbology symbology, const QString &value)
{
    Code code;
    code.symbology = symbology;
    code.value = value;
    return code;
}

bool isAllColour(const QImage &image, QColor colour)
{
    // The comparison includes alpha, so a transparent pixel does not pass for an opaque colour. An
    // image without pixels would count as all one colour; the caller passes one of 200 by 100.
    const QRgb want = colour.rgba();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != want)
                return false;
    return true;
}

// zbar reads QR Code and the common linear codes; Micro QR and POSTNET it
// does not know.
bool zbarReads(Symbology s)
{
    return s != Symbology::MicroQr && s != Symbology::Postnet && s != Symbology::None;
}

QSize boxFor(Symbology s)
{
    // info gives a null pointer for Symbology::None, so this must be called only with a real
    // symbology. The loops over symbologies() skip None through zbarReads.
    return info(s)->twoDimensional ? QSize(160, 160) : QSize(420, 140);
}

} // namespace

TEST(Barcode, SymbologyTable)
{
    struct Case { int style; Symbology symbology; const char *caption; };
    // The entries stand in the order of linearStyles(), not at their style number: style 4 does
    // not exist, so index 4 holds style 5.
    const Case cases[] = {
        {0, Symbology::UpcA, "UPC-A"},     {1, Symbology::UpcE, "UPC-E"},
        {2, Symbology::Ean13, "EAN-13"},   {3, Symbology::Ean8, "EAN-8"},
        {5, Symbology::Codabar, "Codebar"}, {6, Symbology::Code39, "Code-39"},
        {7, Symbology::Code128, "Code-128"}, {8, Symbology::Postnet, "US Postnet"},
    };
    const auto styles = linearStyles();
    // Has to stop the test on a mismatch, since the loop indexes styles by the number of cases.
    ASSERT_EQ(styles.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(symbologyForStyle(c.style), c.symbology) << c.style;
        EXPECT_EQ(styles[i].style, c.style);
        EXPECT_STREQ(styles[i].caption, c.caption);
        EXPECT_FALSE(styles[i].twoDimensional);
        EXPECT_FALSE(styles[i].utf8Bytes);
    }
    // 4 is the gap inside the range, -1 and 9 lie just outside it, and 100 lies far beyond.
    for (int style : {4, -1, 9, 100})
        EXPECT_EQ(symbologyForStyle(style), Symbology::None) << style;

    // Model 1 is drawn as Model 2; 3 is Micro QR.
    EXPECT_EQ(symbologyForQrModel(1), Symbology::QrCode);
    EXPECT_EQ(symbologyForQrModel(2), Symbology::QrCode);
    EXPECT_EQ(symbologyForQrModel(3), Symbology::MicroQr);
    // A model outside 1 to 3 falls back to the ordinary QR code instead of to None.
    EXPECT_EQ(symbologyForQrModel(0), Symbology::QrCode);
    EXPECT_TRUE(info(Symbology::QrCode)->utf8Bytes);
    EXPECT_TRUE(info(Symbology::MicroQr)->twoDimensional);

    // The first argument chooses which of the other two counts: 1 takes the linear style, here 2
    // for EAN-13, while 0 and the unlisted 7 take the QR model.
    EXPECT_EQ(symbologyFor(1, 2, 3), Symbology::Ean13);
    EXPECT_EQ(symbologyFor(0, 2, 3), Symbology::MicroQr);
    EXPECT_EQ(symbologyFor(7, 2, 2), Symbology::QrCode);
    // Callers that may hold None have to test the pointer before they use it.
    EXPECT_EQ(info(Symbology::None), nullptr);
}

TEST(Barcode, EncodeToBytesAndSamples)
{
    EXPECT_TRUE(encodeToBytes(QString()).isEmpty());
    EXPECT_EQ(encodeToBytes(QStringLiteral("A1")), QByteArray("A1"));
    const QByteArray chinese = encodeToBytes(QString::fromUtf8("票据"));
    // Each of the two characters takes three bytes in UTF-8, E7 A5 A8 and E6 8D AE.
    EXPECT_EQ(chinese, QByteArray("\xE7\xA5\xA8\xE6\x8D\xAE"));
    EXPECT_EQ(chinese.size(), 6);  // no terminating zero

    // The last digit is the check digit. The first twelve, weighted 1 and 3 in turn, give 24 + 3 *
    // 34 = 126, and 4 is missing to the next ten.
    EXPECT_EQ(sampleForCodeType(1), QStringLiteral("4901234567894"));
    EXPECT_EQ(sampleForCodeType(0), QStringLiteral("CorvaneTallisk2013"));
    EXPECT_EQ(sampleForCodeType(2), QStringLiteral("CorvaneTallisk2013"));
    EXPECT_EQ(sampleValue(Symbology::Ean13), sampleForCodeType(1));
    EXPECT_EQ(sampleValue(Symbology::QrCode), sampleForCodeType(0));
    // Every sample encodes in its own symbology.
    for (const SymbologyInfo &i : symbologies())
        EXPECT_EQ(encodeError(codeOf(i.symbology, sampleValue(i.symbology))).toStdString(), "") << i.caption;
}

// Each symbology's sample, drawn as a picture and saved as PNG, reads back
// with zbar as the same text.
TEST(Barcode, SamplesReadBackWithZbar)
{
    tw::test::Scratch scratch;
    for (const SymbologyInfo &i : symbologies()) {
        if (!zbarReads(i.symbology))
            continue;
        const Code code = codeOf(i.symbology, sampleValue(i.symbology));
        const QImage image = renderImage(code, boxFor(i.symbology));
        const QString file = scratch.path(QStringLiteral("%1.png").arg(static_cast<int>(i.symbology)));
        ASSERT_TRUE(image.save(file)) << i.caption;
        EXPECT_EQ(tw::test::zbarRead(file).toStdString(), code.value.toStdString()) << i.caption;
    }
}

TEST(Barcode, QrCodeCarriesUtf8BytesAndEveryTurnReads)
{
    tw::test::Scratch scratch;
    // Chinese characters, a space and digits in one value: the text comes back whole only if the
    // reader receives the UTF-8 bytes unchanged.
    Code qr = codeOf(Symbology::QrCode, QString::fromUtf8("工商银行 转账支票 No.00123"));
    qr.quietZone = 4;
    Code code128 = codeOf(Symbology::Code128, sampleValue(Symbology::Code128));
    Code ean = codeOf(Symbology::Ean13, sampleValue(Symbology::Ean13));
    for (int direction = 0; direction < 4; ++direction) {
        // Pointers, so that the direction is set on the codes themselves; each is drawn again with
        // every direction from 0 to 3.
        for (Code *code : {&qr, &code128, &ean}) {
            code->direction = direction;
            // Directions 1 and 3 are quarter turns. The box turns with the code, 420 by 140
            // becoming 140 by 420, so the bars have the same length to spread over as when
            // upright.
            const bool across = direction % 2 == 1;
            QSize box = boxFor(code->symbology);
            if (across)
                box.transpose();
            const QString file = scratch.path(QStringLiteral("turn%1-%2.png").arg(direction).arg(static_cast<int>(code->symbology)));
            ASSERT_TRUE(renderImage(*code, box).save(file));
            EXPECT_EQ(tw::test::zbarRead(file).toStdString(), code->value.toStdString()) << "direction " << direction;
        }
    }
}

// The print path: the code drawn as vectors into a PDF in millimetres
// holds no picture, and the printed page (rasterised at 300 dpi) reads back.
TEST(Barcode, PrintsAsVectors)
{
    tw::test::Scratch scratch;
    const QString pdf = scratch.path(QStringLiteral("codes.pdf"));
    struct Printed { QRectF box; Code code; };
    // Boxes in millimetres on a page of 100 by 60. They lie more than 4 mm apart, so the crops
    // below, each 2 mm larger on every side, never take in part of a neighbour.
    const Printed printed[] = {
        {QRectF(5, 5, 50, 18), codeOf(Symbology::Code128, QStringLiteral("Tallisk2013"))},
        {QRectF(5, 30, 40, 20), codeOf(Symbology::Ean13, sampleValue(Symbology::Ean13))},
        {QRectF(62, 5, 25, 25), codeOf(Symbology::QrCode, QString::fromUtf8("票据 2013"))},
    };
    {
        // The block ends the painter and then the writer, which completes the PDF before the tools
        // below open it.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QSizeF(100, 60), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Set before the painter is opened, as the scale below is worked out from it: 1200 / 25.4
        // is about 47.2 dots per millimetre.
        writer.setResolution(1200);
        QPainter painter(&writer);
        const double dotsPerMm = writer.resolution() / 25.4;
        painter.scale(dotsPerMm, dotsPerMm);  // painter units: millimetres
        for (const Printed &p : printed)
            EXPECT_TRUE(paint(painter, p.box, p.code));
    }
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(images.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // pdfimages prints two heading lines even for a file without pictures and adds one line for
    // each picture it finds.
    EXPECT_EQ(lines.size(), 2) << "header lines only, no pictures:\n" << lines.join('\n').toStdString();

    QProcess raster;
    // With -singlefile the output is page.png, without a page number in its name, which is the
    // name loaded below.
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                  pdf, scratch.path(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(30000));
    const QImage page(scratch.path(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    const double dotsPerMm = 300 / 25.4;
    for (const Printed &p : printed) {
        // The margin keeps some white paper around the code for the reader. At 11.8 dots per
        // millimetre the first box, widened to 3 to 57 mm, is cut from dot 35 to dot 673.
        const QRectF mm = p.box.adjusted(-2, -2, 2, 2);
        const QRect dots(QPoint(int(mm.left() * dotsPerMm), int(mm.top() * dotsPerMm)),
                         QPoint(int(mm.right() * dotsPerMm), int(mm.bottom() * dotsPerMm)));
        const QString file = scratch.path(QStringLiteral("printed-%1.png").arg(static_cast<int>(p.code.symbology)));
        ASSERT_TRUE(page.copy(dots).save(file));
        EXPECT_EQ(tw::test::zbarRead(file).toStdString(), p.code.value.toStdString());
    }
}

// A value the symbology cannot encode, an empty value, a style without an
// entry and odd boxes give an empty code (the back colour), never a crash.
TEST(Barcode, UnencodableValuesGiveAnEmptyCode)
{
    struct Case { Symbology symbology; QString value; };
    // The check digits are off by one: 490123456789 needs 4, not 5, and 4901234 needs 7, not 8.
    // The 8000 Chinese characters come to 24000 bytes, while the largest QR code holds 2953.
    const Case cases[] = {
        {Symbology::Ean13, QStringLiteral("ABC")},
        {Symbology::Ean13, QStringLiteral("4901234567895")},  // wrong check digit
        {Symbology::UpcA, sampleForCodeType(1)},             // 13 digits
        {Symbology::Code128, QString::fromUtf8("票据")},
        {Symbology::Ean8, QStringLiteral("490123456789")},    // an EAN-13 length
        {Symbology::Ean13, QStringLiteral("4901234")},        // an EAN-8 length
        {Symbology::Ean8, QStringLiteral("49012348")},        // wrong check digit
        {Symbology::Codabar, QStringLiteral("40156")},
        {Symbology::Postnet, QStringLiteral("12a45")},
        {Symbology::QrCode, QString()},
        {Symbology::Code39, QString()},
        {Symbology::QrCode, QString(8000, QChar(u'中'))},    // too long for any version
        {Symbology::MicroQr, QString(100, QChar(u'x'))},
        {Symbology::None, QStringLiteral("123")},
    };
    const QColor back(255, 255, 192);
    for (const Case &c : cases) {
        Code code = codeOf(c.symbology, c.value);
        code.backColor = back;
        // None has no encoder to give a message, so for it only the drawing is checked.
        if (c.symbology != Symbology::None)
            EXPECT_FALSE(encodeError(code).isEmpty()) << c.value.left(20).toStdString();
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        // Starting from black shows that paint itself fills the whole box with the back colour,
        // although it returns false.
        image.fill(Qt::black);
        QPainter painter(&image);
        EXPECT_FALSE(paint(painter, QRectF(0, 0, 200, 100), code, Fit::DevicePixels));
        painter.end();
        EXPECT_TRUE(isAllColour(image, back)) << c.value.left(20).toStdString();
    }

    // Boxes too small or flat for a readable code still draw without harm.
    const Code ean = codeOf(Symbology::Ean13, sampleValue(Symbology::Ean13));
    // The image has the size asked for even when there is no room for bars; only a box without
    // width or height gives a null image.
    for (QSize size : {QSize(3, 3), QSize(300, 4), QSize(4, 300), QSize(1, 1)})
        EXPECT_EQ(renderImage(ean, size).size(), size);
    EXPECT_TRUE(renderImage(ean, QSize(0, 10)).isNull());
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    EXPECT_FALSE(paint(painter, QRectF(0, 0, 0, 10), ean));
}

// Fore and back colours are the only colours of a code without text; the
// bars fill the box's height, a QR code is a square centred in its box, and
// a quarter turn lays a linear code along the box's height.
TEST(Barcode, ColoursAndLayout)
{
    Code code = codeOf(Symbology::Code128, QStringLiteral("Tallisk2013"));
    // Smoothed letters would bring in mixed colours and fail the check for two colours below.
    code.showText = false;
    code.foreColor = QColor(0, 0, 160);
    code.backColor = QColor(255, 255, 0);
    const QImage image = renderImage(code, QSize(400, 60));
    int fore = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A bar edge that falls between two pixels would be blended and fail here, so this
            // also shows that the bars lie on whole pixels.
            ASSERT_TRUE(p == code.foreColor.rgba() || p == code.backColor.rgba()) << x << "," << y;
            fore += p == code.foreColor.rgba();
        }
    EXPECT_GT(fore, 0);
    // A bar runs from the top row to the bottom row.
    int column = -1;
    for (int x = 0; x < image.width() && column < 0; ++x)
        if (image.pixel(x, 0) == code.foreColor.rgba())
            column = x;
    ASSERT_GE(column, 0);
    EXPECT_EQ(image.pixel(column, image.height() - 1), code.foreColor.rgba());

    // QR: square in the middle of a wide box, modules of whole pixels.
    Code qr = codeOf(Symbology::QrCode, sampleValue(Symbology::QrCode));
    const QImage wide = renderImage(qr, QSize(300, 100));
    // The starting values lie outside the image, so the first drawn pixel sets all four. If
    // nothing is drawn, the differences stay -301 and -101, and the comparison for a square fails.
    int minX = 300, maxX = -1, minY = 100, maxY = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            if (wide.pixel(x, y) != QColor(Qt::white).rgba()) {
                minX = std::min(minX, x); maxX = std::max(maxX, x);
                minY = std::min(minY, y); maxY = std::max(maxY, y);
            }
    EXPECT_EQ(maxX - minX, maxY - minY);
    EXPECT_EQ((maxX - minX + 1) % 21, 0);  // version 1: 21 modules
    // The mean of the first and last pixel column lies half a pixel left of the true middle for an
    // even width: 80 pixels centred in 300 run from 110 to 189, mean 149.5. The tolerance allows
    // for that and for rounding to whole pixels.
    EXPECT_NEAR((minX + maxX) / 2.0, 150, 1.0);

    // Turned a quarter: the bars lie across a tall box.
    code.direction = 1;
    // The same code as above with the box's sides exchanged. The search now runs down the left
    // edge, and the row it finds must have the fore colour at the right edge too.
    const QImage tall = renderImage(code, QSize(60, 400));
    int row = -1;
    for (int y = 0; y < tall.height() && row < 0; ++y)
        if (tall.pixel(0, y) == code.foreColor.rgba())
            row = y;
    ASSERT_GE(row, 0);
    EXPECT_EQ(tall.pixel(tall.width() - 1, row), code.foreColor.rgba());
}

namespace {

// The painter commands of a code drawn into a box, as QPicture records them.
QByteArray drawnCommands(const Code &code, const QRectF &box, Fit fit)
{
    // Recording commands instead of pixels shows differences in position too small to change an
    // image. The painter has to end before data() is read, and the bytes are copied because the
    // picture goes away on return.
    QPicture picture;
    QPainter p(&picture);
    paint(p, box, code, fit);
    p.end();
    return QByteArray(picture.data(), int(picture.size()));
}

} // namespace

TEST(Barcode, CodesOfOneShapeDrawAsEachDrawnAlone)
{
    // Values of one length mostly share a shape, so all after the first
    // reuse its measure; each must draw exactly as it does with nothing
    // measured before.
    struct Case {
        Symbology symbology;
        std::vector<const char *> values;
    };
    // Several rows mix lengths or add-ons, such as EAN-13 with 13 digits, with 12 and with +12 or
    // +54321. A measure reused for a value of another shape would then show up as a different
    // drawing.
    const Case cases[] = {
        {Symbology::UpcA, {"012345678905", "72527273070", "036000291452"}},
        {Symbology::UpcE, {"01234565", "04252614", "0123456"}},
        {Symbology::Ean13, {"4901234567894", "590123412345", "4006381333931", "4901234567894+12", "4006381333931+54321"}},
        {Symbology::Ean8, {"49012347", "9638507", "96385074"}},
        {Symbology::Codabar, {"A40156B", "A12345B", "C1234567D", "A1B"}},
        {Symbology::Code39, {"100000", "100001", "TALLISK-2013", "NO 99", "小", "ABC"}},
        {Symbology::Code128, {"100000", "100001", "12345678", "Tallisk2013", "a", "Hello World 12345"}},
        {Symbology::Postnet, {"123456789", "987654321", "12345", "12345678901"}},
    };
    // One ordinary box away from the origin, one with fractional sides and one only 9 high. With
    // text, fit and direction they make 24 settings for each symbology.
    const QRectF boxes[] = {QRectF(10, 20, 420, 140), QRectF(0, 0, 45.5, 12.25), QRectF(3, 4, 300, 9)};
    for (const Case &c : cases)
        for (const bool showText : {true, false})
            for (const Fit fit : {Fit::Exact, Fit::DevicePixels})
                for (const QRectF &box : boxes)
                    for (const int direction : {0, 1}) {
                        auto code = [&](const char *value) {
                            Code k = codeOf(c.symbology, QString::fromUtf8(value));
                            k.showText = showText;
                            k.direction = direction;
                            return k;
                        };
                        // Without this, shapes measured under the previous setting would still be
                        // there, and the first value would not start from nothing.
                        forgetMeasuredShapes();
                        std::vector<QByteArray> inTurn;
                        for (const char *v : c.values)
                            inTurn.push_back(drawnCommands(code(v), box, fit));
                        for (size_t i = 0; i < c.values.size(); ++i) {
                            // Cleared before each value, not once before the loop, so that every
                            // drawing on this side is measured afresh and none borrows from the
                            // value before it.
                            forgetMeasuredShapes();
                            EXPECT_EQ(drawnCommands(code(c.values[i]), box, fit), inTurn[i])
                                << c.values[i] << " text " << showText << " fit " << int(fit) << " box "
                                << box.width() << "x" << box.height() << " turn " << direction;
                        }
                    }
}
