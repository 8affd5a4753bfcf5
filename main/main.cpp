// Tallworks: the main program.
#include "app/startup.h"
#include "core/session.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallworks"));
    QApplication::setApplicationVersion(QStringLiteral("13.1.0"));
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    // Every window folder registers its windows here, the only place that
    // sees them all.
    return tw::app::runProgram(app, [](tw::core::Session &session) { tw::app::registerAppWindows(session); });
}
