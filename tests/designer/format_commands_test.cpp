/*
 * Runs layout commands, chosen by caption, on a selection of fields and checks the geometry they
 * leave. formatSelection updates the model and the rows together, and its result lists the fields
 * moved or locked, the warnings and what needs redrawing. Aligning and sizing follow an anchor
 * field and need the panel shown; spacing, centring and locking work on the selection as a whole
 * and run without it. Controls keep fractions of a pixel while rows and entries hold whole ones.
 */
#include "designer/format_commands.h"
#include "designerfixture.h"

#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;
using Rows = std::vector<tw::templates::FieldRecord>;
using G = std::vector<int>;

namespace {

// 600 pixels at 15 twips each, used for both width and height; the expected centring values below
// count in pixels from 600.
constexpr double kCanvas600 = 600 * 15; // twips

// Areas are held as left, top, width, height and lines as their two ends x1, y1, x2, y2, so the
// same four numbers in a G mean different things by field type. The rows are taken by value, which
// leaves a caller's own copy unchanged for comparing afterwards.
struct FormatSheet {
    Rows rows;
    LayoutModel model;

    // The first selected row is the anchor unless anchor names another.
    FormatSheet(Rows r, std::vector<int> selected, int anchor = -1) : rows(std::move(r))
    {
        // The order matters: the entries must exist before they are selected, and setAnchor comes
        // last to replace the anchor the selection picked.
        model.rebuild(rows);
        model.setSelection(selected);
        if (anchor >= 0)
            model.setAnchor(anchor);
    }
    FormatResult run(const QString &caption, bool panelShown = true)
    {
        return formatSelection(model, rows, caption, panelShown, kCanvas600, kCanvas600);
    }
    // Row and entry agree; returns the row's geometry.
    G at(int i) const
    {
        // An ASSERT cannot be used in a function that returns a value, so a mismatch is reported
        // under the field's name and the row's numbers are returned all the same.
        EXPECT_EQ(geo(rows[size_t(i)]), geo(model.entry(i))) << rows[size_t(i)].name.toStdString();
        return geo(rows[size_t(i)]);
    }
};

} // namespace

