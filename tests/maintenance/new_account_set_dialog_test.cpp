/*
 * Drives the dialog for a new account set as a user would, with clicks, keys and the clipboard,
 * then opens the file it made and reads the values back. A scripted responder takes the place of
 * message boxes and file dialogs: answers are queued before the click that needs them, and the
 * calls are recorded for checking. ResultDlg stays 0 while the dialog has not succeeded and
 * becomes -1 once the set is created.
 */
#include "fields/stextbox.h"
#include "maintenance/new_account_set.h"
#include "maintenance/new_account_set_dialog.h"
#include "maintenance_fixture.h"
#include "platform/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

using namespace tw;
using namespace tw::maintenance;

namespace {

TEST(NewAccountSetDialog, TickEverythingAndCreate)
{
    test::Scratch s;
    const QString set = s.copyAccountSet();
    ui::ScopedResponder r;
    FrmNewAccountSet dlg(set);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新建账套"));
    EXPECT_EQ(dlg.DateTimePicker1->date(), QDate(2013, 1, 1));
    const core::TriStateModel &tree = dlg.TreeView1->tree();
    {
        // The block closes this connection before the dialog goes on to work with the same file.
        db::Connection c(set, db::Connection::Mode::ReadOnly);
        EXPECT_EQ(tree.size(), int(copyTreeNodes(c).size()));
    }
    for (int i = 0; i < tree.size(); ++i)
        EXPECT_EQ(tree.state(i), core::TriState::Unticked) << i;
    EXPECT_TRUE(dlg.TreeView1->item(0)->isExpanded());

    // no name: a warning, no file dialog
    dlg.BtnOK->click();
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("单位名称不能为空！")});
    // a cancelled file dialog and a refused target keep the dialog open
    dlg.CompanyName->setText(QStringLiteral("乙公司"));
    r.script.clear();
    // The first click takes the cancel, the second picks the account set that is open.
    r.script.cancel().answerText(set);
    dlg.BtnOK->click();
    dlg.BtnOK->click();
    // The three calls are the cancelled file dialog, the second file dialog and the message
    // refusing its choice.
    EXPECT_EQ(r.script.calls().size(), 3u);
    EXPECT_EQ(r.script.calls()[0].file.title, QStringLiteral("新建账套"));
    EXPECT_EQ(r.script.calls()[0].file.filter, QStringLiteral("Tallisk2013账套文件(*.KVB)|*.KVB"));
    EXPECT_TRUE(r.script.lastText().contains(QStringLiteral("正在使用的账套")));
    EXPECT_EQ(dlg.ResultDlg, 0);

    dlg.TreeView1->clickNode(0); // 全部: everything ticked
    dlg.DateTimePicker1->setDate(QDate(2014, 7, 1));
    r.script.clear();
    r.script.answerText(s.path("乙.KVB"));
    dlg.BtnOK->click();
    // texts() holds messages only, so the answered file dialog does not count here.
    EXPECT_TRUE(r.script.texts().isEmpty()) << r.script.lastText().toStdString();
    EXPECT_EQ(dlg.ResultDlg, -1);
    EXPECT_EQ(dlg.NewAccountSetPath, s.path("乙.KVB"));
    db::Connection made(s.path("乙.KVB"));
    // With everything ticked, the four folders of the supplied set all arrive: 支票, 进账单, 汇款单 and
    // 其他.
    EXPECT_EQ(db::toInt(made.scalar(QStringLiteral("SELECT count(*) FROM 票据种类表"))), 4);
    EXPECT_EQ(db::toText(made.scalar(QStringLiteral("SELECT 启用期间 FROM 账套设置"))), QStringLiteral("2014年07月"));
}

// The company name is typed and pasted into the box as into any other: a
// click puts the caret there, keys and Ctrl+V go in.
TEST(NewAccountSetDialog, TheCompanyNameTakesTypingAndPasting)
{
    test::Scratch s;
    const QString set = s.copyAccountSet();
    ui::ScopedResponder r;
    FrmNewAccountSet dlg(set);
    // Keyboard focus needs a shown, active window, and the events behind both calls have to be
    // processed before the click.
    dlg.show();
    dlg.activateWindow();
    QApplication::processEvents();
    const QPoint at = dlg.CompanyName->rect().center();
    // sendEvent does not look for the child under the mouse as a real click does. The inner widget
    // is therefore found by hand, with the box itself used when no child lies at that point.
    QWidget *target = dlg.CompanyName->childAt(at) ? dlg.CompanyName->childAt(at) : dlg.CompanyName;
    const QPoint local = target->mapFrom(dlg.CompanyName, at);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // buttons() tells what is still held down, so it is the left button on the press and none
        // on the release.
        QMouseEvent e(t, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    QApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    // The focus may sit on the box or on a widget inside it. The keys below go straight to
    // whichever has it.
    ASSERT_TRUE(focus && (focus == dlg.CompanyName || dlg.CompanyName->isAncestorOf(focus)));
    auto key = [focus](int k, const QString &text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(focus, &release);
    };
    // The character code doubles as the key code. This holds for capital letters, where 'A' and
    // Qt::Key_A are both 0x41, but not for small ones.
    for (const QChar c : QStringLiteral("ABC"))
        key(c.unicode(), QString(c));
    QApplication::clipboard()->setText(QStringLiteral("乙公司"));
    key(Qt::Key_V, QString(), Qt::ControlModifier);
    // The pasted text follows ABC, so the caret stood at the end and the paste replaced nothing.
    EXPECT_EQ(dlg.CompanyName->text(), QStringLiteral("ABC乙公司"));

    r.script.answerText(s.path("乙.KVB"));
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.ResultDlg, -1) << r.script.lastText().toStdString();
    db::Connection made(s.path("乙.KVB"));
    EXPECT_EQ(db::toText(made.scalar(QStringLiteral("SELECT 单位名称 FROM 账套设置"))), QStringLiteral("ABC乙公司"));
}

} // namespace
