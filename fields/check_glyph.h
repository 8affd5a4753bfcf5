#pragma once
#include <QString>
#include <optional>

// The state model of the check-box field: its glyph string names one
// character per state ("空√": state 0 blank, state 1 √), its Value is the
// state "0", "1" or "2" (empty before any is set).
namespace tw::fields {

// The blank of a glyph string.
inline const QString kBlankGlyph = QStringLiteral("空");

// The glyph of a state: the character of the glyph string at position
// value + 1 (taken to a whole number, halves to even), counted from 1;
// "空" gives a blank and a position past the end no glyph (an empty text).
// nullopt when no glyph can be derived: the value is not a number, or its
// position lies below 1; the field then keeps the glyph it shows.
std::optional<QString> checkBoxGlyph(const QString &value, const QString &glyphs);

// The state after a click: empty or "0" gives "1"; "1" gives "0" with a
// glyph string of exactly two characters, else "2"; "2" gives "0"; any
// other value stays.
QString nextCheckBoxState(const QString &value, const QString &glyphs);

} // namespace tw::fields
