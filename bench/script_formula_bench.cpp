// The template formula as the fill-in window runs it whenever a field loses
// the focus: one assignment line per field, the formula, then every field
// read back by evaluating "[name]".
#include "platform/script/engine.h"

#include <QStringList>
#include <benchmark/benchmark.h>

using tw::script::Engine;

namespace {

const QStringList kFields = {
    QStringLiteral("日期"), QStringLiteral("收款人"), QStringLiteral("付款人"), QStringLiteral("账号"),
    QStringLiteral("开户行"), QStringLiteral("用途"), QStringLiteral("单价"), QStringLiteral("数量"),
    QStringLiteral("金额"), QStringLiteral("税率"), QStringLiteral("税额"), QStringLiteral("价税合计"),
    QStringLiteral("大写"), QStringLiteral("备注"), QStringLiteral("经办人"), QStringLiteral("复核"),
    QStringLiteral("票号"), QStringLiteral("附件张数"), QStringLiteral("摘要"), QStringLiteral("等级"),
};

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

} // namespace
