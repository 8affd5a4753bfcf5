// The rules of a batch run apart from its window: the offset of the next
// bill on continuous paper, the progress text, the rows of a run and the
// paper form named by a paper text.
#include "printing/batch_job.h"
#include "printing/batch_print.h"

#include <gtest/gtest.h>

using namespace tw::printing;

TEST(BatchRules, NextPaperOffsetRoundsHalvesToEven)
{
    struct Case {
        int offset;
        double error;
        int next;
    };
    for (const Case &c : std::vector<Case>{{0, 0.6, 1}, {1, 0.6, 2}, {0, 0.4, 0}, {0, 0.5, 0}, {1, 0.5, 2},
                                           {2, 0.5, 2}, {0, 1.5, 2}, {2, 1.5, 4}, {0, 2.5, 2}, {0, -1.5, -2},
                                           {-2, -1.5, -4}, {0, -0.5, 0}, {40000, 1, 40001}})
        EXPECT_EQ(nextPaperOffset(c.offset, c.error), c.next) << c.offset << " + " << c.error;
}

TEST(BatchRules, ProgressTextAndPaperForm)
{
    EXPECT_EQ(batchProgressText(1, 8), QStringLiteral("正在生成... 12%"));
    EXPECT_EQ(batchProgressText(8, 8), QStringLiteral("正在生成... 100%"));
    EXPECT_EQ(batchProgressText(40000, 50000), QStringLiteral("正在生成... 80%"));
    EXPECT_EQ(paperFormOf(QStringLiteral("支票 - 175 mm X 80 mm")), QStringLiteral("支票"));
    EXPECT_EQ(paperFormOf(QStringLiteral("A -B")), QStringLiteral("A"));
    EXPECT_EQ(paperFormOf(QStringLiteral("无分隔")), QString());
}

TEST(BatchRules, RowsOfARun)
{
    BatchOptions part;
    part.range = BatchRange::Part;
    part.firstRow = 3;
    part.lastRow = 5;
    EXPECT_EQ(batchRows(part, 10, {}), std::vector<int>({2, 3, 4}));
    BatchOptions selected;
    selected.range = BatchRange::Selected;
    // A block outside the rows (a whole-column selection) is left out.
    EXPECT_EQ(batchRows(selected, 10, {8, -1, 1, 10}), std::vector<int>({8, 1}));
    EXPECT_EQ(batchRows(BatchOptions{}, 3, {1}), std::vector<int>({0, 1, 2}));
    EXPECT_TRUE(batchRows(BatchOptions{}, 0, {}).empty());
}
