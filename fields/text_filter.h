#pragma once
#include <QChar>
#include <QString>

// The character filter of the text field: which typed characters a field of
// a given value format takes. Pasted, dropped and composed text goes
// through the same rules, character by character.
namespace tw::fields {

inline constexpr QChar kBackspace = QChar(8);

// Format types whose values are numbers (amounts, number formats).
bool isNumericFormat(int formatType);

// True when the character may be inserted at the caret of the editor text.
// formatType and formatStr are the field's FormatType and FormatStr.
bool acceptsTypedChar(int formatType, const QString &formatStr, const QString &editorText, int caret, QChar ch);

// True when every character of the inserted text passes, each checked
// against the text as it grows (the inserted text replaces the selection
// [selStart, selEnd) first). maxLength 0 means no limit; a text that does
// not fit whole is refused whole.
bool acceptsInsertedText(int formatType, const QString &formatStr, const QString &editorText, int selStart,
                         int selEnd, const QString &inserted, int maxLength);

} // namespace tw::fields
