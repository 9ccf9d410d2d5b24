#pragma once
// The files a run reads, so that its output never takes the place of one.

#include "chronicle/option_table.h"

#include <QString>

#include <optional>

namespace chronicle {

// The refusal when the output `target` (of -o) is a file the run reads (the
// world file, the map, the catalogue, the calendar, a shipped one included), by any
// name or link that leads to it; with `folder`, when such a file lies inside
// the folder the output replaces. Nothing when the output is free.
std::optional<QString> OutputOnAnInput(const QString& target, bool folder, const OptionValues& options);

} // namespace chronicle
