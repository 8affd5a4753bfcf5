#pragma once
#include "../platform/print/printtest_support.h"
#include "core/modal.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "printing/printing_link.h"
#include "printing/print_settings.h"

#include <QDialog>

// An account set of its own, fake printers ("Office Laser" the default,
// "Dot Matrix"), scripted messages and the print windows' link to both.
namespace tw::test {

// A nudge timer the test ticks by hand.
class ManualTimer : public printing::NudgeTimer {
public:
    void start(int ms) override { interval = ms, active = true; }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    void tick(int n = 1)
    {
        for (int i = 0; i < n && active; ++i)
            onTick();
    }
    int interval = 0;
    bool active = false;
};

class PrintSetupFixture : public PrintFixture {
protected:
    PrintSetupFixture() : accountSet(scratch_.copyAccountSet()) {}
    core::ScopedModalRunner modalRunner_;

    db::Connection connect() { return db::Connection(accountSet); }

    void addTemplate(const QString &name, double width = 100, double height = 80)
    {
        db::Connection c = connect();
        c.exec(QStringLiteral("INSERT INTO 票据模板表 (票据种类, 票据模板名称, 页宽, 页高) VALUES ('支票', ?, ?, ?)"),
               {name, width, height});
    }

    QString accountSet;
    ui::ScopedResponder messages;
    // The print windows' account set and preview window.
    printing::PrintingLink link{[this] { return connect(); }};
};

} // namespace tw::test