// For the area pair, centre is 100 + (60 - 30) / 2 = 115, right is 160 - 30 = 130, middle is 200 +
// (40 - 10) / 2 = 215 and bottom is 240 - 10 = 230. A line field gets the same start and carries
// its second end along, so 115 goes with 145. Sizing a line moves the second end only: 10 + 60 =
// 70.
TEST(FormatCommands, AlignAndSizeOnAreaAndLinePairs)
{
    // Anchor: an area 100, 200, 60 × 40, or a line (100, 200)–(160, 240).
    // Field: an area 10, 20, 30 × 10, or a line (10, 20)–(40, 30).
    struct Case {
        QString caption;
        // The first word is the field's kind, the second the anchor's.
        G areaToArea, areaToLine, lineToArea, lineToLine;
    } cases[] = {
        {caption::AlignLeft, {100, 20, 30, 10}, {100, 20, 30, 10}, {100, 20, 130, 30}, {100, 20, 130, 30}},
        {caption::AlignCentre, {115, 20, 30, 10}, {115, 20, 30, 10}, {115, 20, 145, 30}, {115, 20, 145, 30}},
        {caption::AlignRight, {130, 20, 30, 10}, {130, 20, 30, 10}, {130, 20, 160, 30}, {130, 20, 160, 30}},
        {caption::AlignTop, {10, 200, 30, 10}, {10, 200, 30, 10}, {10, 200, 40, 210}, {10, 200, 40, 210}},
        {caption::AlignMiddle, {10, 215, 30, 10}, {10, 215, 30, 10}, {10, 215, 40, 225}, {10, 215, 40, 225}},
        {caption::AlignBottom, {10, 230, 30, 10}, {10, 230, 30, 10}, {10, 230, 40, 240}, {10, 230, 40, 240}},
        {caption::SameWidth, {10, 20, 60, 10}, {10, 20, 60, 10}, {10, 20, 70, 30}, {10, 20, 70, 30}},
        {caption::SameHeight, {10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 40, 60}, {10, 20, 40, 60}},
        {caption::SameSize, {10, 20, 60, 40}, {10, 20, 30, 10}, {10, 20, 40, 30}, {10, 20, 70, 60}},
    };
    for (const Case &c : cases) {
        // Matched with the expected list by position, so the two must keep the same order.
        const std::pair<bool, bool> pairs[] = {{false, false}, {false, true}, {true, false}, {true, true}};
        const G *expected[] = {&c.areaToArea, &c.areaToLine, &c.lineToArea, &c.lineToLine};
        for (int p = 0; p < 4; ++p) {
            const auto [fieldIsLine, anchorIsLine] = pairs[p];
            FormatSheet s({anchorIsLine ? row("a", kLine, 100, 200, 160, 240) : row("a", kText, 100, 200, 60, 40),
                     fieldIsLine ? row("f", kLine, 10, 20, 40, 30) : row("f", kText, 10, 20, 30, 10)},
                    {0, 1});
            const FormatResult r = s.run(c.caption);
            const std::string what = c.caption.toStdString() + " case " + std::to_string(p);
            EXPECT_EQ(s.at(1), *expected[p]) << what;
            const G anchor = anchorIsLine ? G{100, 200, 160, 240} : G{100, 200, 60, 40};
            EXPECT_EQ(s.at(0), anchor) << what;
            // SameSize leaves the field of a mixed pair as it was, although SameWidth and
            // SameHeight both accept such a pair.
            const bool warned = c.caption == caption::SameSize && fieldIsLine != anchorIsLine;
            EXPECT_EQ(r.warnings, warned ? QStringList{kSameSizeLineWarning} : QStringList{}) << what;
            EXPECT_EQ(r.moved, std::vector<int>{1}) << what; // written back also after the warning
            EXPECT_TRUE(r.modified && r.redrawMarks && r.hideOverlay) << what;
        }
    }
}

// Halves are cut toward zero: (45 - 40) / 2 gives 2 and left 102, (40 - 45) / 2 gives -2 and left
// 98. A line's right is its second end even when that is the smaller x: 200 - 40 = 160. Its width
// is x2 - x1 = -100; an area keeps its own 40 instead, while another line takes it with its sign,
// 10 - 100 = -90.
TEST(FormatCommands, CentringUsesWholeHalvesAndBackwardsLinesByTheirEnds)
{
    struct Case {
        const char *what;
        Rows rows;
        int anchor;
        QString caption;
        G field; // row 1 afterwards
    } cases[] = {
        {"narrow to wide anchor", {row("a", kText, 100, 0, 45, 10), row("f", kText, 0, 0, 40, 10)}, 0,
         caption::AlignCentre, {102, 0, 40, 10}},
        {"wide to narrow anchor", {row("a", kText, 100, 0, 40, 10), row("f", kText, 0, 0, 45, 10)}, 0,
         caption::AlignCentre, {98, 0, 45, 10}},
        {"right to a line drawn right to left", {row("a", kLine, 300, 50, 200, 50), row("f", kText, 0, 0, 40, 10)}, 0,
         caption::AlignRight, {160, 0, 40, 10}},
        {"width of a line drawn right to left: kept", {row("a", kLine, 300, 50, 200, 50), row("f", kText, 0, 0, 40, 10)},
         0, caption::SameWidth, {0, 0, 40, 10}},
        {"height of a line drawn upwards: kept", {row("a", kLine, 0, 300, 0, 200), row("f", kText, 0, 0, 40, 10)}, 0,
         caption::SameHeight, {0, 0, 40, 10}},
        {"line to line width is signed", {row("a", kLine, 300, 50, 200, 50), row("f", kLine, 10, 10, 20, 10)}, 0,
         caption::SameWidth, {10, 10, -90, 10}},
    };
    for (const Case &c : cases) {
        FormatSheet s(c.rows, {0, 1}, c.anchor);
        s.run(c.caption);
        EXPECT_EQ(s.at(1), c.field) << c.what;
    }
}

