#pragma once
#include "httpfixture.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "updater/update_window.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tw::test {

// A program folder in a scratch directory, the update server on 127.0.0.1
// and scripted message boxes. No real process is ever looked for or ended
// and nothing is started: the environment records instead.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings::setValue(updater::kServerSetting, server.base());
        // The test servers speak plain http.
        settings::setValue(updater::kAllowHttpSetting, QStringLiteral("true"));
        env.programDir = dir.path();
        env.findProcess = [](const QString &) { return std::optional<qint64>(); };
        env.startProgram = [this](const QString &p) {
            started << p;
            return true;
        };
        env.transferTimeoutMs = 1500;
    }
    void TearDown() override
    {
        settings::remove(updater::kServerSetting);
        settings::remove(updater::kAllowHttpSetting);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    static QByteArray gbk(const QString &text) { return QStringEncoder("GB18030").encode(text); }

    static void writeFile(const QString &file, const QByteArray &bytes, bool executable = false)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        if (executable)
            QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner);
    }
    static QByteArray readFile(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The installed main program, last modified at mtime.
    void installMain(const QDateTime &mtime, const QByteArray &bytes = "#!/bin/sh\necho old\n")
    {
        writeFile(path(QStringLiteral("Tallworks")), bytes, true);
        QFile f(path(QStringLiteral("Tallworks")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(mtime, QFileDevice::FileModificationTime));
    }

    void serveNotice(const QByteArray &bytes) { server.route(updater::kNoticePath, {200, bytes}); }

    // Opens the window and runs it until the notice has been dealt with.
    std::unique_ptr<updater::FrmUpdate> open()
    {
        auto w = std::make_unique<updater::FrmUpdate>(env);
        w->show();
        w->LoadUpdateWindow();
        waitFor([&] { return w->ended() || w->BtnOK->isEnabled(); });
        return w;
    }

    QTemporaryDir dir;
    HttpFixture server;
    ui::ScopedResponder r;
    updater::UpdaterEnvironment env;
    QStringList started;
};

} // namespace tw::test
