/*
 * Turns typed calls into requests for Session::open and the text members that come back into plain
 * values. The three modal calls read their answer from the OpenResult, and a window that is not
 * available, a cancel and an unusable answer all end as nullopt. The register is not modal, so
 * openRegister reads no members and hands the OpenResult to its caller.
 */
#include "core/windows.h"
#include "core/rights.h"
#include "core/session.h"

namespace tw::core::windows {

const std::vector<WindowSpec> &declaredWindows()
{
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid. A new spec in the header has to be listed here as well.
    static const std::vector<WindowSpec> specs = {kDataTables, kFormulaEditor, kRegister,
                                                  kOnlineTemplates, kImportFile, kBillAccount,
                                                  kSortDialog,  kFilterDialog,  kColumnProps,
                                                  kReplaceDialog, kSummaryDialog, kNumberRegistration};
    return specs;
}

std::optional<qint64> pickDataTableRow(Session &session, const QString &table, QWidget *owner)
{
    const OpenResult result = session.open({.name = kDataTablesName,
                                            .caption = {},
                                            .owner = owner,
                                            .modal = true,
                                            .members = {{kSelTab, table}, {kRowNoEdit, QStringLiteral("-1")}}});
    bool ok = false;
    // An empty or non-numeric member clears ok, and "0" parses but means no pick: "17" gives 17,
    // while "" and "0" both give nullopt.
    const qint64 id = result.member(kResultDlg).toLongLong(&ok);
    if (!result.available || !ok || id == 0)
        return std::nullopt;
    return id;
}

std::optional<QString> editFormula(Session &session, const QString &templateName, const QString &caption,
                                   QWidget *owner)
{
    const OpenResult result = session.open(
        {.name = kFormulaEditorName, .caption = caption, .owner = owner, .modal = true, .members = {{kTname, templateName}}});
    if (!result.available || result.member(kDialogResult) != QStringLiteral("-1"))
        return std::nullopt;
    // Text emptied by the user and confirmed comes back as an empty string, which callers must
    // keep apart from nullopt.
    return result.member(kResultDlg);
}

std::optional<QString> editFieldScript(Session &session, const QString &templateName, const QString &fieldName,
                                       const QString &caption, const QString &script, QWidget *owner)
{
    // The script goes in through RichTextBox1, but the edited text comes back in ResultDlg.
    const OpenResult result = session.open({.name = kFormulaEditorName,
                                            .caption = caption,
                                            .owner = owner,
                                            .modal = true,
                                            .members = {{kTname, templateName}, {kFieldName, fieldName}, {kRichTextBox1, script}}});
    if (!result.available || result.member(kDialogResult) != QStringLiteral("-1"))
        return std::nullopt;
    return result.member(kResultDlg);
}

OpenResult openRegister(Session &session, const QString &mode, const QString &templateName, const QString &filter,
                        QWidget *owner)
{
    // The batch window asks its own right, whoever opens it.
    if (mode == kBatchRight && session.rightDenied(kBatchRight))
        return {};
    const WorkMode work{mode, templateName};
    // Set after the right check, so a denied batch request leaves the load mode as it was.
    session.setLoadMode(work);
    return session.open({.name = kRegisterName,
                         .caption = mode + QStringLiteral(" - ") + templateName,
                         .owner = owner,
                         .modal = false,
                         .members = {{kFilterStr, filter}},
                         .work = work});
}

} // namespace tw::core::windows
