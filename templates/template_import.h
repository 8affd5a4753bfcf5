#pragma once
#include "platform/db.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// Importing template packages into the account set, from SQLite files or
// from Jet 4 package files. The current layout
// (extension T13) is the one templates/template_package.h writes; the
// earlier layout (T11) holds the same three tables in an earlier column set and
// is converted field type by field type. A package is read through a
// read-only connection of its own: only values cross into the account set.
namespace tw::templates {

inline const QString kT11PackageExtension = QStringLiteral("T11");

enum class PackageLayout { Current, T11 };

// The layout named by a file's extension, compared exactly ("T13", "T11");
// nullopt for any other extension (also "t13").
std::optional<PackageLayout> packageLayoutOf(const QString &path);

// A package file that cannot be read at all (a damaged Jet file); the
// message names the file.
class PackageFileError : public db::DbError {
public:
    using DbError::DbError;
};

// One row of a package table, by column name.
struct PackageRow {
    QStringList columns;
    QVariantList values;
    bool has(const QString &column) const;
    QVariant value(const QString &column) const; // a null QVariant when missing
};

// What a package holds, read and checked.
struct TemplatePackage {
    PackageLayout layout = PackageLayout::Current;
    QString name;                     // 票据模板名称 of the template row
    PackageRow templateRow;
    std::vector<PackageRow> fieldRows;
    std::vector<db::ColumnInfo> registerColumns; // 票据查询, ID among them
    std::vector<QVariantList> registerRows;
};

// Reads a package, an SQLite or a Jet file (the layout's columns read by
// name either way, values in the forms our files keep). Throws
// db::DbError when the file is no readable package: not a database
// (PackageFileError for a Jet file that cannot be read), a missing table
// or needed column, not exactly one template row, a template name that
// cannot be used, no ID in 票据查询.
TemplatePackage readTemplatePackage(const QString &path, PackageLayout layout);

// The 24 template columns and the 55 field columns the current layout
// brings across by name.
const QStringList &importedTemplateColumns();
const QStringList &importedFieldColumns();

// ---- T11 conversion -------------------------------------------------------

// The template row of a T11 package as it is stored now, by column name
// (票据种类 = folder; the columns it does not give take the table defaults).
PackageRow convertT11Template(const PackageRow &old, const QString &folder);
// A field row of a T11 package as it is stored now (without its key).
// Throws db::DbError when the row cannot be converted: a font without
// ",Color=", or a Null where the conversion needs a value.
PackageRow convertT11Field(const PackageRow &old);

// ---- import ---------------------------------------------------------------

// Writes a read package into the account set: the template row in `folder`,
// its fields with new keys and both register tables (ID their autoincrement
// key). `replace` deletes an existing template of the same name first. One
// transaction: on failure nothing stays and db::DbError is thrown.
using DeleteTemplate = std::function<void(db::Connection &, const QString &)>;
void importTemplatePackage(db::Connection &c, const TemplatePackage &package, const QString &folder,
                           const DeleteTemplate &replace = {});

// Deletes a template as templates::deleteTemplate does (the fallback when
// the caller gives no deletion of its own).
void deleteTemplateRows(db::Connection &c, const QString &name);

// "模板\"<name>\"已存在，是否覆盖？"
QString overwriteQuestion(const QString &name);

struct ImportOptions {
    QString folder;                 // the folder the templates land in
    DeleteTemplate deleteTemplate;  // empty: deleteTemplateRows
    // Closes the open windows of a template about to be replaced (each asked
    // as its own close asks); false when one stays, which ends the run as a
    // No to the overwrite question does. Empty: no windows to close.
    std::function<bool(const QString &templateName)> closeWindows;
    bool anyExtension = false;      // read every file by the current layout, missing files fail
};

struct ImportResult {
    bool ok = false;
    bool declined = false; // ended by No to the overwrite question
    QString lastTemplate; // the name of the last package read
    int imported = 0;
    QString reason;       // why the failing file was refused; empty when none was (or a warning said it)
};

// An import run over files in order: a missing file is skipped; a file
// whose extension is neither T13 nor T11 writes nothing; a package whose
// template exists (in any folder) asks the overwrite question (No ends the
// run with ok false). Each file, with the deletion of the template it
// replaces, is one transaction; the first failing file ends the run with ok
// false and leaves the account set as before that file. A Jet file that
// cannot be read (or an .accdb) is refused with a warning naming it; any
// other refusal's reason is left in `reason` for the caller to say.
ImportResult importTemplateFiles(db::Connection &c, const QStringList &files, const ImportOptions &options,
                                 QWidget *parent = nullptr);

} // namespace tw::templates
