#pragma once

// Parts of the html page that stand on their own: escaping and isolating
// the user's texts, and the timeline's axis (year marks and the ages).

#include "engine/year_labels.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace chronicle {

// Escapes text for html, in elements and in quoted attributes alike.
void AppendHtml(std::string& out, std::string_view text);
std::string Html(std::string_view text);

// The text, escaped for html, between U+2068 and U+2069 (first strong
// isolate, pop directional isolate): the isolation of a text where no
// element can stand, in a title or a tooltip.
void AppendIsolated(std::string& out, std::string_view text);

// The text, escaped for html, in a <bdi>.
void AppendBdi(std::string& out, std::string_view text);

// The axis of the years from..to: year marks on round numbers of the
// calendar's ages, at a few levels of step (about ten across the chronicle,
// then finer ones that the script shows when zoomed in), and the boundaries
// of the ages that begin within the chronicle, named in a band of their own
// above the year marks.
void AppendAxis(std::string& out, const engine::YearLabels& labels, std::int16_t from, std::int16_t to);

// What the script needs to name any year of from..to as the labels do: for
// each age of those years, its first year there, the number of that year and
// the step of the numbers from year to year, and its abbreviation. Left out
// for a calendar of very many short ages (the script then names the years
// of the rows nearest).
void AppendYearKey(std::string& out, const engine::YearLabels& labels, std::int16_t from, std::int16_t to);

// The ages the years from..to span, by name, when the calendar names them
// otherwise than by their abbreviations; folded away when there are many, so
// that the timeline stays on the first screen.
void AppendAges(std::string& out, const engine::YearLabels& labels, std::int16_t from, std::int16_t to);

} // namespace chronicle
