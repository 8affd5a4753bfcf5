/*
 * Maps a work mode's text to the RegisterMode that the rest of the register code branches on,
 * groups the modes, and names the tables behind them. modeName holds the mode texts and modeTextOf
 * searches through it, so the two directions cannot drift apart. Modes without a table get an
 * empty name, which callers must rule out before building SQL with it.
 */
#include "registers/register_mode.h"

#include "templates/template_record.h"

namespace tw::registers {

QString modeName(RegisterMode mode)
{
    switch (mode) {
    case RegisterMode::Query: return QStringLiteral("票据查询");
    case RegisterMode::Batch: return QStringLiteral("批量套打");
    case RegisterMode::Management: return QStringLiteral("票据管理");
    case RegisterMode::SingleSummary: return QStringLiteral("单票汇总");
    case RegisterMode::MultiSummary: return QStringLiteral("多票汇总");
    case RegisterMode::Linked: return QStringLiteral("多票联查");
    case RegisterMode::Other: break;
    }
    return {};
}

ModeText modeTextOf(const core::WorkMode &work)
{
    ModeText out;
    out.modeName = work.mode;
    out.templateName = work.subject;
    // Text that matches no mode leaves Other in place, while out.modeName still carries it as
    // given.
    for (RegisterMode m : {RegisterMode::Query, RegisterMode::Batch, RegisterMode::Management,
                           RegisterMode::SingleSummary, RegisterMode::MultiSummary, RegisterMode::Linked})
        if (modeName(m) == work.mode)
            out.mode = m;
    return out;
}

bool isTableMode(RegisterMode mode)
{
    return mode == RegisterMode::Query || mode == RegisterMode::Batch || mode == RegisterMode::Management;
}

bool isResultMode(RegisterMode mode)
{
    return mode == RegisterMode::SingleSummary || mode == RegisterMode::MultiSummary || mode == RegisterMode::Linked;
}

bool isSummaryMode(RegisterMode mode)
{
    return mode == RegisterMode::SingleSummary || mode == RegisterMode::MultiSummary;
}

QString rowTable(RegisterMode mode, const QString &templateName)
{
    switch (mode) {
    case RegisterMode::Query:
    case RegisterMode::Management: return templates::billRegisterTable(templateName);
    case RegisterMode::Batch: return templates::batchTable(templateName);
    default: return {};
    }
}

QString schemaTable(RegisterMode mode, const QString &templateName)
{
    // Management rows come from the bill register, but its field names are taken from the batch
    // table, so the two functions differ in this mode only.
    return mode == RegisterMode::Management ? templates::batchTable(templateName) : rowTable(mode, templateName);
}

} // namespace tw::registers
