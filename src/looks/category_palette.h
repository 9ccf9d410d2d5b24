#pragma once

#include "engine/event_draw.h"

#include <QStringView>

#include <string>
#include <string_view>

namespace looks {

// The colours that tell the categories of a chronicle's lines apart, in a
// light and a dark scheme. The hues are the Okabe-Ito colours, which people
// with the common forms of colour blindness also tell apart; a second round
// of darker (light scheme) or paler (dark scheme) tones follows, drawn with a
// hollow shape so that shape separates what hue alone may not. Within one
// scheme every two colours of the palette (the event categories' and the
// opening, closing, pinned, rising, crowning and end-of-reign lines') differ
// by more than 20 in CIELAB Delta E 1976. Beyond the palette the colours come round again, each round
// with the other shape.
enum class ColourScheme { Light, Dark };

enum class CategoryShape { Solid, Hollow };

// How many event categories have a colour of their own.
inline constexpr int kPaletteSize = 12;

// "#RRGGBB" of the n-th event category (0 for the catalogue's first).
std::string_view EventCategoryColour(int index, ColourScheme scheme);
CategoryShape EventCategoryShape(int index);

// "#RRGGBB" of the chronicle's own lines, the kinds that are no event: the
// opening and closing lines, pins, the first line of a realm that rises in
// the world, a ruler's crowning and the end of a reign.
std::string_view LineKindColour(engine::LineKind kind, ColourScheme scheme);

// How an event category is drawn: its colour ("#RRGGBB") and shape.
struct CategoryLook {
    std::string colour;
    CategoryShape shape = CategoryShape::Solid;
};

// The n-th event category's look: in the catalogue's own colour (`own`, in
// the form IsColourText checks), solid, in either scheme; else the palette's
// colour and shape.
CategoryLook EventCategoryLook(int index, QStringView own, ColourScheme scheme);

// Whether a catalogue's colour has the form "#RRGGBB" (hexadecimal digits
// in either case).
bool IsColourText(QStringView text);

} // namespace looks
