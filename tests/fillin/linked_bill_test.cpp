// Linked bills: the entries under 生成票据 and a generated bill end to end.
#include "datafixture.h"
#include "fields/scombobox.h"
#include "fields/simage.h"
#include "fillin/command_bars.h"
#include "fillin/linked_bill.h"
#include "fillin/link_plans.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolButton>

using namespace tw;
using namespace tw::fillin;
using templates::FieldType;
using tw::test::fillin::linkedField;
using tw::test::fillin::makeDataTable;
using tw::test::fillin::pngBytes;

// Fills in a source bill 付款单, generates the linked bill 收款单 from it and checks what each target
// field receives. SetUp stores a link plan of twelve pairs between the two templates and then
// deletes one field on each side, so the plan also holds pairs with dead keys. The tests that need
// values call source() for a filled window, then go through the generate menu, call
// GenerateLinkedBill, or only collect the values with linkedValues. The picture bytes made in
// SetUp stay in members, because the tests compare them with what arrives.
class LinkedBills : public test::fillin::DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        // Row 1 leaves 开户行 Null and row 2 holds 农行, so the generated bill shows both that the
        // right row was read and that a Null turns into an empty text.
        makeDataTable(*conn, QStringLiteral("客户"), {QStringLiteral("名称"), QStringLiteral("账号"), QStringLiteral("开户行")},
                      {{1, QStringLiteral("甲公司"), QStringLiteral("001"), QVariant()},
                       {2, QStringLiteral("乙公司"), QStringLiteral("002"), QStringLiteral("农行")}});
        embedded = pngBytes(QSize(4, 4), Qt::red);
        // The picture is embedded here, while 照片 in the target has no bytes of its own, so
        // whatever the new bill shows there came from the source window.
        auto photo = field(FieldType::Image, QStringLiteral("照片"), {{1, "嵌入图片"}, {5, "1"}});
        photo.image = embedded;
        makeTemplate(QStringLiteral("付款单"),
                     {linkedField(field(FieldType::ComboBox, QStringLiteral("收款人")), "客户", "名称"),
                      linkedField(field(FieldType::ComboBox, QStringLiteral("供货方")), "供应商", "名称"),
                      field(FieldType::TextBox, QStringLiteral("金额")), field(FieldType::Date, QStringLiteral("日期")),
                      field(FieldType::CheckBox, QStringLiteral("勾选")), photo,
                      field(FieldType::Image, QStringLiteral("文件图"), {{5, "0"}}),
                      field(FieldType::Image, QStringLiteral("空图"), {{5, "0"}}),
                      field(FieldType::TextBox, QStringLiteral("将删"))});
        // The preset 原样 separates a field that was filled with nothing from one that was not
        // touched: 开户行 loses it to the Null of row 1, 附注 keeps it because 客户 has no such column.
        auto withPreset = [](templates::FieldRecord f) {
            f.preset = QStringLiteral("原样");
            return f;
        };
        makeTemplate(QStringLiteral("收款单"),
                     {linkedField(field(FieldType::ComboBox, QStringLiteral("付款方")), "客户", "名称"),
                      linkedField(field(FieldType::TextBox, QStringLiteral("账号")), "客户", "账号"),
                      linkedField(withPreset(field(FieldType::TextBox, QStringLiteral("开户行"))), "客户", "开户行"),
                      linkedField(withPreset(field(FieldType::TextBox, QStringLiteral("附注"))), "客户", "附注"),
                      linkedField(field(FieldType::TextBox, QStringLiteral("文本方")), "客户", "名称", "乙"),
                      linkedField(field(FieldType::ComboBox, QStringLiteral("他表")), "客户", "名称", "丙"),
                      field(FieldType::TextBox, QStringLiteral("金额")), field(FieldType::TextBox, QStringLiteral("金额2")),
                      field(FieldType::TextBox, QStringLiteral("日期文本")), field(FieldType::TextBox, QStringLiteral("勾选文本")),
                      field(FieldType::Image, QStringLiteral("照片"), {{5, "0"}}),
                      field(FieldType::Image, QStringLiteral("文件图"), {{5, "0"}}),
                      field(FieldType::Image, QStringLiteral("空图"), {{5, "0"}}),
                      field(FieldType::TextBox, QStringLiteral("目标将删"))});
        // One source may feed several targets: 收款人 goes to two and 金额 to three. 目标将删 is the target
        // of two pairs, one with a source that is deleted below and one with a source that stays.
        const std::pair<const char *, const char *> pairs[] = {
            {"收款人", "付款方"}, {"收款人", "文本方"}, {"供货方", "他表"}, {"金额", "金额"}, {"金额", "金额2"},
            {"日期", "日期文本"}, {"勾选", "勾选文本"}, {"照片", "照片"}, {"文件图", "文件图"}, {"空图", "空图"},
            {"将删", "目标将删"}, {"金额", "目标将删"}};
        std::vector<LinkEntry> entries;
        // The plan stores keys, not names, so id() has to run while all the fields still exist.
        for (const auto &[s, t] : pairs)
            entries.push_back({QStringLiteral("付款单"), QStringLiteral("收款单"), id("付款单", s), id("收款单", t)});
        storePlan(*conn, QStringLiteral("付款单"), QStringLiteral("收款单"), entries, false);
        // Deleting only after the plan is stored leaves pairs whose keys no longer lead to a
        // field.
        conn->exec(QStringLiteral("DELETE FROM 模板明细表 WHERE 票据模板名称='付款单' AND 控件名称='将删'"));
        conn->exec(QStringLiteral("DELETE FROM 模板明细表 WHERE 票据模板名称='收款单' AND 控件名称='目标将删'"));
        // Another size and colour than the embedded picture, so the two streams cannot be mistaken
        // for each other.
        fileBytes = pngBytes(QSize(6, 2), Qt::blue);
        picturePath = scratch_.path(QStringLiteral("图.png"));
        // The file is closed when f goes out of scope, so the bytes are on disk before a test uses
        // the path.
        QFile f(picturePath);
        f.open(QIODevice::WriteOnly);
        f.write(fileBytes);
    }

    qint64 id(const char *templateName, const char *field)
    {
        return db::toInt(conn->scalar(QStringLiteral("SELECT 模板明细ID FROM 模板明细表 WHERE 票据模板名称=? AND 控件名称=?"),
                                      {QString::fromUtf8(templateName), QString::fromUtf8(field)}));
    }
    // The control is used without a check, so the field must be on the window's template.
    QByteArray stream(FillInWindow *w, const char *field)
    {
        return w->fieldControl(QString::fromUtf8(field))->property("ImageStream").toByteArray();
    }
    // The source bill filled in, not saved.
    FillInWindow *source()
    {
        FillInWindow *w = FillInWindow::open(session, QStringLiteral("付款单"));
        if (!w)
            return nullptr;
        setValue(w, "收款人", QStringLiteral("甲公司"));
        // setValue gives the text and ID_Click the chosen row: 1 is the ID of 甲公司 in 客户.
        w->fieldControl(QStringLiteral("收款人"))->setProperty("ID_Click", QStringLiteral("1"));
        setValue(w, "供货方", QStringLiteral("某厂"));
        // The same ID 1 as above, but the field is linked to 供应商. Taken as a row of 客户 it would
        // lead to 甲公司, so the target 他表 has to end up with the text 某厂 and no row.
        w->fieldControl(QStringLiteral("供货方"))->setProperty("ID_Click", QStringLiteral("1"));
        setValue(w, "金额", QStringLiteral("100"));
        setValue(w, "勾选", QStringLiteral("1"));
        // Only the path is set; the bytes are expected in the new bill, so they have to be read
        // from the file on the way.
        w->fieldControl(QStringLiteral("文件图"))->setProperty("FilePath", picturePath);
        return w;
    }

    QByteArray embedded, fileBytes;
    QString picturePath;
};

