// Where maintenance meets the application shell: the session, the main
// window and the frame.
#include "app/maintenance_windows.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/frame_window.h"
#include "core/session.h"
#include "maintenance/commands.h"
#include "maintenance/new_account_set_dialog.h"
#include "maintenance/settings_dialog.h"
#include "platform/messages.h"

namespace tw::app {
namespace {

// Gives the session's registry five openers of two kinds. The commands build a ShellHost, an
// adapter over the session and the main window, and run a plain function against it; the dialogs
// run modally over an owner widget. Both kinds answer with an OpenResult whose available flag is
// true whenever the opener runs, while accepted depends on how the run went. The openers hold the
// session by reference, so it must outlive them.
inline const QString kNewAccountSetResult = QStringLiteral("ResultDlg");

// Lives on the stack for one command run. main_ is used without a test, so it must not be null;
// command() checks that before building a host.
class ShellHost : public maintenance::MaintenanceHost {
public:
    ShellHost(core::Session &session, MainFrm *main) : session_(session), main_(main) {}

    QString accountSet() const override { return session_.dataSource(); }
    db::Connection &connection() override { return main_->Cn(); }
    void closeConnection() override { main_->CloseConnection(); }
    void reopenConnection() override
    {
        // A failed reopen is shown to the user and goes no further, so the maintenance function
        // that asked for it carries on without an exception.
        try {
            main_->ReopenConnection();
        } catch (const db::DbError &e) {
            ui::error(e, main_);
        }
    }
    bool denied(const QString &right) override { return main_->rightDenied(right); }
    void loginTo(const QString &path) override
    {
        main_->OpenWindow(kLoginWindow.name, QString(), true,
                          {{kLoginAccNameText, path}, {kLoginAccNameEnabled, QStringLiteral("True")}},
                          session_.mainWindow());
        try {
            main_->RefreshAccountSet(true);
        } catch (const db::DbError &e) {
            ui::error(e, main_);
        }
    }
    void showCompanyName(const QString &name) override { session_.setPaneText(core::StatusPanes::Company, name); }
    QWidget *parentWindow() override { return main_; }

private:
    core::Session &session_;
    MainFrm *main_;
};

// The request's owner wins if it is a main window itself; otherwise the frame is asked for its
// own. qobject_cast turns a null or a widget of another class into null, so the result is null
// when neither way leads to a MainFrm.
MainFrm *mainWindowOf(core::Session &session, const core::OpenRequest &request)
{
    if (auto *m = qobject_cast<MainFrm *>(request.owner))
        return m;
    auto *frame = qobject_cast<MDIFrm *>(session.mainWindow());
    return frame ? qobject_cast<MainFrm *>(frame->mainWindow()) : nullptr;
}

core::WindowOpener command(core::Session &session, void (*run)(maintenance::MaintenanceHost &))
{
    return [&session, run](const core::OpenRequest &request) {
        core::OpenResult result;
        result.available = true;
        MainFrm *main = mainWindowOf(session, request);
        // Without a main window the answer is available but not accepted, and the function is not
        // run.
        if (!main)
            return result;
        ShellHost host(session, main);
        run(host);
        // The function returns nothing, so accepted means that it ran to its end, not that its
        // work succeeded.
        result.accepted = true;
        return result;
    };
}

// A modal dialog over the owner (or the frame); a database error while it
// loads is shown and the dialog does not open.
core::WindowOpener dialog(core::Session &session, std::function<void(QWidget *, core::OpenResult &)> show)
{
    return [&session, show](const core::OpenRequest &request) {
        core::OpenResult result;
        result.available = true;
        if (!session.mainWindow())
            return result;
        // show sets accepted only after its dialog has closed, so an error while the dialog is
        // being built leaves it at its default.
        try {
            show(session.ownerFor(request.owner), result);
        } catch (const db::DbError &e) {
            ui::error(e, request.owner);
        }
        return result;
    };
}

} // namespace

void registerMaintenanceWindows(core::Session &session)
{
    core::WindowRegistry &r = session.windows();
    r.add(QStringLiteral("BackUpAcc"), command(session, maintenance::BackUpAcc));
    r.add(QStringLiteral("RestoreAcc"), command(session, maintenance::RestoreAcc));
    r.add(QStringLiteral("CompactAcc"), command(session, maintenance::CompactAcc));
    // The connection is opened as a constructor argument inside show, so a db::DbError from
    // opening it is also caught and shown by dialog().
    r.add(QStringLiteral("Frm系统管理_账套设置"), dialog(session, [&session](QWidget *owner, core::OpenResult &result) {
        maintenance::FrmAccountSettings dlg(
            session.openConnection(),
            [&session](const QString &name) { session.setPaneText(core::StatusPanes::Company, name); }, owner);
        result.accepted = dlg.exec() == QDialog::Accepted;
    }));
    r.add(core::WindowSpec{QStringLiteral("Frm系统管理_新建账套"), {kNewAccountSetResult, kLoginAccNameText}},
          dialog(session, [&session](QWidget *owner, core::OpenResult &result) {
              maintenance::FrmNewAccountSet dlg(session.dataSource(), owner);
              dlg.exec();
              // The outcome is read from ResultDlg, not from what exec() returns. The member
              // carries the same number as text, "-1" when accepted, and the path is added only in
              // that case, so callers must expect it to be absent.
              result.accepted = dlg.ResultDlg == -1;
              result.members[kNewAccountSetResult] = QString::number(dlg.ResultDlg);
              if (result.accepted)
                  result.members[kLoginAccNameText] = dlg.NewAccountSetPath;
          }));
}

} // namespace tw::app
