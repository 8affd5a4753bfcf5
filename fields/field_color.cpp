#include "fields/field_color.h"

#include <QApplication>
#include <QPalette>

namespace tw::fields {

static QColor systemColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 1:  // desktop
    case 5:  // window background
        return pal.color(QPalette::Base);
    case 2:  // active caption
    case 13: // highlight
        return pal.color(QPalette::Highlight);
    case 3:  // inactive caption
        return pal.color(QPalette::Inactive, QPalette::Highlight);
    case 4:  // menu
    case 15: // button face
        return pal.color(QPalette::Button);
    case 6:  // window frame
        return pal.color(QPalette::Shadow);
    case 7:  // menu text
    case 8:  // window text
        return pal.color(QPalette::WindowText);
    case 9:  // caption text
    case 14: // highlight text
        return pal.color(QPalette::HighlightedText);
    case 16: // button shadow
        return pal.color(QPalette::Dark);
    case 17: // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return pal.color(QPalette::ButtonText);
    case 20: // button highlight
        return pal.color(QPalette::Light);
    case 23: // tooltip text
        return pal.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return pal.color(QPalette::ToolTipBase);
    default:
        return pal.color(QPalette::WindowText);
    }
}

QColor toQColor(quint32 color)
{
    if (isSystemColor(color))
        return systemColor(int(color & 0xFFu));
    return QColor(int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu));
}

quint32 fromQColor(const QColor &color)
{
    return rgb(color.red(), color.green(), color.blue());
}

} // namespace tw::fields
