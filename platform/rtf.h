#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Plain text in and out of RTF files. The writer produces a small document
// in 宋体 that word processors open; the reader takes the text of any RTF
// document and drops everything else (fonts, colours, styles, pictures,
// document info, fields' instructions). Neither ever throws: a malformed
// document yields whatever text could be read.
namespace tw::rtf {

// "{\rtf1\ansi\ansicpg936…}": one \par per line, \uN? for every character
// beyond ASCII, backslashes and braces escaped, tabs as \tab.
QByteArray fromPlainText(const QString &text);

// True when the data starts as an RTF document does ("{\rtf").
bool looksLikeRtf(const QByteArray &data);

// The plain text of an RTF document, lines separated by LF; nullopt when
// the data does not start with "{\rtf".
std::optional<QString> toPlainText(const QByteArray &data);

} // namespace tw::rtf
