// The supplied account set's sample templates show a drawn form at their
// true size, with their entry fields on its blank places.
#include "platform/db.h"
#include "testsupport.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

using namespace tw;

// Checks each stored sample in three steps: the picture decodes and has the size the row states,
// its paper colour is found by counting, and each entry field lies on an area that is almost
// entirely that colour.
TEST(SampleForms, TemplatesShowAFormAtTrueSizeWithTheirFieldsOnItsBlankPlaces)
{
    test::Scratch scratch;
    db::Connection c(scratch.copyAccountSet());
    // The column order fixes the indexes used below: row[1] is the picture, row[4] and row[5] the
    // page in millimetres, row[6] and row[7] the same in pixels.
    const db::ResultSet templates = c.query(QStringLiteral(
        "SELECT 票据模板名称, 背景图片, 空白背景, 嵌入, 页宽, 页高, 像素宽, 像素高 FROM 票据模板表 ORDER BY 1"));
    ASSERT_EQ(templates.size(), 3);
    const QStringList entryTypes{QStringLiteral("编辑框"), QStringLiteral("日期"),   QStringLiteral("下拉框"),
                                 QStringLiteral("金额明细"), QStringLiteral("间隔框"), QStringLiteral("检查框")};
    for (const QVariantList &row : templates.rows) {
        const QString name = db::toText(row[0]);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(db::toBool(row[2])) << "no blank page";
        EXPECT_TRUE(db::toBool(row[3])) << "the picture is stored";
        QImage form;
        ASSERT_TRUE(form.loadFromData(row[1].toByteArray())) << "the stored picture decodes";
        // 4 pixels to the millimetre, as the field positions are
        EXPECT_EQ(form.width(), qRound(db::toDouble(row[4]) * 4));
        EXPECT_EQ(form.height(), qRound(db::toDouble(row[5]) * 4));
        EXPECT_EQ(form.width(), db::toInt(row[6]));
        EXPECT_EQ(form.height(), db::toInt(row[7]));

        // The paper colour: the picture's most frequent colour.
        QHash<QRgb, int> counts;
        // Every second pixel of every second row is enough to find the commonest colour, at a
        // quarter of the reads.
        for (int y = 0; y < form.height(); y += 2)
            for (int x = 0; x < form.width(); x += 2)
                ++counts[form.pixel(x, y)];
        // If this starting value does not occur in the picture, value() returns 0 for it without
        // inserting, so the first colour visited replaces it and the hash is not changed during
        // the loop.
        QRgb paper = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(paper))
                paper = it.key();
        // Not blank: the form carries captions and rules.
        EXPECT_GT(counts.size(), 10);

        const db::ResultSet fields = c.query(
            QStringLiteral("SELECT 控件名称, M控件类型, M左边距, M顶边距, M宽度, M高度 FROM 模板明细表 WHERE 票据模板名称=?"),
            {name});
        int entries = 0;
        for (const QVariantList &f : fields.rows) {
            // Only fields that are filled in need blank paper beneath them.
            if (!entryTypes.contains(db::toText(f[1])))
                continue;
            ++entries;
            const QRect r(int(db::toInt(f[2])), int(db::toInt(f[3])), int(db::toInt(f[4])), int(db::toInt(f[5])));
            SCOPED_TRACE(db::toText(f[0]).toStdString());
            ASSERT_TRUE(form.rect().contains(r)) << "on the form";
            int ink = 0;
            // QRect's bottom and right are the last pixels inside it, hence <= in both loops.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (form.pixel(x, y) != paper)
                        ++ink;
            // Fewer than one pixel in fifty may differ from the paper. A field of 100 by 20 has
            // 2000 pixels, so the limit is 40 and at most 39 may differ.
            EXPECT_LT(ink, r.width() * r.height() / 50) << "on a blank place of the form";
        }
        // Guards against passing with nothing checked: a template needs at least four entry
        // fields.
        EXPECT_GT(entries, 3);
    }
}