TEST_F(LinkedBills, LinkedTemplatesAreOfferedInBothGenerateLists)
{
    FillInWindow *w = FillInWindow::open(session, QStringLiteral("付款单"));
    ASSERT_TRUE(w);
    CommandBars *bars = w->commandBars();
    for (QMenu *menu : {bars->generateMenu(), bars->generateSubMenu()}) {
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("收款单"));
        // The text names the template and the data holds the command, which is the same for linked
        // templates in both menus.
        EXPECT_EQ(menu->actions().front()->data().toInt(), cmd::LinkedTemplate);
    }
    EXPECT_TRUE(bars->generateButton()->isEnabled());
    EXPECT_TRUE(bars->menuAction(cmd::Generate)->isEnabled());

    // The plan runs one way: 收款单 is only a target, so it has nothing to generate and its button
    // and menu entry are disabled.
    FillInWindow *other = FillInWindow::open(session, QStringLiteral("收款单"), true);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->commandBars()->generateMenu()->actions().isEmpty());
    EXPECT_FALSE(other->commandBars()->generateButton()->isEnabled());
    EXPECT_FALSE(other->commandBars()->menuAction(cmd::Generate)->isEnabled());
}

TEST_F(LinkedBills, GeneratedBillOpensPrefilledWithValuesGroupFillAndPictures)
{
    FillInWindow *w = source();
    ASSERT_TRUE(w);
    // source() leaves the date alone, so the expected value is read from the window instead of
    // being written here.
    const QString date = value(w, "日期");
    // Triggering the menu action covers the whole path from the command to the new window; the
    // next test calls GenerateLinkedBill directly.
    w->commandBars()->generateMenu()->actions().front()->trigger();
    ASSERT_EQ(FillInWindow::loadedWindows(session).size(), 2);
    FillInWindow *bill = FillInWindow::loadedWindows(session).back();
    EXPECT_NE(bill, w);
    EXPECT_TRUE(bill->CreatNew);
    EXPECT_EQ(bill->windowTitle(), QStringLiteral("票据打印 - 收款单"));
    EXPECT_EQ(session.loadCaption(), bill->windowTitle());
    // The preset values are used up once the bill has loaded, which is why the second run further
    // down has nothing to apply.
    EXPECT_FALSE(bill->linkedPresets);

    struct Expect {
        const char *field, *value;
    };
    const Expect expected[] = {
        {"付款方", "甲公司"}, {"账号", "001"}, {"开户行", ""}, // the group filled from row 1, Null empty
        {"附注", "原样"},                                      // not a column of the table
        {"文本方", "甲公司"}, {"他表", "某厂"},                 // text only
        {"金额", "100"},     {"金额2", "100"},                {"勾选文本", "1"},
    };
    for (const Expect &e : expected)
        EXPECT_EQ(value(bill, e.field), QString::fromUtf8(e.value)) << e.field;
    EXPECT_EQ(value(bill, "日期文本"), date);
    // The row of 供应商 is not carried over to a field linked to 客户; -1 is what the control holds
    // when only the text was passed.
    EXPECT_EQ(bill->fieldControl(QStringLiteral("他表"))->property("ID_Click").toString(), QStringLiteral("-1"));
    EXPECT_EQ(stream(bill, "照片"), embedded);
    EXPECT_EQ(stream(bill, "文件图"), fileBytes);
    EXPECT_TRUE(stream(bill, "空图").isEmpty());
    EXPECT_EQ(value(w, "金额"), QStringLiteral("100")); // the source stays as it was

    // A second run of the preset values does nothing.
    setValue(bill, "金额", QStringLiteral("7"));
    // Were the presets still held, 金额 would go back from 7 to 100.
    FillFromNewData(*bill);
    EXPECT_EQ(value(bill, "金额"), QStringLiteral("7"));
    EXPECT_TRUE(responder.script.calls().empty());
}

