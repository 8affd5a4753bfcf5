// Where the designer meets the application shell: the frame's account set,
// mode text and user, the rights check and the window registry. The only
// file of the designer that knows the shell.
#include "designer/designerwindow.h"
#include "designer/registration.h"

#include "app/mdifrm.h"
#include "app/rights.h"
#include "app/window_registry.h"
#include "platform/messages.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tw::designer {
namespace {

// The host holds no state: each call looks the frame up again, so the one shared object follows
// whatever frame exists at that moment. Without a frame a connection request throws, while the
// caption and user name become empty strings.
class ShellHost : public DesignerHost {
public:
    db::Connection openConnection() override
    {
        app::MDIFrm *frame = app::MDIFrm::instance();
        if (!frame)
            throw db::DbError(QStringLiteral("没有打开的账套。"));
        return frame->openConnection();
    }
    QString loadCaption() const override
    {
        app::MDIFrm *frame = app::MDIFrm::instance();
        return frame ? frame->LoadCaption : QString();
    }
    bool denied(db::Connection &connection, const QString &right) override
    {
        // The rights check still runs without a frame, with an empty user name; the answer is then
        // up to CheckLimit.
        app::MDIFrm *frame = app::MDIFrm::instance();
        return app::CheckLimit(connection, frame ? frame->currentUser() : QString(), right,
                               app::RightsCaller::Designer);
    }
    bool openWindow(const QString &name, const QString &caption, const std::map<QString, QString> &members,
                    QWidget *owner) override
    {
        app::OpenRequest request;
        request.name = name;
        request.caption = caption;
        request.owner = owner;
        request.modal = true;
        request.members = members;
        // This is available, not accepted: open() below sets available first and leaves accepted
        // false when no designer was shown, so true here doesn't prove that a window appeared.
        return app::WindowRegistry::instance().open(request).available;
    }
};

ShellHost &shellHost()
{
    // Created on first use and kept until the program ends, so the reference handed to a
    // DesignerWindow outlives it.
    static ShellHost host;
    return host;
}

// The one designer window of the program.
QPointer<DesignerWindow> &openDesigner()
{
    // A QPointer turns null by itself when its window is destroyed, so open() never meets a
    // dangling pointer here.
    static QPointer<DesignerWindow> window;
    return window;
}

// Inside the MDI area the sub-window is what must be shown and raised; a free-standing designer is
// its own outer window.
QWidget *outerOf(QWidget *w) { return w->parentWidget() && qobject_cast<QMdiSubWindow *>(w->parentWidget()) ? w->parentWidget() : w; }

app::OpenResult open(const app::OpenRequest &request)
{
    app::OpenResult result;
    result.available = true;
    // The cut goes by the prefix's length alone, so the caption must be the prefix followed by the
    // template name.
    const QString name = request.caption.mid(kDesignerModePrefix.size());
    if (DesignerWindow *open = openDesigner()) {
        if (open->templateName().compare(name, Qt::CaseInsensitive) == 0) {
            QWidget *outer = outerOf(open);
            outer->showNormal();
            outer->raise();
            outer->activateWindow();
            result.accepted = true;
            return result;
        }
        // Another template: the open one closes first, as its 退出 does.
        if (!open->closeWindow())
            return result;
    }
    DesignerWindow *window = nullptr;
    try {
        // If the constructor throws, new frees the memory and openDesigner() has not been touched
        // yet.
        window = new DesignerWindow(shellHost());
    } catch (const db::DbError &e) {
        ui::error(e.message(), request.owner);
        return result;
    }
    window->setWindowTitle(request.caption);
    openDesigner() = window;
    app::MDIFrm *frame = app::MDIFrm::instance();
    if (frame && frame->mdiArea()) {
        QMdiSubWindow *sub = frame->mdiArea()->addSubWindow(window);
        // Deleting the sub-window deletes the designer inside it, which also clears
        // openDesigner().
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
    } else {
        window->resize(1000, 700);
        window->show();
    }
    result.accepted = true;
    return result;
}

} // namespace

void registerDesignerWindow() { app::WindowRegistry::instance().add(kDesignerWindowName, open); }

} // namespace tw::designer
