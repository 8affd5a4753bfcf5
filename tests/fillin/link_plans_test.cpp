// Link plans: the records of 关联方案 and the dialog that edits them,
// answered by a scripted responder.
#include "datafixture.h"
#include "core/schema_upgrade.h"
#include "fillin/link_plans.h"
#include "platform/text_order.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace tw;
using namespace tw::fillin;
using templates::FieldType;

class LinkPlans : public test::fillin::DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        LinkPlansDialog::DialogResult() = false;
        LinkPlansDialog::changed() = false;
        makeTemplate(QStringLiteral("源票"),
                     {field(FieldType::TextBox, QStringLiteral("甲")), field(FieldType::Date, QStringLiteral("乙")),
                      field(FieldType::CheckBox, QStringLiteral("丙")), field(FieldType::Image, QStringLiteral("图")),
                      field(FieldType::Line, QStringLiteral("线")), field(FieldType::Button, QStringLiteral("钮"))});
        makeTemplate(QStringLiteral("目标"),
                     {field(FieldType::TextBox, QStringLiteral("子")), field(FieldType::Label, QStringLiteral("丑")),
                      field(FieldType::Image, QStringLiteral("寅")), field(FieldType::Rectangle, QStringLiteral("框"))});
        makeTemplate(QStringLiteral("空源"), {field(FieldType::Line, QStringLiteral("线")),
                                              field(FieldType::Button, QStringLiteral("钮"))});
    }

    qint64 id(const char *templateName, const char *field)
    {
        return db::toInt(conn->scalar(QStringLiteral("SELECT 模板明细ID FROM 模板明细表 WHERE 票据模板名称=? AND 控件名称=?"),
                                      {QString::fromUtf8(templateName), QString::fromUtf8(field)}));
    }
    // The plan as "source>target" pairs of current names, sorted.
    QStringList plan(const char *linked = "目标")
    {
        QStringList out;
        for (const PlanPair &p : planPairs(*conn, QStringLiteral("源票"), QString::fromUtf8(linked)))
            out << p.sourceName + QLatin1Char('>') + p.targetName;
        out.sort();
        return out;
    }
    void store(std::initializer_list<std::pair<const char *, const char *>> pairs)
    {
        std::vector<LinkEntry> entries;
        for (const auto &[s, t] : pairs)
            entries.push_back({QStringLiteral("源票"), QStringLiteral("目标"), id("源票", s), id("目标", t)});
        storePlan(*conn, QStringLiteral("源票"), QStringLiteral("目标"), entries, true);
    }
    std::unique_ptr<LinkPlansDialog> dialog(const char *source = "源票")
    {
        return std::make_unique<LinkPlansDialog>(session, templates::TemplateName(QString::fromUtf8(source)));
    }
    static QStringList choices(LinkPlansDialog &d, int column)
    {
        d.BtnAddRow->click();
        auto *cell = qobject_cast<QComboBox *>(d.VSFlexGrid1->cellWidget(d.VSFlexGrid1->rowCount() - 1, column));
        QStringList out;
        for (int i = 1; i < cell->count(); ++i)
            out << cell->itemText(i);
        d.VSFlexGrid1->setCurrentCell(d.VSFlexGrid1->rowCount() - 1, 0);
        d.BtnDelRow->click();
        return out;
    }
    static QStringList grid(LinkPlansDialog &d)
    {
        QStringList out;
        for (int r = 0; r < d.VSFlexGrid1->rowCount(); ++r)
            out << d.cellText(r, 0) + QLatin1Char('>') + d.cellText(r, 1);
        return out;
    }
    static void choose(LinkPlansDialog &d, const char *linked)
    {
        d.CmbNew->setCurrentIndex(d.CmbNew->findText(QString::fromUtf8(linked)));
    }
    static void addPair(LinkPlansDialog &d, const char *s, const char *t)
    {
        d.BtnAddRow->click();
        const int row = d.VSFlexGrid1->rowCount() - 1;
        if (*s)
            d.chooseCell(row, 0, QString::fromUtf8(s));
        if (*t)
            d.chooseCell(row, 1, QString::fromUtf8(t));
    }
};

