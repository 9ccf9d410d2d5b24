#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace looks {

// A realm's reigns are bands in its lane, one shade for each house. The
// shades are the text's colour laid over the background this strongly, in
// percent: the first is the faintest, for a line of rulers of one house (or
// none), and the others stand apart from it and from each other.
inline constexpr std::array<int, 4> kHouseShadePercent = {6, 20, 13, 27};
inline constexpr int kHouseShades = static_cast<int>(kHouseShadePercent.size());

// The shade of each reign of a realm, given in order the house of each (any
// number that tells the houses apart; a reign without a house counts as one
// house of its own). Each house keeps its shade, and a reign's shade differs
// from that of the reign before it wherever the shades allow: the houses are
// shaded in the order they first reign, each with the first shade that none
// of the houses it follows or precedes somewhere has; a house whose
// neighbours took every shade gets one round and round by its place in that
// order.
std::vector<std::uint8_t> HouseShades(std::span<const int> houses);

} // namespace looks
