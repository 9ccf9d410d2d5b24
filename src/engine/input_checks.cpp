#include "engine/input_checks.h"

#include "platform/number_parse.h"

#include <optional>

namespace engine {

std::variant<CheckedInputs, QString> CheckInputs(const GenerationInputs& inputs)
{
    if (inputs.name.isEmpty())
        return QStringLiteral("You must enter a kingdom or racial name");
    if (inputs.currentYear.isEmpty())
        return QStringLiteral("You must enter the current year");
    if (inputs.yearEstablished.isEmpty())
        return QStringLiteral("You must enter the year established");
    if (inputs.increment.isEmpty())
        return QStringLiteral("You must enter an increment value");
    // The years are compared as typed, before any rounding: 5.4 after 5.2
    // is refused although both would become 5.
    const double established = platform::NumberFromText(inputs.yearEstablished);
    const double current = platform::NumberFromText(inputs.currentYear);
    if (established > current)
        return QStringLiteral("Year established must be lower than current year");
    if (established < -10000.0)
        return QStringLiteral("Year establised cannot be less than -10,000");
    if (current > 8241.0)
        return QStringLiteral("Current year cannot be greater than 8,241");

    // Both years lie within -10000..8241 now, so they convert.
    CheckedInputs checked;
    checked.walkYear = *platform::ToInt16Rounded(established);
    checked.endYear = *platform::ToInt16Rounded(current);

    // A negative increment would never advance the walk, and one outside
    // the 16-bit range has no step at all. Equal years never look at it.
    if (checked.walkYear < checked.endYear) {
        const double number = platform::NumberFromText(inputs.increment);
        const std::optional<std::int16_t> increment = platform::ToInt16Rounded(number);
        if (!increment)
            return number > 0 ? QStringLiteral("Increment cannot be greater than 32,767")
                              : QStringLiteral("Increment cannot be less than 0");
        if (*increment < 0)
            return QStringLiteral("Increment cannot be less than 0");
        checked.increment = *increment;
    }
    return checked;
}

} // namespace engine
