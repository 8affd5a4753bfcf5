#include "templates/template_package.h"
#include "platform/db_file.h"
#include "platform/db.h"
#include "templates/field_record.h"
#include "templates/template_record.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cstdio>
#include <vector>

namespace tw::templates {

namespace {

const QString kSource = QStringLiteral("tw_src");

// The columns of a table of the account set as a package table has them:
// names and types only.
std::vector<db::ColumnDef> packageColumns(db::Connection &accountSet, const QString &table)
{
    std::vector<db::ColumnDef> out;
    for (const db::ColumnInfo &info : accountSet.columns(table)) {
        db::ColumnDef d;
        d.name = info.name;
        d.type = info.type;
        d.size = info.size;
        out.push_back(d);
    }
    return out;
}

QString columnList(const std::vector<db::ColumnDef> &cols)
{
    QStringList names;
    for (const db::ColumnDef &d : cols)
        names << db::quoteTrusted(d.name);
    return names.join(QStringLiteral(", "));
}

// Creates a package table like the account set's table and copies the rows
// whose `keyColumn` equals `key` (no rows when keyColumn is empty).
void copyInto(db::Connection &package, db::Connection &accountSet, const QString &from, const QString &to,
              const QString &keyColumn, const QString &key)
{
    const std::vector<db::ColumnDef> cols = packageColumns(accountSet, from);
    package.createTable(to, cols);
    if (keyColumn.isEmpty())
        return;
    const QString list = columnList(cols);
    package.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%4 WHERE %5=?")
                     .arg(db::quoteIdent(to), list, kSource, db::quoteIdent(from), db::quoteTrusted(keyColumn)),
                 {key});
}

void writePackageFile(db::Connection &accountSet, const QString &templateName, const QString &file)
{
    const QString batch = batchTable(templateName);
    if (!accountSet.hasTable(batch))
        throw db::DbError(QStringLiteral("表“%1”不存在！").arg(batch));

    db::Connection package(file, db::Connection::Mode::Create);
    // The package is a temporary file until it is complete: its journal is
    // kept in memory, so nothing of it outlives the file when writing stops.
    package.execScript(QStringLiteral("PRAGMA main.journal_mode=MEMORY"));
    package.exec(QStringLiteral("ATTACH DATABASE ? AS ") + kSource, {accountSet.path()});
    {
        db::Transaction tx(package);
        copyInto(package, accountSet, kTemplateTable, kPackageTemplateTable, templateColumn(TemplateColumn::Name),
                 templateName);
        copyInto(package, accountSet, kFieldTable, kPackageFieldTable, fieldColumn(FieldColumn::Template),
                 templateName);
        copyInto(package, accountSet, batch, kPackageRegisterTable, QString(), QString());
        const qint64 rows = db::toInt(
            package.scalar(QStringLiteral("SELECT count(*) FROM main.%1").arg(db::quoteTrusted(kPackageTemplateTable))));
        if (rows != 1)
            throw db::DbError(QStringLiteral("模板“%1”不存在！").arg(templateName));
        tx.commit();
    }
    package.exec(QStringLiteral("DETACH DATABASE ") + kSource);
    package.close();
}

} // namespace

int removeStalePackageTemporaries(const QString &folder, const QDateTime &olderThan)
{
    // ".<name>.T13.XXXXXX" as writeTemplatePackage() names them, and the
    // journals of such files written before journals were kept in memory.
    static const QRegularExpression ours(QStringLiteral("^\\..+\\.%1\\.[A-Za-z0-9]{6}(-journal)?$")
                                             .arg(kPackageExtension),
                                         QRegularExpression::CaseInsensitiveOption);
    return db::removeStaleFiles(folder, ours, olderThan);
}

void writeTemplatePackage(db::Connection &accountSet, const QString &templateName, const QString &path)
{
    const QFileInfo target(path);
    // Files left by an export that was killed; one still being written by
    // another program run is younger than this.
    removeStalePackageTemporaries(target.absolutePath(), QDateTime::currentDateTime().addSecs(-kStaleTemporarySeconds));
    QTemporaryFile reserve(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() +
                                                         QStringLiteral(".XXXXXX")));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw db::DbError(QStringLiteral("无法写入文件“%1”：%2").arg(path, reserve.errorString()));
    const QString temp = reserve.fileName();
    reserve.close();
    // A temporary file is private to its owner; a package is an ordinary file.
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    try {
        writePackageFile(accountSet, templateName, temp);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) !=
        0) {
        QFile::remove(temp);
        throw db::DbError(QStringLiteral("无法写入文件“%1”！").arg(path));
    }
}

} // namespace tw::templates
