/*
 * Builds single controls from field rows and compares the finished widgets with the rows they came
 * from. A row goes through createFieldControl, which puts the widget on a page and enters it in a
 * collection under the row's name plus "_Name"; the tests then read geometry, properties and child
 * widgets back. Good rows, rows with unusable columns, and rows that must build nothing are
 * treated in turn. Names must differ within one canvas, because a taken name yields null.
 */
#include "designer/control_factory.h"
#include "designerfixture.h"
#include "fields/control_items.h"
#include "fields/shape_controls.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;
using tw::templates::FieldRecord;

namespace {

// Each test makes its own Canvas, so names used in one test are free in the next. Members die in
// reverse order: the router and the collection go before the page, which deletes its child widgets
// last.
struct Canvas {
    QWidget page;
    CanvasControls controls;
    tw::fields::ControlItems router;

    QWidget *make(const FieldRecord &r) { return createFieldControl(r, &page, controls, &router); }
};

} // namespace

TEST(ControlFactory, EveryTypeIsPlacedAtItsStoredGeometryInLayoutMode)
{
    // The line type is left out here because its four numbers are two end points, not a place and
    // a size.
    const QStringList areaTypes = {QStringLiteral("矩形"), QStringLiteral("按钮"),   QStringLiteral("标签"),
                                   QStringLiteral("编辑框"), QStringLiteral("日期"), QStringLiteral("下拉框"),
                                   QStringLiteral("金额明细"), QStringLiteral("间隔框"), QStringLiteral("检查框"),
                                   QStringLiteral("条形码"), QStringLiteral("图片")};
    Canvas c;
    for (const QString &type : areaTypes) {
        QWidget *w = c.make(row(type + QStringLiteral("0"), type, 30, 40, 120, 24));
        ASSERT_TRUE(w) << type.toStdString();
        EXPECT_EQ(w->objectName(), type + QStringLiteral("0_Name"));
        EXPECT_EQ(w->geometry(), QRect(30, 40, 120, 24)) << type.toStdString();
        // indexOfProperty gives -1 for a class without this property, and the check is then
        // skipped for that type.
        const int status = w->metaObject()->indexOfProperty("Status");
        if (status >= 0)
            EXPECT_EQ(w->property("Status").toInt(), 0) << type.toStdString();
    }
    // A line takes its ends as stored, unordered.
    auto *line = qobject_cast<tw::fields::LineShape *>(c.make(row(QStringLiteral("直线0"), kLine, 10, 20, 200, 20)));
    ASSERT_TRUE(line);
    // The last two numbers are the second end itself. Read as width and height they would put it
    // at (210, 40) instead of (200, 20).
    EXPECT_EQ(QLine(line->x1(), line->y1(), line->x2(), line->y2()), QLine(10, 20, 200, 20));
    EXPECT_TRUE(line->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The field controls and the button are routed; lines and rectangles not.
    EXPECT_EQ(c.controls.count(), areaTypes.size() + 1);
}

TEST(ControlFactory, PropertiesComeFromTheRowInTheirOrder)
{
    Canvas c;
    FieldRecord label = row(QStringLiteral("标签0"), QStringLiteral("标签"), 0, 0, 100, 20);
    label.font = QStringLiteral("Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=12");
    label.preset = QStringLiteral("1234.5");
    label.setParam(1, 12); // a number format, applied before the value
    label.setParam(2, QStringLiteral("###,##0.00"));
    QWidget *l = c.make(label);
    EXPECT_TRUE(l->property("Font").value<QFont>().bold());
    EXPECT_EQ(l->property("Font").value<QFont>().pointSizeF(), 12.0);
    // The number format does not change the stored value: it reads back as 1234.5, not as
    // 1,234.50.
    EXPECT_EQ(l->property("Value").toString(), QStringLiteral("1234.5"));

    FieldRecord text = row(QStringLiteral("编辑框0"), kText, 0, 0, 100, 20);
    // This preset is a keyword, not a text: the control must start out empty.
    text.preset = QStringLiteral("不显示");
    EXPECT_EQ(c.make(text)->property("Value").toString(), QString());

    FieldRecord button = row(QStringLiteral("按钮0"), QStringLiteral("按钮"), 0, 0, 80, 24);
    button.preset = QStringLiteral("打印");
    EXPECT_EQ(c.make(button)->property("Caption").toString(), QStringLiteral("打印"));

    FieldRecord code = row(QStringLiteral("条形码0"), QStringLiteral("条形码"), 0, 0, 100, 40);
    code.setParam(1, 1);
    code.preset.clear();
    EXPECT_EQ(c.make(code)->property("Value").toString(), QString()); // not the sample

    FieldRecord check = row(QStringLiteral("检查框0"), QStringLiteral("检查框"), 0, 0, 20, 20);
    check.setParam(1, QStringLiteral("□■"));
    check.setParam(3, 1);
    EXPECT_EQ(c.make(check)->property("Value").toString(), QStringLiteral("1"));

    FieldRecord rect = row(QStringLiteral("矩形0"), kRect, 0, 0, 50, 50);
    rect.setParam(1, 3);
    rect.setParam(2, 2);
    rect.setParam(3, 255);
    auto *r = qobject_cast<tw::fields::RectangleShape *>(c.make(rect));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->borderStyle(), 3);
    EXPECT_EQ(r->borderWidth(), 2);
    EXPECT_EQ(r->borderColor(), 255u);
}

