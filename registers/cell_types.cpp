/*
 * Decides from a template field's type and parameters how its register column looks and what
 * numbers it takes. cellSpecFor builds the specs through two small helpers, and whatever matches
 * no case falls through to a default CellSpec, shown as text. numberCellRefusal later checks a
 * text against the bounds stored in such a spec and returns a message, or an empty string when it
 * has no objection.
 */
#include "registers/cell_types.h"
#include "platform/money.h"
#include "platform/num_text.h"
#include "templates/field_schema.h"

#include <QLocale>

namespace tw::registers {

using templates::FieldType;

namespace {

constexpr double kAmountBound = 999999999999.99;
// Fourteen digits, which a double still holds exactly as a whole number.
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
    // "0.00" has its dot at 1 and length 4, giving 2; "#,##0" or an empty format gives 0.
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(format.size() - dot - 1);
}

QString numberCellRefusal(const CellSpec &spec, const QString &text)
{
    // A minimum not below the maximum means the spec sets no range.
    if (spec.kind != CellKind::Number || spec.minimum >= spec.maximum)
        return {};
    const std::optional<double> n = num::toNumber(text);
    // Text that is not a number passes; this checks range alone.
    if (!n)
        return {};
    // Both bounds are allowed values. Up to two decimals the text must also fit Money; with more
    // decimals the bounds alone decide.
    if (*n >= spec.minimum && *n <= spec.maximum && (spec.decimals > 2 || !Money::outOfRange(text)))
        return {};
    const auto bound = [&](double v) {
        return QLocale::c().toString(v, 'f', spec.decimals);
    };
    // One arg call fills all three places at once, so a "%2" typed in the cell is not taken for a
    // placeholder.
    return QStringLiteral("数值“%1”超出范围：这一列的数值在 %2 与 %3 之间。")
        .arg(text.trimmed(), bound(spec.minimum), bound(spec.maximum));
}

CellSpec countCell() { return numberCell(kAutoNumberBound, 0, true); }
CellSpec totalCell() { return numberCell(kAmountBound, 2, true); }

CellSpec cellSpecFor(const templates::FieldRecord &field)
{
    const std::optional<FieldType> type = field.type();
    if (!type)
        return {};
    const auto value = [&field](const char *caption) { return templates::paramInt(field, QString::fromUtf8(caption)); };
    switch (*type) {
    case FieldType::Image:
        if (value("连接模式") == 1)
            return centred(CellKind::Picture);
        break;
    case FieldType::CheckBox: {
        CellSpec s = centred(CellKind::CheckBox);
        s.glyphs = templates::paramText(field, QStringLiteral("类型"));
        return s;
    }
    case FieldType::Date: {
        const int format = value("日期格式");
        // Formats up to 3 are real dates, 4 is centred text without date editing, and higher ones
        // get the default spec.
        if (format <= 3)
            return centred(CellKind::Date);
        if (format == 4)
            return centred(CellKind::Text);
        break;
    }
    case FieldType::Label:
    case FieldType::TextBox: {
        const int format = value("分类");
        // Tested before the general case, which would give format 10 separators and the smaller
        // amount bound. A label with format 10 does go there.
        if (type == FieldType::TextBox && format == 10)
            return numberCell(kAutoNumberBound, 0, false); // an auto number
        if (format > 0) {
            // An amount in words without a format of its own keeps its cents.
            const QString custom = templates::paramText(field, QStringLiteral("格式"));
            const bool inWords = (format >= 1 && format <= 5) || format == 9;
            // Format 2 without a custom format gets 2 decimals, with "0.000" it gets 3; format 7
            // without one gets 0.
            const int decimals = inWords && custom.trimmed().isEmpty() ? 2 : decimalsOfFormat(custom);
            return numberCell(kAmountBound, decimals, true);
        }
        break;
    }
    case FieldType::Money: return numberCell(kAmountBound, 2, true);
    case FieldType::Space:
        if (value("类型") == 0)
            return numberCell(kAmountBound, 2, true);
        break;
    case FieldType::Line:
    case FieldType::Rectangle:
    case FieldType::Button:
    case FieldType::ComboBox:
    case FieldType::Code: break; // text whatever their parameters (a button has none)
    }
    return {};
}

} // namespace tw::registers
