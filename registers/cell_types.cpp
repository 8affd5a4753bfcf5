#include "registers/cell_types.h"
#include "platform/money.h"
#include "platform/num_text.h"

#include <QLocale>

namespace tw::registers {

using templates::FieldType;

namespace {

constexpr double kAmountBound = 999999999999.99;
constexpr double kAutoNumberBound = 99999999999999.0;

CellSpec numberCell(double bound, int decimals, bool separator)
{
    CellSpec s;
    s.kind = CellKind::Number;
    s.minimum = -bound;
    s.maximum = bound;
    s.decimals = decimals;
    s.groupSeparator = separator;
    s.horizontal = Qt::AlignRight;
    return s;
}

CellSpec centred(CellKind kind)
{
    CellSpec s;
    s.kind = kind;
    s.horizontal = Qt::AlignHCenter;
    return s;
}

} // namespace

int decimalsOfFormat(const QString &format)
{
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(format.size() - dot - 1);
}

QString numberCellRefusal(const CellSpec &spec, const QString &text)
{
    if (spec.kind != CellKind::Number || spec.minimum >= spec.maximum)
        return {};
    const std::optional<double> n = num::toNumber(text);
    if (!n)
        return {};
    if (*n >= spec.minimum && *n <= spec.maximum && (spec.decimals > 2 || !Money::outOfRange(text)))
        return {};
    const auto bound = [&](double v) {
        return QLocale::c().toString(v, 'f', spec.decimals);
    };
    return QStringLiteral("数值“%1”超出范围：这一列的数值在 %2 与 %3 之间。")
        .arg(text.trimmed(), bound(spec.minimum), bound(spec.maximum));
}

CellSpec countCell() { return numberCell(kAutoNumberBound, 0, true); }
CellSpec totalCell() { return numberCell(kAmountBound, 2, true); }

CellSpec cellSpecFor(const templates::FieldRecord &field)
{
    const std::optional<FieldType> type = field.type();
    const int mt1 = field.paramInt(1);
    if (type == FieldType::Image && field.paramInt(5) == 1)
        return centred(CellKind::Picture);
    if (type == FieldType::CheckBox) {
        CellSpec s = centred(CellKind::CheckBox);
        s.glyphs = field.param(1);
        return s;
    }
    if (type == FieldType::Date && mt1 <= 3)
        return centred(CellKind::Date);
    if (type == FieldType::Date && mt1 == 4)
        return centred(CellKind::Text);
    if ((type == FieldType::Label && mt1 > 0) || (type == FieldType::TextBox && mt1 > 0 && mt1 != 10))
        return numberCell(kAmountBound, decimalsOfFormat(field.param(2)), true);
    if (type == FieldType::TextBox && mt1 == 10)
        return numberCell(kAutoNumberBound, 0, false);
    if (type == FieldType::Money || (type == FieldType::Space && mt1 == 0))
        return numberCell(kAmountBound, 2, true);
    return {};
}

} // namespace tw::registers
