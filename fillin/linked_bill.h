#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Linked bills: the templates that a template's link plans lead to are
// offered under 生成票据; choosing one opens a new, separate fill-in window
// of that template whose fields are preset from the paired fields of the
// bill on screen.
namespace tw::fillin {

class FillInWindow;

// One preset value of a generated bill, one per pair of the plan.
struct LinkedFieldValue {
    QString Name;                  // the target field; empty when its record is gone
    std::optional<QString> Value;  // the source's value as text; none for a picture pair or a gone source
    std::optional<QString> ID_Click; // a drop-down source on the target's data table: its ID_Click; else empty
    std::optional<QByteArray> MImage; // a picture pair: the source picture's bytes
};

// Fills the entries under 生成票据 (toolbar drop-down and sub-menu, id
// 2201); both items are disabled when the template has no linked template.
void LoadLinkedBills(FillInWindow &w);

// The preset values for a new bill of the linked template, read from the
// window's fields now (saved or not).
std::vector<LinkedFieldValue> linkedValues(FillInWindow &w, const QString &linkedTemplate);

// Commits the field being edited and opens a new window of the linked
// template with the preset values; the window, or null when it could not
// be loaded.
FillInWindow *GenerateLinkedBill(FillInWindow &w, const QString &linkedTemplate);

// Applies the preset values of a generated bill once; nothing when the
// window is no generated bill or the values were applied already.
void FillFromNewData(FillInWindow &w);

} // namespace tw::fillin
