#pragma once

#include "chronicle/chronicle_request.h"
#include "formats/output_sink.h"

#include <functional>
#include <memory>

namespace chronicle {

// Streams the world chronicle of a checked request into the sink in the
// requested format (any but the vault, which is a folder: vault_writer.h), a
// block at a time, and finishes the sink. Returns false when the sink failed
// or the writer could not go on (a full disk under its scratch file), with
// the reason in `failure` when given; a failed sink is not finished, so a
// file sink leaves its file as it was.
bool WriteChronicle(const ChronicleRequest& request, ByteSink& sink, QString* failure = nullptr);

class FormatWriter;
struct FormatContext;
using WriterMaker = std::function<std::unique_ptr<FormatWriter>(const FormatContext&)>;

// As WriteChronicle, with the writer `makeWriter` makes for the request's
// format: one writer's settings measured or tested on the same path.
bool WriteChronicleWith(const ChronicleRequest& request, ByteSink& sink, const WriterMaker& makeWriter,
                        QString* failure = nullptr);

} // namespace chronicle
