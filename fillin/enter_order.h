#pragma once
#include "templates/field_record.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

// Enter in the fill-in window and the new-bill reset: both follow the
// field records rather than the controls on the page.
namespace tw::fillin {

// What Enter does from the current field.
struct EnterStep {
    bool runScript = false; // the current field's "KeyReturnDown"
    bool swallow = false;   // the field does not get the key
    QString target;         // the field that gets the focus; empty: none
};

// The types Enter can move the focus to.
bool isEnterTarget(templates::FieldType type);

// The walk over the records by TAB (equal TABs in record order) from the
// current field. canFocus tells whether a candidate's control can take the
// focus now (enabled and shown); one that cannot is passed over. No current
// field: nothing.
EnterStep planEnter(const std::vector<templates::FieldRecord> &records, const QString &currentField,
                    const std::function<bool(const QString &)> &canFocus);

// The values the new-bill reset gives: per reset field in record order its
// name and new Value. now is the clock of a date field preset with the
// current date and time.
struct ResetValue {
    QString field;
    QString value;
    bool operator==(const ResetValue &) const = default;
};
std::vector<ResetValue> planNewBillReset(const std::vector<templates::FieldRecord> &records, const QDateTime &now);

} // namespace tw::fillin
