// Data rows stored from a bill: 保存资料, the saving after printing and the
// automatic numbers after 保存.
#include "datafixture.h"
#include "fillin/data_links.h"
#include "fillin/data_rows.h"
#include "fillin/fillin_commands.h"

using namespace tw;
using namespace tw::fillin;
using templates::FieldType;
using tw::test::fillin::linkedField;
using tw::test::fillin::makeDataTable;

namespace {

// A fill-in window whose saving and formula only count their calls.
struct CountingWindow : FillInWindow {
    using FillInWindow::FillInWindow;
    bool Save() override
    {
        ++saves;
        return writes;
    }
    void RecalcFormulas() override { ++recalcs; }
    int saves = 0;
    int recalcs = 0;
    bool writes = true; // what Save answers: the bill was written
};

} // namespace

class DataRows : public test::fillin::DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        makeDataTable(*conn, QStringLiteral("往来"), {QStringLiteral("名称"), QStringLiteral("电话"), QStringLiteral("地址")},
                      {{1, QStringLiteral("甲公司"), QStringLiteral("123"), QStringLiteral("北京")},
                       {2, QVariant(), QString(), QVariant()}});
        // 地址 stays in the catalogue but leaves the table.
        conn->dropColumn(QStringLiteral("资料表_往来"), QStringLiteral("地址"));
        makeTemplate(QStringLiteral("入库单"),
                     {linkedField(field(FieldType::TextBox, QStringLiteral("供应商")), "往来", "名称", "甲"),
                      linkedField(field(FieldType::TextBox, QStringLiteral("电话")), "往来", "电话", "甲"),
                      linkedField(field(FieldType::TextBox, QStringLiteral("地址")), "往来", "地址", "甲"),
                      linkedField(field(FieldType::TextBox, QStringLiteral("联系人")), "往来", "名称", "乙"),
                      linkedField(field(FieldType::TextBox, QStringLiteral("金额")), "往来", "电话", "乙"),
                      linkedField(field(FieldType::TextBox, QStringLiteral("别处")), "仓库", "名称"),
                      linkedField(field(FieldType::Image, QStringLiteral("图样")), "往来", "名称", "甲"),
                      field(FieldType::TextBox, QStringLiteral("编号"), {{1, "10"}}),
                      field(FieldType::TextBox, QStringLiteral("备注"))});
        session.setLoadMode({kBillMode, QStringLiteral("入库单")});
        w = new CountingWindow(session);
        w->setWindowTitle(session.loadCaption());
        ASSERT_TRUE(w->load());
        w->show();
    }

    void settings(bool bill, bool data, bool number)
    {
        conn->exec(QStringLiteral("UPDATE 账套设置 SET 打印后自动保存票据=?, 打印后自动保存资料=?, 保存后自动编号累加1=?"),
                   {bill ? -1 : 0, data ? -1 : 0, number ? -1 : 0});
    }
    QStringList stored() { return rows(QStringLiteral("往来"), {QStringLiteral("名称"), QStringLiteral("电话")}); }

    CountingWindow *w = nullptr;
};

TEST_F(DataRows, SaveDataRowsStoresTheCurrentGroupOnceWithItsMessages)
{
    const QStringList before = stored();
    // Every bound field empty: refused whatever the current field.
    w->currentField = QStringLiteral("供应商");
    setValue(w, "备注", QStringLiteral("不相干"));
    SaveDataRows(*w);
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgAllLinkedEmpty});
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Warning);

    // Nothing stored, and why: no current field, one that is not bound, one
    // whose table is not in the catalogue.
    setValue(w, "供应商", QStringLiteral("乙公司"));
    setValue(w, "电话", QStringLiteral("456"));
    setValue(w, "地址", QStringLiteral("上海"));
    setValue(w, "联系人", QStringLiteral("王五"));
    setValue(w, "别处", QStringLiteral("某处"));
    const struct {
        const char *current;
        QString message;
    } stops[] = {
        {"", kMsgNoCurrentDataField},
        {"不存在", kMsgNoCurrentDataField},
        {"备注", unboundFieldMessage(QStringLiteral("备注"))},
        {"别处", missingDataTableMessage(QStringLiteral("仓库"))},
    };
    for (const auto &k : stops) {
        SCOPED_TRACE(k.current);
        responder.script.clear();
        w->currentField = QString::fromUtf8(k.current);
        SaveDataRows(*w);
        EXPECT_EQ(responder.script.texts(), QStringList{k.message});
        EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Warning);
    }
    EXPECT_EQ(stored(), before);

    // The group of the current field: its columns in the table, not the
    // other group's, not the column the table lost.
    responder.script.clear();
    w->currentField = QStringLiteral("电话");
    SaveDataRows(*w);
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgDataRowSaved});
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Information);
    EXPECT_EQ(stored(), before + QStringList{QStringLiteral("乙公司|456")});

    // The same values again: a duplicate, nothing written. (Committing the
    // input tabbed on, so the user is back in 电话 first.)
    responder.script.clear();
    w->currentField = QStringLiteral("电话");
    SaveDataRows(*w);
    EXPECT_EQ(responder.script.texts(), QStringList{QStringLiteral("【资料表_往来】已存在该记录,不能重复保存！")});
    EXPECT_EQ(stored().size(), before.size() + 1);

    // An empty group beside a filled one: compared with empty texts; the
    // stored row holding Null is no duplicate, so a row of empty texts is
    // added, once.
    setValue(w, "供应商", QString());
    setValue(w, "电话", QString());
    responder.script.clear();
    for (int i = 0; i < 2; ++i) {
        w->currentField = QStringLiteral("电话");
        SaveDataRows(*w);
    }
    EXPECT_EQ(responder.script.texts(), QStringList({kMsgDataRowSaved, duplicateRowMessage(QStringLiteral("往来"))}));
    EXPECT_EQ(stored().last(), QStringLiteral("|"));
}

