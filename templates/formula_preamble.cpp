/*
 * Turns field values into script literals and joins them with a formula, either as one text or as
 * a formula compiled once and run repeatedly. A field record is first classified into a form; the
 * form and the number rule then decide how each value is written. Both routes build their literals
 * through the same helper, so a value is written alike in each. Fields and values are paired by
 * position, so callers must keep the two lists in the same order.
 */
#include "templates/formula_preamble.h"
#include "templates/field_schema.h"

#include "platform/dates.h"
#include "platform/num_text.h"
#include "platform/plain_decimal.h"
#include "platform/script/engine.h"
#include "platform/script/formula.h"

namespace tw::templates {

namespace {

// For "1,234", FillIn gives a string literal, while the other two rules give the normalised
// number. An empty value gives 0, 0 and Null in the order of the enum.
QString numberValue(const QString &value, NumberRule rule)
{
    // A plain decimal keeps its digits under each rule, because it does not pass through a double.
    if (num::isPlainDecimal(value))
        return value;
    if (rule == NumberRule::FillIn)
        return value.isEmpty() ? QStringLiteral("0") : scriptText(value);
    if (const std::optional<double> n = num::toNumber(value))
        return num::numberToText(*n);
    return rule == NumberRule::ZeroOtherwise ? QStringLiteral("0") : QStringLiteral("Null");
}

QString dateValue(const QString &value)
{
    // A "#" inside the value would close the date literal early, and a line break would split the
    // assignment over two lines.
    for (QChar c : value)
        if (c == QLatin1Char('#') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return QStringLiteral("Null");
    if (!dates::isDate(value))
        return QStringLiteral("Null");
    return QLatin1Char('#') + value + QLatin1Char('#');
}

} // namespace

std::optional<PreambleField> preambleField(const FieldRecord &f)
{
    const std::optional<FieldType> type = f.type();
    if (!type)
        return std::nullopt;
    switch (*type) {
    case FieldType::Line:
    case FieldType::Rectangle:
    case FieldType::Button:
    case FieldType::Image:
        return std::nullopt;
    case FieldType::Label:
    case FieldType::TextBox: {
        const bool numberFormat = paramInt(f, QStringLiteral("分类")) != 0;
        return PreambleField{f.name, numberFormat ? PreambleForm::Number : PreambleForm::Text,
                             *type == FieldType::TextBox && !numberFormat};
    }
    case FieldType::Space: {
        const bool textBoxes = paramInt(f, QStringLiteral("类型")) != 0;
        return PreambleField{f.name, textBoxes ? PreambleForm::Text : PreambleForm::Number, false};
    }
    case FieldType::Money:
        return PreambleField{f.name, PreambleForm::Number, false};
    case FieldType::ComboBox:
    case FieldType::Date:
    case FieldType::CheckBox:
    case FieldType::Code:
        return PreambleField{f.name, PreambleForm::Text, false};
    }
    return std::nullopt;
}

QString scriptText(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("\"\"");
    if (!value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')))
        return script::stringLiteral(value);
    QString out;
    QString piece;
    const auto flush = [&] {
        // Without this, two line breaks in a row would put an empty literal between their
        // constants.
        if (piece.isEmpty())
            return;
        if (!out.isEmpty())
            out += QStringLiteral(" & ");
        out += script::stringLiteral(piece);
        piece.clear();
    };
    const auto constant = [&](const char *name) {
        flush();
        if (!out.isEmpty())
            out += QStringLiteral(" & ");
        out += QLatin1String(name);
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // The pair is tested before the lone CR and its LF skipped, so a, CR LF, b becomes "a" &
        // vbCrLf & "b" with one constant.
        if (c == QLatin1Char('\r') && i + 1 < value.size() && value[i + 1] == QLatin1Char('\n')) {
            constant("vbCrLf");
            ++i;
        } else if (c == QLatin1Char('\r')) {
            constant("vbCr");
        } else if (c == QLatin1Char('\n')) {
            constant("vbLf");
        } else {
            piece += c;
        }
    }
    flush();
    return out;
}

QString preambleLiteral(const PreambleField &field, const QString &value, NumberRule rule)
{
    // This comes before the form, so a field with blankIsEmpty set gets Empty whatever the number
    // rule says.
    if (field.blankIsEmpty && value.isEmpty())
        return QStringLiteral("Empty");
    switch (field.form) {
    case PreambleForm::Text:
        break;
    case PreambleForm::Number:
        return numberValue(value, rule);
    case PreambleForm::Date:
        return dateValue(value);
    }
    return scriptText(value);
}

namespace {

std::vector<script::FormulaField> formulaMarks(const std::vector<PreambleField> &fields)
{
    std::vector<script::FormulaField> marks;
    marks.reserve(fields.size());
    // Each mark says Text, even for a Number field: the field's own form is applied in
    // preambleLiteral, which writes the literals.
    for (const PreambleField &f : fields)
        marks.push_back({f.name, script::FieldForm::Text, f.blankIsEmpty});
    return marks;
}

// The preamble literals of the values.
QStringList preambleOf(const std::vector<PreambleField> &fields, const QStringList &values, NumberRule rule)
{
    QStringList literals;
    literals.reserve(qsizetype(fields.size()));
    // With three fields and two values, the third field is written as empty; surplus values are
    // ignored.
    for (size_t i = 0; i < fields.size(); ++i)
        literals << preambleLiteral(fields[i], qsizetype(i) < values.size() ? values[qsizetype(i)] : QString(), rule);
    return literals;
}

} // namespace

QString formulaScript(const std::vector<PreambleField> &fields, const QStringList &values, const QString &formula,
                      NumberRule rule)
{
    return script::formulaText(formulaMarks(fields), preambleOf(fields, values, rule), formula);
}

// The marks are built from fields_, not from the moved-from parameter. This relies on fields_
// being declared before formula_.
CompiledFormula::CompiledFormula(script::Engine &engine, std::vector<PreambleField> fields, const QString &formula,
                                 NumberRule rule)
    : fields_(std::move(fields)), rule_(rule),
      formula_(std::make_unique<script::Formula>(engine, formulaMarks(fields_), formula))
{
}

CompiledFormula::~CompiledFormula() = default;

bool CompiledFormula::run(const QStringList &values)
{
    return formula_->runWritten(preambleOf(fields_, values, rule_));
}

std::optional<script::Value> CompiledFormula::value(int field) { return formula_->value(field); }

const QString &CompiledFormula::formula() const { return formula_->text(); }

} // namespace tw::templates
