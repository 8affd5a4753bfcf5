#pragma once
#include "templates/field_record.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace tw::script {
class Engine;
class Formula;
class Value;
} // namespace tw::script

// The text a template formula runs as: one LF-ended assignment per field,
// "[name]=<value>", followed directly by the formula. The assignments run
// as the text is added, so every field variable holds the field's value when
// the formula's statements run; an error in the formula's first line is so
// reported on the line after the last assignment.
//
// Every value is written so that it cannot change the script: a text is a
// string literal with its double quotes doubled, and each line break in it
// (CR LF, a lone CR, a lone LF) is a concatenated constant (vbCrLf, vbCr,
// vbLf) outside the quotes, so one assignment stays one line.
namespace tw::templates {

// How a field's value is written.
enum class PreambleForm {
    Text,   // a string literal
    Number, // a number; what is written for an empty or non-number value is the NumberRule's
    Date,   // a date literal "#value#" when the value is a date, else Null
};

// What a Number field whose value is empty or not a number gets.
enum class NumberRule {
    // The fill-in window: empty → 0; a plain decimal number (optional minus,
    // digits, optional point and digits) as it is; anything else as a
    // string literal.
    FillIn,
    // The batch print: a number as it is (other number texts, "1,234" or
    // " 2.5E3 ", normalised); empty or anything else → 0.
    ZeroOtherwise,
    // The register grid: a number as for ZeroOtherwise; empty or anything
    // else → Null.
    NullOtherwise,
};

struct PreambleField {
    QString name; // the field's variable is "[name]"
    PreambleForm form = PreambleForm::Text;
    // An empty text box: while its value is empty its line is "[name]=Empty",
    // so that the formula reads it as 0 in arithmetic and as "" as text
    // (copied into another field it stays blank).
    bool blankIsEmpty = false;
};

// The fill-in form of a field record: nullopt for a field that gets no
// variable (直线, 矩形, 按钮, 图片, an unknown type). 标签/编辑框 with 分类 0,
// 下拉框, 日期, 检查框, 条形码 and 间隔框 with 类型 ≠ 0 are Text; 标签/编辑框
// with 分类 ≠ 0, 金额明细 and 间隔框 with 类型 0 are Number; an 编辑框 with
// 分类 0 holds Empty while empty.
std::optional<PreambleField> preambleField(const FieldRecord &f);

// One value written as the preamble writes a Text field: a string literal,
// quotes doubled, line breaks as concatenated constants.
QString scriptText(const QString &value);

// What follows "[name]=" on the field's line for this value.
QString preambleLiteral(const PreambleField &field, const QString &value, NumberRule rule);

// The whole text to add: the assignments of the fields with values[i] the
// value of fields[i] (a missing value is empty), then the formula.
QString formulaScript(const std::vector<PreambleField> &fields, const QStringList &values, const QString &formula,
                      NumberRule rule);

// A template formula compiled once in an engine and run for bill after
// bill: every run has the outcome (field values, errors and their lines)
// of adding formulaScript(fields, values, formula, rule) to the engine,
// without the formula being parsed again.
class CompiledFormula {
public:
    // The engine must outlive the formula.
    CompiledFormula(script::Engine &engine, std::vector<PreambleField> fields, const QString &formula, NumberRule rule);
    ~CompiledFormula();
    CompiledFormula(const CompiledFormula &) = delete;
    CompiledFormula &operator=(const CompiledFormula &) = delete;

    // False on an error, which the engine's error() holds.
    bool run(const QStringList &values);
    // The value of field i's variable, as evaluating "[name]" gives it.
    std::optional<script::Value> value(int field);

    const std::vector<PreambleField> &fields() const { return fields_; }
    const QString &formula() const;

private:
    std::vector<PreambleField> fields_;
    NumberRule rule_;
    std::unique_ptr<script::Formula> formula_;
};

} // namespace tw::templates
