#include "updater/install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tw::updater {
namespace {
QString tr(const char *text) { return QCoreApplication::translate("tw::updater", text); }
}

QString ProgramFiles::mainProgram() const { return QDir(dir).filePath(QStringLiteral("Tallworks")); }
QString ProgramFiles::download() const { return QDir(dir).filePath(QStringLiteral("Tallworks_Tmp")); }
QString ProgramFiles::notice() const { return QDir(dir).filePath(QStringLiteral("LastUpdateMsg.txt")); }

QString verifyDownload(const QString &file, qint64 expectedSize, int trialMs)
{
    const QFileInfo info(file);
    if (!info.isFile() || info.size() != expectedSize)
        return tr("下载的文件不完整（%1 字节，应为 %2 字节）。").arg(info.size()).arg(expectedSize);
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                      | QFile::ReadOther | QFile::ExeOther;
    if (!QFile::setPermissions(file, mode))
        return tr("无法把下载的文件设为可执行。");

    QProcess trial;
    trial.setWorkingDirectory(info.absolutePath());
    trial.setProcessChannelMode(QProcess::MergedChannels);
    trial.start(info.absoluteFilePath(), {QStringLiteral("--version")});
    if (!trial.waitForStarted(trialMs))
        return tr("下载的程序无法启动：%1").arg(trial.errorString());
    if (!trial.waitForFinished(trialMs)) {
        trial.kill();
        trial.waitForFinished(trialMs);
        return tr("下载的程序试运行没有在 %1 秒内结束。").arg((trialMs + 999) / 1000);
    }
    if (trial.exitStatus() != QProcess::NormalExit || trial.exitCode() != 0)
        return tr("下载的程序试运行失败（退出码 %1）。").arg(trial.exitCode());
    return {};
}

QString replaceProgram(const QString &download, const QString &mainProgram)
{
    const QByteArray from = QFile::encodeName(download);
    const QByteArray to = QFile::encodeName(mainProgram);
    if (::rename(from.constData(), to.constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // Make the rename itself durable.
    const int dir = ::open(QFile::encodeName(QFileInfo(mainProgram).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

bool startDetached(const QString &program)
{
    return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

} // namespace tw::updater
