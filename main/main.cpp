// Tallworks: the main program.
#include "platform/messages.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallworks"));
    tw::ui::inform(QStringLiteral("CorvaneTallisk2013"));
    return 0;
}
