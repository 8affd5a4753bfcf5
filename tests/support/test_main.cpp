#include "platform/settings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs every test with a QApplication on the offscreen platform and the
// program's settings in a scratch file, so tests never touch a user's setup.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settingsDir;
    tw::settings::useFile(settingsDir.filePath(QStringLiteral("Tallworks.ini")));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
