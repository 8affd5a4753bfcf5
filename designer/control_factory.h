#pragma once
#include "templates/field_record.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tw::fields {
class ControlItems;
}

// The designer's field controls: one live control per field record on the
// canvas, built for layout, and the name → control table that the window
// keeps of them.
namespace tw::designer {

// The controls on the canvas by control name (field name + "_Name"). A name
// is taken once: adding a second control under it is refused.
class CanvasControls {
public:
    bool add(const QString &controlName, QWidget *control);
    QWidget *find(const QString &controlName) const;
    // Removes the control from the table and deletes it.
    void remove(const QString &controlName);
    // Removes and deletes every control.
    void clear();
    QStringList names() const;
    int count() const { return int(controls_.size()); }

private:
    QHash<QString, QPointer<QWidget>> controls_;
};

// Builds the layout control of a field record on the
// canvas (templates/field_controls.h), named controlName(record name), and
// hands it to the router (field controls and the button). Returns null,
// building nothing, for a type that is none of the twelve or a name that the
// table already holds.
QWidget *createFieldControl(const templates::FieldRecord &record, QWidget *canvas, CanvasControls &controls,
                            fields::ControlItems *router);

} // namespace tw::designer
