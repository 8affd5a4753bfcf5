#include "printing/printinglink.h"

#include <QDialog>

namespace tw::printing {

ConnectionSource &accountSetConnection()
{
    static ConnectionSource source;
    return source;
}

std::function<void(QWidget *)> &formIconSetter()
{
    static std::function<void(QWidget *)> setter;
    return setter;
}

void setFormIcon(QWidget *window)
{
    if (formIconSetter())
        formIconSetter()(window);
}

std::function<int(QDialog &)> &modalRunner()
{
    static std::function<int(QDialog &)> runner;
    return runner;
}

int runModal(QDialog &dialog)
{
    if (modalRunner())
        return modalRunner()(dialog);
    return dialog.exec();
}

} // namespace tw::printing
