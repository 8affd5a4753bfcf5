/*
 * Answers the events of the fill-in window's controls, which the constructor connects from the
 * event router. Edits are reported to the window through noteEdit from Change, from the picture
 * choice, and when a field is left with another value than it was entered with. CtlGotFocus begins
 * such a visit by storing the control and its value, and CtlLostFocus ends it before formulas and
 * script run. Clicks lead either to unticking a check box's group or to running a button's stored
 * script.
 */
#include "fillin/field_events.h"

#include "core/session.h"
#include "fields/control_items.h"
#include "fillin/bill_fields.h"
#include "fillin/choice_box.h"
#include "fillin/field_builder.h"
#include "fillin/fillin_window.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/field_queries.h"
#include "templates/field_record.h"

#include <QAbstractButton>

namespace tw::fillin {

using templates::FieldColumn;
using templates::FieldType;

namespace {

QString runCode(const QWidget *control) { return control ? control->property("RunCode").toString() : QString(); }

} // namespace

QString pictureChoiceMessage(const QString &fieldName)
{
    return QStringLiteral("选择更新\"") + fieldName + QStringLiteral("\"中的图片！");
}

// The line breaks keep Sub and End Sub on lines of their own, whatever the script begins or ends
// with. runClickScript starts the procedure by the name ScriptCode, so the two must agree.
QString clickScriptText(const QString &clickScript)
{
    return QStringLiteral("Sub ScriptCode()\r\n") + clickScript + QStringLiteral("\r\nEnd Sub");
}

// The window is also the QObject parent, so this object is deleted with it. The window's router
// must exist before this constructor runs.
FieldEvents::FieldEvents(FillInWindow &window) : QObject(&window), window_(window)
{
    fields::ControlItems *items = window.CtrlItems();
    connect(items, &fields::ControlItems::DblClick, this, &FieldEvents::DblClick);
    connect(items, &fields::ControlItems::Change, this, &FieldEvents::Change);
    connect(items, &fields::ControlItems::MouseMove, this, &FieldEvents::MouseMove);
    connect(items, &fields::ControlItems::CtlClick, this, &FieldEvents::CtlClick);
    connect(items, &fields::ControlItems::CtlGotFocus, this, &FieldEvents::CtlGotFocus);
    connect(items, &fields::ControlItems::CtlLostFocus, this, &FieldEvents::CtlLostFocus);
}

void FieldEvents::DblClick(fields::ControlItem *item)
{
    QWidget *control = item ? item->Ctrl() : nullptr;
    if (!control)
        return;
    // The name stays empty unless an Image record matches the control, so a double click on
    // another type of field does nothing.
    QString fieldName;
    const db::RecordSet &records = window_.fieldRecords();
    for (int row = 0; row < records.rowCount() && fieldName.isEmpty(); ++row) {
        const QString name = records.text(row, templates::fieldColumn(FieldColumn::Name));
        if (templates::controlName(name) == control->objectName()
            && records.text(row, templates::fieldColumn(FieldColumn::Type)) == templates::fieldTypeCaption(FieldType::Image))
            fieldName = name;
    }
    if (fieldName.isEmpty())
        return;
    const QString choice = askChoice(pictureChoiceMessage(fieldName), kLoadPictureCaption, kClearPictureCaption, &window_);
    // kResultNew is the answer for loading and kResultCover the one for clearing; any other leaves
    // the picture alone.
    if (choice == kResultNew) {
        ui::FileRequest request;
        request.title = kLoadPictureCaption;
        request.filter = kPictureFilter;
        const std::optional<QString> path = ui::openFileName(request, &window_);
        if (!path || path->isEmpty())
            return;
        // The path is set before Refresh. The method is invoked by name because the control is
        // known here only as a QWidget.
        control->setProperty("FilePath", *path);
        QMetaObject::invokeMethod(control, "Refresh");
        window_.noteEdit();
    } else if (choice == kResultCover) {
        control->setProperty("FilePath", QString());
        QMetaObject::invokeMethod(control, "Cls");
        window_.noteEdit();
    }
}

void FieldEvents::Change(fields::ControlItem *item)
{
    if (!item || !item->control())
        return;
    // The edit is noted ahead of the script, so it counts whatever the script does.
    window_.noteEdit();
    window_.RunScript(runCode(item->control()), QStringLiteral("Change"));
}

void FieldEvents::MouseMove(fields::ControlItem *item, int, int, float, float, bool isCtl)
{
    if (!item)
        return;
    // The flag tells whether the event came from the field's control or its button. The cast gives
    // both branches the same type.
    const QWidget *control = isCtl ? item->Ctrl() : static_cast<QWidget *>(item->CmdObject());
    if (control)
        window_.session().showMessage(templates::fieldNameOf(control->objectName()), &window_);
}

void FieldEvents::CtlClick(fields::ControlItem *item, bool isCtl)
{
    if (!item)
        return;
    if (isCtl) {
        if (QWidget *box = item->Ctrl())
            untickGroup(box);
    } else if (QAbstractButton *button = item->CmdObject()) {
        runClickScript(button);
    }
}

void FieldEvents::untickGroup(QWidget *box)
{
    const QStringList others =
        templates::checkBoxGroupMates(window_.connection(), window_.templateName(), templates::fieldNameOf(box->objectName()),
                                      box->property("GroupString").toString());
    // Only the mates are written, each through its Value property; one that has no control on the
    // page is skipped.
    for (const QString &name : others)
        if (QWidget *other = window_.fieldControl(name))
            other->setProperty("Value", QStringLiteral("0"));
}

void FieldEvents::runClickScript(QWidget *button)
{
    // The script is read at each click, using the field name taken from the button's object name.
    const QString code =
        templates::fieldScript(window_.connection(), window_.templateName(), templates::fieldNameOf(button->objectName()));
    if (code.isEmpty())
        return;
    const QString text = clickScriptText(code);
    script::Engine &engine = window_.engine();
    // Code that cannot be added is not run. Either failure is shown with the wrapped text, the one
    // the engine was really given.
    if (!engine.addCode(text) || !engine.run(QStringLiteral("ScriptCode")))
        ui::warn(script::codeErrorMessage(engine.error(), text), &window_);
}

// If a field was entered showing 5 and the window then fills in 8, the stored value becomes 8, and
// leaving the field with 8 is no edit. Without a visit there is nothing to adjust.
void FieldEvents::rebase()
{
    if (visited_)
        visitedValue_ = visited_->property("Value");
}

void FieldEvents::CtlGotFocus(fields::ControlItem *item)
{
    if (!item || !item->control())
        return;
    visited_ = item->control();
    // Taken before the GotFocus script, so a value that script puts into the field counts as an
    // edit on leaving.
    visitedValue_ = visited_->property("Value");
    // This name is where previewEnterKey starts its walk when Enter is pressed.
    window_.currentField = templates::fieldNameOf(item->control()->objectName());
    window_.RunScript(runCode(item->control()), QStringLiteral("GotFocus"));
}

void FieldEvents::CtlLostFocus(fields::ControlItem *item)
{
    if (!item || !item->control())
        return;
    // Losing the focus without a matching visit skips the comparison, as the stored value belongs
    // to another control.
    if (item->control() == visited_) {
        if (visited_->property("Value") != visitedValue_)
            window_.noteEdit();
        // The visit is over before formulas and script run, so a rebase during them changes
        // nothing.
        visited_.clear();
    }
    // Formulas come first so that the LostFocus script finds them recalculated.
    window_.RecalcFormulas();
    // The control is asked for again because the recalculation has run since the first check.
    if (item->control())
        window_.RunScript(runCode(item->control()), QStringLiteral("LostFocus"));
}

} // namespace tw::fillin
