/*
 * Runs the template's formula over the values on screen and puts the results back into the
 * controls. RecalcFormulas collects the fields that have a formula variable, builds one script
 * from their values and the formula, loads it into the engine, then evaluates the variables in
 * turn and writes each result to its control, stopping at the first error.
 */
#include "fillin/formulas.h"

#include "fillin/bill_fields.h"
#include "fillin/fillin_window.h"
#include "platform/messages.h"

namespace tw::fillin {

std::vector<templates::PreambleField> formulaFields(const std::vector<templates::FieldRecord> &records)
{
    std::vector<templates::PreambleField> out;
    for (const templates::FieldRecord &r : records)
        if (const std::optional<templates::PreambleField> f = templates::preambleField(r))
            out.push_back(*f);
    return out;
}

QString readBackText(const QString &result)
{
    return QString(result).replace(QStringLiteral("&vbCrLf&"), QStringLiteral("\r\n"));
}

void FillInWindow::RecalcFormulas()
{
    if (!loaded_ || template_.formula.isEmpty())
        return;
    const std::vector<templates::PreambleField> used = formulaFields(fieldList(fields_));
    QStringList values;
    for (const templates::PreambleField &f : used) {
        const QWidget *control = fieldControl(f.name);
        // A field without a control still adds an empty entry, so values stays index for index
        // with used.
        values << (control ? control->property("Value").toString() : QString());
    }
    const QString text = templates::formulaScript(used, values, template_.formula, templates::NumberRule::FillIn);
    if (!engine_->addCode(text)) {
        ui::warn(script::formulaErrorMessage(engine_->error()), this);
        return;
    }
    for (const templates::PreambleField &f : used) {
        const std::optional<script::Value> v = engine_->evaluate(QLatin1Char('[') + f.name + QLatin1Char(']'));
        if (!v) {
            ui::warn(script::formulaErrorMessage(engine_->error()), this);
            return; // values written before stay
        }
        QWidget *control = fieldControl(f.name);
        const QString result = readBackText(v->toText());
        // Only a differing value is written, which spares the control a needless property change.
        if (control && control->property("Value").toString() != result)
            control->setProperty("Value", result);
    }
}

} // namespace tw::fillin
