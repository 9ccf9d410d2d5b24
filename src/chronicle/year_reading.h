#pragma once

#include "engine/calendar.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <variant>

namespace chronicle {

// Years and steps as a user types them, read strictly: a text is read as it
// is printed, or refused with a message that says what is accepted. Nothing
// is guessed from the start of a text.
//
// A year is
//   a whole number with an optional sign: -300, +20, 0, 0042;
//   or a year in the calendar's terms, its number and the abbreviation of an
//   age in either order, with or without leading zeros: "300 BC", "BC 300",
//   "00300 BC" (the chronicle's own label). The abbreviation is matched as
//   the calendar spells it.
// Blanks around the text are ignored; the number and the abbreviation are
// separated by blanks.

// The year `text` names, as an absolute (signed) year, or the refusal.
// `field` names where the text was typed (an option such as "--from"), for
// the message:
//   --from: "1,000" is not a year; write a whole number such as -300, or a
//   year of the calendar such as "300 BC"
// A year the calendar writes but does not have ("AK 0" where AK begins at 1)
// is refused with the calendar's own words. A number beyond nine digits
// stays a number beyond every year a chronicle can have, for the checks of
// the years to refuse.
std::variant<long long, QString> ReadYear(const QString& field, const QString& text, const engine::Calendar& calendar);

// Whether the text is a whole number with an optional sign (blanks around
// it aside): a year in any calendar.
bool IsWholeNumber(QStringView text);

// Whether the text has the shape of a year (a signed whole number, or a
// number and a short name in either order), whatever the calendar: where a
// year may stand, as in a pin's "YEAR:TEXT".
bool HasYearShape(QStringView text);

// The largest step between two event years.
inline constexpr std::int16_t kLargestIncrement = 32767;

// A step in years: a whole number from 0 to 32767, digits only. Anything
// else is refused with a message naming `field` and quoting the text.
std::variant<std::int16_t, QString> ReadIncrement(const QString& field, const QString& text);

} // namespace chronicle
