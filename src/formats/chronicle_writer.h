#pragma once

#include "chronicle/chronicle_request.h"
#include "formats/output_sink.h"

namespace chronicle {

// Streams the world chronicle of a checked request into the sink in the
// requested format (any but the vault, which is a folder: vault_writer.h), a block at a time, and finishes the sink. Returns false
// when the sink failed (its errorText() tells why); a failed sink is not
// finished, so a file sink leaves its file as it was.
bool WriteChronicle(const ChronicleRequest& request, ByteSink& sink);

} // namespace chronicle
