#pragma once
#include "core/window_registry.h"

#include <QString>

// The register window's mode and template, taken once from the work mode
// it was opened with ({"票据查询", "发票"}, {"多票联查"}, …), and the tables
// a mode reads.
namespace tw::registers {

enum class RegisterMode {
    Query,         // 票据查询: the bill register
    Batch,         // 批量套打: the batch table
    Management,    // 票据管理: the bill register with numbers and marks
    SingleSummary, // 单票汇总
    MultiSummary,  // 多票汇总
    Linked,        // 多票联查
    Other,         // any other text: nothing is bound
};

struct ModeText {
    RegisterMode mode = RegisterMode::Other;
    QString modeName;     // the work mode's name
    QString templateName; // its template, empty for none
};

ModeText modeTextOf(const core::WorkMode &work);
QString modeName(RegisterMode mode);

// 票据查询, 批量套打 and 票据管理: the modes that show a template's table.
bool isTableMode(RegisterMode mode);
// 单票汇总, 多票汇总 and 多票联查: the modes that show MySum's rows.
bool isResultMode(RegisterMode mode);
// The summaries: a new window each.
bool isSummaryMode(RegisterMode mode);

// The table whose rows a table mode shows and writes: 票据查询_<t> for the
// query and management modes, 批量套打_<t> for the batch mode; empty for
// the other modes.
QString rowTable(RegisterMode mode, const QString &templateName);
// The table whose schema names the field columns: 批量套打_<t> in the
// management mode, else rowTable().
QString schemaTable(RegisterMode mode, const QString &templateName);

} // namespace tw::registers
