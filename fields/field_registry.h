#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Field controls are created at run time by their class identifier,
// "CorvaneTallisk." followed by the control's name ("CorvaneTallisk.STextBox").
// A new control starts in layout mode with its own initial values.
namespace tw::fields {

class FieldControl;

using FieldFactory = std::function<FieldControl *(QWidget *parent)>;

// The identifier of a control name: "STextBox" -> "CorvaneTallisk.STextBox".
QString classIdOf(const QString &controlName);

// Creates the control of that identifier (compared without regard to
// letter case); nullptr for an unknown identifier.
FieldControl *createFieldControl(const QString &classId, QWidget *parent = nullptr);
bool isFieldClassId(const QString &classId);


} // namespace tw::fields