TEST(FormatCommands, AlignAndSizeMoveOnlyUnlockedNonAnchorsAndNeedThePanel)
{
    auto locked = row("l", kText, 0, 50, 10, 10);
    locked.locked = true;
    const Rows rows{row("a", kText, 100, 0, 50, 50), locked, row("f", kText, 0, 90, 10, 10), row("u", kText, 0, 0, 10, 10)};

    FormatSheet s(rows, {0, 1, 2});
    s.run(caption::AlignLeft);
    EXPECT_EQ(s.at(1), (G{0, 50, 10, 10}));
    EXPECT_EQ(s.at(2), (G{100, 90, 10, 10}));
    EXPECT_EQ(s.at(3), (G{0, 0, 10, 10}));

    FormatSheet hidden(rows, {0, 2});
    // Nothing moves with the panel hidden, yet the result still reports a modification and asks
    // for the marks to be redrawn.
    const FormatResult r = hidden.run(caption::AlignLeft, false);
    EXPECT_TRUE(r.moved.empty());
    EXPECT_TRUE(r.modified && r.redrawMarks);
    EXPECT_EQ(hidden.rows, rows);

    FormatSheet noAnchor(rows, {0, 2});
    // Plain kSelected takes the anchor mark from entry 0, leaving the selection with nothing to
    // align to.
    noAnchor.model.entry(0).state = kSelected;
    EXPECT_TRUE(noAnchor.run(caption::AlignLeft).moved.empty());
    EXPECT_EQ(noAnchor.rows, rows);

    FormatSheet other(rows, {0, 2});
    const FormatResult unknown = other.run(QStringLiteral("置于顶层"));
    EXPECT_TRUE(unknown.moved.empty());
    EXPECT_TRUE(unknown.modified && unknown.redrawMarks);
}

// The anchor is the area in row 1, so each of the two lines forms a mixed pair and adds a warning.
// moved lists them even though their numbers stay the same.
TEST(FormatCommands, SameSizeWarnsOncePerMixedFieldInRowOrder)
{
    FormatSheet s({row("l1", kLine, 0, 0, 10, 10), row("a", kText, 100, 0, 50, 20), row("t", kText, 0, 40, 10, 10),
             row("l2", kLine, 0, 80, 10, 90)},
            {0, 1, 2, 3}, 1);
    const FormatResult r = s.run(caption::SameSize);
    EXPECT_EQ(r.warnings, (QStringList{kSameSizeLineWarning, kSameSizeLineWarning}));
    EXPECT_EQ(s.at(0), (G{0, 0, 10, 10}));
    EXPECT_EQ(s.at(2), (G{0, 40, 50, 20}));
    EXPECT_EQ(s.at(3), (G{0, 80, 10, 90}));
    EXPECT_EQ(r.moved, (std::vector<int>{0, 2, 3}));
}

