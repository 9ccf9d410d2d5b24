#pragma once

#include "engine/catalogue_model.h"

#include <string>

namespace chronicle {

// The catalogue as a catalogue file (UTF-8, LF line ends) that reads back as
// the same catalogue: a short guide in comments, the categories in their
// order, then the follow-up tables. Weights of 1 are left out.
std::string PrintCatalogue(const engine::Catalogue& catalogue);

} // namespace chronicle