TEST(ControlFactory, BadColumnsKeepTheControlsOwnValues)
{
    Canvas c;
    FieldRecord date = row(QStringLiteral("日期0"), kDate, 0, 0, 200, 24);
    date.font = QStringLiteral("nonsense");
    date.setParam(7, QStringLiteral("abc")); // LabelWidth: no number
    // A control from the same row without the bad columns supplies the expected value, so no
    // default is written into the test. Both stand on one canvas and therefore need different
    // names.
    QWidget *reference = c.make(row(QStringLiteral("日期1"), kDate, 0, 0, 200, 24));
    QWidget *d = c.make(date);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->property("LabelWidth"), reference->property("LabelWidth"));

    // Picture bytes: only for a named, embedded picture.
    FieldRecord pic = row(QStringLiteral("图片0"), QStringLiteral("图片"), 0, 0, 50, 50);
    pic.image = pictureBytes(QSize(8, 8));
    pic.setParam(5, 0);
    pic.setParam(1, QStringLiteral("嵌入图片"));
    const QVariant notEmbedded = c.make(pic)->property("ImageStream");
    // A missing property and an empty one both count as no picture.
    EXPECT_TRUE(!notEmbedded.isValid() || notEmbedded.toByteArray().isEmpty());
    // 图片0 is taken by the control above; a second build under it would return null.
    pic.name = QStringLiteral("图片1");
    pic.setParam(5, 1);
    EXPECT_FALSE(c.make(pic)->property("ImageStream").toByteArray().isEmpty());

    // Drop-down button pictures decode in memory; no file is left behind.
    FieldRecord combo = row(QStringLiteral("下拉框0"), QStringLiteral("下拉框"), 0, 0, 100, 20);
    combo.image = pictureBytes(QSize(8, 8));
    QWidget *cb = c.make(combo);
    EXPECT_FALSE(cb->property("DropDownPic").value<QPixmap>().isNull());
    EXPECT_FALSE(QDir::current().exists(QStringLiteral("Tmp")));
    combo.name = QStringLiteral("下拉框1");
    combo.image = QByteArray("no picture");
    EXPECT_TRUE(c.make(combo)); // the standard arrow stays
}

TEST(ControlFactory, UnknownTypesAndTakenNamesBuildNothing)
{
    Canvas c;
    EXPECT_FALSE(c.make(row(QStringLiteral("x"), QString(), 0, 0, 10, 10)));
    EXPECT_FALSE(c.make(row(QStringLiteral("x"), QStringLiteral("表格"), 0, 0, 10, 10)));
    QWidget *first = c.make(row(QStringLiteral("金额"), kText, 0, 0, 10, 10));
    ASSERT_TRUE(first);
    // Names are shared by all types: a rectangle cannot take the name of a text box.
    EXPECT_FALSE(c.make(row(QStringLiteral("金额"), kRect, 5, 5, 10, 10)));
    EXPECT_EQ(c.controls.find(QStringLiteral("金额_Name")), first);
    // One direct child proves that the refused builds left no stray widget on the page.
    EXPECT_EQ(c.page.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    c.controls.remove(QStringLiteral("金额_Name"));
    EXPECT_TRUE(c.make(row(QStringLiteral("金额"), kRect, 5, 5, 10, 10))); // free again
}
