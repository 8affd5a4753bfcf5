/*
 * Tests the overlay that keeps a grid's first columns in view. The fixture fills a table and
 * chains record set, model, proxy and grid, then lays the overlay over the grid. The tests set a
 * column count and compare the overlay's inner view with the grid: model, selection model, widths
 * and scroll position must agree. A new row height and a newly bound proxy are checked after a
 * call of sync().
 */
#include "platform/grid/frozen_columns.h"
#include "testsupport.h"

#include <QHeaderView>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::grid;

namespace {

// Members are destroyed in reverse order, so the grid goes before the proxy, model, record set and
// connection it draws on.
struct FrozenFixture : ::testing::Test {
    test::Scratch scratch;
    db::Connection c{scratch.path(QStringLiteral("f.db")), db::Connection::Mode::Create};
    db::RecordSet rs;
    RecordSetModel model;
    GridProxy proxy;
    GridView view;
    FrozenColumns *frozen = nullptr;

    void SetUp() override
    {
        std::vector<db::ColumnDef> cols{db::ColumnDef{QStringLiteral("ID"), db::ColumnType::Integer, 0, true}};
        for (const char *n : {"a", "b", "c", "d", "e"})
            cols.push_back(db::ColumnDef{QString::fromLatin1(n), db::ColumnType::Text});
        c.createTable(QStringLiteral("T"), cols);
        db::Transaction tx(c);
        // The scroll test sets the bar to 50, which needs far more rows than a view 300 pixels
        // high can show.
        for (int i = 0; i < 200; ++i)
            c.exec(QStringLiteral("INSERT INTO T (a, b) VALUES (?, ?)"), {i, i * 2});
        tx.commit();
        rs.open(c, QStringLiteral("SELECT * FROM T"), {}, QStringLiteral("T"));
        model.setRecordSet(&rs);
        proxy.setSourceModel(&model);
        proxy.apply();
        view.setProxy(&proxy);
        view.resize(400, 300);
        frozen = new FrozenColumns(&view);
        // Qt reports a widget as visible only once its parents are shown, so the isVisible()
        // checks depend on this.
        view.show();
    }

    // The logical columns the overlay shows, in display order.
    std::vector<int> overlayColumns() const
    {
        std::vector<int> out;
        QHeaderView *h = frozen->view()->horizontalHeader();
        for (int v = 0; v < h->count(); ++v)
            if (!frozen->view()->isColumnHidden(h->logicalIndex(v)))
                out.push_back(h->logicalIndex(v));
        return out;
    }
};

TEST_F(FrozenFixture, ShowsTheFirstColumnsInDisplayOrderCountingHiddenOnes)
{
    view.setColumnHidden(0, true);
    // The display order becomes 0, 3, 1, 2, 4, 5. A count of 3 takes 0, 3 and 1; column 0 is
    // hidden but still counted, which leaves {3, 1}. A count of 1 takes only the hidden column, so
    // the overlay has nothing to show.
    view.horizontalHeader()->moveSection(view.horizontalHeader()->visualIndex(3), 1); // c second
    struct Case {
        int count;
        std::vector<int> columns;
        bool visible;
    } cases[] = {{0, {}, false}, {1, {}, false}, {3, {3, 1}, true}, {6, {3, 1, 2, 4, 5}, true}};
    for (const Case &k : cases) {
        frozen->setCount(k.count);
        EXPECT_EQ(overlayColumns(), k.columns) << k.count;
        EXPECT_EQ(frozen->view()->isVisible(), k.visible) << k.count;
    }
    frozen->setCount(3);
    EXPECT_EQ(frozen->view()->width(), view.columnWidth(3) + view.columnWidth(1));
    view.setColumnWidth(1, 77); // widths follow the grid
    EXPECT_EQ(frozen->view()->columnWidth(1), 77);
    EXPECT_EQ(frozen->view()->width(), view.columnWidth(3) + 77);
}

TEST_F(FrozenFixture, SharesModelAndSelectionAndScrollsWithTheGrid)
{
    frozen->setCount(2);
    EXPECT_EQ(frozen->view()->model(), view.model());
    EXPECT_EQ(frozen->view()->selectionModel(), view.selectionModel());
    frozen->view()->selectRow(4);
    EXPECT_EQ(view.selectedBlocks(), (std::vector<std::pair<int, int>>{{4, 4}}));
    view.verticalScrollBar()->setValue(50);
    EXPECT_EQ(frozen->view()->verticalScrollBar()->value(), view.verticalScrollBar()->value());
    view.setRowHeightTwips(40 * kTwipsPerPixel);
    frozen->sync();
    EXPECT_EQ(frozen->view()->verticalHeader()->defaultSectionSize(), 40);
    // a new proxy bound to the grid is taken over
    GridProxy other;
    other.setSourceModel(&model);
    other.apply();
    view.setProxy(&other);
    frozen->sync();
    EXPECT_EQ(frozen->view()->model(), &other);
    EXPECT_EQ(frozen->view()->selectionModel(), view.selectionModel());
    std::vector<int> activated;
    QObject::connect(&view, &GridView::rowActivated, [&activated](int row) { activated.push_back(row); });
    // The index belongs to the overlay's view, yet the signal must come from the grid and carry
    // the view row, 7.
    emit frozen->view()->doubleClicked(other.index(7, 1));
    EXPECT_EQ(activated, std::vector<int>{7});
}

} // namespace
