// AddCtl around the mapping: record order, names, the limit box, the tab
// rule, the router, stacking and the batch window's variant.
#include "fields/control_items.h"
#include "fields/field_control.h"
#include "fields/field_registry.h"
#include "fillin/field_builder.h"
#include "fillinfixture.h"
#include "templates/field_queries.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>

using namespace tw;
using namespace tw::fillin;
using templates::FieldColumn;
using templates::FieldRecord;
using templates::FieldType;

// The records stay open after a build, so a test can hand the same ones to a second builder. The
// limit box keeps its state too, and tests reset it between builds.
class Builder : public test::fillin::FillInFixture {
protected:
    // The builder is gone when this returns; a test that needs to ask it something afterwards,
    // such as limitField, makes its own.
    std::vector<QWidget *> build(const QString &name, BuildOptions options = BuildOptions::fillIn())
    {
        load(records, name);
        return FieldBuilder(&page, options, &items, &limit).build(records);
    }
    // Returns null when no control was made for the field, which several tests rely on.
    QWidget *control(const char *fieldName) const
    {
        return page.findChild<QWidget *>(tw::templates::controlName(QString::fromUtf8(fieldName)));
    }
    // max comes before min and is the smaller number for a usual range, since the units are
    // numbered from the largest down: "5" to "11" runs from 万 to 分.
    static FieldRecord amount(const char *name, const char *max, const char *min, const char *mt6)
    {
        return field(FieldType::Money, QString::fromUtf8(name), {{3, max}, {4, min}, {6, mt6}});
    }

    db::RecordSet records;
    QWidget page;
    fields::ControlItems items;
    test::fillin::FakeLimitBox limit;
};

TEST(FieldNames, ControlNameAndBack)
{
    EXPECT_EQ(tw::templates::controlName(QStringLiteral("金额")), QStringLiteral("金额_Name"));
    EXPECT_EQ(tw::templates::fieldNameOf(QStringLiteral("金额_Name")), QStringLiteral("金额"));
    // Both ends are included: 5 to 11 gives seven units after "<无>", and 0 to 0 gives one. When
    // the first number is above the second, only "<无>" is left.
    EXPECT_EQ(limitEntries(5, 11), QStringList({"<无>", "万", "千", "百", "十", "元", "角", "分"}));
    EXPECT_EQ(limitEntries(6, 5), QStringList({"<无>"}));
    EXPECT_EQ(limitEntries(0, 0), QStringList({"<无>", "十亿"}));
}

TEST_F(Builder, LimitBoxOneFieldTwoFieldsAndAnEmptyRange)
{
    makeTemplate(QStringLiteral("一"), {amount("金额", "5", "11", "1"), field(FieldType::Label, QStringLiteral("大写"))});
    build(QStringLiteral("一"));
    ASSERT_TRUE(control("金额"));
    EXPECT_TRUE(limit.shown);
    EXPECT_EQ(limit.entries, QStringList({"<无>", "万", "千", "百", "十", "元", "角", "分"}));
    EXPECT_TRUE(responder.script.texts().isEmpty());

    // Two amount fields ask for it: the later record takes it (the build
    // runs from the last record), the earlier one is warned about once.
    makeTemplate(QStringLiteral("二"), {amount("甲", "0", "3", "1"), amount("乙", "9", "11", "1"), amount("丙", "0", "11", "0")});
    Builder::limit = {};
    // Kept as a variable because limitField is read after the build.
    FieldBuilder builder(&page, BuildOptions::fillIn(), &items, &limit);
    load(records, QStringLiteral("二"));
    builder.build(records);
    EXPECT_EQ(limit.entries, QStringList({"<无>", "元", "角", "分"}));
    EXPECT_EQ(builder.limitField(), QStringLiteral("乙"));
    EXPECT_EQ(responder.script.texts(), QStringList{kLimitWarning});
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Warning);

    // max above min: the box shows with "<无>" alone; a Null MT6 shows none.
    makeTemplate(QStringLiteral("三"), {amount("金额", "8", "2", "1")});
    Builder::limit = {};
    build(QStringLiteral("三"));
    EXPECT_TRUE(limit.shown);
    EXPECT_EQ(limit.entries, QStringList{kNoLimit});

    makeTemplate(QStringLiteral("四"), {amount("金额", "5", "11", "1")});
    // Set to Null in the table after the template is stored, since amount() always writes a text
    // there.
    setNull(QStringLiteral("四"), QStringLiteral("金额"), FieldColumn::MT6);
    Builder::limit = {};
    build(QStringLiteral("四"));
    EXPECT_FALSE(limit.shown);
}