// The outermost fields stay and those between get equal gaps. For three fields the free length 200
// - 30 - 20 = 150 makes two gaps of 75, so b starts at 30 + 75 = 105. A gap may be negative: (30 -
// 50 - 50) / 2 = -35 puts the overlapping b at 50 - 35 = 15. Fields are taken by position; entry
// order decides only between equal positions.
TEST(FormatCommands, EvenSpacing)
{
    struct Case {
        const char *what;
        QString caption;
        Rows rows;
        std::vector<double> positions; // the controls' new tops (lefts across)
    } cases[] = {
        {"three fields", caption::SpaceDown,
         {row("a", kText, 0, 10, 10, 20), row("b", kText, 0, 50, 10, 20), row("c", kText, 0, 200, 10, 20)},
         {10, 105, 200}},
        {"fractional gap", caption::SpaceDown,
         {row("a", kText, 0, 0, 10, 10), row("b", kText, 0, 20, 10, 10), row("c", kText, 0, 40, 10, 10),
          row("d", kText, 0, 61, 10, 10)},
         {0, 20 + 1.0 / 3, 40 + 2.0 / 3, 61}},
        {"overlapping fields", caption::SpaceAcross,
         {row("a", kText, 0, 0, 50, 10), row("b", kText, 10, 0, 50, 10), row("c", kText, 30, 0, 50, 10)},
         {0, 15, 30}},
        {"unsorted entry order", caption::SpaceAcross,
         {row("c", kText, 200, 0, 20, 10), row("a", kText, 10, 0, 20, 10), row("b", kText, 50, 0, 20, 10)},
         {200, 10, 105}},
        {"equal positions keep entry order", caption::SpaceDown,
         {row("a", kText, 0, 0, 10, 10), row("b", kText, 0, 0, 10, 30), row("c", kText, 0, 100, 10, 10)},
         {0, 40, 100}},
        {"a line keeps its length", caption::SpaceDown,
         {row("a", kText, 0, 0, 10, 10), row("ln", kLine, 0, 20, 50, 30), row("c", kText, 0, 100, 10, 10)},
         {0, 50, 100}},
    };
    for (const Case &c : cases) {
        std::vector<int> all;
        for (size_t i = 0; i < c.rows.size(); ++i)
            all.push_back(int(i));
        FormatSheet s(c.rows, all);
        s.model.entry(1).locked = -1; // locked fields are spaced too
        const FormatResult r = s.run(c.caption, false);
        EXPECT_TRUE(r.modified) << c.what;
        const bool across = c.caption == caption::SpaceAcross;
        // The control is held to the exact position and the row to whole pixels, so 40⅔ stays in
        // the control and becomes 41 in the row.
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const ControlGeometry g = s.model.control(int(i));
            const double position = across ? g.left : g.top;
            EXPECT_NEAR(position, c.positions[i], 1e-9) << c.what << " #" << i;
            const G whole = s.at(int(i));
            EXPECT_EQ(across ? whole[0] : whole[1], wholePixels(c.positions[i])) << c.what << " #" << i;
        }
    }
    // The line moved both ends: (0, 50)–(50, 60).
    FormatSheet line({row("a", kText, 0, 0, 10, 10), row("ln", kLine, 0, 20, 50, 30), row("c", kText, 0, 100, 10, 10)},
               {0, 1, 2});
    line.run(caption::SpaceDown);
    EXPECT_EQ(line.at(1), (G{0, 50, 50, 60}));
}

TEST(FormatCommands, FractionalSpacingFeedsTheNextCommand)
{
    // Spaced to 20⅓ and 40⅔, the controls keep their fractions; centring
    // then moves them by whole pixels from there.
    FormatSheet s({row("a", kText, 0, 0, 10, 10), row("b", kText, 0, 20, 10, 10), row("c", kText, 0, 40, 10, 10),
             row("d", kText, 0, 61, 10, 10)},
            {0, 1, 2, 3});
    s.run(caption::SpaceDown);
    EXPECT_EQ(s.at(1)[1], 20);
    EXPECT_EQ(s.at(2)[1], 41);
    s.run(caption::CentreDown); // box 0..71 on 600: dY = (600 - 71) / 2 = 264
    // The rows could not show this, as the rounded 41 + 264 is 305 too; only the controls tell
    // that centring started from the fractions.
    EXPECT_NEAR(s.model.control(1).top, 284 + 1.0 / 3, 1e-9);
    EXPECT_NEAR(s.model.control(2).top, 304 + 2.0 / 3, 1e-9);
    EXPECT_EQ(s.at(2)[1], 305);
    EXPECT_EQ(s.model.controlPixels(2), QRect(0, 305, 10, 10));
}

