/*
 * Keeps the settings in one INI file behind a single QSettings object, opened on first use and
 * shared by reads, writes and removals.
 */
#include "platform/settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace tw::settings {
namespace {
QString g_override;
std::unique_ptr<QSettings> g_store;

QSettings &store()
{
    // The path is fixed when the store opens, so a later change of TW_SETTINGS_FILE goes unnoticed
    // until useFile() drops it.
    if (!g_store) {
        g_store = std::make_unique<QSettings>(filePath(), QSettings::IniFormat);
    }
    return *g_store;
}
} // namespace

QString filePath()
{
    // The override wins over the environment variable; either one counts as unset when empty.
    if (!g_override.isEmpty())
        return g_override;
    const QByteArray env = qgetenv("TW_SETTINGS_FILE");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config");
    return dir + QStringLiteral("/Tallworks/Tallworks.ini");
}

void useFile(const QString &path)
{
    if (g_store)
        g_store->sync();
    // Without this, store() would keep using the old file; the new one opens at the next access.
    g_store.reset();
    g_override = path;
}

QVariant value(const QString &key, const QVariant &fallback)
{
    return store().value(key, fallback);
}

bool setValue(const QString &key, const QVariant &v)
{
    store().setValue(key, v);
    // Writes to disk now, so that the status reflects the file and not just the change in memory.
    store().sync();
    return store().status() == QSettings::NoError;
}

void remove(const QString &key)
{
    store().remove(key);
    store().sync();
}

QString databasePassword()
{
    return value(QStringLiteral("Database/Password"), QStringLiteral("46093872q")).toString();
}

} // namespace tw::settings
