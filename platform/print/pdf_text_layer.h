#pragma once
#include <QString>

// The text a PDF gives back (search, copy, text extraction) as the text that
// was drawn. The PDF writer maps every glyph of an embedded font to the
// lowest code point that shows it; the Chinese faces show a radical (⻚, ⽀)
// and the ideograph it stands for (页, 支) with one glyph, so the file read
// radicals for common characters. The file is mended with an update
// appended to it: the maps of its fonts give the ideograph instead.
namespace tw::print {

// The ideograph the installed Chinese faces show with the glyph of a
// radical (U+2E80 to U+2FDF); the code point itself for any other.
char32_t ideographOfRadical(char32_t codePoint);

// Mends the text maps of a PDF file written by the program. Reads only the
// end of the file, where the fonts are; a file that needs nothing is left
// as it is. False when the file cannot be read or written.
bool mendTextLayer(const QString &path);

} // namespace tw::print
