#pragma once

#include "recovery/rebuild.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Prompts;
}

namespace recovery {

class JournalFile;

// Offers the documents that the journals left behind rebuild, one question
// each, in the order given, until the user takes one; that one comes back,
// for the document window. The journals not offered yet stay for the next
// start.
//
// A journal that cannot be read in full, and one whose base is no longer at
// hand, is set aside (kept under another name and no longer found) and never
// cut or removed; the question says so, and says what part of the work can
// be recovered. A document whose file has changed since, or is gone, comes
// back as it was when the program ended, as a new untitled document.
std::optional<RecoveredDocument> OfferLeftBehind(std::vector<std::unique_ptr<JournalFile>> journals,
                                                 platform::Prompts& prompts);

} // namespace recovery
