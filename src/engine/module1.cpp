#include "engine/module1.h"

#include "engine/builtin_catalogue.h"
#include "engine/event_draw.h"
#include "engine/year_labels.h"
#include "platform/number_parse.h"

namespace engine {

namespace {

// A sum or difference of two 16-bit values, when it stays in 16 bits.
bool FitsInt16(int value)
{
    return value >= -32768 && value <= 32767;
}

} // namespace

bool Module1::RollRangeOf(float r, std::int16_t upper, std::int16_t lower)
{
    // The value is taken first (by RollRange): a call consumes one value
    // whatever the bounds.
    const int span = int{upper} - int{lower};
    if (!FitsInt16(span) || !FitsInt16(span + 1))
        return false;
    const int width = span + 1;

    const double value = static_cast<double>(lower) + static_cast<double>(width) * static_cast<double>(r);
    const std::optional<std::int16_t> result = platform::ToInt16Floor(value);
    if (!result)
        return false;
    RollResult = *result;
    return true;
}

void Module1::AddRandomEvent()
{
    static const QStringList realms{QString()};
    static const engine::EventDraw draw(engine::BuiltInCatalogue(), realms, 0);
    QString unused;
    draw.draw(*this, EntryText, unused);
}

void Module1::StartEntry(std::int16_t year)
{
    EntryText.resize(0);  // keeps its room from line to line
    engine::DefaultYearLabels().appendLabel(EntryText, year);
}

} // namespace engine