TEST_F(LinkedBills, ARowThatNoLongerHoldsTheValuePassesTheTextOnly)
{
    FillInWindow *w = source();
    ASSERT_TRUE(w);
    // The row with ID 1 still exists but its name is no longer 甲公司, so finding the ID is not
    // enough to fill the group.
    conn->exec(QStringLiteral("UPDATE 资料表_客户 SET 名称='甲公司(改)' WHERE ID=1"));
    FillInWindow *first = GenerateLinkedBill(*w, QStringLiteral("收款单"));
    // Now the ID itself finds nothing. The source window still holds the old text and ID_Click, so
    // both bills start from the same input.
    conn->exec(QStringLiteral("DELETE FROM 资料表_客户 WHERE ID=1"));
    FillInWindow *second = GenerateLinkedBill(*w, QStringLiteral("收款单"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    for (FillInWindow *bill : {first, second}) {
        EXPECT_EQ(value(bill, "付款方"), QStringLiteral("甲公司"));
        // 001 would appear here if the group had been filled from the row.
        EXPECT_EQ(value(bill, "账号"), QString());
    }
}

TEST_F(LinkedBills, PresetValuesCarryWhatEachPairCan)
{
    FillInWindow *w = source();
    ASSERT_TRUE(w);
    // A path with no file behind it replaces the good one set by source().
    w->fieldControl(QStringLiteral("文件图"))->setProperty("FilePath", scratch_.path(QStringLiteral("没有.png")));
    std::vector<LinkedFieldValue> values = linkedValues(*w, QStringLiteral("收款单"));
    // All twelve stored pairs come back, those with a deleted field included; they are told apart
    // by an empty Name or by having nothing to carry.
    ASSERT_EQ(values.size(), 12u);
    int goneSources = 0, goneTargets = 0;
    QStringList goneTargetValues;
    for (const LinkedFieldValue &v : values) {
        if (v.Name.isEmpty()) {
            ++goneTargets;
            goneTargetValues << v.Value.value_or(QStringLiteral("<none>"));
        }
        if (!v.Value && !v.MImage && !v.ID_Click)
            ++goneSources; // the source's record is gone, or a picture without bytes
        if (v.Name == QStringLiteral("付款方"))
            EXPECT_EQ(v.ID_Click, std::optional<QString>(QStringLiteral("1")));
        // Present but empty, unlike an absent ID_Click: the source is a combo box, but its row
        // belongs to another table.
        if (v.Name == QStringLiteral("他表"))
            EXPECT_EQ(v.ID_Click, std::optional<QString>(QString()));
        if (v.Name == QStringLiteral("文件图") || v.Name == QStringLiteral("空图"))
            EXPECT_FALSE(v.MImage) << v.Name.toStdString(); // unreadable file, no picture
    }
    EXPECT_EQ(goneTargets, 2);
    goneTargetValues.sort();
    EXPECT_EQ(goneTargetValues, QStringList({"100", "<none>"}));
    // The three are the pair from 将删, 文件图 with its missing file, and 空图. The first is counted
    // among the gone targets as well.
    EXPECT_EQ(goneSources, 3);
}