// An unreadable type drops only its own record; the fields around it are still built.
TEST_F(Builder, EmptyTemplateAndUnknownTypes)
{
    makeTemplate(QStringLiteral("空"), {});
    EXPECT_TRUE(build(QStringLiteral("空")).empty());
    EXPECT_TRUE(page.children().isEmpty());

    FieldRecord typo = field(FieldType::TextBox, QStringLiteral("错"));
    // The caption has a space in it and so matches no type; the later record has a null caption.
    // Both must be passed over without a control.
    typo.typeCaption = QStringLiteral("编辑 框");
    typo.zOrder = 0; // a stacking entry without a control is passed over
    FieldRecord none = field(FieldType::TextBox, QStringLiteral("无"));
    none.typeCaption = QString();
    makeTemplate(QStringLiteral("错字"), {typo, field(FieldType::TextBox, QStringLiteral("对")), none});
    const auto made = build(QStringLiteral("错字"));
    EXPECT_EQ(made.size(), 1u);
    EXPECT_TRUE(control("对"));
    EXPECT_FALSE(control("错"));
    EXPECT_FALSE(control("无"));
}

TEST_F(Builder, RecordsAreBuiltLastToFirstAndStackedFirstToLast)
{
    FieldRecord back = field(FieldType::Label, QStringLiteral("底"));
    back.zOrder = 1;
    FieldRecord middle = field(FieldType::Label, QStringLiteral("中"));
    FieldRecord front = field(FieldType::Label, QStringLiteral("顶"));
    front.zOrder = 0;
    FieldRecord nullZ = field(FieldType::Label, QStringLiteral("空"));
    // Stored as 0 like "顶" and then set to Null. If Null were read as 0, this label would move to
    // the front as well, but it is expected to stay behind "中".
    nullZ.zOrder = 0;
    makeTemplate(QStringLiteral("叠放"), {back, middle, front, nullZ});
    setNull(QStringLiteral("叠放"), QStringLiteral("空"), FieldColumn::ZOrder);

    const auto made = build(QStringLiteral("叠放"));
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made.front()->objectName(), QStringLiteral("空_Name")); // the last record first
    QStringList order; // back to front
    // Qt keeps child widgets in stacking order, and raising or lowering one moves it in this list,
    // so the list shows the result of the stacking pass.
    for (QObject *o : page.children())
        order << o->objectName();
    // Compared with the creation order 空, 顶, 中, 底, the label with 1 has gone to the back and the
    // one with 0 to the front, while 空 and 中 keep their places relative to each other.
    EXPECT_EQ(order, QStringList({"底_Name", "空_Name", "中_Name", "顶_Name"}));

    // The batch window makes no stacking pass: creation order stays.
    QWidget batchPage;
    FieldBuilder(&batchPage, BuildOptions::batch()).build(records);
    order.clear();
    for (QObject *o : batchPage.children())
        order << o->objectName();
    EXPECT_EQ(order, QStringList({"空_Name", "顶_Name", "中_Name", "底_Name"}));
}

TEST_F(Builder, RouterTakesButtonsAndFieldsButNotShapes)
{
    FieldRecord button = field(FieldType::Button, QStringLiteral("计算"));
    makeTemplate(QStringLiteral("路由"), {field(FieldType::Line, QStringLiteral("线")), field(FieldType::Rectangle, QStringLiteral("框")),
                                         button, field(FieldType::TextBox, QStringLiteral("文本")),
                                         field(FieldType::Label, QStringLiteral("标签"))});
    build(QStringLiteral("路由"));
    int clicks = 0, changes = 0;
    // CtlClick is expected from the button alone, with the flag false and the item leading back to
    // the control that was clicked.
    QObject::connect(&items, &fields::ControlItems::CtlClick, [&](fields::ControlItem *item, bool isCtl) {
        ++clicks;
        EXPECT_FALSE(isCtl);
        EXPECT_EQ(item->control()->objectName(), QStringLiteral("计算_Name"));
    });
    QObject::connect(&items, &fields::ControlItems::Change, [&](fields::ControlItem *) { ++changes; });
    qobject_cast<QAbstractButton *>(control("计算"))->click();
    EXPECT_EQ(clicks, 1);
    // The signals are emitted by hand, so this tests the connection to the router and not what
    // makes a field report a change. The label is connected as well, hence two changes.
    emit static_cast<fields::FieldControl *>(control("文本"))->Change();
    emit static_cast<fields::FieldControl *>(control("标签"))->Change();
    EXPECT_EQ(changes, 2);

    // The batch window hands nothing to a router.
    fields::ControlItems batchItems;
    QWidget batchPage;
    // A router is passed in on purpose: no clicks must follow from the batch options, not from a
    // missing router.
    FieldBuilder(&batchPage, BuildOptions::batch(), &batchItems, &limit).build(records);
    int batchClicks = 0;
    QObject::connect(&batchItems, &fields::ControlItems::CtlClick, [&] { ++batchClicks; });
    qobject_cast<QAbstractButton *>(batchPage.findChild<QWidget *>(QStringLiteral("计算_Name")))->click();
    EXPECT_EQ(batchClicks, 0);
}

