/*
 * Sets a window's icon from a file, and leaves the window untouched when there is no window or no
 * usable file.
 */
#include "core/form_icon.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QIcon>
#include <QWidget>

namespace tw::core {

void SetFormIcon(QWidget *window)
{
    if (!window)
        return;
    const QString file = paths::binFile(QStringLiteral("MyIcon.ico"));
    if (!QFileInfo(file).isFile())
        return;
    QIcon icon(file);
    // An icon made from an unreadable file need not be null, so its sizes are tested too.
    if (icon.isNull() || icon.availableSizes().isEmpty())
        return;
    window->setWindowIcon(icon);
}

} // namespace tw::core
