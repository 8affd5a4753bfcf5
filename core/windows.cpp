#include "core/windows.h"
#include "core/session.h"

namespace tw::core::windows {

const std::vector<WindowSpec> &declaredWindows()
{
    static const std::vector<WindowSpec> specs = {kDataTables, kFormulaEditor, kRegister,
                                                  kOnlineTemplates, kImportFile, kBillAccount};
    return specs;
}

std::optional<qint64> pickDataTableRow(Session &session, const QString &table, QWidget *owner)
{
    OpenRequest r;
    r.name = kDataTablesName;
    r.owner = owner;
    r.modal = true;
    r.members = {{kSelTab, table}, {kRowNoEdit, QStringLiteral("-1")}};
    const OpenResult result = session.open(r);
    bool ok = false;
    const qint64 id = result.member(kResultDlg).toLongLong(&ok);
    if (!result.available || !ok || id == 0)
        return std::nullopt;
    return id;
}

std::optional<QString> editFormula(Session &session, const QString &templateName, const QString &caption,
                                   QWidget *owner)
{
    OpenRequest r;
    r.name = kFormulaEditorName;
    r.caption = caption;
    r.owner = owner;
    r.modal = true;
    r.members = {{kTname, templateName}};
    const OpenResult result = session.open(r);
    if (!result.available || result.member(kDialogResult) != QStringLiteral("-1"))
        return std::nullopt;
    return result.member(kResultDlg);
}

OpenResult openRegister(Session &session, const QString &mode, const QString &templateName, const QString &filter,
                        QWidget *owner)
{
    const QString caption = mode + QStringLiteral(" - ") + templateName;
    session.setLoadCaption(caption);
    OpenRequest r;
    r.name = kRegisterName;
    r.caption = caption;
    r.owner = owner;
    r.modal = false;
    r.members = {{kFilterStr, filter}};
    return session.open(r);
}

} // namespace tw::core::windows
