#pragma once

#include "engine/calendar.h"

#include <QString>

#include <string_view>
#include <variant>

namespace chronicle {

// Reads a calendar file's text (TOML, UTF-8), its ages in order:
//
//   [[age]]
//   name = "Elder Days"        what the html page calls the age
//   abbreviation = "ED"        1 to 6 letters or digits, in every label
//   start = -3000              the absolute year it begins; left out only by
//                              a first age open towards the past
//   first = 1                  the number of its first year: 0 or 1
//   direction = "forward"      or "backward", counting down to the next age
//
// Returns the calendar, or the first fault as "FILE:LINE:COLUMN: TEXT" with
// FILE as given, read and told as catalogue files are: a syntax error with
// the parser's own description, unknown keys, missing and mistyped values,
// then the calendar's own checks, pointing at the value they are about.
std::variant<engine::Calendar, QString> ReadCalendar(std::string_view text, const QString& fileName);

} // namespace chronicle
