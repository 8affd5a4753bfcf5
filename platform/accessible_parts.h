#pragma once
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

// Parts of a painted widget (the rows of a drawn list, the template tiles)
// for assistive tools: a widget that draws its parts itself names them and
// their rectangles here, and its accessible interface lists them as
// children. The desktop tests find what to click the same way.
namespace tw::ui {

struct AccessiblePart {
    QString name;
    QRect rect; // in the widget's pixels
    bool selected = false;
};

using AccessiblePartsProvider = std::function<std::vector<AccessiblePart>()>;

// Gives `widget` a list of parts, asked for whenever a tool reads them.
void setAccessibleParts(QWidget *widget, AccessiblePartsProvider provider);

} // namespace tw::ui
