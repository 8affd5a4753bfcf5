// Closing every work window at once (exit, another login): every window is
// asked before any closes, and a Cancel anywhere keeps them all, each with
// its work.
#include "core/session.h"
#include "core/work_area.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::core;

namespace {

// What became of a window's unsaved work.
struct Work {
    int asked = 0;
    bool saved = false;
    bool dropped = false;
};

// A work window with unsaved work whose close question is answered as
// scripted ('y' saves, 'n' drops at the close, 'c' cancels).
class WorkWindow : public QWidget, public CloseQuestion {
public:
    WorkWindow(char answer, Work &work) : answer_(answer), work_(work) { setAttribute(Qt::WA_DeleteOnClose); }

    bool askToClose() override
    {
        ++work_.asked;
        if (answer_ == 'y')
            work_.saved = true;
        agreed_ = answer_ != 'c';
        return agreed_;
    }
    void keepAfterAll() override { agreed_ = false; }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Its own close asks unless the question was answered.
        if (!agreed_ && !askToClose()) {
            event->ignore();
            return;
        }
        work_.dropped = !work_.saved;
        QWidget::closeEvent(event);
    }

private:
    char answer_;
    Work &work_;
    bool agreed_ = false;
};

struct WorkArea : ::testing::Test {
    Session session;
    QMdiArea area;
    QWidget *main = new QWidget;

    void SetUp() override
    {
        setUpWorkArea(&area);
        session.setMainWindow(&area);
        addWorkWindow(&area, main);
        area.show();
    }

    Work work[3];

    QList<QPointer<WorkWindow>> open(const char *answers)
    {
        QList<QPointer<WorkWindow>> out;
        for (const char *a = answers; *a; ++a) {
            auto *w = new WorkWindow(*a, work[a - answers]);
            showWorkWindow(session, w);
            out << w;
        }
        // a window without a question of its own
        showWorkWindow(session, new QWidget);
        QApplication::processEvents();
        return out;
    }
};

TEST_F(WorkArea, ACancelAnywhereKeepsEveryWindowWithItsWork)
{
    const QList<QPointer<WorkWindow>> windows = open("ync");
    EXPECT_FALSE(closeWorkWindows(session, main));
    QApplication::processEvents();
    EXPECT_EQ(area.subWindowList().size(), 5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(windows[i]) << i;
        EXPECT_EQ(work[i].asked, 1) << i;
        EXPECT_FALSE(work[i].dropped) << i;
    }
    EXPECT_TRUE(work[0].saved);
    // The No that was called off is asked again at its next close.
    windows[1]->close();
    EXPECT_EQ(work[1].asked, 2);
}

TEST_F(WorkArea, WhenAllAgreeEveryWindowButTheKeptOneClosesAskedOnce)
{
    const QList<QPointer<WorkWindow>> windows = open("yn");
    EXPECT_TRUE(closeWorkWindows(session, main));
    QApplication::processEvents();
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.subWindowList()[0]->widget(), main);
    EXPECT_FALSE(windows[0] || windows[1]);
    EXPECT_EQ(work[0].asked, 1);
    EXPECT_EQ(work[1].asked, 1);
    EXPECT_FALSE(work[0].dropped); // saved when asked
    EXPECT_TRUE(work[1].dropped);  // No: dropped with the window
}

} // namespace
