/*
 * Checks the three-button choice question along two paths: askChoice with answers scripted through
 * the message service, and the ChoiceBox dialog itself, run by exec() with a click queued
 * beforehand. Both paths must give the same result texts for the three buttons. Leaving by the
 * close box gives an empty text on either path, so a caller can tell it from the exit button.
 */
#include "fields/slabel.h"
#include "fillin/choice_box.h"
#include "platform/messages.h"

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::fillin;

TEST(ChoiceBox, TheFourResultsThroughTheMessageService)
{
    ui::ScopedResponder r;
    // Used up in this order, one answer per askChoice call, so the expectations below must keep
    // the same sequence.
    r.script.answer(ui::Answer::Yes).answer(ui::Answer::No).answer(ui::Answer::Cancel).answer(ui::Answer::OK);
    const QString q = QStringLiteral("选择票据数据保存类型？");
    EXPECT_EQ(askChoice(q), kResultNew);
    EXPECT_EQ(askChoice(q), kResultCover);
    EXPECT_EQ(askChoice(q), kResultClose);
    EXPECT_EQ(askChoice(q), QString()); // closed with the close box
    ASSERT_EQ(r.script.calls().size(), 4u);
    const ui::Call &c = r.script.calls().front();
    EXPECT_EQ(c.text, q);
    EXPECT_EQ(c.title, ui::kAppTitle);
    EXPECT_EQ(c.buttonCaptions, QStringList({"新增", "覆盖", "退出"}));

    // The two captions given replace those of the first two buttons; the third stays 退出.
    askChoice(QStringLiteral("选择更新\"图\"中的图片！"), QStringLiteral("加载图片"), QStringLiteral("清除图片"));
    EXPECT_EQ(r.script.calls().back().buttonCaptions, QStringList({"加载图片", "清除图片", "退出"}));
}

TEST(ChoiceBox, TheDialogReportsItsButtonAndStartsEmpty)
{
    struct Case {
        QPushButton *ChoiceBox::*button;
        QString result;
    };
    const Case cases[] = {{&ChoiceBox::BtnNew, kResultNew}, {&ChoiceBox::BtnCover, kResultCover}, {&ChoiceBox::BtnExit, kResultClose}};
    for (const Case &c : cases) {
        ChoiceBox box;
        EXPECT_TRUE(box.dialogResult().isEmpty());
        // Queued before exec(), which blocks: the click is delivered once the dialog's own event
        // loop runs.
        QTimer::singleShot(0, &box, [&] { (box.*c.button)->click(); });
        box.exec();
        EXPECT_EQ(box.dialogResult(), c.result);
        EXPECT_EQ(box.property("DialogResult").toString(), c.result);
    }
    ChoiceBox closed;
    QTimer::singleShot(0, &closed, [&] { closed.close(); });
    closed.exec();
    EXPECT_TRUE(closed.dialogResult().isEmpty());

    // The design: captions, tab order, the size of its inner area.
    ChoiceBox box;
    EXPECT_EQ(box.BtnNew->text(), QStringLiteral("新增"));
    EXPECT_EQ(box.BtnCover->text(), QStringLiteral("覆盖"));
    EXPECT_EQ(box.BtnExit->text(), QStringLiteral("退出"));
    EXPECT_EQ(box.BtnNew->nextInFocusChain(), box.BtnCover);
    EXPECT_EQ(box.BtnCover->nextInFocusChain(), box.BtnExit);
    EXPECT_EQ(box.size(), QSize(258, 96));
    EXPECT_EQ(box.BtnCover->geometry(), QRect(93, 62, 73, 25));
}
