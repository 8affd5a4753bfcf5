// A field's script in the formula editor, as the designer's property sheet
// opens it.
#include "core/session.h"
#include "core/windows.h"
#include "platform/messages.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace tw::core;

TEST(FieldScriptEditor, TemplateScriptAndCaptionInTheEditedTextOut)
{
    ui::ScopedResponder responder;
    Session session;
    std::vector<OpenRequest> opened;
    std::map<QString, QString> answer;
    session.windows().add(windows::kFormulaEditorName, [&](const OpenRequest &r) {
        opened.push_back(r);
        return OpenResult{true, true, answer};
    });

    answer = {{windows::kDialogResult, "-1"}, {windows::kResultDlg, "Sub A\nEnd Sub"}};
    EXPECT_EQ(windows::editFieldScript(session, "支票", "金额", "运行代码 - 金额", "sub A\nend sub"), QString("Sub A\nEnd Sub"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].caption, "运行代码 - 金额");
    EXPECT_TRUE(opened[0].modal);
    EXPECT_EQ(opened[0].members.at(windows::kTname), "支票");
    EXPECT_EQ(opened[0].members.at(windows::kFieldName), "金额");
    EXPECT_EQ(opened[0].members.at(windows::kRichTextBox1), "sub A\nend sub");

    // Closed without OK: nothing comes back.
    answer = {{windows::kDialogResult, "0"}, {windows::kResultDlg, ""}};
    EXPECT_EQ(windows::editFieldScript(session, "支票", "确定", "单击代码 - 确定", "Beep"), std::nullopt);

    // Not in this build: the registry says so, nothing comes back.
    session.windows().remove(windows::kFormulaEditorName);
    EXPECT_EQ(windows::editFieldScript(session, "支票", "金额", "运行代码 - 金额", "Beep"), std::nullopt);
    EXPECT_EQ(responder.script.texts(), QStringList{"该功能窗口尚未提供：" + windows::kFormulaEditorName});
}
