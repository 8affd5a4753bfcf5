// Kestrun: brings the main program Tallworks up to date.
#include "updater/update_window.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrun"));
    // create() returns null if the style is unavailable; the default style then stays.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    tw::updater::FrmUpdate window;
    window.show();
    // Runs once exec() handles events, so loading starts with the event loop running.
    QTimer::singleShot(0, &window, &tw::updater::FrmUpdate::LoadUpdateWindow);
    return app.exec();
}
