#include "platform/messages.h"
#include "platform/print/surface.h"
#include "printtest_support.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tw::print;

namespace {

class PrintOutput : public tw::test::PrintFixture {
protected:
    // A filled 10 mm square at (20 mm, 30 mm), as a bill draws: mm × 56.7.
    void drawSquare(PrintSurface &s)
    {
        s.setBrushStyle(0);
        s.setBrushColor(0);
        s.setPenWidth(QStringLiteral("1twip"));
        s.drawRectangle(20 * 56.7, 30 * 56.7, 30 * 56.7, 40 * 56.7);
    }

    // The ink of page 1 in millimetres from the sheet's top-left corner.
    QRectF inkMm(const QString &pdf)
    {
        const int dpi = 1200;
        const QImage image = tw::test::rasterise(pdf, dpi, 60);
        if (image.isNull())
            return {};
        const QRect box = tw::test::inkBox(image);
        const double mmPerPx = 25.4 / dpi;
        return QRectF(box.left() * mmPerPx, box.top() * mmPerPx, (box.width()) * mmPerPx, (box.height()) * mmPerPx);
    }

    bool haveTools() const { return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(); }
};

TEST_F(PrintOutput, SquareLandsWhereItWasDrawnInThePdf)
{
    if (!haveTools())
        GTEST_SKIP() << "pdftoppm is not installed";
    PrintSurface s;
    s.startDoc();
    drawSquare(s);
    s.endDoc();
    const QString pdf = scratch_.path(QStringLiteral("square.pdf"));
    ASSERT_TRUE(s.writePdf(pdf));
    const QRectF ink = inkMm(pdf);
    EXPECT_NEAR(ink.left(), 20, 0.1);
    EXPECT_NEAR(ink.top(), 30, 0.1);
    EXPECT_NEAR(ink.right(), 30, 0.1);
    EXPECT_NEAR(ink.bottom(), 40, 0.1);
}

TEST_F(PrintOutput, PrinterDrawsFromItsPrintableOrigin)
{
    if (!haveTools())
        GTEST_SKIP() << "pdftoppm is not installed";
    // "Dot Matrix" cannot print the first 4 mm from the left and 5 mm from the
    // top: the square lands that much further in, which is what the print
    // schemes calibrate away.
    PrintSurface s;
    ASSERT_TRUE(s.setDevice(QStringLiteral("Dot Matrix")));
    s.startDoc();
    drawSquare(s);
    s.endDoc();
    ASSERT_TRUE(s.printDoc(false));
    ASSERT_EQ(printers_->jobs().size(), 1);
    EXPECT_EQ(printers_->printDialogCount(), 0);
    const QRectF ink = inkMm(printers_->jobs()[0].path);
    EXPECT_NEAR(ink.left(), 24, 0.1);
    EXPECT_NEAR(ink.top(), 35, 0.1);
}

// Every page of a PDF has its text at its box and its own paper: pages of
// one size in a row, and a size that changes and changes back.
TEST_F(PrintOutput, TextGoesIntoThePdfAtItsBox)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty() || !tw::test::haveTestFont())
        GTEST_SKIP() << "pdftotext or Liberation Sans missing";
    const struct {
        int orientation;
        const char *word;
        double x, y;      // twips
        QSizeF paper;     // points
    } pages[] = {
        {0, "Tallworks", 2000, 4000, {595, 842}},
        {0, "Again", 2000, 4000, {595, 842}},
        {1, "Second", 1000, 1000, {842, 595}},
        {0, "Fourth", 3000, 2000, {595, 842}},
    };
    PrintSurface s;
    tw::FontText f;
    f.name = QStringLiteral("Liberation Sans");
    f.size = 12;
    s.setFont(f);
    s.setTextAlign(Align::LeftTop);
    for (const auto &page : pages) {
        s.setOrientation(page.orientation);
        if (!s.isDocOpen())
            s.startDoc();
        else
            s.newPage();
        s.textBox(QString::fromLatin1(page.word), page.x, page.y, 6000, 1000);
    }
    s.endDoc();
    const QString pdf = scratch_.path(QStringLiteral("text.pdf"));
    ASSERT_TRUE(s.writePdf(pdf));
    QProcess p;
    p.start(tool, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression sheet(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    QList<QSizeF> sizes;
    for (auto it = sheet.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    ASSERT_EQ(sizes.size(), int(std::size(pages))) << out.toStdString();
    for (int i = 0; i < sizes.size(); ++i) {
        const auto &page = pages[i];
        EXPECT_EQ(sizes[i], page.paper) << page.word;
        // 20 twips to the point; the word's box starts at the text box's
        // left and its line top.
        const QRegularExpression re(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>%1<")
                                        .arg(QLatin1String(page.word)));
        const QRegularExpressionMatch m = re.match(out);
        ASSERT_TRUE(m.hasMatch()) << page.word << "\n" << out.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), page.x / 20, 1.0) << page.word;
        EXPECT_NEAR(m.captured(2).toDouble(), page.y / 20, 3.0) << page.word;
    }
}

