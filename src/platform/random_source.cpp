#include "platform/random_source.h"

namespace platform {

ClockRandomSource::ClockRandomSource() = default;
float ClockRandomSource::next() { return 0.0f; }
void ClockRandomSource::reseedFromClock() {}

} // namespace platform
