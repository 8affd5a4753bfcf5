/*
 * Checks ideographOfRadical on fixed pairs and mendTextLayer on two files that must stay as they
 * are, one that is no PDF and one with Latin text only. The PDF is drawn on a surface, written out
 * and compared byte for byte.
 */
#include "platform/print/pdftextlayer.h"
#include "platform/print/surface.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tw::print;

namespace {

TEST(PdfTextLayer, RadicalsStandForTheirIdeographs)
{
    const struct {
        char32_t from, to;
    } cases[] = {
        {0x2EDA, 0x9875}, // ⻚ 页, a simplified form
        {0x2F40, 0x652F}, // ⽀ 支
        {0x2F08, 0x4EBA}, // ⼈ 人
        {0x2F47, 0x65E5}, // ⽇ 日
        {0x9875, 0x9875}, // an ideograph stays
        {U'A', U'A'},
    };
    // A failure prints the code point in hex, as the table above gives it.
    for (const auto &c : cases)
        EXPECT_EQ(ideographOfRadical(c.from), c.to) << std::hex << unsigned(c.from);
}

TEST(PdfTextLayer, FilesWithNothingToMendAreLeftAsTheyAre)
{
    QTemporaryDir dir;
    // Not a PDF: refused, untouched.
    const QString text = dir.filePath(QStringLiteral("note.pdf"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a pdf at all\n");
    }
    EXPECT_FALSE(mendTextLayer(text));
    // Sixteen characters and the line break; a changed size would show that the refused file had
    // been written to.
    EXPECT_EQ(QFileInfo(text).size(), 17);

    // Latin text only: nothing appended.
    PrintSurface s;
    s.setDevice(QStringLiteral("DISPLAY"));
    s.startDoc();
    s.setFontName(QStringLiteral("Arial"));
    s.textBox(QStringLiteral("Payee No.12"), 567, 567, 4000, 400);
    s.endDoc();
    const QString pdf = dir.filePath(QStringLiteral("latin.pdf"));
    ASSERT_TRUE(s.writePdf(pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // Closed so that the mending works on a file not held open here, and so that the same QFile
    // can open it again.
    f.close();
    EXPECT_TRUE(mendTextLayer(pdf));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

} // namespace