TEST_F(PrintOutput, PrintDialogChoosesPrinterRangeAndCopies)
{
    PrintSurface s;
    s.setDevice(QStringLiteral("DISPLAY"));
    s.startDoc();
    for (int i = 0; i < 4; ++i) {
        s.drawLine(0, 0, 100, 100);
        if (i < 3)
            s.newPage();
    }
    // Nothing is printed while the document is being built.
    EXPECT_FALSE(s.printDoc(false));
    s.endDoc();

    // Cancelled: nothing printed, the range stays unset.
    printers_->acceptPrintDialog = false;
    EXPECT_FALSE(s.printDoc(true, s.fromPage(), s.toPage()));
    EXPECT_TRUE(printers_->jobs().isEmpty());
    EXPECT_EQ(s.fromPage(), 0);

    printers_->acceptPrintDialog = true;
    printers_->dialogPrinter = QStringLiteral("Dot Matrix");
    printers_->dialogFromPage = 2;
    printers_->dialogToPage = 3;
    printers_->dialogCopies = 2;
    ASSERT_TRUE(s.printDoc(true, s.fromPage(), s.toPage()));
    ASSERT_EQ(printers_->jobs().size(), 1);
    const PrintJob &job = printers_->jobs()[0].job;
    EXPECT_EQ(job.printer, QStringLiteral("Dot Matrix"));
    EXPECT_EQ(job.fromPage, 2);
    EXPECT_EQ(job.toPage, 3);
    EXPECT_EQ(job.copies, 2);
    EXPECT_EQ(s.fromPage(), 2);
    EXPECT_EQ(s.toPage(), 3);
    EXPECT_EQ(s.device(), QStringLiteral("Dot Matrix"));

    // Without the dialog, on "DISPLAY": the default printer, all pages.
    s.setDevice(QStringLiteral("DISPLAY"));
    ASSERT_TRUE(s.printDoc(false));
    EXPECT_EQ(printers_->jobs()[1].job.printer, QStringLiteral("Office Laser"));
    EXPECT_EQ(printers_->jobs()[1].job.toPage, 4);
    EXPECT_TRUE(QFile::exists(printers_->jobs()[1].path));
}

TEST_F(PrintOutput, PageSetupLeavesTheChoiceOnTheSurface)
{
    PrintSurface s;
    PageSetup answer;
    answer.printer = QStringLiteral("Dot Matrix");
    answer.paperSize = 8;
    answer.paper = QSizeF(23811, 16838);
    answer.orientation = 1;
    answer.margins = QMarginsF(600, 700, 800, 900);
    printers_->pageSetupAnswer = answer;

    printers_->acceptPageSetup = false;
    EXPECT_FALSE(s.pageSetupDialog());
    EXPECT_EQ(s.paperSize(), 9);

    printers_->acceptPageSetup = true;
    ASSERT_TRUE(s.pageSetupDialog());
    EXPECT_EQ(s.device(), QStringLiteral("Dot Matrix"));
    EXPECT_EQ(s.paperSize(), 8);
    EXPECT_EQ(s.orientation(), 1);
    EXPECT_DOUBLE_EQ(s.paperWidth(), 23811);
    EXPECT_DOUBLE_EQ(s.paperHeight(), 16838);
    EXPECT_DOUBLE_EQ(s.marginTop(), 700);
    EXPECT_DOUBLE_EQ(s.marginBottom(), 900);
}