// With two fields selected there is none between them to place. Unlike an align command that moves
// nothing, this reports no modification and only hides the overlay.
TEST(FormatCommands, SpacingFewerThanThreeChangesNothing)
{
    const Rows rows{row("a", kText, 0, 0, 10, 10), row("b", kText, 0, 50, 10, 10), row("c", kText, 0, 90, 10, 10)};
    FormatSheet s(rows, {0, 2});
    const FormatResult r = s.run(caption::SpaceDown);
    EXPECT_FALSE(r.modified);
    EXPECT_FALSE(r.redrawMarks);
    EXPECT_TRUE(r.hideOverlay);
    EXPECT_EQ(s.rows, rows);
}

// One offset is worked out for the box around the whole selection and added to each unlocked
// field. A box from 10 to 110 gives (600 - 120) / 2 = 240 and a left of 250; from 20 to 30 it
// gives (600 - 50) / 2 = 275 and a top of 295.
TEST(FormatCommands, CentreInTheTemplate)
{
    auto locked = row("l", kText, 500, 0, 50, 10);
    locked.locked = true;
    struct Case {
        const char *what;
        Rows rows;
        QString caption;
        std::vector<G> after;
    } cases[] = {
        {"one field across", {row("f", kText, 10, 20, 100, 10)}, caption::CentreAcross, {{250, 20, 100, 10}}},
        {"one field down", {row("f", kText, 10, 20, 100, 10)}, caption::CentreDown, {{10, 295, 100, 10}}},
        // box 10..550 with the locked field: dX = (600 - 560) / 2 = 20; the locked one stays
        {"locked counts but stays", {row("f", kText, 10, 0, 100, 10), locked}, caption::CentreAcross,
         {{30, 0, 100, 10}, {500, 0, 50, 10}}},
        // a line from x 300 back to x 100: X1 counts as left, X2 as right, dX = (600 - 400) / 2 = 100
        {"a line moves both ends", {row("ln", kLine, 300, 5, 100, 5)}, caption::CentreAcross, {{400, 5, 200, 5}}},
        // odd remainder truncates toward zero: (600 - 601) / 2 = 0
        {"truncates toward zero", {row("f", kText, 0, 0, 601, 10)}, caption::CentreAcross, {{0, 0, 601, 10}}},
    };
    for (const Case &c : cases) {
        std::vector<int> all;
        for (size_t i = 0; i < c.rows.size(); ++i)
            all.push_back(int(i));
        FormatSheet s(c.rows, all);
        s.run(c.caption, false);
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(s.at(int(i)), c.after[i]) << c.what << " #" << i;
    }
    FormatSheet none({row("f", kText, 10, 20, 100, 10)}, {});
    EXPECT_TRUE(none.run(caption::CentreAcross).moved.empty());
}

// The fields are not flipped one by one: all selected fields get the same state. The first run
// unlocks them all, although the anchor itself was unlocked, the second locks them and the third
// unlocks them again.
TEST(FormatCommands, LockToggleOnAMixedSelection)
{
    auto locked = row("l", kText, 0, 0, 10, 10);
    locked.locked = true;
    FormatSheet s({row("a", kText, 0, 0, 10, 10), locked, row("b", kText, 0, 0, 10, 10), row("u", kText, 0, 0, 10, 10)},
            {0, 1, 2});
    for (const bool expectLocked : {false, true, false}) {
        const FormatResult r = s.run(caption::Lock, false);
        EXPECT_EQ(r.locked, (std::vector<int>{0, 1, 2}));
        for (int i : {0, 1, 2}) {
            EXPECT_EQ(s.rows[size_t(i)].locked, expectLocked) << i;
            // The row holds a bool but the entry -1 or 0, and the two must stay in step.
            EXPECT_EQ(s.model.entry(i).locked, expectLocked ? -1 : 0) << i;
        }
        EXPECT_FALSE(s.rows[3].locked);
        EXPECT_TRUE(r.modified);
    }
}
