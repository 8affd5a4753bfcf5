/*
 * Tests the chain behind a grid: a record set wrapped by a model, ordered and filtered by a proxy,
 * and shown by a view. Sort keys and filters are set first and take effect at apply(); edits,
 * appended records and removals pass through without a new sort. The tests move between record
 * numbers and view rows with recordAt() and viewRowOf(). The last tests cover red cells, marked
 * columns and the view's twip sizes, selection blocks, hover row and edit mode.
 */
#include "platform/grid/grid_view.h"
#include "platform/messages.h"
#include "testsupport.h"

#include <QHeaderView>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::grid;

namespace {

struct GridFixture : ::testing::Test {
    test::Scratch scratch;
    db::Connection c{scratch.path(QStringLiteral("g.db")), db::Connection::Mode::Create};
    db::RecordSet rs;
    RecordSetModel model;
    GridProxy proxy;

    void SetUp() override
    {
        c.createTable(QStringLiteral("T"), {db::ColumnDef{QStringLiteral("ID"), db::ColumnType::Integer, 0, true},
                                            db::ColumnDef{QStringLiteral("名称"), db::ColumnType::Text},
                                            db::ColumnDef{QStringLiteral("数"), db::ColumnType::Double}});
        // The rows get IDs 1 to 5 in this order, so record n holds ID n + 1; the expected lists
        // below are IDs, while the proxy calls take record numbers.
        c.exec(QStringLiteral("INSERT INTO T (名称, 数) VALUES ('b', 10), (NULL, 2), ('a', 10), ('B', NULL), ('c', 9)"));
        rs.open(c, QStringLiteral("SELECT * FROM T ORDER BY ID"), {}, QStringLiteral("T"));
        model.setRecordSet(&rs);
        proxy.setSourceModel(&model);
    }
    std::vector<qint64> ids()
    {
        std::vector<qint64> out;
        for (int v = 0; v < proxy.rowCount(); ++v)
            out.push_back(db::toInt(rs.value(proxy.recordAt(v), 0)));
        return out;
    }
};

TEST_F(GridFixture, SortsByTypedKeysNullsFirstAndFilters)
{
    struct Case {
        std::vector<SortKey> keys;
        std::vector<qint64> expected;
    };
    // A key is a column and whether it ascends. With {2, false} the order turns round and Null
    // comes last: 10, 10, 9, 2, Null. The tie at 10 between IDs 1 ('b') and 3 ('a') is settled by
    // the second key, giving 3, 1.
    const std::vector<Case> cases{
        {{}, {1, 2, 3, 4, 5}},
        {{{2, true}}, {4, 2, 5, 1, 3}},                 // numbers as numbers: 2 < 9 < 10
        {{{2, false}, {1, true}}, {3, 1, 5, 2, 4}},     // two keys, stable, text without case
        {{{1, true}}, {2, 3, 4, 1, 5}},                 // Null first; letter case aside, then B before b
    };
    for (const Case &k : cases) {
        proxy.setSortKeys(k.keys);
        proxy.apply();
        EXPECT_EQ(ids(), k.expected);
        // The two mappings must be each other's inverse after every sort.
        for (int v = 0; v < proxy.rowCount(); ++v)
            EXPECT_EQ(proxy.viewRowOf(proxy.recordAt(v)), v);
    }
    // The sort keys of the last case still hold, so the IDs stay in name order. Record 1 has the
    // Null name; it is filtered out and its view row becomes -1.
    proxy.setRowFilter([this](int r) { return !rs.value(r, 1).isNull(); });
    proxy.apply();
    EXPECT_EQ(ids(), (std::vector<qint64>{3, 4, 1, 5}));
    EXPECT_EQ(proxy.viewRowOf(1), -1);
}

TEST_F(GridFixture, EditsNeverResortAndNewRowsStandLast)
{
    proxy.setSortKeys({{1, true}});
    proxy.apply();
    const QModelIndex first = proxy.index(0, 1); // the Null name, ID 2
    EXPECT_TRUE(proxy.setData(first, QStringLiteral("zzz")));
    EXPECT_EQ(ids().front(), 2);
    EXPECT_EQ(rs.value(1, 1).toString(), QStringLiteral("zzz"));
    const int rec = model.appendRecord();
    EXPECT_EQ(proxy.recordAt(proxy.rowCount() - 1), rec);
    // Removing record 0 moves the later record numbers down by one, so the appended record is now
    // rec - 1. Five rows plus one less one leaves five, and the new row keeps the last place, view
    // row 4.
    model.removeRecord(0); // ID 1
    EXPECT_EQ(proxy.rowCount(), 5);
    EXPECT_EQ(proxy.viewRowOf(rec - 1), 4);
    proxy.apply();
    EXPECT_EQ(proxy.recordAt(0), rec - 1); // the new Null row sorts first now
}

TEST_F(GridFixture, ARefusedValueShowsTheRecordSetsMessage)
{
    // Must exist before the refused edit, since it answers the message box and records the call.
    ui::ScopedResponder ui;
    EXPECT_FALSE(proxy.setData(proxy.index(0, 2), QStringLiteral("abc")));
    ASSERT_EQ(ui.script.calls().size(), 1u);
    EXPECT_EQ(ui.script.calls()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(db::toDouble(rs.value(0, 2)), 10);
}

TEST_F(GridFixture, RedMarksAndColumnMarks)
{
    model.setRed(2, 1);
    EXPECT_EQ(proxy.index(2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(proxy.index(2, 1).data(RecordSetModel::RedTextRole).toBool());
    model.clearRed();
    EXPECT_FALSE(proxy.index(2, 1).data(RecordSetModel::RedTextRole).toBool());
    GridView view;
    view.setProxy(&proxy);
    // A click on a header toggles its mark: column 2 goes on and off again, and column 1 stays
    // marked.
    emit view.horizontalHeader()->sectionClicked(2);
    emit view.horizontalHeader()->sectionClicked(1);
    emit view.horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(model.markedColumns(), QList<int>{1});
}

TEST_F(GridFixture, ViewRowHeightWidthsModesAndBlocks)
{
    GridView view;
    view.setProxy(&proxy);
    view.resize(400, 300);
    // 15 twips make a pixel here: 450 twips give a row 30 pixels high, and 1500 give a column 100
    // pixels wide.
    view.setRowHeightTwips(450);
    view.setColumnWidthTwips(1, 1500);
    EXPECT_EQ(view.rowHeight(3), 30);
    EXPECT_EQ(view.columnWidth(1), 100);
    EXPECT_EQ(view.columnWidthTwips(1), 1500);
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    view.selectionModel()->select(proxy.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.selectionModel()->select(proxy.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.selectionModel()->select(proxy.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Blocks are pairs of first and last row, both included; the gap at row 2 splits the
    // selection.
    EXPECT_EQ(view.selectedBlocks(), (std::vector<std::pair<int, int>>{{0, 1}, {3, 3}}));
    view.setHoverAt(view.rowViewportPosition(2) + 1);
    EXPECT_EQ(view.hoverRow(), 2);
    // Entering row edit clears the hover row, and moving the current cell to another row ends the
    // edit.
    view.beginRowEdit(2);
    EXPECT_EQ(view.mode(), GridView::Mode::RowEdit);
    EXPECT_EQ(view.hoverRow(), -1);
    view.setCurrentIndex(proxy.index(4, 1));
    EXPECT_EQ(view.mode(), GridView::Mode::Selection);
}

} // namespace
