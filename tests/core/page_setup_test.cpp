/*
 * Checks how the stored page setup reaches a print surface and how the page setup dialog writes it
 * back. The table 页面设置 holds the setup under a key, 所属窗体; ApplyPageSetup copies the row of that
 * key onto a surface, and EditPageSetup creates the row if needed and stores the dialog's answer
 * in it. The tests share a copied account set, a surface and scripted printers, so a value left by
 * one step shows whether the next one changed or kept it.
 */
#include "core/page_setup.h"
#include "core/schema_upgrade.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace tw::core;

namespace {

// The members depend on their order: the copy is made in scratch, the connection opens that copy,
// and scope points at printers, which must therefore be built first and destroyed later.
struct PageSetupFixture : ::testing::Test {
    test::Scratch scratch;
    QString path = scratch.copyAccountSet();
    db::Connection c{path};
    print::PdfPrinters printers{scratch.path(QString()),
                                {{QStringLiteral("Office Laser"), {}}, {QStringLiteral("Dot Matrix"), {}}},
                                QStringLiteral("Office Laser")};
    print::ScopedPrinters scope{&printers};
    print::PrintSurface s;

    int rows(const QString &key = kDataTablePageKey)
    {
        return int(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM 页面设置 WHERE 所属窗体=?"), {key})));
    }
    // The column list is pasted into the SQL while the key and values are bound, so columns must
    // name exactly as many columns as there are values, in the same order.
    void insert(const QString &key, const QString &columns, const QVariantList &values)
    {
        // One mark more than there are values, because the key is bound first: nine values give
        // ten marks.
        QStringList marks(values.size() + 1, QStringLiteral("?"));
        QVariantList params{key};
        params += values;
        c.exec(QStringLiteral("INSERT INTO 页面设置 (所属窗体,%1) VALUES (%2)").arg(columns, marks.join(',')), params);
    }
};

TEST_F(PageSetupFixture, SuppliedTableAndUpgradeGiveDefaultsThatApplyCleanly)
{
    ASSERT_TRUE(c.hasTable(kPageSetupTable));
    // The supplied table is dropped so that the one tested below is the one UpgradeSchema builds.
    c.dropTable(kPageSetupTable);
    EXPECT_TRUE(UpgradeSchema(c).contains(kPageSetupTable));
    c.exec(QStringLiteral("INSERT INTO 页面设置(所属窗体) VALUES ('资料表')"));
    const db::ResultSet r = c.query(QStringLiteral("SELECT 纸张,页宽,页高,横向,上,下,左,右,打印机 FROM 页面设置"));
    EXPECT_EQ(r.rows[0], (QVariantList{"9", 11906.0, 16838.0, 0, 567.0, 567.0, 567.0, 567.0, QVariant()}));

    // A default row on a surface set otherwise gives A4 portrait, code 9 kept.
    s.setOrientation(1);
    s.setPaperSize(11); // A5
    s.setMarginTop(10);
    // The default row has a null printer, so the device noted here must still be set after
    // applying.
    const QString device = s.device();
    ASSERT_TRUE(ApplyPageSetup(c, s, kDataTablePageKey));
    // The stored 11906 x 16838 agrees with code 9, so applying the sizes after the code does not
    // turn it into a user size.
    EXPECT_EQ(s.paperSize(), 9);
    EXPECT_EQ(s.orientation(), 0);
    EXPECT_EQ(s.paperWidth(), 11906);
    EXPECT_EQ(s.paperHeight(), 16838);
    EXPECT_EQ(s.marginTop(), 567);
    EXPECT_EQ(s.device(), device);
}

TEST_F(PageSetupFixture, ApplyTakesEveryColumnInOrder)
{
    // A size of its own after the paper code; printer exact; margins each.
    insert(QStringLiteral("甲"), QStringLiteral("打印机,纸张,页宽,页高,横向,上,下,左,右"),
           {"Dot Matrix", "9", 10000, 14000, 0, 100, 200, 300, 400});
    ASSERT_TRUE(ApplyPageSetup(c, s, QStringLiteral("甲")));
    EXPECT_EQ(s.device(), "Dot Matrix");
    EXPECT_EQ(s.paperSize(), print::UserPaperSize);
    EXPECT_EQ(s.paperWidth(), 10000);
    EXPECT_EQ(s.paperHeight(), 14000);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array<double, 4>{s.marginTop(), s.marginBottom(), s.marginLeft(), s.marginRight()}),
              (std::array<double, 4>{100, 200, 300, 400}));

