#pragma once
// The rulers' titles: the catalogue's "title" of [rulers], and the titles by
// the form of the realm its [rulers.title_by_form] gives. For the catalogue
// reader only: it reads the parsed table.

#include "engine/catalogue_model.h"

#include <toml++/toml.h>

namespace chronicle {

// Reads "title" and "title_by_form" of the [rulers] table into `rulers`:
// the title (a name, or empty), and the pairs {form, title} of
// title_by_form ("Empire" = "Emperor") in the order of the forms. Refused
// (toml_reading::Refuse) where a title breaks the name rules, title_by_form
// is no table, one of its values is no string, or a form or its title is
// empty or breaks the name rules.
void ReadRulerTitles(const toml::table& section, engine::RulerSection& rulers);

} // namespace chronicle
