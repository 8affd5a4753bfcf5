// Abandoning a straight job: the pages drawn so far are dropped and its
// output does not survive, whether a PDF file or a printer's job.
#include "platform/print/surface.h"
#include "printtest_support.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tw::print;

namespace {

class AbortedJobs : public tw::test::PrintFixture {};

TEST_F(AbortedJobs, NothingOfAnAbandonedJobRemains)
{
    const QString pdf = scratch_.path(QStringLiteral("partial.pdf"));
    struct Case {
        const char *what;
        std::function<bool(PrintSurface &)> start;
    };
    const std::vector<Case> cases = {
        {"pdf file", [&](PrintSurface &s) { s.startPdfDoc(pdf); return true; }},
        {"printer", [](PrintSurface &s) {
             s.setDevice(QStringLiteral("Dot Matrix"));
             return s.startPrintDoc(false);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto files = [&] { return QDir(scratch_.path(QString())).entryList({QStringLiteral("*.pdf")}); };
        const QStringList before = files();
        const auto jobs = printers_->jobs().size();
        PrintSurface s;
        ASSERT_TRUE(c.start(s));
        for (int page = 0; page < 3; ++page) {
            if (page)
                s.newPage();
            s.drawLine(0, 0, 1000, 1000);
        }
        s.abortDoc();
        EXPECT_FALSE(s.isDocOpen());
        EXPECT_FALSE(s.isStraightJob());
        EXPECT_TRUE(s.pages().empty());
        EXPECT_EQ(files(), before);
        EXPECT_EQ(printers_->jobs().size(), jobs);
        // The surface takes the next job as usual.
        ASSERT_TRUE(c.start(s));
        s.drawLine(0, 0, 1000, 1000);
        EXPECT_TRUE(s.endDoc());
    }
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(printers_->jobs().size(), 1);
}

} // namespace
