// The template formula as the fill-in window runs it whenever a field loses
// the focus: one assignment line per field, the formula, then every field
// read back by evaluating "[name]". Once as the text added to the engine
// (parsed every time), once compiled (tw::script::Formula), and against its
// floor: the same formula in Lua 5.4 (lua_formula_floor.h), compiled once
// and run with the values passed in. Every figure is the median time of
// one recalculation in a process of its own (floor_compare.h).
//
// Target (reported, not asserted): the compiled formula at most 1.5 times
// the Lua floor. bench/script_formula_bench.sh installs liblua5.4-dev when
// it is missing; a build without it fails instead of leaving the floor out.
#include "floor_compare.h"
#include "platform/script/engine.h"
#include "platform/script/formula.h"

#include <QStringList>
#include <chrono>

#ifdef TW_LUA_FLOOR
#include "lua_formula_floor.h"
#endif

using tw::script::Engine;
using tw::script::FieldForm;
using tw::script::Formula;
using tw::script::FormulaField;

namespace {

const QStringList kFields = {
    QStringLiteral("日期"), QStringLiteral("收款人"), QStringLiteral("付款人"), QStringLiteral("账号"),
    QStringLiteral("开户行"), QStringLiteral("用途"), QStringLiteral("单价"), QStringLiteral("数量"),
    QStringLiteral("金额"), QStringLiteral("税率"), QStringLiteral("税额"), QStringLiteral("价税合计"),
    QStringLiteral("大写"), QStringLiteral("备注"), QStringLiteral("经办人"), QStringLiteral("复核"),
    QStringLiteral("票号"), QStringLiteral("附件张数"), QStringLiteral("摘要"), QStringLiteral("等级"),
};

bool isNumberField(int i) { return i >= 6 && i <= 11; }

// The values of the fields as the window reads them from its controls.
QStringList fieldValues(int round)
{
    QStringList values;
    for (int i = 0; i < kFields.size(); ++i)
        values << (isNumberField(i) ? QString::number(i * 3 + round % 7) : QStringLiteral("第%1行\"值\"").arg(i));
    return values;
}

std::vector<FormulaField> formulaFields()
{
    std::vector<FormulaField> fields;
    for (int i = 0; i < kFields.size(); ++i)
        fields.push_back({kFields[i], isNumberField(i) ? FieldForm::Number : FieldForm::Text, !isNumberField(i)});
    return fields;
}

QString preamble(int round)
{
    QString p;
    for (int i = 0; i < kFields.size(); ++i) {
        p += QLatin1Char('[') + kFields[i] + QStringLiteral("]=");
        if (i >= 6 && i <= 11)
            p += QString::number(i * 3 + round % 7);
        else
            p += tw::script::stringLiteral(QStringLiteral("第%1行\"值\"").arg(i));
        p += QLatin1Char('\n');
    }
    return p;
}

const QString kFormula = QStringLiteral(
    "[金额] = [单价] * [数量]\n"
    "[税额] = Round([金额] * [税率] / 100, 2)\n"
    "[价税合计] = [金额] + [税额]\n"
    "If [价税合计] > 1000 Then\n"
    "  [等级] = \"大额\"\n"
    "ElseIf [价税合计] > 500 Then\n"
    "  [等级] = \"中额\"\n"
    "Else\n"
    "  [等级] = \"小额\"\n"
    "End If\n"
    "If Len([备注]) = 0 Then [备注] = [用途] & \"-\" & [收款人]\n"
    "[大写] = FormatNumber([价税合计], 2)\n"
    "[摘要] = Left([用途], 4) & [票号]\n");

using Clock = std::chrono::steady_clock;
constexpr int kWarmUp = 500;
constexpr int kRuns = 20000;

// Seconds per recalculation of `recalc(round)` over kRuns rounds.
template <typename F>
double perRun(F &&recalc)
{
    for (int k = 0; k < kWarmUp; ++k)
        recalc(k);
    const auto t0 = Clock::now();
    for (int k = 0; k < kRuns; ++k)
        recalc(k);
    return std::chrono::duration<double>(Clock::now() - t0).count() / kRuns;
}

// The formula added as text with its preamble, every field read back.
std::vector<double> projectText()
{
    Engine engine;
    const QString texts[2] = {preamble(0) + kFormula, preamble(1) + kFormula};
    QStringList reads;
    for (const QString &f : kFields)
        reads << QLatin1Char('[') + f + QLatin1Char(']');
    bool ok = true;
    const double s = perRun([&](int k) {
        ok = engine.addCode(texts[k & 1]) && ok;
        for (const QString &r : reads)
            ok = engine.evaluate(r).has_value() && ok;
    });
    return {ok ? s : -1};
}

// Compiled once, run with the values of one of two bills, every field read
// back; then the texts of two fields for the comparison with the floor.
std::vector<double> projectCompiled()
{
    Engine engine;
    Formula formula(engine, formulaFields(), kFormula);
    const QStringList values[2] = {fieldValues(0), fieldValues(1)};
    bool ok = true;
    const double s = perRun([&](int k) {
        ok = formula.run(values[k & 1]) && ok;
        for (int i = 0; i < kFields.size(); ++i)
            ok = formula.value(i).has_value() && ok;
    });
    formula.run(values[0]);
    return {ok ? s : -1, formula.value(12)->toText().remove(QLatin1Char(',')).toDouble(), double(formula.value(18)->toText().size())};
}

#ifdef TW_LUA_FLOOR
std::vector<double> floorLua()
{
    std::vector<LuaFormulaFloor::Field> fields;
    for (int i = 0; i < kFields.size(); ++i)
        fields.push_back({kFields[i].toStdString(), isNumberField(i)});
    std::vector<std::string> values[2];
    for (int r = 0; r < 2; ++r)
        for (const QString &v : fieldValues(r))
            values[r].push_back(v.toStdString());
    LuaFormulaFloor lua(fields);
    bool ok = true;
    const double s = perRun([&](int k) { ok = lua.run(values[k & 1]) && ok; });
    lua.run(values[0]);
    const QString capital = QString::fromStdString(lua.value(12));
    const QString summary = QString::fromStdString(lua.value(18));
    return {ok ? s : -1, QString(capital).remove(QLatin1Char(',')).toDouble(), double(summary.size())};
}
#endif

} // namespace

