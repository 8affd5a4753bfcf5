#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

// A Jet 4 account set is a Jet file. Such a file is
// never written to: it is converted into a new SQLite account set, and the
// program works on that one. The conversion carries every table, column
// and row (pictures included) over; tables our account sets know get the
// declarations our own sets have (types, keys, defaults, case rules,
// indexes), any other table its columns' types; then the schema upgrade of
// our account sets runs on the new file.
namespace tw::maintenance {

// Beside a Jet set: "<name>(转换).KVB", or "(转换2)", "(转换3)" … the first
// name not taken.
QString convertedSetPath(const QString &jetSet);

// The question before a conversion at login, and before restoring a backup
// that holds a Jet set; both name the two files.
QString conversionQuestion(const QString &jetSet, const QString &target);
QString restoreConversionQuestion(const QString &backup, const QString &target);

// rowsDone of rowsTotal (the total as the tables' definitions record it).
using ConversionProgress = std::function<void(qint64 rowsDone, qint64 rowsTotal)>;

// Converts the Jet set into a new SQLite account set at target: built in a
// scratch file beside it and renamed into place only when complete, so a
// failed conversion leaves no half file and an existing target as it was
// (a target another program has open is not replaced).
// Empty on success, else a message for the user naming the file.
QString convertJetAccountSet(const QString &jetSet, const QString &target, const ConversionProgress &progress = {});
// The same, with a progress dialog over parent while it runs.
QString convertJetAccountSetShowingProgress(const QString &jetSet, const QString &target, QWidget *parent);

// Restores a backup whose content is a Jet set: the content goes into a
// scratch folder beside target, is converted into target and removed.
// The same refusals as restoreAccountSet() (target the open set or the
// backup itself). Empty on success, else a message for the user.
QString restoreJetBackup(const QString &backup, const QString &target, const QString &openAccountSet,
                         const ConversionProgress &progress = {});
QString restoreJetBackupShowingProgress(const QString &backup, const QString &target, const QString &openAccountSet,
                                        QWidget *parent);

// What the login reads of a Jet set before anything is converted.
struct JetLoginRow {
    QVariant password; // 用户密码 as stored
    QVariant version;  // VER.Ver; null when the set has no VER row
};
// The user names in the order the file keeps them; nullopt with a
// message naming the file when the set cannot be read.
std::optional<QStringList> jetSetUsers(const QString &jetSet, QString *error);
// The user's row (names compared without letter case, as Jet compares
// them). nullopt without error when there is no such user; nullopt with
// error when the set cannot be read.
std::optional<JetLoginRow> jetLoginRow(const QString &jetSet, const QString &user, QString *error);

} // namespace tw::maintenance
