#pragma once

#include <QString>

namespace chronicle {

// The rules for the names a user gives the companion, in one place.

// A short name such as an era's or an age's abbreviation: 1 to 6 letters or
// digits, counted as the reader sees them (grapheme clusters): a letter with
// its combining marks is one, and so is a letter beyond the Basic
// Multilingual Plane.
bool IsShortLetterName(const QString& name);

// Whether the text holds a control character, a line or a paragraph
// separator: anything that would break a chronicle line or a table.
bool HasControlCharacters(const QString& text);

// The text with its control characters written out (\n, \u001B), so that a
// message shows them and a terminal does not act on them.
QString Visible(const QString& text);

// The width of a name as the reader sees it: its grapheme clusters.
qsizetype ReaderWidth(const QString& name);

} // namespace chronicle