TEST_F(LinkPlans, RecordsKeepFieldsByKeySoRenamesShowAndGoneFieldsAreEmpty)
{
    store({{"甲", "子"}, {"甲", "丑"}, {"丙", "子"}});
    EXPECT_EQ(linkedTemplates(*conn, QStringLiteral("源票")), QStringList{QStringLiteral("目标")});
    EXPECT_EQ(plan(), QStringList({"丙>子", "甲>丑", "甲>子"}));
    conn->exec(QStringLiteral("UPDATE 模板明细表 SET 控件名称='甲二' WHERE 票据模板名称='源票' AND 控件名称='甲'"));
    conn->exec(QStringLiteral("DELETE FROM 模板明细表 WHERE 票据模板名称='目标' AND 控件名称='丑'"));
    EXPECT_EQ(plan(), QStringList({"丙>子", "甲二>", "甲二>子"}));
    EXPECT_EQ(pairableFields(*conn, QStringLiteral("源票")), QStringList({"丙", "甲二", "图", "乙"})); // pinyin
    EXPECT_TRUE(pairableFields(*conn, QStringLiteral("空源")).isEmpty());

    // A replacement that fails keeps the stored plan whole.
    conn->exec(QStringLiteral("CREATE TRIGGER 拒绝 BEFORE INSERT ON 关联方案 BEGIN SELECT RAISE(ABORT, '拒绝'); END"));
    EXPECT_THROW(store({{"乙", "子"}}), db::DbError);
    EXPECT_EQ(plan().size(), 3);
}

TEST_F(LinkPlans, DialogListsTemplatesFieldsAndPlansAndLoadsAChosenPlan)
{
    store({{"甲", "丑"}});
    auto d = dialog();
    EXPECT_EQ(d->LblOld->text(), QStringLiteral("源票"));
    QStringList templatesListed;
    for (int i = 0; i < d->CmbNew->count(); ++i)
        templatesListed << d->CmbNew->itemText(i);
    EXPECT_FALSE(templatesListed.contains(QStringLiteral("源票")));
    EXPECT_TRUE(templatesListed.contains(QStringLiteral("目标")));
    QStringList sorted = templatesListed;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return text::less(a, b); });
    EXPECT_EQ(templatesListed, sorted);
    EXPECT_EQ(d->ListBox1->count(), 1);
    EXPECT_EQ(choices(*d, 0), QStringList({"丙", "甲", "图", "乙"}));
    LinkPlansDialog::changed() = false;

    // A template without a plan: only the header, no list selection.
    choose(*d, "空源");
    EXPECT_EQ(d->VSFlexGrid1->rowCount(), 0);
    EXPECT_EQ(d->ListBox1->currentRow(), -1);
    // Clicking the listed template loads its pairs; the change flag stays.
    d->ListBox1->setCurrentRow(0);
    EXPECT_EQ(d->CmbNew->currentText(), QStringLiteral("目标"));
    EXPECT_EQ(grid(*d), QStringList{"甲>丑"});
    EXPECT_EQ(choices(*d, 1), QStringList({"丑", "寅", "子"}));
    LinkPlansDialog::changed() = false;
    EXPECT_FALSE(LinkPlansDialog::changed());

    // A source of lines and buttons only offers nothing to pair.
    auto empty = dialog("空源");
    EXPECT_TRUE(choices(*empty, 0).isEmpty());
}

TEST_F(LinkPlans, CreateStoresCompletePairsAfterAnEditAndAsksBeforeOverwriting)
{
    auto d = dialog();
    choose(*d, "目标");
    // No edit yet: nothing stored, nothing said.
    d->BtnNew->click();
    EXPECT_EQ(d->ListBox1->count(), 0);

    addPair(*d, "甲", "乙" /* not a choice of the target: refused */);
    addPair(*d, "乙", "子"); // a date to a text box
    addPair(*d, "丙", "丑"); // a check box to a label
    addPair(*d, "", "寅");   // incomplete: dropped
    EXPECT_EQ(grid(*d), QStringList({"甲>", "乙>子", "丙>丑", ">寅"}));
    d->BtnNew->click();
    EXPECT_TRUE(responder.script.calls().empty());
    EXPECT_EQ(plan(), QStringList({"丙>丑", "乙>子"}));
    EXPECT_EQ(d->ListBox1->count(), 1);
    // The rows it dropped leave the grid: it shows what was stored.
    EXPECT_EQ(grid(*d), QStringList({"乙>子", "丙>丑"}));

    // A picture paired with a text box: refused, nothing changed.
    addPair(*d, "图", "子");
    d->BtnNew->click();
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgLinkTypeMismatch});
    EXPECT_EQ(plan(), QStringList({"丙>丑", "乙>子"}));

    // A picture with a picture: the plan exists, so the question; No keeps
    // it, Yes replaces it.
    EXPECT_EQ(grid(*d), QStringList({"乙>子", "丙>丑", "图>子"})); // a refused store leaves the grid
    d->chooseCell(2, 1, QStringLiteral("寅"));
    responder.script.clear();
    responder.script.answer(ui::Answer::No).answer(ui::Answer::Yes);
    d->BtnNew->click();
    EXPECT_EQ(plan(), QStringList({"丙>丑", "乙>子"}));
    d->BtnNew->click();
    EXPECT_EQ(responder.script.texts(), QStringList(2, overwritePlanQuestion(QStringLiteral("目标"))));
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Question);
    EXPECT_EQ(plan(), QStringList({"丙>丑", "乙>子", "图>寅"}));
    EXPECT_TRUE(LinkPlansDialog::changed());
    EXPECT_FALSE(LinkPlansDialog::DialogResult());

    // Every row removed: Yes deletes the plan; the name stays listed.
    while (d->VSFlexGrid1->rowCount() > 0) {
        d->VSFlexGrid1->setCurrentCell(0, 0);
        d->BtnDelRow->click();
    }
    EXPECT_TRUE(LinkPlansDialog::DialogResult());
    responder.script.answer(ui::Answer::Yes);
    d->BtnNew->click();
    EXPECT_TRUE(plan().isEmpty());
    EXPECT_EQ(d->ListBox1->count(), 1);
}

