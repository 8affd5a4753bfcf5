#pragma once
#include "platform/db_file.h"

#include <QString>

class QDateTime;

namespace tw::db {
class Connection;
}

// Template packages (files with the extension T13): a template travels
// between account sets as an SQLite database file without password holding
// exactly three tables, each made with the columns and declared types of
// its source table but without keys, indexes, defaults or constraints:
//
//  - 票据模板表: one row, the template's row of the account set's 票据模板表
//    with every column as stored (票据种类 included);
//  - 模板明细表: the template's field records with every column of the
//    account set's 模板明细表 as stored, the key 模板明细ID included (an
//    INTEGER column here);
//  - 票据查询: no rows; the columns of the template's batch table
//    批量套打_<template> (ID, an INTEGER column here, and one column per
//    register field).
//
// The importer reads the tables by name and gives the register tables it
// makes their key on ID again.
namespace tw::templates {

inline const QString kPackageExtension = QStringLiteral("T13");
inline const QString kPackageTemplateTable = QStringLiteral("票据模板表");
inline const QString kPackageFieldTable = QStringLiteral("模板明细表");
inline const QString kPackageRegisterTable = QStringLiteral("票据查询");

// Writes the package of a template to `path`. The file is built beside the
// target under a temporary name and takes the target's place only when it
// is complete: on any failure the temporary file is removed, an existing
// file at `path` is left as it was, and db::DbError is thrown (also when
// there is no template of that name or its batch table is missing).
// Before it starts it removes the temporary files of killed exports in the
// target's folder (see removeStalePackageTemporaries).
void writeTemplatePackage(db::Connection &accountSet, const QString &templateName, const QString &path);

// Temporary package files older than this are taken as left by a killed
// export.
inline constexpr int kStaleTemporarySeconds = db::kStaleScratchSeconds;
// Removes from `folder` the temporary package files of our own naming
// (".<name>.T13.XXXXXX" and their "-journal") last changed before
// `olderThan`. Returns how many were removed.
int removeStalePackageTemporaries(const QString &folder, const QDateTime &olderThan);

} // namespace tw::templates