int main(int argc, char **argv)
{
#ifndef TW_LUA_FLOOR
    std::fprintf(stderr, "built without the Lua 5.4 floor: run bench/script_formula_bench.sh, "
                         "which installs liblua5.4-dev\n");
    return 1;
#else
    const int runs = bench::runsFrom(argc, argv);
    const bench::ChildFigures text = bench::medianOf(runs, projectText);
    const bench::ChildFigures compiled = bench::medianOf(runs, projectCompiled);
    const bench::ChildFigures lua = bench::medianOf(runs, floorLua);
    if (text.seconds[0] < 0 || compiled.seconds[0] < 0 || lua.seconds[0] < 0) {
        std::fprintf(stderr, "a formula failed\n");
        return 1;
    }
    // both sides compute the same bill (FormatNumber's text, the summary's length)
    if (compiled.seconds[1] != lua.seconds[1] || compiled.seconds[2] != lua.seconds[2]) {
        std::fprintf(stderr, "the compiled formula and the Lua floor disagree\n");
        return 1;
    }
    constexpr double us = 1e6;
    bench::printHeader("template formula: 20 fields, one recalculation read back", runs);
    bench::printRow("compiled formula", compiled.seconds[0] * us, lua.seconds[0] * us, "us", 1.5);
    bench::printRow("formula added as text (no target)", text.seconds[0] * us, lua.seconds[0] * us, "us", 0);
    return 0;
#endif
}
