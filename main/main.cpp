// Tallworks: the main program.
#include "app/startup.h"
#ifdef TW_HAS_MAINTENANCE
#include "maintenance/registration.h"
#endif

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <cstring>

namespace {
constexpr const char *kVersion = "13.1.0";
}

int main(int argc, char **argv)
{
    // Answered before any window or display is needed: the updater runs a
    // downloaded program this way to see that it starts.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Tallworks %s\n", kVersion);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallworks"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
#ifdef TW_HAS_MAINTENANCE
    tw::maintenance::registerMaintenanceWindows();
#endif
    return tw::app::runProgram(app);
}
