#include "fillin/host.h"
#include "app/helpers.h"
#include "app/mdifrm.h"
#include "app/rights.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tw::fillin {
namespace {

class FrameHost : public Host {
public:
    QString conStr() const override
    {
        auto *f = app::MDIFrm::instance();
        return f ? f->ConStr : QString();
    }
    QString loadCaption() const override
    {
        auto *f = app::MDIFrm::instance();
        return f ? f->LoadCaption : QString();
    }
    void setLoadCaption(const QString &text) override
    {
        if (auto *f = app::MDIFrm::instance())
            f->LoadCaption = text;
    }
    QString currentUser() const override
    {
        auto *f = app::MDIFrm::instance();
        return f ? f->currentUser() : QString();
    }
    void setHint(const QString &text) override
    {
        if (auto *f = app::MDIFrm::instance())
            f->setPaneText(0, text);
    }
    void showWindow(QWidget *window) override
    {
        auto *f = app::MDIFrm::instance();
        if (!f || !f->mdiArea()) {
            window->show();
            return;
        }
        QMdiSubWindow *sub = nullptr;
        for (QMdiSubWindow *s : f->mdiArea()->subWindowList())
            if (s->widget() == window)
                sub = s;
        if (!sub) {
            sub = f->mdiArea()->addSubWindow(window);
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            QObject::connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
        }
        sub->setWindowTitle(window->windowTitle());
        sub->setWindowIcon(window->windowIcon());
        sub->showMaximized();
        window->show();
        f->mdiArea()->setActiveSubWindow(sub);
    }
};

FrameHost g_frameHost;
Host *g_host = nullptr;

} // namespace

Host &host() { return g_host ? *g_host : g_frameHost; }
void setHost(Host *h) { g_host = h; }

bool checkRight(db::Connection &connection, const QString &right)
{
    return app::CheckLimit(connection, host().currentUser(), right, app::RightsCaller::FillIn);
}

void setFormIcon(QWidget *window) { app::SetFormIcon(window); }
void commitInput() { app::SendKeyStroke(9); }

void registerWindow(const QString &name, WindowOpener opener)
{
    app::WindowRegistry::instance().add(name, std::move(opener));
}

OpenResult openWindow(const OpenRequest &request) { return app::WindowRegistry::instance().open(request); }

} // namespace tw::fillin
