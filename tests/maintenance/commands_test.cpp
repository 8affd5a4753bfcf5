/*
 * Runs the backup, restore, compact and settings commands without a user. The fixture gives each
 * test a fresh set with a stored backup folder and an old backup date. FakeHost stands in for the
 * main window and records what a command asks of it, while the scripted responder supplies the
 * answers to dialogs and keeps a list of the calls. Answers must be queued before the command
 * runs, and the script is cleared before it is used for another run in the same test.
 */
#include "maintenance/account_files.h"
#include "maintenance/commands.h"
#include "maintenance/settings_dialog.h"
#include "maintenance_fixture.h"
#include "platform/db.h"
#include "platform/messages.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace tw;
using namespace tw::maintenance;

namespace {

class FakeHost : public MaintenanceHost {
public:
    explicit FakeHost(const QString &set) : set_(set), cn_(set) {}
    QString accountSet() const override { return set_; }
    db::Connection &connection() override { return cn_; }
    void closeConnection() override
    {
        ++closed;
        cn_.close();
    }
    void reopenConnection() override
    {
        ++reopened;
        // Opens the same path again, so a command that closed the connection leaves the host with
        // a working one.
        cn_ = db::Connection(set_);
    }
    bool denied(const QString &right) override
    {
        // Recorded before the answer is given, so a refused right shows up in the list too.
        asked << right;
        return deny;
    }
    void loginTo(const QString &path) override { logins << path; }
    void showCompanyName(const QString &name) override { company = name; }
    QWidget *parentWindow() override { return nullptr; }
    // A fixed day makes the proposed file name and the stored backup date predictable.
    QDate today() const override { return QDate(2013, 5, 8); }

    bool deny = false;
    QStringList asked, logins;
    QString company;
    int closed = 0, reopened = 0;

private:
    QString set_;
    db::Connection cn_;
};

class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        set = s.copyAccountSet(QStringLiteral("甲公司.KVB"));
        QDir(s.path("")).mkdir(QStringLiteral("备份"));
        db::Connection c(set);
        // The old date differs from the host's today, so stamp() tells whether a backup was
        // recorded.
        c.exec(QStringLiteral("UPDATE 账套设置 SET 备份路径=?, 最后备份日期=?"), {s.path("备份"), QDate(2013, 1, 1)});
    }
    QString stamp()
    {
        // Reads through a connection of its own, so it sees what was committed to the file and not
        // the host's pending state.
        db::Connection c(set);
        return db::toText(c.scalar(QStringLiteral("SELECT 最后备份日期 FROM 账套设置")));
    }

    test::Scratch s;
    QString set;
    ui::ScopedResponder r;
};

