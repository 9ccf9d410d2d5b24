#pragma once

#include "engine/catalogue_model.h"

#include <QString>

#include <string_view>
#include <variant>

namespace chronicle {

// Reads a catalogue file's text (TOML, UTF-8):
//
//   [[category]]              a category, drawn by its weight
//   name = "treaty"           its name in csv and json (not beginning,
//   weight = 2                current or pinned); weight 1 when left out
//   [[category.entry]]        its entries, drawn by weight in the order written
//   text = "War with {other}."
//   mirror = "War with {other}."   the partner's line; with {other} only
//   weight = 1
//   follow = "cause"          a follow-up table drawn after it
//   [[table]]                 a follow-up table
//   name = "cause"
//   [[table.entry]]           its entries: text, weight, follow
//
// Returns the prepared catalogue, or the first fault as
// "FILE:LINE:COLUMN: TEXT" with FILE as given. A TOML syntax error gives the
// parser's own description; our checks refuse unknown keys, missing and
// mistyped values, empty tables, weights outside 1..32767, total weights
// above 32767, follow-ups to a missing table or in a cycle, braces that are
// no known placeholder, {other} without a mirror (or in a follow-up table),
// a mirror without {other}, texts with control characters (of more than one
// line), and names that NameFault refuses. Before parsing, a byte that is not
// UTF-8 and tables nested deeper than a hundred levels are refused where
// they stand.
std::variant<engine::Catalogue, QString> ReadCatalogue(std::string_view text, const QString& fileName);

} // namespace chronicle
