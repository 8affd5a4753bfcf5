/*
 * Decides where Enter sends the focus and which values a new bill starts with, then applies both
 * to the window. The two plan functions work on field records alone and change no control; the
 * FillInWindow methods find the controls by field name and carry the plans out. KeyPreview sees
 * the key press ahead of the focused field, hands 13 to previewEnterKey and reads back 0 when the
 * field must not get the key.
 */
#include "fillin/enter_order.h"
#include "fields/scombobox.h"

#include "fillin/bill_fields.h"
#include "fillin/field_builder.h"
#include "fillin/fillin_window.h"
#include "platform/dates.h"
#include "templates/field_schema.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

namespace tw::fillin {

using templates::FieldRecord;
using templates::FieldType;

// A type that is not listed, such as Image or Code, is passed over by the walk in planEnter.
bool isEnterTarget(FieldType type)
{
    switch (type) {
    case FieldType::Button:
    case FieldType::TextBox:
    case FieldType::Date:
    case FieldType::ComboBox:
    case FieldType::Money:
    case FieldType::Space:
    case FieldType::CheckBox:
        return true;
    default:
        return false;
    }
}

EnterStep planEnter(const std::vector<FieldRecord> &records, const QString &currentField,
                    const std::function<bool(const QString &)> &canFocus)
{
    EnterStep step;
    if (currentField.isEmpty())
        return step;
    // Pointers are sorted instead of the records, so the caller's order stays as it is and nothing
    // is copied.
    std::vector<const FieldRecord *> byTab;
    for (const FieldRecord &r : records)
        byTab.push_back(&r);
    std::stable_sort(byTab.begin(), byTab.end(), [](const FieldRecord *a, const FieldRecord *b) { return a->tab < b->tab; });
    bool looking = false;
    // With A at TAB 1, a hidden B at 2 and C at 3, Enter in A starts the search, passes B over and
    // ends at C. The walk does not wrap round: from C the target stays empty, though the key is
    // still swallowed if C has enterMovesOn.
    for (const FieldRecord *r : byTab) {
        if (r->name == currentField) {
            step.runScript = true;
            // Without enterMovesOn only the script is asked for: the search never starts and the
            // field gets its key.
            if (r->enterMovesOn) {
                step.swallow = true;
                looking = true;
            }
            continue;
        }
        if (!looking)
            continue;
        const std::optional<FieldType> type = r->type();
        // TAB -1 keeps a field from being a target, yet it can still be the current field the walk
        // starts from. An empty canFocus counts as yes.
        if (type && isEnterTarget(*type) && r->tab != -1 && r->visible && (!canFocus || canFocus(r->name))) {
            step.target = r->name;
            break;
        }
    }
    return step;
}

std::vector<ResetValue> planNewBillReset(const std::vector<FieldRecord> &records, const QDateTime &now)
{
    std::vector<ResetValue> out;
    for (const FieldRecord &r : records) {
        if (!r.resetOnNew)
            continue;
        const std::optional<FieldType> type = r.type();
        if (!type)
            continue;
        // A type without a case here gets no entry, so it keeps its value even when resetOnNew is
        // set.
        switch (*type) {
        case FieldType::TextBox:
        case FieldType::ComboBox:
        case FieldType::Money:
        case FieldType::Space:
        case FieldType::Code:
            out.push_back({r.name, r.preset});
            break;
        case FieldType::Date: {
            // "0" or an empty parameter gives the preset and "1" the time passed in. Any other
            // text adds no entry, and the field keeps its value.
            const QString &systemTime = templates::paramText(r, QStringLiteral("预置系统时间"));
            if (systemTime == QLatin1String("0") || systemTime.isEmpty())
                out.push_back({r.name, r.preset});
            else if (systemTime == QLatin1String("1"))
                out.push_back({r.name, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
            break;
        }
        case FieldType::CheckBox:
            // A check box starts from its own state parameter, not from the record's preset.
            out.push_back({r.name, templates::paramText(r, QStringLiteral("默认状态"))});
            break;
        default:
            break;
        }
    }
    return out;
}

// ---- the window ----------------------------------------------------------------

namespace {

// isVisibleTo the parent tests the control's own hiding, so a control still counts while the
// window around it is not shown. The "Enabled" property is asked besides Qt's own state; a control
// without that property reads as false.
bool canTakeFocus(const QWidget *control)
{
    return control && control->isVisibleTo(control->parentWidget()) && control->isEnabled()
        && control->property("Enabled").toBool();
}

} // namespace

bool FillInWindow::previewEnterKey(int &keyAscii)
{
    if (keyAscii != 13 || !loaded_)
        return false;
    // The whole step is planned before the script runs, so what the script shows, hides or
    // disables no longer changes the target.
    const EnterStep step = planEnter(fieldList(fields_), currentField,
                                     [this](const QString &name) { return canTakeFocus(fieldControl(name)); });
    // The script runs while the focus is still in the field being left; the move comes last.
    if (step.runScript)
        if (QWidget *control = fieldControl(currentField))
            RunScript(control->property("RunCode").toString(), QStringLiteral("KeyReturnDown"));
    if (step.swallow)
        keyAscii = 0;
    if (!step.target.isEmpty())
        if (QWidget *control = fieldControl(step.target))
            focusField(control);
    return step.swallow;
}

void FillInWindow::NewBillReset()
{
    if (!loaded_)
        return;
    for (const ResetValue &v : planNewBillReset(fieldList(fields_), dates::now()))
        if (QWidget *control = fieldControl(v.field))
            control->setProperty("Value", v.value);
    // Runs once after all values are set, so formulas do not work from a mixture of old and new
    // ones.
    RecalcFormulas();
}

void FillInWindow::focusField(QWidget *control)
{
    // The end of the proxy chain is the widget that would really receive the focus.
    QWidget *target = control;
    while (target->focusProxy())
        target = target->focusProxy();
    if (target->focusPolicy() == Qt::NoFocus) {
        // a field draws its own surface: its first child that takes the focus
        for (QWidget *child : control->findChildren<QWidget *>())
            if (child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(control)) {
                target = child;
                break;
            }
    }
    // The Tab reason makes Enter act like tabbing; a QLineEdit, for instance, selects its text on
    // it.
    target->setFocus(Qt::TabFocusReason);
}

// Key preview: Enter pressed anywhere in the window reaches previewEnterKey
// before the field that has the focus.
bool FillInWindow::KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Qt's isAncestorOf holds only within one window, so Enter in a dialog opened over this one is
    // left to the dialog.
    if (!widget || !window_->isAncestorOf(widget))
        return false;
    // Enter in a drop-down whose list is open picks the highlighted item.
    for (QWidget *w = widget; w && w != window_; w = w->parentWidget())
        if (const auto *box = qobject_cast<const fields::SComboBox *>(w); box && box->listShown())
            return false;
    // a key the field did not take travels on to its parents: it was seen
    if (event == last_ && key->timestamp() == lastTime_ && lastReceiver_ && widget->isAncestorOf(lastReceiver_))
        return false;
    // Event address, time and receiver together mark this press as seen. The address alone would
    // not do, as a later key event can be given the same one.
    last_ = event;
    lastTime_ = key->timestamp();
    lastReceiver_ = widget;
    int code = 13;
    window_->previewEnterKey(code);
    // True stops Qt from delivering the key to the field.
    return code == 0;
}

} // namespace tw::fillin
