// Where maintenance meets the application shell (through shell.h): the
// window registry, the main window and the frame's state.
#include "maintenance/registration.h"

#include "maintenance/commands.h"
#include "maintenance/new_account_set_dialog.h"
#include "maintenance/shell.h"
#include "maintenance/settings_dialog.h"
#include "platform/messages.h"

#include <QDebug>

namespace tw::maintenance {
namespace {

// Lends the shell's two windows to one maintenance command. It owns neither and lives on the stack
// of the opener made by command(), so a command must not keep a reference to it after returning.
class ShellHost : public MaintenanceHost {
public:
    ShellHost(app::MainFrm *main, app::MDIFrm *frame) : main_(main), frame_(frame) {}

    QString accountSet() const override { return frame_->CnDataSource; }
    db::Connection &connection() override { return main_->Cn(); }
    void closeConnection() override { main_->CloseConnection(); }
    void reopenConnection() override
    {
        // A failed reopen ends here with a message. The caller gets a normal return either way, so
        // it cannot take the return as proof that the connection is open.
        try {
            main_->ReopenConnection();
        } catch (const db::DbError &e) {
            ui::error(e.message(), main_);
        }
    }
    bool denied(const QString &right) override { return main_->CheckLimit(right); }
    void loginTo(const QString &path) override
    {
        // The path is preset in the login window as a member value. What OpenWindow returns is not
        // looked at, so the refresh below runs however the login ended.
        main_->OpenWindow(QStringLiteral("FrmLogin"), QString(), true,
                          {{QStringLiteral("AccName.Text"), path}, {QStringLiteral("AccName.Enabled"), QStringLiteral("True")}},
                          frame_);
        try {
            main_->RefreshAccountSet(true);
        } catch (const db::DbError &e) {
            ui::error(e.message(), main_);
        }
    }
    void showCompanyName(const QString &name) override { frame_->setPaneText(3, name); }
    QWidget *parentWindow() override { return main_; }

private:
    app::MainFrm *main_;
    app::MDIFrm *frame_;
};

// Takes the request's owner if it is the main window, else asks the frame for it. Null when there
// is no frame or its main window is of another type.
app::MainFrm *mainWindowOf(const app::OpenRequest &request)
{
    if (auto *m = qobject_cast<app::MainFrm *>(request.owner))
        return m;
    app::MDIFrm *frame = app::MDIFrm::instance();
    return frame ? qobject_cast<app::MainFrm *>(frame->mainWindow()) : nullptr;
}

app::WindowOpener command(void (*run)(MaintenanceHost &))
{
    // The function pointer is captured by value, since the opener outlives this call in the
    // registry.
    return [run](const app::OpenRequest &request) {
        app::OpenResult result;
        result.available = true;
        app::MainFrm *main = mainWindowOf(request);
        app::MDIFrm *frame = app::MDIFrm::instance();
        if (!main || !frame)
            return result;
        ShellHost host(main, frame);
        run(host);
        // Means that the command was run, not that it succeeded: run returns nothing, and failures
        // it reports itself do not show here.
        result.accepted = true;
        return result;
    };
}

// A modal dialog over the owner (or the frame); a database error while it
// loads is shown and the dialog does not open.
app::WindowOpener dialog(std::function<void(app::MDIFrm *, QWidget *, app::OpenResult &)> show)
{
    return [show](const app::OpenRequest &request) {
        app::OpenResult result;
        result.available = true;
        app::MDIFrm *frame = app::MDIFrm::instance();
        if (!frame)
            return result;
        try {
            show(frame, request.owner ? request.owner : frame, result);
        } catch (const db::DbError &e) {
            ui::error(e.message(), request.owner);
        }
        return result;
    };
}

} // namespace

void registerMaintenanceWindows()
{
    app::WindowRegistry &r = app::WindowRegistry::instance();
    r.add(QStringLiteral("BackUpAcc"), command(BackUpAcc));
    r.add(QStringLiteral("RestoreAcc"), command(RestoreAcc));
    r.add(QStringLiteral("CompactAcc"), command(CompactAcc));
    r.add(QStringLiteral("Frm系统管理_账套设置"), dialog([](app::MDIFrm *frame, QWidget *owner, app::OpenResult &result) {
        // The dialog gets a connection of its own. The callback's frame pointer only has to last
        // for exec(), because dlg is gone when this lambda returns.
        FrmAccountSettings dlg(frame->openConnection(), [frame](const QString &name) { frame->setPaneText(3, name); },
                               owner);
        result.accepted = dlg.exec() == QDialog::Accepted;
    }));
    r.add(QStringLiteral("Frm系统管理_新建账套"), dialog([](app::MDIFrm *frame, QWidget *owner, app::OpenResult &result) {
        FrmNewAccountSet dlg(frame->CnDataSource, owner);
        dlg.exec();
        // ResultDlg decides, not the return value of exec(). It is passed on as text in either
        // case, "-1" after a creation, while the path is added only then.
        result.accepted = dlg.ResultDlg == -1;
        result.members[QStringLiteral("ResultDlg")] = QString::number(dlg.ResultDlg);
        if (result.accepted)
            result.members[QStringLiteral("AccName.Text")] = dlg.NewAccountSetPath;
    }));
}

} // namespace tw::maintenance
