#include "looks/realm_colours.h"

#include "looks/category_palette.h"

#include <array>
#include <string_view>

namespace looks {

namespace {

// Twelve soft tones apart from one another (ColorBrewer's Set3), the kind of
// fill a map gives its states.
constexpr std::array<std::string_view, kRealmPaletteSize> kRealms = {
    "#8dd3c7", "#ffffb3", "#bebada", "#fb8072", "#80b1d3", "#fdb462",
    "#b3de69", "#fccde5", "#d9d9d9", "#bc80bd", "#ccebc5", "#ffed6f",
};

} // namespace

std::string RealmColour(int index, QStringView own)
{
    if (IsColourText(own))
        return own.toString().toLower().toStdString();
    const int slot = ((index % kRealmPaletteSize) + kRealmPaletteSize) % kRealmPaletteSize;
    return std::string(kRealms[static_cast<std::size_t>(slot)]);
}

} // namespace looks
