#include "app/startup.h"
#include "app/frmlogin.h"
#include "app/login_core.h"
#include "app/mainfrm.h"
#include "app/mdifrm.h"
#include "app/printing_windows.h"
#include "app/task_commands.h"
#include "app/template_ops.h"
#include "app/user_management.h"
#include "app/window_registry.h"
#include "fields/scombobox.h"
#include "platform/messages.h"

#include <QApplication>

namespace tw::app {

void handOverLogin(const QString &path, const QString &boxText, const QString &user)
{
    MDIFrm *frame = MDIFrm::instance();
    if (!frame) {
        frame = new MDIFrm;
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->CnDataSource = path;
        frame->mainWindowFactory = createMainWindow;
        frame->onUserPaneClick = [frame] { reloginFromUserPane(frame); };
        try {
            frame->Load();
        } catch (const db::DbError &e) {
            ui::error(e.message(), frame);
        }
        frame->showMaximized();
    } else {
        frame->CnDataSource = path;
    }
    frame->setWindowTitle(kFrameCaptionPrefix + boxText);
    frame->setPaneText(7, user);
}

void registerLoginWindow()
{
    WindowRegistry::instance().add(QStringLiteral("FrmLogin"), [](const OpenRequest &request) {
        FrmLogin login(request.owner ? request.owner : MDIFrm::instance());
        auto text = request.members.find(QStringLiteral("AccName.Text"));
        if (text != request.members.end())
            login.AccName->setText(text->second);
        auto enabled = request.members.find(QStringLiteral("AccName.Enabled"));
        if (enabled != request.members.end())
            login.AccName->setFieldEnabled(enabled->second.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0);
        login.AccName->Refresh();
        login.exec();
        OpenResult result;
        result.accepted = login.loggedIn();
        return result;
    });
}

int runProgram(QApplication &app)
{
    registerUserWindows();
    registerTemplateWindows();
    registerLoginWindow();
    registerPrintingWindows();
    installTaskPanel();
    FrmLogin::onLoggedIn() = handOverLogin;
    {
        FrmLogin login;
        login.exec();
    }
    if (!MDIFrm::instance())
        return 0; // cancelled, or another instance runs
    return app.exec();
}

} // namespace tw::app
