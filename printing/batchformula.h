#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace tw::templates {
struct FieldRecord;
}

namespace tw::printing {

// The text a batch bill adds to the engine: one line per field (a value
// that does not read as a number written as 0 on a number line), then
// the template formula with the empty text boxes read as 0.
QString batchFormulaScript(const std::vector<templates::FieldRecord> &fields, const QStringList &values,
                           const QString &formula);

} // namespace tw::printing