TEST_F(LinkPlans, DeleteAsksOkCancelAndTheResultAndFlagOutliveTheDialog)
{
    store({{"甲", "子"}});
    {
        auto d = dialog();
        d->BtnDel->click(); // nothing selected
        EXPECT_TRUE(responder.script.calls().empty());
        d->ListBox1->setCurrentRow(0);
        responder.script.answer(ui::Answer::Cancel).answer(ui::Answer::OK);
        d->BtnDel->click();
        EXPECT_EQ(plan().size(), 1);
        d->BtnDel->click();
        EXPECT_EQ(responder.script.texts(), QStringList(2, deletePlanQuestion(QStringLiteral("目标"))));
        EXPECT_TRUE(plan().isEmpty());
        EXPECT_EQ(d->ListBox1->count(), 0);
        EXPECT_EQ(d->VSFlexGrid1->rowCount(), 0);
        EXPECT_TRUE(LinkPlansDialog::DialogResult());
        // 取消 afterwards: the plan stays deleted, the result is false.
        addPair(*d, "甲", "");
        d->BtnCancel->click();
        EXPECT_FALSE(LinkPlansDialog::DialogResult());
    }
    // The edit left by the cancelled opening still counts.
    responder.script.clear();
    auto d = dialog();
    choose(*d, "目标");
    responder.script.answer(ui::Answer::No);
    d->BtnNew->click(); // no row: asks whether to clear the plan
    EXPECT_EQ(responder.script.texts(), QStringList{overwritePlanQuestion(QStringLiteral("目标"))});
    addPair(*d, "图", "子");
    d->BtnOK->click(); // refused types: closes all the same
    EXPECT_EQ(responder.script.lastText(), kMsgLinkTypeMismatch);
    EXPECT_TRUE(plan().isEmpty());
    EXPECT_TRUE(LinkPlansDialog::DialogResult());
    EXPECT_FALSE(LinkPlansDialog::changed());
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

// Only a stored pair whose field is gone shows the placeholder; a row added
// by hand starts empty, and storing drops the gone pair and any half row.
TEST_F(LinkPlans, APairWhoseFieldIsGoneShowsAPlaceholderAndLeavesOnTheNextStore)
{
    store({{"甲", "子"}, {"丙", "丑"}});
    conn->exec(QStringLiteral("DELETE FROM 模板明细表 WHERE 票据模板名称='源票' AND 控件名称='丙'"));
    auto d = dialog();
    choose(*d, "目标");
    EXPECT_EQ(grid(*d), QStringList({"甲>子", ">丑"}));
    const auto shown = [&d](int row, int column) {
        auto *cell = qobject_cast<QComboBox *>(d->VSFlexGrid1->cellWidget(row, column));
        return cell->currentIndex() < 0 ? cell->placeholderText() : cell->currentText();
    };
    EXPECT_EQ(shown(1, 0), kGoneField);
    EXPECT_EQ(shown(1, 1), QStringLiteral("丑"));

    d->BtnAddRow->click();
    EXPECT_EQ(shown(2, 0), QString());
    EXPECT_EQ(shown(2, 1), QString());
    d->chooseCell(2, 0, QStringLiteral("乙"));
    responder.script.answer(ui::Answer::Yes);
    d->BtnNew->click();
    EXPECT_EQ(plan(), QStringList{"甲>子"});
    EXPECT_EQ(grid(*d), QStringList{"甲>子"});
}

TEST_F(LinkPlans, AnOlderAccountSetWithoutTheTableListsNoPlanUntilTheUpgradeAddsIt)
{
    conn->dropTable(tw::templates::kLinkPlanTable);
    EXPECT_TRUE(linkedTemplates(*conn, QStringLiteral("源票")).isEmpty());
    EXPECT_TRUE(planPairs(*conn, QStringLiteral("源票"), QStringLiteral("目标")).empty());
    EXPECT_EQ(core::UpgradeSchema(*conn), QStringList{tw::templates::kLinkPlanTable});
    store({{"甲", "子"}});
    EXPECT_EQ(plan(), QStringList{"甲>子"});
}