TEST_F(DataRows, SaveDataRowsTakesTheGroupOfTheFieldTheUserIsIn)
{
    // The input is committed by tabbing on to 联系人, a field of the other
    // group; the row stored is still the group of 地址, where the user was.
    setValue(w, "供应商", QStringLiteral("丙公司"));
    setValue(w, "电话", QStringLiteral("789"));
    setValue(w, "联系人", QStringLiteral("赵六"));
    w->activateWindow();
    w->fieldControl(QStringLiteral("地址"))->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w->currentField, QStringLiteral("地址"));
    responder.script.clear();
    SaveDataRows(*w);
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgDataRowSaved});
    EXPECT_EQ(stored().last(), QStringLiteral("丙公司|789"));
}

TEST_F(DataRows, ADatabaseFailureIsShownAndNothingIsWritten)
{
    conn->exec(QStringLiteral("CREATE TRIGGER 拒绝 BEFORE INSERT ON 资料表_往来 BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    setValue(w, "供应商", QStringLiteral("丙公司"));
    w->currentField = QStringLiteral("供应商");
    const QStringList before = stored();
    SaveDataRows(*w);
    ASSERT_EQ(responder.script.calls().size(), 1u);
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Critical);
    EXPECT_TRUE(responder.script.lastText().contains(QStringLiteral("磁盘已满")));
    EXPECT_EQ(stored(), before);
}

TEST_F(DataRows, AfterPrintSaveFollowsTheSwitchesReadEachTime)
{
    struct Case {
        bool bill, data, batch;
        int saves;
    };
    const Case cases[] = {{false, false, false, 0}, {true, false, false, 1}, {true, false, true, 0}};
    for (const Case &c : cases) {
        settings(c.bill, c.data, false);
        w->BatchPrt = c.batch;
        w->saves = 0;
        AfterPrintSave(*w);
        EXPECT_EQ(w->saves, c.saves) << c.bill << c.batch;
    }
    w->BatchPrt = false;

    // Every bound field empty: nothing written, no message.
    settings(false, true, false);
    const QStringList before = stored();
    AfterPrintSave(*w);
    EXPECT_EQ(stored(), before);

    // Two groups of one table each add their row; a second run adds none;
    // one value changed adds that group's row only.
    setValue(w, "供应商", QStringLiteral("丁公司"));
    setValue(w, "电话", QStringLiteral("789"));
    setValue(w, "联系人", QStringLiteral("赵六"));
    setValue(w, "金额", QStringLiteral("5"));
    AfterPrintSave(*w);
    EXPECT_EQ(stored(), before + QStringList({"丁公司|789", "赵六|5"}));
    AfterPrintSave(*w);
    setValue(w, "金额", QStringLiteral("6"));
    AfterPrintSave(*w);
    EXPECT_EQ(stored(), before + QStringList({"丁公司|789", "赵六|5", "赵六|6"}));
    EXPECT_TRUE(responder.script.calls().empty());
}

TEST_F(DataRows, AZeroTheFieldDoesNotShowCountsAsEmpty)
{
    settings(false, true, false);
    QWidget *amount = w->fieldControl(QStringLiteral("金额"));
    amount->setProperty("FormatType", 1);
    amount->setProperty("ZeroStyle", true);
    setValue(w, "金额", QStringLiteral("0"));
    ASSERT_EQ(amount->property("Text").toString(), QString());
    const QStringList before = stored();
    // The zero was the group's only value: no row, and the field is emptied.
    AfterPrintSave(*w);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(value(w, "金额"), QString());
    // Beside another value it is stored as an empty text.
    setValue(w, "金额", QStringLiteral("0"));
    setValue(w, "联系人", QStringLiteral("钱七"));
    AfterPrintSave(*w);
    EXPECT_EQ(stored(), before + QStringList{QStringLiteral("钱七|")});
}

TEST_F(DataRows, AutomaticNumbersCountUpOnlyWhenSwitchedOn)
{
    struct Case {
        bool on;
        const char *number, *other;
        const char *numberAfter, *otherAfter;
    };
    const Case cases[] = {
        {true, "41", "41", "42", "41"},
        {true, "0041", "", "42", ""},
        {true, "", "7", "", "7"},
        {true, "A12", "", "A12", ""},
        {false, "41", "41", "41", "41"},
    };
    for (const Case &c : cases) {
        settings(false, false, c.on);
        setValue(w, "编号", QString::fromUtf8(c.number));
        setValue(w, "备注", QString::fromUtf8(c.other));
        w->recalcs = 0;
        AutoNumberAfterSave(*w);
        EXPECT_EQ(value(w, "编号"), QString::fromUtf8(c.numberAfter)) << c.number;
        EXPECT_EQ(value(w, "备注"), QString::fromUtf8(c.otherAfter)) << c.number;
        EXPECT_EQ(w->recalcs, 1) << c.number;
    }
}

TEST_F(DataRows, TheSaveCommandCountsTheNumberUpOnlyAfterTheBillWasWritten)
{
    settings(false, false, true);
    for (const bool written : {false, true}) {
        setValue(w, "编号", QStringLiteral("41"));
        w->writes = written;
        responder.script.clear();
        w->execute(QStringLiteral("保存"));
        EXPECT_EQ(value(w, "编号"), written ? QStringLiteral("42") : QStringLiteral("41")) << written;
        EXPECT_EQ(responder.script.texts().contains(kMsgSaved), written) << written;
    }
}