TEST_F(Commands, BackUpAcc)
{
    const QString proposed = s.path("备份/甲公司(2013-05-08).KVR");
    struct Case {
        const char *name;
        bool deny;
        std::optional<QString> answer; // nullopt: the dialog is cancelled
        bool written;
        // Empty when no message box is expected after the file dialog.
        QString message;
    };
    // The successful case must stay last: it creates the proposed file and moves the date, and the
    // cases before it expect neither.
    const Case cases[] = {
        {"denied", true, std::nullopt, false, {}},
        {"cancelled", false, std::nullopt, false, {}},
        {"onto the open set", false, set, false, QStringLiteral("账套备份失败：")},
        {"written", false, proposed, true, kMsgBackupDone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host(set);
        host.deny = c.deny;
        r.script.clear();
        // In the denied case this answer is not used; the clear in the next round drops it.
        r.script.answerText(c.answer);
        const QByteArray before = test::readAll(set);
        BackUpAcc(host);
        EXPECT_EQ(host.asked, QStringList{QStringLiteral("账套备份")});
        EXPECT_EQ(QFileInfo::exists(proposed), c.written);
        EXPECT_EQ(stamp(), c.written ? QStringLiteral("2013-05-08") : QStringLiteral("2013-01-01"));
        // A successful backup is left out because it writes the new date into the set itself.
        if (!c.written)
            EXPECT_EQ(test::readAll(set), before);
        // A refused right ends the command before a dialog opens, so there is no first call to
        // look at below.
        if (c.deny) {
            EXPECT_TRUE(r.script.calls().empty());
            continue;
        }
        const ui::Call &dialog = r.script.calls().front();
        EXPECT_EQ(dialog.kind, ui::Call::Kind::SaveFile);
        EXPECT_EQ(dialog.file.title, QStringLiteral("账套备份"));
        EXPECT_EQ(dialog.file.filter, QStringLiteral("账套备份文件(*.KVR)|*.KVR"));
        EXPECT_EQ(dialog.file.defaultExt, QStringLiteral("KVR"));
        // Proposed without a suffix; the folder, this name and the default extension KVR together
        // give the path in "proposed".
        EXPECT_EQ(dialog.file.fileName, QStringLiteral("甲公司(2013-05-08)"));
        EXPECT_EQ(dialog.file.directory, s.path("备份"));
        // A failure text goes on with its reason, so only its beginning is compared.
        if (c.message.isEmpty())
            EXPECT_EQ(r.script.calls().size(), 1u);
        else
            EXPECT_TRUE(r.script.lastText().startsWith(c.message)) << r.script.lastText().toStdString();
    }
}

TEST_F(Commands, RestoreAccHandsOverToTheLogin)
{
    const QString backup = s.path("备份/甲公司(2013-05-08).KVR");
    ASSERT_EQ(backupAccountSet(set, backup), QString());
    const QString target = s.path("备份/甲公司(2013-05-08).KVB");
    FakeHost host(set);
    // Answers are taken in order: first the backup to open, then the file to restore to. The third
    // call counted below is the closing message.
    r.script.answerText(backup).answerText(target);
    RestoreAcc(host);
    ASSERT_EQ(r.script.calls().size(), 3u);
    EXPECT_EQ(r.script.calls()[0].kind, ui::Call::Kind::OpenFile);
    EXPECT_EQ(r.script.calls()[0].file.title, QStringLiteral("选择备份账套"));
    EXPECT_EQ(r.script.calls()[0].file.directory, s.path("备份"));
    EXPECT_EQ(r.script.calls()[1].file.title, QStringLiteral("恢复到..."));
    EXPECT_EQ(r.script.calls()[1].file.filter, QStringLiteral("账套文件(*.KVB)|*.KVB"));
    // Unlike the backup dialog, this one is offered a full path: the backup's own, with KVR
    // replaced by KVB.
    EXPECT_EQ(r.script.calls()[1].file.fileName, target);
    EXPECT_EQ(r.script.lastText(), kMsgRestoreDone);
    EXPECT_EQ(host.logins, QStringList{target});
    EXPECT_EQ(integrityProblem(target), QString());

    // a damaged backup: a message, no login
    QByteArray damaged = test::readAll(backup);
    // Cutting 40 bytes off the end leaves the compressed data incomplete.
    damaged.chop(40);
    test::writeAll(backup, damaged);
    r.script.clear();
    r.script.answerText(backup).answerText(s.path("other.KVB"));
    RestoreAcc(host);
    EXPECT_TRUE(r.script.lastText().startsWith(QStringLiteral("账套恢复失败："))) << r.script.lastText().toStdString();
    // The one login is from the first restore, as the same host is used for both.
    EXPECT_EQ(host.logins.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(s.path("other.KVB")));
}

TEST_F(Commands, CompactAcc)
{
    FakeHost host(set);
    CompactAcc(host);
    EXPECT_EQ(r.script.texts(), QStringList{kMsgCompactDone});
    // The command gives up the host's own connection for the compaction and opens it again
    // afterwards.
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(host.reopened, 1);

    // another window in the middle of a change: the engine's text, OK, no icon
    test::ShortBusyTimeout shortWait;
    db::Connection other(set);
    db::Transaction busy(other);
    // Uncommitted, so this second connection holds the write lock while the command tries to
    // compact.
    other.exec(QStringLiteral("INSERT INTO 票据种类表 (票据种类, 排序) VALUES ('x', 5)"));
    r.script.clear();
    CompactAcc(host);
    ASSERT_EQ(r.script.calls().size(), 1u);
    EXPECT_NE(r.script.lastText(), kMsgCompactDone);
    EXPECT_EQ(r.script.calls()[0].icon, ui::Icon::None);
    EXPECT_EQ(r.script.calls()[0].buttons, ui::Buttons::OK);
    // Reopened after the failure as well, so the count goes from 1 to 2 and the host can go on
    // working.
    EXPECT_EQ(host.reopened, 2);
    EXPECT_TRUE(host.connection().isOpen());
}

TEST_F(Commands, SettingsDialogChecksNameThenFolder)
{
    QString pane;
    FrmAccountSettings dlg(db::Connection(set), [&](const QString &name) { pane = name; });
    EXPECT_EQ(dlg.CompanyName->text(), QStringLiteral("演示公司"));
    EXPECT_EQ(dlg.DayEdit->minimum(), 1);
    EXPECT_EQ(dlg.DayEdit->maximum(), 365);

    dlg.CompanyName->clear();
    dlg.BackPath->setText(s.path("gone"));
    // Name and folder are both wrong at this click, yet only the name is reported; the second
    // click, with the name corrected, reaches the folder check.
    dlg.BtnOK->click();
    dlg.CompanyName->setText(QStringLiteral("乙's 公司"));
    dlg.BtnOK->click();
    EXPECT_EQ(r.script.texts(), (QStringList{kMsgCompanyNameEmpty, kMsgBackupPathWrong}));
    // A new QDialog already has the result Rejected, so this shows that neither click accepted it.
    // The empty pane shows that the callback was not run either.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(pane.isEmpty());

    dlg.BackPath->setText(s.path("备份"));
    // This box is stored as remindOnExit, as the check on the saved row below shows.
    dlg.ExitBackUp->setChecked(true);
    dlg.DayEdit->setValue(30);
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(pane, QStringLiteral("乙's 公司"));
    db::Connection c(set);
    const tw::core::settings::AccountSettings saved = tw::core::settings::loadAccountSettings(c);
    EXPECT_EQ(saved.companyName, QStringLiteral("乙's 公司"));
    EXPECT_TRUE(saved.remindOnExit);
    EXPECT_EQ(saved.backupDays, 30);
    EXPECT_EQ(saved.backupPath, s.path("备份"));
}

// A set without a backup folder (the supplied one) is offered its own
// folder, so a change is saved at once; a stored folder is kept as it is.
TEST_F(Commands, SettingsDialogProposesTheSetsFolderWhenNoneIsStored)
{
    {
        db::Connection c(set);
        c.exec(QStringLiteral("UPDATE \"账套设置\" SET \"备份路径\" = ''"));
    }
    const QString own = QDir::toNativeSeparators(QFileInfo(set).absolutePath());
    {
        // No callback is given here, and the dialog must still save and close.
        FrmAccountSettings dlg(db::Connection(set), {});
        EXPECT_EQ(dlg.BackPath->text(), own);
        // Toggled from whatever state was loaded, so there is a real change to save.
        dlg.AllowMin->setChecked(!dlg.AllowMin->isChecked());
        dlg.BtnOK->click();
        // No message means that the proposed folder passed the check that turns down an empty
        // path.
        EXPECT_TRUE(r.script.calls().empty()) << r.script.lastText().toStdString();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    db::Connection c(set);
    // The proposal is stored by OK along with the change, so it is not merely shown in the field.
    EXPECT_EQ(tw::core::settings::loadAccountSettings(c).backupPath, own);

    const QString chosen = s.path("备份");
    c.exec(QStringLiteral("UPDATE \"账套设置\" SET \"备份路径\" = ?"), {chosen});
    FrmAccountSettings again(db::Connection(set), {});
    EXPECT_EQ(again.BackPath->text(), chosen);
}

} // namespace
