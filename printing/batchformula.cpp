#include "printing/batchformula.h"

#include "platform/script/formula.h"
#include "templates/fieldrecord.h"

// Stand-in until the shared preamble builder is in the tree.
namespace tw::printing {

QString batchFormulaScript(const std::vector<templates::FieldRecord> &fields, const QStringList &values,
                           const QString &formula)
{
    QString out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString v = values.value(int(i));
        out += QLatin1Char('[') + fields[i].name + QStringLiteral("]=") + script::stringLiteral(v) + QLatin1Char('\n');
    }
    return out + formula;
}

} // namespace tw::printing
