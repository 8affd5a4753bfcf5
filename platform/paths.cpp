/*
 * Finds the program's folder and turns file names into paths in it and back. programDir() tries
 * the folder set by setProgramDir(), then the environment variable, the executable's folder and
 * the current directory. The other lookups ask it anew on each call, so a later setProgramDir()
 * does not change paths already handed out.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tw::paths {
namespace {
QString g_programDir;
}

QString programDir()
{
    if (!g_programDir.isEmpty())
        return g_programDir;
    const QByteArray env = qgetenv("TW_PROGRAM_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

// An empty dir clears the override, and programDir() goes back to its other sources.
void setProgramDir(const QString &dir) { g_programDir = dir.isEmpty() ? QString() : QDir::cleanPath(dir); }

QString programFile(const QString &name) { return QDir(programDir()).filePath(name); }
QString binFile(const QString &name) { return QDir(programDir()).filePath(QStringLiteral("Bin/") + name); }

QString resolveBesideProgram(const QString &pathOrName)
{
    const QString p = pathOrName.trimmed();
    if (p.isEmpty())
        return {};
    if (QFileInfo(p).isAbsolute())
        return QDir::cleanPath(p);
    if (!p.contains(QLatin1Char('/')) && !p.contains(QLatin1Char('\\')))
        return programFile(p);
    // A relative path with a folder in it counts from the program's folder, not from the current
    // directory.
    return QDir::cleanPath(QDir(programDir()).absoluteFilePath(p));
}

QString relativeToProgram(const QString &path)
{
    QFileInfo fi(path);
    // Only the file's immediate folder is compared, so a file in a subfolder keeps its path as
    // given.
    if (QDir::cleanPath(fi.absolutePath()) == QDir::cleanPath(QFileInfo(programDir()).absoluteFilePath()))
        return fi.fileName();
    return path;
}

} // namespace tw::paths
