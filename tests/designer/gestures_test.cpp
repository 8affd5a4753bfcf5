#include "designer/field_edits.h"
#include "designer/gestures.h"
#include "designerfixture.h"

#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;
using tw::templates::FieldRecord;

namespace {

// The window as the gestures see it: records what it was asked to do.
class FakeCanvas : public GestureHost {
public:
    LayoutModel model;
    FakeDates dates;
    std::vector<FieldRecord> rows;
    QStringList calls;
    int modified = 0;

    LayoutModel &layout() override { return model; }
    const DatePartsSource &dateParts() const override { return dates; }
    void popUpContextMenu() override { calls << QStringLiteral("menu"); }
    void hidePanelAndOverlay() override { calls << QStringLiteral("hide"); }
    void chooseNoField() override
    {
        calls << QStringLiteral("none");
        model.clearSelection();
    }
    void showClickSelection(int count, const QString &name) override
    {
        calls << QStringLiteral("click %1 %2").arg(count).arg(name);
    }
    void showGuideLines(int, int) override {}
    void showPointer(const HitResult &) override {}
    void applyDragStep(const DragStepResult &step) override { modified += step.modified; }
    void commitDrag() override {}
    void addNewField(const QString &tool, int fx, int fy, int tx, int ty, bool red) override
    {
        calls << QStringLiteral("add %1 %2,%3 %4,%5%6").arg(tool).arg(fx).arg(fy).arg(tx).arg(ty).arg(red ? " red" : "");
    }
    void refreshSelectionMarks() override { calls << QStringLiteral("marks"); }

    void load(std::vector<FieldRecord> r)
    {
        rows = std::move(r);
        model.rebuild(rows);
    }
    QString states() const
    {
        QString out;
        for (const LayoutEntry &e : model.entries())
            out += e.state == kAnchor ? QLatin1Char('A') : e.state == kSelected ? QLatin1Char('s') : QLatin1Char('.');
        return out;
    }
    void setStates(const QString &s)
    {
        for (int i = 0; i < s.size(); ++i)
            model.entry(i).state = s[i] == QLatin1Char('A') ? kAnchor : s[i] == QLatin1Char('s') ? kSelected : kNotSelected;
    }
};

std::vector<FieldRecord> fourFields()
{
    return {row(QStringLiteral("a"), kText, 10, 10, 50, 20), row(QStringLiteral("b"), kText, 100, 10, 50, 20),
            row(QStringLiteral("c"), kText, 10, 100, 50, 20), row(QStringLiteral("d"), kText, 100, 100, 50, 20)};
}

} // namespace

TEST(ClickSelection, ModifiersToggleAddOrKeep)
{
    struct Case {
        const char *before;
        int clicked;
        int shift;
        const char *after;
        int counted;
    } cases[] = {
        {"....", 1, 0, ".A..", 1}, // a plain click on a free field selects it alone
        {"As..", 2, 0, "..A.", 1},
        {"As..", 1, 0, "sA..", 2}, // a plain click on a selected field keeps the selection, new anchor
        {"A...", 2, 1, "s.A.", 2}, // Shift adds as the new anchor
        {"A...", 2, 2, "s.A.", 2}, // so does Ctrl
        {"AsS.", 0, 2, ".As.", 2}, // Ctrl on the anchor: the first remaining becomes the anchor
        {"sA..", 1, 1, "A...", 1},
        {"A...", 2, 3, "..A.", 1}, // Shift with Ctrl counts as a plain click
        {"A...", 2, 5, "..A.", 1}, // Alt spoils any modifier
        {"As..", 1, 6, "sA..", 2},
    };
    for (const Case &c : cases) {
        FakeCanvas f;
        f.load(fourFields());
        f.setStates(QString::fromLatin1(c.before).replace(QLatin1Char('S'), QLatin1Char('s')));
        EXPECT_EQ(f.model.clickSelect(c.clicked, c.shift), c.counted) << c.before << " " << c.clicked;
        EXPECT_EQ(f.states(), QString::fromLatin1(c.after)) << c.before << " click " << c.clicked << " shift " << c.shift;
    }
}

