#pragma once

#include "chronicle/chronicle_request.h"
#include "chronicle/output_sink.h"

namespace chronicle {

// Streams the world chronicle of a checked request into the sink in the
// requested format, a block at a time. Returns false when the sink failed
// (its errorText() tells why); the sink is finished either way only on
// success.
bool WriteChronicle(const ChronicleRequest& request, ByteSink& sink);

} // namespace chronicle