    // A printer differing in letter case is not installed: the device stays,
    // the rest still applies. An empty column keeps the surface's value.
    insert(QStringLiteral("乙"), QStringLiteral("打印机,纸张,横向,上,下"), {"office laser", "11", 0, 50, QVariant()});
    ASSERT_TRUE(ApplyPageSetup(c, s, QStringLiteral("乙")));
    EXPECT_EQ(s.device(), "Dot Matrix");
    EXPECT_EQ(s.marginTop(), 50);
    // 200 is left over from row 甲, since 下 is null in row 乙.
    EXPECT_EQ(s.marginBottom(), 200);

    // No row: nothing changes and no row appears.
    EXPECT_FALSE(ApplyPageSetup(c, s, QStringLiteral("丙")));
    EXPECT_EQ(rows(QStringLiteral("丙")), 0);
    EXPECT_EQ(s.marginTop(), 50);
}

TEST_F(PageSetupFixture, StoredLandscapeReadsAsAbsoluteValue)
{
    struct Case { QVariant stored; int orientation; };
    for (const Case &k : {Case{-1, 1}, Case{1, 1}, Case{0, 0}}) {
        // One row per case; the row of the case before would otherwise share the key.
        c.exec(QStringLiteral("DELETE FROM 页面设置"));
        // A4 landscape as stored: sizes as oriented.
        insert(kDataTablePageKey, QStringLiteral("纸张,页宽,页高,横向"), {"9", 16838, 11906, k.stored});
        print::PrintSurface fresh;
        ApplyPageSetup(c, fresh, kDataTablePageKey);
        EXPECT_EQ(fresh.orientation(), k.orientation) << k.stored.toString().toStdString();
        // In the case of 0 the row puts a landscape size on a portrait page, so the paper is
        // compared only for -1 and 1.
        if (k.orientation == 1) {
            EXPECT_EQ(fresh.paperSize(), 9);
            EXPECT_EQ(fresh.paperWidth(), 16838);
        }
    }
}

TEST_F(PageSetupFixture, EditInsertsFirstStoresOnOkKeepsOnCancel)
{
    printers.acceptPageSetup = false;
    EXPECT_FALSE(EditPageSetup(c, s, kDataTablePageKey));
    EXPECT_EQ(rows(), 1); // inserted with its defaults even though cancelled
    EXPECT_EQ(db::toText(c.scalar(QStringLiteral("SELECT 纸张 FROM 页面设置"))), "9");
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT 打印机 FROM 页面设置")).isNull());

    printers.acceptPageSetup = true;
    print::PageSetup answer;
    answer.printer = QStringLiteral("Dot Matrix");
    answer.paperSize = print::UserPaperSize;
    answer.paper = QSizeF(15000, 9000); // as oriented
    answer.orientation = 1;
    // QMarginsF takes left, top, right, bottom, so this is 上 100, 下 200, 左 300, 右 400 when read
    // back below.
    answer.margins = QMarginsF(300, 100, 400, 200);
    printers.pageSetupAnswer = answer;
    EXPECT_TRUE(EditPageSetup(c, s, kDataTablePageKey));
    EXPECT_EQ(rows(), 1);
    // 页高 is selected before 页宽, which is why 9000 comes before 15000 in the expected row.
    const QString select = QStringLiteral("SELECT 纸张,页高,页宽,打印机,横向,上,下,左,右 FROM 页面设置");
    const QVariantList stored = c.query(select).rows[0];
    EXPECT_EQ(stored, (QVariantList{"256", 9000.0, 15000.0, "Dot Matrix", 1, 100.0, 200.0, 300.0, 400.0}));

    // Confirming without a change writes the same values; applied to a fresh
    // surface they give the same page.
    printers.pageSetupAnswer.reset();
    EXPECT_TRUE(EditPageSetup(c, s, kDataTablePageKey));
    EXPECT_EQ(c.query(select).rows[0], stored);
    print::PrintSurface fresh;
    ApplyPageSetup(c, fresh, kDataTablePageKey);
    EXPECT_EQ(fresh.orientation(), 1);
    EXPECT_EQ(fresh.paperWidth(), 15000);
    EXPECT_EQ(fresh.paperHeight(), 9000);
    EXPECT_EQ(fresh.device(), "Dot Matrix");
}

} // namespace
