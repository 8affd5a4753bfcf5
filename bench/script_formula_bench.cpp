// The template formula as the fill-in window runs it whenever a field loses
// the focus: one assignment line per field, the formula, then every field
// read back by evaluating "[name]". Once as the text added to the engine,
// once compiled (tw::script::Formula), and against its floor: the same
// formula in Lua 5.4, compiled once and run with the values passed in.
//
// Target (reported, not asserted): the compiled formula takes at most 1.5
// times the Lua floor. BM_CompiledFormulaVsLua times both in one run and
// prints project_us, floor_us and ratio; bench/script_formula_bench.sh
// builds it with the floor (installing liblua5.4-dev when it is missing).
#include "platform/script/engine.h"
#include "platform/script/formula.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <chrono>

#ifdef TW_LUA_FLOOR
#include "floors/lua_formula_floor.h"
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

void BM_FormulaRecalc(benchmark::State &state)
{
    Engine engine;
    const QString texts[2] = {preamble(0) + kFormula, preamble(1) + kFormula};
    QStringList reads;
    for (const QString &f : kFields)
        reads << QLatin1Char('[') + f + QLatin1Char(']');
    int round = 0;
    for (auto _ : state) {
        if (!engine.addCode(texts[++round & 1]))
            state.SkipWithError("formula failed");
        for (const QString &r : reads)
            benchmark::DoNotOptimize(engine.evaluate(r));
    }
}
BENCHMARK(BM_FormulaRecalc);

void BM_EvaluateField(benchmark::State &state)
{
    Engine engine;
    engine.addCode(preamble(0) + kFormula);
    const QString read = QStringLiteral("[价税合计]");
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.evaluate(read));
}
BENCHMARK(BM_EvaluateField);

// Compiled once, run with the values of one of two bills, every field read back.
void BM_CompiledFormula(benchmark::State &state)
{
    Engine engine;
    Formula formula(engine, formulaFields(), kFormula);
    const QStringList values[2] = {fieldValues(0), fieldValues(1)};
    int round = 0;
    for (auto _ : state) {
        if (!formula.run(values[++round & 1]))
            state.SkipWithError("formula failed");
        for (int i = 0; i < kFields.size(); ++i)
            benchmark::DoNotOptimize(formula.value(i));
    }
}
BENCHMARK(BM_CompiledFormula);

#ifdef TW_LUA_FLOOR
std::vector<LuaFormulaFloor::Field> luaFields()
{
    std::vector<LuaFormulaFloor::Field> fields;
    for (int i = 0; i < kFields.size(); ++i)
        fields.push_back({kFields[i].toStdString(), isNumberField(i)});
    return fields;
}

std::vector<std::string> luaValues(int round)
{
    std::vector<std::string> out;
    for (const QString &v : fieldValues(round))
        out.push_back(v.toStdString());
    return out;
}

void BM_LuaFormulaFloor(benchmark::State &state)
{
    LuaFormulaFloor lua(luaFields());
    const std::vector<std::string> values[2] = {luaValues(0), luaValues(1)};
    int round = 0;
    for (auto _ : state)
        if (!lua.run(values[++round & 1]))
            state.SkipWithError("Lua formula failed");
}
BENCHMARK(BM_LuaFormulaFloor);
#endif

// Both in one run, in alternating batches, with their ratio.
void BM_CompiledFormulaVsLua(benchmark::State &state)
{
#ifdef TW_LUA_FLOOR
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 200;
    Engine engine;
    Formula formula(engine, formulaFields(), kFormula);
    LuaFormulaFloor lua(luaFields());
    const QStringList values[2] = {fieldValues(0), fieldValues(1)};
    const std::vector<std::string> lvalues[2] = {luaValues(0), luaValues(1)};
    // both compute the same bill
    if (!formula.run(values[0]) || !lua.run(lvalues[0])
        || formula.value(12)->toText().toStdString() != lua.value(12)
        || formula.value(18)->toText().toStdString() != lua.value(18)) {
        state.SkipWithError("the compiled formula and the Lua floor disagree");
        return;
    }
    Clock::duration project{}, floor{};
    qint64 runs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int k = 0; k < kBatch; ++k) {
            formula.run(values[k & 1]);
            for (int i = 0; i < kFields.size(); ++i)
                benchmark::DoNotOptimize(formula.value(i));
        }
        const auto t1 = Clock::now();
        for (int k = 0; k < kBatch; ++k)
            lua.run(lvalues[k & 1]);
        const auto t2 = Clock::now();
        project += t1 - t0;
        floor += t2 - t1;
        runs += kBatch;
    }
    const double projectUs = std::chrono::duration<double, std::micro>(project).count() / double(runs);
    const double floorUs = std::chrono::duration<double, std::micro>(floor).count() / double(runs);
    state.counters["project_us"] = projectUs;
    state.counters["floor_us"] = floorUs;
    state.counters["ratio"] = projectUs / floorUs;
    state.SetLabel("target: ratio <= 1.5");
#else
    state.SkipWithError("built without the Lua 5.4 floor: run bench/script_formula_bench.sh, "
                        "which installs liblua5.4-dev");
#endif
}
BENCHMARK(BM_CompiledFormulaVsLua);

} // namespace
