#include "fillin/formulas.h"

#include "fillin/billfields.h"
#include "fillin/fillinwindow.h"
#include "platform/messages.h"

namespace tw::fillin {

std::vector<FormulaSlot> formulaSlots(const std::vector<templates::FieldRecord> &records)
{
    std::vector<FormulaSlot> out;
    for (size_t i = 0; i < records.size(); ++i)
        if (const std::optional<templates::PreambleField> f = templates::preambleField(records[i]))
            out.push_back({*f, int(i)});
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
    const std::vector<FormulaSlot> used = formulaSlots(fieldList(fields_));
    std::vector<templates::PreambleField> preamble;
    QStringList values;
    for (const FormulaSlot &s : used) {
        const QWidget *control = fieldControl(s.field.name);
        preamble.push_back(s.field);
        values << (control ? control->property("Value").toString() : QString());
    }
    const QString text = templates::formulaScript(preamble, values, template_.formula, templates::NumberRule::FillIn);
    if (!engine_->addCode(text)) {
        ui::warn(script::formulaErrorMessage(engine_->error()), this);
        return;
    }
    for (const FormulaSlot &s : used) {
        const std::optional<script::Value> v = engine_->evaluate(QLatin1Char('[') + s.field.name + QLatin1Char(']'));
        if (!v) {
            ui::warn(script::formulaErrorMessage(engine_->error()), this);
            return; // values written before stay
        }
        QWidget *control = fieldControl(s.field.name);
        const QString result = readBackText(v->toText());
        if (control && control->property("Value").toString() != result)
            control->setProperty("Value", result);
    }
}

} // namespace tw::fillin
