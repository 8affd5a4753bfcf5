/*
 * Checks the mapping from radical characters to ordinary ideographs and the mending of a PDF's
 * text layer. The mapping is tried on a few fixed pairs and then on the whole radical range,
 * against an answer worked out here from the glyphs of the installed faces. The mending is tried
 * on files that must keep their bytes.
 */
#include "platform/print/pdf_text_layer.h"
#include "platform/print/surface.h"

#include "platform/font_text.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QRawFont>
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
    for (const auto &c : cases)
        EXPECT_EQ(ideographOfRadical(c.from), c.to) << std::hex << unsigned(c.from);
}

// Every radical against a scan of every ideograph of the faces: the first
// ideograph (unified block, then extension A) of the first face that shows
// it with the radical's glyph, else the compatibility form.
TEST(PdfTextLayer, EveryRadicalGetsTheIdeographAScanFinds)
{
    // Entry f belongs to faces[f]. Both lists grow together at the end of the loop, so a face that
    // is skipped does not shift the pairs.
    std::vector<QHash<quint32, char32_t>> firstByGlyph;
    std::vector<QRawFont> faces;
    for (const char *name : {"宋体", "黑体"}) {
        const QRawFont raw = QRawFont::fromFont(QFont(tw::substituteFontFamily(QString::fromUtf8(name))));
        if (!raw.isValid())
            continue;
        QHash<quint32, char32_t> first;
        for (const auto &[lo, hi] : {std::pair<char32_t, char32_t>{0x4E00, 0x9FFF}, {0x3400, 0x4DBF}})
            for (char32_t u = lo; u <= hi; ++u) {
                const QList<quint32> g = raw.glyphIndexesForString(QString(QChar(char16_t(u))));
                // Glyph 0 means that the face lacks the character. Keeping the first entry for a
                // glyph gives the unified block precedence, as it is scanned first.
                if (!g.isEmpty() && g[0] != 0 && !first.contains(g[0]))
                    first.insert(g[0], u);
            }
        faces.push_back(raw);
        firstByGlyph.push_back(std::move(first));
    }
    ASSERT_FALSE(faces.empty());
    int viaGlyph = 0;
    for (char32_t r = 0x2E80; r <= 0x2FDF; ++r) {
        const QString radical = QString(QChar(char16_t(r)));
        char32_t expected = 0;
        // A face that lacks the radical, or has no ideograph with its glyph, leaves expected at 0
        // and the next face is asked.
        for (std::size_t f = 0; f < faces.size() && expected == 0; ++f) {
            const QList<quint32> g = faces[f].glyphIndexesForString(radical);
            if (!g.isEmpty() && g[0] != 0)
                expected = firstByGlyph[f].value(g[0], 0);
        }
        viaGlyph += expected != 0;
        if (expected == 0) {
            // For example, U+2F08 normalizes to U+4EBA. A code point without a compatibility form
            // normalizes to itself and is expected back unchanged.
            const QString n = radical.normalized(QString::NormalizationForm_KC);
            expected = n.size() == 1 ? n.at(0).unicode() : r;
        }
        EXPECT_EQ(ideographOfRadical(r), expected) << std::hex << unsigned(r);
    }
    // The range holds 352 code points. Without this floor the test could pass on the compatibility
    // forms alone.
    EXPECT_GT(viaGlyph, 200); // the faces draw most radicals like their ideographs
}

TEST(PdfTextLayer, FilesWithNothingToMendAreLeftAsTheyAre)
{
    QTemporaryDir dir;
    // Not a PDF: refused, untouched.
    const QString text = dir.filePath(QStringLiteral("note.pdf"));
    {
        // The inner scope closes the file, so its 17 bytes are on disk before mendTextLayer opens
        // it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a pdf at all\n");
    }
    EXPECT_FALSE(mendTextLayer(text));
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
    f.close();
    // True although nothing changes: the result does not tell whether the file was altered.
    EXPECT_TRUE(mendTextLayer(pdf));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

} // namespace