TEST(BandSelection, StrictOverlapRectanglesNotPickedFromInside)
{
    // a text box, a line, a frame rectangle and a field inside it
    const std::vector<FieldRecord> rows = {row(QStringLiteral("t"), kText, 10, 10, 50, 20),
                                           row(QStringLiteral("l"), kLine, 100, 40, 200, 60),
                                           row(QStringLiteral("r"), kRect, 300, 300, 200, 200),
                                           row(QStringLiteral("i"), kText, 350, 350, 40, 20)};
    struct Case {
        QRect band; // from, to as given (unordered allowed)
        const char *states;
    } cases[] = {
        {QRect(QPoint(0, 0), QPoint(40, 40)), "A..."},
        {QRect(QPoint(10, 10), QPoint(60, 30)), "...."},   // exactly the box: touching edges only
        {QRect(QPoint(320, 320), QPoint(380, 360)), "...A"}, // inside the frame: the frame stays out
        {QRect(QPoint(290, 290), QPoint(320, 320)), "..A."}, // over the frame's corner
        {QRect(QPoint(150, 45), QPoint(160, 50)), ".A.."},  // a line's box is (X1,Y1)–(X2,Y2)
        {QRect(QPoint(30, 15), QPoint(30, 15)), "A..."},    // a click: a box holding the point
        {QRect(QPoint(0, 0), QPoint(600, 600)), "Asss"},
    };
    for (const Case &c : cases) {
        FakeCanvas f;
        f.load(rows);
        f.setStates(QStringLiteral("ssss"));
        const QRect b = c.band;
        f.model.bandSelect(std::min(b.left(), b.right()), std::min(b.top(), b.bottom()), std::max(b.left(), b.right()),
                           std::max(b.top(), b.bottom()));
        EXPECT_EQ(f.states(), QString::fromLatin1(c.states)) << b.left() << "," << b.top();
    }
}

TEST(Gestures, ABandDrawnEitherWaySelectsTheSameAndTheReleaseUsesTheLastMove)
{
    for (bool backwards : {false, true}) {
        FakeCanvas f;
        f.load(fourFields());
        Gestures g(f);
        const QPoint a(0, 0), b(70, 50);
        const QPoint from = backwards ? b : a, to = backwards ? a : b;
        g.move(0, 0, from.x(), from.y()); // no button: the hit test (nothing there)
        EXPECT_EQ(g.pointerMode, mode::Arrow);
        g.press(LeftButton, 0, from.x(), from.y());
        g.move(1, 0, 30, 30);
        ASSERT_TRUE(g.band());
        g.move(1, 0, to.x(), to.y());
        EXPECT_EQ(*g.band(), (Outline{0, 0, 70, 50}));
        g.release(LeftButton, 0, 500, 500); // the release point plays no part
        EXPECT_FALSE(g.band());
        EXPECT_EQ(f.states(), QStringLiteral("A..."));
        EXPECT_EQ(f.calls, (QStringList{QStringLiteral("hide"), QStringLiteral("none"), QStringLiteral("marks")}));
    }
}

TEST(Gestures, PressesByButtonAndMode)
{
    FakeCanvas f;
    f.load(fourFields());
    Gestures g(f);
    f.setStates(QStringLiteral("A..."));
    // A right press opens the menu and changes nothing.
    g.move(0, 0, 120, 15);
    EXPECT_EQ(g.pointerMode, mode::Drag);
    g.press(RightButton, 0, 120, 15);
    EXPECT_EQ(f.calls, QStringList{QStringLiteral("menu")});
    EXPECT_FALSE(g.buttonDown);
    g.release(RightButton, 0, 120, 15);
    EXPECT_EQ(f.states(), QStringLiteral("A..."));
    // A left press over a body selects by click.
    f.calls.clear();
    g.press(LeftButton, 0, 120, 15);
    EXPECT_EQ(f.calls, (QStringList{QStringLiteral("hide"), QStringLiteral("click 1 b")}));
    EXPECT_EQ(f.states(), QStringLiteral(".A.."));
    // A click without movement commits but changes nothing.
    g.release(LeftButton, 0, 120, 15);
    EXPECT_EQ(f.modified, 0);
    EXPECT_TRUE(g.outlines().empty());
    // A release without a press does nothing.
    f.calls.clear();
    g.release(LeftButton, 0, 120, 15);
    EXPECT_TRUE(f.calls.empty());
}

TEST(Gestures, DraggingMovesTheSelectionAndLeavesNoOutline)
{
    FakeCanvas f;
    f.load(fourFields());
    Gestures g(f);
    g.move(0, 0, 20, 15);
    g.press(LeftButton, 0, 20, 15);
    g.move(1, 0, 25, 18);
    g.move(1, 0, 30, 20);
    EXPECT_FALSE(g.outlines().empty());
    EXPECT_EQ(geo(f.model.entry(0)), (std::vector<int>{20, 15, 50, 20}));
    EXPECT_GT(f.modified, 0);
    g.release(LeftButton, 0, 30, 20);
    // The host's commit erases the outlines (finishDrag); here none is left
    // because the fake's commit runs the same finish as the window.
    finishDrag(f.model, g.dragSession(), f.rows, f.dates);
    EXPECT_TRUE(g.outlines().empty());
    EXPECT_EQ(geo(f.rows[0]), (std::vector<int>{20, 15, 50, 20}));
}

