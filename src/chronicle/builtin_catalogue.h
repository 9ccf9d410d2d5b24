#pragma once

#include "chronicle/catalogue_model.h"

namespace chronicle {

// The desktop program's catalogue as a catalogue of the companion: its twelve
// categories in the order of the category roll, each entry of weight 1 in the
// order of its table's roll, and the follow-up tables "mortality rate" (after
// every epidemic) and "cause of death" (after every death). A draw over
// weights of 1 is the table's own roll: the same random value gives the same
// text, so a chronicle from it is the desktop program's chronicle.
const Catalogue& BuiltInCatalogue();

} // namespace chronicle
