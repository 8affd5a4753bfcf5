#include "app/startup.h"
#include "maintenance/beside_file.h"
#include "core/work_area.h"
#include "app/login_window.h"
#include "app/login_core.h"
#include "app/main_window.h"
#include "app/frame_window.h"
#include "app/menu_about.h"
#include "app/template_ops.h"
#include "app/user_management.h"
#include "designer/registration.h"
#include "core/session.h"
#include "core/work_area.h"
#include "datatables/registration.h"
#include "fields/scombobox.h"
#include "platform/messages.h"

#include <QApplication>
#include <QScreen>

namespace tw::app {

namespace {

LoginHandOver handOverTo(core::Session &session)
{
    return [&session](const QString &path, const QString &boxText, const QString &user) {
        return handOverLogin(session, path, boxText, user) != nullptr;
    };
}

} // namespace

MDIFrm *handOverLogin(core::Session &session, const QString &path, const QString &boxText, const QString &user)
{
    auto *frame = qobject_cast<MDIFrm *>(session.mainWindow());
    // Nothing of the present login works on into the next: its work windows
    // close first, each asked about its unsaved work; a Cancel calls the
    // login off.
    if (frame && !core::closeWorkWindows(session, frame->mainWindow()))
        return nullptr;
    // What a killed backup, restore or compaction left beside the account set
    // (scratch files, a restore's folder) goes once it is old enough.
    maintenance::removeStaleScratchFiles(path);
    session.setDataSource(path);
    if (!frame) {
        frame = new MDIFrm(session);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->mainWindowFactory = createMainWindow;
        frame->onUserPaneClick = [frame, &session] { reloginFromUserPane(frame, handOverTo(session)); };
        try {
            frame->Load();
        } catch (const db::DbError &e) {
            ui::error(e, frame);
        }
        // The whole work area first: a desktop without a window manager does
        // not maximise a window.
        core::placeOverWorkArea(frame);
        frame->showMaximized();
    }
    frame->setWindowTitle(kFrameCaptionPrefix + boxText);
    session.setUser(user);
    return frame;
}

void registerLoginWindow(core::Session &session)
{
    session.windows().add(kLoginWindow, [&session](const core::OpenRequest &request) {
        FrmLogin login(session.ownerFor(request.owner));
        login.onLoggedIn = handOverTo(session);
        auto text = request.members.find(kLoginAccNameText);
        if (text != request.members.end())
            login.AccName->setText(text->second);
        auto enabled = request.members.find(kLoginAccNameEnabled);
        if (enabled != request.members.end())
            login.AccName->setFieldEnabled(enabled->second.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0);
        login.AccName->Refresh();
        login.exec();
        core::OpenResult result;
        result.accepted = login.loggedIn();
        return result;
    });
}

void declareAppWindows(core::WindowRegistry &registry)
{
    registry.declare(kLoginWindow);
    declareUserWindows(registry);
    declareTemplateWindows(registry);
}

void registerAppWindows(core::Session &session)
{
    session.windows().add(kAboutWindowName, [](const core::OpenRequest &request) {
        FrmAbout about(request.owner);
        about.exec();
        return core::OpenResult{true, true, {}};
    });
    registerUserWindows(session);
    registerTemplateWindows(session);
    registerLoginWindow(session);
    datatables::registerDataTablesWindow(session);
    designer::registerDesignerWindow(session);
}

int runProgram(QApplication &app, const std::function<void(core::Session &)> &registerWindows)
{
    core::Session session;
    if (registerWindows)
        registerWindows(session);
    {
        FrmLogin login;
        login.onLoggedIn = handOverTo(session);
        login.exec();
    }
    if (!session.mainWindow())
        return 0; // cancelled, or another instance runs
    const int code = app.exec();
    delete session.mainWindow(); // the frame goes before the session it shows
    return code;
}

} // namespace tw::app
