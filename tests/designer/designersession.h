#pragma once
#include "core/rights.h"
#include "core/session.h"
#include "core/windows.h"
#include "platform/db.h"

#include <QStringList>
#include <map>

// The session a designer window is opened on in tests: a scratch account
// set, its administrator logged in, the designer rights it is denied, and
// the windows the designer opens recorded instead of shown.
namespace designertest {

inline const QString kAdmin = QStringLiteral("系统管理员");

struct DesignerSession {
    tw::core::Session session;
    QString path;
    // "<name> <caption>[ <member>=<value>...]" of every window opened.
    QStringList opened;

    void start(const QString &accountSet)
    {
        path = accountSet;
        session.setDataSource(path);
        session.setConStr(tw::db::buildConStr(path));
        session.setUser(kAdmin);
        auto record = [this](const tw::core::OpenRequest &r) {
            QString line = r.name + QStringLiteral(" ") + r.caption;
            for (const auto &[k, v] : r.members)
                line += QStringLiteral(" %1=%2").arg(k, v);
            opened << line;
            return tw::core::OpenResult{true, true, {}};
        };
        session.windows().add(tw::core::windows::kFormulaEditor, record);
        session.windows().add(QStringLiteral("Frm票据打印_模板属性"), record);
    }

    // The administrator holds every designer right but these.
    void deny(const QStringList &rights)
    {
        tw::db::Connection c(path);
        for (const QString &key : tw::core::rightKeys())
            if (key.startsWith(QStringLiteral("票据设计_")))
                c.exec(QStringLiteral("UPDATE 系统登录表 SET %1=? WHERE 用户名称=?").arg(tw::db::quoteIdent(key)),
                       {rights.contains(key.mid(5)) ? 0 : 1, kAdmin});
    }
};

} // namespace designertest
