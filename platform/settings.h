#pragma once
#include <QString>
#include <QVariant>

// The system's own settings (not per account set): the database password,
// the date formats the program relies on, server addresses and the like.
// Stored in an INI file in the user's configuration folder; the environment
// variable TW_SETTINGS_FILE names another file (tests use a scratch file).
namespace tw::settings {

QVariant value(const QString &key, const QVariant &fallback = {});
// False when the settings file could not be written.
bool setValue(const QString &key, const QVariant &value);
void remove(const QString &key);
QString filePath();

// Points the settings at another file (tests); an empty path restores the default.
void useFile(const QString &path);

// The database password written into every connection string.
QString databasePassword();

} // namespace tw::settings
