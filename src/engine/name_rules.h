#pragma once

#include <QString>

#include <optional>

namespace engine {

// The rules for the texts a user gives the companion, in one place.

// The most bytes (in UTF-8) a name may take: a realm's, an age's, a
// category's or a table's. A name goes into every line it belongs to, so a
// name of any length would make a chronicle of any size.
inline constexpr qsizetype kMostNameBytes = 256;

// The most bytes (in UTF-8) an abbreviation may take: six letters with a few
// combining marks each, written out in every year label.
inline constexpr qsizetype kMostAbbreviationBytes = 64;

// A short name such as an era's or an age's abbreviation: 1 to 6 letters or
// digits, counted as the reader sees them (grapheme clusters): a letter with
// its combining marks is one, and so is a letter beyond the Basic
// Multilingual Plane; at most kMostAbbreviationBytes in UTF-8.
bool IsShortLetterName(const QString& name);

// Whether the text holds a control character (category Cc, which takes in
// U+0085), a line separator (U+2028) or a paragraph separator (U+2029):
// anything that would break a chronicle line or a table, or reach a terminal
// as a command.
bool HasControlCharacters(const QString& text);

// Whether the text holds one of the characters that turn the direction of
// the text after them: the embeddings, overrides and isolates (U+202A to
// U+202E, U+2066 to U+2069) and the marks U+200E, U+200F and U+061C.
bool HasDirectionControls(const QString& text);

// Why a text that becomes part of a line (a pin's text, a catalogue's text)
// cannot be used, as the end of a sentence about it: "must be one line
// without control characters"; nothing when it can.
std::optional<QString> LineTextFault(const QString& text);

// The same for a name (a realm's, given or drawn from a catalogue's table, a
// ruler's, an age's, a category's, a table's), which besides must not be
// empty nor only blanks, must not turn the direction of what follows it and
// must fit in kMostNameBytes.
std::optional<QString> NameFault(const QString& name);

// The most bytes (in UTF-8) of a name drawn for a realm that rises: a second
// realm of the name gets a numeral after it (" II"; " DCCCLXXXVIII", 13
// bytes, is the longest a world of at most 1,000 realms needs), and with it
// the name must still fit in kMostNameBytes.
inline constexpr qsizetype kMostDrawnRealmNameBytes = kMostNameBytes - 13;

// NameFault, and for a name drawn for a realm that rises, kept within
// kMostDrawnRealmNameBytes.
std::optional<QString> DrawnRealmNameFault(const QString& name);

// The text with its control and direction characters written out (\n,
// \u001B, \u202E), so that a message shows them and a terminal does not act
// on them.
QString Visible(const QString& text);

// Visible(text), cut after a few dozen characters (with "...") when longer:
// for a message about a text that may be very long.
QString VisibleStart(const QString& text);

// The width of a name as the reader sees it: its grapheme clusters.
qsizetype ReaderWidth(const QString& name);

} // namespace engine
