// The one place where maintenance meets the application shell: the window
// registry, the main window and the frame's state.
#include "maintenance/registration.h"

#include "app/mainfrm.h"
#include "app/mdifrm.h"
#include "app/window_registry.h"
#include "maintenance/commands.h"
#include "maintenance/settings_dialog.h"
#include "platform/messages.h"

#include <QDebug>

namespace tw::maintenance {
namespace {

class ShellHost : public MaintenanceHost {
public:
    ShellHost(app::MainFrm *main, app::MDIFrm *frame) : main_(main), frame_(frame) {}

    QString accountSet() const override { return frame_->CnDataSource; }
    db::Connection &connection() override { return main_->Cn(); }
    void closeConnection() override { main_->CloseConnection(); }
    void reopenConnection() override
    {
        try {
            main_->ReopenConnection();
        } catch (const db::DbError &e) {
            ui::error(e.message(), main_);
        }
    }
    bool denied(const QString &right) override { return main_->CheckLimit(right); }
    void loginTo(const QString &path) override
    {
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

app::MainFrm *mainWindowOf(const app::OpenRequest &request)
{
    if (auto *m = qobject_cast<app::MainFrm *>(request.owner))
        return m;
    app::MDIFrm *frame = app::MDIFrm::instance();
    return frame ? qobject_cast<app::MainFrm *>(frame->mainWindow()) : nullptr;
}

app::WindowOpener command(void (*run)(MaintenanceHost &))
{
    return [run](const app::OpenRequest &request) {
        app::OpenResult result;
        result.available = true;
        app::MainFrm *main = mainWindowOf(request);
        app::MDIFrm *frame = app::MDIFrm::instance();
        if (!main || !frame)
            return result;
        ShellHost host(main, frame);
        run(host);
        result.accepted = true;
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
    r.add(QStringLiteral("Frm系统管理_账套设置"), [](const app::OpenRequest &request) {
        app::OpenResult result;
        result.available = true;
        app::MDIFrm *frame = app::MDIFrm::instance();
        if (!frame)
            return result;
        try {
            FrmAccountSettings dialog(frame->openConnection(),
                                      [frame](const QString &name) { frame->setPaneText(3, name); },
                                      request.owner ? request.owner : frame);
            result.accepted = dialog.exec() == QDialog::Accepted;
        } catch (const db::DbError &e) {
            ui::error(e.message(), request.owner);
        }
        return result;
    });
}

} // namespace tw::maintenance
