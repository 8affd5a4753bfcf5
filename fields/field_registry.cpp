/*
 * Creates field controls from a textual class identifier. A table pairs each control name with a
 * small function that constructs the control, and findFactory is the single place where an
 * identifier is split into prefix and name and looked up. Creating a control and testing an
 * identifier both go through it, so they agree on what is known.
 */
#include "fields/field_registry.h"

#include "fields/field_control.h"
#include "fields/scheckbox.h"
#include "fields/scode.h"
#include "fields/scombobox.h"
#include "fields/sdatebox.h"
#include "fields/simage.h"
#include "fields/slabel.h"
#include "fields/smoney.h"
#include "fields/sspace.h"
#include "fields/stextbox.h"

#include <QList>
#include <QPair>

namespace tw::fields {

namespace {

using Entry = QPair<QString, FieldFactory>;

QList<Entry> builtInFactories()
{
    // One line per field control class.
    return {
        {QStringLiteral("STextBox"), [](QWidget *p) -> FieldControl * { return new STextBox(p); }},
        {QStringLiteral("SComboBox"), [](QWidget *p) -> FieldControl * { return new SComboBox(p); }},
        {QStringLiteral("SCode"), [](QWidget *p) -> FieldControl * { return new SCode(p); }},
        {QStringLiteral("SDateBox"), [](QWidget *p) -> FieldControl * { return new SDateBox(p); }},
        {QStringLiteral("SLabel"), [](QWidget *p) -> FieldControl * { return new SLabel(p); }},
        {QStringLiteral("SCheckBox"), [](QWidget *p) -> FieldControl * { return new SCheckBox(p); }},
        {QStringLiteral("SImage"), [](QWidget *p) -> FieldControl * { return new SImage(p); }},
        {QStringLiteral("SMoney"), [](QWidget *p) -> FieldControl * { return new SMoney(p); }},
        {QStringLiteral("SSpace"), [](QWidget *p) -> FieldControl * { return new SSpace(p); }},
    };
}

// The table is built on the first call and then kept for the life of the program, which lets
// findFactory hand out pointers to its entries. Changing the list later could invalidate such a
// pointer.
QList<Entry> &factories()
{
    static QList<Entry> list = builtInFactories();
    return list;
}

const QString kPrefix = QStringLiteral("CorvaneTallisk.");

} // namespace

QString classIdOf(const QString &controlName)
{
    return kPrefix + controlName;
}

static const FieldFactory *findFactory(const QString &classId)
{
    // The prefix is required: "STextBox" alone is not found, while the full identifier in lower
    // case is.
    if (!classId.startsWith(kPrefix, Qt::CaseInsensitive))
        return nullptr;
    const QString name = classId.mid(kPrefix.size());
    for (const Entry &e : factories())
        if (e.first.compare(name, Qt::CaseInsensitive) == 0)
            return &e.second;
    return nullptr;
}

FieldControl *createFieldControl(const QString &classId, QWidget *parent)
{
    const FieldFactory *f = findFactory(classId);
    // An unknown identifier constructs nothing, so callers have to check for nullptr before using
    // the control.
    return f ? (*f)(parent) : nullptr;
}

bool isFieldClassId(const QString &classId)
{
    return findFactory(classId) != nullptr;
}

} // namespace tw::fields
