/*
 * Renders bill fields through the fixture, writes the surface to a PDF in the scratch directory
 * and reads that file back with command-line tools, so what is checked is the finished document
 * and not the list of drawing operations. Positions come back as word boxes in millimetres.
 * Barcodes are rasterised and decoded. The tests share the fixture's surface, so paper size must
 * be set before `render`, and `writePdf` must succeed before a tool reads the file. Where a needed
 * tool is not installed, a test skips instead of failing.
 */
#include "printingtest.h"
#include "support/zbarread.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace tw::printing;
using namespace tw::print;
using tw::test::field;

namespace {

class BillPdf : public tw::test::RenderFixture {
protected:
    // The search stops at the first missing program. The font counts as a tool here because the
    // position checks allow only 0.1 mm, which a substituted face with other metrics could exceed.
    bool haveTools() const
    {
        for (const char *tool : {"pdftotext", "pdftoppm", "zbarimg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return false;
        return tw::test::haveTestFont();
    }

    QHash<QString, QRectF> words(const QString &pdf) { return tw::test::pdfWords(pdf); }

    // The code zbar reads in a region of page 1 (mm) rendered at 300 dpi.
    QString readCode(const QString &pdf, const QRectF &mm)
    {
        // Pixels per millimetre at 300 dpi, an inch being 25.4 mm. The crop values are cut to
        // whole pixels: a left edge of 18 mm is 212.6 pixels and is passed as 212.
        const double px = 300 / 25.4;
        // The region's left edge names the image, so two regions read in one test need different
        // whole millimetres: 18 and 58 give code-18 and code-58. With `-singlefile` pdftoppm adds
        // no page number, so the result is exactly this base plus ".png".
        const QString base = scratch_.path(QStringLiteral("code-%1").arg(int(mm.left())));
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                 QStringLiteral("-x"), QString::number(int(mm.left() * px)), QStringLiteral("-y"),
                 QString::number(int(mm.top() * px)), QStringLiteral("-W"), QString::number(int(mm.width() * px)),
                 QStringLiteral("-H"), QString::number(int(mm.height() * px)), pdf, base});
        // A program that does not start, runs past 30 seconds or exits with an error yields a null
        // string, which then fails the caller's comparison with the code's value.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        return tw::test::zbarRead(base + QStringLiteral(".png"));
    }
};

TEST_F(BillPdf, TextAndCodesLandWhereTheBillSays)
{
    if (!haveTools())
        GTEST_SKIP() << "poppler-utils, zbar-tools or Liberation Sans missing";
    const QString font = QStringLiteral("Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=Arial,Size=12");
    // Top-left and middle-centre labels, a QR code and an EAN-13 barcode,
    // printed 2 mm right and 3 mm down.
    auto left = field(QStringLiteral("标签"), QStringLiteral("L"), 20, 10, 60, 8, QStringLiteral("Payee"));
    left.prtFont = font;
    left.mt[3] = left.mt[4] = QStringLiteral("0");
    auto centred = field(QStringLiteral("标签"), QStringLiteral("C"), 20, 20, 60, 10, QStringLiteral("Centred"));
    centred.prtFont = font;
    // In a label "2" is the middle in both directions. Text boxes count differently: there "2" in
    // MT4 is right and "2" in MT5 is bottom.
    centred.mt[3] = centred.mt[4] = QStringLiteral("2");
    tw::barcode::Code qr;
    qr.symbology = tw::barcode::Symbology::QrCode;
    qr.value = QStringLiteral("Tallworks 账单 12345");
    qr.quietZone = 2;
    auto qrField = field(QStringLiteral("条形码"), QStringLiteral("Q"), 20, 40, 25, 25);
    qrField.code = qr;
    tw::barcode::Code ean;
    ean.symbology = tw::barcode::Symbology::Ean13;
    ean.value = QStringLiteral("4901234567894");
    auto eanField = field(QStringLiteral("条形码"), QStringLiteral("E"), 60, 40, 50, 20);
    eanField.code = ean;

    // Surface sizes are in twips, about 56.7 to the millimetre. The page of 130 by 80 mm has to
    // hold the shifted fields: the barcode ends at 60 + 50 + 2 = 112 mm across and the QR code at
    // 40 + 25 + 3 = 68 mm down.
    surface.setPaperWidth(130 * 56.7);
    surface.setPaperHeight(80 * 56.7);
    RenderOptions o;
    o.printOffsetX = 2;
    o.printOffsetY = 3;
    ASSERT_FALSE(render({left, centred, qrField, eanField}, o).stopped);
    const QString pdf = scratch_.path(QStringLiteral("bill.pdf"));
    ASSERT_TRUE(surface.writePdf(pdf));

    const QHash<QString, QRectF> found = words(pdf);
    ASSERT_TRUE(found.contains(QStringLiteral("Payee"))) << found.keys().join(' ').toStdString();
    ASSERT_TRUE(found.contains(QStringLiteral("Centred")));
    const QRectF payee = found[QStringLiteral("Payee")];
    // The field's corner plus the offsets: 20 + 2 = 22 mm and 10 + 3 = 13 mm.
    EXPECT_NEAR(payee.left(), 22, 0.1);
    EXPECT_NEAR(payee.top(), 13, 0.1);
    const QRectF centre = found[QStringLiteral("Centred")];
    // The field's middle plus the offsets: 20 + 60 / 2 + 2 = 52 mm and 20 + 10 / 2 + 3 = 28 mm.
    EXPECT_NEAR(centre.center().x(), 52, 0.1);
    EXPECT_NEAR(centre.center().y(), 28, 0.1);

    // The regions leave 4 mm around each printed code, so the reader sees a blank margin and no
    // neighbouring field. The QR code lies at 22 to 47 mm across and the crop runs from 18 to 51.
    EXPECT_EQ(readCode(pdf, QRectF(18, 39, 33, 33)), qr.value);
    EXPECT_EQ(readCode(pdf, QRectF(58, 39, 58, 28)), ean.value);
}

TEST_F(BillPdf, TheTextLayerHoldsTheTextAsDrawn)
{
    // Only text is extracted here, without positions or images, so the other tools and the test
    // font are not required.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    // Labels in the Chinese faces templates use most: Latin letters with
    // digits after them, and characters whose glyphs radicals share.
    std::vector<FieldPrintView> fields;
    const char *texts[] = {"No.12", "A1", "n1", "共1页", "支票"};
    const char *faces[] = {"宋体", "黑体"};
    double top = 5;
    for (const char *face : faces)
        for (const char *text : texts) {
            auto f = field(QStringLiteral("标签"), QString::fromUtf8(text), 10, top, 60, 8, QString::fromUtf8(text));
            f.prtFont = QStringLiteral("Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=%1,Size=12")
                            .arg(QString::fromUtf8(face));
            f.mt[3] = f.mt[4] = QStringLiteral("0");
            fields.push_back(f);
            // Fields 8 mm high go 9 mm apart, so each text gets a line of its own. The tenth
            // starts at 5 + 9 * 9 = 86 mm and still ends above the 100 mm page edge.
            top += 9;
        }
    surface.setPaperWidth(130 * 56.7);
    surface.setPaperHeight(100 * 56.7);
    ASSERT_FALSE(render(fields, RenderOptions()).stopped);
    const QString pdf = scratch_.path(QStringLiteral("text.pdf"));
    ASSERT_TRUE(surface.writePdf(pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Whole lines are compared, so a space slipped in between letters and digits, or a radical in
    // place of the character, breaks the match. Each text is expected twice, once for each face.
    for (const char *text : texts)
        EXPECT_EQ(lines.count(QString::fromUtf8(text)), 2) << text << " in: " << lines.join('|').toStdString();
}

} // namespace