TEST_F(Builder, BatchVariantSkipsLimitBoxAndZeroStyle)
{
    makeTemplate(QStringLiteral("批量"), {amount("金额", "5", "11", "1")});
    records.close();
    // Opened by hand because the batch case reads its fields in tab order. The update comes after
    // the records are opened, so the requery is needed for them to see the new MT7.
    tw::templates::openFieldRecords(records, *conn, QStringLiteral("批量"), tw::templates::FieldOrder::ByTab);
    conn->exec(QStringLiteral("UPDATE 模板明细表 SET MT7=? WHERE 票据模板名称=?"), {QStringLiteral("1"), QStringLiteral("批量")});
    records.requery();
    // A control fresh from the registry supplies the default to compare with, so the test does not
    // depend on what that default is.
    std::unique_ptr<QWidget> plain(fields::createFieldControl(templates::fieldClassIdOf(FieldType::Money)));
    QWidget batchPage;
    FieldBuilder(&batchPage, BuildOptions::batch(), nullptr, &limit).build(records);
    // MT6 is "1" and a box is at hand, so a fill-in build would have shown it.
    EXPECT_FALSE(limit.shown);
    EXPECT_EQ(batchPage.findChild<QWidget *>(QStringLiteral("金额_Name"))->property("ZeroStyle"), plain->property("ZeroStyle"));
    EXPECT_EQ(batchPage.findChild<QWidget *>(QStringLiteral("金额_Name"))->property("Status"), 1);
}

// The tab numbers are 甲 0, 丙 1, 丁 2 and 乙 -1, while the records are stored as 丙, 乙, 丁, 甲. Tab from
// 甲 must land on 丙, which follows the numbers and not the stored order.
TEST_F(Builder, TabKeySkipsANoTabStopFieldAndAHiddenFieldKeepsItsPlace)
{
    FieldRecord a = field(FieldType::TextBox, QStringLiteral("甲"));
    a.tab = 0;
    FieldRecord skipped = field(FieldType::TextBox, QStringLiteral("乙"));
    skipped.tab = -1;
    FieldRecord c = field(FieldType::TextBox, QStringLiteral("丙"));
    c.tab = 1;
    FieldRecord hidden = field(FieldType::TextBox, QStringLiteral("丁"));
    hidden.tab = 2;
    hidden.visible = false;
    // Stored out of tab order on purpose.
    makeTemplate(QStringLiteral("跳格"), {c, skipped, hidden, a});
    build(QStringLiteral("跳格"));
    EXPECT_TRUE(control("丁")->isHidden());
    EXPECT_EQ(control("丁")->property("TabIndex"), 2);
    EXPECT_EQ(control("乙")->property("TabStop"), false);
    // the tab stop is taken off the widget that takes the keyboard
    QWidget *keyboard = control("乙");
    while (keyboard->focusProxy())
        keyboard = keyboard->focusProxy();
    // Makes sure the field really passes its focus on; otherwise the next check would only look at
    // the outer control.
    EXPECT_NE(keyboard, control("乙"));
    EXPECT_FALSE(keyboard->focusPolicy() & Qt::TabFocus);

    page.resize(400, 300);
    page.show();
    // Qt reports a focus widget only for the active window, so the page is shown and activated
    // before the focus is set.
    QApplication::setActiveWindow(&page);
    control("甲")->setFocus();
    QApplication::processEvents();
    // The focus may sit on an inner widget of the field, so the field itself or anything inside it
    // counts. The key is then sent to the widget that actually holds the focus.
    ASSERT_TRUE(control("甲")->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == control("甲"));
    QWidget *from = QApplication::focusWidget();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(from, &tab);
    QWidget *to = QApplication::focusWidget();
    EXPECT_TRUE(control("丙") == to || control("丙")->isAncestorOf(to)) << (to ? to->objectName().toStdString() : "none");
}

TEST_F(Builder, DropDownPictureFromMemoryLeavesNoFile)
{
    const QByteArray bytes = test::fillin::pngBytes({12, 10}, Qt::blue);
    FieldRecord combo = field(FieldType::ComboBox, QStringLiteral("选"));
    combo.image = bytes;
    makeTemplate(QStringLiteral("按钮图"), {combo});
    const QString cwd = QDir::currentPath();
    // Any file written under a relative path would now land in the scratch folder, where the last
    // check looks for it. The working directory belongs to the whole process, so it is put back
    // right after the build, before any expectation.
    QDir::setCurrent(scratch_.path(QString()));
    build(QStringLiteral("按钮图"));
    QDir::setCurrent(cwd);
    const QPixmap pic = control("选")->property("DropDownPic").value<QPixmap>();
    EXPECT_EQ(pic.size(), QSize(12, 10));
    // The size alone would also fit a blank picture; a pixel near the middle shows that the stored
    // image was decoded.
    EXPECT_EQ(pic.toImage().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_FALSE(QFile::exists(scratch_.path(QStringLiteral("Tmp"))));
}
