#pragma once
#include "platform/print/printers.h"
#include "support/testsupport.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace tw::test {

// Fake printers writing into a scratch folder, in use for the lifetime of
// the fixture.
class PrintFixture : public ::testing::Test {
protected:
    PrintFixture()
        : printers_(std::make_unique<print::PdfPrinters>(
              scratch_.path(QString()),
              QList<print::PdfPrinters::Printer>{{QStringLiteral("Office Laser"), {}},
                                                  {QStringLiteral("Dot Matrix"), QMarginsF(4 * 56.7, 5 * 56.7, 0, 0)}})),
          scope_(printers_.get())
    {
    }

    Scratch scratch_;
    std::unique_ptr<print::PdfPrinters> printers_;
    print::ScopedPrinters scope_;
};

// The fixed font of the measurement tests.
inline bool haveTestFont()
{
    return QFontInfo(QFont(QStringLiteral("Liberation Sans"))).family() == QLatin1String("Liberation Sans");
}

// Renders the top-left `cropMm` millimetres of page 1 of a PDF at `dpi` in
// grey (pdftoppm); a null image when the tool is missing or fails.
inline QImage rasterise(const QString &pdf, int dpi, int cropMm)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return {};
    const QString base = pdf + QStringLiteral("-page");
    QProcess p;
    p.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                   QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"),
                   QStringLiteral("-W"), QString::number(cropMm * dpi / 25.4, 'f', 0), QStringLiteral("-H"),
                   QString::number(cropMm * dpi / 25.4, 'f', 0), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, base});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QImage(base + QStringLiteral(".pgm"));
}

// Bounding box of the pixels darker than mid grey, in image pixels.
inline QRect inkBox(const QImage &image)
{
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    int x0 = g.width(), y0 = g.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < g.height(); ++y) {
        const uchar *line = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x)
            if (line[x] < 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

} // namespace tw::test
