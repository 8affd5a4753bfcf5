#include "core/rights.h"
#include "app/rights_dialog.h"
#include "core/tristate_tree.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <map>

using namespace tw::app;
using namespace tw::core;

namespace {

constexpr tw::core::TriState T = tw::core::TriState::Ticked;
constexpr tw::core::TriState U = tw::core::TriState::Unticked;
constexpr tw::core::TriState M = tw::core::TriState::Mixed;

char letter(tw::core::TriState s) { return s == T ? 'T' : s == U ? 'U' : 'M'; }

// A rights model with every node set to `all`.
tw::core::TriStateModel rightsWith(tw::core::TriState all)
{
    tw::core::TriStateModel tree = rightsModel();
    for (int i = 0; i < tree.size(); ++i)
        tree.setState(i, all);
    return tree;
}

// Every node with children shows the state of its children; leaves are
// never mixed.
::testing::AssertionResult consistent(const tw::core::TriStateModel &tree)
{
    for (int i = 0; i < tree.size(); ++i) {
        if (tree.hasChildren(i) && tree.state(i) != tree.stateFromChildren(i))
            return ::testing::AssertionFailure() << "node " << tree.node(i).key.toStdString() << " shows "
                                                 << letter(tree.state(i)) << ", its children give "
                                                 << letter(tree.stateFromChildren(i));
        if (!tree.hasChildren(i) && tree.state(i) == M)
            return ::testing::AssertionFailure() << "leaf " << tree.node(i).key.toStdString() << " is mixed";
    }
    return ::testing::AssertionSuccess();
}

int count(const tw::core::TriStateModel &tree, tw::core::TriState s)
{
    int n = 0;
    for (int i = 0; i < tree.size(); ++i)
        n += tree.state(i) == s;
    return n;
}

// Sends a left click (press and release) to a point of the view.
void click(QAbstractItemView *view, QPoint at)
{
    QWidget *vp = view->viewport();
    const QPointF local(at);
    const QPointF global(vp->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
}

} // namespace

TEST(TriStateModel, SmallTreeClicksAndMixedChains)
{
    // root ─ A ─ a1, a2
    //      └ B ─ B1 ─ b1, b2      (a chain: a mixed child makes its parent mixed)
    tw::core::TriStateModel t;
    const int root = t.addNode("root", "root", -1, U);
    const int A = t.addNode("A", "A", root, U);
    const int a1 = t.addNode("a1", "a1", A, U);
    const int a2 = t.addNode("a2", "a2", A, U);
    const int B = t.addNode("B", "B", root, U);
    const int B1 = t.addNode("B1", "B1", B, U);
    const int b1 = t.addNode("b1", "b1", B1, U);
    t.addNode("b2", "b2", B1, U);
    EXPECT_TRUE(t.isRoot(root));
    EXPECT_FALSE(t.isRoot(A));
    EXPECT_EQ(t.indexOf("b1"), b1);
    EXPECT_EQ(t.indexOf("none"), -1);
    EXPECT_THROW(t.addNode("x", "x", 99), std::out_of_range);

    struct Step {
        int clicked;
        const char *states; // root A a1 a2 B B1 b1 b2
    };
    const Step steps[] = {
        {b1, "MUUUMMTU"},   // a leaf: its parent chain turns mixed
        {a1, "MMTUMMTU"},
        {a2, "MTTTMMTU"},   // the last leaf of A completes it
        {B, "TTTTTTTT"},    // a mixed node ticks its subtree; root complete
        {B1, "MTTTUUUU"},   // a ticked node clears its subtree; B follows B1
        {root, "TTTTTTTT"}, // a mixed root ticks everything
        {root, "UUUUUUUU"}, // a ticked root clears everything
    };
    for (const Step &s : steps) {
        t.ToggleNode(s.clicked);
        std::string got;
        for (int i = 0; i < t.size(); ++i)
            got += letter(t.state(i));
        EXPECT_EQ(got, s.states) << "after clicking " << t.node(s.clicked).key.toStdString();
        EXPECT_TRUE(consistent(t));
    }
}

TEST(TriStateModel, RightsTreeClickTable)
{
    const auto &nodes = rightsTree();
    ASSERT_EQ(rightsModel().size(), 91);
    for (int i = 0; i < 91; ++i) {
        EXPECT_EQ(rightsModel().node(i).key, nodes[i].key);
        EXPECT_EQ(rightsModel().node(i).parent, nodes[i].parent);
    }

    struct Case {
        const char *name;
        tw::core::TriState start;
        std::vector<const char *> clicks;
        std::map<std::string, tw::core::TriState> expect;
        int ticked, unticked, mixed;
    };
    const std::vector<Case> cases{
        {"one sub-right of 票据设计 for a user without rights",
         U,
         {"票据设计_直线"},
         {{"票据设计_直线", T}, {"票据设计", M}, {"R票据打印", M}, {"全部权限", M}, {"票据设计_矩形", U}, {"R出纳管理", U}},
         1, 87, 3},
        {"a mixed group is ticked whole; the root stays mixed",
         U,
         {"票据设计_直线", "R票据打印"},
         {{"R票据打印", T}, {"票据设计", T}, {"资料表_保护", T}, {"全部权限", M}, {"R票据管理", U}},
         // the group, its 17 rights and their 44 sub-rights
         1 + 17 + 44, 91 - 62 - 1, 1},
        {"the root ticked when every group is ticked",
         U,
         {"R票据打印", "R票据管理", "R出纳管理", "R系统管理"},
         {{"全部权限", T}},
         91, 0, 0},
        {"the root clears everything",
         T,
         {"全部权限"},
         {{"全部权限", U}, {"Kestrun", U}},
         0, 91, 0},
        {"a ticked right with sub-rights clears its sub-rights",
         T,
         {"票据设计"},
         {{"票据设计", U}, {"票据设计_图片", U}, {"R票据打印", M}, {"全部权限", M}, {"票据查询", T}},
         91 - 19 - 2, 19, 2},
        {"a leaf cleared and ticked again completes its ancestors",
         T,
         {"Kestrun", "Kestrun"},
         {{"Kestrun", T}, {"R系统管理", T}, {"全部权限", T}},
         91, 0, 0},
        {"a mixed right with sub-rights is ticked whole",
         U,
         {"资料表_导入", "资料表"},
         {{"资料表", T}, {"资料表_新增表", T}, {"R票据打印", M}},
         14, 91 - 14 - 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tw::core::TriStateModel t = rightsWith(c.start);
        for (const char *key : c.clicks) {
            const int i = t.indexOf(QString::fromUtf8(key));
            ASSERT_GE(i, 0) << key;
            t.ToggleNode(i);
        }
        for (const auto &[key, state] : c.expect)
            EXPECT_EQ(letter(t.state(t.indexOf(QString::fromStdString(key)))), letter(state)) << key;
        EXPECT_EQ(count(t, T), c.ticked);
        EXPECT_EQ(count(t, U), c.unticked);
        EXPECT_EQ(count(t, M), c.mixed);
        EXPECT_TRUE(consistent(t));
    }
}

TEST(TriStateModel, RandomClicksKeepEveryParentConsistent)
{
    QRandomGenerator rng(20130517);
    tw::core::TriStateModel t = rightsWith(U);
    for (int step = 0; step < 2000; ++step) {
        const int i = int(rng.bounded(t.size()));
        const tw::core::TriState before = t.state(i);
        t.ToggleNode(i);
        // the clicked node ends ticked unless it was ticked before
        ASSERT_EQ(letter(t.state(i)), letter(before == T ? U : T)) << t.node(i).key.toStdString();
        ASSERT_TRUE(consistent(t)) << "step " << step;
    }
}

TEST(TriStateTreeWidget, ClicksToggleAndExpandButtonsDoNot)
{
    tw::core::TriStateTreeWidget w;
    w.setTree(rightsWith(U));
    w.resize(300, 600);
    w.show();
    QApplication::processEvents();

    // the tree opens showing the root alone
    for (int i = 0; i < w.tree().size(); ++i)
        EXPECT_FALSE(w.item(i)->isExpanded());
    EXPECT_EQ(w.item(0)->data(0, Qt::UserRole + 1).toInt(), int(U));

    int toggled = -1;
    QObject::connect(&w, &tw::core::TriStateTreeWidget::nodeToggled, [&](int i) { toggled = i; });

    // a click on the root's text ticks every node and expands the root
    click(&w, w.visualItemRect(w.item(0)).center());
    EXPECT_EQ(toggled, 0);
    EXPECT_EQ(count(w.tree(), T), 91);
    EXPECT_TRUE(w.item(0)->isExpanded());
    for (int i = 0; i < 91; ++i)
        ASSERT_EQ(w.item(i)->data(0, Qt::UserRole + 1).toInt(), int(T));

    // the expand button of a group only expands it
    const int group = w.tree().indexOf(QStringLiteral("R出纳管理"));
    const QRect r = w.visualItemRect(w.item(group));
    toggled = -1;
    click(&w, QPoint(r.left() - w.indentation() / 2, r.center().y()));
    EXPECT_TRUE(w.item(group)->isExpanded());
    EXPECT_EQ(toggled, -1);
    EXPECT_EQ(count(w.tree(), T), 91);

    // a click on a right shows the new pictures of the right and its ancestors
    const int right = w.tree().indexOf(QStringLiteral("银行对账"));
    click(&w, w.visualItemRect(w.item(right)).center());
    EXPECT_EQ(toggled, right);
    EXPECT_EQ(w.item(right)->data(0, Qt::UserRole + 1).toInt(), int(U));
    EXPECT_EQ(w.item(group)->data(0, Qt::UserRole + 1).toInt(), int(M));
    EXPECT_EQ(w.item(0)->data(0, Qt::UserRole + 1).toInt(), int(M));
    EXPECT_EQ(w.visualItemRect(w.item(right)).height(), 20);
}

TEST(TriStateTreeWidget, PicturesDiffer)
{
    const QImage t = triStatePicture(T).toImage();
    const QImage u = triStatePicture(U).toImage();
    const QImage m = triStatePicture(M).toImage();
    EXPECT_EQ(t.size(), QSize(14, 14));
    EXPECT_NE(t, u);
    EXPECT_NE(t, m);
    EXPECT_NE(u, m);
    // the mixed picture holds a blue square in its middle
    const QColor mid = m.pixelColor(7, 7);
    EXPECT_GT(mid.blue(), 150);
    EXPECT_LT(mid.red(), 100);
}
