/*
 * Checks the conversion between plain text and RTF in both directions. Text is written and read
 * back, documents in the style of other writers are read for their text, and damaged ones must
 * yield whatever can be read. The reader returns an optional: empty means the input is not RTF at
 * all, while an empty string is a valid result. The last test reads a file made by an installed
 * office suite and is skipped where there is none.
 */
#include "platform/rtf.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tw;

namespace {

using tw::test::S;

TEST(Rtf, RoundTripKeepsTheText)
{
    // Backslashes and braces have meaning in RTF, so a text full of them, even one that looks like
    // RTF itself, must come back unchanged. The empty text and leading or trailing line breaks
    // must survive too.
    const char *texts[] = {
        "",
        "IF [金额] > 0 THEN",
        "Sub BeforePrint()\n  My.Controls(\"金额_Name\").Text = \"壹佰\"\nEnd Sub",
        "a\\b {c} \\par {\\rtf1} }{",
        "\n\nfirst after two empty lines\n\n",
        "tab\there; 😀 beyond the BMP; ' apostrophe",
        "ü é ß — “quoted”",
    };
    for (const char *t : texts) {
        const QByteArray rtf = rtf::fromPlainText(S(t));
        EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936")) << t;
        // The cast is needed because char may be signed: a byte of 0x80 or more would be negative
        // and pass the comparison.
        for (char ch : rtf)
            ASSERT_TRUE(uchar(ch) < 0x80) << "the file is plain ASCII: " << t;
        // Compared with a filled optional, so for the empty text a result of "not RTF" fails as
        // well.
        EXPECT_EQ(rtf::toPlainText(rtf), std::optional<QString>(S(t))) << t << "\n" << rtf.constData();
    }
    // CR LF and lone CR are line breaks of the text too.
    EXPECT_EQ(rtf::toPlainText(rtf::fromPlainText(S("a\r\nb\rc"))), std::optional<QString>(S("a\nb\nc")));
    // The font is 宋体, written in the file's code page.
    EXPECT_TRUE(rtf::fromPlainText(QString()).contains("\\fcharset134 \\'cb\\'ce\\'cc\\'e5;"));
}

TEST(Rtf, ReadsDocumentsOfOtherWriters)
{
    struct Case {
        const char *what;
        const char *rtf;
        const char *text;
    } cases[] = {
        {"cp936 bytes, no code page named (936 assumed)", "{\\rtf1\\ansi {\\fonttbl{\\f0 x;}}\\'bd\\'f0\\'b6\\'ee}", "金额"},
        {"cp1252 named", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9\\par na\\'efve}", "café\nnaïve"},
        {"\\u with \\uc1 skips one fallback", "{\\rtf1\\uc1 \\u37329?\\u-26467?x}", "金额x"},
        {"\\uc2 skips two fallbacks, \\'hh counted as one",
         "{\\rtf1\\ansi\\ansicpg936\\uc2 \\u37329\\'bd\\'f0\\u-26467\\'b6\\'eey}", "金额y"},
        {"\\uc0: nothing skipped", "{\\rtf1\\uc0\\u37329 a}", "金a"},
        {"\\uc is scoped to its group", "{\\rtf1{\\uc2\\u37329 ab}\\u37329 cd}", "金金d"},
        {"skipped destinations, nested",
         "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 宋体;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "{\\stylesheet{\\s0 Normal;}}{\\info{\\title t}{\\author me}}{\\*\\generator W;}"
         "{\\*\\unknown{\\nested x}}{\\pict\\pngblip 89504e47}text{\\b bold}}",
         "textbold"},
        {"\\line, \\tab, symbols and escapes", "{\\rtf1 a\\line b\\tab c\\~d\\-e\\\\\\{\\}}", "a\nb\tc\u00a0de\\{}"},
        {"\\par then \\pard and a closing \\par", "{\\rtf1\\pard one\\par\r\n\\pard two\\par\r\n}", "one\ntwo"},
        {"fields show their result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link"},
        {"\\bin skips its bytes", "{\\rtf1 a{\\*\\blob\\bin3 }}}}b}", "ab"},
        {"text after the document's group is ignored", "{\\rtf1 a}b", "a"},
    };
    // In the \bin case the three bytes after the blank are braces and count as data; the fourth
    // closes the group, so the b behind it is still text.
    for (const Case &c : cases)
        EXPECT_EQ(rtf::toPlainText(QByteArray(c.rtf)), std::optional<QString>(S(c.text))) << c.what;
}

TEST(Rtf, MalformedDocumentsGiveWhatCanBeRead)
{
    // Cut-off escapes, numbers too large or negative, surplus braces and a \bin longer than the
    // data. What they have in common is the opening {\rtf, which is enough to be taken as RTF.
    const char *bad[] = {
        "{\\rtf1 unclosed {group",
        "{\\rtf1 ends in a backslash\\",
        "{\\rtf1 truncated escape \\'",
        "{\\rtf1 bad hex \\'zz}",
        "{\\rtf1 \\u}",
        "{\\rtf1 \\u99999999999999999999 }",
        "{\\rtf1 \\uc-5\\u65 x}",
        "{\\rtf1 \\bin999999",
        "{\\rtf1 }}}}}",
        "{\\rtf1 \\averyveryveryveryveryveryveryveryverylongcontrolword123 x}",
        "{\\rtf1 {\\*",
        "{\\rtf",
    };
    // Asks just that a result comes back, whatever its text; the two checks below pin the text
    // down.
    for (const char *b : bad)
        EXPECT_TRUE(rtf::toPlainText(QByteArray(b)).has_value()) << b;
    EXPECT_EQ(rtf::toPlainText(QByteArray("{\\rtf1 kept {group")), std::optional<QString>(S("kept group")));
    // A \' without two hex digits loses its marker, and the zz after it is kept as text.
    EXPECT_EQ(rtf::toPlainText(QByteArray("{\\rtf1 a\\'zzb}")), std::optional<QString>(S("azzb")));

    // The opening must stand at the very first byte: a blank or a byte-order mark before it, or a
    // cut after {\rt, makes the input something else.
    for (const char *notRtf : {"plain text", "", " {\\rtf1 x}", "{\\rt", "\xEF\xBB\xBF{\\rtf1 x}"})
        EXPECT_FALSE(rtf::toPlainText(QByteArray(notRtf)).has_value()) << notRtf;
}

// A file written by an office suite, when one is installed here.
TEST(Rtf, ReadsAFileAnOfficeSuiteWrote)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "no office suite installed";
    test::Scratch scratch;
    const QString source = scratch.path(QStringLiteral("in.txt"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Braces, a backslash and quotes, so that the suite has to escape them in its RTF.
    f.write(S("Sub 金额()\n  x = \"{a}\\b\"\nEnd Sub\n").toUtf8());
    // Closed before the suite starts, so that the text is on disk for the other process to read.
    f.close();
    QProcess p;
    // A profile inside the scratch folder keeps the run apart from the settings of the user who
    // runs the tests.
    const QString profile = QUrl::fromLocalFile(scratch.path(QStringLiteral("profile"))).toString();
    p.start(office, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"), QStringLiteral("--infilter=Text (encoded):UTF8,,,"),
                     QStringLiteral("--convert-to"), QStringLiteral("rtf"), QStringLiteral("--outdir"),
                     QFileInfo(source).path(), source});
    // The limit is in milliseconds, two minutes, since a first start with a new profile can be
    // slow.
    ASSERT_TRUE(p.waitForFinished(120000));
    QFile out(scratch.path(QStringLiteral("in.rtf")));
    // Judged by the output file and not by the exit code; without one the test is skipped rather
    // than failed.
    if (!out.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the office suite here writes no RTF (no word processor installed)";
    // The source ends in a line break and the expected text does not: the end of the last
    // paragraph closes the document and adds no line.
    EXPECT_EQ(rtf::toPlainText(out.readAll()), std::optional<QString>(S("Sub 金额()\n  x = \"{a}\\b\"\nEnd Sub")));
}

} // namespace
