/*
 * Maps a check-box state to the character drawn for it and to the state a click leads to, counting
 * characters by code point.
 */
#include "fields/check_glyph.h"

#include "platform/num_text.h"

#include <QList>

namespace tw::fields {

std::optional<QString> checkBoxGlyph(const QString &value, const QString &glyphs)
{
    const std::optional<double> n = tw::num::toNumber(value);
    if (!n)
        return std::nullopt;
    // Halves go to the even position: 1.5 becomes 2.5 and then 2, the second character.
    const double position = tw::num::roundHalfEven(*n + 1, 0);
    // Negated so that a NaN position fails too.
    if (!(position >= 1))
        return std::nullopt;
    const QList<uint> chars = glyphs.toUcs4();
    if (position > double(chars.size()))
        return QString();
    const uint c = chars[qsizetype(position) - 1];
    const QString glyph = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    return glyph == kBlankGlyph ? QStringLiteral(" ") : glyph;
}

QString nextCheckBoxState(const QString &value, const QString &glyphs)
{
    if (value.isEmpty() || value == QLatin1String("0"))
        return QStringLiteral("1");
    // With two glyphs there is no third state to pass through.
    if (value == QLatin1String("1"))
        return glyphs.toUcs4().size() == 2 ? QStringLiteral("0") : QStringLiteral("2");
    if (value == QLatin1String("2"))
        return QStringLiteral("0");
    return value;
}

} // namespace tw::fields
