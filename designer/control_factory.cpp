/*
 * Keeps a table of live canvas controls and builds them from field records. createFieldControl
 * gets the type and name, and buildFieldControl makes the widget in layout mode. A control that
 * was built enters the table, where it is later found or deleted by name.
 */
#include "designer/control_factory.h"
#include "templates/field_controls.h"

namespace tw::designer {

using templates::FieldRecord;

bool CanvasControls::add(const QString &name, QWidget *control)
{
    auto it = controls_.find(name);
    // A QPointer turns null when its widget is destroyed elsewhere, so such a name can be used
    // again.
    if (it != controls_.end() && *it)
        return false;
    controls_.insert(name, control);
    return true;
}

QWidget *CanvasControls::find(const QString &name) const { return controls_.value(name).data(); }

void CanvasControls::remove(const QString &name)
{
    // Taken out before the delete, so code run by the deletion no longer finds the name.
    if (QPointer<QWidget> w = controls_.take(name))
        delete w.data();
}

void CanvasControls::clear()
{
    for (const QPointer<QWidget> &w : std::as_const(controls_))
        delete w.data();
    controls_.clear();
}

QStringList CanvasControls::names() const
{
    QStringList out;
    for (auto it = controls_.begin(); it != controls_.end(); ++it)
        if (it.value())
            out << it.key();
    return out;
}

QWidget *createFieldControl(const FieldRecord &record, QWidget *canvas, CanvasControls &controls,
                            fields::ControlItems *router)
{
    const std::optional<templates::FieldType> type = record.type();
    const QString name = templates::controlName(record.name);
    if (!type || controls.find(name))
        return nullptr;
    templates::ControlBuild how;
    how.mode = templates::ControlMode::Layout;
    how.router = router;
    QWidget *control = templates::buildFieldControl(*type, templates::columnsOf(record), canvas, how).control;
    if (control)
        controls.add(name, control);
    return control;
}

} // namespace tw::designer
