#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <variant>

namespace chronicle {

// The inputs of a chronicle as the user typed them; an option that was not
// given is an empty text.
struct WindowTexts {
    QStringList realmNames;
    QString yearEstablished;
    QString currentYear;
    QString increment;
};

// The founding year, current year and increment after the checks passed.
struct CheckedYears {
    std::int16_t from = 0;
    std::int16_t to = 0;
    std::int16_t increment = 0;  // 0 or more; 0 walks in steps of 1
};

// The input window's checks (engine/input_checks.h) applied to a world of
// several realms, in their order and with their messages: a name (every realm
// name must be non-empty), the current year, the year
// established, the increment, then the order and range of the years. The
// increment matters only when there is a walk: when the two years differ, an
// increment below 0 or beyond the 16-bit range is refused. Returns the
// message of the first check that fails.
std::variant<CheckedYears, QString> CheckWindowInputs(const WindowTexts& texts);

} // namespace chronicle
