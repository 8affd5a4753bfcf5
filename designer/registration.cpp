// Where the designer meets the program: the session's account set, mode
// text, user rights and registry of windows.
#include "designer/registration.h"

#include "core/session.h"
#include "core/windows.h"
#include "core/work_area.h"
#include "designer/designerwindow.h"
#include "designer/formula_editor.h"
#include "platform/messages.h"

#include <QPointer>

namespace tw::designer {
namespace {

class SessionHost : public DesignerHost {
public:
    explicit SessionHost(core::Session &session) : session_(session) {}
    const core::Session *session() const { return &session_; }
    db::Connection openConnection() override { return session_.openConnection(); }
    QString loadCaption() const override { return session_.loadCaption(); }
    bool denied(db::Connection &connection, const QString &right) override
    {
        return session_.rightDenied(connection, right, core::RightsCaller::Designer);
    }
    bool openWindow(const QString &name, const QString &caption, const std::map<QString, QString> &members,
                    QWidget *owner) override
    {
        core::OpenRequest request;
        request.name = name;
        request.caption = caption;
        request.owner = owner;
        request.modal = true;
        request.members = members;
        return session_.open(request).available;
    }

    std::optional<QString> editFieldScript(const QString &templateName, const QString &caption,
                                           const QString &script, QWidget *owner) override
    {
        return core::windows::editFieldScript(session_, templateName, caption, script, owner);
    }

private:
    core::Session &session_;
};

core::OpenResult open(core::Session &session, const core::OpenRequest &request)
{
    static QPointer<DesignerWindow> current; // the one designer window of the program
    core::OpenResult result;
    result.available = true;
    const QString name = request.caption.mid(kDesignerModePrefix.size());
    if (DesignerWindow *open = current) {
        if (open->templateName().compare(name, Qt::CaseInsensitive) == 0) {
            core::showWorkWindow(session, open);
            result.accepted = true;
            return result;
        }
        // Another template: the open window closes first, as its 退出 does,
        // so that its fields are never saved under the other template.
        if (!open->closeWindow())
            return result;
    }
    static std::unique_ptr<SessionHost> host;
    if (!host || host->session() != &session)
        host = std::make_unique<SessionHost>(session);
    DesignerWindow *window = nullptr;
    try {
        window = new DesignerWindow(*host);
    } catch (const db::DbError &e) {
        ui::error(e.message(), request.owner);
        return result;
    }
    window->setWindowTitle(request.caption);
    current = window;
    if (!session.mainWindow())
        window->resize(1000, 700);
    core::showWorkWindow(session, window);
    result.accepted = true;
    return result;
}

} // namespace

void registerDesignerWindow(core::Session &session)
{
    session.windows().add(kDesignerWindowName,
                          [&session](const core::OpenRequest &request) { return open(session, request); });
    registerFormulaEditor(session);
}

} // namespace tw::designer
