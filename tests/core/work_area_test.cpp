// Closing every work window at once (exit, another login), or those of one
// template (renamed, replaced): every window is asked before any closes,
// and a Cancel anywhere keeps them all, each with its work.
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

// The windows of one template: all of them asked before any closes; the
// windows of another template are neither asked nor closed.
TEST_F(WorkArea, ATemplatesWindowsAreAllAskedBeforeAnyCloses)
{
    struct Case {
        const char *answers;
        bool closed;
    } cases[] = {{"yc", false}, {"nn", true}};
    for (const Case &c : cases) {
        for (Work &w : work)
            w = {};
        const QList<QPointer<WorkWindow>> windows = open(c.answers);
        QPointer<WorkWindow> other = new WorkWindow('c', work[2]);
        showWorkWindow(session, other);
        const auto ofTemplate = [this](WorkWindow *window, const QString &templateName) {
            QObject::connect(&session, &Session::templateWindowsWanted, window,
                             [window, templateName](const QString &name, QList<QPointer<QWidget>> *list) {
                                 if (name == templateName)
                                     list->append(window);
                             });
        };
        for (WorkWindow *w : windows)
            ofTemplate(w, QStringLiteral("甲"));
        ofTemplate(other, QStringLiteral("乙"));

        EXPECT_EQ(session.closeTemplateWindows(QStringLiteral("甲")), c.closed) << c.answers;
        QApplication::processEvents();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(!windows[i], c.closed) << c.answers << i;
            EXPECT_EQ(work[i].asked, 1) << c.answers << i;
            EXPECT_EQ(work[i].dropped, c.closed) << c.answers << i;
        }
        EXPECT_TRUE(other) << c.answers;
        EXPECT_EQ(work[2].asked, 0) << c.answers;
        for (const QPointer<WorkWindow> &w : windows)
            delete w.data();
        delete other.data();
    }
}

} // namespace

// A restored window keeps its whole frame, title bar included, on the work
// area: moved in first, shrunk only where it cannot fit.
TEST(FrameFit, FitFrameWithinTheWorkArea)
{
    const QRect area(0, 0, 1280, 1024);
    const QMargins openbox(1, 21, 1, 1); // borders and a title bar
    struct Case {
        const char *what;
        QRect client, fitted;
    } cases[] = {
        {"inside: unchanged", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"client over the whole area: title bar above the screen", QRect(0, 0, 1280, 1024), QRect(128, 102, 1024, 819)},
        {"frame one pixel past every edge", QRect(1, 20, 1280, 1024), QRect(128, 102, 1024, 819)},
        {"too wide only: shrunk", QRect(0, 100, 1400, 500), QRect(1, 100, 1278, 500)},
        {"title bar just above the top", QRect(200, 10, 800, 600), QRect(200, 21, 800, 600)},
        {"past the right and bottom edges", QRect(900, 700, 800, 600), QRect(479, 423, 800, 600)},
        {"left of the screen", QRect(-50, 300, 400, 300), QRect(1, 300, 400, 300)},
    };
    for (const Case &c : cases) {
        const QRect fitted = fitFrameWithin(c.client, openbox, area);
        EXPECT_EQ(fitted, c.fitted) << c.what;
        EXPECT_TRUE(area.contains(fitted.marginsAdded(openbox))) << c.what;
    }
    // Without decorations (no window manager) the whole area is a fit.
    EXPECT_EQ(fitFrameWithin(area, QMargins(), area), area);
    // A work area that does not start at the origin (a panel on top).
    const QRect below(0, 30, 1280, 994);
    EXPECT_EQ(fitFrameWithin(QRect(0, 0, 1000, 900), openbox, below), QRect(1, 51, 1000, 900));
}
