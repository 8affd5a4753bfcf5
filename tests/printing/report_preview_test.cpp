// The preview window as the grid report runner's preview: the report is
// drawn on its surface and shown modally in report mode.
#include "core/modal.h"
#include "core/report_runner.h"
#include "core/session.h"
#include "platform/print/surface.h"
#include "printing/preview_window.h"
#include "printing/printing_link.h"
#include "printing/report_preview.h"
#include "printsetup_fixture.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace tw;

namespace {

// A report of one column and 60 numbered rows, long enough to need a second page. Company and
// operator are left empty.
class ReportRows : public grid::ReportSource {
public:
    QString caption() const override { return QStringLiteral("资料表"); }
    int rowCount() const override { return 60; }
    std::vector<grid::GridColumn> columns() const override { return {{QStringLiteral("名称"), 3000}}; }
    QString cellText(int row, int) const override { return QString::number(row + 1); }
    QString company() const override { return {}; }
    QString operatorName() const override { return {}; }
};

class ReportPreviewTest : public test::PrintSetupFixture {
protected:
    core::Session session;

    ReportPreviewTest()
    {
        session.setConStr(db::buildConStr(accountSet));
        printing::installReportPreview(session);
        // Drives the progress dialog by hand until its timer is off, so the report is drawn
        // without waiting for real time.
        core::setModalRunner([](QDialog &d) {
            auto &p = dynamic_cast<core::ReportProgressDialog &>(d);
            while (p.timerOn())
                p.tick();
        });
    }
    ~ReportPreviewTest() override
    {
        // The preview is unloaded here because the destructor body runs before the members are
        // destroyed, while the session that leads to the link still exists.
        printing::printingLink(session).unloadPreview();
    }
};

TEST_F(ReportPreviewTest, PreviewShowsTheReportModallyInReportMode)
{
    printing::FrmPreview &w = printing::printingLink(session).preview();
    // Compares addresses: the report runner must draw on the very surface that the preview shows,
    // not on a copy.
    EXPECT_EQ(&core::reportPreview(session).surface(), &w.VSPrinter1());
    db::Connection c = connect();
    bool seen = false;
    // Queued before the report runs, because the call below blocks while the preview is open. The
    // callback runs from the event loop, checks the window and closes it.
    QTimer::singleShot(0, [&] {
        seen = true;
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(w.PrtStyle, 2);
        EXPECT_EQ(w.windowTitle(), "打印预览");
        ASSERT_NE(w.shownSurface(), nullptr);
        EXPECT_EQ(w.shownSurface()->pageCount(), 2);
        w.RunPreviewCommand(QStringLiteral("退出"));
    });
    ReportRows rows;
    EXPECT_TRUE(core::runGridReport(core::reportPreview(session), c, rows, QStringLiteral("资料表"), QStringLiteral("预览"), core::ReportOutput::Preview));
    // Without this check the test would also pass if the callback with all its expectations never
    // ran.
    EXPECT_TRUE(seen);
}

} // namespace
