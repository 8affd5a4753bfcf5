#include "registers/cell_types.h"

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