TEST(Gestures, DrawingWithATool)
{
    struct Case {
        const char *tool;
        QPoint from, to;
        const char *added;
    } cases[] = {
        {"编辑框", {100, 80}, {40, 20}, "add 编辑框 100,80 40,20"},
        {"直线", {10, 10}, {200, 11}, "add 直线 10,10 200,11"}, // blue: no shared x or y
        {"直线", {10, 10}, {200, 10}, "add 直线 10,10 200,10 red"},
        {"标签", {5, 5}, {5, 5}, "add 标签 5,5 5,5"},
    };
    for (const Case &c : cases) {
        FakeCanvas f;
        f.load(fourFields());
        Gestures g(f);
        g.tool = QString::fromUtf8(c.tool);
        g.pointerMode = mode::Cross;
        g.press(LeftButton, 0, c.from.x(), c.from.y());
        if (c.to != c.from)
            g.move(1, 0, c.to.x(), c.to.y());
        if (g.tool == kLineKind) {
            ASSERT_TRUE(g.previewLine());
            EXPECT_EQ(*g.previewLine(), QLine(c.from, c.to));
        }
        g.release(LeftButton, 0, 0, 0);
        EXPECT_TRUE(f.calls.contains(QString::fromUtf8(c.added))) << f.calls.join(" | ").toStdString();
        EXPECT_FALSE(g.previewLine());
        EXPECT_EQ(f.states(), QStringLiteral("....")); // the press cleared the selection
    }
}

TEST(FieldEdits, NewNamesDrawnRowsAndPastes)
{
    EXPECT_EQ(freeFieldName(QStringLiteral("标签"), {kNoField, QStringLiteral("标签0"), QStringLiteral("标签2")}),
              QStringLiteral("标签1"));
    EXPECT_EQ(freeFieldName(QStringLiteral("标签"), {kNoField, QStringLiteral("标签1")}), QStringLiteral("标签0"));

    const FieldRecord rect = drawnField(kRect, QStringLiteral("t"), QStringLiteral("矩形0"), 100, 90, 40, 30, false, 7, 3);
    EXPECT_EQ(geo(rect), (std::vector<int>{40, 30, 60, 60}));
    EXPECT_EQ(rect.tab, -1);
    const FieldRecord back = drawnField(kLine, QStringLiteral("t"), QStringLiteral("直线0"), 100, 90, 40, 91, true, 7, 3);
    EXPECT_EQ(geo(back), (std::vector<int>{100, 90, 40, 90})); // start kept, the 1-pixel rise pulled flat
    const FieldRecord two = drawnField(kLine, QStringLiteral("t"), QStringLiteral("直线1"), 10, 10, 12, 50, true, 7, 3);
    EXPECT_EQ(geo(two), (std::vector<int>{10, 10, 12, 50}));
    const FieldRecord date = drawnField(kDate, QStringLiteral("t"), QStringLiteral("日期0"), 0, 0, 100, 24, false, 7, 3);
    EXPECT_EQ(date.param(5), QStringLiteral("14,13,13"));
    EXPECT_EQ(date.tab, 7);
    EXPECT_EQ(date.registerOrder, 3);

    // Paste: selected fields copied 8 pixels on, the copies take the selection.
    std::vector<FieldRecord> rows = {row(QStringLiteral("编辑框0"), kText, 10, 10, 50, 20),
                                     row(QStringLiteral("直线0"), kLine, 0, 0, 100, 0),
                                     row(QStringLiteral("编辑框1"), kText, 10, 50, 50, 20)};
    rows[0].locked = true;
    rows[0].zOrder = 1;
    LayoutModel m;
    m.rebuild(rows);
    m.setSelection({0, 1});
    QStringList names{kNoField, QStringLiteral("编辑框0"), QStringLiteral("直线0"), QStringLiteral("编辑框1")};
    const std::vector<int> made = pasteFields(rows, m, names, 9, 4);
    ASSERT_EQ(made, (std::vector<int>{3, 4}));
    EXPECT_EQ(rows[3].name, QStringLiteral("编辑框2"));
    EXPECT_EQ(geo(rows[3]), (std::vector<int>{18, 18, 50, 20}));
    EXPECT_FALSE(rows[3].locked);
    EXPECT_EQ(rows[3].zOrder, -1);
    EXPECT_EQ(rows[3].tab, 9);
    EXPECT_EQ(geo(rows[4]), (std::vector<int>{8, 8, 108, 8}));
    EXPECT_EQ(names.mid(4), (QStringList{QStringLiteral("编辑框2"), QStringLiteral("直线1")}));
    QString states;
    for (const LayoutEntry &e : m.entries())
        states += QString::number(e.state);
    EXPECT_EQ(states, QStringLiteral("-1-1-101"));
}
