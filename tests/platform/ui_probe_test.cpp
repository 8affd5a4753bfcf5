// The UI probe's dump masks password boxes, and its socket goes when the
// program is ended by a signal.
#include "platform/ui_probe.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tw;

namespace {

// The dump lists what a password box holds masked, never as typed.
TEST(UiProbe, PasswordBoxesAreListedMasked)
{
    QWidget window;
    auto *plain = new QLineEdit(QStringLiteral("张三"), &window);
    auto *password = new QLineEdit(QStringLiteral("s3cret口令"), &window);
    password->setEchoMode(QLineEdit::Password);
    auto *hidden = new QLineEdit(QStringLiteral("hidden99"), &window);
    hidden->setEchoMode(QLineEdit::NoEcho);
    plain->move(0, 0);
    password->move(0, 30);
    hidden->move(0, 60);
    window.show();
    const QString dump = QString::fromUtf8(ui::dumpVisibleUi());
    EXPECT_TRUE(dump.contains(QStringLiteral("\"text\":\"张三\""))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("\"text\":\"********\""))) << dump.toStdString();
    EXPECT_FALSE(dump.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(dump.contains(QStringLiteral("hidden99")));
}

// A program ended by SIGTERM while the probe listens leaves no socket file.
TEST(UiProbe, SocketFileGoesWhenTheProgramIsTerminated)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("probe.sock"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        qputenv("TW_UI_PROBE", QFile::encodeName(socket));
        QObject owner;
        ui::startUiProbe(&owner);
        if (!QFile::exists(socket))
            ::_exit(3);
        ::kill(::getpid(), SIGTERM);
        ::_exit(4); // not reached: the signal ends the program
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_FALSE(QFile::exists(socket));
}

} // namespace
