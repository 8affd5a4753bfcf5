// Tallworks: the main program.
#include "app/startup.h"
#include "fillin/fillinwindow.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallworks"));
    QApplication::setApplicationVersion(QStringLiteral("13.1.0"));
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    tw::fillin::registerFillInWindow();
    return tw::app::runProgram(app);
}
