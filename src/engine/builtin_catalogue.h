#pragma once

#include "engine/catalogue_model.h"

namespace engine {

// The built-in catalogue, the desktop program's and the companion's default:
// twelve categories in the order of the category roll, each entry of weight 1
// in the order of its table's roll, and the follow-up tables "mortality rate"
// (after every epidemic) and "cause of death" (after every death).
const Catalogue& BuiltInCatalogue();

} // namespace engine
