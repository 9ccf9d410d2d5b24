#include "looks/category_palette.h"

#include <array>

namespace looks {

namespace {

struct Pair {
    std::string_view light;  // on white and on paper
    std::string_view dark;   // on the dark scheme's near-black
};

// The first seven are solid, the other five hollow (EventCategoryShape).
constexpr std::array<Pair, kPaletteSize> kEvents = {{
    {"#E69F00", "#E69F00"},  // orange
    {"#56B4E9", "#56B4E9"},  // sky blue
    {"#009E73", "#009E73"},  // bluish green
    {"#F0E442", "#F0E442"},  // yellow
    {"#0072B2", "#8C8CFF"},  // blue
    {"#D55E00", "#FF7A3D"},  // vermilion
    {"#CC79A7", "#CC79A7"},  // reddish purple
    {"#8A5A00", "#FFD27A"},  // dark orange / pale orange
    {"#2B3990", "#9FE8FF"},  // navy / pale sky blue
    {"#005C45", "#6FE0BE"},  // dark green / pale green
    {"#8F2D00", "#FFB3A0"},  // dark vermilion / pale vermilion
    {"#7A3A66", "#F0B8E0"},  // dark purple / pale purple
}};
constexpr int kSolidCount = 7;

constexpr Pair kBeginning = {"#444444", "#BBBBBB"};
constexpr Pair kCurrent = {"#999999", "#777777"};
constexpr Pair kPinned = {"#000000", "#FFFFFF"};
// A realm that rises: an olive apart from the greys and every category.
constexpr Pair kRising = {"#7B8B3C", "#7B8B3C"};
// A ruler crowned: a gold; a reign that ends: a magenta.
constexpr Pair kCrowning = {"#C0A060", "#C0A060"};
constexpr Pair kReignEnd = {"#A0007A", "#A0007A"};

std::string_view Pick(const Pair& pair, ColourScheme scheme)
{
    return scheme == ColourScheme::Light ? pair.light : pair.dark;
}

} // namespace

std::string_view EventCategoryColour(int index, ColourScheme scheme)
{
    return Pick(kEvents[static_cast<std::size_t>(index % kPaletteSize)], scheme);
}

CategoryShape EventCategoryShape(int index)
{
    const bool hollow = (index % kPaletteSize >= kSolidCount) != ((index / kPaletteSize) % 2 == 1);
    return hollow ? CategoryShape::Hollow : CategoryShape::Solid;
}

std::string_view LineKindColour(engine::LineKind kind, ColourScheme scheme)
{
    switch (kind) {
    case engine::LineKind::Beginning:
        return Pick(kBeginning, scheme);
    case engine::LineKind::Rising:
        return Pick(kRising, scheme);
    case engine::LineKind::Crowning:
        return Pick(kCrowning, scheme);
    case engine::LineKind::ReignEnd:
        return Pick(kReignEnd, scheme);
    case engine::LineKind::Current:
        return Pick(kCurrent, scheme);
    case engine::LineKind::Pinned:
    case engine::LineKind::Event:
        break;
    }
    return Pick(kPinned, scheme);
}

CategoryLook EventCategoryLook(int index, QStringView own, ColourScheme scheme)
{
    if (!own.isEmpty())
        return {own.toString().toStdString(), CategoryShape::Solid};
    return {std::string(EventCategoryColour(index, scheme)), EventCategoryShape(index)};
}

bool IsColourText(QStringView text)
{
    if (text.size() != 7 || text[0] != u'#')
        return false;
    for (const QChar c : text.sliced(1)) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

} // namespace looks
