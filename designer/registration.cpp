// The designer window's opener: one designer window at a time, for the
// template of the request's work mode.
#include "designer/registration.h"

#include "core/session.h"
#include "core/windows.h"
#include "core/work_area.h"
#include "designer/designer_window.h"
#include "designer/formula_editor.h"
#include "platform/messages.h"

#include <QPointer>

namespace tw::designer {
namespace {

// The one designer window of a login.
class OpenDesigner : public QObject {
public:
    explicit OpenDesigner(QObject *parent) : QObject(parent) {}
    QPointer<DesignerWindow> window;
};

core::OpenResult open(core::Session &session, const core::OpenRequest &request)
{
    QPointer<DesignerWindow> &current = core::sessionPart<OpenDesigner>(session).window;
    core::OpenResult result;
    result.available = true;
    const QString &name = request.work.subject;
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
    DesignerWindow *window = nullptr;
    try {
        window = new DesignerWindow(session, name);
    } catch (const db::DbError &e) {
        ui::error(e, request.owner);
        return result;
    }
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
