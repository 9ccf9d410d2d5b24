#include "looks/house_shades.h"

#include <algorithm>
#include <unordered_map>

namespace looks {

std::vector<std::uint8_t> HouseShades(std::span<const int> houses)
{
    // Each house by the order it first reigns, and the houses next to it.
    std::unordered_map<int, std::size_t> order;
    std::vector<std::vector<std::size_t>> neighbours;
    std::vector<std::size_t> places;
    places.reserve(houses.size());
    for (std::size_t i = 0; i < houses.size(); ++i) {
        const auto [it, added] = order.try_emplace(houses[i], neighbours.size());
        if (added)
            neighbours.emplace_back();
        places.push_back(it->second);
        if (i > 0 && places[i - 1] != places[i]) {
            neighbours[places[i]].push_back(places[i - 1]);
            neighbours[places[i - 1]].push_back(places[i]);
        }
    }
    // A house takes the first shade that no house shaded before it, among its
    // neighbours, has.
    std::vector<std::uint8_t> shadeOf(neighbours.size());
    for (std::size_t house = 0; house < neighbours.size(); ++house) {
        std::array<bool, kHouseShades> taken{};
        for (const std::size_t other : neighbours[house]) {
            if (other < house)
                taken[shadeOf[other]] = true;
        }
        const auto free = std::find(taken.begin(), taken.end(), false);
        shadeOf[house] = static_cast<std::uint8_t>(free != taken.end() ? free - taken.begin() : house % kHouseShades);
    }
    std::vector<std::uint8_t> shades;
    shades.reserve(places.size());
    for (const std::size_t place : places)
        shades.push_back(shadeOf[place]);
    return shades;
}

} // namespace looks