TEST_F(PrintOutput, PageSetupWithoutAPrinterSaysSo)
{
    PdfPrinters none(scratch_.path(QString()), {});
    ScopedPrinters scope(&none);
    tw::ui::ScopedResponder ui;
    PrintSurface s;
    EXPECT_FALSE(s.pageSetupDialog());
    EXPECT_EQ(ui.script.texts(), QStringList{kMsgNoPrinterInstalled});
    EXPECT_EQ(ui.script.calls().front().icon, tw::ui::Icon::Warning);
    EXPECT_EQ(none.pageSetupCount(), 0);
    EXPECT_EQ(s.paperSize(), 9);
}

// The system page-setup dialog, confirmed without a change, gives back
// what it was opened with, to the twip and in landscape too, however often
// it is confirmed; a choice in it is read as it shows it.
TEST(PageSetupDialog, ShowsAndGivesBackTheSetupToTheTwip)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    PageSetup setup;
    setup.paperSize = 9;
    setup.paper = QSizeF(16838, 11906); // A4 as oriented
    setup.orientation = 1;
    setup.margins = QMarginsF(567, 567, 850, 1134); // 10, 10, 15, 20 mm
    // Opens the dialog on the setup, lets `user` act in it, confirms it.
    const auto confirm = [&printer](const PageSetup &from, const std::function<void(QDialog &)> &user) {
        layOutPageSetup(printer, from);
        QPageSetupDialog dialog(&printer);
        QTimer::singleShot(0, &dialog, [&] {
            user(dialog);
            dialog.accept();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        PageSetup back;
        readPageSetupDialog(dialog, printer, back);
        return back;
    };
    PageSetup back = setup;
    for (int confirmation = 0; confirmation < 3; ++confirmation) {
        back = confirm(back, [](QDialog &dialog) {
            auto *top = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("topMargin"));
            auto *landscape = dialog.findChild<QRadioButton *>(QStringLiteral("landscape"));
            ASSERT_TRUE(top && landscape);
            EXPECT_EQ(top->text(), QStringLiteral("10.00mm"));
            EXPECT_TRUE(landscape->isChecked());
        });
        EXPECT_EQ(back.orientation, 1);
        EXPECT_EQ(back.margins, setup.margins);
        EXPECT_EQ(back.paperSize, 9);
        EXPECT_NEAR(back.paper.width(), 16838, 20); // A4 in whole points
    }
    back = confirm(back, [](QDialog &dialog) {
        dialog.findChild<QRadioButton *>(QStringLiteral("portrait"))->setChecked(true);
        dialog.findChild<QDoubleSpinBox *>(QStringLiteral("topMargin"))->setValue(12.5);
    });
    EXPECT_EQ(back.orientation, 0);
    EXPECT_EQ(back.margins.top(), 709); // 12.5 mm
    EXPECT_EQ(back.margins.left(), 567);
}

TEST_F(PrintOutput, EmptyDocumentIsNotWritten)
{
    PrintSurface s;
    EXPECT_FALSE(s.writePdf(scratch_.path(QStringLiteral("none.pdf"))));
    EXPECT_FALSE(s.printDoc(false));
}

} // namespace

#include <QPrinter>

namespace {

// The printer path of the system catalogue, on a printer that writes PDF:
// pages change size and orientation within one job.
TEST_F(PrintOutput, PrinterPathKeepsEachPagesPaper)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    PrintSurface s;
    s.startDoc();
    s.drawLine(0, 0, 1000, 1000);
    s.setPaperSize(UserPaperSize);
    s.setPaperWidth(175 * 56.7);
    s.setPaperHeight(80 * 56.7);
    s.newPage();
    s.drawLine(0, 0, 1000, 1000);
    s.setPaperSize(9);
    s.setOrientation(1);
    s.newPage();
    s.drawLine(0, 0, 1000, 1000);
    s.endDoc();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = scratch_.path(QStringLiteral("printer.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(printPages(printer, s.pages(), 1, 3));

    QProcess p;
    p.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression re(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    QList<QSizeF> sizes;
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_NEAR(sizes[0].width(), 595, 1);   // A4 in points
    EXPECT_NEAR(sizes[1].width(), 175 / 25.4 * 72, 1.5);
    EXPECT_NEAR(sizes[1].height(), 80 / 25.4 * 72, 1.5);
    EXPECT_NEAR(sizes[2].width(), 842, 1);   // A4 landscape
    EXPECT_NEAR(sizes[2].height(), 595, 1);
}

} // namespace
